
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/cli/script_file.cpp" "CMakeFiles/ombrix_core.dir/src/cli/script_file.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/cli/script_file.cpp.o.d"
  "/work/main/src/compiler/blocks.cpp" "CMakeFiles/ombrix_core.dir/src/compiler/blocks.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/compiler/blocks.cpp.o.d"
  "/work/main/src/compiler/expressions.cpp" "CMakeFiles/ombrix_core.dir/src/compiler/expressions.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/compiler/expressions.cpp.o.d"
  "/work/main/src/compiler/functions.cpp" "CMakeFiles/ombrix_core.dir/src/compiler/functions.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/compiler/functions.cpp.o.d"
  "/work/main/src/compiler/keywords.cpp" "CMakeFiles/ombrix_core.dir/src/compiler/keywords.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/compiler/keywords.cpp.o.d"
  "/work/main/src/compiler/statements.cpp" "CMakeFiles/ombrix_core.dir/src/compiler/statements.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/compiler/statements.cpp.o.d"
  "/work/main/src/engine/control_flow.cpp" "CMakeFiles/ombrix_core.dir/src/engine/control_flow.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/engine/control_flow.cpp.o.d"
  "/work/main/src/engine/executor.cpp" "CMakeFiles/ombrix_core.dir/src/engine/executor.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/engine/executor.cpp.o.d"
  "/work/main/src/engine/named_list.cpp" "CMakeFiles/ombrix_core.dir/src/engine/named_list.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/engine/named_list.cpp.o.d"
  "/work/main/src/engine/operators.cpp" "CMakeFiles/ombrix_core.dir/src/engine/operators.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/engine/operators.cpp.o.d"
  "/work/main/src/engine/run_script.cpp" "CMakeFiles/ombrix_core.dir/src/engine/run_script.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/engine/run_script.cpp.o.d"
  "/work/main/src/engine/run_state.cpp" "CMakeFiles/ombrix_core.dir/src/engine/run_state.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/engine/run_state.cpp.o.d"
  "/work/main/src/engine/values.cpp" "CMakeFiles/ombrix_core.dir/src/engine/values.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/engine/values.cpp.o.d"
  "/work/main/src/image/colour_models.cpp" "CMakeFiles/ombrix_core.dir/src/image/colour_models.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/image/colour_models.cpp.o.d"
  "/work/main/src/image/image_builtins.cpp" "CMakeFiles/ombrix_core.dir/src/image/image_builtins.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/image/image_builtins.cpp.o.d"
  "/work/main/src/image/image_record.cpp" "CMakeFiles/ombrix_core.dir/src/image/image_record.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/image/image_record.cpp.o.d"
  "/work/main/src/platform/console_platform.cpp" "CMakeFiles/ombrix_core.dir/src/platform/console_platform.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/platform/console_platform.cpp.o.d"
  "/work/main/src/platform/platform.cpp" "CMakeFiles/ombrix_core.dir/src/platform/platform.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/platform/platform.cpp.o.d"
  "/work/main/src/runtime_ui/debug_listing.cpp" "CMakeFiles/ombrix_core.dir/src/runtime_ui/debug_listing.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/runtime_ui/debug_listing.cpp.o.d"
  "/work/main/src/runtime_ui/file_builtins.cpp" "CMakeFiles/ombrix_core.dir/src/runtime_ui/file_builtins.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/runtime_ui/file_builtins.cpp.o.d"
  "/work/main/src/runtime_ui/file_search.cpp" "CMakeFiles/ombrix_core.dir/src/runtime_ui/file_search.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/runtime_ui/file_search.cpp.o.d"
  "/work/main/src/runtime_ui/messages.cpp" "CMakeFiles/ombrix_core.dir/src/runtime_ui/messages.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/runtime_ui/messages.cpp.o.d"
  "/work/main/src/runtime_ui/progress.cpp" "CMakeFiles/ombrix_core.dir/src/runtime_ui/progress.cpp.o" "gcc" "CMakeFiles/ombrix_core.dir/src/runtime_ui/progress.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
