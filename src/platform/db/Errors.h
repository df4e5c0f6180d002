#pragma once
// A database error as screens catch and show it.

#include <QString>
#include <stdexcept>

namespace Db {

enum class Dialect;

// A database error, carrying the driver's text. Screens show it.
class DbError : public std::runtime_error {
public:
    // What went wrong, where the screens say it in their own words.
    enum Kind {
        Other,
        LockTimeout, // another user's lock outlasted the wait (busy, 1222, 1205)
        TooLong,     // text longer than its column (8152)
        BadText,     // text that cannot be stored unchanged (lone surrogate)
        // The server's answer to the COMMIT never came: the work may or may
        // not be saved, and the screen says so rather than "not saved".
        CommitUnknown,
        // An amount the database cannot keep exactly (more than 15
        // significant digits on the embedded file): refused at its binding,
        // the error's text "金额超出范围".
        AmountOutOfRange,
        // The database's disk is full: the error's text "磁盘已满".
        DiskFull,
    };
    explicit DbError(const QString& text, int number = -1, Kind kind = Other)
        : std::runtime_error(text.toStdString()), text_(text), number_(number), kind_(kind)
    {
    }
    const QString& text() const { return text_; }
    int number() const { return number_; }
    Kind kind() const { return kind_; }

private:
    QString text_;
    int number_;
    Kind kind_;
};

// What a driver's error number (and text) means on that database.
DbError::Kind errorKind(int number, const QString& text, Dialect d);

// The text a screen shows for an error: the system's own words for a lock
// wait that ran out, a text too long, a full disk or a commit whose outcome is unknown,
// followed by the driver's text; otherwise the driver's text alone.
QString userMessage(const DbError& e);
// What a screen says of a full disk: "磁盘已满" (the file layer's words).
QString diskFullText();
// What a screen says of a commit whose outcome is unknown: the work may be
// saved; the clerk refreshes before trying again.
QString commitUnknownMessage();
// "<number><separator><description>", the number left out when the driver
// gives none.
QString errorNumberAndText(const DbError& e, const QString& separator = QString());

} // namespace Db
