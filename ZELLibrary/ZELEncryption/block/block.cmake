# The block ciphers and their private tables and engines; then each fast path, compiled for its
# instruction sets and run only after the run-time check of them (internal/ZELImplementationChoice.h).
target_sources(zel_encryption PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZELAdvancedEncryptionStandard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELCamellia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELDataEncryptionStandard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELTripleDataEncryptionStandard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELBlowfish.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELTwofish.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELXtea.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELRC5.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELCast256.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELE2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELFrog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELLucifer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELMagenta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELMars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELSaferPlus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELSerpent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELDESCore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELDataEncryptionStandardTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELBlowfishTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELCast256Tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELE2Tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELMarsTables.cpp
)

# AES with AES-NI, and VAES on 256- and 512-bit registers; Camellia 64 blocks at a time with GFNI.
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELAESNI.cpp -maes -msse4.1)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELAESVAES.cpp -maes -mavx2 -mvaes)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELAESVAES512.cpp -maes -mavx512f -mvaes)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELCamelliaGFNI.cpp -mavx512f -mavx512bw -mgfni)
# DES and Triple DES bitsliced on 512 blocks.
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELDESAVX512.cpp -mavx512f -mavx512bw)
# Blowfish and XTEA with AVX2 and with AVX-512 F and BW; Blowfish byte-sliced with VBMI.
foreach(cipher Blowfish Xtea)
  zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZEL${cipher}AVX2.cpp -mavx2)
  zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZEL${cipher}AVX512.cpp -mavx512f -mavx512bw)
endforeach()
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELBlowfishVBMI.cpp
  -mavx512f -mavx512bw -mavx512vbmi)
# Twofish sixteen blocks at a time: with gathers (AVX-512 F and BW), and with permutes (VBMI, GFNI).
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELTwofishAVX512.cpp -mavx512f -mavx512bw)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELTwofishGFNI.cpp
  -mavx512f -mavx512bw -mavx512vbmi -mgfni)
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

# AES with the ARMv8 cryptography extensions, on arm64 only (checked at run time like the x86 paths).
if(ZEL_AARCH64)
  target_sources(zel_encryption PRIVATE ${CMAKE_CURRENT_LIST_DIR}/internal/ZELAESARMv8.cpp)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/internal/ZELAESARMv8.cpp
    APPEND PROPERTY COMPILE_OPTIONS -march=armv8-a+crypto)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC turns the xor trees of the table look-ups into one long chain, which lengthens a single block
  # (the serial CBC and CFB encryption) by a third; let it keep four xors in flight.
  set_property(SOURCE
    ${CMAKE_CURRENT_LIST_DIR}/ZELDataEncryptionStandard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZELTripleDataEncryptionStandard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZELTwofish.cpp
    APPEND PROPERTY COMPILE_OPTIONS "--param=tree-reassoc-width=4")
  # Camellia's F-function pairs its eight lookups into a tree whose first xors take the lookups that
  # come soonest; GCC would regroup them into longer chains, which lengthens the serial CBC and CFB
  # encryption, so it keeps the grouping as written.
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/ZELCamellia.cpp APPEND PROPERTY COMPILE_OPTIONS "-fno-tree-reassoc")
endif()
