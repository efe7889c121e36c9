file(REMOVE_RECURSE
  "CMakeFiles/ombrix_tests.dir/named_list_test.cpp.o"
  "CMakeFiles/ombrix_tests.dir/named_list_test.cpp.o.d"
  "CMakeFiles/ombrix_tests.dir/test_support.cpp.o"
  "CMakeFiles/ombrix_tests.dir/test_support.cpp.o.d"
  "ombrix_tests"
  "ombrix_tests.pdb"
  "ombrix_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/ombrix_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
