# The AES-candidate block ciphers and Lucifer.
target_sources(zel_encryption PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZELCast256.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELE2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELFrog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELLucifer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELMagenta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELMars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELSaferPlus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELSerpent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELCast256Tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELE2Tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELMarsTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSerpentSSE2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSerpentAVX2.cpp
)
# Serpent's eight-block path and its one-block path for the serial modes; they run only after a
# run-time check of AVX2, resp. AVX-512 F and VL.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZELSerpentAVX2.cpp PROPERTIES COMPILE_OPTIONS -mavx2)
  target_sources(zel_encryption PRIVATE ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSerpentAVX512.cpp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZELSerpentAVX512.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512vl")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ZELSerpent.cpp
    PROPERTIES COMPILE_DEFINITIONS ZEL_SERPENT_AVX512)
endif()
# SAFER+'s x86 paths (SSE4.1, and AVX-512 with VBMI), each file alone compiled for its extensions and
# run only after run-time detection in ZELSaferPlus.cpp.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  target_sources(zel_encryption PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSaferPlusSSE41.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSaferPlusAVX512.cpp
  )
  # GCC would pair the two words of the look-ups in vector registers through stack copies, and chain
  # each word's ors one after another: keep them in general registers, four ors in flight.
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZELSaferPlusSSE41.cpp
    PROPERTIES COMPILE_OPTIONS
    "-msse4.1;$<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize;--param=tree-reassoc-width=4>")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZELSaferPlusAVX512.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw;-mavx512vbmi")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ZELSaferPlus.cpp
    PROPERTIES COMPILE_DEFINITIONS ZEL_SAFERPLUS_X86)
endif()
