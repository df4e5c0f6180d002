karsodel_test(tst_print SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_print.cpp LIBS reports)
karsodel_test(tst_preview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_preview.cpp LIBS reports)
