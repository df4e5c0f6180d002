karsodel_test(tst_wheel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_wheel.cpp LIBS shell)
