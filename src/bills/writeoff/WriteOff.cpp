#include "bills/writeoff/WriteOff.h"

#include "bills/settings/Readers.h"
#include "bills/stock/BillNumbers.h"
#include "bills/writeoff/Records.h"
#include "platform/db/Columns.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <utility>

namespace WriteOff {

namespace {

// The counted bills of one issue line `l` over its bills `b`.
template <class Book> std::vector<typename Db::Columns<Book>::Column> countedColumns(Db::Dialect d)
{
    const QString written = QStringLiteral("CASE WHEN b.开票日期 IS NOT NULL AND b.作废日期 IS NULL THEN b.金额 END");
    const QString unpaid = QStringLiteral("CASE WHEN b.开票日期 IS NOT NULL AND b.作废日期 IS NULL AND b.预开 = 1"
                                          " AND b.收款日期 IS NULL THEN b.金额 END");
    return {
        Db::sum(written, &Book::writtenAmount, d),
        Db::column("COUNT(CASE WHEN b.开票日期 IS NOT NULL AND b.作废日期 IS NULL THEN 1 END)", &Book::written),
        Db::column("COUNT(CASE WHEN b.作废日期 IS NOT NULL THEN 1 END)", &Book::voided),
        Db::column("COUNT(CASE WHEN b.开票日期 IS NULL AND b.作废日期 IS NULL THEN 1 END)", &Book::unused),
        Db::column("COUNT(CASE WHEN b.开票日期 IS NOT NULL AND b.作废日期 IS NULL AND b.预开 = 1 AND b.收款日期 IS NULL"
                   " THEN 1 END)",
                   &Book::unpaid),
        Db::column("COUNT(CASE WHEN b.核销日期 IS NOT NULL THEN 1 END)", &Book::writtenOff),
        Db::sum(unpaid, &Book::unpaidAmount, d),
        Db::column("l.ID", &Book::lineId),
        Db::column("k.入库单编号", &Book::book),
        Db::column("k.份数", &Book::count),
    };
}

// An issued book's columns: its counted bills, then what the list shows.
Db::Columns<IssuedBook> issuedBookColumns(Db::Dialect d)
{
    using B = IssuedBook;
    std::vector<Db::Columns<B>::Column> columns = countedColumns<B>(d);
    columns.insert(columns.end(),
                   {
                       Db::column<B>(QStringLiteral("r.领用日期"),
                                     [](B& b, const Db::Query& q, int at) {
                                         b.issued = isoDay(q.value(at)).replace(QLatin1Char('-'), QLatin1Char('/'));
                                     }),
                       Db::column("k.起始编号", &B::first),
                       Db::column("k.终止编号", &B::last),
                       Db::column("t.票据类型代号", &B::typeCode),
                       Db::column("t.票据类型", &B::typeName),
                   });
    return Db::Columns<B>(std::move(columns));
}

QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

} // namespace

// The department's issue records lead: the file's statistics otherwise
// lead an embedded file from all issue lines and index the million bills
// anew for each opening. A cross join with its condition in WHERE is an
// inner join on the server, and keeps its left table first on SQLite.
QString issuedBooksSql(const BookFilter& filter, Db::Dialect dialect)
{
    QString sql = QStringLiteral("SELECT ") + issuedBookColumns(dialect).select() +
                  QStringLiteral(" FROM 票据领用记录 r"
                                 " CROSS JOIN 票据领用清单 l"
                                 " INNER JOIN 票据入库单 k ON l.入库单编号 = k.入库单编号"
                                 " INNER JOIN 票据 b ON k.入库单编号 = b.入库单编号"
                                 " INNER JOIN (") +
                  BillsSettings::billTypeSourceSql() +
                  QStringLiteral(") t ON k.票据类型编号 = t.票据类型代号"
                                 " WHERE r.票据领用记录编号 = l.领用记录编号 AND r.领用部门代号 = ? AND k.状态 = ?"
                                 " AND l.归还日期 IS NULL");
    if (!filter.typeName.isEmpty())
        sql += QStringLiteral(" AND t.票据类型 = ?");
    sql += QStringLiteral(" GROUP BY l.ID, k.入库单编号, k.份数, r.领用日期, k.起始编号, k.终止编号, t.票据类型代号,"
                          " t.票据类型");
    if (filter.usedUpOnly)
        sql += QStringLiteral(" HAVING COUNT(CASE WHEN b.开票日期 IS NULL AND b.作废日期 IS NULL THEN 1 END) = 0");
    sql += QStringLiteral(" ORDER BY t.票据类型代号, k.入库单编号, l.ID");
    return sql;
}

QVariantList issuedBooksValues(const BookFilter& filter)
{
    QVariantList values{filter.deptCode, BillsStock::Issued};
    if (!filter.typeName.isEmpty())
        values << filter.typeName;
    return values;
}

std::vector<IssuedBook> issuedBooks(const BookFilter& filter, Db::DbConnection& conn)
{
    // One table for the select list and the read, of the connection read.
    const auto columns = issuedBookColumns(conn.dialect());
    return Db::readVector(issuedBooksSql(filter, conn.dialect()), issuedBooksValues(filter), columns, conn);
}

QString recordNumber(const QString& prefix, qint64 serial)
{
    return prefix + QString::number(serial).rightJustified(5, QLatin1Char('0'));
}

std::optional<Proposal> proposeNumber(const QString& table, const QString& dateColumn, Db::DbConnection& conn)
{
    const Db::Dialect d = conn.dialect();
    // The index of (date, 流水号) gives the latest record at once; a record
    // without a serial comes after those with one.
    Db::Query latest(conn, QStringLiteral("SELECT %1 字 FROM %2 ORDER BY %3 DESC, 流水号 DESC%4")
                               .arg(Db::Sql::top(1, d), table, dateColumn, Db::Sql::limit(1, d)));
    latest.exec();
    if (!latest.next())
        return std::nullopt;
    Proposal p;
    p.prefix = latest.text(0);
    latest.finish();
    // 字 compared as it stands, so that the index of (字, 流水号) gives each
    // largest serial at once; a prefix without text is a Null 字 or an
    // empty one, each read apart. A record without a serial counts as 0.
    qint64 largest = 0;
    const auto readLargest = [&](const QString& where, const QVariantList& values) {
        Db::Query q(conn, QStringLiteral("SELECT MAX(流水号) FROM %1 WHERE %2").arg(table, where));
        for (const QVariant& v : values)
            q.bind(v);
        q.exec();
        const QVariant v = Db::scalar(q);
        largest = std::max(largest, v.isNull() ? qint64(0) : v.toLongLong());
    };
    if (p.prefix.isEmpty()) {
        readLargest(QStringLiteral("字 IS NULL"), {});
        readLargest(QStringLiteral("字 = ''"), {});
    } else {
        readLargest(QStringLiteral("字 = ?"), {p.prefix});
    }
    p.serial = largest + 1;
    return p;
}

int firstUnpaid(const std::vector<TickedBook>& books)
{
    for (size_t i = 0; i < books.size(); ++i)
        if (books[i].unpaid > 0)
            return static_cast<int>(i);
    return -1;
}

int writtenOffCount(const TickedBook& b, bool voidBlank)
{
    return b.written + b.voided + (voidBlank ? b.unused : 0);
}

namespace {

bool sameFigures(const TickedBook& a, const TickedBook& b)
{
    return a.book.compare(b.book, Qt::CaseInsensitive) == 0 && a.count == b.count && a.written == b.written &&
           a.voided == b.voided && a.unused == b.unused && a.writtenAmount == b.writtenAmount && a.unpaid == b.unpaid &&
           a.unpaidAmount == b.unpaidAmount && a.writtenOff == b.writtenOff;
}

// The first ticked book whose line is gone, returned, no longer '领用' or
// shows other figures; empty when all agree. Reads under update locks.
QString changedBook(const std::vector<TickedBook>& books, Db::DbConnection& conn)
{
    const QString lock = Db::Sql::updateLock(conn.dialect());
    QHash<qint64, TickedBook> current;
    QVariantList ids;
    for (const TickedBook& b : books)
        ids << b.lineId;
    const Db::Columns<TickedBook> counted(countedColumns<TickedBook>(conn.dialect()));
    Db::forEachSlice(ids, [&](const QString& marks, const QVariantList& slice) {
        const QString sql = QStringLiteral("SELECT ") + counted.select() +
                            QStringLiteral(" FROM 票据领用清单 l%1"
                                           " INNER JOIN 票据入库单 k%1 ON l.入库单编号 = k.入库单编号"
                                           " INNER JOIN 票据 b%1 ON k.入库单编号 = b.入库单编号"
                                           " WHERE l.ID IN (%2) AND l.归还日期 IS NULL AND k.状态 = ?"
                                           " GROUP BY l.ID, k.入库单编号, k.份数")
                                .arg(lock, marks);
        Db::forEachRow(
            sql, slice + QVariantList{BillsStock::Issued},
            [&](const Db::Query& q) {
                const TickedBook b = counted.read(q);
                current.insert(b.lineId, b);
            },
            conn);
    });
    for (const TickedBook& b : books) {
        auto it = current.constFind(b.lineId);
        if (it == current.constEnd() || !sameFigures(b, *it))
            return b.book;
    }
    return QString();
}

} // namespace

namespace {

// A ticked book's figures as the write stores them.
struct BookFigures {
    int count = 0;
    Money written, unpaid;
};

// The header's figures: the sums of the lines'.
struct HeaderFigures {
    int written = 0, voided = 0, unused = 0, unpaid = 0;
    Money writtenAmount, unpaidAmount;
};

ConfirmResult refused(ConfirmResult::Status status, const QString& error)
{
    ConfirmResult r;
    r.status = status;
    r.error = error;
    return r;
}

// The ticked books' figures, each value refused once and before anything
// is written: the first count without a figure of any book, else book by
// book the first amount without one.
std::optional<ConfirmResult> takeFigures(const std::vector<TickedBook>& books, std::vector<BookFigures>& figures)
{
    figures.assign(books.size(), BookFigures{});
    for (size_t i = 0; i < books.size(); ++i) {
        const std::optional<int>& count = books[i].count.number();
        if (!count)
            return refused(ConfirmResult::Failed, books[i].count.refusal() + QStringLiteral("，本次核销未保存"));
        figures[i].count = *count;
    }
    for (size_t i = 0; i < books.size(); ++i) {
        const std::pair<const StoredMoney*, Money*> amounts[] = {{&books[i].writtenAmount, &figures[i].written},
                                                                 {&books[i].unpaidAmount, &figures[i].unpaid}};
        for (const auto& [stored, figure] : amounts) {
            if (stored->isOutOfRange())
                return refused(ConfirmResult::Failed, QStringLiteral("金额超出范围，未保存！"));
            const std::optional<Money>& amount = stored->amount();
            if (!amount)
                return refused(ConfirmResult::BadAmount,
                               QStringLiteral("金额“%1”无法识别，本次核销未保存").arg(stored->storedText()));
            *figure = *amount;
        }
    }
    return std::nullopt;
}

// A sum of counts as the server's int; nullopt past its range.
std::optional<int> countOf(const MoneyTotal& sum)
{
    const std::optional<Money> v = sum.value();
    if (!v || *v > Money::fromInt(StoredCount::Max) || *v < Money::fromInt(StoredCount::Min))
        return std::nullopt;
    return int(v->units() / Money::Scale);
}

// The header's sums, each added exactly; the refusal when one leaves its
// range (the money range, the server's int), else empty.
QString sumFigures(const std::vector<TickedBook>& books, const std::vector<BookFigures>& figures, HeaderFigures& h)
{
    MoneyTotal written(FigureWord::Count), voided(FigureWord::Count), unused(FigureWord::Count),
        unpaid(FigureWord::Count);
    MoneyTotal writtenAmount, unpaidAmount;
    for (size_t i = 0; i < books.size(); ++i) {
        written += Money::fromInt(books[i].written);
        voided += Money::fromInt(books[i].voided);
        unused += Money::fromInt(books[i].unused);
        unpaid += Money::fromInt(books[i].unpaid);
        writtenAmount += figures[i].written;
        unpaidAmount += figures[i].unpaid;
    }
    const std::optional<Money> writtenSum = writtenAmount.value(), unpaidSum = unpaidAmount.value();
    if (!writtenSum || !unpaidSum)
        return QStringLiteral("金额超出范围，未保存！");
    h.writtenAmount = *writtenSum;
    h.unpaidAmount = *unpaidSum;
    const std::pair<const MoneyTotal*, int*> counts[] = {
        {&written, &h.written}, {&voided, &h.voided}, {&unused, &h.unused}, {&unpaid, &h.unpaid}};
    for (const auto& [sum, count] : counts) {
        const std::optional<int> n = countOf(*sum);
        if (!n)
            return outOfRangeText(FigureWord::Count) + QStringLiteral("，未保存！");
        *count = *n;
    }
    return QString();
}

// Per book the bills voided and marked as asked, the return and the line;
// the book whose line or state changed meanwhile, else empty.
QString writeBooks(const Confirmation& c, const std::vector<BookFigures>& figures, const QString& number,
                   Db::DbConnection& conn)
{
    // Earlier void dates and reasons stay; every bill voided now or
    // before gets the write-off date and operator.
    const QString voidReason = QStringLiteral("核销时作废");
    const QString voidSet =
        QStringLiteral("UPDATE 票据 SET 作废原因 = CASE WHEN 作废日期 IS NULL THEN ? ELSE 作废原因 END,"
                       " 作废日期 = COALESCE(作废日期, ?), 核销日期 = ?, 核销人 = ? WHERE 入库单编号 = ?");
    Db::Query voidBlank(conn, voidSet + QStringLiteral(" AND 开票日期 IS NULL"));
    Db::Query voidUnpaid(conn, voidSet + QStringLiteral(" AND 开票日期 IS NOT NULL AND 预开 = 1 AND 收款日期 IS NULL"));
    Db::Query markWritten(conn, QStringLiteral("UPDATE 票据 SET 核销日期 = ?, 核销人 = ? WHERE 入库单编号 = ?"
                                               " AND 金额 IS NOT NULL AND 核销日期 IS NULL AND 核销人 IS NULL"
                                               " AND 开票日期 IS NOT NULL"));
    Db::Query returnLine(conn, QStringLiteral("UPDATE 票据领用清单 SET 核销日期 = ?, 归还日期 = ?"
                                              " WHERE ID = ? AND 归还日期 IS NULL"));
    Db::Query returnBook(conn, QStringLiteral("UPDATE 票据入库单 SET 状态 = ? WHERE 入库单编号 = ? AND 状态 = ?"));
    Db::Query line(conn, QStringLiteral("INSERT INTO 票据核销 (核销记录编号, 入库单编号, 核销份数, 开票份数,"
                                        " 作废份数, 未用份数, 开票金额合计, 预开份数, 预开金额合计)"
                                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (size_t i = 0; i < c.books.size(); ++i) {
        const TickedBook& b = c.books[i];
        const BookFigures& f = figures[i];
        if (c.voidBlank && b.unused != 0)
            voidBlank.run(voidReason, c.date, c.date, c.user, b.book);
        if (c.voidUnpaid && b.unpaid != 0)
            voidUnpaid.run(voidReason, c.date, c.date, c.user, b.book);
        if (b.writtenOff != f.count)
            markWritten.run(c.date, c.user, b.book);
        if (c.returnBooks) {
            if (returnLine.run(c.date, c.date, b.lineId).numRowsAffected() != 1 ||
                returnBook.run(BillsStock::InStock, b.book, BillsStock::Issued).numRowsAffected() != 1)
                return b.book;
        }
        line.run(number, b.book, writtenOffCount(b, c.voidBlank), b.written, b.voided, b.unused, f.written, b.unpaid,
                 f.unpaid);
    }
    return QString();
}

} // namespace

ConfirmResult confirm(const Confirmation& c, Db::DbConnection& conn)
{
    std::vector<BookFigures> figures;
    if (std::optional<ConfirmResult> refusal = takeFigures(c.books, figures))
        return *refusal;
    ConfirmResult r;
    try {
        Db::Transaction tx(conn);
        // The shown number when it is free, else the next free serial; an
        // emptied box takes the proposal's own serial when it is free.
        const bool blank = c.number.trimmed().isEmpty();
        r.number = c.number;
        r.serial = c.serial;
        if (blank ||
            !Db::recordNumberFree(QStringLiteral("票据核销记录"), QStringLiteral("核销记录编号"), c.number, conn)) {
            const Db::TakenNumber t =
                Db::takeRecordNumberAfter(blank ? c.serial - 1 : c.serial, QStringLiteral("票据核销记录"),
                                          QStringLiteral("核销记录编号"), c.prefix, 5, conn);
            r.number = t.number;
            r.serial = t.serial;
        }

        const QString changed = changedBook(c.books, conn);
        if (!changed.isEmpty()) {
            r.status = ConfirmResult::Changed;
            r.book = changed;
            return r;
        }

        // The header carries the sums of the lines written.
        HeaderFigures h;
        if (const QString refusal = sumFigures(c.books, figures, h); !refusal.isEmpty()) {
            r.status = ConfirmResult::Failed;
            r.error = refusal;
            return r;
        }
        Db::Query header(conn,
                         QStringLiteral("INSERT INTO 票据核销记录 (管理人ID, 核销记录编号, 核销部门代号, 核销日期,"
                                        " 核销数量, 已开数量, 作废数量, 未用数, 预开数量, 开票金额, 预开金额,"
                                        " 空白作废, 预开作废, 核销人, 流水号, 字, 核销说明)"
                                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        header.binds(c.groupId, r.number, c.deptCode, c.date, static_cast<int>(c.books.size()), h.written, h.voided,
                     h.unused, h.unpaid, h.writtenAmount, h.unpaidAmount, c.voidBlank, c.voidUnpaid, c.user, r.serial);
        header.bind(textOrNull(c.prefix)).bind(c.reason).exec();

        const QString returned = writeBooks(c, figures, r.number, conn);
        if (!returned.isEmpty()) {
            r.status = ConfirmResult::Changed;
            r.book = returned;
            return r;
        }
        tx.commit();
    } catch (const Db::DbError& e) {
        r.status = e.kind() == Db::DbError::CommitUnknown ? ConfirmResult::Unknown : ConfirmResult::Failed;
        r.error =
            e.kind() == Db::DbError::AmountOutOfRange ? QStringLiteral("金额超出范围，未保存！") : Db::userMessage(e);
    }
    return r;
}

} // namespace WriteOff
