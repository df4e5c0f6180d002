# Excel workbooks: writing with libxlsxwriter, and our small editor of an
# existing .xlsx package (minizip for the zip container).
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
list(APPEND PLATFORM_SOURCES
  xlsx/Package.cpp
  xlsx/Workbook.cpp
  xlsx/XmlScan.cpp
  xlsx/Zip.cpp
)
list(APPEND PLATFORM_LIBS PkgConfig::XLSXWRITER PkgConfig::MINIZIP)
