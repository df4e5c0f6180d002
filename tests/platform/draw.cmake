karsodel_test(tst_draw SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_draw.cpp LIBS platform)
