#pragma once
// Values as they are bound and read: Null on both databases, dates as
// sortable text for SQLite, column values read as dates, texts and flags,
// and the exact sums of amounts.

#include "platform/db/Dialect.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace Db {

// Null on both databases: an invalid or null QVariant, a null QString or
// QByteArray, an invalid QDate, QDateTime or QTime. The empty text is no
// Null: '' stays ''.
bool isNullValue(const QVariant& v);
// Binding helpers: dates go to SQLite as sortable text; a value
// isNullValue calls Null goes as Null.
QVariant bindValue(const QVariant& v, Dialect d);

// Reading helpers for column values of either backend. A stored text
// "yyyy-MM-dd" (with " HH:mm:ss" or anything after) is read in place, as
// lists read thousands; other forms go through Qt's parsers. A day that
// does not exist reads as no date.
QDate toDate(const QVariant& v);
// In the local time zone.
QDateTime toDateTime(const QVariant& v);
// The day and time of day as stored, in no time zone: for a value only
// shown, so that no row of a list asks for the local offset. A day without
// a time reads midnight; no date, an invalid day.
struct DayAndTime {
    QDate day;
    QTime time;
};
DayAndTime toDayAndTime(const QVariant& v);
// Null as empty text; numbers as the server's client would show them.
QString toText(const QVariant& v);
bool toBool(const QVariant& v);

// "<sum>, <unreadable>": a sum of amounts in a select list, read back with
// Query::moneySum. The sum (exactSum) comes as decimal text whatever type a
// driver would give a number, and takes the amounts within the money range
// alone; the second column (unreadableAmount) looks at every value of the
// sum and gives one that is no amount (see Money::fromVariant) or one past
// the range, null when there is none: the embedded file's own SUM takes a
// text as 0 or its leading digits, a non-finite sum as Null, and fails
// past its integer range. On the server its money and numeric columns hold
// amounts only: null there. A scalar subquery asks for the two in two
// subqueries. `expr` is fixed text.
QString moneySum(const QString& expr, Dialect d);
QString moneySum(const QString& expr);
// The first column of moneySum alone (an aggregate).
QString exactSum(const QString& expr, Dialect d);
QString exactSum(const QString& expr);
// The second column of moneySum alone (an aggregate).
QString unreadableAmount(const QString& expr, Dialect d);
QString unreadableAmount(const QString& expr);
// A sum and its unreadable value, as the two columns give them.
StoredMoney readMoneySum(const QVariant& sum, const QVariant& unreadable, Dialect d);

} // namespace Db
