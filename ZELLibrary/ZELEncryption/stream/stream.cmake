# Stream ciphers, each a ZELStreamCipher; internal/ holds what several of them share and the
# vector forms of Salsa20.
target_sources(zel_encryption PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZELRC4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELHC128.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELSalsa20.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELRabbit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELSosemanuk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELGrainV1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELGrain128.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELMickey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELTrivium.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELSeal.cpp
)
# Salsa20 four blocks abreast (SSE2) and eight (AVX2).
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSalsa20SSE2.cpp -msse2)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSalsa20AVX2.cpp -mavx2)
