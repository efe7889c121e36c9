# `make package`: two Debian packages of what cmake/install.cmake installs,
# their dependencies found by dpkg-shlibdeps: ombrix-run (the runner, no Qt)
# and ombrix (the editor), which depends on it.
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(ombrix_changelog ALL DEPENDS ${changelog})
add_dependencies(ombrix_installed ombrix_changelog)
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ombrix-run COMPONENT runner)
if(OMBRIX_GUI)
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT editor)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ombrix)
set(CPACK_PACKAGE_VENDOR "Ombrix")
set(CPACK_PACKAGE_CONTACT "Ombrix maintainers <maintainers@users.noreply.c-seed-be5b2297.example>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runner)
set(CPACK_DEBIAN_RUNNER_PACKAGE_NAME ombrix-run)
set(CPACK_DEBIAN_RUNNER_DESCRIPTION "script driven image filter, command-line runner
Ombrix runs image filters written as small BASIC-like scripts.
ombrix-run is the headless runner for batch work, shell loops and
pipelines; it reads and writes BMP, and through its codec module PNG,
JPEG, TIFF, WebP, GIF, HEIF and AVIF.")
if(OMBRIX_GUI)
  list(APPEND CPACK_COMPONENTS_ALL editor)
  set(CPACK_DEBIAN_EDITOR_PACKAGE_NAME ombrix)
  set(CPACK_DEBIAN_EDITOR_PACKAGE_DEPENDS "ombrix-run (= ${PROJECT_VERSION})")
  set(CPACK_DEBIAN_EDITOR_DESCRIPTION "script driven image filter, desktop editor
Ombrix runs image filters written as small BASIC-like scripts.
ombrix is the desktop editor: write a script, run it, watch its previews
and progress. It runs scripts as ombrix-run does.")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE ombrix)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
