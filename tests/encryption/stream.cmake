# Stream ciphers: published vectors through one runner and the behaviour of the ten classes;
# bit-serial models of the bit-oriented ciphers; differential tests against the installed libraries.
zel_add_test(NAME stream_ciphers_test
  SRCS StreamCipherTest.cpp StreamCipherModelTest.cpp StreamCipherTestSupport.cpp
  PEER_SRCS StreamCipherPeerTest.cpp
  LABELS kat)
