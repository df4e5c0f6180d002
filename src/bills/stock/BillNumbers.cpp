/*
 * Does arithmetic on decimal digit strings digit by digit, so any length works, and builds on it
 * to enumerate a book's bill numbers, bound a range and propose a last number. It also maps a
 * bill's flags and a book's stored state to what the screens show. Every arithmetic input first
 * passes through numericDigits, so leading zeros never change a comparison or a sum.
 */
#include "bills/stock/BillNumbers.h"

namespace BillsStock {

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString numericDigits(const QString& digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    // When the text is empty or all zeros, i reaches the end, and "0" is returned rather than "".
    return i == digits.size() ? QStringLiteral("0") : digits.mid(i);
}

int compareNumbers(const QString& a, const QString& b)
{
    const QString x = numericDigits(a), y = numericDigits(b);
    // Once leading zeros are stripped, the longer string is the larger number. Equal lengths
    // compare as text, which gives numeric order for ASCII digits: "99" < "100", and "123" <
    // "129".
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return QString::compare(x, y);
}

QString incremented(const QString& digits)
{
    QString s = numericDigits(digits);
    // Working right to left, each 9 becomes 0 and carries on: "199" -> "200". If every digit was
    // 9, a leading 1 is added: "99" -> "100".
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s[i] != QLatin1Char('9')) {
            s[i] = QChar(s[i].unicode() + 1);
            return s;
        }
        s[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + s;
}

QString decremented(const QString& digits)
{
    QString s = numericDigits(digits);
    // Zero is the only value with no digit to borrow from.
    if (s == QStringLiteral("0"))
        return QStringLiteral("-1");
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s[i] != QLatin1Char('0')) {
            s[i] = QChar(s[i].unicode() - 1);
            break;
        }
        // Each trailing zero becomes 9 while borrowing: "100" -> "099", which numericDigits then
        // strips to "99".
        s[i] = QLatin1Char('9');
    }
    return numericDigits(s);
}

QString added(const QString& a, const QString& b)
{
    const QString x = numericDigits(a), y = numericDigits(b);
    QString out;
    int carry = 0;
    // The loop goes on while a carry remains. For "95" + "7": 5+7=12 writes 2 and carries 1;
    // 9+1=10 writes 0 and carries 1; a third pass writes 1, giving "102".
    for (qsizetype i = 0; i < qMax(x.size(), y.size()) || carry; ++i) {
        int d = carry;
        if (i < x.size())
            d += x[x.size() - 1 - i].unicode() - '0';
        if (i < y.size())
            d += y[y.size() - 1 - i].unicode() - '0';
        out.prepend(QChar('0' + d % 10));
        carry = d / 10;
    }
    return numericDigits(out);
}

QString padded(const QString& digits, int width)
{
    return numericDigits(digits).rightJustified(width, QLatin1Char('0'));
}

qint64 forEachBillNumber(const QString& first, const QString& last, int width,
                         const std::function<void(const QString&)>& sink)
{
    if (!isDigits(first) || !isDigits(last))
        return 0;
    qint64 n = 0;
    // v has no leading zeros and is padded only for the sink. A last number below the first ends
    // the loop at once, so 0 is returned. For first "0098", last "0101" and width 4, the sink gets
    // 0098, 0099, 0100 and 0101, and 4 is returned.
    for (QString v = numericDigits(first); compareNumbers(v, last) <= 0; v = incremented(v)) {
        sink(padded(v, width));
        ++n;
    }
    return n;
}

bool rangeExceeds(const QString& first, const QString& last, qint64 limit)
{
    if (!isDigits(first) || !isDigits(last))
        return false;
    // More than `limit` numbers: last >= first + limit.
    return compareNumbers(last, added(first, QString::number(limit))) >= 0;
}

QString proposedLastNumber(const QString& countText, const QString& first)
{
    if (first.isEmpty() || !isDigits(first))
        return {};
    const QString count = countText.trimmed().isEmpty() ? QStringLiteral("0") : countText.trimmed();
    if (!isDigits(count))
        return {};
    const QString sum = added(count, first);
    // For count 50 and first "0001", the sum is 51 and the last is 50, padded to "0050". A count
    // of 0 with first "0" gives "-1", which is returned unpadded.
    const QString last = decremented(sum);
    if (last.startsWith(QLatin1Char('-')))
        return last;
    return padded(last, static_cast<int>(first.size()));
}

QString billState(bool writtenOff, bool voided, bool invoiced, bool paid)
{
    // The tests run in this order, so a written-off bill shows as written off whatever its other
    // flags are.
    if (writtenOff)
        return BillState::WrittenOff;
    if (voided)
        return BillState::Voided;
    if (!invoiced)
        return BillState::Unused;
    if (!paid)
        return BillState::Preissued;
    return BillState::Used;
}

QString displayedBookState(const QString& state, bool taxCancelled)
{
    if (state == WrittenOff && taxCancelled)
        return TaxCancelled;
    return state;
}

} // namespace BillsStock
