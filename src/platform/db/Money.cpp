#include "platform/db/Money.h"

#include "platform/db/Db.h"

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
    // The range is one unit longer below zero.
    const unsigned long long largest = static_cast<unsigned long long>(std::numeric_limits<int64_t>::max());
    if (v > largest + (d.negative ? 1 : 0))
        return std::nullopt;
    return Money::fromUnits(d.negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v));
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

bool Money::storableOn(Db::Dialect d) const
{
    if (d == Db::Dialect::SqlServer)
        return true;
    unsigned long long a =
        units_ < 0 ? 0ULL - static_cast<unsigned long long>(units_) : static_cast<unsigned long long>(units_);
    // A whole amount is stored as an integer.
    if (units_ % Scale != 0 && a >= static_cast<unsigned long long>(CentsKept) * Scale)
        return false;
    while (a != 0 && a % 10 == 0)
        a /= 10;
    int digits = 0;
    for (; a != 0; a /= 10)
        ++digits;
    return digits <= EmbeddedDigits;
}

namespace {

// A double of less than CentsKept, in units of 1/10000: its exact value
// rounded at the finest place its spacing keeps apart (a unit below 2^39,
// ten below 2^43, a cent below), so that a stored amount of that place
// reads as it was written however many digits it has. The fraction is
// rounded as the embedded file's sum rounds it (Db::exactSum), operation
// for operation, so a sum and its amounts read alone agree.
int64_t unitsOfDouble(double x)
{
    // Nearly every stored amount lies within a few parts in 10^16 of a
    // whole number of units, which the rounding below then gives (the
    // value is far from half a unit off), so it need not be done. The
    // check allows for the rounding of the division.
    if (const double size = std::fabs(x); size < 1e11) {
        const double units = std::nearbyint(x * 10000.0);
        if (std::fabs(x - units / 10000.0) <= size * 1e-16)
            return int64_t(units);
    }
    const double size = std::fabs(x);
    const double place = size < 549755813888.0 ? 1 : size < 8796093022208.0 ? 10 : 100;
    // The whole part and the fraction, each exact.
    const double whole = std::trunc(x);
    const double r = (x - whole) * double(Money::Scale) / place;
    // SQLite's ROUND(r): half away from zero through a whole number.
    const double rounded = r >= 0 ? double(int64_t(r + 0.5)) : -double(int64_t(-r + 0.5));
    return int64_t(whole) * Money::Scale + int64_t(rounded) * int64_t(place);
}

// A stored value's text as a plain decimal number: ASCII blanks around, a
// sign, digits with one point, an exponent; anything else (an empty or
// blank text, full-width digits, an ideographic or no-break space, "Inf")
// is none.
std::optional<DecimalText> storedDecimal(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    if (from == to)
        return std::nullopt;
    const QString number = text.mid(from, to - from);
    DecimalText d;
    if (scanNumber(number, 0, true, d) != number.size())
        return std::nullopt;
    return d;
}

// A BLOB named as a literal, as an ODBC driver shows one: X'3132'.
QString blobText(const QVariant& v)
{
    return QStringLiteral("X'") + QString::fromLatin1(v.toByteArray().toHex().toUpper()) + QLatin1Char('\'');
}

// A stored value's text as a refusal names it.
QString storedTextOf(const QVariant& v, Db::Dialect d)
{
    if (v.typeId() == QMetaType::QByteArray && d == Db::Dialect::Sqlite)
        return blobText(v);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

StoredMoney Money::fromVariant(const QVariant& v, Db::Dialect d)
{
    if (v.isNull() || !v.isValid())
        return Money();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return fromInt(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const std::optional<Money> m = fromUnits(v.toLongLong()).checkedMul(Scale);
        return m ? StoredMoney(*m) : StoredMoney::outOfRange(v.toString());
    }
    case QMetaType::ULongLong: {
        const std::optional<Money> m =
            v.toULongLong() > uint64_t(INT64_MAX) ? std::nullopt : fromUnits(v.toLongLong()).checkedMul(Scale);
        return m ? StoredMoney(*m) : StoredMoney::outOfRange(v.toString());
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = v.toDouble();
        if (!std::isfinite(x))
            return StoredMoney::unreadable(storedTextOf(v, d));
        // Past the range from its end's nearest double (…477.625), as the
        // embedded file's sum finds it.
        if (std::fabs(x) >= 922337203685477.5807)
            return StoredMoney::outOfRange(storedTextOf(v, d));
        // From 2^46 a double's spacing passes a cent: which amount was
        // written cannot be told.
        if (std::fabs(x) >= CentsKept)
            return StoredMoney::unreadable(storedTextOf(v, d));
        return fromUnits(unitsOfDouble(x));
    }
    case QMetaType::QByteArray:
        // A BLOB is no amount on the embedded file; a server's driver may
        // hand a decimal over as bytes.
        if (d == Db::Dialect::Sqlite)
            return StoredMoney::unreadable(blobText(v));
        [[fallthrough]];
    default: {
        // Decimal text: the server's money, or a number an ODBC driver
        // gives as text. A text the embedded file holds is never one (its
        // numeric columns made a number of every well-formed one).
        const QString text = v.toString();
        const std::optional<DecimalText> decimal = storedDecimal(text);
        if (!decimal)
            return StoredMoney::unreadable(text);
        const std::optional<Money> m = toMoney(*decimal);
        return m ? StoredMoney(*m) : StoredMoney::outOfRange(text);
    }
    }
}

StoredCount StoredCount::fromVariant(const QVariant& v, Db::Dialect d)
{
    if (v.isNull() || !v.isValid())
        return StoredCount();
    const auto inRange = [&](long double n) -> StoredCount {
        if (n < Min || n > Max)
            return outOfRange(storedTextOf(v, d));
        return StoredCount(int(n));
    };
    switch (v.typeId()) {
    case QMetaType::Bool:
        return StoredCount(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return inRange(static_cast<long double>(v.toLongLong()));
    case QMetaType::ULongLong:
        return inRange(static_cast<long double>(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = v.toDouble();
        if (!std::isfinite(x) || x != std::trunc(x))
            return unreadable(storedTextOf(v, d));
        return inRange(x);
    }
    case QMetaType::QByteArray:
        if (d == Db::Dialect::Sqlite)
            return unreadable(blobText(v));
        [[fallthrough]];
    default: {
        const QString text = v.toString();
        const std::optional<DecimalText> decimal = storedDecimal(text);
        if (!decimal || decimal->exponent < 0)
            return unreadable(text);
        if (decimal->digits.size() + decimal->exponent > 10)
            return outOfRange(text);
        long double n = 0;
        for (QChar c : decimal->digits)
            n = n * 10 + (c.unicode() - u'0');
        for (int i = 0; i < decimal->exponent; ++i)
            n *= 10;
        return inRange(decimal->negative ? -n : n);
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

QString unreadableText(FigureWord w)
{
    return w == FigureWord::Count ? QStringLiteral("数量无法识别") : QStringLiteral("金额无法识别");
}

QString outOfRangeText(FigureWord w)
{
    return w == FigureWord::Count ? QStringLiteral("数量超出范围") : QStringLiteral("金额超出范围");
}

QString shownTotal(const std::optional<Money>& total, int decimals)
{
    return total ? total->toString(decimals) : outOfRangeText(FigureWord::Amount);
}

QString unreadableTotalText()
{
    return unreadableText(FigureWord::Amount);
}

namespace {

// The text in place of a figure, and the refusal of a value without one.
QString missingFigure(FigureWord w, bool outOfRange)
{
    return outOfRange ? outOfRangeText(w) : unreadableText(w);
}

QString refusalOf(FigureWord w, bool outOfRange, const QString& stored)
{
    if (outOfRange)
        return outOfRangeText(w);
    return (w == FigureWord::Count ? QStringLiteral("数量“%1”无法识别") : QStringLiteral("金额“%1”无法识别"))
        .arg(stored);
}

} // namespace

QString StoredMoney::shown(int decimals) const
{
    return amount_ ? amount_->toString(decimals) : missingFigure(FigureWord::Amount, outOfRange_);
}

QString StoredMoney::refusal() const
{
    return amount_ ? QString() : refusalOf(FigureWord::Amount, outOfRange_, stored_);
}

Money StoredMoney::orRefuse() const
{
    if (!amount_)
        throw Db::DbError(refusal());
    return *amount_;
}

QString StoredCount::shown() const
{
    return number_ ? QString::number(*number_) : missingFigure(FigureWord::Count, outOfRange_);
}

QString StoredCount::refusal() const
{
    return number_ ? QString() : refusalOf(FigureWord::Count, outOfRange_, stored_);
}

int StoredCount::orRefuse() const
{
    if (!number_)
        throw Db::DbError(refusal());
    return *number_;
}

MoneyTotal& MoneyTotal::operator+=(const StoredMoney& m)
{
    if (m.readable())
        return *this += *m.amount();
    if (m.isOutOfRange()) {
        if (total_ && !unreadable_)
            stored_ = m.storedText();
        total_.reset();
    } else if (!unreadable_) {
        unreadable_ = true;
        stored_ = m.storedText();
    }
    return *this;
}

MoneyTotal& MoneyTotal::operator-=(const StoredMoney& m)
{
    if (m.readable())
        return *this -= *m.amount();
    return *this += m;
}

MoneyTotal& MoneyTotal::operator+=(const StoredCount& c)
{
    if (c.readable())
        return *this += Money::fromInt(*c.number());
    return *this +=
           c.isOutOfRange() ? StoredMoney::outOfRange(c.storedText()) : StoredMoney::unreadable(c.storedText());
}

MoneyTotal& MoneyTotal::operator+=(const MoneyTotal& t)
{
    return *this += t.stored();
}

StoredMoney MoneyTotal::stored() const
{
    if (unreadable_)
        return StoredMoney::unreadable(stored_);
    if (!total_)
        return StoredMoney::outOfRange(stored_);
    return StoredMoney(*total_);
}

QString MoneyTotal::text(int decimals) const
{
    if (unreadable_ || !total_)
        return missingFigure(word_, !unreadable_);
    return total_->toString(decimals);
}

QString MoneyTotal::refusal() const
{
    if (unreadable_ || !total_)
        return refusalOf(word_, !unreadable_, stored_);
    return QString();
}

Money MoneyTotal::orRefuse() const
{
    if (unreadable_ || !total_)
        throw Db::DbError(refusal());
    return *total_;
}
