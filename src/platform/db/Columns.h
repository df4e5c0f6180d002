#pragma once
// A query's columns declared once: each entry gives what the statement
// selects and where the row keeps its value, so the select list and the
// reader come from one table and a value is read from the place it was
// selected at.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Db {

namespace Detail {
template <typename T> inline constexpr bool isOptional = false;
template <typename T> inline constexpr bool isOptional<std::optional<T>> = true;
} // namespace Detail

// A column's value as the row keeps it: a text (Query::text), a raw value,
// a key or a whole number, a measure that is no amount (a layout's
// positions and sizes), a flag (toBool), an amount (Query::money), a count
// (Query::count), a day (Query::dateAt) or a moment (Query::dateTimeAt);
// any of them as an optional, none when Null.
template <typename T> T readAs(const Query& q, int i)
{
    if constexpr (Detail::isOptional<T>)
        return q.isNull(i) ? T() : T(readAs<typename T::value_type>(q, i));
    else if constexpr (std::is_same_v<T, QString>)
        return q.text(i);
    else if constexpr (std::is_same_v<T, QVariant>)
        return q.value(i);
    else if constexpr (std::is_same_v<T, qint64>)
        return q.value(i).toLongLong();
    else if constexpr (std::is_same_v<T, int>)
        return q.value(i).toInt();
    else if constexpr (std::is_same_v<T, double>)
        return q.value(i).toDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return toBool(q.value(i));
    else if constexpr (std::is_same_v<T, StoredMoney>)
        return q.money(i);
    else if constexpr (std::is_same_v<T, StoredCount>)
        return q.count(i);
    else if constexpr (std::is_same_v<T, QDate>)
        return q.dateAt(i);
    else if constexpr (std::is_same_v<T, QDateTime>)
        return q.dateTimeAt(i);
    else
        static_assert(!sizeof(T), "no reading for this member's type");
}

template <typename Row> class Columns {
public:
    // Takes the row its value (or values) read from place `at` on.
    using Read = std::function<void(Row&, const Query&, int at)>;

    struct Column {
        // What it selects: one expression for every branch of a UNION, or
        // one for each branch in turn. An entry may select several values
        // ("a, b"), `width` of them.
        QStringList sql;
        int width = 1;
        Read read; // empty: selected for the ORDER BY only
    };

    Columns(std::initializer_list<Column> columns) : columns_(columns) {}
    // Columns put together in turn (one table's columns and another's).
    explicit Columns(std::vector<Column> columns) : columns_(std::move(columns)) {}

    // The select list of a statement, or of a UNION's branch: each entry's
    // expressions in order, comma-separated.
    QString select(int branch = 0) const
    {
        QString out;
        for (const Column& c : columns_) {
            if (!out.isEmpty())
                out += QStringLiteral(", ");
            out += branch < c.sql.size() ? c.sql[branch] : c.sql.front();
        }
        return out;
    }

    // The values selected, which is where a statement's own further
    // columns start.
    int width() const
    {
        int n = 0;
        for (const Column& c : columns_)
            n += c.width;
        return n;
    }

    // The row the query stands on, each value read from its own place.
    Row read(const Query& q) const
    {
        Row row{};
        int at = 0;
        for (const Column& c : columns_) {
            if (c.read)
                c.read(row, q, at);
            at += c.width;
        }
        return row;
    }
    // A row reader for Db::readVector, readRows and readOneRow.
    Row operator()(const Query& q) const { return read(q); }

private:
    std::vector<Column> columns_;
};

// A column read into `member` by the member's type (readAs).
template <typename Row, typename T> typename Columns<Row>::Column column(QStringList sql, T Row::*member)
{
    return {std::move(sql), 1, [member](Row& r, const Query& q, int at) { r.*member = readAs<T>(q, at); }};
}
template <typename Row, typename T> typename Columns<Row>::Column column(const QString& sql, T Row::*member)
{
    return column(QStringList{sql}, member);
}
template <typename Row, typename T> typename Columns<Row>::Column column(const char* sql, T Row::*member)
{
    return column(QStringList{QString::fromUtf8(sql)}, member);
}

// A column read into `member` of the row's `part` (a row that keeps what
// it read beside what it works out).
template <typename Row, typename Part, typename T>
typename Columns<Row>::Column column(const char* sql, Part Row::*part, T Part::*member)
{
    return {QStringList{QString::fromUtf8(sql)}, 1,
            [part, member](Row& r, const Query& q, int at) { (r.*part).*member = readAs<T>(q, at); }};
}

// A column read by hand: `read` takes the row, the query and the column's
// place.
template <typename Row>
typename Columns<Row>::Column column(const QString& sql, std::function<void(Row&, const Query&, int)> read)
{
    return {QStringList{sql}, 1, std::move(read)};
}

// Selected for the ORDER BY only, never read.
template <typename Row> typename Columns<Row>::Column sortKey(QStringList sql)
{
    return {std::move(sql), 1, {}};
}

// A sum of amounts with its unreadable value (Db::moneySum), read with
// Query::moneySum into `member`. `expr` is fixed text.
template <typename Row> typename Columns<Row>::Column sum(const QString& expr, StoredMoney Row::*member)
{
    return {QStringList{moneySum(expr)}, 2,
            [member](Row& r, const Query& q, int at) { r.*member = q.moneySum(at, at + 1); }};
}

// The same for a sum of the connection `d`'s statement.
template <typename Row> typename Columns<Row>::Column sum(const QString& expr, StoredMoney Row::*member, Dialect d)
{
    return {QStringList{moneySum(expr, d)}, 2,
            [member](Row& r, const Query& q, int at) { r.*member = q.moneySum(at, at + 1); }};
}

// A sum and its unreadable value selected by `sql` ("r.sum, r.unreadable",
// as a subquery's moneySum gives them), read with Query::moneySum.
template <typename Row> typename Columns<Row>::Column selectedSum(const QString& sql, StoredMoney Row::*member)
{
    return {QStringList{sql}, 2, [member](Row& r, const Query& q, int at) { r.*member = q.moneySum(at, at + 1); }};
}

// The same sum over the rows of a scalar subquery, "(SELECT … <from>)":
// `from` is its FROM and WHERE, fixed text.
template <typename Row>
typename Columns<Row>::Column subquerySum(const QString& expr, const QString& from, StoredMoney Row::*member)
{
    auto subquery = [&from](const QString& aggregate) {
        return QStringLiteral("(SELECT ") + aggregate + QLatin1Char(' ') + from + QLatin1Char(')');
    };
    return {QStringList{subquery(exactSum(expr)) + QStringLiteral(", ") + subquery(unreadableAmount(expr))}, 2,
            [member](Row& r, const Query& q, int at) { r.*member = q.moneySum(at, at + 1); }};
}

} // namespace Db
