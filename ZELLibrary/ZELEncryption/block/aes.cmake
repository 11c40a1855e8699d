# AES and Camellia. The AES instruction paths are x86 and arm64 only; each SIMD file alone is compiled
# for the extensions it uses, and runs only after run-time detection (internal/ZELCpuFeatures.cpp,
# internal/ZELArmFeatures.cpp).
target_sources(zel_encryption PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZELAdvancedEncryptionStandard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELCamellia.cpp
)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  target_sources(zel_encryption PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/internal/AESNI.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/AESVAES.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/AESVAES512.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/CamelliaGFNI.cpp
  )
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/AESNI.cpp
    PROPERTIES COMPILE_OPTIONS "-maes;-msse4.1")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/AESVAES.cpp
    PROPERTIES COMPILE_OPTIONS "-maes;-mavx2;-mvaes")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/AESVAES512.cpp
    PROPERTIES COMPILE_OPTIONS "-maes;-mavx512f;-mvaes")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/CamelliaGFNI.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw;-mgfni")
endif()
# The ARMv8 AES path: its file alone is compiled for the cryptography extensions.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  target_sources(zel_encryption PRIVATE ${CMAKE_CURRENT_LIST_DIR}/internal/AESARMv8.cpp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/internal/AESARMv8.cpp
    PROPERTIES COMPILE_OPTIONS "-march=armv8-a+crypto")
endif()
# Camellia's F-function pairs its eight lookups into a tree whose first xors take the lookups that
# come soonest; GCC would regroup them into longer chains, which lengthens the serial CBC and CFB
# encryption, so it keeps the grouping as written.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ZELCamellia.cpp
    PROPERTIES COMPILE_OPTIONS "-fno-tree-reassoc")
endif()
