#pragma once
// The programs a freedesktop (XDG) desktop associates with file types and
// address schemes: the mimeapps.list files of the config and data folders
// and the desktop entries (.desktop files) of the applications folders, as
// the desktop's own "open" looks them up. Whether a file or an address can
// be opened is decided here, not by an opener that starts and then fails.

#include <QString>
#include <QStringList>
#include <optional>

namespace Desktop {

// A desktop entry of an application that can be started here.
struct DesktopEntry {
    QString file; // the .desktop file
    QString name; // Name
    QString icon; // Icon
    QString exec; // Exec, unescaped
    QString path; // Path: the folder it starts in, empty for any
    bool terminal = false;
};

// A program with its arguments, started without a shell.
struct Command {
    QString program;
    QStringList arguments;
    QString workingFolder;
};

// The application the desktop opens this MIME type with (a scheme handler
// is "x-scheme-handler/https"): the default of the mimeapps.list files, else
// an added or installed association that is not removed; the type's aliases,
// then its parent types (never application/octet-stream) when the type
// itself has none. Entries that are hidden or whose program is not
// installed do not count. None when nothing opens it.
std::optional<DesktopEntry> applicationFor(const QString& mimeType);

// The MIME type of a file (its name, then its contents).
QString mimeTypeOfFile(const QString& path);

// The command that opens a local file (`isUrl` false) or an address with
// the entry: its Exec line split as the desktop entry rules say, the field
// codes filled in, the target put at the end where the line names none.
Command commandFor(const DesktopEntry& entry, const QString& target, bool isUrl);

} // namespace Desktop
