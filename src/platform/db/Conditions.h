#pragma once
// The pieces of conditions the statements share: IN-list marks, the
// server's text order, LIKE patterns, day ranges, and record numbers.

#include "platform/db/DbConnection.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <vector>

namespace Db {

// The server takes at most 2,100 values in one statement: a list of values
// for IN goes in slices of at most this many.
constexpr qsizetype InListSlice = 500;

// One "?" per value, comma-separated, for an IN list.
QString marks(qsizetype count);

// Calls `each(marks, slice)` for each run of at most InListSlice of the
// values, in order; `marks` holds one "?" per value of the slice. Rows read
// slice by slice are merged by the caller (sums added, order restored with
// compareText).
template <typename F> void forEachSlice(const QVariantList& values, F each)
{
    for (qsizetype start = 0; start < values.size(); start += InListSlice) {
        const QVariantList slice = values.mid(start, InListSlice);
        each(marks(slice.size()), slice);
    }
}

// Texts in the order of the server's default collation (letter case and
// trailing blanks ignored): <0, 0 or >0.
int compareText(const QString& a, const QString& b);

// The text as a LIKE pattern that matches only itself with ESCAPE '!': its
// "!", "%", "_" and "[" escaped, so both databases read it alike.
QString likeEscaped(const QString& text);

// Day ranges, written once so that a stored value with or without a time of
// day gives the same answer on both databases. Each returns a condition
// with two (daysWithin) or one (the others) '?' to bind with the matching
// values function, in that order.
//
// "dated within from..to": column >= start of `from` AND column < start of
// the day after `to`.
QString daysWithin(const QString& column);
QVariantList daysWithinValues(const QDate& from, const QDate& to);
// "started by a day": column < start of the day after `day` (anything on
// that day counts); by a moment: at or before it.
QString startedBy(const QString& column);
QVariantList startedByValues(const QDate& day);
QVariantList startedByValues(const QDateTime& moment);
// "not ended before a day": column IS NULL OR column >= start of `day`
// (inclusive end: ended on that day still counts); exclusive end: column IS
// NULL OR column >= start of the day after `day`.
enum class End { Inclusive, Exclusive };
QString notEndedBy(const QString& column);
QVariantList notEndedByValues(const QDate& day, End end);
// By a moment: not ended at or before it (column IS NULL OR column after it);
// with startedBy, "in force at that moment".
QVariantList notEndedByValues(const QDateTime& moment);
// The values of daysWithin for a whole calendar year.
QVariantList yearValues(int year);

// A new record number: prefix + zero-padded serial. The serial is the
// largest stored one of that prefix and width plus one (1 when none),
// found by reading the numbers in descending order up to the first one
// whose serial is all digits; a number that already exists is passed over.
// Must run inside a Transaction. `table` and `column` are fixed names from
// the code (letters, digits and "_" only, else DbError).
QString takeRecordNumber(const QString& table, const QString& column, const QString& prefix, int width,
                         DbConnection& conn = shared());
// A number and its serial, as takeRecordNumberAfter finds them.
struct TakenNumber {
    QString number;
    qint64 serial = 0;
};
// The same probing, starting after a serial the caller read in its own
// transaction (e.g. MAX of a serial column); gives the number and its serial.
TakenNumber takeRecordNumberAfter(qint64 largestSerial, const QString& table, const QString& column,
                                  const QString& prefix, int width, DbConnection& conn = shared());
// "Is this record number free": no row of `table` holds `number` in
// `column`, read under an update lock, so inside a transaction the answer
// holds until it ends (the server locks the key range the number would
// take). Prepared once for probing several numbers; `table` and `column`
// as for takeRecordNumber.
class RecordNumberCheck {
public:
    RecordNumberCheck(const QString& table, const QString& column, DbConnection& conn = shared());
    bool isFree(const QString& number);

private:
    Query exists_;
};
// One number checked so.
bool recordNumberFree(const QString& table, const QString& column, const QString& number,
                      DbConnection& conn = shared());
// `count` numbers taken one after another so, the probe prepared once for
// all of them (numbering a batch).
std::vector<TakenNumber> takeRecordNumbersAfter(qint64 largestSerial, int count, const QString& table,
                                                const QString& column, const QString& prefix, int width,
                                                DbConnection& conn = shared());

} // namespace Db
