#pragma once
// Exact amounts: fixed point with four decimal places, the range of the
// server's money type. Every total of the client is computed with it.

#include "platform/CellText.h"

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

class StoredMoney;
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

    // Strict parse of a cell or column text: optional blanks, sign, digits,
    // one decimal point; more than four decimals are rounded half away from
    // zero. Empty text is 0. Anything else (or out of range) gives nullopt.
    static std::optional<Money> parse(const QString& text);
    // Lenient leading-number parse: takes the longest leading number
    // (blanks ignored, sign, digits, point, exponent); no number gives 0.
    // Out of range gives nullopt.
    static std::optional<Money> parseLeading(const QString& text);
    // Column value as `d` gives it: null gives 0; a value past the range
    // stays at the range's end, its sign kept. A double is taken to 15
    // significant digits, as SQLite shows a REAL: a sum the embedded file
    // made in doubles reads as the amount it stands for. On SQLite an
    // amount is what the file holds as a number (its numeric columns turn
    // every well-formed number written to them into one): any text there,
    // blank or not, and any BLOB is unreadable. The server gives its money
    // and numeric columns as numbers or decimal text; a text that is no
    // decimal number (empty, "abc", "1,000.00", full-width digits) and a
    // NaN are unreadable there. Unreadable is never 0.
    static StoredMoney fromVariant(const QVariant& v, Db::Dialect d);
    // Cell text where a bad text counts as 0 (lists that total what they show).
    static Money fromText(const QString& text) { return parse(text).value_or(Money()); }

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

// An amount as read from the database. A stored value that is no amount
// (a text only another program can put into the embedded file) is
// unreadable: a list shows it as an empty cell and a write refuses it,
// naming the stored text.
class StoredMoney {
public:
    StoredMoney() = default;
    StoredMoney(Money m) : amount_(m) {}
    // No amount: `stored` is the value as stored (empty for a missing one).
    static StoredMoney unreadable(const QString& stored)
    {
        StoredMoney s;
        s.amount_.reset();
        s.stored_ = stored;
        return s;
    }
    bool readable() const { return amount_.has_value(); }
    // The amount; nothing when unreadable.
    const std::optional<Money>& amount() const { return amount_; }
    // An unreadable value's text, as the refusal names it.
    const QString& storedText() const { return stored_; }
    // A cell: the amount with `decimals` places, empty when unreadable.
    QString text(int decimals = 2) const { return amount_ ? amount_->toString(decimals) : QString(); }
    // The same as a list's cell.
    CellText cell(int decimals = 2) const { return amount_ ? amount_->toCell(decimals) : CellText(); }
    // The same in the shortest exact text.
    QString plainText() const { return amount_ ? amount_->toPlainString() : QString(); }
    bool operator==(const StoredMoney&) const = default;

private:
    std::optional<Money> amount_ = Money();
    QString stored_;
};

// A checked total as a list or label shows it: its text with `decimals`
// places, or "金额超出范围" when it left the money range (never a wrapped
// figure).
QString shownTotal(const std::optional<Money>& total, int decimals = 2);
// What a total over an unreadable amount shows in place of a figure.
QString unreadableTotalText();
// A total of stored amounts as shown: "金额无法识别" when one of them is
// unreadable (never a partial sum), else as shownTotal.
QString storedTotalText(const std::optional<StoredMoney>& total, int decimals = 2);

// A running total of amounts: once a step leaves the money range the total
// stays out of range, and shows "金额超出范围" (never a wrapped figure);
// once an unreadable amount is added it has no figure and shows
// "金额无法识别".
class MoneyTotal {
public:
    MoneyTotal() = default;
    MoneyTotal& operator+=(Money m)
    {
        if (total_)
            total_ = total_->checkedAdd(m);
        return *this;
    }
    MoneyTotal& operator+=(const StoredMoney& m);
    // A step that already left the range (nullopt) takes the total out.
    MoneyTotal& operator+=(const std::optional<Money>& m)
    {
        if (!m)
            total_.reset();
        return m ? *this += *m : *this;
    }
    MoneyTotal& operator-=(Money m)
    {
        if (total_)
            total_ = total_->checkedSub(m);
        return *this;
    }
    bool inRange() const { return total_.has_value(); }
    // False once an unreadable amount was added.
    bool readable() const { return !unreadable_; }
    // The total; nullopt once out of range or unreadable.
    std::optional<Money> value() const { return unreadable_ ? std::nullopt : total_; }
    // The total as a stored amount: unreadable once an amount was, nullopt
    // once out of range.
    std::optional<StoredMoney> stored() const;
    // Its text with `decimals` places, as shownTotal.
    QString text(int decimals = 2) const;

private:
    std::optional<Money> total_ = Money();
    bool unreadable_ = false;
    QString unreadableText_;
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
