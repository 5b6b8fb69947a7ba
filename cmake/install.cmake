# Installing on Linux, for `cmake --install` and for the Debian package that CPack makes from the
# same rules. The programs live together in lib/kestrin/ with the Readme.txt that the tool would
# otherwise write beside itself, and bin/kestrin links to them there: the tool finds its folder
# through the link, so it finds kestrin-window and never writes into bin/.
if(WIN32 OR KESTRIN_FUZZ)
  return()
endif()

include(GNUInstallDirs)
set(KESTRIN_PROGRAM_DIR lib/kestrin)
set(package_sources ${PROJECT_SOURCE_DIR}/package)
set(package_build ${CMAKE_BINARY_DIR}/package)

# Readme.txt as the built tool itself writes it, so that its texts keep their one home.
add_custom_command(OUTPUT ${package_build}/Readme.txt
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kestrin> -DSCRATCH=${package_build}/readme-scratch
    -DOUTPUT=${package_build}/Readme.txt -P ${package_sources}/readme.cmake
  DEPENDS kestrin ${package_sources}/readme.cmake
  VERBATIM)

# The maintainer of the Debian package, who also signs its changelog.
set(KESTRIN_MAINTAINER "Kestrin Team <team@kestrin.example>")
# The release date in the form of a Debian changelog (RFC 5322), which names the weekday.
execute_process(COMMAND date -u -R -d ${KESTRIN_RELEASE_DATE}
  OUTPUT_VARIABLE KESTRIN_RELEASE_DATE_RFC5322 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The man page and the changelog, each with the version and the release date, compressed as
# Debian installs them.
configure_file(${package_sources}/kestrin.1.in ${package_build}/man/kestrin.1 @ONLY)
add_custom_command(OUTPUT ${package_build}/man/kestrin.1.gz
  COMMAND gzip -9nkf kestrin.1
  WORKING_DIRECTORY ${package_build}/man
  DEPENDS ${package_build}/man/kestrin.1
  VERBATIM)
configure_file(${package_sources}/changelog.in ${package_build}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${package_build}/doc/changelog.gz
  COMMAND gzip -9nkf changelog
  WORKING_DIRECTORY ${package_build}/doc
  DEPENDS ${package_build}/doc/changelog
  VERBATIM)

add_custom_target(kestrin_package_files ALL
  DEPENDS ${package_build}/Readme.txt ${package_build}/man/kestrin.1.gz ${package_build}/doc/changelog.gz)

# bin/kestrin, a relative link into the program folder, so that it holds wherever the tree lands.
file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${KESTRIN_PROGRAM_DIR}/kestrin)
file(MAKE_DIRECTORY ${package_build}/bin)
file(CREATE_LINK ${link_target} ${package_build}/bin/kestrin SYMBOLIC)

install(TARGETS kestrin kestrin-window RUNTIME DESTINATION ${KESTRIN_PROGRAM_DIR})
install(FILES ${package_build}/Readme.txt DESTINATION ${KESTRIN_PROGRAM_DIR})
install(FILES ${package_build}/bin/kestrin DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${package_build}/man/kestrin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_sources}/kestrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dialog/icon/kestrin.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrin RENAME copyright)
install(FILES ${package_build}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrin)
# lintian's word on the hardening, where it cannot tell compile-time checks from none.
install(FILES ${package_sources}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kestrin)

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Export and import the entries of Anvil .forge archives")
# Lines of at most 80 columns, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kestrin unpacks and repacks the .forge archives of games built on the"
  "Anvil engine, archive versions 25 to 29. It exports every entry of an"
  "archive as a raw file into a folder, and rebuilds the archive from such"
  "a folder beside the source, which is only ever read. Started without"
  "arguments it shows a small option window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KESTRIN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Depends: the libraries of the programs as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
