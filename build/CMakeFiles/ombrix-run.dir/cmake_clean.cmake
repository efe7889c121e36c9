file(REMOVE_RECURSE
  "CMakeFiles/ombrix-run.dir/src/cli/main.cpp.o"
  "CMakeFiles/ombrix-run.dir/src/cli/main.cpp.o.d"
  "ombrix-run"
  "ombrix-run.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/ombrix-run.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
