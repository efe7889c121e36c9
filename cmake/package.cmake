# `make package`: a Debian package of what cmake/install.cmake installs, its
# dependencies found by dpkg-shlibdeps.
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(ombrix_changelog ALL DEPENDS ${changelog})
add_dependencies(ombrix_installed ombrix_changelog)
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ombrix)
set(CPACK_PACKAGE_VENDOR "Ombrix")
set(CPACK_PACKAGE_CONTACT "Ombrix maintainers <maintainers@users.noreply.c-seed-be5b2297.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "script driven image filter")
set(CPACK_PACKAGE_DESCRIPTION "Ombrix runs image filters written as small BASIC-like scripts.
ombrix is the desktop editor: write a script, run it, watch its previews
and progress. ombrix-run is the headless runner for batch work, shell loops
and pipelines.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
