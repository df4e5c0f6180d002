#pragma once
// Text files in the Windows ANSI code page of a Chinese system (GBK) with
// CR LF line ends, as the bank programs and the launcher read them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace TextFile {

// GBK bytes of the text, or nullopt (with the offending character in
// `badChar`) when GBK cannot hold one of its characters.
std::optional<QByteArray> toGbk(const QString& text, QString* badChar = nullptr);
QString fromGbk(const QByteArray& bytes);

// Writes the lines, each followed by CR LF, replacing the file, through the
// file layer (FileWriter.h). On failure returns false and sets `error` to a
// Chinese message; nothing is then left under the name.
bool writeGbkLines(const QString& path, const QStringList& lines, QString* error);

} // namespace TextFile
