#include "shell/Formats.h"

#include "platform/db/Money.h"

namespace Connection {

namespace {

// The amount's absolute value in ten-thousandths, as decimal digits read
// from the text exactly (half rounds away from zero); "" for zero.
QString unitsDigits(const QString& amount)
{
    auto [digits, exp, roundUp] = toUnitDigits(parseLeadingDecimal(amount));
    // An exponent far beyond the unit table needs no zeros written out.
    if (digits.size() + exp > 64)
        return QStringLiteral("X").repeated(64);
    digits += QString(exp, QLatin1Char('0'));
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
    }
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

} // namespace

// The words for every amount the unit table covers, up to fifteen integer
// digits, read from the text itself (not through the money type, whose
// range ends lower). Longer amounts give the empty text, as zero does.
QString MoneyToChinese(const QString& amount)
{
    static const QString capitals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("毫厘分角圆拾佰仟万拾佰仟亿拾佰仟万拾佰");
    const QChar zero = capitals.at(0);
    const QString specialUnits = QStringLiteral("圆万亿");

    QString digits = unitsDigits(amount);
    if (digits.isEmpty())
        return QString();
    digits = digits.rightJustified(4, QLatin1Char('0'));
    if (digits.size() > units.size())
        return QString();

    QString t;
    QChar last; // the item put in front most recently; null while empty
    for (int p = 1; p <= digits.size(); ++p) {
        int d = digits.at(digits.size() - p).unicode() - '0';
        QChar capital = capitals.at(d);
        if (d != 0 || p == 5 || p == 9 || p == 13 || p == 17) {
            last = units.at(p - 1);
            t.prepend(last);
        }
        bool skip = d == 0 && (last.isNull() || last == zero || specialUnits.contains(last));
        if (!skip) {
            t.prepend(capital);
            last = capital;
        }
    }
    t.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    if (t.startsWith(zero))
        t.remove(0, 1);
    if (t.endsWith(QStringLiteral("圆")))
        t += QStringLiteral("整");
    return t;
}

} // namespace Connection
