# The grid control.
list(APPEND PLATFORM_SOURCES
  grid/FlexGrid.h
  grid/FlexGrid.cpp
  grid/FlexGridModel.h
  grid/FlexGridModel.cpp
)
