# Installing liborvane and what finds it:
#   lib/liborvane.so.1.0.0 (and .so.1)           component library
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
# 1.x keeps the 1.0 interface: any 1.y answers a request for 1.0.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/orvane-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/orvane-config.cmake
              ${PROJECT_BINARY_DIR}/packaging/orvane-config-version.cmake
              ${CMAKE_CURRENT_LIST_DIR}/OrvaneAddImage.cmake
        DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT development)
# Where the library directory is a multiarch one (lib/<triplet>, as on Debian),
# a project without a language finds the package through share/cmake/orvane/.
if(CMAKE_INSTALL_LIBDIR MATCHES "^lib/[^/]+-[^/]+$")
  set(ORVANE_REDIRECT_TARGET orvane-config.cmake)
  set(ORVANE_REDIRECT_REFUSAL "set(orvane_FOUND FALSE)
    set(orvane_NOT_FOUND_MESSAGE \"liborvane-dev is installed for \${orvane_count} architectures here: enable a language (project(x C)) so that CMake knows which\")")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/orvane-config-redirect.cmake.in
                 ${PROJECT_BINARY_DIR}/packaging/redirect/orvane-config.cmake @ONLY)
  set(ORVANE_REDIRECT_TARGET orvane-config-version.cmake)
  set(ORVANE_REDIRECT_REFUSAL "set(PACKAGE_VERSION_UNSUITABLE TRUE)")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/orvane-config-redirect.cmake.in
                 ${PROJECT_BINARY_DIR}/packaging/redirect/orvane-config-version.cmake @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/redirect/orvane-config.cmake
                ${PROJECT_BINARY_DIR}/packaging/redirect/orvane-config-version.cmake
          DESTINATION ${CMAKE_INSTALL_DATADIR}/cmake/orvane COMPONENT development)
endif()

# orvane.pc, in two forms: with plain paths under a system prefix (/usr,
# /usr/local, as the .debs install it), which pkg-config recognises as the
# system's own directories and leaves out; anywhere else it finds its prefix
# from where it is installed, so the tree can move. Which one is chosen when
# the tree is installed, by the prefix it is installed to.
list(TRANSFORM ORVANE_CXX_RUNTIME PREPEND -l OUTPUT_VARIABLE ORVANE_PC_LIBS_PRIVATE)
string(REPLACE ";" " " ORVANE_PC_LIBS_PRIVATE "${ORVANE_PC_LIBS_PRIVATE}")
file(RELATIVE_PATH ORVANE_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ORVANE_PC_TO_PREFIX "${ORVANE_PC_TO_PREFIX}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(ORVANE_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  set(ORVANE_PC_PREFIX "\${pcfiledir}/${ORVANE_PC_TO_PREFIX}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/orvane.pc.in ${PROJECT_BINARY_DIR}/packaging/relocatable/orvane.pc @ONLY)
set(ORVANE_PC_PREFIX "@ORVANE_PC_SYSTEM_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/packaging/orvane.pc.in ${PROJECT_BINARY_DIR}/packaging/orvane.pc.system.in @ONLY)
install(CODE "
  set(ORVANE_PC_SYSTEM_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(orvane_pc_dir \"${PROJECT_BINARY_DIR}/packaging/relocatable\")
  if(ORVANE_PC_SYSTEM_PREFIX MATCHES \"^/usr(/local)?/?$\")
    string(REGEX REPLACE \"/$\" \"\" ORVANE_PC_SYSTEM_PREFIX \"\${ORVANE_PC_SYSTEM_PREFIX}\")
    set(orvane_pc_dir \"${PROJECT_BINARY_DIR}/packaging/system\")
    configure_file(\"${PROJECT_BINARY_DIR}/packaging/orvane.pc.system.in\" \"\${orvane_pc_dir}/orvane.pc\" @ONLY)
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\" TYPE FILE
       FILES \"\${orvane_pc_dir}/orvane.pc\")" COMPONENT development)
