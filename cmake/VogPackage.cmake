# The exported CMake package: cmake --install gives lib/cmake/vog, so that a
# downstream project's find_package(vog) gives vog::vogmsg, vog::wrel and
# the other libraries with their headers and dependencies.
include(CMakePackageConfigHelpers)

set(VOG_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vog)
install(EXPORT vogTargets NAMESPACE vog:: DESTINATION ${VOG_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vogConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vogConfig.cmake
  INSTALL_DESTINATION ${VOG_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vogConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vogConfig.cmake ${PROJECT_BINARY_DIR}/vogConfigVersion.cmake
  DESTINATION ${VOG_PACKAGE_DIR})
