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
)
# Serpent four blocks abreast (SSE2), eight (AVX2), and one block with AVX-512 VL for the serial modes.
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSerpentSSE2.cpp -msse2)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSerpentAVX2.cpp -mavx2)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSerpentAVX512.cpp -mavx512f -mavx512vl)
# SAFER+ with SSE4.1, and with AVX-512 VBMI. GCC would pair the two words of the SSE4.1 path's
# look-ups in vector registers through stack copies, and chain each word's ors one after another:
# keep them in general registers, four ors in flight.
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSaferPlusSSE41.cpp
  -msse4.1 $<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize> $<$<CXX_COMPILER_ID:GNU>:--param=tree-reassoc-width=4>)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSaferPlusAVX512.cpp
  -mavx512f -mavx512bw -mavx512vbmi)
