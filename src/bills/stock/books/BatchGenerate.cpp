/*
 * Turns the batch form's texts into a checked Batch, derives each book's number and bill range
 * from it on demand, and writes a whole batch in one database transaction. checkForm is the gate:
 * it fills a Batch only when every check passes, and batchBook relies on the limits it enforces to
 * keep offsets and serials in range. generateBatch and the duplicate lookups build books one index
 * at a time from the same Batch, so the numbers checked are the numbers written. The proposal
 * helpers only fill the form's boxes and never refuse input.
 */
#include "bills/stock/books/BatchGenerate.h"

#include "bills/stock/BillNumbers.h"

#include <QRegularExpression>
#include <limits>

namespace BillBooks {

namespace {

// The leading decimal digits of a text after its blanks ("2023-0001": "2023").
QString leadingDigits(const QString& text)
{
    // The code-point test stops at a digit from another script, which QChar::isDigit alone would
    // accept, so only ASCII digits are kept.
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t.at(n).isDigit() && t.at(n).unicode() < 128)
        ++n;
    return t.left(n);
}

// A leading whole number with an optional sign, as the form's boxes are
// read for a proposal; none gives 0, too large a number the largest.
qint64 leadingInteger(const QString& text)
{
    // No leading number gives 0. A run of digits too long for qint64 saturates to the maximum
    // before the sign is applied, so "-99999999999999999999" gives minus the maximum.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d+)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    qint64 v = m.captured(2).toLongLong(&ok);
    if (!ok)
        v = std::numeric_limits<qint64>::max();
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

// A whole number with an optional sign and nothing else after trimming.
std::optional<qint64> wholeNumber(const QString& text)
{
    // Unlike leadingInteger, trailing text or an out-of-range value is refused: "12a" and
    // "99999999999999999999" both give nullopt.
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

bool allDigits(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^\\d+$"));
    return re.match(t).hasMatch();
}

Refusal informationBox(const QString& message, const QString& focus)
{
    return Refusal{message, focus, true};
}
Refusal plainBox(const QString& message, const QString& focus = QString())
{
    return Refusal{message, focus, false};
}

// Checks 2 and 5: present, a whole number, above 0.
std::optional<Refusal> checkCount(const QString& text, const QString& blankMessage, const QString& box, qint64& value)
{
    // Each refusal focuses `box`. `value` is written only when every test passes, so a refused
    // count leaves the Batch field at its default.
    if (text.trimmed().isEmpty())
        return informationBox(blankMessage, box);
    const auto v = wholeNumber(text);
    if (!v)
        return informationBox(QStringLiteral("请输入整数！"), box);
    if (*v <= 0)
        return informationBox(QStringLiteral("请输入大于0的整数！"), box);
    value = *v;
    return std::nullopt;
}

// `digits` plus `add`, zero-filled to `width` (a longer number keeps all
// its digits).
QString plus(const QString& digits, quint64 add, int width)
{
    return BillsStock::padded(BillsStock::added(digits, QString::number(add)), width);
}

} // namespace

QString formatSerial(qint64 value, int width)
{
    // The magnitude is negated as unsigned, so the most negative qint64 still gets all its digits.
    // The sign goes before the zero-fill, so -5 at width 4 is "-0005" and not "00-5".
    const QString digits =
        QString::number(value < 0 ? -static_cast<quint64>(value) : value).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

BatchBook batchBook(const Batch& b, qint64 index)
{
    // Every bill keeps the first bill's length. Example: first bill "000100" with 50 per book,
    // index 2: the offset is 100, so the book runs from "000200" to "000249".
    const int width = static_cast<int>(b.firstBill.size());
    BatchBook book;
    // checkForm caps books × perBook at 1,000,000 and index is below books, so this unsigned
    // offset stays small.
    const quint64 offset = static_cast<quint64>(index) * static_cast<quint64>(b.perBook);
    book.firstBill = plus(b.firstBill, offset, width);
    book.lastBill = plus(b.firstBill, offset + static_cast<quint64>(b.perBook) - 1, width);
    // Serial rule example: prefix "A", first serial 7, width 8, index 2 gives "A00000009".
    // checkForm has already refused any first serial whose sum with the book count overflows.
    book.number =
        b.prefix + (b.rule == BookRule::Serial ? formatSerial(b.firstSerial + index, b.serialWidth) : book.firstBill);
    return book;
}

QStringList billsOf(const BatchBook& book, const Batch& b)
{
    QStringList bills;
    // The reserve is exact for a book made by batchBook, which spans exactly perBook numbers.
    bills.reserve(static_cast<int>(b.perBook));
    BillsStock::forEachBillNumber(book.firstBill, book.lastBill, static_cast<int>(b.firstBill.size()),
                                  [&](const QString& n) { bills.push_back(n); });
    return bills;
}

QString proposedLastBill(const QString& firstBill, const QString& perBook, const QString& books)
{
    if (firstBill.trimmed().isEmpty())
        return QString();
    // The width counts the untrimmed text, blanks included, so surrounding blanks widen the
    // zero-fill.
    const int width = static_cast<int>(firstBill.size());
    const QString first = BillsStock::numericDigits(leadingDigits(firstBill));
    qint64 product = 0;
    // Overflow of books × per book saturates to the maximum, so huge entries still yield a
    // proposal. Example: "0001", 50 per book and 2 books give a product of 100, so the last bill
    // is "0001" + 99 = "0100".
    if (__builtin_mul_overflow(leadingInteger(books), leadingInteger(perBook), &product))
        product = std::numeric_limits<qint64>::max();
    if (product >= 1)
        return plus(first, static_cast<quint64>(product - 1), width);
    // No bill at all: the number before the first, as the form's arithmetic gives it.
    bool ok = false;
    // Here the product is 0 or negative, so the result is first + product − 1 and can fall below
    // zero. "0010" with 0 books gives "0009"; with -1 book of 5 it gives 10 − 6 = "0004". A first
    // number too long for qint64, or an overflowing sum, falls back to the first number
    // zero-filled.
    const qint64 b = first.toLongLong(&ok);
    qint64 last = 0;
    if (!ok || __builtin_add_overflow(b, product - 1, &last))
        return BillsStock::padded(first, width);
    return formatSerial(last, width);
}

QString serialAfter(const QString& greatestBookNumber)
{
    return BillsStock::incremented(leadingDigits(greatestBookNumber));
}

QString proposedFirstSerial()
{
    // The maximum covers every row of the books table, whatever its type or group.
    return serialAfter(Db::toText(Db::scalar(QStringLiteral("SELECT MAX(入库单编号) FROM 票据入库单"))));
}

std::variant<Refusal, Batch> checkForm(const BatchForm& form)
{
    Batch b;
    // Checks run in the form's order and stop at the first failure. Each focus name is the object
    // name of the box to correct.
    if (!form.typeChosen)
        return informationBox(QStringLiteral("请选择票据类型！"), QStringLiteral("Combo1"));
    if (auto r = checkCount(form.perBook, QStringLiteral("请输入每本份数！"), QStringLiteral("Text2"), b.perBook))
        return *r;
    const QString first = form.firstBill.trimmed();
    if (first.isEmpty())
        return informationBox(QStringLiteral("请输入起始编号！"), QStringLiteral("Text4"));
    if (!allDigits(first))
        return informationBox(QStringLiteral("只能输入数字"), QStringLiteral("Text4"));
    b.firstBill = first;
    if (form.lastBill.isEmpty())
        return informationBox(QStringLiteral("请输入终止编号！"), QStringLiteral("Text3"));
    if (auto r = checkCount(form.books, QStringLiteral("请输入本数！"), QStringLiteral("Text5"), b.books))
        return *r;
    // Within these limits books x bills cannot overflow.
    if (b.perBook > MaxBillsPerBatchBook)
        return informationBox(QStringLiteral("每本份数不能超过10000张！"), QStringLiteral("Text2"));
    if (b.books > MaxBatchBooks)
        return informationBox(QStringLiteral("本数不能超过100000本！"), QStringLiteral("Text5"));
    if (b.books * b.perBook > MaxBatchBills)
        return informationBox(QStringLiteral("本批票据总数不能超过1000000张！"), QStringLiteral("Text5"));
    // Only a tax-controlled type needs a machine. This refusal and the rule refusal use the plain
    // box, and the rule refusal focuses nothing.
    if (form.taxControlled && !form.machineChosen)
        return plainBox(QStringLiteral("请选择对应的税控机"), QStringLiteral("Combo2"));
    if (!form.rule)
        return plainBox(QStringLiteral("请选择票据本编号规则"));
    b.rule = *form.rule;
    b.prefix = form.prefix;
    if (b.rule == BookRule::Serial) {
        const auto serial = wholeNumber(form.firstSerial);
        qint64 lastSerial = 0;
        // The overflow test means firstSerial + index fits in qint64 for every book index, which
        // batchBook relies on.
        if (!serial || __builtin_add_overflow(*serial, b.books, &lastSerial))
            return plainBox(QStringLiteral("请输入票据本起始编号"), QStringLiteral("Text1(0)"));
        // The format gives only the serial's width: "00000000" makes 8 places. Any other character
        // is refused.
        static const QRegularExpression zeros(QStringLiteral("^0+$"));
        const QString format = form.format.trimmed();
        if (!zeros.match(format).hasMatch())
            return plainBox(QStringLiteral("编号格式只能由0组成！"), QStringLiteral("Text1(1)"));
        b.firstSerial = *serial;
        b.serialWidth = static_cast<int>(format.size());
    }
    return b;
}

QStringList storedBookNumbers(const QStringList& numbers, Db::DbConnection& conn)
{
    QStringList found;
    // Each slice is bound as a list of IN placeholders (`marks`), so no number is spliced into the
    // SQL. Results are ordered within each slice, not across slices.
    Db::forEachSlice(QVariantList(numbers.begin(), numbers.end()), [&](const QString& marks,
                                                                       const QVariantList& slice) {
        found += Db::readRows(
            QStringLiteral("SELECT 入库单编号 FROM 票据入库单 WHERE 入库单编号 IN (%1) ORDER BY 入库单编号").arg(marks),
            slice, [](const Db::Query& q) { return q.text(0); }, conn);
    });
    return found;
}

QStringList storedBatchNumbers(const Batch& b, qint64 from, Db::DbConnection& conn)
{
    QStringList found;
    // Numbers are built and looked up one slice at a time, so no more than InListSlice book
    // numbers are held apart from those found.
    for (qint64 start = from; start < b.books; start += Db::InListSlice) {
        QStringList numbers;
        for (qint64 i = start; i < std::min<qint64>(b.books, start + Db::InListSlice); ++i)
            numbers.push_back(batchBook(b, i).number);
        found += storedBookNumbers(numbers, conn);
    }
    return found;
}

GenerateResult generateBatch(const Batch& b, const BatchTarget& t, const GenerateHooks& hooks, Db::DbConnection& conn)
{
    // An empty machine is bound as a null value of string type instead of an empty string, and the
    // tax flag follows it.
    const QVariant machine = t.machine.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.machine);
    const int taxControlled = t.machine.isEmpty() ? 0 : 1;
    const int width = static_cast<int>(b.firstBill.size());
    GenerateResult result;
    try {
        Db::Transaction tx(conn);
        // This duplicate test runs in the same transaction as the inserts, after the form's
        // earlier test, to catch numbers stored between the two.
        result.duplicates = storedBatchNumbers(b, 0, conn);
        if (!result.duplicates.isEmpty()) {
            result.outcome = GenerateResult::Duplicates;
            return result;
        }
        Db::Query bookInsert(conn, QStringLiteral("INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, "
                                                  "起始编号, 终止编号, 入库时间, 状态, 税控机编号, 税控) "
                                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Both statements are prepared once and rerun for every book and bill.
        Db::Query billInsert(conn, QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 金额) VALUES (?, ?, ?)"));
        for (qint64 i = 0; i < b.books; ++i) {
            const BatchBook book = batchBook(b, i);
            // checkForm caps books at 100,000, so the 1-based index fits in int.
            const int index = static_cast<int>(i) + 1;
            if (hooks.progress)
                hooks.progress(index);
            // Records whether this book's own row is already in the table within this transaction,
            // so the search after a failure starts past that row instead of reporting it.
            bool bookWritten = false;
            try {
                if (hooks.beforeBook)
                    hooks.beforeBook(index);
                bookInsert.run(t.groupId, book.number, t.typeCode, b.perBook, book.firstBill, book.lastBill,
                               t.stockInDate, BillsStock::InStock, machine, taxControlled);
                bookWritten = true;
                BillsStock::forEachBillNumber(book.firstBill, book.lastBill, width, [&](const QString& bill) {
                    billInsert.run(book.number, bill, t.faceValue);
                });
            } catch (const Db::DbError&) {
                // A number stored meanwhile hits the unique key: name it
                // among the books not written by this batch.
                result.duplicates = storedBatchNumbers(b, i + (bookWritten ? 1 : 0), conn);
                if (!result.duplicates.isEmpty()) {
                    result.outcome = GenerateResult::Duplicates;
                    return result;
                }
                // A failure that no duplicate explains goes to the outer handler. A failing lookup
                // in this handler ends up there too.
                throw;
            }
        }
        tx.commit();
    } catch (const Db::DbError& e) {
        // Any database error from opening the transaction to the commit ends here. Duplicates are
        // cleared, so a Failed or Unknown result never lists numbers.
        result.outcome = e.kind() == Db::DbError::CommitUnknown ? GenerateResult::Unknown : GenerateResult::Failed;
        result.duplicates.clear();
        result.errorText = Db::userMessage(e);
    }
    return result;
}

} // namespace BillBooks
