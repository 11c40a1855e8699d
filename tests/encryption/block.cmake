# DES, Triple DES, Blowfish, Twofish, XTEA and RC5: published vectors through the generic runner,
# differential tests against the installed libraries, and the key-size, key-fitting and round rules.
zel_add_test(NAME standard_block_ciphers_test
  SRCS BlockCipherKATTest.cpp StandardBlockCiphersTest.cpp BlockCipherChecks.cpp
  PEERS
  PEER_SRCS StandardBlockDifferentialTest.cpp StandardBlockPeers.cpp BlockCipherPeers.cpp
  LABELS kat)
