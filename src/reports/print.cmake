# Grid report printing and the print-preview frame.
list(APPEND REPORTS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PrintGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintPreview.cpp
)
