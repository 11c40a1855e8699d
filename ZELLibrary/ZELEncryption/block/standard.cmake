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
# Twofish sixteen blocks at a time: with gathers (AVX-512 F and BW), and with permutes (VBMI, GFNI).
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELTwofishAVX512.cpp -mavx512f -mavx512bw)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELTwofishGFNI.cpp
  -mavx512f -mavx512bw -mavx512vbmi -mgfni)
# Blowfish and XTEA with AVX2 and with AVX-512 F and BW; Blowfish byte-sliced with VBMI.
foreach(cipher Blowfish Xtea)
  zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZEL${cipher}AVX2.cpp -mavx2)
  zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZEL${cipher}AVX512.cpp -mavx512f -mavx512bw)
endforeach()
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELBlowfishVBMI.cpp
  -mavx512f -mavx512bw -mavx512vbmi)
# DES and Triple DES bitsliced on 512 blocks.
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELDESAVX512.cpp -mavx512f -mavx512bw)
# GCC turns the xor trees of the table look-ups into one long chain, which lengthens a single block
# (the serial CBC and CFB encryption) by a third; let it keep four xors in flight.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_property(SOURCE
    ${CMAKE_CURRENT_LIST_DIR}/ZELDataEncryptionStandard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZELTripleDataEncryptionStandard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZELTwofish.cpp
    APPEND PROPERTY COMPILE_OPTIONS "--param=tree-reassoc-width=4")
endif()
