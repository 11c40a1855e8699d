# The engine's fast paths: ZEL_X86_64 says whether the target processor is x86-64, ZEL_AARCH64
# whether it is arm64, and zel_add_isa_source() adds one x86 source compiled for the instruction sets
# it uses. Such a source runs only after the run-time check of its instruction sets
# (ZELLibrary/ZELEncryption/internal).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|x64)$")
  set(ZEL_X86_64 ON)
else()
  set(ZEL_X86_64 OFF)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(ZEL_AARCH64 ON)
else()
  set(ZEL_AARCH64 OFF)
endif()

# zel_add_isa_source(TARGET SOURCE FLAG...): on x86-64, adds SOURCE to TARGET compiled with FLAG...
# (e.g. -mavx2); elsewhere it leaves the source out.
function(zel_add_isa_source target source)
  if(NOT ZEL_X86_64)
    return()
  endif()
  target_sources(${target} PRIVATE ${source})
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS ${ARGN})
endfunction()
