# AES and Camellia, with AES-NI, VAES on 256- and 512-bit registers, and Camellia with GFNI.
target_sources(zel_encryption PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZELAdvancedEncryptionStandard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZELCamellia.cpp
)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/AESNI.cpp -maes -msse4.1)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/AESVAES.cpp -maes -mavx2 -mvaes)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/AESVAES512.cpp -maes -mavx512f -mvaes)
zel_add_isa_source(zel_encryption ${CMAKE_CURRENT_LIST_DIR}/internal/CamelliaGFNI.cpp -mavx512f -mavx512bw -mgfni)
# Camellia's F-function pairs its eight lookups into a tree whose first xors take the lookups that
# come soonest; GCC would regroup them into longer chains, which lengthens the serial CBC and CFB
# encryption, so it keeps the grouping as written.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/ZELCamellia.cpp APPEND PROPERTY COMPILE_OPTIONS "-fno-tree-reassoc")
endif()
