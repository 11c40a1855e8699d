# DES, Triple DES, Blowfish, Twofish, XTEA and RC5: published vectors through the generic runner,
# differential tests against the installed libraries, and the key-size, key-fitting and round rules.
zel_add_test(NAME standard_block_ciphers_test
  SRCS BlockCipherKATTest.cpp StandardBlockCiphersTest.cpp BlockCipherChecks.cpp
  PEERS
  PEER_SRCS StandardBlockDifferentialTest.cpp StandardBlockPeers.cpp BlockCipherPeers.cpp
  LABELS kat)
# Every implementation of every algorithm that has several against the portable one; once more with
# the environment switch that starts them all portable.
zel_add_test(NAME encryption_fast_paths_test SRCS FastPathTest.cpp)
add_test(NAME encryption_fast_paths_portable_test
  COMMAND encryption_fast_paths_test --gtest_filter=FastPaths.EnvironmentSwitchStartsEveryAlgorithmPortable)
set_tests_properties(encryption_fast_paths_portable_test PROPERTIES ENVIRONMENT ZEL_PORTABLE_PATHS=1)
