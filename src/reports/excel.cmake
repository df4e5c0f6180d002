# The Excel export dialog.
list(APPEND REPORTS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/frmToExcel.cpp
)
