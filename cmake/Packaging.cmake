# Installing the documents and packing the installed tree with CPack.
#   Linux:   cmake --install build --strip --prefix DIR   (bin/orvane,
#            share/man/man1/orvane.1.gz, share/doc/orvane/... with the copyright
#            and changelog, share/bash-completion/completions/orvane,
#            share/vim/vimfiles/{compiler,ftdetect,ftplugin,syntax,ale_linters/orvane}/orvane.vim,
#            share/emacs/site-lisp/{orvane,flycheck-orvane}.el, share/orvane/{github,vscode}/), and in the
#            build directory `cpack` makes a .deb and a .tar.gz of the same tree;
#            the .deb also carries its lintian override.
#   Windows: `cpack -G ZIP` packs bin/orvane.exe with the manual as plain text
#            (orvane.txt, rendered by groff when the build host has it), README.md,
#            the config text guide and LICENSE.
# The binary's own install rule lives beside its target in src/CMakeLists.txt;
# GNUInstallDirs comes from the top-level CMakeLists.txt.
# The packages' version is the library's, PROJECT_VERSION; the command's banner
# keeps its own text (ORVANE_VERSION_TEXT).

set(ORVANE_MANUAL ${PROJECT_SOURCE_DIR}/man/orvane.1)
set(ORVANE_GUIDE ${PROJECT_SOURCE_DIR}/docs/config-text.md)
set(ORVANE_LIBRARY_GUIDE ${PROJECT_SOURCE_DIR}/docs/library.md)
set(ORVANE_PROGRAMMER_GUIDE ${PROJECT_SOURCE_DIR}/docs/programmer-files.md)
file(GLOB ORVANE_LIBRARY_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/library/*)
# A page per function of orvane.h and liborvane(3) for the header as a whole.
file(GLOB ORVANE_LIBRARY_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.3)
set(ORVANE_REVIEW_GUIDE ${PROJECT_SOURCE_DIR}/docs/reviewing-changes.md)
set(ORVANE_README ${PROJECT_SOURCE_DIR}/README.md)
set(ORVANE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(ORVANE_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(ORVANE_COMPLETION ${PROJECT_SOURCE_DIR}/completion/orvane.bash)
set(ORVANE_VIM_COMPILER ${PROJECT_SOURCE_DIR}/editors/vim/compiler/orvane.vim)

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
  install(FILES ${ORVANE_README} ${ORVANE_GUIDE} ${ORVANE_LIBRARY_GUIDE} ${ORVANE_PROGRAMMER_GUIDE}
          ${ORVANE_REVIEW_GUIDE} ${ORVANE_LICENSE} DESTINATION .)
else()
  # The manual page and the changelog go in gzipped, as man and Debian expect;
  # -n keeps the name and time stamp out, so the bytes depend on the text only.
  find_program(ORVANE_GZIP gzip)
  if(ORVANE_GZIP)
    set(ORVANE_MANUAL_GZ ${PROJECT_BINARY_DIR}/packaging/orvane.1.gz)
    set(ORVANE_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
    add_custom_command(
      OUTPUT ${ORVANE_MANUAL_GZ}
      COMMAND ${ORVANE_GZIP} -9nc ${ORVANE_MANUAL} > ${ORVANE_MANUAL_GZ}
      DEPENDS ${ORVANE_MANUAL}
      COMMENT "Compressing the manual page"
      VERBATIM)
    add_custom_command(
      OUTPUT ${ORVANE_CHANGELOG_GZ}
      COMMAND ${ORVANE_GZIP} -9nc ${ORVANE_CHANGELOG} > ${ORVANE_CHANGELOG_GZ}
      DEPENDS ${ORVANE_CHANGELOG}
      COMMENT "Compressing the changelog"
      VERBATIM)
    set(ORVANE_LIBRARY_PAGES_GZ "")
    foreach(page ${ORVANE_LIBRARY_PAGES})
      get_filename_component(name ${page} NAME)
      add_custom_command(
        OUTPUT ${PROJECT_BINARY_DIR}/packaging/man3/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/man3
        COMMAND ${ORVANE_GZIP} -9nc ${page} > ${PROJECT_BINARY_DIR}/packaging/man3/${name}.gz
        DEPENDS ${page}
        VERBATIM)
      list(APPEND ORVANE_LIBRARY_PAGES_GZ ${PROJECT_BINARY_DIR}/packaging/man3/${name}.gz)
    endforeach()
    add_custom_target(orvane_compressed_docs ALL DEPENDS ${ORVANE_MANUAL_GZ} ${ORVANE_CHANGELOG_GZ}
                      ${ORVANE_LIBRARY_PAGES_GZ})
    install(FILES ${ORVANE_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${ORVANE_LIBRARY_PAGES_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)
    install(FILES ${ORVANE_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  else()
    message(STATUS "orvane: gzip not found, so the manual page and the changelog are installed uncompressed")
    install(FILES ${ORVANE_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${ORVANE_LIBRARY_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)
    install(FILES ${ORVANE_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()

  # The Debian copyright file, machine-readable, made from LICENSE so the two
  # cannot differ: its first lines give the holder, the rest is the licence text,
  # indented by one space with " ." for an empty line.
  file(STRINGS ${ORVANE_LICENSE} ORVANE_LICENSE_LINES)
  list(GET ORVANE_LICENSE_LINES 2 ORVANE_COPYRIGHT_LINE)
  string(REGEX REPLACE "^Copyright \\(c\\) " "" ORVANE_COPYRIGHT_HOLDER "${ORVANE_COPYRIGHT_LINE}")
  list(SUBLIST ORVANE_LICENSE_LINES 3 -1 ORVANE_LICENSE_BODY)
  set(ORVANE_COPYRIGHT_TEXT
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
      "Upstream-Name: orvane\n"
      "\n"
      "Files: *\n"
      "Copyright: ${ORVANE_COPYRIGHT_HOLDER}\n"
      "License: Expat\n")
  set(ORVANE_IN_BODY OFF)
  foreach(line IN LISTS ORVANE_LICENSE_BODY)
    if(line STREQUAL "" AND NOT ORVANE_IN_BODY)
      continue()  # the blank line after the copyright line
    endif()
    set(ORVANE_IN_BODY ON)
    if(line STREQUAL "")
      string(APPEND ORVANE_COPYRIGHT_TEXT " .\n")
    else()
      string(APPEND ORVANE_COPYRIGHT_TEXT " ${line}\n")
    endif()
  endforeach()
  string(JOIN "" ORVANE_COPYRIGHT_TEXT ${ORVANE_COPYRIGHT_TEXT})
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/packaging/copyright CONTENT "${ORVANE_COPYRIGHT_TEXT}")

  # The documents as installed link to each other by their installed names, and
  # the header where it is installed; the examples they start from come along.
  # The library's guide and its examples are liborvane-dev's, beside the header
  # they link to.
  file(RELATIVE_PATH ORVANE_DOC_TO_INCLUDE /prefix/${CMAKE_INSTALL_DOCDIR} /prefix/${CMAKE_INSTALL_INCLUDEDIR})
  set(ORVANE_INSTALLED_DOCS "")
  foreach(document ${ORVANE_README} ${ORVANE_GUIDE} ${ORVANE_LIBRARY_GUIDE} ${ORVANE_PROGRAMMER_GUIDE}
                   ${ORVANE_REVIEW_GUIDE})
    file(READ ${document} text)
    # The library's guide is liborvane-dev's, which may not be installed beside
    # the command: named where it lies, not linked.
    string(REPLACE "[docs/library.md](docs/library.md)" "`../liborvane-dev/library.md` (package liborvane-dev)"
           text "${text}")
    string(REPLACE "[docs/python.md](docs/python.md)" "`../python3-orvane/python.md` (package python3-orvane)"
           text "${text}")
    string(REPLACE "](docs/" "](" text "${text}")
    string(REPLACE "[docs/" "[" text "${text}")
    string(REPLACE "](../README.md)" "](README.md)" text "${text}")
    string(REPLACE "](../include/" "](${ORVANE_DOC_TO_INCLUDE}/" text "${text}")
    get_filename_component(name ${document} NAME)
    file(WRITE ${PROJECT_BINARY_DIR}/packaging/doc/${name} "${text}")
    if(NOT document STREQUAL ORVANE_LIBRARY_GUIDE)
      list(APPEND ORVANE_INSTALLED_DOCS ${PROJECT_BINARY_DIR}/packaging/doc/${name})
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${document})
  endforeach()
  install(FILES ${ORVANE_INSTALLED_DOCS} ${PROJECT_BINARY_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/examples/cfg.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  set(ORVANE_LIBRARY_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/liborvane-dev)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/doc/library.md DESTINATION ${ORVANE_LIBRARY_DOCDIR}
          COMPONENT development)
  install(FILES ${ORVANE_LIBRARY_EXAMPLES} DESTINATION ${ORVANE_LIBRARY_DOCDIR}/examples COMPONENT development)
  # The library's packages carry the copyright and the changelog in their own
  # directories, as every Debian package does.
  foreach(component_package library:liborvane${ORVANE_SOVERSION} development:liborvane-dev python:python3-orvane)
    string(REPLACE ":" ";" component_package ${component_package})
    list(GET component_package 0 component)
    list(GET component_package 1 package)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
    if(ORVANE_GZIP)
      install(FILES ${ORVANE_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
              COMPONENT ${component})
    else()
      install(FILES ${ORVANE_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
              COMPONENT ${component})
    endif()
  endforeach()
  install(FILES ${ORVANE_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME orvane)
  # share/vim/vimfiles is on the runtimepath of Debian's vim as it comes, so
  # :compiler orvane works without a further step; a compiler plugin does
  # nothing until it is chosen, so it needs no addon to switch it on.
  install(FILES ${ORVANE_VIM_COMPILER} DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/compiler)
  # The rest of the vim files there too: vim's filetype detection reads
  # ftdetect/ at start, and ALE (vim-ale) finds ale_linters/orvane/ on the
  # runtimepath. Emacs finds share/emacs/site-lisp on its load-path.
  foreach(kind ftdetect ftplugin syntax ale_linters/orvane)
    install(FILES ${PROJECT_SOURCE_DIR}/editors/vim/${kind}/orvane.vim
            DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/${kind})
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/editors/emacs/orvane.el ${PROJECT_SOURCE_DIR}/editors/emacs/flycheck-orvane.el
          DESTINATION ${CMAKE_INSTALL_DATADIR}/emacs/site-lisp)
  # Nothing looks these up: a workflow or a workspace copies them.
  install(FILES ${PROJECT_SOURCE_DIR}/editors/github/orvane-matcher.json DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane/github)
  install(FILES ${PROJECT_SOURCE_DIR}/editors/vscode/tasks.json DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane/vscode)

  # --strip (and CPack's stripping) drops the symbols; the .comment section of
  # compiler version strings goes too. This rule runs after the binary's, as
  # install rules run in the order their directories were added.
  if(CMAKE_OBJCOPY)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:orvane>\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()")
    # The same for the libraries, each with its own component.
    foreach(library_component orvane_shared:library orvane_static:development)
      string(REPLACE ":" ";" library_component ${library_component})
      list(GET library_component 0 library)
      list(GET library_component 1 component)
      install(CODE "
        set(orvane_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${library}>\")
        if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"\${orvane_file}\")
          execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${orvane_file}\"
                          COMMAND_ERROR_IS_FATAL ANY)
        endif()" COMPONENT ${component})
    endforeach()
  endif()
endif()

set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "orvane")
set(CPACK_PACKAGE_CONTACT "orvane maintainers <maintainers@orvane.invalid>")
set(ORVANE_SUMMARY "convert autoload images to config text and back")
# Lines within 80 columns; the Debian generator indents them and writes an empty
# line as " .".
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "orvane converts, in both directions, between an autoload image and the"
  "config text that people read and edit. An autoload image is a binary file:"
  "shift bytes, a 32-bit header ID, 8-byte entries of two little-endian words"
  "and the end marker 0xFFFFFFFF. The config text gives one entry per line,"
  "as {0x00000010,[0x12345678]}, and ends the last one with a semicolon."
  ""
  "Firmware and hardware engineers run it by hand and from build scripts,"
  "which can rely on its console messages, its exit status and the exact"
  "bytes it writes. A refused text is shown with a diagnostic trace of where"
  "and why, and leaves an existing output file untouched.")
set(CPACK_RESOURCE_FILE_README ${ORVANE_README})
set(CPACK_RESOURCE_FILE_LICENSE ${ORVANE_LICENSE})
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ORVANE_SUMMARY}")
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
  # Three .debs, as Debian packages a library: the command, the shared library
  # named by its soname, and the files to build against it. The .tar.gz stays one
  # archive of everything.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL command library development python)
  set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME orvane)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME liborvane${ORVANE_SOVERSION})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME liborvane-dev)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
      "liborvane${ORVANE_SOVERSION} (= ${PROJECT_VERSION}), orvane (= ${PROJECT_VERSION})")
  # The Python module (python/): pure Python over liborvane.so.1 through ctypes,
  # so one package for every architecture, tied to the library of its version.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-orvane)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any, liborvane${ORVANE_SOVERSION} (= ${PROJECT_VERSION})")
  string(JOIN "\n" CPACK_COMPONENT_PYTHON_DESCRIPTION
    "autoload images to config text and back, Python 3 module"
    "The module orvane converts, in both directions and in memory, between an"
    "autoload image and the config text people read and edit, with exactly the"
    "bytes the orvane command writes, for flashing stations and test benches"
    "scripted in Python. A refused input raises an exception whose diagnostics"
    "give the line, column and byte of each reason."
    ""
    "It calls liborvane${ORVANE_SOVERSION} through ctypes, so nothing is compiled on install.")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_MULTIARCH same)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_MULTIARCH same)
  # The shlibs file: a program built against liborvane.so.1 depends on this
  # version of liborvane1 or a later one.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # Each component's description begins with its own synopsis: CPack puts
  # CPACK_PACKAGE_DESCRIPTION_SUMMARY in front of every one, so that stays unset here.
  string(JOIN "\n" CPACK_COMPONENT_COMMAND_DESCRIPTION "${ORVANE_SUMMARY}" "${CPACK_PACKAGE_DESCRIPTION}")
  string(JOIN "\n" CPACK_COMPONENT_LIBRARY_DESCRIPTION
    "autoload images to config text and back, as a shared library"
    "liborvane converts, in both directions and in memory, between an autoload"
    "image and the config text people read and edit, with exactly the bytes the"
    "orvane command writes. A flashing tool, a test station or a build system"
    "links it instead of starting the command and reading its console; the"
    "reasons for a refused text come back as values with their line, column and"
    "byte offset."
    ""
    "This package holds the shared library liborvane.so.${ORVANE_SOVERSION}.")
  string(JOIN "\n" CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "autoload images to config text and back, development files"
    "liborvane converts, in both directions and in memory, between an autoload"
    "image and the config text people read and edit, with exactly the bytes the"
    "orvane command writes."
    ""
    "This package holds the header orvane.h with its manual pages, the static"
    "library, the link to the shared one, orvane.pc for pkg-config, the CMake"
    "package, whose orvane_add_image() compiles config texts into images at"
    "build time, and the library's guide with its examples.")
  # dpkg's ldconfig trigger, instead of maintainer scripts that run ldconfig:
  # CPack writes such scripts unless postinst and postrm are named here, and a
  # name that is no file adds nothing to the package.
  set(ORVANE_LIBRARY_CONTROL ${PROJECT_BINARY_DIR}/packaging/liborvane${ORVANE_SOVERSION})
  file(WRITE ${ORVANE_LIBRARY_CONTROL}/triggers "activate-noawait ldconfig\n")
  # The symbols file: each exported symbol with the version that brought it.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/liborvane.symbols.in ${ORVANE_LIBRARY_CONTROL}/symbols @ONLY)
  file(REMOVE ${ORVANE_LIBRARY_CONTROL}/none/postinst ${ORVANE_LIBRARY_CONTROL}/none/postrm)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${ORVANE_LIBRARY_CONTROL}/triggers ${ORVANE_LIBRARY_CONTROL}/symbols
      ${ORVANE_LIBRARY_CONTROL}/none/postinst ${ORVANE_LIBRARY_CONTROL}/none/postrm)
  # Depends: from the binary's shared libraries when dpkg-shlibdeps (dpkg-dev) is there.
  find_program(ORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(ORVANE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  # The lintian override belongs to the .deb only: added to CPack's staging tree
  # for that generator.
  set(ORVANE_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/deb-extras.cmake.in
                 ${PROJECT_BINARY_DIR}/packaging/deb-extras.cmake @ONLY)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/packaging/deb-extras.cmake)
endif()

include(CPack)
