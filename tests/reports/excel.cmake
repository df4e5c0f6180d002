# The Excel export: the workbook layer and the export dialog.

# Reading written workbooks back, and existing workbooks to write into (the
# payroll tests use it too).
add_library(xlsx_reader STATIC
  ${CMAKE_CURRENT_LIST_DIR}/XlsxReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XlsxFixture.cpp)
target_include_directories(xlsx_reader PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(xlsx_reader PUBLIC platform)

karsodel_test(tst_workbook SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_workbook.cpp LIBS xlsx_reader)
karsodel_test(tst_toexcel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_toexcel.cpp LIBS reports xlsx_reader)
