# The installed layout, which the build tree mirrors so that zel finds its plugins the same way in
# both: zel in bin/, the plugins it loads in lib/zel/, found relative to zel's own location. The
# engine libraries install as a CMake package (find_package(ZEL): ZEL::core, ZEL::encryption) with
# their headers and a pkg-config file. Each delivered plugin is also packaged for the host's IDE as
# <Name>.xojo_plugin in share/zel/plugins/ (target zel_plugin_packages, part of all).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZEL_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/zel)
set(ZEL_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/zel)
set(ZEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZEL)
# Where zel looks for its plugins, relative to the folder that holds it.
file(RELATIVE_PATH ZEL_PLUGIN_DIR_FROM_TOOL /root/${CMAKE_INSTALL_BINDIR} /root/${ZEL_PLUGIN_DIR})

# A plugin that zel loads: built into and installed in the plugin folder, and listed in the
# generated table zel reads (by target name and file name); and packaged.
function(zel_deliver_plugin target)
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ZEL_PLUGIN_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ZEL_PLUGIN_DIR})
  install(TARGETS ${target} LIBRARY DESTINATION ${ZEL_PLUGIN_DIR} RUNTIME DESTINATION ${ZEL_PLUGIN_DIR})
  set_property(GLOBAL APPEND PROPERTY ZEL_DELIVERED_PLUGINS ${target})
  zel_package_plugin(${target})
endfunction()

# The plugin packages: ZIP archives in the layout the host's IDE reads, the library of each platform
# under <Name>/Build Resources/<platform>/, named <Name>.xojo_plugin. A build packages its own
# platform; tools/package-plugins.sh merges the staged trees of several builds into one package.
set(ZEL_PLUGIN_PACKAGE_DIR ${PROJECT_BINARY_DIR}/plugin-packages)
set(ZEL_PLUGIN_PACKAGE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/zel/plugins)
if(WIN32)
  set(ZEL_PLUGIN_PLATFORM "Windows")
else()
  set(ZEL_PLUGIN_PLATFORM "Linux")
endif()
if(ZEL_X86_64)
  string(APPEND ZEL_PLUGIN_PLATFORM " x86-64")
elseif(ZEL_AARCH64)
  string(APPEND ZEL_PLUGIN_PLATFORM " arm64")
else()
  string(APPEND ZEL_PLUGIN_PLATFORM " ${CMAKE_SYSTEM_PROCESSOR}")
endif()
add_custom_target(zel_plugin_packages ALL)

function(zel_package_plugin target)
  set(stage ${ZEL_PLUGIN_PACKAGE_DIR}/stage/${target})
  set(library_dir "${stage}/${target}/Build Resources/${ZEL_PLUGIN_PLATFORM}")
  set(archive ${ZEL_PLUGIN_PACKAGE_DIR}/${target}.xojo_plugin)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${archive}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${library_dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${library_dir}/
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_COMMAND} -E tar cf ${archive} --format=zip ${target}
    DEPENDS ${target}
    COMMENT "Packaging ${target}.xojo_plugin"
    VERBATIM)
  add_custom_target(${target}_package DEPENDS ${archive})
  add_dependencies(zel_plugin_packages ${target}_package)
  install(FILES ${archive} DESTINATION ${ZEL_PLUGIN_PACKAGE_INSTALL_DIR})
  set_property(GLOBAL APPEND PROPERTY ZEL_PLUGIN_PACKAGES ${target})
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
