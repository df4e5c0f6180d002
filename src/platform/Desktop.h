#pragma once
// Desktop services: open a file or address with its associated program,
// start a program, and activate another program's window by its title.

#include <QString>
#include <QStringList>
#include <functional>

namespace Desktop {

// Opens the file with the program the desktop associates with its type;
// false when the desktop has none (DesktopEntries.h) or it does not start.
bool openFile(const QString& path);
// Opens a file the client has just written (an export, a PDF, a bank
// file). When no program opens it, says where it was saved, so the user
// still finds it; returns whether it was opened.
bool openWrittenFile(const QString& path);
// The message shown when a written file could not be opened.
QString savedButNotOpenedText(const QString& path);
// Opens a web address in the desktop's browser (the program for its
// scheme). Only http(s) addresses; false when there is no browser.
bool openUrl(const QString& url);
// Starts a program with its arguments (no shell in between).
bool startProgram(const QString& program, const QStringList& arguments);
// Brings the top-level window with exactly this title to the front.
// Best effort: false where the desktop offers no way or no window has it.
bool activateWindowByTitle(const QString& title);

// Tests record the requests instead of reaching the desktop.
struct Request {
    QString kind; // "file", "url", "program", "activate"
    QString target;
    QStringList arguments;
};
void setRecorder(std::function<bool(const Request&)> recorder);

} // namespace Desktop
