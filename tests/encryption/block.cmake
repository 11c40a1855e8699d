# Every block cipher in one table-driven suite (BlockCipherSuite.cpp over BlockCipherTable.cpp):
# identity, published vectors, round trips in every mode, runs of blocks and differential tests
# against the installed libraries, in each implementation; beside it the rules particular to each
# cipher family (key sizes, rounds, names).
# The differential tests take most of its time, so ctest runs it in four shards side by side.
zel_add_test(NAME block_ciphers_test
  SRCS BlockCipherSuite.cpp BlockCipherTable.cpp BlockCipherPeers.cpp BlockCipherChecks.cpp
       AESTest.cpp CamelliaTest.cpp StandardBlockCiphersTest.cpp CandidateKeyRulesTest.cpp
  DEPS zel_peers
  LABELS kat)
set_tests_properties(block_ciphers_test PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0")
foreach(shard 1 2 3)
  add_test(NAME block_ciphers_test_${shard} COMMAND block_ciphers_test)
  set_tests_properties(block_ciphers_test_${shard} PROPERTIES LABELS kat
    ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=${shard}")
endforeach()
# Every implementation of every algorithm that has several against the portable one; once more with
# the environment switch that starts them all portable.
zel_add_test(NAME encryption_fast_paths_test SRCS FastPathTest.cpp)
add_test(NAME encryption_fast_paths_portable_test
  COMMAND encryption_fast_paths_test --gtest_filter=FastPaths.EnvironmentSwitchStartsEveryAlgorithmPortable)
set_tests_properties(encryption_fast_paths_portable_test PROPERTIES ENVIRONMENT ZEL_PORTABLE_PATHS=1)
