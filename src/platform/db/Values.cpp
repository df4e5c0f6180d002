// Values as they are bound and read: dates as sortable text for SQLite,
// column values turned into dates, texts and flags on either database.

#include "platform/db/Db.h"
#include "platform/db/ServerForm.h"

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
// way; invalid when it is not one.
QDateTime isoDayAndTime(QStringView s)
{
    if (s.size() < 19 || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return QDateTime();
    const QDate day = isoDayPrefix(s);
    int n[3];
    for (int i = 0; i < 3; ++i) {
        const char16_t tens = s[11 + 3 * i].unicode(), ones = s[12 + 3 * i].unicode();
        if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
            return QDateTime();
        n[i] = (tens - u'0') * 10 + (ones - u'0');
    }
    const QTime time(n[0], n[1], n[2]);
    return day.isValid() && time.isValid() ? QDateTime(day, time) : QDateTime();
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
        if (const QDateTime fast = isoDayAndTime(s); fast.isValid())
            return fast;
        QDateTime t = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid())
            t = QDateTime::fromString(s, Qt::ISODate);
        return t;
    }
    }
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

QString unreadableAmount(const QString& expr, Dialect d)
{
    // On SQLite only what the file holds as a number is an amount; texts
    // sort before BLOBs, so a BLOB is named before a text. The server's
    // form finds none, as its amount columns hold numbers only.
    const QString sqlite =
        QStringLiteral("MAX(CASE WHEN typeof(%1) IN ('integer', 'real', 'null') THEN NULL ELSE %1 END)").arg(expr);
    const QString server = QStringLiteral("MAX(CASE WHEN 1 = 0 THEN %1 END)").arg(expr);
    return d == Dialect::SqlServer ? server : withServerForm(sqlite, server);
}

QString unreadableAmount(const QString& expr)
{
    return unreadableAmount(expr, shared().dialect());
}

QString moneySum(const QString& expr, Dialect d)
{
    return QStringLiteral("SUM(%1), ").arg(expr) + unreadableAmount(expr, d);
}

QString moneySum(const QString& expr)
{
    return moneySum(expr, shared().dialect());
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
