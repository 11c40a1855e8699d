# The AES-candidate block ciphers and Lucifer: known answers, differential tests against the installed
# libraries, round trips and key rules.
zel_add_test(NAME candidate_ciphers_test
  SRCS CandidateCiphersTest.cpp CandidateKeyRulesTest.cpp
  PEER_SRCS CandidateDifferentialTest.cpp
  LABELS kat)
