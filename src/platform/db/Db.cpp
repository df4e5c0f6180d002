#include "platform/db/Db.h"

#include "platform/db/ServerCollation.h"
#include "platform/db/ServerForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <atomic>
#include <climits>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

namespace Db {

Q_LOGGING_CATEGORY(sqlTrace, "karsodel.sql", QtInfoMsg)

namespace {

std::atomic<int> connectionCounter{0};

std::function<void(const TraceEvent&)>& traceRecorder()
{
    static std::function<void(const TraceEvent&)> r;
    return r;
}

sqlite3* sqliteHandle(QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = QStringLiteral("数据库错误");
    return t;
}

// SQL Server's error for a function it does not know.
constexpr int UnknownFunction = 195;

int errorNumber(const QSqlError& e)
{
    // Some drivers give several codes; the first is the error's own.
    QString code = e.nativeErrorCode().section(QLatin1Char(';'), 0, 0).trimmed();
    bool ok = false;
    int n = code.toInt(&ok);
    return ok ? n : -1;
}

} // namespace

DbError::Kind errorKind(int number, const QString& text, Dialect d)
{
    if (d == Dialect::Sqlite) {
        // SQLITE_BUSY / SQLITE_LOCKED and their extended codes.
        int primary = number & 0xff;
        if (number >= 0 && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED))
            return DbError::LockTimeout;
        if (text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
            return DbError::LockTimeout;
        return DbError::Other;
    }
    switch (number) {
    case 1222: // lock request time out period exceeded
    case 1205: // chosen as deadlock victim
        return DbError::LockTimeout;
    case 8152: // string or binary data would be truncated
    case 2628:
        return DbError::TooLong;
    default:
        return DbError::Other;
    }
}

namespace {

DbError makeError(const QSqlError& e, Dialect d)
{
    int n = errorNumber(e);
    QString t = errorText(e);
    return DbError(t, n, errorKind(n, t, d));
}

// The ODBC statement handle of a prepared query; null for another driver.
SQLHANDLE statementHandle(QSqlQuery& q)
{
    if (!q.result())
        return nullptr;
    QVariant h = q.result()->handle();
    // The ODBC driver gives its statement handle as a plain pointer.
    if (!h.isValid() || h.typeId() != QMetaType::VoidStar)
        return nullptr;
    return *static_cast<SQLHANDLE const*>(h.constData());
}

// The statement time-out of an ODBC statement, set on its handle (the
// driver layer offers no setting for it).
void setStatementTimeout(QSqlQuery& q, int seconds)
{
    if (SQLHANDLE stmt = statementHandle(q))
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

// The DRIVER an ODBC connection text names.
QString odbcDriver(const QString& odbcConnection)
{
    static const QRegularExpression driver(QStringLiteral("(?:^|;)\\s*DRIVER\\s*=\\s*\\{?([^};]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return driver.match(odbcConnection).captured(1);
}

bool isFreeTds(const QString& odbcConnection)
{
    return odbcDriver(odbcConnection).contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
}

// What FreeTDS is told besides the connection text. The driver hands text
// it reads to Qt's driver narrow, which reads it as UTF-8, so UTF-8 it is,
// whatever the machine's locale. Its Timeout bounds the statements that
// carry no time-out of their own: those Qt's driver sends while it opens the
// connection, the dialect probe and the session setup (plain batches, which
// take no statement attribute through Qt), and the transaction's ends. On a
// server that stops answering the driver waits that long, cancels, and
// waits as long again for the cancel to be taken: half the command
// time-out each, so such a statement ends within the command time-out.
QString freeTdsOptions(const QString& odbcConnection, int commandTimeoutSeconds)
{
    if (!isFreeTds(odbcConnection))
        return QString();
    const bool closed = odbcConnection.trimmed().endsWith(QLatin1Char(';'));
    QString out = (closed ? QString() : QStringLiteral(";")) + QStringLiteral("ClientCharset=UTF-8;");
    if (commandTimeoutSeconds > 0)
        out += QStringLiteral("Timeout=%1;").arg((commandTimeoutSeconds + 1) / 2);
    return out;
}

// One value as the server receives it, bound on the statement by hand:
// Qt's driver binds text narrow through FreeTDS (it turns Unicode off for
// that driver), so that a character outside the database's code page would
// be stored changed. Text goes as UTF-16 and is declared NVARCHAR; text of
// ASCII characters alone, which every code page holds alike, is declared
// VARCHAR, so that comparing it with a varchar column keeps that column's
// index seek on 2000 (which converts the column, not the value, to compare
// it with an NVARCHAR value). The declared lengths are fixed (8,000 and
// 4,000, the longest before text and ntext), so a statement prepared once
// keeps its declaration whatever the values. The other types go as Qt's
// driver binds them.
struct ServerValue {
    QByteArray data;
    SQLLEN indicator = 0;
};

bool asciiOnly(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

template <typename T> T* valueBuffer(ServerValue& b)
{
    b.data = QByteArray(sizeof(T), '\0');
    return reinterpret_cast<T*>(b.data.data());
}

SQLRETURN bindServerValue(SQLHANDLE stmt, SQLUSMALLINT n, const QVariant& v, ServerValue& b)
{
    const bool null = !v.isValid() || v.isNull();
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
        const QDate d = v.toDate();
        DATE_STRUCT* s = valueBuffer<DATE_STRUCT>(b);
        s->year = SQLSMALLINT(d.year());
        s->month = SQLUSMALLINT(d.month());
        s->day = SQLUSMALLINT(d.day());
        return bind(SQL_C_DATE, SQL_DATE, 0, 0, 0);
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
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
        const QString s = v.toString();
        b.data = QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * qsizetype(sizeof(char16_t)));
        if (!null)
            b.indicator = b.data.size();
        const SQLULEN units = SQLULEN(s.size());
        SQLSMALLINT type;
        SQLULEN size;
        if (null || asciiOnly(s)) {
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

} // namespace

void setTraceRecorder(std::function<void(const TraceEvent&)> recorder)
{
    traceRecorder() = std::move(recorder);
}

QString sqliteDriverLockWait(const QString& odbcConnection, int commandTimeoutSeconds)
{
    if (!odbcDriver(odbcConnection).contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return QString();
    // The driver waits its Timeout for a lock, then runs the statement again
    // and waits once more: each wait gets half the command time-out, so the
    // whole wait ends after it. 0 stands for the driver's longest wait.
    const int ms = commandTimeoutSeconds <= 0 ? 1000000 : std::max(1, commandTimeoutSeconds * 500);
    const bool closed = odbcConnection.trimmed().isEmpty() || odbcConnection.trimmed().endsWith(QLatin1Char(';'));
    return (closed ? QString() : QStringLiteral(";")) + QStringLiteral("Timeout=%1;").arg(ms);
}

QString sqliteDriverWholeNumbers(const QString& odbcConnection)
{
    return odbcDriver(odbcConnection).contains(QLatin1String("SQLite"), Qt::CaseInsensitive)
               ? QStringLiteral("BigInt=1;")
               : QString();
}

QString errorNumberAndText(const DbError& e, const QString& separator)
{
    if (e.number() < 0)
        return userMessage(e);
    return QString::number(e.number()) + separator + userMessage(e);
}

QString userMessage(const DbError& e)
{
    switch (e.kind()) {
    case DbError::LockTimeout:
        return QStringLiteral("数据库正被其他用户使用，请稍后再试\n") + e.text();
    case DbError::TooLong:
        return QStringLiteral("输入的内容过长\n") + e.text();
    default:
        return e.text();
    }
}

QStringList serverSessionSetup(int commandTimeoutSeconds)
{
    // The lock wait ends half a second before the command time-out, so that
    // the server's lock error, which the screens name as such, arrives before
    // the driver gives up on the statement with a bare time-out.
    const qint64 s = commandTimeoutSeconds;
    const qint64 ms = s <= 0 ? -1 : std::max(s * 1000 - 500, s * 500);
    // The login's ODBC flag gives the longest text size, but the driver's
    // configuration may set a smaller one at login, which would cut pictures
    // and files short.
    return {QStringLiteral("SET LOCK_TIMEOUT %1").arg(ms), QStringLiteral("SET TEXTSIZE 2147483647")};
}

DbConnection::DbConnection() : name_(QStringLiteral("karsodel-%1").arg(++connectionCounter)) {}

DbConnection::~DbConnection()
{
    drainUnread();
    kept_.clear();
    // A connection that was never opened has not touched the driver layer
    // (the shared object of a program that ends is one).
    if (!added_)
        return;
    if (db_.isValid())
        db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

void DbConnection::Open()
{
    if (db_.isOpen())
        return;
    switch (target.kind) {
    case Target::None:
        throw DbError(QStringLiteral("没有设置数据库"));
    case Target::SqliteFile: {
        const QString& path = target.sqlitePath;
        bool special = path == QLatin1String(":memory:") || path.startsWith(QLatin1String("file:"));
        if (!special && !QFileInfo(path).isFile())
            throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path));
        if (!db_.isValid()) {
            db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            added_ = true;
        }
        db_.setDatabaseName(path);
        int busyMs = CommandTimeout <= 0 ? INT_MAX : CommandTimeout * 1000;
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs);
        if (path.startsWith(QLatin1String("file:")))
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        db_.setConnectOptions(options);
        if (!db_.open())
            throw makeError(db_.lastError(), Dialect::Sqlite);
        if (sqlite3* h = sqliteHandle(db_))
            installServerCollation(h);
        dialect_ = Dialect::Sqlite;
        // What a server connection would run first.
        for (const QString& sql : serverSessionSetup(CommandTimeout))
            logServerStatement(sql, std::source_location::current());
        break;
    }
    case Target::Odbc: {
        if (!db_.isValid()) {
            db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
            added_ = true;
        }
        db_.setDatabaseName(target.odbcConnection + sqliteDriverLockWait(target.odbcConnection, CommandTimeout) +
                            sqliteDriverWholeNumbers(target.odbcConnection) +
                            freeTdsOptions(target.odbcConnection, CommandTimeout));
        db_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(ConnectionTimeout));
        if (!db_.open())
            throw makeError(db_.lastError(), Dialect::SqlServer);
        const auto refuse = [this](const QSqlQuery& q) {
            DbError e = makeError(q.lastError(), Dialect::SqlServer);
            db_.close();
            throw e;
        };
        // The ODBC route also reaches SQLite files (the tests do); the
        // dialect follows the server that answers: SQL Server refuses the
        // function as unknown (195). Any other failure (the server no longer
        // answers) ends the opening. Forward-only, the driver sends each
        // statement as a plain batch: through a server cursor
        // (sp_cursoropen) a SET would end with the call that ran it.
        QSqlQuery probe(db_);
        probe.setForwardOnly(true);
        if (probe.exec(QStringLiteral("SELECT sqlite_version()")))
            dialect_ = Dialect::Sqlite;
        else if (errorNumber(probe.lastError()) == UnknownFunction)
            dialect_ = Dialect::SqlServer;
        else
            refuse(probe);
        probe.finish();
        // An SQLite file's numbers come as decimal text, exact whatever
        // the driver reports: as doubles a stored text would read as its
        // leading digits (Money::fromVariant reads either).
        if (dialect_ == Dialect::Sqlite)
            db_.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (dialect_ == Dialect::SqlServer) {
            for (const QString& sql : serverSessionSetup(CommandTimeout))
                if (!probe.exec(sql))
                    refuse(probe);
        }
        break;
    }
    }
    ++generation_;
    if (traceRecorder())
        traceRecorder()({TraceEvent::Opened, QString(), {}});
}

void DbConnection::Close()
{
    drainUnread();
    kept_.clear();
    if (db_.isValid())
        db_.close();
}

bool DbConnection::isOpen() const
{
    return db_.isValid() && db_.isOpen();
}

void DbConnection::checkNothingUnread(const QString& sql, const Query* self) const
{
#ifdef KARSODEL_ONE_RESULT_CHECK
    if (unread_ && unread_ != self)
        throw DbError(QStringLiteral("同一连接上另一条语句的结果还没有读完，服务器不会执行这条语句。\n"
                                     "未读完的语句：%1\n要执行的语句：%2")
                          .arg(unread_->sql_, sql));
#else
    Q_UNUSED(sql);
    Q_UNUSED(self);
#endif
}

void DbConnection::drainUnread()
{
    if (!unread_)
        return;
    unread_->drained_ = true;
    unread_->unread_ = false;
    unread_ = nullptr;
}

Query::Query(const Statement& sql) : Query(shared(), sql) {}

Query::Query(DbConnection& conn, const Statement& sql)
    : conn_(conn), sql_(sql.text), site_(sql.site), serverText_(sql.serverText)
{
}

Query::~Query()
{
    setUnread(false);
    if (keep_ && prepared_ && conn_.isOpen() && conn_.dialect() == Dialect::Sqlite && !conn_.kept_.contains(sql_)) {
        q_.finish();
        conn_.kept_.insert(sql_, std::move(q_));
    }
}

void Query::setUnread(bool unread)
{
    if (unread == unread_)
        return;
    if (unread) {
        // Without the check the account follows the latest result.
        if (conn_.unread_)
            conn_.unread_->unread_ = false;
        conn_.unread_ = this;
    } else {
        conn_.unread_ = nullptr;
    }
    unread_ = unread;
}

bool Query::next()
{
#ifdef KARSODEL_ONE_RESULT_CHECK
    if (drained_)
        throw DbError(QStringLiteral("事务结束时服务器已丢弃这条语句未读的结果：%1").arg(sql_));
#endif
    const bool row = q_.next();
    if (!row)
        setUnread(false);
    return row;
}

void Query::finish()
{
    q_.finish();
    setUnread(false);
    drained_ = false;
}

Query& Query::bind(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString && !v.toString().isValidUtf16())
        throw DbError(QStringLiteral("输入的内容含有无效的字符，未能保存"), -1, DbError::BadText);
    values_.push_back(v);
    return *this;
}

Query& Query::bind(const Money& m)
{
    values_.push_back(QVariant(m.toSqlText()));
    return *this;
}

Query& Query::exec()
{
    if (!conn_.isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"));
    conn_.checkNothingUnread(sql_, this);
    QElapsedTimer timer;
    timer.start();
    if (serverLogOn()) {
        QStringList types;
        types.reserve(static_cast<qsizetype>(values_.size()));
        for (const QVariant& v : values_)
            types << boundTypeName(v);
        if (types != loggedTypes_) {
            if (!serverText_)
                serverText_ = serverForm(sql_);
            logServerStatement(*serverText_, site_, types);
            loggedTypes_ = std::move(types);
        }
    }
    if (!prepared_ && keep_) {
        const auto kept = conn_.kept_.find(sql_);
        if (kept != conn_.kept_.end()) {
            q_ = std::move(*kept);
            conn_.kept_.erase(kept);
            prepared_ = true;
        }
    }
    if (!prepared_) {
        q_ = QSqlQuery(conn_.db());
        q_.setForwardOnly(true);
        if (!q_.prepare(sql_))
            fail();
        setStatementTimeout(q_, conn_.CommandTimeout);
        prepared_ = true;
    } else {
        q_.finish();
    }
    setUnread(false);
    drained_ = false;
    // On the server the values are bound on the statement itself (see
    // ServerValue); they must live until it has run.
    const SQLHANDLE serverStatement = conn_.dialect() == Dialect::SqlServer ? statementHandle(q_) : nullptr;
    std::vector<ServerValue> serverValues(serverStatement ? values_.size() : 0);
    if (serverStatement) {
        SQLFreeStmt(serverStatement, SQL_RESET_PARAMS);
        for (size_t i = 0; i < values_.size(); ++i)
            if (!SQL_SUCCEEDED(bindServerValue(serverStatement, SQLUSMALLINT(i + 1),
                                               bindValue(values_[i], conn_.dialect()), serverValues[i])))
                throw DbError(QStringLiteral("第%1个值无法传给数据库").arg(i + 1));
    } else {
        for (size_t i = 0; i < values_.size(); ++i)
            q_.bindValue(static_cast<int>(i), bindValue(values_[i], conn_.dialect()));
    }
    if (ValueRecorder::active_)
        ValueRecorder::active_->runs_.push_back({sql_, QVariantList(values_.begin(), values_.end())});
    if (traceRecorder())
        traceRecorder()({TraceEvent::Statement, sql_, values_});
    values_.clear();
    bool ok = q_.exec();
    if (serverStatement)
        SQLFreeStmt(serverStatement, SQL_RESET_PARAMS);
    qCDebug(sqlTrace).noquote() << QStringLiteral("%1 ms").arg(timer.nsecsElapsed() / 1e6, 0, 'f', 3) << sql_;
    if (!ok)
        fail();
    if (q_.isSelect())
        setUnread(true);
    return *this;
}

void Query::fail()
{
    DbError e = makeError(q_.lastError(), conn_.dialect());
    // A lock wait that ran out leaves the whole transaction to be undone,
    // even if a caller goes on after it.
    if (e.kind() == DbError::LockTimeout && conn_.inTransaction())
        conn_.txBroken_ = true;
    throw e;
}

QVariant scalar(Query& q)
{
    return readOneRow(q, [](const Query& row) { return row.value(0); }).value_or(QVariant());
}

ValueRecorder* ValueRecorder::active_ = nullptr;

ValueRecorder::ValueRecorder() : previous_(active_)
{
    active_ = this;
}

ValueRecorder::~ValueRecorder()
{
    active_ = previous_;
}

QList<QVariantList> ValueRecorder::valuesOf(const QString& text) const
{
    QList<QVariantList> out;
    for (const Run& r : runs_)
        if (r.sql.contains(text))
            out.push_back(r.values);
    return out;
}

int Query::columnCount() const
{
    return q_.record().count();
}

Transaction::Transaction(DbConnection& conn) : conn_(conn), outer_(conn.txDepth_ == 0)
{
    if (outer_) {
        if (!conn_.isOpen())
            throw DbError(QStringLiteral("数据库连接未打开"));
        conn_.checkNothingUnread(QStringLiteral("BEGIN TRANSACTION"));
        if (conn_.dialect() == Dialect::Sqlite) {
            QSqlQuery q(conn_.db());
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                throw makeError(q.lastError(), conn_.dialect());
        } else if (!conn_.db().transaction()) {
            throw makeError(conn_.db().lastError(), conn_.dialect());
        }
        conn_.txBroken_ = false;
    }
    ++conn_.txDepth_;
}

void DbConnection::rollbackNow()
{
    // The driver drains unread results before it ends the transaction.
    drainUnread();
    if (!isOpen())
        return;
    if (dialect_ == Dialect::Sqlite)
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    else
        db_.rollback();
}

void Transaction::commit()
{
    if (done_)
        return;
    done_ = true;
    --conn_.txDepth_;
    if (!outer_)
        return;
    if (conn_.txBroken_) {
        conn_.txBroken_ = false;
        conn_.rollbackNow();
        throw DbError(QStringLiteral("事务中途失败，已全部撤销"));
    }
    conn_.drainUnread();
    QSqlError e;
    bool ok;
    if (conn_.dialect() == Dialect::Sqlite) {
        QSqlQuery q(conn_.db());
        ok = q.exec(QStringLiteral("COMMIT"));
        e = q.lastError();
    } else {
        ok = conn_.db().commit();
        e = conn_.db().lastError();
    }
    if (!ok) {
        conn_.rollbackNow();
        throw makeError(e, conn_.dialect());
    }
}

Transaction::~Transaction()
{
    if (done_)
        return;
    --conn_.txDepth_;
    if (outer_) {
        conn_.rollbackNow();
        conn_.txBroken_ = false;
    } else {
        // An inner part failed: the outer guard undoes everything, so its
        // commit cannot land half of the work. The transaction stays open
        // until then, so statements run meanwhile are undone with it rather
        // than landing on their own.
        conn_.txBroken_ = true;
    }
}

namespace {
// The server's text, or SQLite's carrying the server's for the log.
QString rendered(Dialect d, const QString& sqlite, const QString& server)
{
    return d == Dialect::SqlServer ? server : withServerForm(sqlite, server);
}
} // namespace

QString Sql::top(int n, Dialect d)
{
    return rendered(d, QString(), QStringLiteral("TOP %1 ").arg(n));
}

QString Sql::limit(int n, Dialect d)
{
    return rendered(d, QStringLiteral(" LIMIT %1").arg(n), QString());
}

QString Sql::updateLock(Dialect d)
{
    // Part of every record number taken: rendered once.
    static const QString server = QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)");
    static const QString sqlite = rendered(Dialect::Sqlite, QString(), server);
    return d == Dialect::SqlServer ? server : sqlite;
}

bool Sql::tableExists(const QString& table, DbConnection& conn)
{
    const QString server = QStringLiteral("SELECT id FROM sysobjects WHERE id = object_id(?) AND "
                                          "OBJECTPROPERTY(id, N'IsUserTable') = 1");
    if (conn.dialect() == Dialect::SqlServer) {
        Query q(conn, server);
        q.bind(QStringLiteral("[dbo].[%1]").arg(QString(table).replace(QLatin1Char(']'), QStringLiteral("]]"))));
        q.exec();
        return q.next();
    }
    Statement sqlite(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"));
    sqlite.serverText = server;
    Query q(conn, sqlite);
    q.bind(table);
    q.exec();
    return q.next();
}

QString Sql::len(const QString& expr, Dialect d)
{
    return rendered(d, QStringLiteral("LENGTH(RTRIM(%1))").arg(expr), QStringLiteral("LEN(%1)").arg(expr));
}

QString Sql::position(const QString& needle, const QString& haystack, Dialect d)
{
    // INSTR finds an empty needle at 1, CHARINDEX at 0.
    return rendered(d, QStringLiteral("(CASE WHEN %1 = '' THEN 0 ELSE INSTR(%2, %1) END)").arg(needle, haystack),
                    QStringLiteral("CHARINDEX(%1, %2)").arg(needle, haystack));
}

QString Sql::toNumber(const QString& expr, Dialect d)
{
    return rendered(d, QStringLiteral("CAST(%1 AS REAL)").arg(expr), QStringLiteral("CAST(%1 AS FLOAT)").arg(expr));
}

QString Sql::digitsOnly(const QString& expr, Dialect d)
{
    // In the server's width-insensitive collations "１" matches [0-9]; in a
    // binary one only "0" to "9" do, as in GLOB.
    return rendered(d, QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(expr),
                    QStringLiteral("(%1 <> '' AND %1 COLLATE Chinese_PRC_BIN NOT LIKE '%[^0-9]%')").arg(expr));
}

QString Sql::unicode(const QString& fixedText, Dialect d)
{
    const QString quoted =
        QLatin1Char('\'') + QString(fixedText).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return rendered(d, quoted, QLatin1Char('N') + quoted);
}

QString serverInsertBatch(const QString& insertSql)
{
    // NOCOUNT keeps the insert's row count from coming before the ID; it is
    // set back before the ID is read (it would stay on for the session and
    // later statements would report no changed rows), so the ID's result is
    // the batch's last and reading it needs nothing after it to run.
    QString insert = insertSql.trimmed();
    while (insert.endsWith(QLatin1Char(';')))
        insert = insert.chopped(1).trimmed();
    return QStringLiteral("SET NOCOUNT ON; ") + insert +
           QStringLiteral("; SET NOCOUNT OFF; SELECT CAST(SCOPE_IDENTITY() AS BIGINT)");
}

namespace {
DbError noNewId()
{
    return DbError(QStringLiteral("新记录未能保存，没有取得它的编号"));
}

QString checkedInsert(const QString& insertSql)
{
    if (!insertSql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("取新记录编号只能用于插入语句"));
    return insertSql;
}

// The insert as the connection runs it: on the server its batch; on SQLite
// the insert alone, logged as the batch the server would receive.
Statement insertStatement(Dialect d, const Statement& insertSql)
{
    Statement s(checkedInsert(insertSql.text), insertSql.site);
    if (d == Dialect::SqlServer)
        s.text = serverInsertBatch(s.text);
    else if (serverLogOn())
        s.serverText = serverInsertBatch(serverForm(s.text));
    return s;
}

Statement sqliteOnly(const char* text, std::source_location site = std::source_location::current())
{
    Statement s(text, site);
    s.serverText = QString();
    return s;
}
} // namespace

// One batch on the server: SCOPE_IDENTITY() in a separate statement is
// another scope. SQLite reads last_insert_rowid() through the same
// connection; the driver's own last-insert call is not used, as the ODBC
// driver has none.
IdInsert::IdInsert(DbConnection& conn, const Statement& insertSql)
    : conn_(conn), insert_(conn, insertStatement(conn.dialect(), insertSql)),
      lastId_(conn, sqliteOnly("SELECT last_insert_rowid()"))
{
}

qint64 IdInsert::runValues(const QVariantList& values)
{
    for (const QVariant& v : values)
        insert_.bind(v);
    insert_.exec();
    return newId();
}

qint64 IdInsert::newId()
{
    if (conn_.dialect() == Dialect::Sqlite) {
        // Without a new row last_insert_rowid() still gives an earlier ID.
        if (insert_.numRowsAffected() < 1)
            throw noNewId();
        const QVariant id = scalar(lastId_.exec());
        if (!id.isValid())
            throw noNewId();
        return id.toLongLong();
    }
    QVariant id;
    do {
        if (insert_.raw().isSelect() && insert_.next()) {
            // Null: the insert added no row.
            id = insert_.value(0);
            break;
        }
    } while (insert_.raw().nextResult());
    insert_.finish();
    if (!id.isValid() || id.isNull())
        throw noNewId();
    return id.toLongLong();
}

qint64 insertReturningId(const Statement& insertSql, const QVariantList& values, DbConnection& conn)
{
    return IdInsert(conn, insertSql).runValues(values);
}

namespace {
std::shared_ptr<DbConnection>& sharedSlot()
{
    static std::shared_ptr<DbConnection> slot = std::make_shared<DbConnection>();
    return slot;
}
} // namespace

DbConnection& shared()
{
    return *sharedSlot();
}

std::shared_ptr<DbConnection> sharedPointer()
{
    return sharedSlot();
}

void setShared(std::shared_ptr<DbConnection> conn)
{
    // The shared connection closes while the application still stands: at
    // static destruction the driver layer may be gone already.
    static bool closeAtExit = false;
    if (!closeAtExit && QCoreApplication::instance()) {
        qAddPostRoutine([] { sharedSlot() = std::make_shared<DbConnection>(); });
        closeAtExit = true;
    }
    sharedSlot() = conn ? std::move(conn) : std::make_shared<DbConnection>();
}

void executeScript(DbConnection& conn, const QString& script)
{
    sqlite3* h = sqliteHandle(conn.db());
    if (!h)
        throw DbError(QStringLiteral("只能在内嵌数据库上执行脚本"));
    conn.checkNothingUnread(script);
    char* err = nullptr;
    QByteArray utf8 = script.toUtf8();
    if (sqlite3_exec(h, utf8.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        QString text = QString::fromUtf8(err ? err : "script failed");
        sqlite3_free(err);
        throw DbError(text);
    }
}

} // namespace Db
