/*
 * Holds the SQL and the readers behind the bill statistics. Each query's column list is a static
 * Db::Columns that supplies both its SELECT list and its row reader, so the text and the reading
 * stay in step. Counts is a two-level hash, first by state or department and then by type, with
 * every key normalised by codeKey. countStock and countOpenIssues fill it, and stockRows and
 * summaryRows turn it into grid rows with a total row. UsageLookup keeps two prepared statements
 * for one bill's usage and invoicing and remakes them when the shared connection changes. The text
 * functions assemble the usage report with CRLF line ends.
 */
#include "bills/stats/Stats.h"

#include "bills/stock/BillNumbers.h"
#include "platform/db/Columns.h"
#include "platform/db/Db.h"
#include "shell/Formats.h"

namespace BillStats {

namespace {

// The usage report breaks its lines with CRLF.
const QString CRLF = QStringLiteral("\r\n");

// The order text goes into the SQL as given; the callers pass only fixed column expressions.
QList<BillType> readTypes(const QString& order)
{
    static const Db::Columns<BillType> columns{
        Db::column("票据类型代号", &BillType::code),
        Db::column("票据类型", &BillType::name),
        Db::column("税控", &BillType::taxControlled),
    };
    return Db::readRows(
        QStringLiteral("SELECT ") + columns.select() + QStringLiteral(" FROM 票据类型 ORDER BY ") + order, {}, columns);
}

// A count of books by two codes (a state or a department, then a type).
struct CodeCount {
    QString first, type;
    qint64 count = 0;
};

// Its columns follow the GROUP BY of stockCountSql, with the count from COUNT(*).
const Db::Columns<CodeCount>& stockCountColumns()
{
    static const Db::Columns<CodeCount> columns{
        Db::column("B.状态", &CodeCount::first),
        Db::column("T.票据类型代号", &CodeCount::type),
        Db::column("COUNT(*)", &CodeCount::count),
    };
    return columns;
}

// The department comes from the issue record and the type from the stock book.
const Db::Columns<CodeCount>& openIssueColumns()
{
    static const Db::Columns<CodeCount> columns{
        Db::column("R.领用部门代号", &CodeCount::first),
        Db::column("B.票据类型编号", &CodeCount::type),
        Db::column("COUNT(*)", &CodeCount::count),
    };
    return columns;
}

const Db::Columns<HeldBook>& heldBookColumns()
{
    static const Db::Columns<HeldBook> columns{
        Db::column("T.票据类型", &HeldBook::typeName),  Db::column("L.入库单编号", &HeldBook::book),
        Db::column("B.入库时间", &HeldBook::stockedIn), Db::column("R.领用日期", &HeldBook::issued),
        Db::column("B.起始编号", &HeldBook::first),     Db::column("B.终止编号", &HeldBook::last),
        Db::column("B.份数", &HeldBook::copies),
    };
    return columns;
}

const Db::Columns<UsageBlock>& usageBlockColumns()
{
    static const Db::Columns<UsageBlock> columns{
        Db::column("B.状态", &UsageBlock::state),
        Db::column("C.票据类型", &UsageBlock::typeName),
        Db::column("F.职能部门编号", &UsageBlock::departmentCode),
        Db::column("F.职能部门名称", &UsageBlock::departmentName),
    };
    return columns;
}

// A bill's invoicing as stored.
struct StoredInvoicing {
    std::optional<QString> departmentCode;
    std::optional<QDateTime> date;
    std::optional<StoredMoney> amount;
    QString clerk, departmentName;
};

const Db::Columns<StoredInvoicing>& invoicingColumns()
{
    using I = StoredInvoicing;
    static const Db::Columns<I> columns{
        Db::column("A.开票部门编号", &I::departmentCode),
        Db::column("A.开票日期", &I::date),
        Db::column("A.金额", &I::amount),
        Db::column("A.开票人", &I::clerk),
        Db::column("B.职能部门名称", &I::departmentName),
    };
    return columns;
}

} // namespace

// Its three placeholders take the three stock states in order. Books with a tax cancellation date
// are left out.
QString stockCountSql()
{
    return QStringLiteral("SELECT ") + stockCountColumns().select() +
           QStringLiteral(" FROM 票据入库单 B"
                          " INNER JOIN 票据类型 T ON B.票据类型编号 = T.票据类型代号"
                          " WHERE B.税务注销日期 IS NULL AND B.状态 IN (?, ?, ?)"
                          " GROUP BY B.状态, T.票据类型代号");
}

// Counts the issue-list entries that are neither written off (核销日期) nor returned (归还日期) and whose
// book is in the state bound to the placeholder. The counts are grouped by receiving department
// and type.
QString openIssuesSql()
{
    return QStringLiteral("SELECT ") + openIssueColumns().select() +
           QStringLiteral(" FROM 票据领用清单 L"
                          " INNER JOIN 票据入库单 B ON B.入库单编号 = L.入库单编号"
                          " INNER JOIN 票据领用记录 R ON R.票据领用记录编号 = L.领用记录编号"
                          " WHERE L.核销日期 IS NULL AND L.归还日期 IS NULL AND B.状态 = ?"
                          " GROUP BY R.领用部门代号, B.票据类型编号");
}

// Applies the same open-entry test to one department's books, ordered by type code and then book
// number. The placeholders take the department and then the state.
QString heldBooksSql()
{
    return QStringLiteral("SELECT ") + heldBookColumns().select() +
           QStringLiteral(" FROM 票据领用记录 R"
                          " INNER JOIN 票据领用清单 L ON R.票据领用记录编号 = L.领用记录编号"
                          " INNER JOIN 票据入库单 B ON L.入库单编号 = B.入库单编号"
                          " INNER JOIN 票据类型 T ON B.票据类型编号 = T.票据类型代号"
                          " WHERE L.核销日期 IS NULL AND L.归还日期 IS NULL AND R.领用部门代号 = ? AND B.状态 = ?"
                          " ORDER BY B.票据类型编号, L.入库单编号");
}

// The LEFT JOINs keep a book that was never issued, giving it a row with no department. The
// placeholders take the bill number first and the book number second.
QString usageBlocksSql()
{
    return QStringLiteral("SELECT DISTINCT ") + usageBlockColumns().select() +
           QStringLiteral(" FROM 票据 A"
                          " INNER JOIN 票据入库单 B ON A.入库单编号 = B.入库单编号"
                          " INNER JOIN 票据类型 C ON B.票据类型编号 = C.票据类型代号"
                          " LEFT JOIN 票据领用清单 D ON B.入库单编号 = D.入库单编号"
                          " LEFT JOIN 票据领用记录 E ON D.领用记录编号 = E.票据领用记录编号"
                          " LEFT JOIN 职能部门new F ON E.领用部门代号 = F.职能部门编号"
                          " WHERE A.票据编号 = ? AND A.入库单编号 = ?"
                          " ORDER BY F.职能部门编号, B.状态, C.票据类型, F.职能部门名称");
}

// Its placeholders, like those of the usage query, take the bill number and then the book number.
QString invoicingSql()
{
    return QStringLiteral("SELECT ") + invoicingColumns().select() +
           QStringLiteral(" FROM 票据 A"
                          " LEFT JOIN 职能部门new B ON A.开票部门编号 = B.职能部门编号"
                          " WHERE A.票据编号 = ? AND A.入库单编号 = ?");
}

// The code's length sorts first, so "9" comes before "10".
QList<BillType> readTypesByLength()
{
    return readTypes(Db::Sql::len(QStringLiteral("票据类型代号")) + QStringLiteral(", 票据类型代号"));
}

QList<BillType> readTypesByCode()
{
    return readTypes(QStringLiteral("票据类型代号"));
}

// Strips only trailing whitespace and folds case, so "AB  " and "ab" share the key "ab". Leading
// blanks are kept.
QString codeKey(const QString& code)
{
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1).isSpace())
        --end;
    return code.left(end).toCaseFolded();
}

// This order fixes both the placeholder binding in countStock and the row order in stockRows.
const QStringList& stockStates()
{
    static const QStringList states{BillsStock::InStock, BillsStock::Issued, BillsStock::WrittenOff};
    return states;
}

Counts countStock()
{
    const QStringList& states = stockStates();
    Counts counts;
    Db::forEachRow(stockCountSql(), {states[0], states[1], states[2]}, [&](const Db::Query& q) {
        const CodeCount c = stockCountColumns().read(q);
        // The state as the table spells it, whatever the stored case.
        const QString stored = codeKey(c.first);
        for (const QString& s : states)
            if (codeKey(s) == stored)
                counts[s][codeKey(c.type)] += c.count;
    });
    return counts;
}

// Builds one numbered row per state, followed by a 合计 row that is always present. A type missing
// from a state counts 0. With types A and B and an in-stock count {a: 3}, the first row is "1",
// the state, "3", "0".
std::vector<QStringList> stockRows(const QStringList& typeCodes, const Counts& counts)
{
    std::vector<QStringList> rows;
    std::vector<qint64> sums(typeCodes.size(), 0);
    int n = 0;
    for (const QString& state : stockStates()) {
        QStringList row{QString::number(++n), state};
        const QHash<QString, qint64> byType = counts.value(state);
        for (qsizetype i = 0; i < typeCodes.size(); ++i) {
            const qint64 c = byType.value(codeKey(typeCodes[i]), 0);
            sums[i] += c;
            row << QString::number(c);
        }
        rows.push_back(row);
    }
    QStringList total{QString(), QStringLiteral("合计")};
    for (qint64 s : sums)
        total << QString::number(s);
    rows.push_back(total);
    return rows;
}

Counts countOpenIssues()
{
    Counts counts;
    Db::forEachRow(openIssuesSql(), {BillsStock::Issued}, [&](const Db::Query& q) {
        const CodeCount c = openIssueColumns().read(q);
        // The outer key is the folded department code and the inner key is the folded type code.
        counts[codeKey(c.first)][codeKey(c.type)] += c.count;
    });
    return counts;
}

// A department absent from counts shows "-" in every type column and adds nothing to the sums. A
// type missing from a present department shows 0. With departments d1 {t1: 2} and d2 absent, and
// types t1 and t2, the rows are "1" name1 "2" "0", then "2" name2 "-" "-", then the 合计： row with
// "2" "0". The total row appears only when at least one department is given.
std::vector<QStringList> summaryRows(const std::vector<SummaryDepartment>& departments, const QStringList& typeCodes,
                                     const Counts& counts)
{
    std::vector<QStringList> rows;
    std::vector<qint64> sums(typeCodes.size(), 0);
    int n = 0;
    for (const SummaryDepartment& d : departments) {
        QStringList row{QString::number(++n), d.name};
        const auto found = counts.constFind(codeKey(d.code));
        for (qsizetype i = 0; i < typeCodes.size(); ++i) {
            if (found == counts.cend()) {
                row << QStringLiteral("-");
                continue;
            }
            const qint64 c = found->value(codeKey(typeCodes[i]), 0);
            sums[i] += c;
            row << QString::number(c);
        }
        rows.push_back(row);
    }
    if (!rows.empty()) {
        QStringList total{QString(), QStringLiteral("合计：")};
        for (qint64 s : sums)
            total << QString::number(s);
        rows.push_back(total);
    }
    return rows;
}

QList<HeldBook> readHeldBooks(const QString& departmentCode)
{
    return Db::readRows(heldBooksSql(), {departmentCode, BillsStock::Issued}, heldBookColumns());
}

UsageLookup::UsageLookup() = default;
UsageLookup::~UsageLookup() = default;

// Makes or remakes the two statements for the current shared connection.
void UsageLookup::prepare()
{
    // Prepared once per opening: a new sign-in replaces the shared
    // connection, and other screens reopen the same one; the statements
    // follow both.
    std::shared_ptr<Db::DbConnection> current = Db::sharedPointer();
    // Both statements are made together, so checking blocks_ covers both.
    if (current == connection_ && current->generation() == generation_ && blocks_)
        return;
    // The old statements are dropped before connection_ lets go of the connection they were made
    // on.
    invoicing_.reset();
    blocks_.reset();
    connection_ = current;
    generation_ = current->generation();
    // The statements are made here, so they name this place and not the
    // standard library's.
    blocks_ = std::make_unique<Db::Query>(*connection_, Db::Statement(usageBlocksSql()));
    invoicing_ = std::make_unique<Db::Query>(*connection_, Db::Statement(invoicingSql()));
}

QList<UsageBlock> UsageLookup::blocks(const QString& book, const QString& bill)
{
    prepare();
    Db::Query& q = *blocks_;
    // The arguments go in the order of the SQL placeholders: bill first, then book.
    q.run(bill, book);
    QList<UsageBlock> out;
    Db::forEachRow(q, [&](const Db::Query& row) { out.push_back(usageBlockColumns().read(row)); });
    return out;
}

Invoicing UsageLookup::invoicing(const QString& book, const QString& bill)
{
    prepare();
    invoicing_->run(bill, book);
    // The statement is kept: its row is read and its result ended at once.
    const std::optional<StoredInvoicing> stored = Db::readOneRow(*invoicing_, invoicingColumns());
    // No bill row yields a default Invoicing.
    if (!stored)
        return Invoicing();
    Invoicing inv;
    // Counts as invoiced when either the department code or the date is stored.
    inv.written = stored->departmentCode || stored->date;
    inv.departmentCode = stored->departmentCode.value_or(QString());
    if (stored->date)
        inv.date = Shell::shortDateTime(*stored->date);
    if (stored->amount)
        inv.amount = stored->amount->plainText();
    inv.clerk = stored->clerk;
    inv.departmentName = stored->departmentName;
    return inv;
}

QList<UsageBlock> readUsageBlocks(const QString& book, const QString& bill)
{
    // A fresh lookup each call: its statements are made for this one query and then discarded.
    return UsageLookup().blocks(book, bill);
}

Invoicing readInvoicing(const QString& book, const QString& bill)
{
    return UsageLookup().invoicing(book, bill);
}

QString usageHeading()
{
    return QStringLiteral("票据信息：");
}

QString usageBlockText(const UsageBlock& block)
{
    // 无 stands in for the department of a book that has no issue record.
    const QString department = block.departmentCode.isEmpty()
                                   ? QStringLiteral("无")
                                   : block.departmentCode + QLatin1Char(' ') + block.departmentName;
    return CRLF + QStringLiteral("票据类型：") + block.typeName + CRLF + QStringLiteral("状态：") + block.state + CRLF +
           QStringLiteral("领用部门：") + department + CRLF + CRLF;
}

QString invoicingText(const Invoicing& inv)
{
    // An uninvoiced bill gets only the heading and 未开票据.
    if (!inv.written)
        return QStringLiteral("开票信息：") + CRLF + QStringLiteral("未开票据");
    return QStringLiteral("开票信息：") + CRLF + QStringLiteral("开票部门：") + inv.departmentCode + QLatin1Char(' ') +
           inv.departmentName + CRLF + QStringLiteral("开票日期：") + inv.date + CRLF + QStringLiteral("开票金额：") +
           inv.amount + CRLF + QStringLiteral("开票人：") + inv.clerk;
}

// The report is the heading, then each block's text, then the invoicing text.
QString usageReport(const QList<UsageBlock>& blocks, const Invoicing& invoicing)
{
    QString text = usageHeading();
    for (const UsageBlock& b : blocks)
        text += usageBlockText(b);
    return text + invoicingText(invoicing);
}

} // namespace BillStats
