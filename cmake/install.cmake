# What `cmake --install` puts where: the programs and the codec module of
# ombrix-run, the desktop files drawn at
# build time, the man pages, the language reference and the examples. Two
# components, one Debian package each: `runner` (ombrix-run, its module and
# manual, the reference and the examples) and `editor` (ombrix and what the
# desktop needs of it).
install(TARGETS ombrix-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runner)
install(TARGETS ombrix-codecs LIBRARY DESTINATION ${OMBRIX_MODULE_DIR} COMPONENT runner)
if(OMBRIX_GUI)
  install(TARGETS ombrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT editor)
  install(DIRECTORY ${OMBRIX_DESKTOP_FILES}/share/ DESTINATION ${CMAKE_INSTALL_DATADIR} COMPONENT editor)
endif()

# Man pages compressed without a time stamp, so that builds are reproducible.
set(man_pages ombrix-run.1:runner)
if(OMBRIX_GUI)
  list(APPEND man_pages ombrix.1:editor)
endif()
foreach(entry ${man_pages})
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 page)
  list(GET entry 1 component)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/man/${page} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page})
  list(APPEND compressed_pages ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()
add_custom_target(ombrix_man_pages ALL DEPENDS ${compressed_pages})

# The reference and the examples stay where the manuals and the editor name
# them (share/doc/ombrix); each package has its copyright file and changelog
# in its own folder.
install(FILES docs/language.md docs/batch.md ${OMBRIX_INSTRUCTION_REFERENCE} DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT runner)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT runner)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ombrix-run COMPONENT runner)
if(OMBRIX_GUI)
  install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT editor)
endif()

# What `make run` and `make install` build, without the tests: the programs
# with their module, then everything the rules above install.
add_custom_target(ombrix_programs)
add_dependencies(ombrix_programs ombrix-run ombrix-codecs)
add_custom_target(ombrix_installed)
add_dependencies(ombrix_installed ombrix_programs ombrix_man_pages ombrix_instruction_reference)
if(OMBRIX_GUI)
  add_dependencies(ombrix_programs ombrix)
  add_dependencies(ombrix_installed ombrix_desktop_files)
endif()
