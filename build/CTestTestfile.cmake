# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("src/engine")
subdirs("src/compiler")
subdirs("src/image")
subdirs("src/runtime_ui")
subdirs("src/platform")
subdirs("src/cli")
subdirs("src/platform/qt")
subdirs("src/app")
subdirs("tests")
