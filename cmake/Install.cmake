# The installed layout, which the build tree mirrors so that zel finds its plugins the same way in
# both: zel in bin/, the plugins it loads in lib/zel/, found relative to zel's own location. The
# engine libraries install as a CMake package (find_package(ZEL): ZEL::core, ZEL::encryption) with
# their headers and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZEL_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/zel)
set(ZEL_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/zel)
set(ZEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZEL)
# Where zel looks for its plugins, relative to the folder that holds it.
file(RELATIVE_PATH ZEL_PLUGIN_DIR_FROM_TOOL /root/${CMAKE_INSTALL_BINDIR} /root/${ZEL_PLUGIN_DIR})

# A plugin that zel loads: built into and installed in the plugin folder, and listed in the
# generated table zel reads (by target name and file name).
function(zel_deliver_plugin target)
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ZEL_PLUGIN_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ZEL_PLUGIN_DIR})
  install(TARGETS ${target} LIBRARY DESTINATION ${ZEL_PLUGIN_DIR} RUNTIME DESTINATION ${ZEL_PLUGIN_DIR})
  set_property(GLOBAL APPEND PROPERTY ZEL_DELIVERED_PLUGINS ${target})
endfunction()

# An engine library of the package: its headers (the folder's tree of .h files, merged under
# include/zel) and the static library, exported as ZEL::<name>.
function(zel_install_library target name header_folder)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  install(TARGETS ${target} EXPORT ZELTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY ${header_folder}/ DESTINATION ${ZEL_HEADER_DIR} FILES_MATCHING PATTERN "*.h")
endfunction()

function(zel_install_package)
  file(RELATIVE_PATH ZEL_PC_PREFIX_FROM_PC /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
  string(REGEX REPLACE "/$" "" ZEL_PC_PREFIX_FROM_PC "${ZEL_PC_PREFIX_FROM_PC}")
  install(EXPORT ZELTargets NAMESPACE ZEL:: DESTINATION ${ZEL_PACKAGE_DIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZELConfig.cmake.in
    ${PROJECT_BINARY_DIR}/ZELConfig.cmake INSTALL_DESTINATION ${ZEL_PACKAGE_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZELConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/ZELConfig.cmake ${PROJECT_BINARY_DIR}/ZELConfigVersion.cmake
    DESTINATION ${ZEL_PACKAGE_DIR})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zel.pc.in ${PROJECT_BINARY_DIR}/zel.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/zel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
