# Mouse-wheel scrolling of grids and the column fitting of grids.
list(APPEND SHELL_SOURCES
  WYGL1.h
  WYGL1.cpp
  AutoColWidth.cpp
)
