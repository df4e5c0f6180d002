// Values as they are bound and read: dates as sortable text for SQLite,
// column values turned into dates, texts and flags on either database.

#include "platform/db/Values.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ServerForm.h"

#include <limits>

namespace Db {

bool isNullValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate:
        return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    default:
        return false;
    }
}

QVariant bindValue(const QVariant& v, Dialect d)
{
    if (isNullValue(v)) {
        // Null alike on both databases; on the server it keeps its type,
        // which its declaration names.
        if (d == Dialect::SqlServer && v.isValid())
            return v;
        return QVariant(QMetaType(v.typeId() == QMetaType::QByteArray ? QMetaType::QByteArray : QMetaType::QString));
    }
    switch (v.typeId()) {
    case QMetaType::QDate:
        if (d == Dialect::Sqlite)
            return QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        return v;
    case QMetaType::QDateTime:
        if (d == Dialect::Sqlite)
            return QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return v;
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    default:
        return v;
    }
}

namespace {
// A stored "yyyy-MM-dd" (with or without a time after it) read by hand: the
// format parser costs more than the rest of a list's row. Anything else is
// left to the parser.
QDate isoDayPrefix(QStringView s)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return QDate();
    auto number = [&s](qsizetype from, qsizetype length) {
        int n = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            if (s[i] < u'0' || s[i] > u'9')
                return -1;
            n = n * 10 + (s[i].unicode() - u'0');
        }
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    return year > 0 && month >= 0 && day >= 0 ? QDate(year, month, day) : QDate();
}

// A stored "yyyy-MM-dd HH:mm:ss" (with anything after it) read the same
// way; nothing when it is not one.
std::optional<DayAndTime> isoDayAndTime(QStringView s)
{
    if (s.size() < 19 || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return std::nullopt;
    const QDate day = isoDayPrefix(s);
    int n[3];
    for (int i = 0; i < 3; ++i) {
        const char16_t tens = s[11 + 3 * i].unicode(), ones = s[12 + 3 * i].unicode();
        if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
            return std::nullopt;
        n[i] = (tens - u'0') * 10 + (ones - u'0');
    }
    const QTime time(n[0], n[1], n[2]);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return DayAndTime{day, time};
}
} // namespace

QDate toDate(const QVariant& v)
{
    if (v.isNull())
        return QDate();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    default: {
        // A stored text is read in place: lists read thousands of days.
        QString converted;
        const QStringView stored =
            v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : (converted = v.toString());
        if (const QDate fast = isoDayPrefix(stored.trimmed()); fast.isValid())
            return fast;
        const QString s = stored.trimmed().toString();
        QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate).date();
        return d;
    }
    }
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.isNull())
        return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QDateTime:
        return v.toDateTime();
    default: {
        QString s = v.toString().trimmed();
        if (s.size() == 10) {
            if (const QDate fast = isoDayPrefix(s); fast.isValid())
                return fast.startOfDay();
            return QDate::fromString(s, QStringLiteral("yyyy-MM-dd")).startOfDay();
        }
        if (const std::optional<DayAndTime> fast = isoDayAndTime(s))
            return QDateTime(fast->day, fast->time);
        QDateTime t = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid())
            t = QDateTime::fromString(s, Qt::ISODate);
        return t;
    }
    }
}

DayAndTime toDayAndTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QStringView s = QStringView(*static_cast<const QString*>(v.constData())).trimmed();
        if (s.size() == 10) {
            if (const QDate fast = isoDayPrefix(s); fast.isValid())
                return {fast, QTime(0, 0)};
        } else if (const std::optional<DayAndTime> fast = isoDayAndTime(s)) {
            return *fast;
        }
    }
    const QDateTime t = toDateTime(v);
    return {t.date(), t.time()};
}

QString toText(const QVariant& v)
{
    // Most values of a list are texts (a null one reads as the empty text).
    if (v.metaType() == QMetaType::fromType<QString>())
        return *static_cast<const QString*>(v.constData());
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        QDateTime t = v.toDateTime();
        if (t.time() == QTime(0, 0))
            return t.date().toString(QStringLiteral("yyyy-MM-dd"));
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

namespace {

// The money range's ends as SQL numbers (the nearest doubles; one just past
// the end is found when its sum is read).
const QLatin1String RealLow("-922337203685477.5807"), RealHigh("922337203685477.5807");
// Whole parts are summed in two halves, each far from SQLite's integer
// range however many rows a sum takes.
constexpr qint64 Half = 4294967296;
// Money::CentsKept as an SQL number.
const QLatin1String CentsKept("70368744177664");

} // namespace

QString unreadableAmount(const QString& expr, Dialect d)
{
    // On SQLite only what the file holds as a finite number within the
    // money range is an amount, a REAL only below Money::CentsKept. Any
    // other value is marked: 'U' and the value for one that is no amount (a
    // text, a BLOB as its literal, a non-finite REAL, a REAL whose cents are
    // not kept), 'R' and the number for one past the range; the
    // largest is kept, so a value that is no amount is named before one
    // out of range. The server's form finds none, as its amount columns
    // hold amounts only.
    const QString sqlite =
        QStringLiteral("MAX(CASE WHEN %1 IS NULL OR typeof(%1) = 'integer' AND %1 BETWEEN %2 AND %3"
                       " OR typeof(%1) = 'real' AND ABS(%1) < %4 THEN NULL"
                       " WHEN typeof(%1) = 'real' AND ABS(%1) < %3 THEN 'U' || printf('%.15g', %1)"
                       " WHEN typeof(%1) IN ('integer', 'real') AND %1 BETWEEN -1.7976931348623157e308"
                       " AND 1.7976931348623157e308 THEN 'R' || %1"
                       " WHEN typeof(%1) = 'blob' THEN 'UX''' || hex(%1) || ''''"
                       " ELSE 'U' || %1 END)")
            .arg(expr, RealLow, RealHigh, CentsKept);
    const QString server = QStringLiteral("MAX(CASE WHEN 1 = 0 THEN %1 END)").arg(expr);
    return d == Dialect::SqlServer ? server : withServerForm(sqlite, server);
}

QString unreadableAmount(const QString& expr)
{
    return unreadableAmount(expr, shared().dialect());
}

QString exactSum(const QString& expr, Dialect d)
{
    // As decimal text, whatever type a driver would report for a number (an
    // ODBC driver may give a sum of whole numbers as a 32-bit integer). On
    // SQLite the amounts within the range alone (moneySum's second column
    // names the others), each summed in whole units as it is read alone:
    // "<whole parts' high half> <low half> <fractions in units>", every part
    // an integer sum, exact and never past SQLite's integer range (whose SUM
    // would fail the statement); null when there is none. A REAL's fraction
    // (exact, as its whole part is) is rounded at the place its spacing
    // keeps apart, as Money::fromVariant reads it alone, operation for
    // operation; a REAL from CentsKept is no amount (unreadableAmount names
    // it). On the server the decimal sum, which cannot leave its type's
    // range as the money type's sum can.
    const QString number = QStringLiteral("(typeof(%1) = 'integer' AND %1 BETWEEN %2 AND %3"
                                          " OR typeof(%1) = 'real' AND ABS(%1) < %4)")
                               .arg(expr, RealLow, RealHigh, CentsKept);
    const QString place =
        QStringLiteral("CASE WHEN ABS(%1) < 549755813888 THEN 1 WHEN ABS(%1) < 8796093022208 THEN 10 ELSE 100 END")
            .arg(expr);
    const QString sqlite =
        QStringLiteral(
            "NULLIF(COALESCE(CAST(SUM(CASE WHEN %2 THEN CAST(%1 AS INTEGER) / %4 END) AS TEXT), '') || ' ' ||"
            " COALESCE(CAST(SUM(CASE WHEN %2 THEN CAST(%1 AS INTEGER) % %4 END) AS TEXT), '') || ' ' ||"
            " COALESCE(CAST(SUM(CASE WHEN %2 THEN CAST(ROUND((%1 - CAST(%1 AS INTEGER)) * %5 / (%3))"
            " AS INTEGER) * (%3) END) AS TEXT), ''), '  ')")
            .arg(expr, number, place, QString::number(Half), QString::number(Money::Scale));
    const QString server = QStringLiteral("CAST(SUM(CAST(%1 AS DECIMAL(38, 4))) AS VARCHAR(48))").arg(expr);
    return d == Dialect::SqlServer ? server : withServerForm(sqlite, server);
}

QString exactSum(const QString& expr)
{
    return exactSum(expr, shared().dialect());
}

QString moneySum(const QString& expr, Dialect d)
{
    return exactSum(expr, d) + QStringLiteral(", ") + unreadableAmount(expr, d);
}

QString moneySum(const QString& expr)
{
    return moneySum(expr, shared().dialect());
}

namespace {

// A marked value of unreadableAmount.
StoredMoney markedAmount(const QVariant& marked)
{
    const QString text = toText(marked);
    if (text.startsWith(QLatin1Char('R')))
        return StoredMoney::outOfRange(text.mid(1));
    return StoredMoney::unreadable(text.startsWith(QLatin1Char('U')) ? text.mid(1) : text);
}

// A whole number's decimal text, exactly (empty: 0); none when it is no
// such text.
std::optional<__int128> wholeNumber(QStringView text)
{
    if (text.isEmpty())
        return __int128(0);
    const bool negative = text.front() == u'-';
    if (negative)
        text = text.mid(1);
    if (text.isEmpty() || text.size() > 30)
        return std::nullopt;
    __int128 n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return negative ? -n : n;
}

} // namespace

StoredMoney readMoneySum(const QVariant& sum, const QVariant& unreadable, Dialect d)
{
    if (!unreadable.isNull())
        return markedAmount(unreadable);
    if (sum.isNull() || d == Dialect::SqlServer)
        return Money::fromVariant(sum, d);
    const QString text = toText(sum);
    const QList<QStringView> parts = QStringView(text).split(u' ');
    const std::optional<__int128> high = parts.size() == 3 ? wholeNumber(parts[0]) : std::nullopt;
    const std::optional<__int128> low = parts.size() == 3 ? wholeNumber(parts[1]) : std::nullopt;
    const std::optional<__int128> fractions = parts.size() == 3 ? wholeNumber(parts[2]) : std::nullopt;
    if (!high || !low || !fractions)
        return StoredMoney::unreadable(text);
    const __int128 units = (*high * Half + *low) * Money::Scale + *fractions;
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return StoredMoney::outOfRange(text);
    return Money::fromUnits(qint64(units));
}

bool toBool(const QVariant& v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return s.toDouble() != 0;
    }
    return v.toDouble() != 0;
}

} // namespace Db
