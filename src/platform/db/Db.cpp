#include "platform/db/DbConnection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "platform/db/DriverErrors.h"
#include "platform/db/Odbc.h"
#include "platform/db/ServerCollation.h"
#include "platform/db/ServerForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <climits>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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

// The file a path names, as its device and inode; none when it names no
// file (or where the system gives no such identity).
std::optional<std::pair<quint64, quint64>> fileIdentity(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return std::pair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino));
#else
    Q_UNUSED(path);
#endif
    return std::nullopt;
}

int busyMilliseconds(int commandTimeoutSeconds)
{
    return commandTimeoutSeconds <= 0 ? INT_MAX : commandTimeoutSeconds * 1000;
}

// The optimizer's statistics in the file now ("-" with none); nothing when
// the file cannot be read at once (locked).
std::optional<QByteArray> statisticsOf(sqlite3* h)
{
    sqlite3_busy_timeout(h, 0);
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(h, "SELECT tbl, idx, stat FROM sqlite_stat1", -1, &stmt, nullptr);
    std::optional<QByteArray> out;
    if (rc == SQLITE_OK) {
        QByteArray all("+");
        int step;
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW)
            for (int c = 0; c < 3; ++c)
                all.append(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c))
                    .append(c < 2 ? '\t' : '\n');
        if (step == SQLITE_DONE)
            out = all;
    } else if (rc == SQLITE_ERROR) {
        out = QByteArray("-"); // no such table
    }
    sqlite3_finalize(stmt);
    return out;
}

} // namespace

void setTraceRecorder(std::function<void(const TraceEvent&)> recorder)
{
    traceRecorder() = std::move(recorder);
}

DbConnection::DbConnection() : name_(QStringLiteral("karsodel-%1").arg(++connectionCounter)) {}

DbConnection::~DbConnection()
{
    drainUnread();
    kept_.clear();
    watch_.reset();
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
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMilliseconds(CommandTimeout));
        if (path.startsWith(QLatin1String("file:")))
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        db_.setConnectOptions(options);
        if (!db_.open())
            throw makeError(db_.lastError(), Dialect::Sqlite);
        if (sqlite3* h = sqliteHandle(db_))
            installServerCollation(h);
        openedFile_ = special ? std::nullopt : fileIdentity(path);
        handleFailed_ = false;
        statistics_.clear();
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
                            Odbc::freeTdsOptions(target.odbcConnection, CommandTimeout));
        db_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(ConnectionTimeout));
        const std::vector<int> socketsBefore = Odbc::Watch::serverSockets();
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
            if (!watch_)
                watch_ = std::make_unique<Odbc::Watch>();
            watch_->follow(socketsBefore);
        }
        break;
    }
    }
    reopenOnUse_ = false;
    ++generation_;
    if (traceRecorder())
        traceRecorder()({TraceEvent::Opened, QString(), {}});
}

void DbConnection::Close()
{
    drainUnread();
    kept_.clear();
    if (watch_)
        watch_->stop();
    if (db_.isValid())
        db_.close();
    reopenOnUse_ = false;
}

bool DbConnection::keepsHandleOnReconnect()
{
    if (target.kind != Target::SqliteFile || dialect_ != Dialect::Sqlite || !isOpen() || reopenOnUse_ ||
        handleFailed_ || inTransaction() || unread_ || !openedFile_ || db_.databaseName() != target.sqlitePath ||
        fileIdentity(target.sqlitePath) != openedFile_)
        return false;
    sqlite3* h = sqliteHandle(db_);
    if (!h || !sqlite3_get_autocommit(h))
        return false;
    for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s))
            return false;
    // The statistics are read at the opening: changed since (another
    // client's end analysed the file), the handle is opened afresh.
    const std::optional<QByteArray> statistics = statisticsOf(h);
    sqlite3_busy_timeout(h, busyMilliseconds(CommandTimeout));
    if (!statistics || (!statistics_.isEmpty() && *statistics != statistics_))
        return false;
    statistics_ = *statistics;
    return true;
}

void DbConnection::reconnect()
{
    if (!keepsHandleOnReconnect()) {
        Close();
        Open();
        return;
    }
    // What an opening does beyond the handle: the new lock wait (set above)
    // and the session set-up a server connection would run.
    for (const QString& sql : serverSessionSetup(CommandTimeout))
        logServerStatement(sql, std::source_location::current());
    if (traceRecorder())
        traceRecorder()({TraceEvent::Opened, QString(), {}});
}

void DbConnection::sqliteFailed(int code)
{
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERNAL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        handleFailed_ = true;
        break;
    default:
        break;
    }
}

void DbConnection::reopenLater()
{
    Close();
    reopenOnUse_ = true;
}

void DbConnection::ensureOpen()
{
    if (reopenOnUse_)
        Open();
    else if (!isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"));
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
    rows_.reset();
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
    bool row = false, cutOff = false;
    {
        // A fetch waits for the server as exec does.
        std::optional<Odbc::Watch::Guard> guard;
        if (conn_.watch_ && rows_ && rows_->active())
            guard.emplace(*conn_.watch_, conn_.CommandTimeout);
        row = q_.next();
        cutOff = guard && guard->fired();
    }
    if (row) {
        if (rows_)
            rows_->nextRow();
        return true;
    }
    setUnread(false);
    if (rows_)
        rows_->start(nullptr);
    // The driver's error of a fetch that failed (Qt's drivers set it only
    // then, and exec cleared the last one).
    if (q_.lastError().isValid()) {
        // The rows read so far are not the result: a transaction that
        // read them is undone.
        if (conn_.inTransaction())
            conn_.txBroken_ = true;
        fail(cutOff);
    }
    return false;
}

QVariant Query::rowValue(int i) const
{
    try {
        return rows_->value(i);
    } catch (const DbError& e) {
        const bool cutOff = rows_->cutOff();
        rows_->start(nullptr);
        const_cast<Query*>(this)->setUnread(false);
        const_cast<Query*>(this)->fail(e, cutOff);
    }
}

QVariant Query::value(int i) const
{
    return rows_ && rows_->active() ? rowValue(i) : q_.value(i);
}

QVariant Query::value(const QString& name) const
{
    return rows_ && rows_->active() ? rowValue(rows_->indexOf(name)) : q_.value(name);
}

bool Query::isNull(int i) const
{
    return rows_ && rows_->active() ? rowValue(i).isNull() : q_.isNull(i);
}

bool Query::isNull(const QString& name) const
{
    return rows_ && rows_->active() ? rowValue(rows_->indexOf(name)).isNull() : q_.isNull(name);
}

bool Query::nextResult()
{
    const bool more = q_.nextResult();
    if (rows_)
        rows_->start(more && q_.isSelect() ? Odbc::statementHandle(q_) : nullptr, conn_.watch_.get(),
                     conn_.CommandTimeout);
    return more;
}

void Query::finish()
{
    q_.finish();
    if (rows_)
        rows_->start(nullptr);
    setUnread(false);
    drained_ = false;
}

void Query::finishChecked()
{
    const SQLHANDLE stmt = rows_ && rows_->active() ? Odbc::statementHandle(q_) : nullptr;
    if (stmt) {
        SQLRETURN r;
        bool cutOff = false;
        {
            std::optional<Odbc::Watch::Guard> guard;
            if (conn_.watch_)
                guard.emplace(*conn_.watch_, conn_.CommandTimeout);
            r = SQLMoreResults(stmt);
            cutOff = guard && guard->fired();
        }
        // The driver may take a connection closed under the rest for the
        // result's end.
        if ((r != SQL_NO_DATA && !SQL_SUCCEEDED(r)) || Odbc::connectionDead(conn_.db())) {
            Odbc::Diagnostics d = Odbc::diagnostics(SQL_HANDLE_STMT, stmt);
            if (d.text.isEmpty())
                d.text = QStringLiteral("与服务器的连接已断开");
            DbError e = d.error(conn_.dialect());
            finish();
            if (conn_.inTransaction())
                conn_.txBroken_ = true;
            fail(e, cutOff);
        }
    }
    finish();
}

Query& Query::bind(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString && !v.toString().isValidUtf16())
        throw DbError(QStringLiteral("输入的内容含有无效的字符，未能保存"), -1, DbError::BadText);
    values_.push_back(v);
    return *this;
}

QVariant amountValue(const Money& m, Dialect d)
{
    if (!m.storableOn(d))
        throw DbError(outOfRangeText(FigureWord::Amount), -1, DbError::AmountOutOfRange);
    return QVariant(m.toSqlText());
}

QVariant amountValue(const Money& m)
{
    return amountValue(m, shared().dialect());
}

QVariant amountValue(const std::optional<Money>& m)
{
    return m ? amountValue(*m) : QVariant();
}

Query& Query::bind(const Money& m)
{
    values_.push_back(amountValue(m, conn_.dialect()));
    return *this;
}

Query& Query::exec()
{
    if (conn_.inTransaction() && conn_.txLost_)
        throw DbError(QStringLiteral("事务中途失败，已全部撤销"));
    conn_.ensureOpen();
    if (prepared_ && preparedOn_ != conn_.generation()) {
        // The connection was opened again since: the statement died with it.
        prepared_ = false;
        rows_.reset();
    }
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
            preparedOn_ = conn_.generation();
        }
    }
    if (!prepared_) {
        q_ = QSqlQuery(conn_.db());
        q_.setForwardOnly(true);
        if (!q_.prepare(sql_))
            fail();
        Odbc::setStatementTimeout(q_, conn_.CommandTimeout);
        prepared_ = true;
        preparedOn_ = conn_.generation();
    } else {
        q_.finish();
    }
    setUnread(false);
    drained_ = false;
    // On the server the values are bound on the statement itself (see
    // Odbc::bindValue); they must live until it has run.
    const SQLHANDLE serverStatement = conn_.dialect() == Dialect::SqlServer ? Odbc::statementHandle(q_) : nullptr;
    std::vector<Odbc::BoundValue> serverValues(serverStatement ? values_.size() : 0);
    if (serverStatement) {
        SQLFreeStmt(serverStatement, SQL_RESET_PARAMS);
        for (size_t i = 0; i < values_.size(); ++i)
            if (!SQL_SUCCEEDED(Odbc::bindValue(serverStatement, SQLUSMALLINT(i + 1),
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
    bool ok, cutOff = false;
    {
        std::optional<Odbc::Watch::Guard> guard;
        if (conn_.watch_)
            guard.emplace(*conn_.watch_, conn_.CommandTimeout);
        ok = q_.exec();
        cutOff = guard && guard->fired();
    }
    if (serverStatement)
        SQLFreeStmt(serverStatement, SQL_RESET_PARAMS);
    qCDebug(sqlTrace).noquote() << QStringLiteral("%1 ms").arg(timer.nsecsElapsed() / 1e6, 0, 'f', 3) << sql_;
    if (!ok)
        fail(cutOff);
    // Every ODBC result is read by hand (the SQLite driver's too, whose
    // numbers come as it holds them).
    if (const SQLHANDLE odbcStatement = Odbc::statementHandle(q_)) {
        if (!rows_)
            rows_ = std::make_unique<Odbc::Rows>(conn_.dialect());
        rows_->start(q_.isSelect() ? odbcStatement : nullptr, conn_.watch_.get(), conn_.CommandTimeout);
    }
    if (q_.isSelect())
        setUnread(true);
    return *this;
}

void Query::fail(bool connectionCut)
{
    fail(makeError(q_.lastError(), conn_.dialect()), connectionCut);
}

void Query::fail(DbError e, bool connectionCut)
{
    if (connectionCut)
        e = DbError(QStringLiteral("服务器在%1秒内没有回应，操作已中止，连接已断开\n").arg(conn_.CommandTimeout) +
                        e.text(),
                    e.number(), e.kind());
    conn_.statementFailed(e, connectionCut);
    throw e;
}

void DbConnection::statementFailed(const DbError& e, bool cutOff)
{
    // The server never answered, not even the cancel, or the connection
    // broke: it is opened afresh for the next statement.
    const bool lost = cutOff || (dialect_ == Dialect::SqlServer && Odbc::connectionDead(db_));
    if (dialect_ == Dialect::Sqlite && e.number() >= 0)
        sqliteFailed(e.number());
    if (inTransaction()) {
        // A lock wait that ran out, a deadlock or a broken result leaves the
        // whole transaction to be undone, even if a caller goes on after it.
        if (e.kind() == DbError::LockTimeout || lost)
            txBroken_ = true;
        // The deadlock victim's transaction is gone on the server already.
        if (lost || (dialect_ == Dialect::SqlServer && e.number() == 1205))
            txLost_ = true;
    }
    if (lost)
        reopenLater();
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
    return rows_ && rows_->active() ? rows_->columnCount() : q_.record().count();
}

Transaction::Transaction(DbConnection& conn) : conn_(conn), outer_(conn.txDepth_ == 0)
{
    if (outer_) {
        conn_.ensureOpen();
        conn_.checkNothingUnread(QStringLiteral("BEGIN TRANSACTION"));
        Odbc::Diagnostics failure;
        if (conn_.dialect() == Dialect::Sqlite) {
            QSqlQuery q(conn_.db());
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                throw makeError(q.lastError(), conn_.dialect());
        } else if (!Odbc::beginTransaction(conn_.db(), failure)) {
            throw failure.error(conn_.dialect());
        }
        conn_.txBroken_ = false;
        conn_.txLost_ = false;
    }
    ++conn_.txDepth_;
}

void DbConnection::rollbackNow()
{
    // The driver drains unread results before it ends the transaction.
    drainUnread();
    if (!isOpen())
        return;
    if (dialect_ == Dialect::Sqlite) {
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
        return;
    }
    Odbc::Diagnostics failure;
    const Odbc::Ended ended = Odbc::endTransaction(db_, false, failure);
    // Whatever the server did, a connection left in an unknown state is
    // opened afresh for the next statement.
    if (ended == Odbc::Ended::NoAnswer || ended == Odbc::Ended::DoneButUnsettled)
        reopenLater();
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
        conn_.txLost_ = false;
        conn_.rollbackNow();
        throw DbError(QStringLiteral("事务中途失败，已全部撤销"));
    }
    conn_.drainUnread();
    if (conn_.dialect() == Dialect::Sqlite) {
        QSqlQuery q(conn_.db());
        if (!q.exec(QStringLiteral("COMMIT"))) {
            conn_.sqliteFailed(errorNumber(q.lastError()));
            conn_.rollbackNow();
            throw makeError(q.lastError(), conn_.dialect());
        }
        return;
    }
    // The commit is told as it happened: the server took it (a return to
    // autocommit that failed after it leaves the work saved, and the
    // connection is opened afresh for the next statement), refused it, or
    // left it without an answer, when nobody knows.
    Odbc::Diagnostics failure;
    switch (Odbc::endTransaction(conn_.db(), true, failure)) {
    case Odbc::Ended::Done:
        return;
    case Odbc::Ended::DoneButUnsettled:
        conn_.reopenLater();
        return;
    case Odbc::Ended::NoAnswer:
        conn_.reopenLater();
        throw DbError(failure.text, failure.number, DbError::CommitUnknown);
    case Odbc::Ended::Refused:
        conn_.rollbackNow();
        throw failure.error(conn_.dialect());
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
        conn_.txLost_ = false;
    } else {
        // An inner part failed: the outer guard undoes everything, so its
        // commit cannot land half of the work. The transaction stays open
        // until then, so statements run meanwhile are undone with it rather
        // than landing on their own.
        conn_.txBroken_ = true;
    }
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
        if (insert_.isSelect() && insert_.next()) {
            // Null: the insert added no row.
            id = insert_.value(0);
            break;
        }
    } while (insert_.nextResult());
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
