/*
 * Reads and writes the attachment records of one reimbursement line in table 报销附件, and holds the
 * text rules of the screen that shows them. recordRead builds a single column list that serves
 * both as the SELECT list and as the way each row fills a Record, so readRecords and readRecord
 * always read the same columns in the same order. insertRecord and updateRecord bind the same
 * writtenValues list, so both statements' column lists must stay in step with it. The caption
 * texts, the bill total and the key and paste rules of the amount and count boxes need no
 * database.
 */
#include "attachments/AttachmentRecords.h"

#include "platform/db/Columns.h"

#include <QDateTime>
#include <algorithm>

namespace Attachments {

namespace {

// A record's columns; the texts of the list's columns 1..15 are read in
// their order.
const Db::Columns<Record>& recordRead()
{
    // Each text column appends to r.texts, so the order of entries below fixes which list column a
    // text lands in (entry k is column k).
    const auto text = [](const char* sql) {
        return Db::column<Record>(QString::fromUtf8(sql),
                                  [](Record& r, const Db::Query& q, int at) { r.texts << q.text(at); });
    };
    // A number as stored; one that is no number named as its refusal names
    // it (a BLOB as its literal, never its bytes as a figure).
    const auto number = [](const char* sql) {
        // A value that reads as money is shown as the database gives its text; otherwise the
        // stored form is shown in its place.
        return Db::column<Record>(QString::fromUtf8(sql), [](Record& r, const Db::Query& q, int at) {
            const StoredMoney m = q.money(at);
            r.texts << (m.readable() ? q.text(at) : m.storedText());
        });
    };
    // Built once. The fifteen text entries fill list columns 1..15 in order, and ID goes to
    // Record::id, not to texts. Inserting or moving an entry shifts every RecordCol after it.
    static const Db::Columns<Record> columns{
        text("附件类型"),
        text("项目"),
        text("品名"),
        text("型号"),
        text("签报号"),
        number("数量"),
        number("单价"),
        number("金额"),
        Db::column<Record>(QStringLiteral("附件数量"),
                           [](Record& r, const Db::Query& q, int at) {
                               // The bill count is kept as a value too, because recomputeTotal
                               // sums it; its text is added the same way as the other number
                               // columns.
                               r.billCount = q.money(at);
                               r.texts << (r.billCount.readable() ? q.text(at) : r.billCount.storedText());
                           }),
        text("票据编号"),
        text("合同编号"),
        text("备注"),
        text("出票单位"),
        text("采购单编号"),
        text("采购清单ID"),
        Db::column("ID", &Record::id),
    };
    return columns;
}

QString recordSelect()
{
    // select() gives the columns' names in the same order the readers above consume them.
    return QStringLiteral("SELECT ") + recordRead().select() + QStringLiteral(" FROM 报销附件");
}

// Empty box: Null; otherwise the trimmed text (blanks only give "").
QVariant textOrNull(const QString& boxText)
{
    return boxText.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(boxText.trimmed());
}

// A number, as the column is one on the server too.
QVariant numberValue(const Money& m)
{
    // The fixed-point units are divided by Money::Scale into a double for the numeric column.
    return QVariant(static_cast<double>(m.units()) / Money::Scale);
}

// Order must match the INSERT's columns after 报销单明细ID and the UPDATE's SET list: type, 签报号
// (docNo), amount, count, bill number, contract, remark, operator code and the client's current
// time.
QVariantList writtenValues(const RecordInput& in, const QString& userCode)
{
    return {textOrNull(in.type),         textOrNull(in.docNo),    Db::amountValue(in.amount), numberValue(in.billCount),
            textOrNull(in.billNo),       textOrNull(in.contract), textOrNull(in.remark),      userCode,
            QDateTime::currentDateTime()};
}

} // namespace

QStringList recordHeaders()
{
    // Seventeen headers, one per RecordCol 0..16; the ID column has an empty header.
    return {QStringLiteral("序号"),
            QStringLiteral("附件类型"),
            QStringLiteral("项目"),
            QStringLiteral("品名"),
            QStringLiteral("型号规格"),
            QStringLiteral("签报号"),
            QStringLiteral("数量"),
            QStringLiteral("单价"),
            QStringLiteral("金额"),
            QStringLiteral("票据类型"),
            QStringLiteral("票据编号"),
            QStringLiteral("合同编号"),
            QStringLiteral("备注"),
            QStringLiteral("出票单位"),
            QStringLiteral("采购单"),
            QStringLiteral("采购清单"),
            QString()};
}

std::vector<Record> readRecords(qint64 lineId)
{
    // Ordering by ID makes list row n the n-th record by ID, which is what the screen's n counts.
    return Db::readVector(recordSelect() + QStringLiteral(" WHERE 报销单明细ID = ? ORDER BY ID"), {lineId},
                          recordRead());
}

std::optional<Record> readRecord(qint64 id)
{
    // Only the first row is returned; an empty result means the record is gone.
    auto rows = Db::readRows(recordSelect() + QStringLiteral(" WHERE ID = ?"), {id}, recordRead());
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<Money> typedNumber(const QString& boxText)
{
    // Without a digit the box counts as 0, so "" and "." both give Money(). Otherwise Money::parse
    // decides, and it may give nullopt (for example past the money range).
    const bool digit = std::any_of(boxText.begin(), boxText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digit ? Money::parse(boxText) : std::optional<Money>(Money());
}

QString billTotalOf(const std::vector<StoredMoney>& counts)
{
    // A count that cannot be read leaves value() empty, and sum.text() then gives the refusal text
    // in place of a figure.
    MoneyTotal sum(FigureWord::Count);
    for (const StoredMoney& c : counts)
        sum += c;
    const std::optional<Money> total = sum.value();
    // Example: counts 2 and 1.5 give "3.5".
    return total ? total->toPlainString() : sum.text();
}

QString recordCaption(int n, int m, const QString& total)
{
    return QStringLiteral("第 %1 份  共 %2 份  票据张数合计：%3").arg(n).arg(m).arg(total);
}

QString noRecordAtActivationCaption()
{
    // The line break puts the zero-count caption on a second line, which the two-line caption
    // label leaves room for.
    return newRecordCaption() + QStringLiteral("\r\n") + noRecordPagingBackCaption();
}

QString noRecordPagingBackCaption()
{
    return recordCaption(0, 0, QStringLiteral("0"));
}

QString newRecordCaption()
{
    return QStringLiteral("您可以输入新的附件内容");
}

QString formatAmountBox(const QString& text)
{
    // Only what the keys let in is a number: a stored text shown in the box
    // stays as it is.
    if (text.isEmpty() || typableText(text) != text)
        return text;
    // Example: "12.5" becomes "12.50"; a parse failure leaves the text unchanged.
    const std::optional<Money> m = Money::parse(text);
    return m ? m->toString(2) : text;
}

// Boxes 0 and 1 accept digits, a point only while the box has none yet, Backspace and Enter. Any
// other key returns {false, true}: it is discarded and focus moves on. Example: box 0 holds "3.5"
// and '.' is typed, so it is discarded. Every other box takes every key, and only Enter moves on.
KeyOutcome keyRule(int box, QChar key, const QString& boxText)
{
    const bool enter = key == QLatin1Char('\r');
    if (box == 0 || box == 1) {
        const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
        const bool point = key == QLatin1Char('.') && !boxText.contains(QLatin1Char('.'));
        if (!(digit || point || key == QLatin1Char('\b') || enter))
            return {false, true};
    }
    return {true, enter};
}

QString typableText(const QString& text, int* cursor)
{
    QString kept;
    // The cursor steps back once for each dropped character that stood before it. Example: "1a2"
    // with the cursor at 3 gives "12" with the cursor at 2.
    int at = cursor ? *cursor : 0;
    bool point = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // Only the first point is kept; later points drop like letters, so "1.2.3" becomes "1.23".
        const bool firstPoint = c == QLatin1Char('.') && !point;
        if (digit || firstPoint) {
            point = point || firstPoint;
            kept += c;
        } else if (cursor && i < *cursor) {
            --at;
        }
    }
    if (cursor)
        *cursor = at;
    return kept;
}

qint64 insertRecord(qint64 lineId, const RecordInput& in, const QString& userCode)
{
    // The line ID binds first, then writtenValues in the INSERT's column order.
    QVariantList values{lineId};
    values += writtenValues(in, userCode);
    return Db::insertReturningId(
        QStringLiteral(
            "INSERT INTO 报销附件 (报销单明细ID, 附件类型, 签报号, 金额, 附件数量, 票据编号, 合同编号, 备注, "
            "CzyDH, updatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
}

bool updateRecord(qint64 id, const RecordInput& in, const QString& userCode)
{
    // Values bind by position: the nine written values, then the ID for WHERE.
    Db::Query q(QStringLiteral("UPDATE 报销附件 SET 附件类型 = ?, 签报号 = ?, 金额 = ?, 附件数量 = ?, 票据编号 = ?, "
                               "合同编号 = ?, 备注 = ?, CzyDH = ?, updatedate = ? WHERE ID = ?"));
    for (const QVariant& v : writtenValues(in, userCode))
        q.bind(v);
    q.bind(id);
    q.exec();
    // No affected row means no record has that ID any more.
    return q.numRowsAffected() > 0;
}

void deleteRecord(qint64 id)
{
    // Deletes only the 报销附件 row.
    Db::execute(QStringLiteral("DELETE FROM 报销附件 WHERE ID = ?"), id);
}

} // namespace Attachments
