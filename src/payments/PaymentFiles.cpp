/*
 * Builds the text lines of a record's cash, transfer or cheque payment file from its database
 * lines, and writes them. paymentFileContent reads either the cheque lines by ID or the grouped
 * lines, and stops at the first unreadable amount. For cash and transfer files it also sums the
 * groups and compares that sum with the total of all the record's lines. writePaymentFile turns
 * the content's flags into a PaymentFileResult kind and writes only when nothing refused the file.
 * message() turns that result into the text the user sees.
 */
#include "payments/PaymentFiles.h"

#include "platform/App.h"
#include "platform/TextFile.h"
#include "platform/db/Columns.h"
#include "shell/WrittenFiles.h"

#include <QDir>

namespace Payments {

namespace {

QString text(const QVariant& v)
{
    return Db::toText(v);
}

// A Null value becomes a row of stars of the given width; a missing account in the cash line, for
// example, becomes 20 stars. Any other value becomes its text.
QString orStars(const QVariant& v, int stars)
{
    return v.isNull() ? QString(stars, QLatin1Char('*')) : Db::toText(v);
}

// Columns of the cheque list in GBK bytes.
int gbkWidth(const QString& s)
{
    int w = 0;
    for (QChar c : s)
        w += c.unicode() < 0x80 ? 1 : (c.isLowSurrogate() ? 0 : 2);
    return w;
}

// Puts `item` at column `col` (from 1) of the last line, or of a new line
// when the text already reaches that column.
void at(QStringList& lines, int col, const QString& item)
{
    // The list must already hold a line; each caller in this file pushes one before calling.
    int w = gbkWidth(lines.back());
    if (w >= col) {
        lines.push_back(QString());
        w = 0;
    }
    // Example: after "单位" (width 4), column 50 gets 45 spaces, so the item starts exactly at
    // column 50. When w equals col-1, no spaces are added.
    lines.back() += QString(col - 1 - w, QLatin1Char(' ')) + item;
}

QString rightIn20(const QString& s)
{
    // Pads on the left and keeps the last 20 characters, so the text is right-aligned in 20
    // characters. A longer text loses its leading characters.
    return (QString(20, QLatin1Char(' ')) + s).right(20);
}

QString rule()
{
    return QString(125, QLatin1Char('-'));
}

} // namespace

QString filePrefix(FileKind k)
{
    switch (k) {
    case FileKind::Cash:
        return QStringLiteral("现金_");
    case FileKind::Transfer:
        return QStringLiteral("转账_");
    case FileKind::Cheque:
        break;
    }
    // Cheque leaves the switch to reach this shared return, which also answers any value the
    // switch does not name.
    return QStringLiteral("支票_");
}

QString paymentFilePath(FileKind k, const QString& stamp)
{
    return QDir(Shell::writableFolder()).filePath(filePrefix(k) + stamp + QStringLiteral(".TXT"));
}

namespace {

// A file refused over an amount without a figure: unreadable, naming it,
// or out of range.
void refuse(FileContent& c, const StoredMoney& m)
{
    // An out-of-range amount only sets the flag. Any other unreadable amount keeps its stored
    // text, which BadAmount's message names.
    if (m.isOutOfRange())
        c.outOfRange = true;
    else
        c.unreadable = m.storedText();
}

} // namespace

QString cashLine(const FileGroup& g)
{
    // The amount is reached only after paymentFileContent has checked that it is readable. Fields
    // are '|'-separated, and the branch fields are fixed.
    return g.amount.orRefuse().toString(2) + QLatin1Char('|') + orStars(g.account, 20) + QLatin1Char('|') +
           orStars(g.card, 19) + QLatin1Char('|') + text(g.name) + QStringLiteral("|上海分行|GRHH00310");
}

// The amount in fen, exact: the decimal point moved two places right, also
// for an amount whose fen are past the money range.
QString fenText(Money amount)
{
    // Fast path: when amount×100 fits the money type, its plain text is already the answer.
    // Otherwise the text form is shifted by hand. Example: 12.3456 gives fraction "3456", so whole
    // is "12"+"34" = "1234" and rest is "56", giving "1234.56".
    if (const std::optional<Money> fen = amount.checkedMul(100))
        return fen->toPlainString();
    QString yuan = amount.toString(4);
    const bool negative = yuan.startsWith(QLatin1Char('-'));
    if (negative)
        yuan.remove(0, 1);
    const QString fraction = yuan.section(QLatin1Char('.'), 1, 1);
    QString whole = yuan.section(QLatin1Char('.'), 0, 0) + fraction.left(2);
    QString rest = fraction.mid(2);
    // Strips leading zeros but keeps at least one digit. Example: -0.0500 gives "0"+"05" = "005",
    // which becomes "5"; rest "00" is chopped to nothing, so the result is "-5".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (rest.endsWith(QLatin1Char('0')))
        rest.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + whole +
           (rest.isEmpty() ? QString() : QLatin1Char('.') + rest);
}

QString transferLine(const FileGroup& g)
{
    // The amount goes in as whole fen through fenText. The department name is filled only because
    // the transfer file's groups are read with byDepartment.
    return QStringLiteral("001|") + text(g.deptName) + QLatin1Char('|') + orStars(g.account, 20) +
           QStringLiteral("|310000000|") + text(g.card) + QLatin1Char('|') + text(g.unit) + QStringLiteral("||") +
           text(g.bank) + QStringLiteral("|||0|") + fenText(g.amount.orRefuse()) + QStringLiteral("|01|********");
}

QStringList chequeList(const QString& number, const std::vector<ChequeLine>& lines)
{
    // The title is followed by two empty lines; the third line, still empty, receives the number
    // at column 80.
    QStringList out{QStringLiteral("支票开票清单"), QString(), QString()};
    at(out, 80, QStringLiteral("编号：") + number);
    out << rule() << QStringLiteral("单位");
    at(out, 50, QStringLiteral("用途"));
    // The header's 金额 is right-aligned in the 20 columns starting at column 100, lining up with
    // the amounts written the same way below.
    at(out, 100, rightIn20(QStringLiteral("金额")));
    at(out, 125, QStringLiteral("支票编号"));
    out << rule();
    for (const ChequeLine& l : lines) {
        // Each entry starts a new line with its unit. A unit reaching column 50 pushes the purpose
        // onto a following line, and a long purpose does the same to the amount.
        out << text(l.unit);
        at(out, 50, text(l.purpose));
        at(out, 100, rightIn20(l.amount.text(2)));
    }
    out << rule();
    return out;
}

std::vector<FileGroup> readGroups(const QString& number, bool byDepartment)
{
    using G = FileGroup;
    // What the lines are grouped by, each also selected and read.
    std::vector<Db::Columns<G>::Column> keys{
        Db::column("l.银行", &G::bank), Db::column("l.卡号", &G::card),         Db::column("l.姓名", &G::name),
        Db::column("l.单位", &G::unit), Db::column("l.支票号码", &G::chequeNo), Db::column("d.帐号", &G::account),
    };
    // Only the transfer file adds the department name, so its groups split further by department.
    if (byDepartment)
        keys.push_back(Db::column("d.职能部门名称", &G::deptName));
    // The grouping text is taken before the sum column is appended, so it names only the grouping
    // columns. The same text serves as both GROUP BY and ORDER BY.
    const QString groupBy = Db::Columns<G>(keys).select();
    keys.push_back(Db::sum(QStringLiteral("l.金额"), &G::amount));
    const Db::Columns<G> columns(std::move(keys));
    const QString sql = QStringLiteral("SELECT ") + columns.select() +
                        QStringLiteral(" FROM 报销支付确认清单 l INNER JOIN 报销单表 b ON l.凭证编号 = b.凭证编号"
                                       " INNER JOIN 职能部门new d ON b.部门代号 = d.职能部门编号"
                                       " WHERE l.报销支付单编号 = ? GROUP BY ") +
                        groupBy + QStringLiteral(" ORDER BY ") + groupBy;
    // The record number is bound as the one parameter, not pasted into the SQL.
    return Db::readVector(sql, {number}, columns);
}

std::vector<ChequeLine> readChequeLines(const QString& number)
{
    static const Db::Columns<ChequeLine> columns{
        Db::column("单位", &ChequeLine::unit),
        Db::column("用途", &ChequeLine::purpose),
        Db::column("金额", &ChequeLine::amount),
    };
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 报销支付确认清单 WHERE 报销支付单编号 = ? ORDER BY ID"),
                          {number}, columns);
}

StoredMoney recordTotal(const QString& number)
{
    // A one-field row type, so the summed column can be read through Db::Columns like any other
    // row.
    struct Total {
        StoredMoney sum;
    };
    static const Db::Columns<Total> columns{Db::sum(QStringLiteral("金额"), &Total::sum)};
    // An aggregate gives its one row.
    const std::optional<Total> total =
        Db::readOneRow(QStringLiteral("SELECT ") + columns.select() +
                           QStringLiteral(" FROM 报销支付确认清单 WHERE 报销支付单编号 = ?"),
                       {number}, columns);
    // Without a row, a default StoredMoney is returned; paymentFileContent then tests it with
    // readable() like any other amount.
    return total ? total->sum : StoredMoney();
}

FileContent paymentFileContent(FileKind k, const QString& number)
{
    FileContent c;
    // The cheque list has no totals. fileTotal and recordTotal keep their defaults, and
    // totalsDiffer stays false.
    if (k == FileKind::Cheque) {
        const std::vector<ChequeLine> lines = readChequeLines(number);
        for (const ChequeLine& l : lines)
            if (!l.amount.readable()) {
                refuse(c, l.amount);
                // The first unreadable amount ends the read with no lines, so no partial list is
                // kept.
                return c;
            }
        c.lines = chequeList(number, lines);
        return c;
    }
    MoneyTotal fileTotal;
    for (const FileGroup& g : readGroups(number, k == FileKind::Transfer)) {
        if (!g.amount.readable()) {
            refuse(c, g.amount);
            return c;
        }
        c.lines << (k == FileKind::Cash ? cashLine(g) : transferLine(g));
        // Groups are summed without a per-step check; the range is tested once, after the loop.
        fileTotal += g.amount;
    }
    if (!fileTotal.inRange()) {
        // The lines built so far are discarded, because writePaymentFile writes nothing when
        // outOfRange is set.
        c.outOfRange = true;
        return c;
    }
    c.fileTotal = fileTotal.orRefuse();
    // The record's total is read only after the file's total is known to fit.
    const StoredMoney record = recordTotal(number);
    if (!record.readable()) {
        refuse(c, record);
        return c;
    }
    c.recordTotal = record.orRefuse();
    // Differing totals do not refuse the file; they only set the warning flag.
    c.totalsDiffer = c.fileTotal != c.recordTotal;
    return c;
}

PaymentFileResult writePaymentFile(FileKind k, const QString& number, const QString& path)
{
    PaymentFileResult r;
    r.number = number;
    r.path = path;
    // An empty number stays NoRecord, and nothing is read or written.
    if (number.isEmpty())
        return r;
    FileContent c;
    // Only database errors are caught here; their user text becomes the ReadFailed message.
    try {
        c = paymentFileContent(k, number);
    } catch (const Db::DbError& e) {
        r.kind = PaymentFileResult::ReadFailed;
        r.error = Db::userMessage(e);
        return r;
    }
    // Every path that sets outOfRange or unreadable returns at once, so at most one of the two is
    // set.
    if (c.outOfRange) {
        r.kind = PaymentFileResult::OutOfRange;
        return r;
    }
    if (c.unreadable) {
        r.kind = PaymentFileResult::BadAmount;
        r.error = *c.unreadable;
        return r;
    }
    // writeGbkLines fills r.error with the reason when it fails, and WriteFailed's message appends
    // that reason.
    if (!TextFile::writeGbkLines(path, c.lines, &r.error)) {
        r.kind = PaymentFileResult::WriteFailed;
        return r;
    }
    r.kind = PaymentFileResult::Written;
    // The totals are copied only for a written file, the only kind whose message uses them.
    r.totalsDiffer = c.totalsDiffer;
    r.fileTotal = c.fileTotal;
    r.recordTotal = c.recordTotal;
    return r;
}

QString PaymentFileResult::message() const
{
    switch (kind) {
    case ReadFailed:
        return error;
    case WriteFailed:
        return QStringLiteral("文件“%1”未能生成：").arg(path) + error;
    case OutOfRange:
        return QStringLiteral("金额超出范围，未保存！");
    case BadAmount:
        return QStringLiteral("金额“%1”无法识别，文件未生成").arg(error);
    case Written:
        // A written file with equal totals gives an empty message, which tells the caller there is
        // nothing to show.
        if (totalsDiffer)
            return QStringLiteral("文件合计金额%1与支付确认单%2的明细合计金额%3不符，请核对！")
                .arg(fileTotal.toString(2), number, recordTotal.toString(2));
        break;
    case NoRecord:
        break;
    }
    return QString();
}

} // namespace Payments
