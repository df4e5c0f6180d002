#pragma once
// Exact amounts: fixed point with four decimal places, the range of the
// server's money type. Every total of the client is computed with it.
//
// A value read from the database is a StoredMoney (an amount) or a
// StoredCount (a count): its figure comes out only through a call that says
// what a value without one does (a cell left empty, a text that says so, a
// refusal naming it). Every total is a MoneyTotal.

#include "platform/CellText.h"

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

class StoredMoney;
class StoredCount;
namespace Db {
enum class Dialect;
}

class Money {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t units)
    {
        Money m;
        m.units_ = units;
        return m;
    }
    static constexpr Money fromInt(int64_t whole) { return fromUnits(whole * Scale); }

    // Strict parse of a typed or cell text: optional blanks, sign, digits,
    // one decimal point; more than four decimals are rounded half away from
    // zero. Empty text is 0. Anything else (or out of range) gives nullopt.
    static std::optional<Money> parse(const QString& text);
    // Lenient leading-number parse: takes the longest leading number
    // (blanks ignored, sign, digits, point, exponent); no number gives 0.
    // Out of range gives nullopt. Never for a stored value.
    static std::optional<Money> parseLeading(const QString& text);
    // A box the user types into, read as the number its text starts with
    // (parseLeading): the screens' rule for a typed total. A stored value
    // is read through fromVariant, never so.
    static std::optional<Money> typedValue(const QString& boxText) { return parseLeading(boxText); }
    // A column value as `d` gives it. Null reads 0 (the one value that
    // does). On SQLite an amount is what the file holds as a number (its
    // numeric columns turn every well-formed number written to them into
    // one): a text and a BLOB are unreadable, and so is a non-finite REAL.
    // A driver that gives numbers as decimal text (the server's money
    // columns, an ODBC driver asked for exact numbers) is read exactly: a
    // text that is no plain decimal number ("abc", "1,000.00", full-width
    // digits, "Inf") is unreadable. A double (a REAL) is read by its exact
    // value, rounded at the finest place its spacing keeps apart: below
    // CentsKept that is the cent or finer, so an amount written with cents
    // reads as written, however many digits it has; from CentsKept its
    // cents cannot be told and it is unreadable. A finite value past the
    // money range is out of range (never the range's end). Unreadable is
    // never 0.
    static StoredMoney fromVariant(const QVariant& v, Db::Dialect d);

    // The embedded file keeps an amount exactly up to 15 significant digits
    // (its numeric columns hold it as a REAL): 9,999,999,999,999.99 is its
    // largest with cents. One with a fraction also stays below CentsKept,
    // where a REAL's spacing is under a cent. The server keeps the money
    // type's whole range.
    static constexpr int EmbeddedDigits = 15;
    static constexpr double CentsKept = 70368744177664.0; // 2^46
    // Whether `d` stores the amount exactly; one it does not is refused
    // before anything is written (Db::Query::bind).
    bool storableOn(Db::Dialect d) const;

    constexpr int64_t units() const { return units_; }
    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }
    constexpr Money abs() const { return fromUnits(units_ < 0 ? -units_ : units_); }

    // Decimal text with exactly `decimals` places (0..4), rounded half away
    // from zero; no thousands separators.
    QString toString(int decimals = 2) const;
    // The same as a list's cell, without an allocation.
    CellText toCell(int decimals = 2) const;
    // The same written at the end of `buffer`; the text is a view into it.
    std::string_view toChars(int decimals, char (&buffer)[32]) const;
    // Shortest exact text: "12.5", "3", "-0.0001".
    QString toPlainString() const;
    // Text for binding into SQL (exact, four decimals).
    QString toSqlText() const { return toString(4); }

    constexpr Money operator-() const { return fromUnits(-units_); }
    // Sums and products that stay inside the money range, or nullopt: every
    // sum goes through these or MoneyTotal (the unchecked operators do not
    // exist, so a sum can never wrap around).
    Money operator+(Money) const = delete;
    Money operator-(Money) const = delete;
    Money& operator+=(Money) = delete;
    Money& operator-=(Money) = delete;
    std::optional<Money> checkedAdd(Money o) const
    {
        int64_t r;
        if (__builtin_add_overflow(units_, o.units_, &r))
            return std::nullopt;
        return fromUnits(r);
    }
    std::optional<Money> checkedSub(Money o) const
    {
        int64_t r;
        if (__builtin_sub_overflow(units_, o.units_, &r))
            return std::nullopt;
        return fromUnits(r);
    }
    std::optional<Money> checkedMul(int64_t n) const
    {
        int64_t r;
        if (__builtin_mul_overflow(units_, n, &r))
            return std::nullopt;
        return fromUnits(r);
    }
    Money operator*(int64_t) const = delete;
    constexpr auto operator<=>(const Money&) const = default;

private:
    int64_t units_ = 0;
};

// What a figure that could not be read says in place of itself: the word
// of what it counts ("金额", "数量") before "无法识别" (a stored value that is
// no number) or "超出范围" (a finite number past its range).
enum class FigureWord { Amount, Count };
QString unreadableText(FigureWord w);
QString outOfRangeText(FigureWord w);

// An amount as read from the database: a figure, or unreadable (a stored
// value that is no amount: a text or BLOB only another program can put
// into the embedded file, a non-finite number), or out of range (a finite
// number past the money range). A list shows a value without a figure as
// an empty cell, a total as "金额无法识别" or "金额超出范围", and a write or
// print refuses it, naming the stored value.
class StoredMoney {
public:
    StoredMoney() = default;
    StoredMoney(Money m) : amount_(m) {}
    // No amount: `stored` is the value as stored.
    static StoredMoney unreadable(const QString& stored) { return withoutFigure(stored, false); }
    // A finite number past the money range, `stored` as stored.
    static StoredMoney outOfRange(const QString& stored) { return withoutFigure(stored, true); }

    // Whether there is a figure.
    bool readable() const { return amount_.has_value(); }
    bool isOutOfRange() const { return outOfRange_; }
    // The figure; nothing when unreadable or out of range (the caller shows
    // or refuses that: never a default).
    const std::optional<Money>& amount() const { return amount_; }
    // The stored value of one without a figure, as the refusal names it.
    const QString& storedText() const { return stored_; }
    // A cell: the figure with `decimals` places, empty without one.
    QString text(int decimals = 2) const { return amount_ ? amount_->toString(decimals) : QString(); }
    // The same as a list's cell.
    CellText cell(int decimals = 2) const { return amount_ ? amount_->toCell(decimals) : CellText(); }
    // The same in the shortest exact text.
    QString plainText() const { return amount_ ? amount_->toPlainString() : QString(); }
    // A total's or a panel's text: the figure, or "金额无法识别" or
    // "金额超出范围".
    QString shown(int decimals = 2) const;
    // What a refusal says of a value without a figure: "金额“…”无法识别" or
    // "金额超出范围"; empty for a figure.
    QString refusal() const;
    // The figure, for a write or a print: a value without one is refused,
    // as a Db::DbError carrying refusal() (the transaction it stops in
    // stores nothing).
    Money orRefuse() const;
    bool operator==(const StoredMoney&) const = default;

private:
    static StoredMoney withoutFigure(const QString& stored, bool outOfRange)
    {
        StoredMoney s;
        s.amount_.reset();
        s.outOfRange_ = outOfRange;
        s.stored_ = stored;
        return s;
    }
    std::optional<Money> amount_ = Money();
    bool outOfRange_ = false;
    QString stored_;
};

// A count as read from the database (份数, 数量, the server's int): a whole
// number within that range, or unreadable (a text, a BLOB, a number with a
// fraction), or out of range. Null reads 0, the one value that does.
class StoredCount {
public:
    static constexpr int64_t Max = 2147483647;
    static constexpr int64_t Min = -2147483647 - 1;
    StoredCount() = default;
    StoredCount(int n) : number_(n) {}
    static StoredCount fromVariant(const QVariant& v, Db::Dialect d);
    static StoredCount unreadable(const QString& stored) { return withoutFigure(stored, false); }
    static StoredCount outOfRange(const QString& stored) { return withoutFigure(stored, true); }

    bool readable() const { return number_.has_value(); }
    bool isOutOfRange() const { return outOfRange_; }
    // The number; nothing without one (never a default).
    const std::optional<int>& number() const { return number_; }
    const QString& storedText() const { return stored_; }
    // A cell: the number, empty without one.
    QString text() const { return number_ ? QString::number(*number_) : QString(); }
    CellText cell() const { return number_ ? CellText::number(*number_) : CellText(); }
    // A panel's text: the number, or "数量无法识别" or "数量超出范围".
    QString shown() const;
    // "数量“…”无法识别" or "数量超出范围"; empty for a number.
    QString refusal() const;
    // The number, for a write or a print; a value without one is refused
    // as a Db::DbError carrying refusal().
    int orRefuse() const;
    bool operator==(const StoredCount&) const = default;

private:
    static StoredCount withoutFigure(const QString& stored, bool outOfRange)
    {
        StoredCount s;
        s.number_.reset();
        s.outOfRange_ = outOfRange;
        s.stored_ = stored;
        return s;
    }
    std::optional<int> number_ = 0;
    bool outOfRange_ = false;
    QString stored_;
};

// A checked total as a list or label shows it: its text with `decimals`
// places, or "金额超出范围" when it left the money range (never a wrapped
// figure).
QString shownTotal(const std::optional<Money>& total, int decimals = 2);
// What a total over an unreadable amount shows in place of a figure.
QString unreadableTotalText();

// The one running total of the client, on screen, on paper and in
// workbooks: amounts (or counts) added exactly. Once a step leaves the
// range, or an out-of-range value is added, the total stays out of range
// and shows "金额超出范围" (never a wrapped figure or the range's end); once
// an unreadable value is added it has no figure whatever follows, and
// shows "金额无法识别". A total of counts says "数量" instead.
class MoneyTotal {
public:
    MoneyTotal() = default;
    explicit MoneyTotal(FigureWord w) : word_(w) {}
    MoneyTotal& operator+=(Money m)
    {
        if (total_)
            total_ = total_->checkedAdd(m);
        return *this;
    }
    MoneyTotal& operator-=(Money m)
    {
        if (total_)
            total_ = total_->checkedSub(m);
        return *this;
    }
    MoneyTotal& operator+=(const StoredMoney& m);
    MoneyTotal& operator-=(const StoredMoney& m);
    MoneyTotal& operator+=(const StoredCount& c);
    // A total of totals.
    MoneyTotal& operator+=(const MoneyTotal& t);

    // False once it left the range.
    bool inRange() const { return total_.has_value(); }
    // False once an unreadable value was added.
    bool readable() const { return !unreadable_; }
    // The total; nullopt once out of range or unreadable.
    std::optional<Money> value() const { return unreadable_ ? std::nullopt : total_; }
    // The total as a read value: unreadable (naming the first unreadable
    // value) once one was added, else out of range once it left the range.
    StoredMoney stored() const;
    // Its text with `decimals` places, or what it says in place of one.
    QString text(int decimals = 2) const;
    // What a refusal over it says; empty while it has a figure.
    QString refusal() const;
    // The figure, for a write or a print; refused (a Db::DbError carrying
    // refusal()) without one.
    Money orRefuse() const;

private:
    FigureWord word_ = FigureWord::Amount;
    std::optional<Money> total_ = Money();
    bool unreadable_ = false;
    QString stored_;
};

// Parses a decimal text into mantissa digits and a power of ten; shared by
// the money parser and the amount-in-words writer.
struct DecimalText {
    bool negative = false;
    QString digits;   // without leading zeros; empty means 0
    int exponent = 0; // value = digits * 10^exponent
};
// Strict: the whole text must be one number (blanks around allowed).
std::optional<DecimalText> parseDecimal(const QString& text, bool allowExponent);
// Lenient: the longest leading number; no number gives 0.
DecimalText parseLeadingDecimal(const QString& text);

// A decimal's absolute value in ten-thousandths before rounding: the kept
// digits followed by `zeros` zeros, plus one when `roundUp` (half away from
// zero).
struct UnitDigits {
    QString digits;
    int zeros = 0;
    bool roundUp = false;
};
UnitDigits toUnitDigits(const DecimalText& d);
