#include "shell/Helpers.h"

#include "platform/db/Money.h"

namespace Connection {

// Amounts beyond the range of the money type (which ends just below 10^15)
// give the empty text, as zero does: the positions of the unit table end at
// hundreds of trillions, and every caller passes a stored money value.
QString MoneyToChinese(const QString& amount)
{
    static const QString capitals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("毫厘分角圆拾佰仟万拾佰仟亿拾佰仟万拾佰");
    const QChar zero = capitals.at(0);
    const QString specialUnits = QStringLiteral("圆万亿");

    std::optional<Money> parsed = Money::parseLeading(amount);
    if (!parsed || parsed->isZero())
        return QString();
    QString digits = QString::number(parsed->abs().units()).rightJustified(4, QLatin1Char('0'));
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
