/*
 * Reads, adds, changes and deletes bill books (stock-in records) along with their individual
 * bills. Every book read goes through one select, which joins each book to its issue lines of its
 * latest issue date; bookColumns fixes the select's column list and how each row is read. The list
 * statement adds filters and an order to that select. addBook, updateBook and deleteBook each run
 * inside one transaction. A book may be changed or deleted only while Untouched holds, and its
 * bills are regenerated from the first and last numbers whenever its numbering changes.
 */
#include "bills/stock/Books.h"

#include "bills/stock/BillNumbers.h"
#include "platform/db/Columns.h"

namespace BillsStock {

namespace {

// A book may still change: in stock, not in use and never issued. `bk` is
// the book; the state InStock is bound.
const QString Untouched = QStringLiteral("bk.状态 = ? AND bk.使用 = 0 AND NOT EXISTS (SELECT 1 FROM 票据领用清单 "
                                         "u WHERE u.入库单编号 = bk.入库单编号)");

// The book's columns; the type's name is the caller's (%1).
const Db::Columns<BookRow>& bookColumns()
{
    using B = BookRow;
    // The column order is both the select order and the read order. The %1 in the first entry is
    // replaced by bookSelect's argument: either a joined type name column or an empty literal.
    static const Db::Columns<B> columns{
        Db::column("%1", &B::typeName),
        Db::column("bk.入库单编号", &B::number),
        Db::column("bk.票据类型编号", &B::typeCode),
        Db::column("bk.份数", &B::count),
        Db::column("bk.起始编号", &B::first),
        Db::column("bk.终止编号", &B::last),
        Db::column("bk.税控机编号", &B::machine),
        Db::column("bk.使用", &B::used),
        Db::column("bk.入库时间", &B::stockInDate),
        Db::column("r.领用日期", &B::issueDay),
        Db::column("l.核销日期", &B::lineWriteOffDate),
        Db::column("bk.状态", &B::state),
        Db::column("bk.备注", &B::remark),
        Db::column("bk.税务注销日期", &B::taxCancelDate),
        Db::column("bk.ID", &B::id),
    };
    return columns;
}

// The book columns with its latest issue line: the lines of the book whose
// record has the book's latest issue date (two such lines give two rows).
// That date is read once per book, from the record of its latest line
// (rx), so that a book's lines are read a fixed number of times however
// often it went round.
QString bookSelect(const QString& typeNameColumn)
{
    // %2 and %3 are filled with Db::Sql::top(1) and Db::Sql::limit(1), so the subquery yields one
    // record number, the latest-dated one. A book never issued gets a null rx, so l and r match
    // nothing and the book still appears once, with null issue columns.
    return (QStringLiteral("SELECT ") + bookColumns().select() +
            QStringLiteral(" FROM 票据入库单 bk"
                           " LEFT JOIN 票据领用记录 rx ON rx.票据领用记录编号 = (SELECT %2l2.领用记录编号"
                           " FROM 票据领用清单 l2 INNER JOIN 票据领用记录 r2 ON r2.票据领用记录编号 = l2.领用记录编号"
                           " WHERE l2.入库单编号 = bk.入库单编号 ORDER BY r2.领用日期 DESC%3)"
                           " LEFT JOIN 票据领用清单 l ON l.入库单编号 = bk.入库单编号"
                           " AND (SELECT r1.领用日期 FROM 票据领用记录 r1 WHERE r1.票据领用记录编号 = l.领用记录编号) ="
                           " rx.领用日期"
                           " LEFT JOIN 票据领用记录 r ON r.票据领用记录编号 = l.领用记录编号"))
        .arg(typeNameColumn, Db::Sql::top(1), Db::Sql::limit(1));
}

QString orderClause(BookOrder order)
{
    switch (order) {
    case BookOrder::StockInDate:
        return QStringLiteral(" ORDER BY bk.入库时间, bk.入库单编号");
    case BookOrder::IssueDate:
        return QStringLiteral(" ORDER BY r.领用日期, bk.入库时间, bk.入库单编号");
    case BookOrder::WriteOffDate:
        return QStringLiteral(" ORDER BY l.核销日期, bk.入库时间, r.领用日期, bk.入库单编号");
    case BookOrder::Number:
        break;
    }
    // The number order sorts by the number's length first, so a shorter book number comes before a
    // longer one.
    return QStringLiteral(" ORDER BY %1, bk.入库单编号, bk.入库时间")
        .arg(Db::Sql::len(QStringLiteral("bk.入库单编号")));
}

bool bookExists(const QString& number)
{
    // A number counts as existing exactly when it is not free.
    return !Db::recordNumberFree(QStringLiteral("票据入库单"), QStringLiteral("入库单编号"), number);
}

QVariant nullIfEmpty(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

qint64 largestBookSerial()
{
    // MAX over an empty table is NULL, which toLongLong turns into 0, so the first serial proposed
    // is 1.
    return Db::scalar(QStringLiteral("SELECT MAX(流水号) FROM 票据入库单%1").arg(Db::Sql::updateLock())).toLongLong();
}

QString proposedBookSerial()
{
    // The serial is zero-filled to 8 digits, so a largest of 41 gives "00000042"; a number longer
    // than 8 digits is kept whole.
    return QString::number(largestBookSerial() + 1).rightJustified(8, QLatin1Char('0'));
}

Db::TakenNumber takeBookNumber(const QDate& day)
{
    // The number's prefix is the year of `day` followed by '-', and the number is taken after the
    // largest stored serial.
    return Db::takeRecordNumberAfter(largestBookSerial(), QStringLiteral("票据入库单"), QStringLiteral("入库单编号"),
                                     day.toString(QStringLiteral("yyyy")) + QLatin1Char('-'), 8);
}

Statement bookListStatement(const BookQuery& query)
{
    QString sql;
    QVariantList values;
    // A bill-number search ignores every other filter and finds the group's books that hold that
    // bill. Their type names come from the union of 票据类型 and the managed custom formats, and
    // because the join is INNER, a book whose type is in neither is left out.
    if (query.billNumber) {
        sql = bookSelect(QStringLiteral("t.票据类型")) +
              QStringLiteral(" INNER JOIN (%1) t ON t.票据类型代号 = bk.票据类型编号"
                             " WHERE bk.入库单编号 IN (SELECT p.入库单编号 FROM 票据 p WHERE p.票据编号 = ?)"
                             " AND bk.管理人ID = ?")
                  .arg(QStringLiteral("SELECT 票据类型代号, 票据类型 FROM 票据类型 UNION ALL"
                                      " SELECT 编号字, 格式名称 FROM 票据自定义格式 WHERE 票据管理 = 1"));
        values << *query.billNumber << query.groupId;
    } else {
        // In this branch the type is fixed by the query, so the name column is an empty literal,
        // and listBooks fills it in from query.typeName.
        sql = bookSelect(QStringLiteral("''")) + QStringLiteral(" WHERE bk.票据类型编号 = ? AND bk.管理人ID = ?");
        values << query.typeCode << query.groupId;
        if (query.stockInDays) {
            sql += QStringLiteral(" AND ") + Db::daysWithin(QStringLiteral("bk.入库时间"));
            values << Db::daysWithinValues(query.stockInDays->first, query.stockInDays->second);
        }
        if (query.machine) {
            sql += QStringLiteral(" AND bk.税控机编号 = ?");
            values << *query.machine;
        }
        if (query.range) {
            sql += QStringLiteral(" AND bk.起始编号 = ? AND bk.终止编号 = ?");
            values << query.range->first << query.range->second;
        }
        if (query.state) {
            // TaxCancelled is never stored, so it selects written-off books that have a tax
            // cancellation date, the same rule displayedBookState uses.
            if (*query.state == TaxCancelled) {
                sql += QStringLiteral(" AND bk.状态 = ? AND bk.税务注销日期 IS NOT NULL");
                values << WrittenOff;
            } else {
                sql += QStringLiteral(" AND bk.状态 = ?");
                values << *query.state;
            }
        }
    }
    // The values were appended in the same order as the '?' marks they fill.
    sql += orderClause(query.order);
    return {sql, values};
}

std::vector<BookRow> listBooks(const BookQuery& query)
{
    const Statement s = bookListStatement(query);
    return Db::readVector(s.sql, s.values, [&](const Db::Query& q) {
        BookRow row = bookColumns().read(q);
        if (!query.billNumber)
            row.typeName = query.typeName;
        return row;
    });
}

std::optional<BookRow> readBook(const QString& number)
{
    // Unlike the bill-number list, this join is LEFT, so a book of an unknown type is still read,
    // just without a type name.
    return Db::readOneRow(bookSelect(QStringLiteral("t.票据类型")) +
                              QStringLiteral(" LEFT JOIN (SELECT 票据类型代号, 票据类型 FROM 票据类型 UNION ALL"
                                             " SELECT 编号字, 格式名称 FROM 票据自定义格式 WHERE 票据管理 = 1) t"
                                             " ON t.票据类型代号 = bk.票据类型编号 WHERE bk.入库单编号 = ?"),
                          {number}, bookColumns());
}

qint64 insertBills(const QString& book, const QString& first, const QString& last, const Money& faceValue,
                   bool nullForZero)
{
    Db::Query insert(QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 金额) VALUES (?, ?, ?)"));
    // With nullForZero set, a zero face value is stored as NULL instead of as an amount.
    const QVariant amount = nullForZero && faceValue.isZero() ? QVariant() : Db::amountValue(faceValue);
    // The width is the first number's length as entered, so the range "0001" to "0100" stores the
    // bills "0001" to "0100". The count of bills inserted is returned.
    return forEachBillNumber(first, last, static_cast<int>(first.size()),
                             [&](const QString& n) { insert.run(book, n, amount); });
}

SaveResult addBook(const BookEntry& e, const QDate& today)
{
    SaveResult r;
    // The size check comes before the transaction and before any number is taken, so an oversized
    // range uses up no book number.
    if (rangeExceeds(e.first, e.last, MaxBillsPerBook)) {
        r.outcome = SaveResult::TooManyBills;
        return r;
    }
    // The early returns below leave without calling commit().
    Db::Transaction tx;
    if (e.automaticNumber) {
        const Db::TakenNumber taken = takeBookNumber(today);
        r.number = taken.number;
        r.serial = taken.serial;
    } else {
        r.number = e.number;
        // A typed number is checked here first. The catch below covers the case where another
        // workstation stores the same number between this check and the insert.
        if (bookExists(r.number)) {
            r.outcome = SaveResult::NumberExists;
            return r;
        }
    }
    try {
        r.id = Db::insertReturningId(
            QStringLiteral(
                "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间,"
                " 备注, 税控机编号, 状态, 流水号, 税控) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {e.groupId, r.number, e.typeCode, e.count, e.first, e.last, e.stockInDate, nullIfEmpty(e.remark),
             nullIfEmpty(e.machine), InStock, r.serial ? QVariant(r.serial) : QVariant(), e.taxControlled ? 1 : 0});
    } catch (const Db::DbError&) {
        // A typed number stored by another workstation meanwhile.
        if (!e.automaticNumber && bookExists(r.number)) {
            r.outcome = SaveResult::NumberExists;
            return r;
        }
        // Any other database error is rethrown, as is any error on an automatic number.
        throw;
    }
    // 使用 is read back from the stored row rather than taken from the entry.
    r.used = Db::toBool(Db::scalar(QStringLiteral("SELECT 使用 FROM 票据入库单 WHERE ID = ?"), r.id));
    // The bills are inserted in the same transaction as the book and before commit().
    r.bills = insertBills(r.number, e.first, e.last, e.faceValue, true);
    tx.commit();
    return r;
}

ChangeResult updateBook(const BookEntry& e)
{
    // What decides the book's bills.
    struct Numbering {
        QString typeCode;
        StoredCount count;
        QString first, last;
    };
    static const Db::Columns<Numbering> columns{
        Db::column("bk.票据类型编号", &Numbering::typeCode),
        Db::column("bk.份数", &Numbering::count),
        Db::column("bk.起始编号", &Numbering::first),
        Db::column("bk.终止编号", &Numbering::last),
    };
    Db::Transaction tx;
    // The row is read under the update lock, and only while Untouched holds. A book that is in
    // use, was ever issued or is not in stock reads as none and gives NotUntouched.
    const std::optional<Numbering> stored =
        Db::readOneRow((QStringLiteral("SELECT ") + columns.select() +
                        QStringLiteral(" FROM 票据入库单 bk%1 WHERE bk.入库单编号 = ? AND %2"))
                           .arg(Db::Sql::updateLock(), Untouched),
                       {e.number, InStock}, columns);
    if (!stored)
        return ChangeResult::NotUntouched;
    // Only a change to the type, count, first or last number renumbers the book. A changed date,
    // remark or machine keeps the stored bills.
    const bool renumber = stored->typeCode != e.typeCode || stored->count != StoredCount(e.count) ||
                          stored->first != e.first || stored->last != e.last;
    if (renumber && rangeExceeds(e.first, e.last, MaxBillsPerBook))
        return ChangeResult::TooManyBills;
    QString sql = QStringLiteral("UPDATE 票据入库单 SET 票据类型编号 = ?, 份数 = ?, 起始编号 = ?, 终止编号 = ?,"
                                 " 入库时间 = ?, 备注 = ?");
    QVariantList values{e.typeCode, e.count, e.first, e.last, e.stockInDate, nullIfEmpty(e.remark)};
    // The machine and the 税控 flag are written only for a tax-controlled entry; otherwise both
    // stored columns are left as they are.
    if (e.taxControlled) {
        sql += QStringLiteral(", 税控机编号 = ?, 税控 = 1");
        values << nullIfEmpty(e.machine);
    }
    sql += QStringLiteral(" WHERE 入库单编号 = ?");
    values << e.number;
    Db::Query update(sql);
    // Values are bound in the order of the SET list, followed by the book number for the WHERE.
    for (const QVariant& v : values)
        update.bind(v);
    update.exec();
    if (renumber) {
        // The old bills are deleted and regenerated from the entry's new range and face value.
        Db::execute(QStringLiteral("DELETE FROM 票据 WHERE 入库单编号 = ?"), e.number);
        insertBills(e.number, e.first, e.last, e.faceValue, true);
    }
    tx.commit();
    return ChangeResult::Done;
}

ChangeResult deleteBook(const QString& number)
{
    Db::Transaction tx;
    // The EXISTS applies Untouched, which is written against the alias bk, to the same row matched
    // by ID. Zero rows deleted means there is no such book or the book is no longer untouched.
    if (Db::execute(QStringLiteral("DELETE FROM 票据入库单 WHERE 入库单编号 = ? AND EXISTS (SELECT 1 FROM 票据入库单 bk"
                                   " WHERE bk.ID = 票据入库单.ID AND %1)")
                        .arg(Untouched),
                    number, InStock) == 0)
        return ChangeResult::NotUntouched;
    // The book's bills are deleted only after the book itself was, inside the same transaction.
    Db::execute(QStringLiteral("DELETE FROM 票据 WHERE 入库单编号 = ?"), number);
    tx.commit();
    return ChangeResult::Done;
}

} // namespace BillsStock
