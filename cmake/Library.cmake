# Installing liborvane and what finds it:
#   lib/liborvane.so.0.0.0 (and .so.0)           component library
#   lib/liborvane.so, lib/liborvane.a,            component development
#   include/orvane.h, lib/pkgconfig/orvane.pc,
#   lib/cmake/orvane/ (orvane-config.cmake, its version file, the targets
#   orvane::orvane, orvane::orvane_static and orvane::cli, orvane_add_image)
# Windows: bin/liborvane.dll beside orvane.exe, lib/liborvane.dll.a, lib/liborvane.a.
# The command itself is component command (the default of every other rule).

include(CMakePackageConfigHelpers)

set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/orvane)

install(TARGETS orvane_shared orvane_static EXPORT orvane-targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT orvane-targets NAMESPACE orvane:: DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT development)
install(EXPORT orvane-cli-targets NAMESPACE orvane:: DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT development)

# The function, also for a project that adds this one as a subdirectory.
include(${CMAKE_CURRENT_LIST_DIR}/OrvaneAddImage.cmake)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/orvane-config.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/orvane-config.cmake INSTALL_DESTINATION ${ORVANE_CMAKE_DIR})
# 0.x: a new minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/orvane-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/orvane-config.cmake
              ${PROJECT_BINARY_DIR}/packaging/orvane-config-version.cmake
              ${CMAKE_CURRENT_LIST_DIR}/OrvaneAddImage.cmake
        DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT development)

# orvane.pc finds its prefix from where it is installed, so the tree can move.
file(RELATIVE_PATH ORVANE_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ORVANE_PC_TO_PREFIX "${ORVANE_PC_TO_PREFIX}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(ORVANE_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  set(ORVANE_PC_PREFIX "\${pcfiledir}/${ORVANE_PC_TO_PREFIX}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/orvane.pc.in ${PROJECT_BINARY_DIR}/packaging/orvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/orvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)
