# Empty dependencies file for ombrix_core.
# This may be replaced when dependencies are built.
