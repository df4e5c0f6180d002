// The plans of every list's statements on generated data (the volume
// database, smaller): opened as the user opens them, no list reads every
// row of a big table where an index could serve it. The data has no
// optimizer statistics, as a client's file before its first end, so the
// plans are those the indexes alone give, whatever the table sizes.

#include "ListOpenings.h"
#include "TestSupport.h"
#include "VolumeData.h"
#include "app/Areas.h"
#include "platform/Dialogs.h"
#include "shell/Commands.h"
#include "shell/Connection.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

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

// The plan lines of a statement that read a big table whole.
QStringList bigScans(const Db::TraceEvent& e, const QStringList& big)
{
    Db::Query plan(QStringLiteral("EXPLAIN QUERY PLAN ") + e.sql);
    for (const QVariant& v : e.values)
        plan.bind(v);
    plan.exec();
    const QHash<QString, QString> tables = tablesOf(e.sql);
    QStringList scans;
    while (plan.next()) {
        const QString detail = plan.text(3);
        if (!detail.startsWith(QLatin1String("SCAN ")))
            continue;
        const QString name = detail.mid(5).section(QLatin1Char(' '), 0, 0);
        if (big.contains(tables.value(name, name)))
            scans << detail;
    }
    return scans;
}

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
        const QString path = dir_.filePath(QStringLiteral("volume.db"));
        VolumeData::create(path, TestSupport::sourceFile(QString()), Divisor,
                           VolumeData::lastDayFor(QDate::currentDate()));
        Connection::ConnString = QStringLiteral("volume");
        auto c = std::make_shared<Db::DbConnection>();
        c->target.kind = Db::Target::SqliteFile;
        c->target.sqlitePath = path;
        c->Open();
        Db::setShared(c);
    }

    void cleanupTestCase()
    {
        Db::setShared(nullptr);
        Shell::clearCommands();
    }

    void noListScansABigTable_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < ListOpenings::all().size(); ++i)
            QTest::newRow(qPrintable(ListOpenings::all()[i].id)) << int(i);
    }

    void noListScansABigTable()
    {
        QFETCH(int, index);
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

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(TestListPlans)
#include "tst_list_plans.moc"
