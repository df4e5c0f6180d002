/*
 * Reads the write-off and tax-cancellation tables into plain structs, and writes one tax
 * cancellation. Each reader pairs a static column list with a hand-built statement. The list's
 * select() gives the SELECT part, and the same list fills each row in Db::readVector, so an
 * entry's place in the list is its place in the statement. The candidate-book statement and its
 * values come from two functions that must agree on placeholder order: the state first, then the
 * type code only when one is given. cancel is the one writer and does all its writing inside a
 * single transaction on the given connection.
 */
#include "bills/writeoff/Records.h"

#include "bills/settings/Readers.h"
#include "bills/stock/BillNumbers.h"
#include "platform/db/Columns.h"
#include "shell/Formats.h"

#include <QRegularExpression>

namespace WriteOff {

QString isoDay(const QVariant& v)
{
    return Shell::isoDay(Db::toDate(v));
}

std::optional<QDate> parseDateBox(const QString& text)
{
    // The \2 backreference makes both separators the same, so "2024/3-5" fails. Month and day take
    // one or two digits: "2024-3-5" gives 2024, 3 and 5.
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})$"));
    // Exactly eight digits, with no separators.
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = separated.match(t);
    QDate d;
    // QDate marks out-of-range parts invalid, so "2024/13/01" ends as no value at the check below.
    // Text matching neither pattern leaves d default-built and invalid, with the same result.
    if (m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    else if ((m = compact.match(t)).hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// The inner joins leave out records whose operator or department row is missing.
std::vector<WriteOffRecord> writeOffRecords(int groupId, const QString& deptCode, const QDate& from, const QDate& to)
{
    using R = WriteOffRecord;
    static const Db::Columns<R> columns{
        Db::column("k.核销记录编号", &R::number),   Db::column("k.核销日期", &R::date),
        Db::column("d.职能部门名称", &R::deptName), Db::column("e.姓名", &R::userName),
        Db::column("k.核销数量", &R::books),        Db::column("k.开票金额", &R::amount),
    };
    QString sql = QStringLiteral("SELECT ") + columns.select() +
                  QStringLiteral(" FROM 票据核销记录 k INNER JOIN 员工档案 e ON k.核销人 = e.工号"
                                 " INNER JOIN 职能部门new d ON k.核销部门代号 = d.职能部门编号"
                                 " WHERE k.管理人ID = ? AND ") +
                  Db::daysWithin(QStringLiteral("k.核销日期"));
    // Values follow the placeholders' order: the group ID, then the date range's values, then the
    // department code, whose condition is appended last.
    QVariantList values = QVariantList{groupId} + Db::daysWithinValues(from, to);
    // An empty code means every department, with no extra condition.
    if (!deptCode.isEmpty()) {
        sql += QStringLiteral(" AND k.核销部门代号 = ?");
        values << deptCode;
    }
    sql += QStringLiteral(" ORDER BY k.核销记录编号");
    return Db::readVector(sql, values, columns);
}

std::vector<WriteOffRecordBook> writeOffRecordBooks(const QString& number)
{
    using B = WriteOffRecordBook;
    static const Db::Columns<B> columns{
        Db::column("t.票据类型", &B::typeName),
        Db::column("h.入库单编号", &B::book),
        Db::column("k.入库时间", &B::stockedIn),
        Db::column("k.起始编号", &B::first),
        Db::column("k.终止编号", &B::last),
        Db::column("h.核销份数", &B::writtenOff),
        Db::column("h.开票份数", &B::written),
        Db::column("h.作废份数", &B::voided),
        Db::column("h.未用份数", &B::unused),
        Db::column("h.预开份数", &B::unpaid),
        Db::column("h.预开金额合计", &B::unpaidAmount),
        Db::column("h.开票金额合计", &B::writtenAmount),
    };
    // The bill types come from the settings' source statement spliced in as a subquery. A book
    // whose type is not found there is left out by the inner join.
    const QString sql = QStringLiteral("SELECT ") + columns.select() +
                        QStringLiteral(" FROM 票据核销 h INNER JOIN 票据入库单 k ON h.入库单编号 = k.入库单编号"
                                       " INNER JOIN (") +
                        BillsSettings::billTypeSourceSql() +
                        QStringLiteral(") t ON k.票据类型编号 = t.票据类型代号"
                                       " WHERE h.核销记录编号 = ? ORDER BY k.入库单编号");
    // Its single placeholder is the record number.
    return Db::readVector(sql, {number}, columns);
}

namespace {

// A tax cancellation's candidate book.
const Db::Columns<CancellableBook>& cancellableColumns()
{
    using B = CancellableBook;
    // A day shown as "YYYY-MM-DD".
    const auto day = [](const char* sql, QString B::*member) {
        // Reads the column through isoDay, so a Null day becomes empty text rather than a date
        // value.
        return Db::column<B>(QString::fromUtf8(sql),
                             [member](B& b, const Db::Query& q, int at) { b.*member = isoDay(q.value(at)); });
    };
    // Built once on first call and returned by reference, so select() and the row filling use the
    // same list.
    static const Db::Columns<B> columns{
        Db::column("k.ID", &B::id),
        Db::column("k.入库单编号", &B::book),
        Db::column("t.票据类型", &B::typeName),
        Db::column("k.起始编号", &B::first),
        Db::column("k.终止编号", &B::last),
        Db::column("k.份数", &B::count),
        day("k.入库时间", &B::stockedIn),
        day("r.领用日期", &B::issued),
        Db::column("d.职能部门名称", &B::deptName),
        Db::column("e.姓名", &B::recipient),
        day("l.归还日期", &B::returned),
        day("l.核销日期", &B::writtenOff),
        Db::column("w.核销说明", &B::remark),
    };
    return columns;
}

} // namespace

// %1 and %2 take the dialect's forms of keeping one row, before the column list and after ORDER
// BY. Each correlated subquery therefore yields one ID, and each book joins to a single issue line
// and a single write-off line.
QString cancellableBooksSql(bool oneType, Db::Dialect dialect)
{
    // The book's latest issue line (by its record's date, then the line)
    // and latest write-off line (by its record's date, then number), each
    // found once per book: a book that went round many times costs its
    // lines, not their pairs.
    QString sql =
        QStringLiteral("SELECT ") + cancellableColumns().select() +
        QStringLiteral(
            " FROM 票据入库单 k"
            " INNER JOIN 票据领用清单 l ON l.ID = (SELECT %1l2.ID FROM 票据领用清单 l2"
            " INNER JOIN 票据领用记录 r2 ON r2.票据领用记录编号 = l2.领用记录编号"
            " WHERE l2.入库单编号 = k.入库单编号 ORDER BY r2.领用日期 DESC, l2.ID DESC%2)"
            " INNER JOIN 票据领用记录 r ON r.票据领用记录编号 = l.领用记录编号"
            " INNER JOIN 票据核销 h ON h.入库单编号 = k.入库单编号 AND h.核销记录编号 = (SELECT %1h2.核销记录编号"
            " FROM 票据核销 h2 INNER JOIN 票据核销记录 w2 ON w2.核销记录编号 = h2.核销记录编号"
            " WHERE h2.入库单编号 = k.入库单编号 ORDER BY w2.核销日期 DESC, w2.核销记录编号 DESC%2)"
            " INNER JOIN 票据核销记录 w ON w.核销记录编号 = h.核销记录编号"
            " INNER JOIN 职能部门new d ON d.职能部门编号 = r.领用部门代号"
            " INNER JOIN 员工档案 e ON e.工号 = r.领用人代号"
            " INNER JOIN 票据类型 t ON t.票据类型代号 = k.票据类型编号"
            " WHERE k.税务注销日期 IS NULL AND k.状态 = ? AND l.归还日期 IS NOT NULL AND l.核销日期 IS NOT NULL")
            .arg(Db::Sql::top(1, dialect), Db::Sql::limit(1, dialect));
    // This placeholder follows the state's, matching the order in cancellableBooksValues.
    if (oneType)
        sql += QStringLiteral(" AND k.票据类型编号 = ?");
    // Ordering by length before the text puts shorter numbers first: "99" (length 2) comes before
    // "100" (length 3), where text order alone would reverse them.
    sql += QStringLiteral(" ORDER BY k.票据类型编号, %1, k.入库单编号")
               .arg(Db::Sql::len(QStringLiteral("k.入库单编号"), dialect));
    return sql;
}

// The state fills the first placeholder. An empty code adds no value, just as the statement then
// has no type condition.
QVariantList cancellableBooksValues(const QString& typeCode)
{
    QVariantList values{BillsStock::WrittenOff};
    if (!typeCode.isEmpty())
        values << typeCode;
    return values;
}

std::vector<CancellableBook> cancellableBooks(const QString& typeCode, Db::DbConnection& conn)
{
    // Both the statement and the values are chosen by the same emptiness test, which keeps
    // placeholders and values in step. The connection's dialect builds the statement it then runs
    // on.
    return Db::readVector(cancellableBooksSql(!typeCode.isEmpty(), conn.dialect()), cancellableBooksValues(typeCode),
                          cancellableColumns(), conn);
}

QStringList billTypeChoices()
{
    struct Type {
        QString code, name;
    };
    static const Db::Columns<Type> columns{Db::column("票据类型代号", &Type::code),
                                           Db::column("票据类型", &Type::name)};
    QStringList choices;
    for (const Type& t : Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                                            QStringLiteral(" FROM 票据类型 ORDER BY 票据类型代号"),
                                        {}, columns))
        choices << t.code + QLatin1Char(' ') + t.name;
    return choices;
}

CancelResult cancel(const Cancellation& c, Db::DbConnection& conn)
{
    CancelResult r;
    // Refused before any database work.
    if (c.number.trimmed().isEmpty()) {
        r.status = CancelResult::NoNumber;
        return r;
    }
    // Every count is checked before the transaction begins, so one unreadable count refuses the
    // whole cancellation with nothing written.
    for (const Cancellation::Book& b : c.books)
        if (!b.count.readable()) {
            r.status = CancelResult::Failed;
            r.error = b.count.refusal() + QStringLiteral("，本次注销未保存");
            return r;
        }
    try {
        // Each return before tx.commit() below leaves the transaction uncommitted.
        Db::Transaction tx(conn);
        const bool taken =
            !Db::recordNumberFree(QStringLiteral("票据税务注销记录"), QStringLiteral("注销记录编号"), c.number, conn);
        // Number and serial go into the result before the Taken check, so the caller gets them
        // whatever the outcome.
        r.number = c.number;
        r.serial = c.serial;
        if (taken) {
            r.status = CancelResult::Taken;
            return r;
        }
        Db::Query header(conn, QStringLiteral("INSERT INTO 票据税务注销记录 (注销记录编号, 注销日期, 注销数量, 注销人,"
                                              " 流水号, 注销说明, CzyDH, updatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // Binds the number, date, line count, user as 注销人, and serial as 流水号. The count is
        // c.books.size(), the number of lines the loop below writes, because any book that fails
        // to stamp returns before commit.
        header.binds(r.number, c.date, static_cast<int>(c.books.size()), c.user, r.serial);
        // An empty remark is stored as a typed Null string, not as empty text.
        header.bind(c.remark.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.remark));
        // The user also fills CzyDH, and today fills updatedate.
        header.binds(c.user, QDate::currentDate()).exec();
        // The day is bound as a date: the server stores it whatever the
        // login's language, the embedded file as "YYYY-MM-DD" text.
        Db::Query stamp(conn, QStringLiteral("UPDATE 票据入库单 SET 税务注销日期 = ? WHERE 入库单编号 = ?"
                                             " AND 税务注销日期 IS NULL AND 状态 = ?"));
        Db::Query line(conn, QStringLiteral("INSERT INTO 票据税务注销清单 (注销记录编号, 入库单编号, 注销份数)"
                                            " VALUES (?, ?, ?)"));
        for (const Cancellation::Book& b : c.books) {
            // The stamp's WHERE repeats the candidate conditions. A book stamped or moved out of
            // the written-off state by someone else since the list was read matches no row. Any
            // count other than one stops with that book named.
            if (stamp.run(c.date, b.book, BillsStock::WrittenOff).numRowsAffected() != 1) {
                r.status = CancelResult::Changed;
                r.book = b.book;
                return r;
            }
            // The counts were already found readable above, so this line is reached only with a
            // readable count.
            line.run(r.number, b.book, b.count.orRefuse());
        }
        tx.commit();
    } catch (const Db::DbError& e) {
        // The commit was sent but its outcome is unknown. It is reported apart from Failed so the
        // screen does not claim that nothing was saved.
        if (e.kind() == Db::DbError::CommitUnknown) {
            r.status = CancelResult::Unknown;
            r.error = Db::userMessage(e);
            return r;
        }
        // Any other database error falls through to the final return with this status.
        r.status = CancelResult::Failed;
        // "<number> <description>", as the screens show a database error.
        r.error = Db::errorNumberAndText(e, QStringLiteral(" "));
    }
    return r;
}

// The inner join leaves out records whose canceller is not in the staff table.
std::vector<CancellationRecord> cancellationRecords(const QDate& from, const QDate& to)
{
    using C = CancellationRecord;
    static const Db::Columns<C> columns{
        Db::column("c.注销记录编号", &C::number),
        Db::column("c.注销日期", &C::date),
        Db::column("e.姓名", &C::userName),
        Db::column("c.注销数量", &C::books),
    };
    const QString sql = QStringLiteral("SELECT ") + columns.select() +
                        QStringLiteral(" FROM 票据税务注销记录 c"
                                       " INNER JOIN 员工档案 e ON c.注销人 = e.工号 WHERE ") +
                        Db::daysWithin(QStringLiteral("c.注销日期")) + QStringLiteral(" ORDER BY c.注销记录编号");
    return Db::readVector(sql, Db::daysWithinValues(from, to), columns);
}

std::vector<CancelledBook> cancelledBooks(const QString& number)
{
    using B = CancelledBook;
    static const Db::Columns<B> columns{
        Db::column("t.票据类型", &B::typeName),  Db::column("c.入库单编号", &B::book),
        Db::column("k.入库时间", &B::stockedIn), Db::column("k.起始编号", &B::first),
        Db::column("k.终止编号", &B::last),      Db::column("c.注销份数", &B::count),
    };
    // Joins 票据类型 directly, unlike writeOffRecordBooks, which uses the settings' type source.
    return Db::readVector(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM 票据税务注销清单 c INNER JOIN 票据入库单 k ON c.入库单编号 = k.入库单编号"
                           " INNER JOIN 票据类型 t ON k.票据类型编号 = t.票据类型代号"
                           " WHERE c.注销记录编号 = ? ORDER BY k.入库单编号"),
        {number}, columns);
}

} // namespace WriteOff
