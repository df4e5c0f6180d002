/*
 * Tests the database layer against temporary SQLite files: day ranges, row readers, declared
 * columns, four-place money and its readers, Null binding, stored dates, transactions, record
 * numbering, the one-open-result rule, lock time-outs, reconnecting, error kinds, dialect pieces,
 * and a scan of the sources for unportable SQL. Most slots create a TestSupport::Fixture first;
 * the calls that take no connection (execute, scalar, readRows, Query) then act on that fixture's
 * database. openSecond adds another connection to the same file, embedded or through ODBC, for
 * slots that need a second user or the driver's route. The two message handlers fill file-level
 * lists, so a slot that installs one restores the previous handler before checking the list. Each
 * data-driven slot has a _data partner that defines the same columns it fetches.
 */
#include "TestSupport.h"
#include "platform/App.h"
#include "platform/db/Columns.h"
#include "platform/db/Db.h"
#include "platform/db/Money.h"
#include "platform/db/MoneyRounding.h"
#include "platform/db/ServerForm.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>
#include <atomic>
#include <climits>
#include <functional>
#include <numeric>
#include <thread>

using namespace Db;

namespace {

// A second connection to the fixture's file: embedded, or through unixODBC
// and the SQLite ODBC driver (the route the server takes).
std::shared_ptr<DbConnection> openSecond(const QString& path, bool odbc, int commandTimeout)
{
    // Every call builds a new connection, so its time-out and route apply to that connection only
    // and never to the fixture's own.
    auto c = std::make_shared<DbConnection>();
    // Must be set before Open. Other slots read this value back as the lock wait: 2 gives a wait
    // of about 2000 ms, and 0 gives INT_MAX ms.
    c->CommandTimeout = commandTimeout;
    if (odbc) {
        c->target.kind = Target::Odbc;
        // The lock wait is the connection's command time-out, set when it
        // opens: the connection text gives none.
        c->target.odbcConnection = QStringLiteral("DRIVER={SQLite3};DATABASE=%1;").arg(path);
    } else {
        // The embedded route opens the file directly by its path, with no connection text.
        c->target.kind = Target::SqliteFile;
        c->target.sqlitePath = path;
    }
    // The connection comes back open. Two calls with the same path give two separate connections
    // to one file, which is what the lock and reconnect slots rely on.
    c->Open();
    return c;
}

// Collects every message above debug and info level while warningHandler is installed.
// preparedInsertIds clears it before installing the handler and expects it to be empty afterwards.
QStringList warnings;
void warningHandler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << msg;
}

// Keeps only messages of the karsodel.sql category, so other output during the traced statement
// cannot change the count of one entry that traceLogsTextAndTimeOnly expects.
QStringList traced;
void traceHandler(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    // qstrcmp compares the two C strings by content, not by address.
    if (qstrcmp(ctx.category, "karsodel.sql") == 0)
        traced << msg;
}

// SQL forms one database does not take, in the text of string literals.
// "||" counts only beside SQL words: grid format strings use "|" too.
const QRegularExpression unportable(QStringLiteral(
    "\\bLIMIT\\b|(?=.*\\b(?:SELECT|FROM|WHERE|SET|VALUES)\\b).*\\|\\||\\bIFNULL\\s*\\(|\\bISNULL\\s*\\(|\\bSUBSTR\\s*"
    "\\(|\\bINSTR\\s*\\(|\\bdatetime\\s*\\(|"
    "\\bRETURNING\\b|\\bON\\s+CONFLICT\\b|\\bINSERT\\s+OR\\b|\\bCONVERT\\s*\\(|\\bGETDATE\\s*\\(|\\bTOP\\s+(\\d|%)"));

// Returns the inside of every double-quoted literal in source that matches unportable. A literal
// cannot run past a line break, so each piece of a string spread over several lines is tested on
// its own.
QStringList unportableLiterals(const QString& source)
{
    // A string literal's text: between quotes, with escaped characters.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    // Character literals first, so that '"' opens no string.
    static const QRegularExpression character(QStringLiteral("'(?:[^'\\\\\\n]|\\\\.)+'"));
    // Works on a copy, so the source given in is left as read.
    QString code = source;
    // A character literal becomes a quoted blank. The code keeps its shape, but a quote character
    // inside such a literal can no longer open a string for the literal pattern.
    code.replace(character, QStringLiteral("' '"));
    QStringList hits;
    // globalMatch walks the code from left to right. Each match consumes its closing quote, so the
    // code between two literals is never read as one literal.
    for (auto it = literal.globalMatch(code); it.hasNext();) {
        // Group 1 is the text between the quotes, with escapes left exactly as written.
        const QString text = it.next().captured(1);
        // Each literal is tested separately, so a form split across two adjacent literals is not
        // matched.
        if (unportable.match(text).hasMatch())
            hits << text;
    }
    return hits;
}

// One case of the one-statement-at-a-time rule: steps on a connection whose
// table u holds three rows.
using UnreadSteps = std::function<void(DbConnection&)>;

// Reads all three rows of u. A case that stops after one row leaves its result open, and this text
// opens the unread statement the refusal names.
const QString ReadU = QStringLiteral("SELECT v FROM u ORDER BY v");
// Matches one row and changes nothing (v = v), so cases that run it leave u as it was for the
// closing checks. Its whole text is what the refusal names as the statement to run.
const QString WriteU = QStringLiteral("UPDATE u SET v = v WHERE v = ?");

} // namespace

// Registers UnreadSteps as a metatype so it can be a QTest data column that QFETCH reads back.
Q_DECLARE_METATYPE(UnreadSteps)

class TestDb : public QObject {
    Q_OBJECT
private slots:
    // A value stored with or without a time of day falls in the same ranges.
    void dayRanges()
    {
        // A new fixture for each slot keeps table d private to this slot.
        TestSupport::Fixture f;
        // 'bare' has a date alone and no stop. 'timed' starts at 09:30 on the same day and stops
        // at 18:00 two days later. This lets every range below tell date-only values from timed
        // ones.
        f.exec("CREATE TABLE d (k TEXT, at DATETIME, stop DATETIME);"
               "INSERT INTO d VALUES ('bare', '2026-03-05', NULL), ('timed', '2026-03-05 09:30:00', '2026-03-07 "
               "18:00:00');");
        // The predicate text and its bound values come from separate calls: daysWithin, startedBy
        // and notEndedBy give SQL with placeholders, and each matching *Values call gives the
        // values in the same order.
        auto keys = [](const QString& where, const QVariantList& values) {
            return readRows("SELECT k FROM d WHERE " + where + " ORDER BY k", values,
                            [](const Query& q) { return q.text(0); });
        };
        const QDate d5(2026, 3, 5), d6(2026, 3, 6), d7(2026, 3, 7), d8(2026, 3, 8);
        QCOMPARE(keys(daysWithin("at"), daysWithinValues(d5, d5)), QStringList({"bare", "timed"}));
        // Neither row starts on 6 or 7 March. Only at is tested here, so the stop column does not
        // extend a row's days.
        QCOMPARE(keys(daysWithin("at"), daysWithinValues(d6, d7)), QStringList());
        QCOMPARE(keys(startedBy("at"), startedByValues(d5)), QStringList({"bare", "timed"}));
        // By 09:29 only the bare date has started, since it reads as midnight. At 09:30 'timed'
        // counts as well, so the bound is inclusive.
        QCOMPARE(keys(startedBy("at"), startedByValues(QDateTime(d5, QTime(9, 29)))), QStringList({"bare"}));
        QCOMPARE(keys(startedBy("at"), startedByValues(QDateTime(d5, QTime(9, 30)))), QStringList({"bare", "timed"}));
        // 'bare' has no stop and never counts as ended. 'timed' stops during 7 March: it is not
        // ended by 7 March inclusive, but it is ended by 7 March exclusive and by 8 March
        // inclusive.
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(d7, End::Inclusive)), QStringList({"bare", "timed"}));
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(d7, End::Exclusive)), QStringList({"bare"}));
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(d8, End::Inclusive)), QStringList({"bare"}));
        // By a moment: ended exactly then is ended; a second later not yet.
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(QDateTime(d7, QTime(18, 0)))), QStringList({"bare"}));
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(QDateTime(d7, QTime(17, 59, 59)))),
                 QStringList({"bare", "timed"}));
        // yearValues makes a range for daysWithin. Both rows fall in 2026 and neither falls in
        // 2025.
        QCOMPARE(keys(daysWithin("at"), yearValues(2026)), QStringList({"bare", "timed"}));
        QCOMPARE(keys(daysWithin("at"), yearValues(2025)), QStringList());
    }

    // Rows into a vector and folded one by one, in the query's order.
    void rowsReadAndFolded()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE r (k INTEGER, v TEXT); INSERT INTO r VALUES (2, 'b'), (1, 'a'), (3, 'c');");
        // k > 1 leaves out the row with k = 1. ORDER BY k then gives b before c, whatever order
        // the rows were inserted in.
        const std::vector<QString> v =
            readVector("SELECT v FROM r WHERE k > ? ORDER BY k", {1}, [](const Query& q) { return q.text(0); });
        QCOMPARE(v, (std::vector<QString>{"b", "c"}));
        int sum = 0;
        // An empty value list and no WHERE clause fold all three rows: 2 + 1 + 3 = 6.
        forEachRow("SELECT k FROM r", {}, [&](const Query& q) { sum += q.value(0).toInt(); });
        QCOMPARE(sum, 6);
        // forEachRow also accepts a query already executed, and reads on from where that query
        // stands.
        Query q("SELECT v FROM r WHERE k = ?");
        q.bind(3);
        q.exec();
        QString seen;
        forEachRow(q, [&](const Query& row) { seen += row.text(0); });
        QCOMPARE(seen, QStringLiteral("c"));

        // A read of many rows is gathered in pieces: none lost or moved out
        // of order at a piece's edge, into either kind of list.
        const size_t piece = Detail::RowPieces<qint64>::PieceRows;
        for (const size_t n : {size_t(0), size_t(1), piece, piece + 1, 3 * piece + 5}) {
            // The CTE yields 1 to n. The first ? stops the anchor row for n = 0, so that case
            // returns no rows instead of a single 1.
            const QString numbers = QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 WHERE ? > 0 UNION ALL"
                                                   " SELECT k + 1 FROM n WHERE k < ?) SELECT k FROM n");
            const auto number = [](const Query& row) { return row.value(0).toLongLong(); };
            // iota fills 1 to n in order; for example n = 3 gives 1, 2, 3. readVector and readRows
            // must both match this list.
            std::vector<qint64> expected(n);
            std::iota(expected.begin(), expected.end(), qint64(1));
            QCOMPARE(readVector(numbers, {qint64(n), qint64(n)}, number), expected);
            QCOMPARE(readRows(numbers, {qint64(n), qint64(n)}, number),
                     QList<qint64>(expected.begin(), expected.end()));
        }
    }

    // A query's columns declared once: each value is read from the place it
    // was selected at, past a sum's two values and a sort key, in both
    // branches of a UNION.
    void declaredColumns()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE h (id INTEGER PRIMARY KEY, name TEXT, day TEXT);"
               "CREATE TABLE l (h INTEGER, amount NUMERIC);"
               "INSERT INTO h VALUES (1, 'one', '2024-05-03'), (2, 'two', NULL);"
               "INSERT INTO l VALUES (1, 1.5), (1, 'x'), (2, 2.25);");
        struct Row {
            qint64 id = 0;
            StoredMoney total;
            QString name;
            QDate day;
            QString tag;
        };
        // Six declarations select seven values: 1 + 2 for subquerySum + 1 + 1 + 1 + 1. width
        // therefore counts selected places, not declared fields.
        const Columns<Row> columns{
            column("h.id", &Row::id),
            subquerySum(QStringLiteral("l.amount"), QStringLiteral("FROM l WHERE l.h = h.id"), &Row::total),
            sortKey<Row>({"h.id * 10 AS k", "0"}),
            column({"h.name", "'other'"}, &Row::name),
            column("h.day", &Row::day),
            column<Row>("h.name || '!'", [](Row& r, const Query& q, int at) { r.tag = q.text(at); }),
        };
        QCOMPARE(columns.width(), 7);
        // select(0) and select(1) take the first or second alternative where a declaration has
        // two: h.name and 'other', or h.id * 10 AS k and 0. The union's first branch therefore
        // names k, and ORDER BY k applies to both branches.
        const std::vector<Row> rows =
            readVector(QStringLiteral("SELECT ") + columns.select(0) + " FROM h WHERE h.id = 1 UNION ALL SELECT " +
                           columns.select(1) + " FROM h WHERE h.id = 2 ORDER BY k",
                       {}, columns);
        QCOMPARE(rows.size(), size_t(2));
        // Row 2 comes first because its branch sorts by the literal 0, which is below row 1's k of
        // 10.
        QCOMPARE(rows[0].id, 2);
        // The sum over header 2's single line reads exactly as 2.25.
        QCOMPARE(rows[0].total.text(2), QStringLiteral("2.25"));
        QCOMPARE(rows[0].name, QStringLiteral("other"));
        // A Null day reads as an invalid QDate, not as a default day.
        QCOMPARE(rows[0].day, QDate());
        QCOMPARE(rows[0].tag, QStringLiteral("two!"));
        QCOMPARE(rows[1].id, 1);
        // The 'x' line makes header 1's sum unreadable, and the sum keeps the text 'x'. It is
        // neither 1.5 nor zero.
        QVERIFY(!rows[1].total.readable());
        QCOMPARE(rows[1].total.storedText(), QStringLiteral("x"));
        QCOMPARE(rows[1].name, QStringLiteral("one"));
        QCOMPARE(rows[1].day, QDate(2024, 5, 3));
        QCOMPARE(rows[1].tag, QStringLiteral("one!"));
    }

    void moneyParse_data()
    {
        // Each row gives a text, whether parse accepts it, and the units expected. Units are
        // ten-thousandths of the currency.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("units");
        // The empty text parses as zero instead of failing.
        QTest::newRow("empty") << "" << true << 0LL;
        // One whole unit of currency is 10000 units, so 12 gives 120000.
        QTest::newRow("int") << "12" << true << 120000LL;
        QTest::newRow("blanks") << "  -3.5 " << true << -35000LL;
        QTest::newRow("four") << "0.0001" << true << 1LL;
        // Half a unit rounds away from zero in both signs: 0.00005 gives 1 and -0.00005 gives -1.
        QTest::newRow("round up") << "0.00005" << true << 1LL;
        QTest::newRow("round neg") << "-0.00005" << true << -1LL;
        // 1.23454 is 12345.4 units, which rounds down to 12345.
        QTest::newRow("round down") << "1.23454" << true << 12345LL;
        QTest::newRow("point only end") << "5." << true << 50000LL;
        QTest::newRow("lead point") << ".25" << true << 2500LL;
        // Thousands separators and trailing letters are refused, not read in part.
        QTest::newRow("separator") << "1,234" << false << 0LL;
        QTest::newRow("letters") << "12a" << false << 0LL;
        // The largest qint64 count of units, 9223372036854775807, is the top of the range. One
        // unit more is refused instead of wrapping.
        QTest::newRow("max") << "922337203685477.5807" << true << 9223372036854775807LL;
        QTest::newRow("over") << "922337203685477.5808" << false << 0LL;
    }
    void moneyParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qlonglong, units);
        // parse returns an optional that is empty when the text is refused.
        auto m = Money::parse(text);
        QCOMPARE(m.has_value(), ok);
        if (ok)
            QCOMPARE(m->units(), units);
    }

    void moneyFormatAndSum()
    {
        // 0.1 + 0.2 in doubles is not 0.3; in money it is.
        MoneyTotal sum;
        // Each addition adds exactly 1000 units, so ten of them give exactly 10000 units, which
        // equals fromInt(1).
        for (int i = 0; i < 10; ++i)
            sum += Money::parse(QStringLiteral("0.1")).value();
        QCOMPARE(sum.value(), std::optional<Money>(Money::fromInt(1)));
        // toString pads to the number of places asked for: 1234.5 shows as 1234.50.
        QCOMPARE(Money::parse("1234.5").value().toString(2), QStringLiteral("1234.50"));
        // -0.005 to two places rounds away from zero to -0.01. -0.004 rounds to zero and shows
        // with no minus sign.
        QCOMPARE(Money::parse("-0.005").value().toString(2), QStringLiteral("-0.01"));
        QCOMPARE(Money::parse("-0.004").value().toString(2), QStringLiteral("0.00"));
        // With no places, -2.5 rounds away from zero to -3.
        QCOMPARE(Money::parse("-2.5").value().toString(0), QStringLiteral("-3"));
        QCOMPARE(Money::parse("0.0601").value().toString(4), QStringLiteral("0.0601"));
        QCOMPARE(Money::parse("-1234567.891").value().toString(1), QStringLiteral("-1234567.9"));
        // The largest amount ends in .5807, which shows to two places as .58.
        QCOMPARE(Money::fromUnits(std::numeric_limits<qint64>::max()).toString(2),
                 QStringLiteral("922337203685477.58"));
        // The smallest amount shows whole, even though its absolute value is one beyond qint64's
        // largest.
        QCOMPARE(Money::fromUnits(std::numeric_limits<qint64>::min()).toString(4),
                 QStringLiteral("-922337203685477.5808"));
        // toPlainString drops the trailing zeros of the fraction.
        QCOMPARE(Money::parse("12.3400").value().toPlainString(), QStringLiteral("12.34"));
        // Reads a column value as the server dialect gives it. value() assumes the amount is
        // readable, so this helper is used only on readable inputs.
        auto units = [](const QVariant& v) {
            return Money::fromVariant(v, Dialect::SqlServer).amount().value().units();
        };
        // The double 19.99 reads as 199900 units, the amount it stands for, and not one unit
        // lower.
        QCOMPARE(units(QVariant(19.99)), 199900LL);
        QCOMPARE(units(QVariant(QStringLiteral("7.25"))), 72500LL);
        // An invalid QVariant, which is Null, reads as zero units.
        QCOMPARE(units(QVariant()), 0LL);
        // A column value past the range is out of range, never the range's
        // end, and keeps its text.
        for (const QVariant& v : {QVariant(qlonglong(1800000000000000)), QVariant(qlonglong(-1800000000000000)),
                                  QVariant(1.8e15), QVariant(-1.8e15), QVariant(qulonglong(18000000000000000000ULL))}) {
            // 1.8e15 is beyond the range's end of about 9.22e14. It is refused as a qint64, a
            // double and an unsigned value, in both signs.
            const StoredMoney m = Money::fromVariant(v, Dialect::Sqlite);
            QVERIFY2(!m.readable() && m.isOutOfRange(), qPrintable(v.toString()));
            QCOMPARE(m.shown(), QStringLiteral("金额超出范围"));
            QCOMPARE(m.refusal(), QStringLiteral("金额超出范围"));
        }
        // The refused double keeps its text, 1.8e+15, for showing.
        QCOMPARE(Money::fromVariant(QVariant(1.8e15), Dialect::Sqlite).storedText(), QStringLiteral("1.8e+15"));
        // 9e14 is inside the range: 9000000000000000000 units, just under qint64's largest.
        QCOMPARE(units(QVariant(qlonglong(900000000000000))), 9000000000000000000LL);
    }

    // A value read as an amount, as the server's driver gives it: a double
    // by its exact value at the finest place its spacing keeps apart (so a
    // sum made in doubles reads as the amount it stands for), none from
    // 2^46; a value that is no amount (an empty or blank text too) is
    // unreadable, never 0, and keeps its text.
    void storedAmounts_data()
    {
        // A value as the driver might give it, and the text(4) expected, or "-" when it is
        // unreadable.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("amount"); // "-": unreadable
        // The double sum of these two amounts is not exactly 6913628384494.01, yet it reads as
        // that amount.
        QTest::newRow("large sum with cents") << QVariant(6913628383494.00 + 1000.01) << "6913628384494.0100";
        QTest::newRow("tenths") << QVariant(0.1 + 0.2) << "0.3000";
        QTest::newRow("three large lines")
            << QVariant(99999999999.99 + 99999999999.99 + 99999999999.99) << "299999999999.9700";
        QTest::newRow("negative") << QVariant(-(6913628383494.00 + 1000.01)) << "-6913628384494.0100";
        QTest::newRow("four places") << QVariant(98765432109.1234) << "98765432109.1234";
        // The double nearest 0.00005 reads as one unit.
        QTest::newRow("half a unit") << QVariant(0.00005) << "0.0001";
        // The double of 1234.56785 lies just below the half.
        QTest::newRow("just below half a unit") << QVariant(1234.56785) << "1234.5678";
        QTest::newRow("just below half a unit, negative") << QVariant(-1234.56785) << "-1234.5678";
        // Digits past the fourth place are dropped: 1234.567812345678 gives 1234.5678.
        QTest::newRow("sixteen digits") << QVariant(1234.567812345678) << "1234.5678";
        QTest::newRow("largest whole units read at once") << QVariant(99999999999.9999) << "99999999999.9999";
        // Above 10^11 the value is still told to the unit: .0001 survives.
        QTest::newRow("past them, to the unit") << QVariant(100000000000.0001) << "100000000000.0001";
        QTest::newRow("sixteen digits with cents") << QVariant(12345678901234.56) << "12345678901234.5600";
        // From 2^46 (70368744177664) up, cents cannot be told apart, so the value is unreadable
        // rather than rounded.
        QTest::newRow("cents past 2^46") << QVariant(70368744177664.01) << "-";
        // 0.0000499 is 0.499 units, which rounds down to zero.
        QTest::newRow("below half a unit") << QVariant(0.0000499) << "0.0000";
        QTest::newRow("tiny") << QVariant(1e-300) << "0.0000";
        QTest::newRow("zero") << QVariant(0.0) << "0.0000";
        QTest::newRow("whole") << QVariant(qlonglong(12)) << "12.0000";
        QTest::newRow("decimal text") << QVariant(QStringLiteral(" 1000.01 ")) << "1000.0100";
        // A typed null string reads as zero. The empty text below is unreadable instead.
        QTest::newRow("Null") << QVariant(QMetaType(QMetaType::QString)) << "0.0000";
        // Text that is not a plain decimal is unreadable. This includes full-width digits,
        // thousands separators, and trailing letters after a number or an exponent.
        for (const char* text : {"abc", "NaN", "1,000.00", "１２", "12abc", "1e5x"})
            QTest::newRow(text) << QVariant(QString::fromUtf8(text)) << "-";
        QTest::newRow("empty") << QVariant(QString("")) << "-";
        QTest::newRow("blank") << QVariant(QString("   ")) << "-";
        // Infinity and NaN are unreadable. They are doubles, so no kept text is compared for them.
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << "-";
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << "-";
    }
    void storedAmounts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, amount);
        // Read as the server dialect. The embedded file's own reading is covered by the slots that
        // go through a table.
        const StoredMoney m = Money::fromVariant(value, Dialect::SqlServer);
        QCOMPARE(m.readable(), amount != "-");
        // text(4) of an unreadable amount is the empty string.
        QCOMPARE(m.text(4), amount == "-" ? QString() : amount);
        // Only text inputs are compared with the kept text. Non-finite doubles have no text input
        // to compare with.
        if (amount == "-" && value.typeId() == QMetaType::QString)
            QCOMPARE(m.storedText(), value.toString());
    }

    // Amounts of whole units (up to 15 digits) read as those units, on
    // either side of every power of ten.
    void storedUnitsReadExactly()
    {
        // Scales run from 1 to 10^14 units, that is from 0.0001 to 10^10. k takes values on either
        // side of each power of ten and two in between; scale 100 gives 99, 100, 101, 307 and 897.
        for (qint64 scale = 1; scale <= 100000000000000LL; scale *= 10)
            for (qint64 k : {scale - 1, scale, scale + 1, scale * 3 + 7, scale * 9 - 3})
                for (qint64 units : {k, -k}) {
                    // x is units over 10000 as a double. For example, 307 units gives 0.0307,
                    // which no double holds exactly, so the reader has to round back to 307.
                    const double x = double(units) / 10000.0;
                    const std::optional<Money> m = Money::fromVariant(QVariant(x), Dialect::Sqlite).amount();
                    QVERIFY2(m && m->units() == units, qPrintable(QString::number(units)));
                }
    }

    // A REAL another program stored, read alone and in a sum of three: its
    // exact value at the finest place its spacing keeps apart (the cent
    // from 2^43, a tenth of a cent from 2^39), so an amount with cents
    // reads as written however many digits it has; from 2^46 its cents
    // cannot be told and it is unreadable, alone as in the sum. What the
    // client itself may write there reads back as written.
    void storedRealsReadAsWritten_data()
    {
        // real is a REAL literal for SQLite. amount is what the reader should show, "-" or
        // "range". storable tells whether the client may write the parsed amount back.
        QTest::addColumn<QString>("real");
        QTest::addColumn<QString>("amount"); // "-": unreadable, "range": out of range
        QTest::addColumn<bool>("storable");  // the client may write it on the embedded file
        // Sixteen digits with cents read as written. storableOn refuses them, so no write-back is
        // tried.
        QTest::newRow("16 digits") << "12345678901234.56"
                                   << "12345678901234.5600" << false;
        QTest::newRow("16 digits, negative") << "-12345678901234.56"
                                             << "-12345678901234.5600" << false;
        // The largest 13-digit amount with cents reads as written and may be written by the
        // client.
        QTest::newRow("largest with cents") << "9999999999999.99"
                                            << "9999999999999.9900" << true;
        QTest::newRow("13 digits") << "1234567890123.41"
                                   << "1234567890123.4100" << true;
        // Just below 2^46 the cents still read, though the client would not write them.
        QTest::newRow("just below 2^46") << "70368744177663.99"
                                         << "70368744177663.9900" << false;
        QTest::newRow("15 digits below 2^46") << "70368744177663.9"
                                              << "70368744177663.9000" << true;
        // From 2^46 up even a tenth cannot be told apart: unreadable.
        QTest::newRow("15 digits from 2^46") << "70368744177664.5"
                                             << "-" << false;
        QTest::newRow("cents from 2^46") << "-70368744177664.01"
                                         << "-" << false;
        // Near the qint64 end no cent can be told apart. The value is unreadable, not out of
        // range.
        QTest::newRow("near the range's end") << "922337203685477.5"
                                              << "-" << false;
        // 1e300 is beyond any amount, so it is out of range rather than unreadable.
        QTest::newRow("past the range") << "1e300"
                                        << "range" << false;
        // Below 2^43 a tenth of a cent is kept, so .999 reads as .9990.
        QTest::newRow("tenths of a cent below 2^43") << "8796093022207.999"
                                                     << "8796093022207.9990" << false;
        // Below 2^39 all four places read.
        QTest::newRow("units below 2^39") << "549755813887.9999"
                                          << "549755813887.9999" << false;
        // From 2^39 only thousandths are kept, so .0004 reads as .0000.
        QTest::newRow("tenths of a cent from 2^39") << "549755813888.0004"
                                                    << "549755813888.0000" << false;
        // The parsed text rounds to 1234.5678, the same as the double read from the file, so a
        // write-back reads the same.
        QTest::newRow("17 digits") << "1234.5678123456789"
                                   << "1234.5678" << true;
    }
    void storedRealsReadAsWritten()
    {
        QFETCH(QString, real);
        QFETCH(QString, amount);
        QFETCH(bool, storable);
        TestSupport::Fixture f;
        // Three equal rows, so the sum should read exactly three times the single value.
        f.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, 金额 NUMERIC);"
                              "INSERT INTO t (金额) VALUES (%1), (%1), (%1);")
                   .arg(real));
        // Confirms that SQLite stored the literal as REAL in the NUMERIC column, so the REAL path
        // is the one under test.
        QCOMPARE(Db::scalar(QStringLiteral("SELECT typeof(金额) FROM t")).toString(), QStringLiteral("real"));
        const auto shown = [](const StoredMoney& m) {
            return m.readable() ? m.text(4) : m.isOutOfRange() ? QStringLiteral("range") : QStringLiteral("-");
        };
        Query one("SELECT 金额 FROM t");
        one.exec();
        QVERIFY(one.next());
        // money(0) reads the first row's value on its own.
        const StoredMoney alone = one.money(0);
        // finish ends the read before the next query runs, as the one-result rule requires.
        one.finish();
        QCOMPARE(shown(alone), amount);
        // The expression gives two values, the sum and the largest amount, which moneySum(0, 1)
        // reads together.
        Query sum(QStringLiteral("SELECT ") + Db::moneySum(QStringLiteral("金额")) + QStringLiteral(" FROM t"));
        sum.exec();
        QVERIFY(sum.next());
        const StoredMoney total = sum.moneySum(0, 1);
        sum.finish();
        if (alone.readable()) {
            QVERIFY(total.readable());
            // A readable sum equals exactly three times the single value's units, with no rounding
            // between the three terms.
            QCOMPARE(total.amount()->units(), alone.amount()->units() * 3);
        } else {
            QCOMPARE(shown(total), amount);
            // An unreadable sum shows the same verdict as a single value, and in the "-" case it
            // keeps the same text.
            if (amount == "-")
                QCOMPARE(total.storedText(), alone.storedText());
        }
        const std::optional<Money> written = Money::parse(real);
        // The row's storable flag must match both whether the text parses and whether storableOn
        // accepts it for the embedded file.
        QCOMPARE(written && written->storableOn(Dialect::Sqlite), storable);
        if (storable) {
            QCOMPARE(shown(alone), written->toString(4));
            // Only storable amounts are written back. The REAL rows are replaced by the bound
            // amount, which must read back as the same text.
            Db::execute(QStringLiteral("DELETE FROM t"));
            Db::execute(QStringLiteral("INSERT INTO t (金额) VALUES (?)"), *written);
            Query back("SELECT 金额 FROM t");
            back.exec();
            QVERIFY(back.next());
            QCOMPARE(shown(back.money(0)), amount);
        }
    }

    // A sum read with the largest of its amounts: a stored text that is no
    // amount, which the embedded file's SUM takes as 0 or as its leading
    // digits, makes the sum unreadable, naming the text.
    void moneySums_data()
    {
        // Each row lists the amounts inserted ("N" for Null), the sum's text(4) or "-", and the
        // stored text the sum keeps.
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("sum"); // "-": unreadable
        QTest::addColumn<QString>("stored");
        QTest::newRow("large with cents") << QStringList{"6913628383494.00", "1000.01"} << "6913628384494.0100"
                                          << "";
        QTest::newRow("three large lines")
            << QStringList{"99999999999.99", "99999999999.99", "99999999999.99"} << "299999999999.9700"
            << "";
        // With no rows SUM gives Null, which reads as 0.
        QTest::newRow("none") << QStringList{} << "0.0000"
                              << "";
        // The Null row is left out of the sum, leaving 5.
        QTest::newRow("Null") << QStringList{"N", "5"} << "5.0000"
                              << "";
        QTest::newRow("a text") << QStringList{"5", "abc"} << "-"
                                << "abc";
        // '1,000.00' is refused and named; SQLite's leading digits are never used.
        QTest::newRow("leading digits") << QStringList{"1,000.00", "2"} << "-"
                                        << "1,000.00";
        QTest::newRow("full-width digits") << QStringList{"3", "１２"} << "-"
                                           << "１２";
    }
    void moneySums()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        QFETCH(QString, stored);
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, 金额 NUMERIC);");
        for (const QString& a : amounts)
            execute("INSERT INTO t (金额) VALUES (?)", a == "N" ? QVariant() : QVariant(a));
        Query q(QStringLiteral("SELECT ") + Db::moneySum(QStringLiteral("金额")) + QStringLiteral(" FROM t"));
        q.exec();
        QVERIFY(q.next());
        const StoredMoney m = q.moneySum(0, 1);
        q.finish();
        QCOMPARE(m.readable() ? m.text(4) : QStringLiteral("-"), sum);
        // The stored text is empty for a readable sum and names the offending text otherwise.
        QCOMPARE(m.storedText(), stored);
    }

    // What a confirmation line and a bonus line store: half a cent goes away
    // from zero, less stays; the range's ends stay inside it; an unreadable
    // amount stays unreadable.
    void roundedToCents_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("cents");
        // The range's two ends, written to four places.
        const QString max = Money::fromUnits(std::numeric_limits<qint64>::max()).toString(4);
        const QString min = Money::fromUnits(std::numeric_limits<qint64>::min()).toString(4);
        QTest::newRow("half up") << "1.005"
                                 << "1.0100";
        QTest::newRow("half down") << "-1.005"
                                   << "-1.0100";
        QTest::newRow("under half") << "1.0049"
                                    << "1.0000";
        QTest::newRow("under half, negative") << "-1.0049"
                                              << "-1.0000";
        // 2.675 has no exact double, yet it rounds to 2.68, because the rounding works on units.
        QTest::newRow("2.675") << "2.675"
                               << "2.6800";
        QTest::newRow("half a cent") << "0.005"
                                     << "0.0100";
        QTest::newRow("minus half a cent") << "-0.005"
                                           << "-0.0100";
        QTest::newRow("whole cents") << "12.34"
                                     << "12.3400";
        QTest::newRow("zero") << "0"
                              << "0.0000";
        // The largest amount, ...5807, is below half a cent above .58, so it rounds down to .5800
        // and stays inside the range.
        QTest::newRow("largest") << max << "922337203685477.5800";
        // The smallest amount, ...5808, rounds toward zero to -...5800 and stays inside the range.
        QTest::newRow("smallest") << min << "-922337203685477.5800";
        // Half a cent rounds up to .58, which is still inside the range.
        QTest::newRow("half below the largest") << "922337203685477.575"
                                                << "922337203685477.5800";
        // Unreadable input gives an empty text(4). The else branch checks that the input's text is
        // kept.
        QTest::newRow("unreadable") << "abc"
                                    << "";
    }
    void roundedToCents()
    {
        QFETCH(QString, amount);
        QFETCH(QString, cents);
        // Read through the server dialect, so text inputs become amounts.
        const StoredMoney read = Money::fromVariant(amount, Dialect::SqlServer);
        // Rounding a StoredMoney and rounding its Money must give the same cents.
        QCOMPARE(Db::roundedToCents(read).text(4), cents);
        if (read.readable())
            QCOMPARE(Db::roundedToCents(*read.amount()).toString(4), cents);
        else
            QCOMPARE(Db::roundedToCents(read).storedText(), amount);
    }

    // A document's figure takes its amounts' sum and its taxes' sum each to
    // the cent; a label adds its rows each as shown. A sum without a figure
    // leaves none.
    void figuresToTheCent_data()
    {
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("taxes");
        QTest::addColumn<QString>("figure");
        // 10.005 rounds to 10.01 and 0.005 rounds to 0.01, so the figure is 10.02. Rounding their
        // sum, 10.010, would give 10.01 instead.
        QTest::newRow("halves") << "10.005"
                                << "0.005"
                                << "10.02";
        QTest::newRow("negative halves") << "-10.005"
                                         << "-0.005"
                                         << "-10.02";
        // 20.0149 rounds to 20.01 and 0.0049 to 0.00, so the figure is 20.01.
        QTest::newRow("under half") << "20.0149"
                                    << "0.0049"
                                    << "20.01";
        QTest::newRow("unreadable amounts") << "abc"
                                            << "1"
                                            << "金额无法识别";
        QTest::newRow("unreadable taxes") << "1"
                                          << "abc"
                                          << "金额无法识别";
        // 922337203685477.58 plus 0.01 goes past the range's end, so the figure shows the
        // out-of-range text.
        QTest::newRow("past the range") << "922337203685477.58"
                                        << "0.01"
                                        << "金额超出范围";
    }
    void figuresToTheCent()
    {
        QFETCH(QString, amounts);
        QFETCH(QString, taxes);
        QFETCH(QString, figure);
        const StoredMoney a = Money::fromVariant(amounts, Dialect::SqlServer);
        const StoredMoney t = Money::fromVariant(taxes, Dialect::SqlServer);
        // shown(2) gives the figure to two places, or the text of the refusal.
        QCOMPARE(Db::documentFigure(a, t).shown(2), figure);
        // sums holds the unrounded total of both inputs. Given to documentFigure with an empty
        // second total, it must show its own text.
        MoneyTotal sums;
        sums += a;
        sums += t;
        if (sums.readable() && sums.inRange())
            QCOMPARE(Db::documentFigure(sums, MoneyTotal()).shown(2), sums.text());
        // Three rows of half a cent show 0.01 each: their label is 0.03,
        // never the 0.02 of their unrounded sum.
        const QList<Money> halves(3, Money::fromUnits(50));
        // shownSum takes a function for each row's amount. Here each row is its own amount of 50
        // units.
        QCOMPARE(Db::shownSum(halves, [](Money m) { return m; }).text(), QStringLiteral("0.03"));
    }

    // Sums and products past the range give nothing, never a wrapped figure.
    void moneyCheckedArithmetic_data()
    {
        // a and b are units. The text columns are plain strings, or "-" when the operation leaves
        // the range.
        QTest::addColumn<qlonglong>("a");
        QTest::addColumn<qlonglong>("b");
        QTest::addColumn<QString>("sum");     // "-": out of range
        QTest::addColumn<QString>("diff");    // a - b
        QTest::addColumn<QString>("product"); // a * b as a count
        const qlonglong max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
        const qlonglong e14 = 9000000000000000000LL; // 9e14 in units of 1/10000
        // 12.5 and 0.0003 give a sum of 12.5003 and a difference of 12.4997. checkedMul multiplies
        // by the plain count 3, giving 37.5.
        QTest::newRow("small") << 125000LL << 3LL << "12.5003"
                               << "12.4997"
                               << "37.5";
        // 9e14 doubled leaves the range, and so does 9e14 times the count 9e18.
        QTest::newRow("two of 9e14") << e14 << e14 << "-"
                                     << "0"
                                     << "-";
        // max + 1 overflows, max - 1 fits, and max times 1 is max.
        QTest::newRow("largest plus one")
            << max << 1LL << "-" << Money::fromUnits(max - 1).toPlainString() << Money::fromUnits(max).toPlainString();
        // min - (-1) gives min + 1. min + (-1) overflows, and so does min times -1.
        QTest::newRow("smallest minus one") << min << -1LL << "-" << Money::fromUnits(min + 1).toPlainString() << "-";
        // max + (-max) is 0. max - (-max) and max times -max overflow.
        QTest::newRow("signs cancel") << max << -max << "0"
                                      << "-"
                                      << "-";
        // 0 + min is min. 0 - min overflows, since -min is past qint64. 0 times any count is 0.
        QTest::newRow("zero") << 0LL << min << Money::fromUnits(min).toPlainString() << "-"
                              << "0";
    }
    void moneyCheckedArithmetic()
    {
        QFETCH(qlonglong, a);
        QFETCH(qlonglong, b);
        QFETCH(QString, sum);
        QFETCH(QString, diff);
        QFETCH(QString, product);
        auto text = [](const std::optional<Money>& m) { return m ? m->toPlainString() : QStringLiteral("-"); };
        // b is used both as a second amount and as the plain multiplier.
        const Money x = Money::fromUnits(a), y = Money::fromUnits(b);
        QCOMPARE(text(x.checkedAdd(y)), sum);
        QCOMPARE(text(x.checkedSub(y)), diff);
        QCOMPARE(text(x.checkedMul(b)), product);
    }

    // A running total leaves the range for good, whichever way it left.
    void moneyTotal()
    {
        const Money max = Money::fromUnits(std::numeric_limits<qint64>::max());
        MoneyTotal t;
        t += Money::fromInt(5);
        t -= Money::fromInt(2);
        QCOMPARE(t.text(), QStringLiteral("3.00"));
        // 3.00 + max leaves the range.
        t += max;
        QVERIFY(!t.inRange());
        // Subtracting 10 would bring the number back inside, yet the total stays out of range.
        t -= Money::fromInt(10);
        QVERIFY(!t.value());
        QCOMPARE(t.text(), QStringLiteral("金额超出范围"));
        // -max - 2 falls below min, because min is -max - 1.
        MoneyTotal down;
        down -= max;
        down -= Money::fromInt(2);
        QCOMPARE(down.text(4), QStringLiteral("金额超出范围"));
    }

    // A column value past the range is out of range, whether the driver
    // gives a number or decimal text, and through both readers of a query.
    void moneyColumnPastTheRange_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("money");    // as the server's driver gives it; "-": out of range
        QTest::addColumn<QString>("embedded"); // as the embedded file holds it ("?": a BLOB, unreadable)
        const QString max = QStringLiteral("922337203685477.5807");
        // Each row: a value as bound, its reading by the server dialect, and its reading after a
        // round trip through the embedded file's NUMERIC column.
        QTest::newRow("text") << QVariant(QStringLiteral("1800000000000000.00")) << "-"
                              << "-";
        QTest::newRow("negative text") << QVariant(QStringLiteral("-1800000000000000.00")) << "-"
                                       << "-";
        QTest::newRow("text just past") << QVariant(QStringLiteral("922337203685477.5808")) << "-"
                                        << "-";
        // The file holds it as a REAL, whose nearest double is past the range.
        QTest::newRow("text at the end") << QVariant(max) << max << "-";
        QTest::newRow("exponent text") << QVariant(QStringLiteral("1.8E+15")) << "-"
                                       << "-";
        // 1.25e2 reads as 125 through both readers.
        QTest::newRow("exponent in range") << QVariant(QStringLiteral("1.25e2")) << "125.0000"
                                           << "125.0000";
        // Bytes read by the server dialect are out of range. The embedded file keeps them as a
        // BLOB, which the reader cannot read at all.
        QTest::newRow("bytes") << QVariant(QByteArray("-99999999999999999999")) << "-"
                               << "?";
        QTest::newRow("double") << QVariant(-1.8e15) << "-"
                                << "-";
    }
    void moneyColumnPastTheRange()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, money);
        QFETCH(QString, embedded);
        // First as the server's driver would give the value directly, then through the file.
        const StoredMoney server = Money::fromVariant(value, Dialect::SqlServer);
        QCOMPARE(server.readable() ? server.text(4) : QStringLiteral("-"), money);
        QCOMPARE(server.isOutOfRange(), money == "-");
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, 金额 NUMERIC);");
        execute("INSERT INTO t (金额) VALUES (?)", value);
        Query q("SELECT 金额 FROM t");
        q.exec();
        QVERIFY(q.next());
        // Reading by place and reading by column name must agree.
        for (const StoredMoney& m : {q.money(0), q.money(QStringLiteral("金额"))}) {
            const QString read = m.readable()       ? m.text(4)
                                 : m.isOutOfRange() ? QStringLiteral("-")
                                                    : QStringLiteral("?");
            QCOMPARE(read, embedded);
        }
    }

    void roundTripThroughDatabase()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, 金额 NUMERIC, 日期 TEXT, 名称 TEXT COLLATE NOCASE);");
        // Uses all four places, so the round trip is exact to the unit.
        Money big = *Money::parse(QStringLiteral("98765432109.1234"));
        // A QDate, a text with a quote, and an amount are bound together in one insert.
        execute("INSERT INTO t (金额, 日期, 名称) VALUES (?, ?, ?)", big, QDate(2024, 5, 3), QStringLiteral("O'Brien"));
        execute("INSERT INTO t (金额, 日期, 名称) VALUES (?, ?, ?)", Money::parse("0.1").value(),
                QDateTime(QDate(2024, 5, 3), QTime(23, 59, 59)), QStringLiteral("ab"));
        Query q("SELECT 金额, 日期, 名称 FROM t ORDER BY id");
        q.exec();
        QVERIFY(q.next());
        // The amount reads back equal to the StoredMoney of what was bound.
        QCOMPARE(q.money(0), StoredMoney(big));
        QCOMPARE(q.dateAt(1), QDate(2024, 5, 3));
        QCOMPARE(q.text(2), QStringLiteral("O'Brien"));
        QVERIFY(q.next());
        QCOMPARE(q.money(0), StoredMoney(Money::parse("0.1").value()));
        // A QDateTime keeps its time of day through the round trip.
        QCOMPARE(q.dateTimeAt(1), QDateTime(QDate(2024, 5, 3), QTime(23, 59, 59)));
        QVERIFY(!q.next());
        // A day is selected as >= day and < next day, times included.
        QCOMPARE(
            scalar("SELECT COUNT(*) FROM t WHERE 日期 >= ? AND 日期 < ?", QDate(2024, 5, 3), QDate(2024, 5, 4)).toInt(),
            2);
    }

    // One meaning of Null on both databases: what isNullValue calls Null is
    // stored as Null on the embedded file, as the server's binder stores it;
    // the empty text stays empty. The log names each value's type as the
    // server is told it: ASCII text as text (VARCHAR), other text as
    // unicode (NVARCHAR).
    void nullAndEmptyValues_data()
    {
        // Each row: a value, whether isNullValue calls it Null, and the type name the log gives
        // it.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QString>("logged");
        // A null QString is Null. An empty but non-null one is not.
        QTest::newRow("null text") << QVariant(QString()) << true << "null";
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << false << "text";
        QTest::newRow("blanks") << QVariant(QStringLiteral("  ")) << false << "text";
        QTest::newRow("ascii") << QVariant(QStringLiteral("HX01")) << false << "text";
        // Any non-ASCII character, even one from Latin-1, makes the text unicode.
        QTest::newRow("latin-1") << QVariant(QStringLiteral("café")) << false << "unicode";
        QTest::newRow("chinese") << QVariant(QStringLiteral("现金")) << false << "unicode";
        QTest::newRow("invalid value") << QVariant() << true << "null";
        QTest::newRow("typed null") << QVariant(QMetaType(QMetaType::QString)) << true << "null";
        QTest::newRow("null bytes") << QVariant(QByteArray()) << true << "null";
        // A null QByteArray is Null. An empty but non-null one is binary.
        QTest::newRow("empty bytes") << QVariant(QByteArray("")) << false << "binary";
        QTest::newRow("null date") << QVariant(QDate()) << true << "null";
        // 30 February is no date, and it counts as Null.
        QTest::newRow("invalid date") << QVariant(QDate(2024, 2, 30)) << true << "null";
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << false << "date";
        QTest::newRow("null moment") << QVariant(QDateTime()) << true << "null";
        // Zero is a value, not Null.
        QTest::newRow("zero") << QVariant(0) << false << "int";
    }
    void nullAndEmptyValues()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, null);
        QFETCH(QString, logged);
        // Three checks for each value: the Null test, the logged type, and what the embedded file
        // stores, counted with IS NULL.
        QCOMPARE(isNullValue(value), null);
        QCOMPARE(boundTypeName(value), logged);
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (v);");
        execute("INSERT INTO t (v) VALUES (?)", value);
        QCOMPARE(scalar("SELECT COUNT(*) FROM t WHERE v IS NULL").toInt(), null ? 1 : 0);
    }

    // The day of a stored date as the lists read it: the plain forms read by
    // hand, the rest by Qt's parsers, a wrong day as no date.
    void storedDays_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("day");
        QTest::newRow("date") << QVariant("2024-05-03") << QDate(2024, 5, 3);
        QTest::newRow("date and time") << QVariant("2024-05-03 23:59:59") << QDate(2024, 5, 3);
        // Blanks around the text are trimmed before reading.
        QTest::newRow("blanks around") << QVariant(" 2024-12-31 ") << QDate(2024, 12, 31);
        QTest::newRow("ISO with T") << QVariant("2024-05-03T08:00:00") << QDate(2024, 5, 3);
        // A day that does not exist gives an invalid QDate, not the next month.
        QTest::newRow("no such day") << QVariant("2024-02-30") << QDate();
        QTest::newRow("month 13") << QVariant("2024-13-01") << QDate();
        QTest::newRow("not a date") << QVariant("2024-0a-01") << QDate();
        // Year 0 is refused.
        QTest::newRow("year 0") << QVariant("0000-01-01") << QDate();
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << QDate();
        // A QDate value passes through unchanged.
        QTest::newRow("QDate") << QVariant(QDate(2023, 1, 2)) << QDate(2023, 1, 2);
    }
    void storedDays()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, day);
        QCOMPARE(Db::toDate(stored), day);
    }

    // The moment of a stored date and time, read the same way; as shown,
    // its day and time of day.
    void storedMoments_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDateTime>("moment");
        const QDate day(2024, 5, 3);
        QTest::newRow("date and time") << QVariant("2024-05-03 23:59:59") << QDateTime(day, QTime(23, 59, 59));
        // A date alone reads as the start of that day.
        QTest::newRow("date") << QVariant("2024-05-03") << day.startOfDay();
        QTest::newRow("blanks around") << QVariant(" 2024-05-03 08:30:00 ") << QDateTime(day, QTime(8, 30));
        // Fractions of a second are dropped: .250 reads as 08:30:00.
        QTest::newRow("fraction after") << QVariant("2024-05-03 08:30:00.250") << QDateTime(day, QTime(8, 30));
        QTest::newRow("ISO with T") << QVariant("2024-05-03T08:00:00") << QDateTime(day, QTime(8, 0));
        QTest::newRow("no such day") << QVariant("2024-02-30 08:00:00") << QDateTime();
        // A malformed time gives an invalid moment, not the day alone.
        QTest::newRow("not a time") << QVariant("2024-05-03 0a:00:00") << QDateTime();
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << QDateTime();
    }
    void storedMoments()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDateTime, moment);
        QCOMPARE(Db::toDateTime(stored), moment);
        // As a list shows it: the same day and time, in no time zone.
        const DayAndTime shown = Db::toDayAndTime(stored);
        QCOMPARE(shown.day, moment.date());
        QCOMPARE(shown.time, moment.time());
    }

    // The client names the local time zone at its start, so that the C
    // library does not read the zone's file again for every local time a
    // list makes; the moments read stay the same. A zone the user named
    // stays his.
    void timeZoneNamedAtStart()
    {
        // Both the old value and whether TZ was set are kept, so it can be restored exactly, unset
        // included.
        const QByteArray kept = qgetenv("TZ");
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        qunsetenv("TZ");
        // The expected instant is taken before TZ changes, under the zone the process already
        // uses.
        const qint64 moment = QDateTime(QDate(2024, 5, 3), QTime(8, 0)).toMSecsSinceEpoch();
        Platform::setUpApplication();
        // With TZ unset, setUpApplication names the system zone file.
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        // The same stored text reads as the same instant once TZ is named.
        QCOMPARE(Db::toDateTime(QVariant("2024-05-03 08:00:00")).toMSecsSinceEpoch(), moment);
        qputenv("TZ", "Asia/Shanghai");
        // A zone already set is left as it was.
        Platform::setUpApplication();
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai"));
        // Restores TZ so the slots that follow run under the original zone.
        if (wasSet)
            qputenv("TZ", kept);
        else
            qunsetenv("TZ");
    }

    void collationLikeServer()
    {
        // The demo fixture supplies the employee table and its collations.
        TestSupport::Fixture f(TestSupport::Fixture::Demo);
        // Codes and names: letter case and trailing blanks ignored.
        QCOMPARE(scalar("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?", QStringLiteral("e001  ")).toString(),
                 QStringLiteral("张伟"));
        // Passwords: trailing blanks ignored, case kept.
        QCOMPARE(scalar("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E001' AND 帐号密码 = ?", QStringLiteral("1234  "))
                     .toInt(),
                 1);
        // Now the stored password differs from the candidate only in letter case.
        f.exec("UPDATE 员工档案 SET 帐号密码 = 'Secret' WHERE 工号 = 'E001';");
        QCOMPARE(scalar("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E001' AND 帐号密码 = ?", QStringLiteral("secret"))
                     .toInt(),
                 0);
    }

    void transactionIsAllOrNothing()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, no TEXT UNIQUE);");
        // The duplicate throws before commit. The Transaction's end then undoes A1 and A2, so the
        // count below is 0.
        try {
            Transaction tx;
            Query ins("INSERT INTO t (no) VALUES (?)");
            ins.run(QStringLiteral("A1"));
            ins.run(QStringLiteral("A2"));
            ins.run(QStringLiteral("A1")); // unique key fails midway
            tx.commit();
            QFAIL("the duplicate must fail");
        } catch (const DbError& e) {
            QVERIFY(!e.text().isEmpty());
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 0);

        // An inner part that fails undoes the outer work, and the outer
        // commit reports it instead of landing half.
        bool threw = false;
        // inner ends without a commit, which fails the whole. outer.commit then throws and B1 is
        // undone as well.
        try {
            Transaction outer;
            execute("INSERT INTO t (no) VALUES ('B1')");
            {
                Transaction inner;
                execute("INSERT INTO t (no) VALUES ('B2')");
            }
            outer.commit();
        } catch (const DbError&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 0);

        // Work that goes on after a failed inner part (the caller caught its
        // error) is undone with the rest, not written on its own.
        threw = false;
        // The inner duplicate is caught, and D2 still goes in. outer.commit throws anyway, and D1
        // and D2 are both undone.
        try {
            Transaction outer;
            execute("INSERT INTO t (no) VALUES ('D1')");
            try {
                Transaction inner;
                execute("INSERT INTO t (no) VALUES ('D1')"); // duplicate
                inner.commit();
            } catch (const DbError&) {
            }
            execute("INSERT INTO t (no) VALUES ('D2')");
            outer.commit();
        } catch (const DbError&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 0);

        {
            Transaction tx;
            execute("INSERT INTO t (no) VALUES ('C1')");
            tx.commit();
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 1);
    }

    void recordNumbers()
    {
        TestSupport::Fixture f;
        // The LY rows have serials 3 and 1, plus one grown to five digits. The LX row has another
        // prefix.
        f.exec("CREATE TABLE r (no TEXT COLLATE NOCASE PRIMARY KEY);"
               "INSERT INTO r VALUES ('LY2024050003'), ('LY2024050001'), ('LX2024059999'), ('LY20240512345');");
        {
            // Numbers can be taken only inside a transaction, as the call after commit shows.
            Transaction tx;
            // Largest serial of the prefix (one that outgrew its width counts).
            QCOMPARE(takeRecordNumber("r", "no", "LY202405", 4), QStringLiteral("LY20240512346"));
            // A prefix with no rows starts at 0001.
            QCOMPARE(takeRecordNumber("r", "no", "LY202406", 4), QStringLiteral("LY2024060001"));
            // A taken number is passed over.
            execute("INSERT INTO r VALUES ('Q0006')");
            // Taking starts after serial 5. Q0006 is taken, so the number given is Q0007.
            QCOMPARE(takeRecordNumberAfter(5, "r", "no", "Q", 4).number, QStringLiteral("Q0007"));
            // A batch passes over taken numbers too, each serial with its number.
            execute("INSERT INTO r VALUES ('Q0009')");
            // Three numbers after 6: 7, 8, then 9 is taken, so 10.
            const std::vector<TakenNumber> batch = takeRecordNumbersAfter(6, 3, "r", "no", "Q", 4);
            QCOMPARE(batch.size(), size_t(3));
            QCOMPARE(batch[0].number, QStringLiteral("Q0007"));
            QCOMPARE(batch[1].number, QStringLiteral("Q0008"));
            QCOMPARE(batch[2].number, QStringLiteral("Q0010"));
            QCOMPARE(batch[2].serial, qint64(10));
            // The one check behind them, as the column compares (here
            // without case).
            QVERIFY(!recordNumberFree("r", "no", "Q0006"));
            QVERIFY(!recordNumberFree("r", "no", "q0009"));
            // Q0007 was handed out but never inserted, so it is still free.
            QVERIFY(recordNumberFree("r", "no", "Q0007"));
            tx.commit();
        }
        bool threw = false;
        try {
            // tx has committed, so no transaction is open and the call throws.
            takeRecordNumber("r", "no", "Q", 4);
        } catch (const DbError&) {
            threw = true; // only inside a transaction
        }
        QVERIFY(threw);
    }

    // A statement kept prepared runs again with its new values, after the
    // table changed and after the connection was opened again.
    void keptStatementsRunAgain()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE k (no TEXT, n INTEGER); INSERT INTO k VALUES ('A', 1), ('B', 2);");
        // Each call builds a new Query with keepPrepared. The later calls check that it returns
        // current values after a schema change and after a reopen.
        auto read = [](const QString& no) {
            Query q(QStringLiteral("SELECT no, n FROM k WHERE no = ?"));
            q.keepPrepared().bind(no).exec();
            QStringList out;
            while (q.next())
                for (int c = 0; c < q.columnCount(); ++c)
                    out << q.text(c);
            return out.join(',');
        };
        QCOMPARE(read("A"), QStringLiteral("A,1"));
        QCOMPARE(read("B"), QStringLiteral("B,2"));
        // A schema change and an update come between two runs of the same text.
        execute("ALTER TABLE k ADD COLUMN note TEXT");
        execute("UPDATE k SET n = 3 WHERE no = 'B'");
        QCOMPARE(read("B"), QStringLiteral("B,3"));
        // Closes and reopens the shared connection before the next run.
        shared().Close();
        shared().Open();
        QCOMPARE(read("A"), QStringLiteral("A,1"));
        // Record numbers taken one after another in one transaction.
        execute("CREATE TABLE r (no TEXT COLLATE NOCASE PRIMARY KEY)");
        // Inside one transaction each take sees the row inserted just before it, giving R0001,
        // R0002, R0003.
        Transaction tx;
        for (const char* expected : {"R0001", "R0002", "R0003"}) {
            const QString no = takeRecordNumber("r", "no", "R", 4);
            QCOMPARE(no, QString::fromLatin1(expected));
            execute(QStringLiteral("INSERT INTO r VALUES ('%1')").arg(no));
        }
        tx.commit();
    }

    void recordNumberNamesAndOrder()
    {
        TestSupport::Fixture f;
        // Besides N00001 and N00002, the rows hold a letter form, a suffixed form and the shorter
        // N9.
        f.exec("CREATE TABLE 记录_1 (编号 TEXT PRIMARY KEY);"
               "INSERT INTO 记录_1 VALUES ('N00001'), ('N00002'), ('N0000X'), ('N00002-1'), ('N9');");
        Transaction tx;
        // Read from the largest down; forms that are not all digits are passed.
        QCOMPARE(takeRecordNumber("记录_1", "编号", "N", 5), QStringLiteral("N00003"));
        // Empty names, names with blanks, brackets, comment marks or a statement separator are
        // each refused, as the table name or as the column name, by all three functions.
        for (const char* bad : {"r; DROP TABLE r", "r--", "", "r r", "[r]"}) {
            QVERIFY_THROWS_EXCEPTION(DbError, takeRecordNumber(QString::fromUtf8(bad), "编号", "N", 5));
            QVERIFY_THROWS_EXCEPTION(DbError, takeRecordNumberAfter(0, "记录_1", QString::fromUtf8(bad), "N", 5));
            QVERIFY_THROWS_EXCEPTION(DbError, recordNumberFree(QString::fromUtf8(bad), "编号", "N00001"));
        }
    }

    // The server's driver runs one statement at a time on a connection: a
    // statement, or a transaction's start, while another query's result is
    // unread is refused there, and the test build refuses it too, naming both
    // statements (empty `refused`: the steps run through).
    void oneStatementAtATime_data()
    {
        // odbc picks the route, steps is the case, and refused is the statement text the refusal
        // must name.
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<UnreadSteps>("steps");
        QTest::addColumn<QString>("refused");
        // The text named when a Transaction is started while a result is unread.
        const QString begin = QStringLiteral("BEGIN TRANSACTION");
        const QList<std::tuple<const char*, UnreadSteps, QString>> cases{
            {"one-row read, then a statement",
             [](DbConnection& c) {
                 // One row read of three leaves the result open.
                 Query q(c, ReadU);
                 q.exec();
                 QVERIFY(q.next());
                 Query(c, WriteU).run(q.text(0));
             },
             WriteU},
            {"a result never read, then a statement",
             [](DbConnection& c) {
                 // The result is empty but never read, so it still counts as unread.
                 Query q(c, QStringLiteral("SELECT v FROM u WHERE v > 'z'"));
                 q.exec();
                 Query(c, WriteU).run(QStringLiteral("a"));
             },
             WriteU},
            {"a statement inside the loop over a result",
             [](DbConnection& c) {
                 Query q(c, ReadU);
                 q.exec();
                 // A write run inside the loop over an open result is refused at its first run.
                 Query write(c, WriteU);
                 while (q.next())
                     write.run(q.text(0));
             },
             WriteU},
            {"a transaction begun while a result is unread",
             [](DbConnection& c) {
                 Query q(c, ReadU);
                 q.exec();
                 QVERIFY(q.next());
                 // The Transaction constructor itself is refused.
                 Transaction tx(c);
             },
             begin},
            {"a result read to its end, then a statement",
             [](DbConnection& c) {
                 // Reading to the end closes the result, so the write after it is accepted.
                 Query q(c, ReadU);
                 q.exec();
                 QStringList seen;
                 while (q.next())
                     seen << q.text(0);
                 QCOMPARE(seen.size(), 3);
                 Query(c, WriteU).run(seen.front());
             },
             QString()},
            {"finish(), then a statement",
             [](DbConnection& c) {
                 Query q(c, ReadU);
                 q.exec();
                 QVERIFY(q.next());
                 // finish ends the result early, so a write and a transaction may follow.
                 q.finish();
                 Query(c, WriteU).run(QStringLiteral("a"));
                 Transaction tx(c);
                 tx.commit();
             },
             QString()},
            {"the query's end, then a statement and a transaction",
             [](DbConnection& c) {
                 {
                     // The query ends at the closing brace, and its result ends with it.
                     Query q(c, ReadU);
                     q.exec();
                     QVERIFY(q.next());
                 }
                 Query(c, WriteU).run(QStringLiteral("a"));
                 Transaction tx(c);
                 tx.commit();
             },
             QString()},
            {"the one-row readers end their reads",
             [](DbConnection& c) {
                 // readOneRow and scalar stop the result after the row they take, here 'a', the
                 // first in order.
                 const auto first = readOneRow(
                     ReadU, {}, [](const Query& q) { return q.text(0); }, c);
                 QCOMPARE(first, std::optional<QString>(QStringLiteral("a")));
                 Query kept(c, ReadU);
                 QCOMPARE(scalar(kept.exec()).toString(), QStringLiteral("a"));
                 QCOMPARE(readOneRow(kept.exec(), [](const Query& q) { return q.text(0); }), first);
                 Query(c, WriteU).run(*first);
             },
             QString()},
            {"a query run again, then read to its end",
             [](DbConnection& c) {
                 Query q(c, ReadU);
                 q.exec();
                 QVERIFY(q.next());
                 // Running q again replaces its unread result, and forEachRow then reads the new
                 // result to the end.
                 q.exec();
                 forEachRow(q, [](const Query&) {});
                 Query(c, WriteU).run(QStringLiteral("a"));
             },
             QString()},
            {"statements without a result, a kept insert",
             [](DbConnection& c) {
                 // An IdInsert and a write interleave inside one transaction; neither leaves a
                 // result unread.
                 Transaction tx(c);
                 IdInsert insert(c, QStringLiteral("INSERT INTO u (v) VALUES (?)"));
                 insert.run(QStringLiteral("d"));
                 Query(c, WriteU).run(QStringLiteral("d"));
                 insert.run(QStringLiteral("e"));
                 tx.commit();
             },
             QString()},
            {"commit drains an unread result",
             [](DbConnection& c) {
                 // q is executed inside the transaction. Committing ends its result, so the write
                 // after it is accepted and reading on throws.
                 Query q(c, ReadU);
                 {
                     Transaction tx(c);
                     q.exec();
                     QVERIFY(q.next());
                     tx.commit();
                 }
                 Query(c, WriteU).run(QStringLiteral("a"));
                 // The rest is gone on the server: reading on is refused.
                 QVERIFY_THROWS_EXCEPTION(DbError, q.next());
             },
             QString()},
            {"rollback drains an unread result",
             [](DbConnection& c) {
                 // Leaving the scope without a commit rolls back, which also ends q's result.
                 Query q(c, ReadU);
                 {
                     Transaction tx(c);
                     q.exec();
                     QVERIFY(q.next());
                 }
                 Query(c, WriteU).run(QStringLiteral("a"));
                 QVERIFY_THROWS_EXCEPTION(DbError, q.next());
             },
             QString()},
        };
        // Every case runs on both routes, named like "odbc: finish(), then a statement".
        for (bool odbc : {false, true})
            for (const auto& [name, steps, refused] : cases)
                QTest::addRow("%s: %s", odbc ? "odbc" : "embedded", name) << odbc << steps << refused;
    }
    void oneStatementAtATime()
    {
#ifndef KARSODEL_ONE_RESULT_CHECK
        // The check exists only in builds that define KARSODEL_ONE_RESULT_CHECK.
        QSKIP("the check is part of the test build");
#endif
        QFETCH(bool, odbc);
        QFETCH(UnreadSteps, steps);
        QFETCH(QString, refused);
        TestSupport::Fixture f;
        f.exec("CREATE TABLE u (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT); INSERT INTO u (v) VALUES ('a'), "
               "('b'), ('c');");
        // A second connection with a five-second time-out runs the steps, apart from the fixture's
        // own connection.
        auto c = openSecond(f.dbPath(), odbc, 5);
        try {
            steps(*c);
            // Reached only when the steps ran through, which fails the case if a refusal was
            // expected.
            QVERIFY2(refused.isEmpty(), qPrintable(QStringLiteral("not refused: ") + refused));
        } catch (const DbError& e) {
            QVERIFY2(!refused.isEmpty(), qPrintable(e.text()));
            // The message names the unread statement by its start and the refused one in full.
            QVERIFY2(e.text().contains(QStringLiteral("未读完的语句：SELECT v FROM u")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("要执行的语句：") + refused), qPrintable(e.text()));
        }
        if (QTest::currentTestFailed())
            return;
        // Nothing is left unread once the steps' queries have ended.
        QCOMPARE(scalar(Query(*c, ReadU).exec()).toString(), QStringLiteral("a"));
        Transaction tx(*c);
        tx.commit();
    }

    void recordNumbersThroughOdbc()
    {
        // The read is finished before the probing statement runs.
        TestSupport::Fixture f;
        f.exec("CREATE TABLE r (no TEXT PRIMARY KEY); INSERT INTO r VALUES ('A0001'), ('A0002');");
        // Same file, taken through the ODBC route.
        auto c = openSecond(f.dbPath(), true, 5);
        Transaction tx(*c);
        // A0001 and A0002 exist, so A0003. After A0003 is inserted, the next take in the same
        // transaction gives A0004.
        QCOMPARE(takeRecordNumber("r", "no", "A", 4, *c), QStringLiteral("A0003"));
        Query(*c, "INSERT INTO r VALUES (?)").run(QStringLiteral("A0003"));
        QCOMPARE(takeRecordNumber("r", "no", "A", 4, *c), QStringLiteral("A0004"));
        tx.commit();
    }

    void lockWaitRunsOut_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded") << false;
        QTest::newRow("odbc") << true;
    }
    // A lock wait, of a statement or of a transaction's start, ends after
    // the command time-out, once, on both routes.
    void lockWaitRunsOut()
    {
        QFETCH(bool, odbc);
        TestSupport::Fixture f;
        f.exec("CREATE TABLE w (v TEXT);");
        // holder opens a transaction on the fixture's connection. Its insert holds the write lock
        // until commit.
        Transaction holder; // the other user's write lock
        execute("INSERT INTO w VALUES ('theirs')");
        // A two-second time-out, so one wait lasts about 2000 ms.
        auto c = openSecond(f.dbPath(), odbc, 2);
        QElapsedTimer waited;
        waited.start();
        try {
            Query(*c, "INSERT INTO w VALUES (?)").run(QStringLiteral("mine"));
            QFAIL("the write went through a held lock");
        } catch (const DbError& e) {
            // The error is a LockTimeout. Its user message starts with the busy notice and ends
            // with the error's own text.
            QCOMPARE(e.kind(), DbError::LockTimeout);
            QVERIFY(userMessage(e).startsWith(QStringLiteral("数据库正被其他用户使用，请稍后再试\n")));
            QVERIFY(userMessage(e).endsWith(e.text()));
        }
        // Between 1800 and 3000 ms means one wait of about two seconds, not two waits.
        QVERIFY2(waited.elapsed() >= 1800 && waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        waited.restart();
        // Beginning a transaction waits the same single time-out and then throws.
        QVERIFY_THROWS_EXCEPTION(DbError, Transaction{*c});
        QVERIFY2(waited.elapsed() >= 1800 && waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        // Once the lock is released, the refused insert has left no row.
        holder.commit();
        QCOMPARE(scalar("SELECT COUNT(*) FROM w WHERE v = 'mine'").toInt(), 0);
    }

    // Reopening the same object starts a new generation; opening an open
    // connection or closing one does not.
    void generationCountsReopenings()
    {
        TestSupport::Fixture f;
        auto c = openSecond(f.dbPath(), false, 1);
        // A first Open gives a positive generation.
        const int first = c->generation();
        QVERIFY(first > 0);
        c->Open();
        QCOMPARE(c->generation(), first);
        c->Close();
        QCOMPARE(c->generation(), first);
        c->Open();
        QCOMPARE(c->generation(), first + 1);
        // A connection never opened reports generation 0.
        DbConnection never;
        QCOMPARE(never.generation(), 0);
    }

    // The screens' reconnect keeps an embedded file's handle, with the
    // statements it keeps prepared, while nothing could tell it from a new
    // opening: it still sees other connections' rows, and takes the new
    // lock wait.
    void reconnectKeepsTheHandle()
    {
        // A private file, so the only connections to it are the two opened here.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("k.db"));
        // An empty file is created first. reconnect refuses a missing file, as the "removed" case
        // below shows.
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        auto c = openSecond(path, false, 5);
        executeScript(*c, QStringLiteral("CREATE TABLE p (v TEXT); INSERT INTO p VALUES ('a');"));
        auto other = openSecond(path, false, 5);
        // count uses a kept statement, which must still see other connections' rows after a kept
        // reconnect.
        const auto count = [&] {
            Query q(*c, "SELECT COUNT(*) FROM p");
            return scalar(q.keepPrepared().exec()).toInt();
        };
        // busy_timeout reports the lock wait now set on the handle, in milliseconds.
        const auto lockWait = [&] {
            Query q(*c, "PRAGMA busy_timeout");
            return scalar(q.exec()).toLongLong();
        };
        QCOMPARE(count(), 1);
        const int generation = c->generation();
        // Time-out 0 gives a wait of INT_MAX ms and 2 gives 2000 ms. Before each round the other
        // connection adds a row.
        for (const auto& [timeout, wait] : {std::pair{0, qint64(INT_MAX)}, std::pair{2, qint64(2000)}}) {
            Query(*other, "INSERT INTO p VALUES ('b')").exec();
            c->CommandTimeout = timeout;
            c->reconnect();
            // The generation is unchanged: the handle was kept.
            QCOMPARE(c->generation(), generation);
            QVERIFY(c->isOpen());
            QCOMPARE(lockWait(), wait);
        }
        // Three rows: the first, plus one from each round.
        QCOMPARE(count(), 3);
        // The wait is the one given: another connection's write lock holds
        // this one's write about two seconds.
        Transaction holding(*other);
        Query(*other, "INSERT INTO p VALUES ('c')").exec();
        QElapsedTimer waited;
        waited.start();
        // The insert waits about two seconds behind other's lock and then throws.
        QVERIFY_THROWS_EXCEPTION(DbError, Query(*c, "INSERT INTO p VALUES ('d')").exec());
        QVERIFY2(waited.elapsed() >= 1800 && waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
    }

    // What a kept handle could not stand for: the reconnect opens the file
    // again (a new generation), as Close() and Open() do.
    void reconnectReopensWhereSomethingChanged_data()
    {
        QTest::addColumn<QString>("change");
        // Each row names a change after which the reconnect must open the file again.
        for (const char* change :
             {"replaced", "removed", "transaction", "unread", "statistics", "file failed", "closed", "server route"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void reconnectReopensWhereSomethingChanged()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("k.db"));
        // make creates a file holding table p with one value.
        const auto make = [](const QString& file, const QString& value) {
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
            auto m = openSecond(file, false, 5);
            executeScript(*m, QStringLiteral("CREATE TABLE p (v TEXT); INSERT INTO p VALUES ('%1');").arg(value));
        };
        make(path, QStringLiteral("first"));
        // Only the "server route" row connects through ODBC.
        auto c = openSecond(path, change == QLatin1String("server route"), 5);
        const auto value = [&] {
            Query q(*c, "SELECT v FROM p");
            return scalar(q.exec()).toString();
        };
        QCOMPARE(value(), QStringLiteral("first"));
        // A kept reconnect first: it reads the statistics the file holds.
        c->reconnect();
        // The generation after the kept reconnect is the baseline. Every change below must raise
        // it by exactly one.
        const int generation = c->generation();
        std::optional<Transaction> tx;
        std::optional<Query> unread;
        QByteArray header;
        // Another file holding 'second' takes this file's path.
        if (change == QLatin1String("replaced")) {
            make(dir.filePath(QStringLiteral("new.db")), QStringLiteral("second"));
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(dir.filePath(QStringLiteral("new.db")), path));
        } else if (change == QLatin1String("removed")) {
            QVERIFY(QFile::remove(path));
            // With the file removed, reconnect throws and leaves the connection closed.
            try {
                c->reconnect();
                QFAIL("a removed file was opened");
            } catch (const DbError& e) {
                QCOMPARE(e.text(), QStringLiteral("数据库文件不存在：%1").arg(path));
            }
            QVERIFY(!c->isOpen());
            return;
        } else if (change == QLatin1String("transaction")) {
            // An open transaction with a pending insert. After the reopen it is gone, and its
            // commit throws.
            tx.emplace(*c);
            Query(*c, "INSERT INTO p VALUES ('undone')").exec();
        } else if (change == QLatin1String("unread")) {
            // A result left unread on the connection.
            unread.emplace(*c, Statement("SELECT v FROM p"));
            unread->exec();
        } else if (change == QLatin1String("statistics")) {
            auto other = openSecond(path, false, 5);
            // Another connection adds an index and runs ANALYZE, changing the file's statistics.
            executeScript(*other, QStringLiteral("CREATE INDEX ix_p ON p (v); ANALYZE;"));
        } else if (change == QLatin1String("file failed")) {
            // The file's first page overwritten in place (the same file):
            // its next read fails, and the handle is not kept after that.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The first 100 bytes are kept so they can be put back.
            header = f.read(100);
            f.seek(0);
            f.write(QByteArray(100, 'x'));
            f.close();
            // The next read fails on the damaged header.
            QVERIFY_THROWS_EXCEPTION(DbError, value());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Putting the header back makes the file readable for the reopen.
            f.write(header);
        } else if (change == QLatin1String("closed")) {
            c->Close();
        }
        c->reconnect();
        QCOMPARE(c->generation(), generation + 1);
        QVERIFY(c->isOpen());
        // 'first' everywhere except where the file was replaced.
        QCOMPARE(value(), QString::fromLatin1(change == QLatin1String("replaced") ? "second" : "first"));
        if (tx) // as after a reopen: the transaction went with the handle
            QVERIFY_THROWS_EXCEPTION(DbError, tx->commit());
    }

    void errorKinds_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The same error number means different things per dialect, so each row names its dialect.
        const int srv = int(Dialect::SqlServer), lite = int(Dialect::Sqlite);
        const QString busy = QStringLiteral("数据库正被其他用户使用，请稍后再试\n");
        const QString tooLong = QStringLiteral("输入的内容过长\n");
        // Lock time-outs and deadlocks both get the busy notice before the driver's text.
        QTest::newRow("server lock time-out")
            << srv << 1222 << "Lock request time out" << int(DbError::LockTimeout) << busy + "Lock request time out";
        QTest::newRow("server deadlock") << srv << 1205 << "deadlock victim" << int(DbError::LockTimeout)
                                         << busy + "deadlock victim";
        // Truncation gets the too-long notice before the text.
        QTest::newRow("server too long") << srv << 8152 << "String or binary data would be truncated."
                                         << int(DbError::TooLong)
                                         << tooLong + "String or binary data would be truncated.";
        // Other numbers show the driver's text unchanged.
        QTest::newRow("server other") << srv << 547 << "conflict" << int(DbError::Other) << "conflict";
        QTest::newRow("sqlite busy") << lite << 5 << "database is locked" << int(DbError::LockTimeout)
                                     << busy + "database is locked";
        QTest::newRow("sqlite busy snapshot") << lite << 517 << "x" << int(DbError::LockTimeout) << busy + "x";
        QTest::newRow("sqlite constraint") << lite << 19 << "UNIQUE" << int(DbError::Other) << "UNIQUE";
        // A full disk on SQLite shows only the notice. On the server the notice is followed by the
        // text.
        QTest::newRow("sqlite full") << lite << 13 << "database or disk is full" << int(DbError::DiskFull)
                                     << QStringLiteral("磁盘已满");
        QTest::newRow("server filegroup full") << srv << 1105 << "Could not allocate space" << int(DbError::DiskFull)
                                               << QStringLiteral("磁盘已满\nCould not allocate space");
    }
    void errorKinds()
    {
        QFETCH(int, dialect);
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, message);
        // errorKind classifies by number, text and dialect. userMessage builds the shown text from
        // the resulting error.
        DbError e(text, number, errorKind(number, text, Dialect(dialect)));
        QCOMPARE(int(e.kind()), kind);
        QCOMPARE(userMessage(e), message);
    }

    void loneSurrogateIsRefused()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (v TEXT);");
        // 0xD800 is a high surrogate with no low surrogate after it, so the text is not valid
        // UTF-16.
        const QString bad = QStringLiteral("票据") + QChar(0xD800);
        try {
            // Binding it throws BadText, and no row is inserted.
            Query("INSERT INTO t VALUES (?)").run(bad);
            QFAIL("a lone surrogate was bound");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::BadText);
            QVERIFY(!e.text().isEmpty());
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 0);
        // A character outside the Basic Multilingual Plane, held as a proper surrogate pair,
        // survives the round trip.
        Query("INSERT INTO t VALUES (?)").run(QStringLiteral("𠀀 ok")); // a proper pair is kept
        QCOMPARE(scalar("SELECT v FROM t").toString(), QStringLiteral("𠀀 ok"));
    }

    void traceLogsTextAndTimeOnly()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (v TEXT);");
        // Debug output of karsodel.sql is off by default.
        QVERIFY(!sqlTrace().isDebugEnabled()); // off unless enabled
        traced.clear();
        // Enabled only around the insert. The handler and the filter rules are reset straight
        // afterwards.
        QLoggingCategory::setFilterRules(QStringLiteral("karsodel.sql.debug=true"));
        auto previous = qInstallMessageHandler(traceHandler);
        Query("INSERT INTO t VALUES (?)").run(QStringLiteral("secret-value"));
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // One message for the one statement: its SQL and its time in ms, never the bound value.
        QCOMPARE(traced.size(), 1);
        QVERIFY(traced[0].contains(QStringLiteral("INSERT INTO t VALUES (?)")));
        QVERIFY(traced[0].contains(QStringLiteral(" ms")));
        QVERIFY(!traced[0].contains(QStringLiteral("secret-value")));
    }

    void serverTexts()
    {
        // Text and image values come whole, not cut at the server's default.
        // The server's lock error comes before the driver's time-out.
        QCOMPARE(serverSessionSetup(30), QStringList({"SET LOCK_TIMEOUT 29500", "SET TEXTSIZE 2147483647"}));
        QCOMPARE(serverSessionSetup(1).value(0), QStringLiteral("SET LOCK_TIMEOUT 500"));
        // 0 means no limit, so the server gets -1.
        QCOMPARE(serverSessionSetup(0), QStringList({"SET LOCK_TIMEOUT -1", "SET TEXTSIZE 2147483647"}));
        // The SQLite driver waits twice: each wait is half the time-out.
        QCOMPARE(sqliteDriverLockWait("DRIVER={SQLite3};DATABASE=a.db;", 3), QStringLiteral("Timeout=1500;"));
        QCOMPARE(sqliteDriverLockWait("Database=a.db; driver = sqlite3", 30), QStringLiteral(";Timeout=15000;"));
        // A time-out of 0 gives a wait of 1000000 ms.
        QCOMPARE(sqliteDriverLockWait("DRIVER={SQLite3};DATABASE=a.db;", 0), QStringLiteral("Timeout=1000000;"));
        // A different driver gets nothing added, even when its text names SQLite as the database.
        QCOMPARE(sqliteDriverLockWait("DRIVER={FreeTDS};SERVER=db1;DATABASE=SQLite;", 3), QString());
        // The SQLite driver gives whole numbers at 64 bits; other drivers
        // are left as they are.
        QCOMPARE(sqliteDriverWholeNumbers("DRIVER={SQLite3};DATABASE=a.db;"), QStringLiteral("BigInt=1;"));
        QCOMPARE(sqliteDriverWholeNumbers("DRIVER={FreeTDS};SERVER=db1;DATABASE=SQLite;"), QString());
        // The insert is wrapped so the batch returns the new identity as a BIGINT. Blanks around
        // the input are dropped.
        QCOMPARE(serverInsertBatch(" INSERT INTO t (v) VALUES (?); "),
                 QStringLiteral("SET NOCOUNT ON; INSERT INTO t (v) VALUES (?); SET NOCOUNT OFF; SELECT "
                                "CAST(SCOPE_IDENTITY() AS BIGINT)"));
    }

    void insertWithoutARowGivesNoId()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT); INSERT INTO t (v) VALUES ('a');");
        // An insert that selects nothing adds no row and throws. An UPDATE is refused too, and the
        // stored value stays 'a'.
        QVERIFY_THROWS_EXCEPTION(DbError, insertReturningId("INSERT INTO t (v) SELECT v FROM t WHERE v = ?", {"zz"}));
        QVERIFY_THROWS_EXCEPTION(DbError, insertReturningId("UPDATE t SET v = ?", {"b"}));
        QCOMPARE(scalar("SELECT v FROM t").toString(), QStringLiteral("a"));
    }

    // A count and an amount reach their readers as the file holds them on
    // both routes: the ODBC driver's conversion of a text, a BLOB or a REAL
    // in an INTEGER column (12 of '12,3a', 0 of a BLOB) never stands in for
    // the stored value. Each planted value is read alike through either.
    void storedFiguresAlikeOnBothRoutes()
    {
        TestSupport::Fixture f;
        // Planted as SQL literals: texts, a BLOB, REALs past double range, Null, an integer just
        // past 32 bits, and long REALs.
        const QStringList planted = {"12",
                                     "'12,3a'",
                                     "10.5",
                                     "X'3132'",
                                     "''",
                                     "'　10'",
                                     "1e999",
                                     "-1e999",
                                     "NULL",
                                     "'10'",
                                     "2147483648",
                                     "12.0",
                                     "'1234.5'",
                                     "9e15",
                                     "123456.78",
                                     "12345678901234.56",
                                     "70368744177664.5"};
        // 份数 is INTEGER and 金额 is NUMERIC, so SQLite's affinity decides how each literal is stored
        // in each column.
        f.exec("CREATE TABLE p (k INTEGER, 份数 INTEGER, 金额 NUMERIC)");
        // k keeps the planted order, so row k of each route matches planted[k].
        for (int k = 0; k < planted.size(); ++k)
            f.exec(QStringLiteral("INSERT INTO p (k, 份数, 金额) VALUES (%1, %2, %2)").arg(k).arg(planted[k]));
        // Each row reads as: the count's reading and text, a bar, then the amount's reading and
        // text. A reading is the value's text, "range" or "-".
        const auto read = [&](bool odbc) {
            auto c = openSecond(f.dbPath(), odbc, 5);
            return readRows(
                "SELECT 份数, 金额 FROM p ORDER BY k", {},
                [](const Query& q) {
                    const StoredCount n = q.count(0);
                    const StoredMoney m = q.money(1);
                    return QStringLiteral("%1 %2 | %3 %4")
                        .arg(n.readable()       ? n.text()
                             : n.isOutOfRange() ? "range"
                                                : "-",
                             n.storedText(),
                             m.readable()       ? m.text(4)
                             : m.isOutOfRange() ? "range"
                                                : "-",
                             m.storedText());
                },
                *c);
        };
        const QStringList embedded = read(false);
        const QStringList odbc = read(true);
        QCOMPARE(odbc.size(), planted.size());
        // (A non-finite REAL's text is "Inf" through the driver, "inf" here.)
        // A REAL of more than 15 significant digits comes through the driver
        // as the 15-digit text it makes of it, read as that decimal: which
        // number the file holds is lost before the client sees it.
        const QMap<QString, QString> driverText = {{"12345678901234.56", "12345678901234.6000"},
                                                   {"70368744177664.5", "70368744177664.5000"}};
        // Every row except the two long REALs must match, ignoring case so that Inf and inf agree.
        for (int k = 0; k < planted.size(); ++k)
            if (driverText.contains(planted[k]))
                QCOMPARE(odbc[k].section(' ', 3, 3), driverText[planted[k]]);
            else
                QVERIFY2(odbc[k].compare(embedded[k], Qt::CaseInsensitive) == 0,
                         qPrintable(planted[k] + ": odbc " + odbc[k] + ", embedded " + embedded[k]));
        // On the embedded route the 16-digit REAL reads as its amount, while the one from 2^46 is
        // unreadable. Neither is a count.
        QCOMPARE(embedded.mid(planted.size() - 2).join(" / "),
                 QStringLiteral("- 12345678901234.6 | 12345678901234.5600  / - 70368744177664.5 | - 70368744177664.5"));
        // What the count column gives: a number only of a whole one.
        QStringList counts;
        for (const QString& row : embedded)
            counts << row.section(' ', 0, 0);
        // Counts come only from whole numbers: 12, Null as 0, '10' and 12.0. 2147483648, one past
        // the 32-bit maximum, and 9e15 are out of range.
        QCOMPARE(counts, (QStringList{"12", "-", "-", "-", "-", "-", "-", "-", "0", "10", "range", "12", "-", "range",
                                      "-", "-", "-"}));
    }

    // The prepared insert gives each new row's ID through either route,
    // without a driver warning, and refuses a run that adds no row.
    void preparedInsertIds_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded") << false;
        QTest::newRow("odbc") << true;
    }
    void preparedInsertIds()
    {
        QFETCH(bool, odbc);
        TestSupport::Fixture f;
        // t starts with id 1. other's next id is 501, after the explicit 500.
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT); INSERT INTO t (v) VALUES ('a');"
               "CREATE TABLE other (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);"
               "INSERT INTO other (id, v) VALUES (500, 'x');");
        auto c = openSecond(f.dbPath(), odbc, 5);
        warnings.clear();
        // Warnings are caught from here until the handler is restored.
        auto previous = qInstallMessageHandler(warningHandler);
        QList<qint64> ids;
        {
            Transaction tx(*c);
            IdInsert insert(*c, "INSERT INTO t (v) VALUES (?)");
            // The three runs give ids 2, 3 and 4 after the seed row, and runValues then gives 5.
            for (const char* v : {"b", "c", "d"})
                ids << insert.run(QString::fromUtf8(v));
            QCOMPARE(insert.runValues({"e"}), qint64(5));
            IdInsert none(*c, "INSERT INTO t (v) SELECT v FROM t WHERE v = ?");
            // An insert that adds no row throws. The transaction is still committed afterwards.
            QVERIFY_THROWS_EXCEPTION(DbError, none.run(QStringLiteral("zz")));
            tx.commit();
        }
        // On the same connection the id returned is other's new row, 501, not t's.
        QCOMPARE(insertReturningId("INSERT INTO other (v) VALUES (?)", {"y"}, *c), qint64(501));
        qInstallMessageHandler(previous);
        QCOMPARE(ids, (QList<qint64>{2, 3, 4}));
        QCOMPARE(warnings, QStringList());
        // An IdInsert cannot be built from an UPDATE.
        QVERIFY_THROWS_EXCEPTION(DbError, IdInsert(*c, "UPDATE t SET v = ?"));
    }

    void noUnportableSqlInTheSources()
    {
        // The checker itself finds each form.
        for (const char* sql :
             {"SELECT a FROM t LIMIT 5", "SELECT a || b", "IFNULL(a, 0)", "ISNULL(a, 0)", "SUBSTR(a, 1, 2)",
              "INSTR(a, 'x')", "datetime('now')", "INSERT INTO t VALUES (1) RETURNING id", "ON CONFLICT DO NOTHING",
              "INSERT OR REPLACE INTO t", "CONVERT(int, a)", "GETDATE()", "SELECT TOP 1 a"}) {
            // Each form is wrapped as it would appear in code, inside a QStringLiteral call.
            const QString line = QStringLiteral("q(QStringLiteral(\"%1\"));").arg(QString::fromUtf8(sql));
            QVERIFY2(!unportableLiterals(line).isEmpty(), sql);
        }
        // A portable query yields no hit.
        QVERIFY(unportableLiterals(QStringLiteral("q(\"SELECT a FROM t WHERE b = ? ORDER BY a\");")).isEmpty());

        // Every source outside the dialect helper.
        const QString dialectHelper = TestSupport::sourceFile("src/platform/db/Dialect.cpp");
        const QString dialectHeader = TestSupport::sourceFile("src/platform/db/Dialect.h");
        QStringList found;
        QDirIterator it(TestSupport::sourceFile("src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // QFileInfo compares the files themselves, so two spellings of one path still match.
            if (QFileInfo(path) == QFileInfo(dialectHelper) || QFileInfo(path) == QFileInfo(dialectHeader))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Each hit is reported with the file it was found in.
            for (const QString& hit : unportableLiterals(QString::fromUtf8(file.readAll())))
                found << QFileInfo(path).fileName() + ": " + hit;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    void concurrentRecordNumbersNeverCollide()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE r (no TEXT PRIMARY KEY);");
        const QString path = f.dbPath();
        std::atomic<int> failures{0};
        // Each thread owns a connection to the same file with time-out 0, an unlimited wait, and
        // takes 25 numbers, each in its own transaction.
        auto worker = [&](int) {
            DbConnection c;
            c.target.kind = Target::SqliteFile;
            c.target.sqlitePath = path;
            c.CommandTimeout = 0;
            try {
                c.Open();
                for (int i = 0; i < 25; ++i) {
                    Transaction tx(c);
                    QString no = takeRecordNumber("r", "no", "N", 5, c);
                    Query(c, "INSERT INTO r VALUES (?)").run(no);
                    tx.commit();
                }
            } catch (const DbError&) {
                // Any DbError counts as a failure, including a lock refusal.
                ++failures;
            }
            c.Close();
        };
        std::thread a(worker, 0), b(worker, 1);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        // 50 distinct numbers with the largest N00050 means every serial from 1 to 50 was used
        // once.
        QCOMPARE(scalar("SELECT COUNT(DISTINCT no) FROM r").toInt(), 50);
        QCOMPARE(scalar("SELECT MAX(no) FROM r").toString(), QStringLiteral("N00050"));
    }

    // Each piece in both forms: the server's, and SQLite's, which carries
    // the server's in a comment (the form the server-dialect log writes).
    void dialectPieces_data()
    {
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("sqliteReads");
        QTest::addColumn<QString>("serverReads");
        // top gives nothing on SQLite and "TOP 5 " on the server; limit does the reverse.
        QTest::newRow("top") << Sql::top(5, Dialect::Sqlite) << Sql::top(5, Dialect::SqlServer) << ""
                             << "TOP 5 ";
        QTest::newRow("limit") << Sql::limit(5, Dialect::Sqlite) << Sql::limit(5, Dialect::SqlServer) << " LIMIT 5"
                               << "";
        QTest::newRow("lock") << Sql::updateLock(Dialect::Sqlite) << Sql::updateLock(Dialect::SqlServer) << ""
                              << " WITH (UPDLOCK, HOLDLOCK)";
        QTest::newRow("len") << Sql::len("v", Dialect::Sqlite) << Sql::len("v", Dialect::SqlServer)
                             << "LENGTH(RTRIM(v))"
                             << "LEN(v)";
        // Both forms of digitsOnly reject the empty text.
        QTest::newRow("digits") << Sql::digitsOnly("v", Dialect::Sqlite) << Sql::digitsOnly("v", Dialect::SqlServer)
                                << "(v <> '' AND v NOT GLOB '*[^0-9]*')"
                                << "(v <> '' AND v COLLATE Chinese_PRC_BIN NOT LIKE '%[^0-9]%')";
        // unicode doubles the quote, and the server form adds the N prefix.
        QTest::newRow("unicode") << Sql::unicode("在'库", Dialect::Sqlite) << Sql::unicode("在'库", Dialect::SqlServer)
                                 << "'在''库'"
                                 << "N'在''库'";
        // A piece inside another: the outer one's server form holds the
        // inner one's.
        QTest::newRow("nested") << Sql::toNumber(Sql::len("v", Dialect::Sqlite), Dialect::Sqlite)
                                << Sql::toNumber(Sql::len("v", Dialect::SqlServer), Dialect::SqlServer)
                                << "CAST(LENGTH(RTRIM(v)) AS REAL)"
                                << "CAST(LEN(v) AS FLOAT)";
    }
    void dialectPieces()
    {
        QFETCH(QString, sqlite);
        QFETCH(QString, server);
        QFETCH(QString, sqliteReads);
        QFETCH(QString, serverReads);
        // Non-greedy, so each comment is removed on its own.
        static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"));
        // With its comments removed, the SQLite form reads as plain SQLite. serverForm recovers
        // the server text from those comments, alone and inside a statement.
        QCOMPARE(QString(sqlite).remove(comment), sqliteReads);
        QCOMPARE(server, serverReads);
        QCOMPARE(serverForm(sqlite), serverReads);
        QCOMPARE(serverForm(QStringLiteral("SELECT ") + sqlite + QStringLiteral(" FROM t")),
                 QStringLiteral("SELECT ") + serverReads + QStringLiteral(" FROM t"));
    }

    // While the suite runs, each statement is logged as the server would
    // receive it, with the place that hands it over and the types of its
    // bound values (once for each combination), never a value.
    void serverDialectLog()
    {
        const QString folder = qEnvironmentVariable("KARSODEL_SQL_LOG_DIR");
        if (folder.isEmpty())
            QSKIP("the log is written only where KARSODEL_SQL_LOG_DIR names a folder");
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);");
        // Records where the select below is built; its log entries must name this file and that
        // line.
        const int line = __LINE__ + 1;
        Query q("SELECT " + Sql::top(1) + "v FROM t WHERE " + Sql::len("v") + " > ?" + Sql::limit(1));
        // The select runs four times with text, text, a date and Null. Since the log writes each
        // type combination once, it holds three entries.
        q.bind(QStringLiteral("never-logged")).exec().finish();
        q.run(QStringLiteral("never-logged")).finish();
        q.run(QDate(2024, 5, 3)).finish();
        q.run(QVariant()).finish();
        insertReturningId("INSERT INTO t (v) VALUES (?)", {QStringLiteral("never-logged")});
        QVERIFY(Sql::tableExists("t"));

        QStringList logged;
        // Only this process's files, whose names start with its id and a dash.
        const QString mine = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
        for (const QFileInfo& file : QDir(folder).entryInfoList({mine + "*.jsonl"}, QDir::Files)) {
            QFile in(file.filePath());
            QVERIFY(in.open(QIODevice::ReadOnly));
            // One JSON object per line, with the file, line, SQL and, where values were bound,
            // their types.
            for (const QByteArray& record : in.readAll().split('\n')) {
                // No bound value may appear anywhere in the log.
                QVERIFY(!record.contains("never-logged"));
                const QJsonObject o = QJsonDocument::fromJson(record).object();
                QString entry = QFileInfo(o.value("file").toString()).fileName() + ":" +
                                QString::number(o.value("line").toInt()) + " " + o.value("sql").toString();
                if (o.contains("types"))
                    entry += " [" + o.value("types").toVariant().toStringList().join(',') + "]";
                logged << entry;
            }
        }
        const QString here = QStringLiteral("tst_db.cpp:%1 ").arg(line);
        const QString select = here + "SELECT TOP 1 v FROM t WHERE LEN(v) > ?";
        QCOMPARE(logged.filter(select), QStringList({select + " [text]", select + " [date]", select + " [null]"}));
        QVERIFY(logged.contains(QStringLiteral("tst_db.cpp:%1 ").arg(line + 5) +
                                "SET NOCOUNT ON; INSERT INTO t (v) VALUES (?); SET NOCOUNT OFF; SELECT "
                                "CAST(SCOPE_IDENTITY() AS BIGINT) [text]"));
        QVERIFY(!logged
                     .filter(QRegularExpression("^Dialect\\.cpp:\\d+ SELECT id FROM sysobjects WHERE id = "
                                                "object_id\\(\\?\\)"))
                     .isEmpty());
        // The session setup is logged as sent from Db.cpp.
        QVERIFY(!logged.filter(QRegularExpression("^Db\\.cpp:\\d+ SET LOCK_TIMEOUT -?\\d+$")).isEmpty());
        // No SQLite-only statement appears: the last insert id and table existence are logged in
        // their server forms.
        QVERIFY(logged.filter("last_insert_rowid").isEmpty());
        QVERIFY(logged.filter("sqlite_master").isEmpty());
    }

    // IN lists go in slices of 500 values.
    void inListSlices()
    {
        QVariantList values;
        for (int i = 0; i < 1201; ++i)
            values << i;
        QList<int> sizes;
        QVariantList seen;
        // 1201 values give slices of 500, 500 and 201. marks holds one ? per value, and begins and
        // ends with one.
        forEachSlice(values, [&](const QString& marks, const QVariantList& slice) {
            QCOMPARE(marks.count(QLatin1Char('?')), slice.size());
            QVERIFY(marks.startsWith(QLatin1Char('?')) && marks.endsWith(QLatin1Char('?')));
            sizes << int(slice.size());
            seen += slice;
        });
        QCOMPARE(sizes, (QList<int>{500, 500, 201}));
        QCOMPARE(seen, values);
        // With no values the callback is never called.
        forEachSlice({}, [](const QString&, const QVariantList&) { QFAIL("no slice for no values"); });
        // compareText ignores letter case and trailing blanks, so 'A1' sorts before 'b'.
        QCOMPARE(compareText(QStringLiteral("abc"), QStringLiteral("ABC  ")), 0);
        QVERIFY(compareText(QStringLiteral("A1"), QStringLiteral("b")) < 0);
    }

    void dialect()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);");
        execute("INSERT INTO t (v) VALUES ('a')");
        // The first row took id 1, so the id returned is 2.
        QCOMPARE(insertReturningId("INSERT INTO t (v) VALUES (?)", {QStringLiteral("  b  ")}), 2LL);
        QCOMPARE(scalar("SELECT " + Sql::len("v") + " FROM t WHERE id = 2").toInt(), 3); // trailing blanks do not count
        execute("DELETE FROM t");
        // Of the ten texts only 007 and the 22-digit run are non-empty and all ASCII digits.
        for (const char* v : {"007", "1234567890123456789012", "", "1e5", "12.5", "-3", " 12", "12 ", "１２", "a1"})
            execute("INSERT INTO t (v) VALUES (?)", QString::fromUtf8(v));
        QCOMPARE(scalar("SELECT COUNT(*) FROM t WHERE " + Sql::digitsOnly("v")).toInt(), 2);
        // An empty needle is found nowhere, as on the server.
        QCOMPARE(scalar("SELECT " + Sql::position("'b'", "'abc'")).toInt(), 2);
        QCOMPARE(scalar("SELECT " + Sql::position("''", "'abc'")).toInt(), 0);
    }
};

// Builds the main function that runs every private slot of TestDb. The moc include supplies the
// class's meta-object.
QTEST_MAIN(TestDb)
#include "tst_db.moc"
