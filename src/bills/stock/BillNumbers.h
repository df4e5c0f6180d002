#pragma once
// Bill numbering and the states the screens show. Numbers are digit
// strings of any length and are computed on their digits, never through a
// machine integer, so a 30-digit range numbers exactly.

#include <QString>
#include <functional>

namespace BillsStock {

// True for a non-empty text of the digits 0-9 only.
bool isDigits(const QString& text);

// The digits without leading zeros ("0" for zero; "" and "000" give "0").
QString numericDigits(const QString& digits);

// Compares two digit strings by value: <0, 0, >0.
int compareNumbers(const QString& a, const QString& b);

// The digit string plus one ("0099" -> "100", without leading zeros).
QString incremented(const QString& digits);
// The digit string minus one, or "-1" below zero ("0" -> "-1").
QString decremented(const QString& digits);
// Sum of two digit strings (without leading zeros).
QString added(const QString& a, const QString& b);

// A number written with leading zeros to `width` digits; a longer number is
// written in full.
QString padded(const QString& digits, int width);

// The bills of a book: every number from the value of `first` to that of
// `last`, ascending, zero-filled to `width` (the length of the first number
// as entered, or of the batch's first number). A last number below the first
// gives none. Texts that are not digits give none. Each number goes to
// `sink`; returns how many were emitted.
qint64 forEachBillNumber(const QString& first, const QString& last, int width,
                         const std::function<void(const QString&)>& sink);

// True when the range from `first` to `last` holds more than `limit`
// numbers (digit strings; a last number below the first holds none).
bool rangeExceeds(const QString& first, const QString& last, qint64 limit);

// The last number the entry panel proposes: count + first - 1, zero-filled
// to the length of `first` (a count of 0 gives the first number minus one).
// Empty when `first` is empty or either text is not a whole number.
QString proposedLastNumber(const QString& countText, const QString& first);

// What a single bill shows.
namespace BillState {
inline const QString WrittenOff = QStringLiteral("已核销");
inline const QString Voided = QStringLiteral("已作废");
inline const QString Unused = QStringLiteral("未使用");
inline const QString Preissued = QStringLiteral("预开");
inline const QString Used = QStringLiteral("已使用");
} // namespace BillState

// A single bill's state from its dates (the first test that holds):
// written off, voided, unused, issued in advance, used.
QString billState(bool writtenOff, bool voided, bool invoiced, bool paid);

// A book's stored states (票据入库单.状态): in stock, issued, written off.
// Statements bind them as values, as the server keeps Chinese text right
// only from Unicode values.
inline const QString InStock = QStringLiteral("在库");
inline const QString Issued = QStringLiteral("领用");
inline const QString WrittenOff = QStringLiteral("核销");
// What a book list shows for a written-off book with a tax cancellation
// date (never stored).
inline const QString TaxCancelled = QStringLiteral("税务注销");

// The state a book list shows: TaxCancelled for a written-off book with a
// tax cancellation date, otherwise the stored state.
QString displayedBookState(const QString& state, bool taxCancelled);

} // namespace BillsStock
