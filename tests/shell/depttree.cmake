# The department tree builder.
karsodel_test(tst_depttree SOURCES tst_depttree.cpp LIBS shell)
