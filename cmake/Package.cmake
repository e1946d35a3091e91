# The Debian package (cpack -G DEB in the build folder): the program and its
# tools with the runtime folders in ${NIVAR_INSTALLED_DIR}, the commands in
# /usr/bin, a menu entry with its icon, and the collector's service unit.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME nivar-uchet)
set(_lib lib/nivar-uchet)

install(TARGETS nivar-uchet nivar-newdb nivar-backup nivar-report nivar-mbus-decode nivar-meter-sim
        RUNTIME DESTINATION ${_lib})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${_lib})

# /usr/bin holds links: the program finds its runtime folders beside the
# file the link points to.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package-links)
foreach(command nivar-uchet nivar-newdb nivar-backup nivar-report nivar-mbus-decode nivar-meter-sim)
  file(CREATE_LINK ../${_lib}/${command} ${CMAKE_BINARY_DIR}/package-links/${command} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/package-links/${command} DESTINATION bin)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/nivar-uchet.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nivar-uchet.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nivar-uchet-collector.service DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/nivar-uchet)
install(FILES ${CMAKE_BINARY_DIR}/package-files/copyright ${CMAKE_BINARY_DIR}/package-files/changelog.gz
        DESTINATION share/doc/nivar-uchet)
# The collector's settings, a configuration file of the package.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nivar-uchet.ini DESTINATION /etc/nivar-uchet)

file(WRITE ${CMAKE_BINARY_DIR}/package-files/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: nivar-uchet\n\nFiles: *\nCopyright: 2026 НИВАР\nLicense: proprietary\n"
  " All rights reserved.\n")
execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/package-files/changelog.gz)
file(WRITE ${CMAKE_BINARY_DIR}/package-files/conffiles "/etc/nivar-uchet/nivar-uchet.ini\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nivar-uchet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "НИВАР <support@nivar.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "meter readings: heat and water meters read, stored and reported")
set(CPACK_PACKAGE_DESCRIPTION "Reads heat calculators and controllers over serial lines, modems, TCP/IP and
KELD-030 network adapters, keeps the readings in one Firebird database (a
file of the computer or a Firebird server shared by several workstations),
shows them per meter and turns them into reports. Runs as a desktop program
or as a headless collector service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The embedded engine is a plugin the client library loads, not a linked library.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, firebird3.0-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package-files/conffiles)
include(CPack)
