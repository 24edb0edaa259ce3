# Installing the documents and packing the installed tree with CPack.
#   Linux:   cmake --install build --prefix DIR   (bin/orvane, share/man/man1/orvane.1,
#            share/doc/orvane/...), and in the build directory `cpack` makes a .deb
#            and a .tar.gz of the same tree.
#   Windows: `cpack -G ZIP` packs bin/orvane.exe with the manual as plain text
#            (orvane.txt, rendered by groff when the build host has it), README.md
#            and the config text guide.
# The binary's own install rule lives beside its target in src/CMakeLists.txt.
# The version is ORVANE_VERSION_TEXT, the same text the banner prints.


set(ORVANE_MANUAL ${PROJECT_SOURCE_DIR}/man/orvane.1)
set(ORVANE_GUIDE ${PROJECT_SOURCE_DIR}/docs/config-text.md)
set(ORVANE_README ${PROJECT_SOURCE_DIR}/README.md)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # No man on Windows: ship the page rendered as plain text.
  find_program(ORVANE_GROFF groff)
  if(ORVANE_GROFF)
    set(ORVANE_MANUAL_TEXT ${PROJECT_BINARY_DIR}/orvane.txt)
    # -P-c -P-b -P-u: no overstriking or underlining, so the text is plain ASCII.
    add_custom_command(
      OUTPUT ${ORVANE_MANUAL_TEXT}
      COMMAND ${ORVANE_GROFF} -man -Tascii -P-c -P-b -P-u ${ORVANE_MANUAL} > ${ORVANE_MANUAL_TEXT}
      DEPENDS ${ORVANE_MANUAL}
      COMMENT "Rendering the manual page as orvane.txt"
      VERBATIM)
    add_custom_target(orvane_manual_text ALL DEPENDS ${ORVANE_MANUAL_TEXT})
    install(FILES ${ORVANE_MANUAL_TEXT} DESTINATION .)
  else()
    message(WARNING "groff not found: the ZIP carries the manual as roff source (orvane.1); "
                    "install groff-base to ship it as orvane.txt")
    install(FILES ${ORVANE_MANUAL} DESTINATION .)
  endif()
  install(FILES ${ORVANE_README} ${ORVANE_GUIDE} DESTINATION .)
else()
  install(FILES ${ORVANE_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${ORVANE_README} ${ORVANE_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${ORVANE_VERSION_TEXT})
set(CPACK_PACKAGE_VENDOR "orvane")
set(CPACK_PACKAGE_CONTACT "orvane maintainers <maintainers@orvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert autoload images to config text and back")
set(CPACK_PACKAGE_DESCRIPTION
    "orvane converts between an autoload image (shift bytes, a 32-bit header ID, 8-byte entries of two little-endian words and an end marker) and the config text people read and edit.")
set(CPACK_RESOURCE_FILE_README ${ORVANE_README})
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_STRIP_FILES ON)

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends: from the binary's shared libraries when dpkg-shlibdeps (dpkg-dev) is there.
  find_program(ORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(ORVANE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()

include(CPack)
