// Database errors: what a driver's number means, and the text a screen shows.

#include "platform/db/Errors.h"

#include "platform/db/DriverErrors.h"

#include <sqlite3.h>

namespace Db {

namespace {

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = QStringLiteral("数据库错误");
    return t;
}

} // namespace

int errorNumber(const QSqlError& e)
{
    // Some drivers give several codes; the first is the error's own.
    QString code = e.nativeErrorCode().section(QLatin1Char(';'), 0, 0).trimmed();
    bool ok = false;
    int n = code.toInt(&ok);
    return ok ? n : -1;
}

DbError makeError(const QSqlError& e, Dialect d)
{
    int n = errorNumber(e);
    QString t = errorText(e);
    const DbError::Kind kind = errorKind(n, t, d);
    // The embedded file's own words for a full disk are English and say no more.
    if (kind == DbError::DiskFull && d == Dialect::Sqlite)
        t = diskFullText();
    return DbError(t, n, kind);
}

DbError::Kind errorKind(int number, const QString& text, Dialect d)
{
    if (d == Dialect::Sqlite) {
        // SQLITE_BUSY / SQLITE_LOCKED and their extended codes.
        int primary = number & 0xff;
        if (number >= 0 && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED))
            return DbError::LockTimeout;
        if (text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
            return DbError::LockTimeout;
        if ((number >= 0 && primary == SQLITE_FULL) ||
            text.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive))
            return DbError::DiskFull;
        return DbError::Other;
    }
    switch (number) {
    case 1222: // lock request time out period exceeded
    case 1205: // chosen as deadlock victim
        return DbError::LockTimeout;
    case 8152: // string or binary data would be truncated
    case 2628:
        return DbError::TooLong;
    case 1105: // no room left in a filegroup
    case 9002: // the transaction log is full
        return DbError::DiskFull;
    default:
        return DbError::Other;
    }
}

QString errorNumberAndText(const DbError& e, const QString& separator)
{
    if (e.number() < 0)
        return userMessage(e);
    return QString::number(e.number()) + separator + userMessage(e);
}

QString userMessage(const DbError& e)
{
    switch (e.kind()) {
    case DbError::LockTimeout:
        return QStringLiteral("数据库正被其他用户使用，请稍后再试\n") + e.text();
    case DbError::TooLong:
        return QStringLiteral("输入的内容过长\n") + e.text();
    case DbError::CommitUnknown:
        return commitUnknownMessage() + QLatin1Char('\n') + e.text();
    case DbError::DiskFull:
        // The embedded file's own words say no more, in English.
        if (e.text() == diskFullText() ||
            e.text().contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive))
            return diskFullText();
        return diskFullText() + QLatin1Char('\n') + e.text();
    default:
        return e.text();
    }
}

QString diskFullText()
{
    return QStringLiteral("磁盘已满");
}

QString commitUnknownMessage()
{
    return QStringLiteral("服务器没有答复这次提交，无法确定数据是否已经保存。请刷新后核对，再决定是否重做。");
}

} // namespace Db
