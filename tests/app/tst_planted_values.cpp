// The sweep of planted values over the demo data: each money and count
// column of the schema gets, one row at a time, each value another program
// could plant in it (texts, a BLOB alone, Null, +Inf with -Inf, 9e15,
// -9e15, int64 max with 1, a whole amount above 2^31); every screen, print
// and workbook whose statements name the column is driven again and each
// figure compared with the run over the readable value: it must stay the
// same, say 金额无法识别 (or that it left the range), or the action must
// refuse naming the value. A figure that changed to another number fails,
// naming the column, the value, the screen and the figure.
//
// KARSODEL_SWEEP_SHARD ("k/n") runs every n-th column from the k-th, so
// that CTest runs the shards side by side; KARSODEL_SWEEP_ROUTE=odbc runs
// them through the ODBC route (the SQLite ODBC driver), where a whole
// amount above 2^31 must read as on the embedded file.

#include "PlantedSweep.h"
#include "ScreenTestCase.h"
#include "app/Areas.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

using namespace Sweep;

namespace {

bool odbcRoute()
{
    return qEnvironmentVariable("KARSODEL_SWEEP_ROUTE") == QLatin1String("odbc");
}

// The rows of a table the sweep may plant into: up to `most`, spread over
// the table.
QList<qint64> candidateRows(const QString& table, int most)
{
    const QStringList all = TestSupport::column(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(table));
    QList<qint64> rows;
    for (int i = 0; i < most && i < all.size(); ++i)
        rows << all[int(qint64(i) * all.size() / std::min<qint64>(most, all.size()))].toLongLong();
    return rows;
}

// What a subject read: a statement that names the column's table and the
// column.
bool reads(const QStringList& statements, const Column& c)
{
    return std::any_of(statements.begin(), statements.end(),
                       [&](const QString& s) { return s.contains(c.table) && s.contains(c.name); });
}

} // namespace

class TestPlantedValues : public TestSupport::ScreenTestCase {
    Q_OBJECT

public:
    TestPlantedValues() : ScreenTestCase(App::registerAreaCommands) {}

private:
    QTemporaryDir kept_;
    QString pristine_;
    // Per subject: the baseline run, its statements and its volatile keys,
    // over the pristine demo data on this route.
    std::map<QString, Figures> baseline_;
    std::map<QString, QStringList> statements_;
    std::map<QString, QSet<QString>> volatile_;
    int compared_ = 0;
    // Subjects that showed nothing over the demo data.
    QStringList silent_;

    // The demo data as it was, on the route under test.
    void restore(bool odbc)
    {
        Db::setShared(nullptr);
        QFile::remove(f->dbPath());
        QVERIFY(QFile::copy(pristine_, f->dbPath()));
        if (!odbc) {
            f->connectShared();
            return;
        }
        auto c = std::make_shared<Db::DbConnection>();
        c->target.kind = Db::Target::Odbc;
        c->target.odbcConnection = QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(f->dbPath());
        c->Open();
        Db::setShared(c);
    }

    void baselines(bool odbc)
    {
        if (!baseline_.empty())
            return;
        for (const Subject& s : subjects()) {
            if (odbc && s.embeddedOnly)
                continue;
            restore(odbc);
            QStringList statements;
            QElapsedTimer t;
            t.start();
            const Figures a = run(s, &statements);
            const qint64 ms = t.elapsed();
            restore(odbc);
            const Figures b = run(s);
            baseline_[s.name] = a;
            statements_[s.name] = statements;
            volatile_[s.name] = volatileKeys(a, b);
            if (a.cells.isEmpty() && a.lines.isEmpty())
                silent_ << s.name;
            for (const QString& window : a.emptyWindows)
                silent_ << s.name + QStringLiteral(": ") + window;
            // What a subject showed and read, when asked (a subject looked
            // into).
            if (qEnvironmentVariable("KARSODEL_SWEEP_DUMP") == s.name) {
                for (auto it = a.cells.begin(); it != a.cells.end(); ++it)
                    qInfo().noquote() << it.key() << "=" << *it;
                for (auto it = a.lines.begin(); it != a.lines.end(); ++it)
                    qInfo().noquote() << it.key() << "=" << it->join(QLatin1Char('|'));
                for (const QString& m : a.messages)
                    qInfo().noquote() << "message" << m;
                for (const QString& st : statements)
                    qInfo().noquote() << "statement" << st.left(200);
            }
            qInfo().noquote() << "subject" << s.name << a.cells.size() << "figures" << a.lines.size() << "lines"
                              << statements.size() << "statements" << volatile_[s.name].size() << "volatile" << ms
                              << "ms";
        }
    }

    // Plants the values in their rows, runs the subject over them.
    Figures planted(const Column& c, const QList<QPair<qint64, QString>>& plants, const Subject& s, bool odbc)
    {
        restore(false);
        for (const auto& [row, literal] : plants)
            Db::execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = ?").arg(c.table, c.name, literal), row);
        if (odbc) {
            // The planted file, read through the route.
            Db::setShared(nullptr);
            auto conn = std::make_shared<Db::DbConnection>();
            conn->target.kind = Db::Target::Odbc;
            conn->target.odbcConnection = QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(f->dbPath());
            conn->Open();
            Db::setShared(conn);
        }
        return run(s);
    }

    // The texts the planted value reads as where a list shows a stored
    // value as it stands: as the column holds it once planted.
    QStringList storedTexts(const Column& c, qint64 row, const QString& literal)
    {
        restore(false);
        Db::execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = ?").arg(c.table, c.name, literal), row);
        QStringList out;
        const QVariant v = Db::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(c.name, c.table), row);
        if (v.isNull())
            return out;
        out << Db::toText(v) << v.toString() << StoredMoney(Money::fromVariant(v, Db::Dialect::Sqlite)).storedText();
        if (literal.startsWith(QLatin1String("X'")))
            out << literal;
        if (v.typeId() == QMetaType::Double)
            out << QString::number(v.toDouble(), 'g', 15) << QStringLiteral("inf") << QStringLiteral("-inf");
        for (QString& t : out)
            t = t.trimmed();
        out.removeAll(QString());
        return out;
    }

private slots:
    // Every NUMERIC column is an amount, a count or named otherwise, and
    // every count is found.
    void columnsClassified()
    {
        QStringList unclassified;
        const std::vector<Column> columns = schemaColumns(&unclassified);
        QVERIFY2(unclassified.isEmpty(), qPrintable(unclassified.join(' ')));
        QVERIFY(columns.size() > 40);
    }

    void sweep_data()
    {
        QTest::addColumn<int>("index");
        const QString shard = qEnvironmentVariable("KARSODEL_SWEEP_SHARD", QStringLiteral("0/1"));
        const int k = shard.section('/', 0, 0).toInt(), n = std::max(1, shard.section('/', 1, 1).toInt());
        const std::vector<Column> columns = schemaColumns();
        // One column alone, by its name (a fault looked into).
        const QString only = qEnvironmentVariable("KARSODEL_SWEEP_COLUMN");
        for (int i = 0; i < int(columns.size()); ++i)
            if (only.isEmpty() ? i % n == k : columns[size_t(i)].id() == only)
                QTest::newRow(qPrintable(columns[size_t(i)].id())) << i;
    }

    void sweep()
    {
        QFETCH(int, index);
        const Column column = schemaColumns()[size_t(index)];
        const bool odbc = odbcRoute();
        // The demo data of the first column, kept for every column: the
        // baselines were read over it (its days follow today's date and
        // time).
        if (pristine_.isEmpty()) {
            pristine_ = kept_.filePath(QStringLiteral("pristine.db"));
            Db::setShared(nullptr);
            QVERIFY(QFile::copy(f->dbPath(), pristine_));
        }
        restore(false);
        baselines(odbc);
        QVERIFY2(silent_.isEmpty(), qPrintable(silent_.join(' ') + " showed nothing"));
        QStringList readers;
        for (const Subject& s : subjects())
            if (reads(statements_[s.name], column) && !(odbc && s.embeddedOnly))
                readers << s.name;
        if (readers.isEmpty()) {
            qInfo().noquote() << column.id() << "is read by no screen, print or workbook";
            return;
        }
        const std::vector<Subject>& all = subjects();
        auto subject = [&](const QString& name) -> const Subject& {
            return *std::find_if(all.begin(), all.end(), [&](const Subject& s) { return s.name == name; });
        };

        // The rows that reach each reader: a probe planted in turn until
        // each reader showed something else or the rows ran out.
        restore(false);
        const QList<qint64> rows = candidateRows(column.table, 4);
        const QString probe = values().front().literal;
        std::map<qint64, QStringList> reachedBy;
        QStringList unreached = readers;
        for (qint64 row : rows) {
            for (const QString& name : QStringList(unreached)) {
                const Figures probed = planted(column, {{row, probe}}, subject(name), odbc);
                if (!compare(baseline_[name], probed, {}, volatile_[name]).isEmpty() ||
                    volatileKeys(baseline_[name], probed) != volatile_[name]) {
                    reachedBy[row] << name;
                    unreached.removeOne(name);
                }
            }
            if (unreached.isEmpty())
                break;
        }
        for (const QString& name : unreached)
            qInfo().noquote() << column.id() << "read by" << name << "but no planted row of the first" << rows.size()
                              << "shows there";

        QStringList faults;
        for (const auto& [row, names] : reachedBy) {
            const qint64 partnerRow = rows.value((rows.indexOf(row) + 1) % rows.size());
            for (const Value& v : values()) {
                // The SQLite ODBC driver reads a text in an INTEGER column as
                // its leading digits, and an infinity as a whole number,
                // before the client sees it: on that route a count takes
                // the whole numbers only.
                const bool wholeNumber = !v.literal.startsWith('\'') && !v.literal.startsWith(QLatin1String("X'")) &&
                                         !v.literal.contains(QLatin1String("e999"));
                // Through ODBC a text is read as one whatever it holds: one
                // text stands for them all there.
                if (odbc && v.literal.startsWith('\'') && v.literal != values().front().literal)
                    continue;
                if (odbc && column.count && !wholeNumber &&
                    !QStringList{QStringLiteral("附件数量"), QStringLiteral("数量")}.contains(column.name))
                    continue;
                const QStringList stored = storedTexts(column, row, v.literal);
                for (const QString& name : names) {
                    const QString where =
                        QStringLiteral("%1 row %2 = %3, %4").arg(column.id()).arg(row).arg(v.name, name);
                    // The value (and its partner in another row); what it
                    // is compared with: the data with the partner alone
                    // where the partner is a number.
                    QList<QPair<qint64, QString>> plants{{row, v.literal}};
                    QList<QPair<qint64, QString>> readablePlants;
                    if (!v.partner.isEmpty() && partnerRow != row) {
                        plants.append({partnerRow, v.partner});
                        if (v.partnerReadable)
                            readablePlants.append({partnerRow, v.partner});
                    }
                    Figures readable;
                    if (v.standsFor == QLatin1String("itself")) {
                        // A readable value: the embedded file reads it
                        // exactly; the ODBC route must read it the same.
                        if (!odbc)
                            continue;
                        readable = planted(column, plants, subject(name), false);
                    } else if (v.standsFor == QLatin1String("0")) {
                        readable = planted(column, {{row, QStringLiteral("0")}}, subject(name), odbc);
                    } else if (!readablePlants.isEmpty()) {
                        readable = planted(column, readablePlants, subject(name), odbc);
                    } else {
                        readable = baseline_[name];
                    }
                    const Figures now = planted(column, plants, subject(name), odbc);
                    ++compared_;
                    // Null has figures of its own (0) and refusals of its
                    // own (a Null net pay): its figures are compared.
                    const bool messages = v.standsFor != QLatin1String("0");
                    for (const QString& fault : compare(readable, now, stored, volatile_[name], messages))
                        faults << where + QStringLiteral(": ") + fault;
                }
            }
        }
        qInfo().noquote() << column.id() << "compared over" << reachedBy.size() << "rows," << compared_
                          << "runs so far";
        for (const QString& fault : faults.mid(0, 60))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 figures changed, listed above").arg(faults.size())));
    }
};

QTEST_MAIN(TestPlantedValues)
#include "tst_planted_values.moc"
