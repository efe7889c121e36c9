# Empty dependencies file for ombrix_tests.
# This may be replaced when dependencies are built.
