# AES and Camellia: published vectors, differential tests against OpenSSL, Botan and nettle, and the
# key-size and naming rules.
zel_add_test(NAME aes_test
  SRCS AESTest.cpp BlockCipherChecks.cpp
  PEER_SRCS BlockCipherPeers.cpp
  LABELS kat)
zel_add_test(NAME camellia_test
  SRCS CamelliaTest.cpp BlockCipherChecks.cpp
  PEER_SRCS BlockCipherPeers.cpp
  LABELS kat)
