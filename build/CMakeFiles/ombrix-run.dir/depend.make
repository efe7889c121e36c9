# Empty dependencies file for ombrix-run.
# This may be replaced when dependencies are built.
