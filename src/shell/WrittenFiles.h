#pragma once
// Where the client writes the files it opens for the user (payment text
// files, attachment viewing copies). The program's folder comes first; an
// installation for all users usually cannot write there.

#include <QString>

namespace Shell {

// The folder `sub` (empty: the folder itself) inside the first of these
// that can be written: the program's folder, the folder the setting
// "Printer/OutputFolder" names (relative to the settings file), the folder
// PDFs go to without a printer. The folder is created when missing. When
// none can be written, the one in the program's folder (writing there then
// says why).
QString writableFolder(const QString& sub = QString());

} // namespace Shell
