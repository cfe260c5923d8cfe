# The installed set of tools and its Debian package:
#   bin/                              the programs of ZARN_PROGRAMS
#   share/man/man1/                   a manual for each, docs/man/NAME.1
#   share/zarn-tools/unpack86/        the 8086 routines (NASM include files) and the demo's source
#   share/zarn-tools/scrpack/         the DOS side of scrpack: the intro example and the viewers'
#                                     source
#   share/zarn-tools/samples/         the bundled picture and ANSI screens
#   share/doc/zarn-tools/             the written format and the 8086 routines' documentation
# cmake --install build --prefix P puts them under P; cpack -G DEB packs the same under /usr.

include(GNUInstallDirs)
set(ZARN_SHARE_FOLDER zarn-tools)

foreach(program IN LISTS ZARN_PROGRAMS)
  set(manual ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
  if(NOT EXISTS ${manual})
    message(FATAL_ERROR "${program} has no manual: every installed program needs docs/man/${program}.1")
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Every routine and example the documents name: the tests of the installed tools read the names
# from the documents and look for each.
file(GLOB unpack86_routines CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/unpack86/*.asm)
install(FILES ${unpack86_routines} DESTINATION ${CMAKE_INSTALL_DATADIR}/${ZARN_SHARE_FOLDER}/unpack86)
file(GLOB scrpack_dos_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/programs/scrpack/*.asm)
install(FILES ${scrpack_dos_sources} DESTINATION ${CMAKE_INSTALL_DATADIR}/${ZARN_SHARE_FOLDER}/scrpack)
install(FILES ${PROJECT_SOURCE_DIR}/samples/picture.bin ${PROJECT_SOURCE_DIR}/samples/scrgrab-demo.ans
              ${PROJECT_SOURCE_DIR}/samples/bbs-menu.ans ${PROJECT_SOURCE_DIR}/samples/logo-art.ans
        DESTINATION ${CMAKE_INSTALL_DATADIR}/${ZARN_SHARE_FOLDER}/samples)
file(GLOB zarn_documents CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${zarn_documents} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ZARN_SHARE_FOLDER})

set(CPACK_PACKAGE_NAME ${ZARN_SHARE_FOLDER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tools for DOS intro makers: scrpack packs text screens into intros, scrgrab captures ANSI screens, varnox packs pictures of at most 12 byte values")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(ZARN_PACKAGE_MAINTAINER "zarn-tools developers <zarn-tools@example.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZARN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# NASM assembles what scrgrab and scrpack write and the routines; DOSBox runs the .COM files.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "nasm, dosbox")
find_program(ZARN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZARN_DPKG_SHLIBDEPS)
  # The libraries the programs link, with their versions, as the system knows them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the Debian package declares its "
                 "dependencies by name, without versions")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
