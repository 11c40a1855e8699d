# Digests and checksums: known-answer vectors and behaviour, differential tests against the
# established libraries, and the checksums.
zel_add_test(NAME digest_test SRCS ${CMAKE_CURRENT_LIST_DIR}/DigestTest.cpp LABELS kat)
if(ZEL_WITH_PEERS)
  zel_add_test(NAME digest_differential_test SRCS ${CMAKE_CURRENT_LIST_DIR}/DigestDifferentialTest.cpp DEPS zel_peers)
endif()
zel_add_test(NAME checksum_test SRCS ${CMAKE_CURRENT_LIST_DIR}/ChecksumTest.cpp PEERS LABELS kat)
