# What `cmake --install` puts where: the programs and the codec module of
# ombrix-run, the desktop files drawn at
# build time, the man pages, the language reference and the examples.
install(TARGETS ombrix-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ombrix-codecs LIBRARY DESTINATION ${OMBRIX_MODULE_DIR})
if(OMBRIX_GUI)
  install(TARGETS ombrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${OMBRIX_DESKTOP_FILES}/share/ DESTINATION ${CMAKE_INSTALL_DATADIR})
endif()

# Man pages compressed without a time stamp, so that builds are reproducible.
set(man_pages ombrix-run.1)
if(OMBRIX_GUI)
  list(APPEND man_pages ombrix.1)
endif()
foreach(page ${man_pages})
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/man/${page} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page})
  list(APPEND compressed_pages ${compressed})
endforeach()
add_custom_target(ombrix_man_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES docs/language.md docs/batch.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# What `make run` and `make install` build, without the tests: the programs
# with their module, then everything the rules above install.
add_custom_target(ombrix_programs)
add_dependencies(ombrix_programs ombrix-run ombrix-codecs)
add_custom_target(ombrix_installed)
add_dependencies(ombrix_installed ombrix_programs ombrix_man_pages)
if(OMBRIX_GUI)
  add_dependencies(ombrix_programs ombrix)
  add_dependencies(ombrix_installed ombrix_desktop_files)
endif()
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
