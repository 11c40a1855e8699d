# DES, Triple DES, Blowfish, Twofish, XTEA and RC5, with the DES engine they share and the pasted
# tables of DES and Blowfish.
target_sources(zel_encryption PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZELDataEncryptionStandard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELDataEncryptionStandardTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELTripleDataEncryptionStandard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELDESCore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELBlowfish.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELBlowfishTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELTwofish.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELXtea.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELRC5.cpp
)
# Twofish's sixteen-block paths run only after a run-time check (internal/ZELCpuFeatures.cpp, listed
# with AES): the gather path needs AVX-512 F and BW, the permute path VBMI and GFNI as well.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  target_sources(zel_encryption PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/internal/ZELTwofishAVX512.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/ZELTwofishGFNI.cpp
  )
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZELTwofishAVX512.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZELTwofishGFNI.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw;-mavx512vbmi;-mgfni")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ZELTwofish.cpp
    PROPERTIES COMPILE_DEFINITIONS ZEL_TWOFISH_AVX512)
endif()
# The x86 paths of Blowfish and XTEA (AVX2, and AVX-512 F and BW; Blowfish's byte-sliced path also
# VBMI), each file alone compiled for its extensions and run only after run-time detection in
# ZELBlowfish.cpp and ZELXtea.cpp.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  foreach(cipher Blowfish Xtea)
    target_sources(zel_encryption PRIVATE
      ${CMAKE_CURRENT_LIST_DIR}/internal/ZEL${cipher}AVX2.cpp
      ${CMAKE_CURRENT_LIST_DIR}/internal/ZEL${cipher}AVX512.cpp
    )
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZEL${cipher}AVX2.cpp
      PROPERTIES COMPILE_OPTIONS "-mavx2")
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZEL${cipher}AVX512.cpp
      PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw")
  endforeach()
  target_sources(zel_encryption PRIVATE ${CMAKE_CURRENT_LIST_DIR}/internal/ZELBlowfishVBMI.cpp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZELBlowfishVBMI.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw;-mavx512vbmi")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ZELBlowfish.cpp
    PROPERTIES COMPILE_DEFINITIONS ZEL_BLOWFISH_X86)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ZELXtea.cpp
    PROPERTIES COMPILE_DEFINITIONS ZEL_XTEA_X86)
  # DES and Triple DES bitsliced on 512 blocks, chosen at run time in internal/ZELDESCore.cpp.
  target_sources(zel_encryption PRIVATE ${CMAKE_CURRENT_LIST_DIR}/internal/ZELDESAVX512.cpp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZELDESAVX512.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/ZELDESCore.cpp
    PROPERTIES COMPILE_DEFINITIONS ZEL_DES_X86)
endif()
# GCC turns the xor trees of the table look-ups into one long chain, which lengthens a single block
# (the serial CBC and CFB encryption) by a third; let it keep four xors in flight.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(
    ${CMAKE_CURRENT_LIST_DIR}/ZELDataEncryptionStandard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZELTripleDataEncryptionStandard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZELTwofish.cpp
    PROPERTIES COMPILE_OPTIONS "--param=tree-reassoc-width=4")
endif()
