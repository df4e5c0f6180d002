# Printing a long grid report to PDF against drawing the same texts and
# lines straight onto a QPdfWriter.
add_executable(bench_print ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp)
target_link_libraries(bench_print PRIVATE reports benchmark::benchmark)
add_test(NAME bench_print COMMAND bench_print --benchmark_min_time=0.01)
set_tests_properties(bench_print PROPERTIES LABELS bench ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1200)
