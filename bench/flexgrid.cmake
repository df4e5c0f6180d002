# Filling the grid control from a 100,000-row query beside only iterating
# the query; drawing long grids at several top rows; filling row by row.
add_executable(bench_flexgrid ${CMAKE_CURRENT_LIST_DIR}/bench_flexgrid.cpp)
target_link_libraries(bench_flexgrid PRIVATE platform benchmark::benchmark)
add_test(NAME bench_flexgrid COMMAND bench_flexgrid --benchmark_min_time=0.01)
set_tests_properties(bench_flexgrid PROPERTIES LABELS bench ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1200)
