// The pieces of conditions the screens' statements share (day ranges, LIKE
// patterns, IN-list marks, the server's text order) and record numbers.

#include "platform/db/Conditions.h"

#include "platform/db/Query.h"
#include "platform/db/ServerCollation.h"

#include <algorithm>

namespace Db {

namespace {
// A bare date is the start of its day on both databases (SQLite compares the
// text "yyyy-MM-dd", which sorts before any time of that day).
QVariant dayStart(const QDate& d)
{
    return QVariant(d);
}
} // namespace

QString daysWithin(const QString& column)
{
    return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
}
QVariantList daysWithinValues(const QDate& from, const QDate& to)
{
    return {dayStart(from), dayStart(to.addDays(1))};
}
QString startedBy(const QString& column)
{
    return QStringLiteral("(%1 < ?)").arg(column);
}
QVariantList startedByValues(const QDate& day)
{
    return {dayStart(day.addDays(1))};
}
namespace {
// Stored moments have whole seconds: "before the next second" is "at or
// before", and "from the next second on" is "after".
QVariant nextSecond(const QDateTime& moment)
{
    QDateTime m = moment;
    m.setTime(QTime(m.time().hour(), m.time().minute(), m.time().second()));
    return QVariant(m.addSecs(1));
}
} // namespace
QVariantList startedByValues(const QDateTime& moment)
{
    return {nextSecond(moment)};
}
QString notEndedBy(const QString& column)
{
    return QStringLiteral("(%1 IS NULL OR %1 >= ?)").arg(column);
}
QVariantList notEndedByValues(const QDate& day, End end)
{
    return {dayStart(end == End::Inclusive ? day : day.addDays(1))};
}
QVariantList notEndedByValues(const QDateTime& moment)
{
    return {nextSecond(moment)};
}
QVariantList yearValues(int year)
{
    return daysWithinValues(QDate(year, 1, 1), QDate(year, 12, 31));
}

namespace {

QString likePrefix(const QString& prefix)
{
    return likeEscaped(prefix) + QLatin1Char('%');
}

} // namespace

QString likeEscaped(const QString& text)
{
    // Most texts hold none of the marks.
    if (!std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c == u'!' || c == u'%' || c == u'_' || c == u'['; }))
        return text;
    QString p = text;
    p.replace(QLatin1String("!"), QLatin1String("!!"));
    p.replace(QLatin1String("%"), QLatin1String("!%"));
    p.replace(QLatin1String("_"), QLatin1String("!_"));
    p.replace(QLatin1String("["), QLatin1String("!["));
    return p;
}

QString marks(qsizetype count)
{
    QString out;
    out.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i)
        out += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return out;
}

int compareText(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return compareServerText(x.constData(), int(x.size()), y.constData(), int(y.size()));
}

namespace {

// Table and column names are put into the statement's text.
void checkName(const QString& name)
{
    bool ok = !name.isEmpty();
    for (QChar c : name)
        ok = ok && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    if (!ok)
        throw DbError(QStringLiteral("表名或列名“%1”只能由字母、数字和下划线组成").arg(name));
}

} // namespace

QString takeRecordNumber(const QString& table, const QString& column, const QString& prefix, int width,
                         DbConnection& conn)
{
    checkName(table);
    checkName(column);
    // Read from the largest down, so only the numbers above the first whose
    // serial is all digits are read. A serial that outgrew its width sorts
    // below; the probing below passes over it.
    Query q(conn, QStringLiteral("SELECT %1 FROM %2%3 WHERE %1 LIKE ? ESCAPE '!' ORDER BY %1 DESC")
                      .arg(column, table, Sql::updateLock(conn.dialect())));
    q.keepPrepared().bind(likePrefix(prefix)).exec();
    qint64 largest = 0;
    while (q.next()) {
        QString s = q.text(0).trimmed();
        if (s.size() < prefix.size() + width || s.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0)
            continue;
        QStringView serial = QStringView(s).mid(prefix.size());
        bool digits = std::all_of(serial.begin(), serial.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool ok = false;
        qint64 n = digits ? serial.toLongLong(&ok) : 0;
        if (ok) {
            largest = n;
            break;
        }
    }
    // Drivers without several open results need the read finished first;
    // an error in the rows left unread is the statement's all the same.
    q.finishChecked();
    return takeRecordNumberAfter(largest, table, column, prefix, width, conn).number;
}

TakenNumber takeRecordNumberAfter(qint64 largestSerial, const QString& table, const QString& column,
                                  const QString& prefix, int width, DbConnection& conn)
{
    return takeRecordNumbersAfter(largestSerial, 1, table, column, prefix, width, conn).front();
}

std::vector<TakenNumber> takeRecordNumbersAfter(qint64 largestSerial, int count, const QString& table,
                                                const QString& column, const QString& prefix, int width,
                                                DbConnection& conn)
{
    checkName(table);
    checkName(column);
    if (!conn.inTransaction())
        throw DbError(QStringLiteral("取新编号必须在事务中进行"));
    RecordNumberCheck check(table, column, conn);
    std::vector<TakenNumber> taken;
    taken.reserve(size_t(std::max(count, 0)));
    for (qint64 serial = largestSerial + 1; int(taken.size()) < count; ++serial) {
        QString number = prefix + QString::number(serial).rightJustified(width, QLatin1Char('0'));
        if (check.isFree(number))
            taken.push_back({number, serial});
    }
    return taken;
}

namespace {

Statement numberProbe(const QString& table, const QString& column, Dialect d)
{
    checkName(table);
    checkName(column);
    return QStringLiteral("SELECT COUNT(*) FROM %1%2 WHERE %3 = ?").arg(table, Sql::updateLock(d), column);
}

} // namespace

RecordNumberCheck::RecordNumberCheck(const QString& table, const QString& column, DbConnection& conn)
    : exists_(conn, numberProbe(table, column, conn.dialect()))
{
    exists_.keepPrepared();
}

bool RecordNumberCheck::isFree(const QString& number)
{
    const QVariant count = scalar(exists_.bind(number).exec());
    return count.isValid() && count.toLongLong() == 0;
}

bool recordNumberFree(const QString& table, const QString& column, const QString& number, DbConnection& conn)
{
    return RecordNumberCheck(table, column, conn).isFree(number);
}

} // namespace Db
