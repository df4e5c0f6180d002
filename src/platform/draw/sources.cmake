# The drawing model: the printer, picture boxes and the test recorder.
list(APPEND PLATFORM_SOURCES
  draw/PictureBox.cpp
  draw/Printer.cpp
  draw/QtPrinter.cpp
  draw/Recorder.cpp
  draw/Surface.cpp
)
