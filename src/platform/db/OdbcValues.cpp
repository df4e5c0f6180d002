// Values on the server route: bound on the statement and read from it by
// hand, below Qt's ODBC driver.

#include "platform/db/Odbc.h"
#include "platform/db/ServerForm.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <algorithm>
#include <optional>

namespace Db::Odbc {

namespace {

// The handle a driver or result gives as a plain pointer.
SQLHANDLE pointerHandle(const QVariant& h)
{
    if (!h.isValid() || h.typeId() != QMetaType::VoidStar)
        return nullptr;
    return *static_cast<SQLHANDLE const*>(h.constData());
}

template <typename T> T* valueBuffer(BoundValue& b)
{
    b.data = QByteArray(sizeof(T), '\0');
    return reinterpret_cast<T*>(b.data.data());
}

// The size of one piece of a long value read from the driver.
constexpr SQLLEN PieceBytes = 16384;

} // namespace

SQLHANDLE statementHandle(QSqlQuery& q)
{
    return q.result() ? pointerHandle(q.result()->handle()) : nullptr;
}

SQLHANDLE connectionHandle(QSqlDatabase& db)
{
    if (!db.driver() || db.driverName() != QLatin1String("QODBC"))
        return nullptr;
    return pointerHandle(db.driver()->handle());
}

void setStatementTimeout(QSqlQuery& q, int seconds)
{
    if (SQLHANDLE stmt = statementHandle(q))
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

// Qt's driver binds text narrow through FreeTDS (it turns Unicode off for
// that driver), so that a character outside the database's code page would
// be stored changed: text goes as UTF-16 and is declared NVARCHAR. Text of
// ASCII characters alone, which every code page holds alike, is declared
// VARCHAR, so that comparing it with a varchar column keeps that column's
// index seek on 2000 (which converts the column, not the value, to compare
// it with an NVARCHAR value). The declared lengths are fixed (8,000 and
// 4,000, the longest before text and ntext), so a statement prepared once
// keeps its declaration whatever the values. Null is what isNullValue says
// on both databases.
SQLRETURN bindValue(SQLHANDLE stmt, SQLUSMALLINT n, const QVariant& v, BoundValue& b)
{
    const bool null = isNullValue(v);
    b.indicator = null ? SQL_NULL_DATA : 0;
    auto bind = [&](SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, SQLLEN length) {
        return SQLBindParameter(stmt, n, SQL_PARAM_INPUT, cType, sqlType, size, digits, b.data.data(), length,
                                &b.indicator);
    };
    auto fixed = [&](auto value, SQLSMALLINT cType, SQLSMALLINT sqlType) {
        *valueBuffer<decltype(value)>(b) = value;
        return bind(cType, sqlType, 0, 0, 0);
    };
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate d = null ? QDate(1900, 1, 1) : v.toDate();
        DATE_STRUCT* s = valueBuffer<DATE_STRUCT>(b);
        s->year = SQLSMALLINT(d.year());
        s->month = SQLUSMALLINT(d.month());
        s->day = SQLUSMALLINT(d.day());
        return bind(SQL_C_DATE, SQL_DATE, 0, 0, 0);
    }
    case QMetaType::QDateTime: {
        const QDateTime t = null ? QDate(1900, 1, 1).startOfDay() : v.toDateTime();
        TIMESTAMP_STRUCT* s = valueBuffer<TIMESTAMP_STRUCT>(b);
        s->year = SQLSMALLINT(t.date().year());
        s->month = SQLUSMALLINT(t.date().month());
        s->day = SQLUSMALLINT(t.date().day());
        s->hour = SQLUSMALLINT(t.time().hour());
        s->minute = SQLUSMALLINT(t.time().minute());
        s->second = SQLUSMALLINT(t.time().second());
        s->fraction = SQLUINTEGER(t.time().msec()) * 1000000;
        // datetime: "yyyy-mm-dd hh:mm:ss.fff"
        return bind(SQL_C_TIMESTAMP, SQL_TIMESTAMP, 23, 3, 0);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return fixed(SQLINTEGER(v.toInt()), SQL_C_SLONG, SQL_INTEGER);
    case QMetaType::Short:
        return fixed(SQLSMALLINT(v.toInt()), SQL_C_SSHORT, SQL_SMALLINT);
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return fixed(SQLBIGINT(v.toLongLong()), SQL_C_SBIGINT, SQL_BIGINT);
    case QMetaType::Double:
        return fixed(SQLDOUBLE(v.toDouble()), SQL_C_DOUBLE, SQL_DOUBLE);
    case QMetaType::Float:
        return fixed(SQLREAL(v.toFloat()), SQL_C_FLOAT, SQL_REAL);
    case QMetaType::QByteArray: {
        b.data = v.toByteArray();
        if (!null)
            b.indicator = b.data.size();
        return bind(SQL_C_BINARY, SQL_LONGVARBINARY, SQLULEN(std::max<qsizetype>(b.data.size(), 1)), 0, b.data.size());
    }
    default: {
        // Text, and anything else as its text.
        const QString s = null ? QString() : v.toString();
        b.data = QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * qsizetype(sizeof(char16_t)));
        if (!null)
            b.indicator = b.data.size();
        const SQLULEN units = SQLULEN(s.size());
        SQLSMALLINT type;
        SQLULEN size;
        if (goesNarrow(s)) {
            type = units > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
            size = std::max<SQLULEN>(units, 8000);
        } else {
            type = units > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            size = std::max<SQLULEN>(units, 4000);
        }
        return bind(SQL_C_WCHAR, type, size, 0, b.data.size());
    }
    }
}

void Rows::start(SQLHANDLE stmt, Watch* watch, int seconds)
{
    stmt_ = stmt;
    watch_ = watch;
    seconds_ = seconds;
    cutOff_ = false;
    columns_.clear();
    row_.clear();
    read_ = 0;
    if (!stmt)
        return;
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    columns_.resize(size_t(std::max<SQLSMALLINT>(count, 0)));
    for (SQLSMALLINT i = 0; i < count; ++i) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        Column& c = columns_[size_t(i)];
        if (SQL_SUCCEEDED(SQLDescribeColW(stmt, SQLUSMALLINT(i + 1), name, SQLSMALLINT(std::size(name)), &nameLength,
                                          &c.type, &size, &digits, &nullable)))
            c.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                        std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
    }
    row_.resize(columns_.size());
}

void Rows::nextRow()
{
    read_ = 0;
}

int Rows::indexOf(const QString& name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const QVariant& Rows::value(int i)
{
    static const QVariant none;
    if (i < 0 || i >= columnCount())
        return none;
    // The driver gives a row's columns in order: those before `i` are read
    // and kept first.
    for (; read_ <= i; ++read_)
        row_[size_t(read_)] = read(read_);
    return row_[size_t(i)];
}

QVariant Rows::read(int i)
{
    const SQLUSMALLINT column = SQLUSMALLINT(i + 1);
    SQLLEN indicator = 0;
    auto failed = [&] { throw diagnostics(SQL_HANDLE_STMT, stmt_).error(dialect_); };
    // A long value comes in several packets: each piece's wait is bounded
    // as the statement's is.
    auto getData = [&](SQLSMALLINT cType, SQLPOINTER to, SQLLEN size) {
        std::optional<Watch::Guard> guard;
        if (watch_)
            guard.emplace(*watch_, seconds_);
        const SQLRETURN r = SQLGetData(stmt_, column, cType, to, size, &indicator);
        if (guard && guard->fired())
            cutOff_ = true;
        return r;
    };
    // True when the value is not Null.
    auto got = [&](SQLSMALLINT cType, auto& buffer) {
        if (!SQL_SUCCEEDED(getData(cType, &buffer, sizeof buffer)))
            failed();
        return indicator != SQL_NULL_DATA;
    };
    SQLSMALLINT type = columns_[size_t(i)].type;
    switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIT:
    case SQL_BIGINT:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_REAL:
        // An SQLite file's number columns hold any value; the driver gives
        // each as its text (a BLOB as X'…'), which the readers of amounts
        // and counts read as stored.
        if (dialect_ == Dialect::Sqlite)
            type = SQL_WVARCHAR;
        break;
    default:
        break;
    }
    switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIT: {
        SQLINTEGER n = 0;
        return got(SQL_C_SLONG, n) ? QVariant(int(n)) : QVariant(QMetaType::fromType<int>());
    }
    case SQL_BIGINT: {
        SQLBIGINT n = 0;
        return got(SQL_C_SBIGINT, n) ? QVariant(qlonglong(n)) : QVariant(QMetaType::fromType<qlonglong>());
    }
    case SQL_DECIMAL:
    case SQL_NUMERIC: {
        // Money and decimal as the server's decimal text, exact to their
        // last digit (Money::fromVariant reads it); as a double 16 digits
        // and more would come rounded.
        // Written as a double would be: no zeros after the last digit.
        char text[64] = {};
        if (!got(SQL_C_CHAR, text))
            return QVariant(QMetaType::fromType<QString>());
        QString out = QString::fromLatin1(text, qsizetype(qstrnlen(text, sizeof text))).trimmed();
        if (out.contains(QLatin1Char('.'))) {
            while (out.endsWith(QLatin1Char('0')))
                out.chop(1);
            if (out.endsWith(QLatin1Char('.')))
                out.chop(1);
        }
        return out;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_REAL: {
        // As Qt's driver reads them: a double.
        SQLDOUBLE x = 0;
        return got(SQL_C_DOUBLE, x) ? QVariant(double(x)) : QVariant(QMetaType::fromType<double>());
    }
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: {
        TIMESTAMP_STRUCT t{};
        if (!got(SQL_C_TIMESTAMP, t))
            return QVariant(QMetaType::fromType<QDateTime>());
        return QVariant(
            QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000))));
    }
    case SQL_TYPE_DATE:
    case SQL_DATE: {
        DATE_STRUCT d{};
        return got(SQL_C_DATE, d) ? QVariant(QDate(d.year, d.month, d.day)) : QVariant(QMetaType::fromType<QDate>());
    }
    case SQL_TYPE_TIME:
    case SQL_TIME: {
        TIME_STRUCT t{};
        return got(SQL_C_TIME, t) ? QVariant(QTime(t.hour, t.minute, t.second))
                                  : QVariant(QMetaType::fromType<QTime>());
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        QByteArray out;
        QByteArray piece(PieceBytes, '\0');
        for (;;) {
            const SQLRETURN r = getData(SQL_C_BINARY, piece.data(), PieceBytes);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r))
                failed();
            if (indicator == SQL_NULL_DATA)
                return QVariant(QMetaType::fromType<QByteArray>());
            const bool more = indicator == SQL_NO_TOTAL || indicator > PieceBytes;
            out.append(piece.constData(), more ? PieceBytes : indicator);
            if (!more)
                break;
        }
        if (out.isNull())
            out = QByteArray("");
        return out;
    }
    default: {
        // Text of every kind (char, varchar, text, nchar, nvarchar, ntext)
        // and anything else as text, wide and piece by piece until the
        // value ends: the driver's length may be no total, and a narrow
        // read would give the converted text in pieces of the declared
        // width, characters split between them.
        QString out(QLatin1String(""));
        std::vector<char16_t> piece(size_t(PieceBytes / sizeof(char16_t)));
        const SQLLEN room = PieceBytes - SQLLEN(sizeof(char16_t)); // a terminator follows
        for (;;) {
            const SQLRETURN r = getData(SQL_C_WCHAR, piece.data(), PieceBytes);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r))
                failed();
            if (indicator == SQL_NULL_DATA)
                return QVariant(QMetaType::fromType<QString>());
            const bool more = indicator == SQL_NO_TOTAL || indicator > room;
            out.append(reinterpret_cast<const QChar*>(piece.data()),
                       qsizetype(more ? room : indicator) / qsizetype(sizeof(char16_t)));
            if (!more)
                break;
        }
        return out;
    }
    }
}

} // namespace Db::Odbc
