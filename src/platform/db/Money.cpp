#include "platform/db/Money.h"

#include "platform/db/Db.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Rounds digits*10^exponent to units of 1/10000, half away from zero.
std::optional<Money> toMoney(const DecimalText& d)
{
    auto [digits, exp, roundUp] = toUnitDigits(d);
    if (digits.size() + exp > 19)
        return std::nullopt;
    unsigned long long v = 0;
    for (QChar c : digits)
        v = v * 10 + (c.unicode() - '0');
    for (int i = 0; i < exp; ++i)
        v *= 10;
    if (roundUp)
        ++v;
    if (v > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    int64_t units = static_cast<int64_t>(v);
    return Money::fromUnits(d.negative ? -units : units);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Scans a number starting at i; returns the end position, or -1 without digits.
int scanNumber(const QString& t, int i, bool allowExponent, DecimalText& out)
{
    out = DecimalText();
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        out.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    QString digits;
    int fraction = 0;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            any = true;
            if (point)
                ++fraction;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return -1;
    int exp10 = 0;
    if (allowExponent && i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        int j = i + 1;
        bool neg = false;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-'))) {
            neg = t[j] == QLatin1Char('-');
            ++j;
        }
        int k = j;
        long e = 0;
        while (k < t.size() && t[k].isDigit() && t[k].unicode() < 128) {
            if (e < 100000)
                e = e * 10 + (t[k].unicode() - '0');
            ++k;
        }
        if (k > j) {
            exp10 = static_cast<int>(neg ? -e : e);
            i = k;
        }
    }
    int lead = 0;
    while (lead < digits.size() && digits[lead] == QLatin1Char('0'))
        ++lead;
    out.digits = digits.mid(lead);
    out.exponent = exp10 - fraction;
    if (out.digits.isEmpty())
        out.negative = false;
    return i;
}

} // namespace

std::optional<DecimalText> parseDecimal(const QString& text, bool allowExponent)
{
    QString t = text.trimmed();
    DecimalText d;
    if (t.isEmpty())
        return d;
    int end = scanNumber(t, 0, allowExponent, d);
    if (end != t.size())
        return std::nullopt;
    return d;
}

UnitDigits toUnitDigits(const DecimalText& d)
{
    UnitDigits u{d.digits, d.exponent + 4, false};
    if (u.zeros < 0) {
        int drop = -u.zeros;
        if (drop > u.digits.size()) {
            u.digits.clear();
        } else {
            u.roundUp = u.digits.at(u.digits.size() - drop) >= QLatin1Char('5');
            u.digits.chop(drop);
        }
        u.zeros = 0;
    }
    return u;
}

DecimalText parseLeadingDecimal(const QString& text)
{
    // Blanks anywhere are ignored, as the lenient reader of amounts does.
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            t += c;
    DecimalText d;
    if (scanNumber(t, 0, true, d) < 0)
        return DecimalText();
    return d;
}

std::optional<Money> Money::parse(const QString& text)
{
    auto d = parseDecimal(text, false);
    if (!d)
        return std::nullopt;
    return toMoney(*d);
}

std::optional<Money> Money::parseLeading(const QString& text)
{
    return toMoney(parseLeadingDecimal(text));
}

namespace {

// A double at the 15 significant digits it holds exactly in decimal, in
// units of 1/10000 (half away from zero); past the range at its end.
int64_t unitsOfDouble(double x)
{
    // "-d.dddddddddddddde+XX": the 15 digits and the power of ten.
    char text[40];
    const auto written = std::to_chars(text, text + sizeof(text), x, std::chars_format::scientific, 14);
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int64_t digits = 0;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits = digits * 10 + (*p - '0');
    int exponent = 0;
    if (p < written.ptr)
        std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exponent);
    // digits * 10^(exponent - 14) in units of 10^-4.
    int shift = exponent - 14 + 4;
    int64_t units = digits;
    if (shift >= 0) {
        for (; shift > 0; --shift)
            if (__builtin_mul_overflow(units, int64_t(10), &units))
                return negative ? INT64_MIN : INT64_MAX;
    } else if (shift < -15) {
        units = 0;
    } else {
        int64_t divisor = 1;
        for (; shift < 0; ++shift)
            divisor *= 10;
        const int64_t rest = units % divisor;
        units = units / divisor + (2 * rest >= divisor ? 1 : 0);
    }
    return negative ? -units : units;
}

} // namespace

StoredMoney Money::fromVariant(const QVariant& v, Db::Dialect d)
{
    if (v.isNull() || !v.isValid())
        return Money();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // A value past the range (a database sum) stays at its end, so that
        // a checked total over it leaves the range too.
        const std::optional<Money> m = fromUnits(1).checkedMul(v.toLongLong());
        const std::optional<Money> units = m ? m->checkedMul(Scale) : std::nullopt;
        if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > uint64_t(INT64_MAX))
            return fromUnits(INT64_MAX);
        return units ? *units : fromUnits(v.toLongLong() < 0 ? INT64_MIN : INT64_MAX);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = v.toDouble();
        if (!std::isfinite(x))
            return StoredMoney::unreadable(QString::number(x));
        return fromUnits(unitsOfDouble(x));
    }
    default: {
        // Decimal text (a server's money or numeric column): past the range
        // it stays at the range's end, as a number does. SQLite would have
        // made a number of any well-formed one.
        const QString text = v.toString();
        if (d == Db::Dialect::Sqlite || text.trimmed().isEmpty())
            return StoredMoney::unreadable(text);
        const std::optional<DecimalText> decimal = parseDecimal(text, true);
        if (!decimal)
            return StoredMoney::unreadable(text);
        const std::optional<Money> m = toMoney(*decimal);
        return m ? *m : fromUnits(decimal->negative ? INT64_MIN : INT64_MAX);
    }
    }
}

std::string_view Money::toChars(int decimals, char (&buffer)[32]) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    int64_t div = 1;
    for (int i = decimals; i < 4; ++i)
        div *= 10;
    unsigned long long a =
        units_ < 0 ? 0ULL - static_cast<unsigned long long>(units_) : static_cast<unsigned long long>(units_);
    unsigned long long q = a / div, r = a % div;
    if (r * 2 >= static_cast<unsigned long long>(div))
        ++q;
    const bool negative = units_ < 0 && q != 0;
    // Written from the last digit backwards: long lists show thousands of
    // amounts.
    char* end = buffer + sizeof(buffer);
    char* p = end;
    for (int i = 0; i < decimals; ++i) {
        *--p = char('0' + q % 10);
        q /= 10;
    }
    if (decimals > 0)
        *--p = '.';
    do {
        *--p = char('0' + q % 10);
        q /= 10;
    } while (q != 0);
    if (negative)
        *--p = '-';
    return std::string_view(p, size_t(end - p));
}

QString Money::toString(int decimals) const
{
    char buffer[32];
    const std::string_view text = toChars(decimals, buffer);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

CellText Money::toCell(int decimals) const
{
    char buffer[32];
    const std::string_view text = toChars(decimals, buffer);
    return CellText::latin1(text.data(), qsizetype(text.size()));
}

QString Money::toPlainString() const
{
    QString s = toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString shownTotal(const std::optional<Money>& total, int decimals)
{
    return total ? total->toString(decimals) : QStringLiteral("金额超出范围");
}

QString unreadableTotalText()
{
    return QStringLiteral("金额无法识别");
}

QString storedTotalText(const std::optional<StoredMoney>& total, int decimals)
{
    if (total && !total->readable())
        return unreadableTotalText();
    return shownTotal(total ? total->amount() : std::nullopt, decimals);
}

MoneyTotal& MoneyTotal::operator+=(const StoredMoney& m)
{
    if (m.readable())
        return *this += *m.amount();
    if (!unreadable_)
        unreadableText_ = m.storedText();
    unreadable_ = true;
    return *this;
}

std::optional<StoredMoney> MoneyTotal::stored() const
{
    if (unreadable_)
        return StoredMoney::unreadable(unreadableText_);
    if (!total_)
        return std::nullopt;
    return StoredMoney(*total_);
}

QString MoneyTotal::text(int decimals) const
{
    return unreadable_ ? unreadableTotalText() : shownTotal(total_, decimals);
}
