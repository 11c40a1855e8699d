# Digests and checksums: the hashing base and the checksum classes at the engine's root, one file pair
# per digest, and their private kernels and tables.
target_sources(zel_encryption PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../ZELCoreHashing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ZELCRC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELMD5Encryption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELHMAC_MD5Encryption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELSHA_256.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELSHA_512.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELTiger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELTigerTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELChecksumKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSHA512Compress.cpp
)
# SHA-512 two blocks' message schedules at once (AVX2 with BMI2), and with AVX-512 VL rotations.
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSHA512AVX2.cpp -mavx2 -mbmi -mbmi2)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/ZELSHA512AVX512.cpp
  -mavx2 -mbmi -mbmi2 -mavx512f -mavx512bw -mavx512vl)
