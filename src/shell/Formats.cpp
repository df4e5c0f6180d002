#include "shell/Formats.h"

namespace Shell {

namespace {

// The digits of n (0 or more) written at p; gives the end. At least
// `width` digits, led by zeros.
char* writeNumber(char* p, int n, int width = 1)
{
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (; count < width; --width)
        *p++ = '0';
    while (count > 0)
        *p++ = digits[--count];
    return p;
}

// "yyyy/M/d" at p, from the date's numbers: long lists show thousands of
// dates, and formatting through the calendar costs far more. Gives the
// end; null for a year of other than four digits.
char* writeShortDate(char* p, const QDate& d)
{
    int y, m, day;
    d.getDate(&y, &m, &day);
    if (y < 1000 || y > 9999)
        return nullptr;
    p = writeNumber(p, y);
    *p++ = '/';
    p = writeNumber(p, m);
    *p++ = '/';
    return writeNumber(p, day);
}

} // namespace

QString shortDate(const QDate& d)
{
    if (!d.isValid())
        return QString();
    // Room for any int, though a date's numbers take far less.
    char text[48];
    const char* end = writeShortDate(text, d);
    return end ? QString::fromLatin1(text, end - text) : d.toString(QStringLiteral("yyyy/M/d"));
}

QString shortDateTime(const QDateTime& t)
{
    if (!t.isValid())
        return QString();
    const QTime time = t.time();
    if (time == QTime(0, 0))
        return shortDate(t.date());
    char text[80];
    char* p = writeShortDate(text, t.date());
    if (!p)
        return t.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
    *p++ = ' ';
    p = writeNumber(p, time.hour());
    *p++ = ':';
    p = writeNumber(p, time.minute(), 2);
    *p++ = ':';
    p = writeNumber(p, time.second(), 2);
    return QString::fromLatin1(text, p - text);
}

// Written digit by digit: Qt's date formatting costs more than the rest of
// a list's row.
QString isoDay(const QDate& d)
{
    if (!d.isValid())
        return QString();
    if (d.year() < 1 || d.year() > 9999)
        return d.toString(Qt::ISODate);
    QString out(10, u'-');
    auto put = [&out](qsizetype at, int value, int digits) {
        for (qsizetype i = at + digits - 1; i >= at; --i, value /= 10)
            out[i] = QChar(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    return out;
}

} // namespace Shell
