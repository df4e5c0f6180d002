#pragma once
// The client's text forms of amounts and dates, for screens and rules alike.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Connection {

// The amount's absolute value, to four decimals, in Chinese financial
// capitals ("壹拾圆零伍分"), for up to fifteen integer digits; zero, longer
// amounts and text without a number give "".
QString MoneyToChinese(const QString& amount);

} // namespace Connection

namespace Shell {

// The one short-date form of the client: yyyy/M/d, with " H:mm:ss" when the
// value has a time of day.
QString shortDate(const QDate& d);
QString shortDateTime(const QDateTime& t);
// A day as the lists show a stored day: "yyyy-MM-dd"; the empty text for
// none.
QString isoDay(const QDate& d);

} // namespace Shell
