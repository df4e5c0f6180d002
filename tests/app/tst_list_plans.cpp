// The plans of every list's statements on generated data (the volume
// database, smaller): opened as the user opens them, no list reads every
// row of a table that holds more than 10,000 rows at full size where an
// index could serve it (a list that shows a tenth of such a table or more
// reads it whole anyway), and each index the lists were given is used by
// the list it serves. The data has no optimizer statistics, as a client's
// file before its first end, so the plans are those the indexes alone
// give, whatever the table sizes; the scans are looked for again once the
// client's end has gathered them. An automatic index on a big table reads
// it whole as a scan does.

#include "ListOpenings.h"
#include "TestSupport.h"
#include "VolumeData.h"
#include "app/Areas.h"
#include "platform/Dialogs.h"
#include "shell/Commands.h"
#include "shell/Connection.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {

// The generated data is this many times smaller than a large firm's.
constexpr int Divisor = 20;

// Every table and alias the statement names, each to its table.
QHash<QString, QString> tablesOf(const QString& sql)
{
    static const QRegularExpression named(
        QStringLiteral("\\b(?:FROM|JOIN)\\s+([^\\s,()]+)(?:\\s+(?:AS\\s+)?([^\\s,()]+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList keywords{"WHERE", "INNER", "LEFT", "JOIN", "ON", "GROUP", "ORDER", "UNION", "CROSS"};
    QHash<QString, QString> tables;
    for (auto m = named.globalMatch(sql); m.hasNext();) {
        const auto hit = m.next();
        const QString table = hit.captured(1);
        tables.insert(table, table);
        const QString alias = hit.captured(2);
        if (!alias.isEmpty() && !keywords.contains(alias, Qt::CaseInsensitive))
            tables.insert(alias, table);
    }
    return tables;
}

// The plan lines of a statement.
QStringList planOf(const Db::TraceEvent& e)
{
    Db::Query plan(QStringLiteral("EXPLAIN QUERY PLAN ") + e.sql);
    for (const QVariant& v : e.values)
        plan.bind(v);
    plan.exec();
    QStringList lines;
    while (plan.next())
        lines << plan.text(3);
    return lines;
}

// The rows a statement gives.
qint64 rowsOf(const Db::TraceEvent& e)
{
    Db::Query q(e.sql);
    for (const QVariant& v : e.values)
        q.bind(v);
    q.exec();
    qint64 rows = 0;
    while (q.next())
        ++rows;
    return rows;
}

// Whether a statement reads only the first rows of its scans: it keeps a
// number of rows (LIMIT), filters none (no WHERE) and needs no sort, so
// that it stops after those rows in the order of the index it scans.
bool readsFirstRowsOnly(const QString& sql, const QStringList& plan)
{
    static const QRegularExpression limit(QStringLiteral("\\bLIMIT\\s+\\d+"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    return sql.contains(limit) && !sql.contains(where) && std::none_of(plan.begin(), plan.end(), [](const QString& p) {
               return p.contains(QLatin1String("TEMP B-TREE"));
           });
}

// Whether a plan line reads its table, or an index of it, whole: a scan
// (of the table or of a whole index, covering or not), an automatic index
// (made from the whole table), or a search that names no index, which the
// optimizer writes for a MIN or MAX it cannot take from one end of an index
// and which visits every row.
bool readsWhole(const QString& detail)
{
    if (detail.startsWith(QLatin1String("SCAN ")))
        return true;
    if (!detail.startsWith(QLatin1String("SEARCH ")))
        return false;
    return detail.contains(QLatin1String(" AUTOMATIC ")) || !detail.contains(QLatin1String(" USING "));
}

// The plan lines of a statement that read a big table whole, but where it
// gives a tenth of that table's rows or more.
QStringList bigScans(const Db::TraceEvent& e, const QStringList& big)
{
    const QHash<QString, QString> tables = tablesOf(e.sql);
    const QStringList plan = planOf(e);
    if (readsFirstRowsOnly(e.sql, plan))
        return {};
    QStringList scans;
    for (const QString& detail : plan)
        if (readsWhole(detail)) {
            const QString name = detail.section(QLatin1Char(' '), 1, 1);
            const QString table = tables.value(name, name);
            if (!big.contains(table))
                continue;
            const qint64 tableRows = Db::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
            if (rowsOf(e) * 10 < tableRows)
                scans << detail;
        }
    return scans;
}

// The indexes the lists were given beyond their tables' keys (those the
// sign-in adds to an older file among them), each with a list whose
// statements must read through it.
struct Served {
    const char* list;
    const char* index;
};
constexpr Served ServedLists[] = {
    {"issue_type", "ix_票据_剩余"},
    {"issue_all", "ix_票据_剩余"},
    {"stockin", "ix_票据领用清单_入库单记录"},
    {"issue_record_lines", "ix_票据领用清单_记录入库单"},
    {"writeoff", "ix_票据核销记录_核销日期_流水号"},
    {"taxcancel", "ix_票据领用清单_入库单记录"},
    {"taxcancel", "ix_票据核销_入库单记录"},
    {"taxcancel", "ix_票据税务注销记录_注销日期_流水号"},
    {"writeoff", "ix_票据核销记录_字_流水号"},
    {"taxcancel", "ix_票据税务注销记录_字_流水号"},
    {"confirm_year", "ix_报销支付确认单_支付日期"},
    {"confirm_year", "ix_报销支付确认清单_编号凭证"},
    {"confirm_all", "ix_报销支付确认清单_编号凭证"},
    {"audit_query", "ix_收入凭证_收款部门交审日期"},
};

} // namespace

class TestListPlans : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Dialogs::setScripted(true);
        App::registerAreaCommands();
        VolumeData::signIn();
        QVERIFY(dir_.isValid());
        plain_ = dir_.filePath(QStringLiteral("volume.db"));
        VolumeData::create(plain_, TestSupport::sourceFile(QString()), Divisor,
                           VolumeData::lastDayFor(QDate::currentDate()));
        Connection::ConnString = QStringLiteral("volume");
        // A copy as the client's end leaves it: with the optimizer's
        // statistics.
        analysed_ = dir_.filePath(QStringLiteral("analysed.db"));
        QVERIFY(QFile::copy(plain_, analysed_));
        useFile(analysed_);
        Connection::endSession();
        useFile(plain_);
    }

    void cleanupTestCase()
    {
        Db::setShared(nullptr);
        Shell::clearCommands();
    }

    void noListScansABigTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("statistics");
        for (bool statistics : {false, true})
            for (size_t i = 0; i < ListOpenings::all().size(); ++i)
                QTest::newRow(
                    qPrintable(ListOpenings::all()[i].id + (statistics ? QStringLiteral(", statistics") : QString())))
                    << int(i) << statistics;
    }

    void noListScansABigTable()
    {
        QFETCH(int, index);
        QFETCH(bool, statistics);
        if (statistics)
            useFile(analysed_);
        const auto back = qScopeGuard([&] {
            if (statistics)
                useFile(plain_);
        });
        const ListOpenings::Opening& o = ListOpenings::all()[size_t(index)];
        const ListOpenings::Run r = ListOpenings::run(o);
        QVERIFY2(r.rows > 0 || !o.hasRows, qPrintable(o.name + QStringLiteral(" shows no row")));
        QStringList found;
        for (const Db::TraceEvent& e : r.events)
            if (e.kind == Db::TraceEvent::Statement)
                for (const QString& scan : bigScans(e, VolumeData::bigTables()))
                    found << scan + QStringLiteral("\n    in: ") + e.sql;
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void eachIndexServesItsList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("index");
        for (const Served& s : ServedLists)
            QTest::newRow(qPrintable(QString::fromUtf8(s.list) + QLatin1Char(' ') + QString::fromUtf8(s.index)))
                << QString::fromUtf8(s.list) << QString::fromUtf8(s.index);
    }

    void eachIndexServesItsList()
    {
        QFETCH(QString, list);
        QFETCH(QString, index);
        const auto& all = ListOpenings::all();
        const auto o = std::find_if(all.begin(), all.end(), [&](const auto& x) { return x.id == list; });
        QVERIFY2(o != all.end(), qPrintable(list));
        QStringList plans;
        for (const Db::TraceEvent& e : ListOpenings::run(*o).events)
            if (e.kind == Db::TraceEvent::Statement)
                plans << planOf(e);
        const QRegularExpression through(QStringLiteral("INDEX %1( |$)").arg(QRegularExpression::escape(index)));
        QVERIFY2(std::any_of(plans.begin(), plans.end(), [&](const QString& p) { return p.contains(through); }),
                 qPrintable(plans.join(QLatin1Char('\n'))));
    }

private:
    static void useFile(const QString& path)
    {
        auto c = std::make_shared<Db::DbConnection>();
        c->target.kind = Db::Target::SqliteFile;
        c->target.sqlitePath = path;
        c->Open();
        Db::setShared(c);
    }

    QTemporaryDir dir_;
    // The file as made, and a copy of it analysed as the client's end does.
    QString plain_;
    QString analysed_;
};

QTEST_MAIN(TestListPlans)
#include "tst_list_plans.moc"
