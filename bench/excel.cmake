# Exporting a 100,000-row list to a workbook, beside raw libxlsxwriter.
add_executable(bench_excel ${CMAKE_CURRENT_LIST_DIR}/bench_excel.cpp
  ${CMAKE_SOURCE_DIR}/tests/reports/XlsxFixture.cpp)
target_include_directories(bench_excel PRIVATE ${CMAKE_SOURCE_DIR}/tests/reports)
target_link_libraries(bench_excel PRIVATE reports benchmark::benchmark)
# A short run in the suite keeps it working; run it directly for the figures.
add_test(NAME bench_excel COMMAND bench_excel --benchmark_min_time=0)
set_tests_properties(bench_excel PROPERTIES LABELS bench
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BENCH_EXCEL_ROWS=2000;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
