# The shared department tree builder.
list(APPEND SHELL_SOURCES DeptTree.cpp)
