// The conventions every area follows, held over the source tree: no SQL in
// screen files, rows read through the data layer, includes and links only
// along the layer map, screen classes in screen files, and every area with
// its openers and its header. Each check is first shown to catch a small
// offending snippet and to pass its sound form.

#include "Conventions.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QtTest>

using Conventions::Files;

namespace {

// The files under src/ of these names, by path from the tree's root.
Files filesUnderSrc(const QStringList& names)
{
    // Keys are taken relative to this root, and src is searched beneath it, so a key reads like
    // src/payments/CMakeLists.txt. That is the form the allow-lists and the tests' own lookups
    // use.
    const QString root = TestSupport::sourceFile(QString());
    Files files;
    // The name filters are shell patterns matched against file names only. Subdirectories walks
    // every folder below src, and QDir::Files keeps folders themselves out of the results.
    QDirIterator it(QDir(root).filePath(QStringLiteral("src")), names, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened is skipped without a message, so it drops out of every
        // check instead of failing one; contents are decoded as UTF-8.
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(root).relativeFilePath(path), QString::fromUtf8(f.readAll()));
    }
    return files;
}

// The tree is read once per process, on the first call, and shared by every tree test. A test that
// needs to change it copies it first, as treeKeepsWidgetsAboveTheRules does.
const Files& tree()
{
    // Every .h, .cpp and CMakeLists.txt.
    static const Files files =
        filesUnderSrc({QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("CMakeLists.txt")});
    return files;
}

// Every CMakeLists.txt under src/.
Files cmakeTree()
{
    // Unlike tree(), this is read afresh on each call and holds only build files; its one caller
    // passes it as the library map of the widget check.
    return filesUnderSrc({QStringLiteral("CMakeLists.txt")});
}

// Names every offence (a failure message is cut short), then fails.
void verifyNone(const QStringList& found)
{
    // Each offence goes to the log in full before the verdict. noquote keeps QDebug from wrapping
    // the string in quotes and escaping it, so each line reads as path:line: message.
    for (const QString& f : found)
        qWarning().noquote() << f;
    // An empty list passes and logs nothing; with three offences the failure reads "3 found,
    // listed above".
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 found, listed above").arg(found.size())));
}

// The functions that read a grid's text, each with its reason: the grids'
// own display and editing code.
QSet<QString> gridTextReaders()
{
    // Each key is a path and a function name joined by a colon, the form the grid check matches
    // against. The values only record each reason and are never handed to the check.
    static const QMap<QString, QString> readers = {
        // The export writes what the exported grid shows: that is its job.
        {QStringLiteral("src/reports/ExportScreen.cpp:writeExport"), QStringLiteral("the cells it exports")},
        {QStringLiteral("src/reports/ExportScreen.cpp:frmToExcel::Config"),
         QStringLiteral("the exported grid's header rows, offered as columns")},
        // A bad number's message names its column by the grid's header.
        {QStringLiteral("src/vouchers/LayoutDesignerScreen.cpp:frm自定义凭证格式::Command13_Click"),
         QStringLiteral("the header caption of the column in error")},
    };
    // Only the keys reach the check.
    return QSet<QString>(readers.keyBegin(), readers.keyEnd());
}

// The reads of query values through Qt's conversions, each a value that is
// no amount or count: "path: the line of the call", with the column it
// reads (an aggregate: of which table) and why.
const QMap<QString, QString>& numberReaders()
{
    // Each key is the path, a colon and a space, then the call's line as written without its
    // indent. A call over several lines is keyed by its first line, as the scalar entries ending
    // in a comma show. treeReadsNoFigureThroughQt fails for a value that names no column in one of
    // its three accepted forms, and for a key that no read in the tree matched.
    static const QMap<QString, QString> readers = {
        {QStringLiteral("src/bills/settings/ManagerGroups.cpp: return Db::scalar(QStringLiteral(\"SELECT COUNT(*) FROM "
                        "票据管理人组%1 WHERE 名称 = ? AND 管理人ID <> ?\")"),
         QStringLiteral("COUNT(*) of 票据管理人组: a count the database makes, never a stored figure")},
        {QStringLiteral("src/bills/settings/ManagerGroups.cpp: if (Db::scalar(QStringLiteral(\"SELECT COUNT(*) FROM "
                        "职能部门new WHERE 职能部门编号 = ?\"), deptCode).toInt() == 0)"),
         QStringLiteral("COUNT(*) of 职能部门new: a count the database makes, never a stored figure")},
        {QStringLiteral("src/bills/settings/ManagerGroups.cpp: if (Db::scalar(QStringLiteral(\"SELECT COUNT(*) FROM "
                        "岗位信息new WHERE 岗位代号 = ? AND 职能部门代号 = ?\"), postCode,"),
         QStringLiteral("COUNT(*) of 岗位信息new: a count the database makes, never a stored figure")},
        {QStringLiteral("src/bills/settings/ManagerGroups.cpp: if (Db::scalar(QStringLiteral(\"SELECT COUNT(*) FROM "
                        "票据管理人员%1\""),
         QStringLiteral("COUNT(*) of 票据管理人员: a count the database makes, never a stored figure")},
        {QStringLiteral("src/bills/settings/TaxMachines.cpp: return Db::scalar(QStringLiteral(\"SELECT COUNT(*) FROM "
                        "票据税控机 WHERE 税控机编号 = ?\"), number).toInt() > 0;"),
         QStringLiteral("COUNT(*) of 票据税控机: a count the database makes, never a stored figure")},
        {QStringLiteral("src/bills/settings/TaxMachines.cpp: if (Db::scalar(QStringLiteral(\"SELECT COUNT(*) FROM "
                        "票据税控机%1 WHERE 税控机编号 = ?\").arg(Db::Sql::updateLock()),"),
         QStringLiteral("COUNT(*) of 票据税控机: a count the database makes, never a stored figure")},
        {QStringLiteral("src/bills/settings/TaxMachines.cpp: Db::scalar(QStringLiteral(\"SELECT COUNT(*) FROM "
                        "票据入库单%1 WHERE 税控机编号 = ?\").arg(Db::Sql::updateLock()),"),
         QStringLiteral("COUNT(*) of 票据入库单: a count the database makes, never a stored figure")},
        {QStringLiteral("src/bills/stock/Books.cpp: return Db::scalar(QStringLiteral(\"SELECT MAX(流水号) FROM "
                        "票据入库单%1\").arg(Db::Sql::updateLock())).toLongLong();"),
         QStringLiteral("MAX(票据入库单.流水号): a serial")},
        {QStringLiteral("src/bills/stock/Issues.cpp: return Db::scalar(QStringLiteral(\"SELECT MAX(流水号) FROM "
                        "票据领用记录%1\").arg(Db::Sql::updateLock())).toLongLong();"),
         QStringLiteral("MAX(票据领用记录.流水号): a serial")},
        {QStringLiteral("src/payments/Confirmations.cpp: const qint64 serial = Db::scalar(max.exec()).toLongLong();"),
         QStringLiteral("MAX(报销单表.凭证流水号): a serial")},
        {QStringLiteral(
             "src/payments/Confirmations.cpp: const qint64 serial = Db::scalar(largest.exec()).toLongLong();"),
         QStringLiteral("MAX(报销支付确认单.流水号): a serial")},
        {QStringLiteral(
             "src/payroll/SalaryBatches.cpp: const qint64 serial = Db::scalar(largest.exec()).toLongLong();"),
         QStringLiteral("MAX(工资支付表.流水号): a serial")},
        {QStringLiteral("src/payroll/BonusSlips.cpp: const qint64 serial = Db::scalar(largest.exec()).toLongLong();"),
         QStringLiteral("MAX(奖金出纳记录.流水号): a serial")},
        {QStringLiteral("src/payroll/SalaryLists.cpp: return q.next() && q.value(0).toLongLong() > 0;"),
         QStringLiteral("COUNT(*) of 专项审核权限表: a count the database makes, never a stored figure")},
        {QStringLiteral("src/vouchers/LayoutDesigner.cpp: into.rows[{t, "
                        "row.value(QStringLiteral(\"ID\")).toLongLong()}] = values.join(QChar(0x1f));"),
         QStringLiteral("凭证自定义格式*.ID: a row's ID (the layout tables' rows, kept to compare)")},
    };
    return readers;
}

} // namespace

// Each private slot runs as a test. A slot ending in _data fills a table of rows, and QTest runs
// the slot of the same name once per row, reading that row's columns through QFETCH.
class TestConventions : public QObject {
    Q_OBJECT

private slots:
    // Feeds the lexer one snippet holding a line comment, a block comment over two lines, adjacent
    // string pieces, a character literal holding a double quote, and a raw string with a quote and
    // a newline inside.
    void lexing()
    {
        const auto l = Conventions::lex(QStringLiteral("int a; // while (q.next())\n"
                                                       "/* SELECT x\n FROM y */ auto s = \"a // b\"\n"
                                                       "    \"c\"; char c = '\"'; auto r = R\"x(q\"\n)x\";\n"));
        // All five newlines survive in the code view, including the one inside the block comment
        // and the one inside the raw string, so the lines that checks report still match the file.
        QCOMPARE(l.code.count(QLatin1Char('\n')), 5);
        // The words from both comments are gone from the code view, which is why a commented-out
        // loop or statement draws no finding in the rows below.
        QVERIFY(!l.code.contains(QLatin1String("while")));
        QVERIFY(!l.code.contains(QLatin1String("SELECT")));
        // The comment-free view keeps string literals as written, so a // inside quotes is not
        // taken for the start of a comment.
        QVERIFY(l.noComments.contains(QLatin1String("\"a // b\"")));
        // There are two literals, not three: the quote inside '"' belongs to a character literal
        // and opens no string.
        QCOMPARE(l.literals.size(), 2);
        QCOMPARE(l.literals[0].line, 3);
        QCOMPARE(l.literals[0].text, QStringLiteral("a // bc"));
        QCOMPARE(l.literals[1].line, 4);
        QCOMPARE(l.literals[1].text, QStringLiteral("q\"\n"));
    }

    // Each row holds one file's path and text. The path decides whether the file is checked: the
    // same kind of statement fails in PeriodClosingScreen.cpp and passes in PeriodClosings.cpp.
    void sqlInScreens_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line"); // 0: passes

        const QString screen = QStringLiteral("src/income/PeriodClosingScreen.cpp");
        QTest::newRow("select") << screen
                                << QStringLiteral(
                                       "void f()\n{\n    Db::scalar(QStringLiteral(\"SELECT 职能部门代号 FROM 封帐 "
                                       "WHERE ID = ?\"), id);\n}\n")
                                << 3;
        QTest::newRow("update in pieces") << screen
                                          << QStringLiteral("auto q = QStringLiteral(\"UPDATE 票据 \"\n"
                                                            "                          \"SET 状态 = ?\");\n")
                                          << 1;
        // This row and the next put the statement in SalaryPaymentScreenLists.cpp and in a header,
        // TaxMachineScreen.h, and both still expect a finding.
        QTest::newRow("insert") << QStringLiteral("src/payroll/SalaryPaymentScreenLists.cpp")
                                << QStringLiteral("\n\nexec(\"INSERT INTO 支付 (ID) VALUES (?)\");\n") << 3;
        QTest::newRow("delete") << QStringLiteral("src/bills/settings/TaxMachineScreen.h")
                                << QStringLiteral("const char* s = \"DELETE FROM 税控机 WHERE ID = ?\";\n") << 1;
        QTest::newRow("lower case") << screen
                                    << QStringLiteral(
                                           "\nauto n = Db::scalar(QStringLiteral(\"select count(*) from 封帐 \"\n"
                                           "    \"where 职能部门代号 = ?\"), code);\n")
                                    << 2;
        QTest::newRow("mixed case") << screen << QStringLiteral("exec(\"Delete From 支付 Where ID = ?\");\n") << 1;
        QTest::newRow("joined to an expression")
            << screen
            << QStringLiteral("void f()\n{\n    const QString sql = QStringLiteral(\"SELECT \") + columns +\n"
                              "                        QStringLiteral(\" FROM 封帐\");\n}\n")
            << 3;
        QTest::newRow("joined pieces") << screen
                                       << QStringLiteral(
                                              "q.prepare(QLatin1String(\"DELETE \") + QLatin1String(\"FROM \") + "
                                              "table);\n")
                                       << 1;
        QTest::newRow("filled and joined")
            << screen
            << QStringLiteral(
                   "run(QStringLiteral(\"update %1 \").arg(t) + QStringLiteral(\"set \") + column + \" = ?\");\n")
            << 1;
        QTest::newRow("rules file") << QStringLiteral("src/income/PeriodClosings.cpp")
                                    << QStringLiteral("Db::scalar(QStringLiteral(\"SELECT 1 FROM 封帐\"));\n") << 0;
        // This text must pass although a loose match would catch it: a statement in a comment,
        // keywords inside prose messages, a lone keyword as a literal, identifiers such as
        // selectRows and deleteFrom, and a "select " compared on its own.
        QTest::newRow("messages and comments")
            << screen
            << QStringLiteral(
                   "// SELECT 1 FROM 封帐 WHERE ID = ?\n"
                   "MsgBox(QStringLiteral(\"请先选择(Select)要删除的记录，再按更新(Update)\"));\n"
                   "MsgBox(QStringLiteral(\"从(FROM)哪个部门？\"), vbQuestion, QStringLiteral(\"SELECT\"));\n"
                   "selectRows(); onSelectionChanged(); deleteFrom(); order.by();\n"
                   "MsgBox(QStringLiteral(\"共选择 \") + QString::number(n) + QStringLiteral(\" 条，从 \") + name);\n"
                   "if (kind == QStringLiteral(\"select \"))\n    n = a + b;\n")
            << 0;
    }
    void sqlInScreens()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(int, line);
        const QStringList found = Conventions::sqlInScreens({{path, text}});
        if (line == 0) {
            QCOMPARE(found, QStringList());
        } else {
            QCOMPARE(found.size(), 1);
            // QVERIFY2 prints the whole finding when its prefix differs, so a wrong line shows
            // what was actually reported.
            QVERIFY2(found[0].startsWith(QStringLiteral("%1:%2: ").arg(path).arg(line)), qPrintable(found[0]));
        }
    }

    // These rows hold loops driven by next() on a query in a rules file. The expected line is the
    // line of the while or for that holds the call.
    void handRowLoops_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");

        const QString rules = QStringLiteral("src/payroll/SalaryLists.cpp");
        QTest::newRow("while next") << rules << QStringLiteral("Db::Query q(c, sql);\nq.exec();\nwhile (q.next()) {\n")
                                    << 3;
        QTest::newRow("pointer, spaced") << rules << QStringLiteral("\n  while ( rows->next( ) )\n") << 2;
        QTest::newRow("do while") << rules << QStringLiteral("do {\n} while (cards.next());\n") << 2;
        QTest::newRow("while with more") << rules << QStringLiteral("\nwhile (q.next() && n < max)\n    ++n;\n") << 2;
        QTest::newRow("while after another test")
            << rules << QStringLiteral("while (!stopped &&\n       rows[i].next())\n") << 1;
        QTest::newRow("for condition") << rules << QStringLiteral("int n = 0;\nfor (; q.next();)\n    ++n;\n") << 2;
        QTest::newRow("for with a counter")
            << rules << QStringLiteral("for (int n = 0; q.next() && n < max; ++n) {\n}\n") << 1;
        // The data layer itself may loop over rows by hand.
        QTest::newRow("in the data layer")
            << QStringLiteral("src/platform/db/Db.cpp") << QStringLiteral("while (q.next())\n") << 0;
        // This text must pass: hasNext loops, next() in a body or an if, a range for, a loop in a
        // comment or a string, and a condition that calls hasNext inside another call.
        QTest::newRow("iterators and comments")
            << rules
            << QStringLiteral("while (it.hasNext())\n    it.next();\n// while (q.next())\n"
                              "const char* s = \"while (q.next())\";\nif (!q.next())\n    return;\n"
                              "for (const auto& r : rows)\n    use(r);\nfor (int i = 0; i < n; ++i)\n    it.next();\n"
                              "while (more(q.hasNext()))\n    ++n;\n")
            << 0;
    }
    void handRowLoops()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(int, line);
        const QStringList found = Conventions::handRowLoops({{path, text}});
        if (line == 0) {
            QCOMPARE(found, QStringList());
        } else {
            QCOMPARE(found.size(), 1);
            QVERIFY2(found[0].startsWith(QStringLiteral("%1:%2: ").arg(path).arg(line)), qPrintable(found[0]));
        }
    }

    // A reader of several columns by position, as a lambda, a function or a
    // local query; a single value, reads by name and a column table's own
    // reads pass.
    void positionalReaders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");

        // The rows show where a reader is reported: at the line where its lambda, function or
        // query is declared, not at the lines of its reads.
        const QString rules = QStringLiteral("src/bills/stock/Books.cpp");
        QTest::newRow("lambda of two columns")
            << rules
            << QStringLiteral("return Db::readVector(sql, {}, [](const Db::Query& q) {\n"
                              "    return Row{q.text(0), q.value(1)};\n});\n")
            << 1;
        QTest::newRow("function, spaced, from a place")
            << rules
            << QStringLiteral("\nBook bookAt(const Db::Query &r, int first)\n{\n    Book b;\n"
                              "    b.id = r.isNull( first ) ? 0 : 1;\n    b.day = r.dateAt(first + 1);\n"
                              "    return b;\n}\n")
            << 2;
        QTest::newRow("local query")
            << rules
            << QStringLiteral("void f()\n{\n    Db::Query q(sql);\n    q.run(n);\n    if (!q.next())\n"
                              "        return;\n    const int id = q.money(0);\n    use(q.count(1));\n}\n")
            << 3;
        // A file in the data layer may read by position.
        QTest::newRow("in the data layer")
            << QStringLiteral("src/platform/db/Columns.h")
            << QStringLiteral("Row read(const Query& q) { return {q.text(0), q.text(1)}; }\n") << 0;
        // This text must pass: position 0 read twice is one value (a), reads by name (b), readers
        // handed a position as at (c, d, w), a bare declaration (e), a reader that hands the query
        // to a column table (g), and a reader in a comment.
        QTest::newRow("one value, names, a column's own reads")
            << rules
            << QStringLiteral(
                   "auto a = [](const Db::Query& q) { return q.text(0).trimmed() + q.text(0); };\n"
                   "auto b = [](const Db::Query& q) {\n"
                   "    return Row{q.text(QStringLiteral(\"ID\")), q.value(\"名称\")};\n};\n"
                   "auto c = [](Row& r, const Db::Query& q, int at) {\n"
                   "    r.x = q.isNull(at) ? QString() : q.text(at);\n};\n"
                   "auto d = [](const Db::Query& q) { return q.moneySum(at, at + 1); };\n"
                   "auto w = [](Row& r, const Db::Query& q, int at) { r.s = f(q.value(at), q.value(at + 1)); };\n"
                   "Row e(const Db::Query& q);\nRow g(const Db::Query& q) { return columns.read(q); }\n"
                   "// [](const Db::Query& q) { return Row{q.text(0), q.text(1)}; }\n")
            << 0;
    }
    void positionalReaders()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(int, line);
        const QStringList found = Conventions::positionalReaders({{path, text}});
        if (line == 0) {
            QCOMPARE(found, QStringList());
        } else {
            QCOMPARE(found.size(), 1);
            QVERIFY2(found[0].startsWith(QStringLiteral("%1:%2: ").arg(path).arg(line)), qPrintable(found[0]));
        }
    }

    // Each row puts one include into one file and says whether the layer map allows it. By these
    // rows an area may include the shell, platform, reports and its own area. Reports may include
    // the shell, but the shell may not include reports, platform includes no layer above it, and
    // app may include any area.
    void crossAreaIncludes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");

        // The lambda takes C strings so each row stays on one line; fromUtf8 turns them into the
        // QString columns.
        const auto row = [](const char* name, const char* path, const char* include, bool allowed) {
            QTest::newRow(name) << QString::fromUtf8(path) << QString::fromUtf8(include) << allowed;
        };
        row("area into area", "src/income/IncomeVouchers.cpp", "bills/settings/Readers.h", false);
        row("area into shell", "src/income/IncomeVouchers.cpp", "shell/Rights.h", true);
        row("area into platform", "src/payroll/SalaryLists.cpp", "platform/db/Db.h", true);
        row("area into reports", "src/payroll/BonusPaymentScreen.cpp", "reports/PrintGrid.h", true);
        row("own area", "src/payroll/BonusPaymentScreen.cpp", "payroll/BonusSlips.h", true);
        row("own folder, no path", "src/attachments/AttachmentScreen.cpp", "AttachmentScreenParts.h", true);
        // Inside bills the map runs one way. Issue and write-off may include stock and settings,
        // and stock/books counts as stock. Stock including issue fails, and so do write-off and
        // stats including each other.
        row("bills downward", "src/bills/issue/IssueScreen.cpp", "bills/stock/Books.h", true);
        row("bills two down", "src/bills/writeoff/WriteOff.cpp", "bills/settings/Readers.h", true);
        row("books is stock", "src/bills/stock/books/BatchGenerate.cpp", "bills/stock/Books.h", true);
        row("books from issue", "src/bills/issue/IssueScreen.cpp", "bills/stock/books/BillBooks.h", true);
        row("bills upward", "src/bills/stock/StockInScreen.cpp", "bills/issue/IssueList.h", false);
        row("write-off into stats", "src/bills/writeoff/WriteOff.cpp", "bills/stats/Stats.h", false);
        row("stats into write-off", "src/bills/stats/Stats.cpp", "bills/writeoff/Records.h", false);
        row("shell upward", "src/shell/MDIForm1.cpp", "reports/PrintPreview.h", false);
        row("shell into an area", "src/shell/Commands.cpp", "payments/Payments.h", false);
        row("platform upward", "src/platform/Forms.cpp", "shell/DeptTree.h", false);
        row("reports into an area", "src/reports/PrintGrid.cpp", "vouchers/Sheet.h", false);
        row("reports into shell", "src/reports/PrintGrid.cpp", "shell/LoginRecord.h", true);
        row("app into every area", "src/app/Areas.cpp", "bills/stats/BillStats.h", true);
        // Angle brackets name the same headers.
        row("<area> into area", "src/income/IncomeVouchers.cpp", "<payments/Payments.h>", false);
        row("<platform> upward", "src/platform/Forms.cpp", "<shell/DeptTree.h>", false);
        row("<shell> from an area", "src/income/IncomeVouchers.cpp", "<shell/DeptTree.h>", true);
        // System headers and Qt module paths name no folder of the tree, and they pass.
        row("system and Qt headers", "src/platform/grid/FlexGridModel.cpp", "<sys/mman.h>", true);
        row("Qt module path", "src/platform/Forms.cpp", "<QtCore/QString>", true);
    }
    void crossAreaIncludes()
    {
        QFETCH(QString, path);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        // The other areas' files exist, so their folders are known.
        const Files files = {
            {path, QStringLiteral("#include %1\n// #include \"payments/Payments.h\"\n")
                       .arg(include.startsWith(QLatin1Char('<')) ? include : QStringLiteral("\"%1\"").arg(include))},
            {QStringLiteral("src/bills/stats/Stats.h"), QString()},
            {QStringLiteral("src/payments/Payments.h"), QString()},
            {QStringLiteral("src/vouchers/Sheet.h"), QString()},
            {QStringLiteral("src/reports/PrintPreview.h"), QString()},
            {QStringLiteral("src/shell/DeptTree.h"), QString()},
            {QStringLiteral("src/platform/db/Db.h"), QString()}};
        const QStringList found = Conventions::crossAreaIncludes(files);
        if (allowed) {
            QCOMPARE(found, QStringList());
        } else {
            QCOMPARE(found.size(), 1);
            QVERIFY2(found[0].startsWith(path + QLatin1String(":1: ")), qPrintable(found[0]));
        }
    }

    void crossAreaLinks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("line"); // 0: passes

        const auto row = [](const char* name, const char* path, const char* link, int line) {
            QTest::newRow(name) << QString::fromUtf8(path) << QString::fromUtf8(link) << line;
        };
        // Areas may link the shell and reports, and stock/books may link stock, settings and
        // reports.
        row("area onto the shared layers", "src/payments/CMakeLists.txt",
            "target_link_libraries(payments PUBLIC shell reports)", 0);
        row("books onto stock and below", "src/bills/stock/books/CMakeLists.txt",
            "target_link_libraries(bills_books PUBLIC bills_stock bills_settings reports)", 0);
        row("app onto every area", "src/app/CMakeLists.txt",
            "target_link_libraries(app_areas PUBLIC\n  payments vouchers bills_books)", 0);
        // Libraries from outside the tree, and the word shell inside a # comment, draw nothing.
        row("libraries from outside, comments", "src/platform/CMakeLists.txt",
            "target_link_libraries(platform PUBLIC\n  Qt6::Core # not shell\n  PkgConfig::SQLITE3)", 0);
        row("shell onto reports", "src/shell/CMakeLists.txt", "target_link_libraries(shell PUBLIC platform reports)",
            3);
        row("platform onto shell", "src/platform/CMakeLists.txt", "target_link_libraries(platform\n  PUBLIC shell)", 4);
        row("area onto area", "src/payments/CMakeLists.txt", "target_link_libraries(payments PUBLIC shell vouchers)",
            2);
        row("bills upward", "src/bills/settings/CMakeLists.txt", "TARGET_LINK_LIBRARIES(bills_settings bills_stock)",
            2);
        row("rules onto rules", "src/payments/CMakeLists.txt",
            "add_library(payments_rules STATIC PendingLists.cpp)\ntarget_link_libraries(payments_rules PUBLIC "
            "shell_rules)",
            0);
        row("rules onto the screens' shell", "src/payments/CMakeLists.txt",
            "add_library(payments_rules STATIC PendingLists.cpp)\ntarget_link_libraries(payments_rules PUBLIC shell)",
            3);
        // The same shape holds one level down: platform_core may not link platform. The platform
        // file holds two lines, then add_library on 3, the link opening on 4 and platform on 5.
        row("core onto widgets' platform", "src/platform/CMakeLists.txt",
            "add_library(platform_core STATIC Db.cpp)\ntarget_link_libraries(platform_core\n  PUBLIC platform)", 5);
    }
    // Every row's path already has an entry here, and every base text ends in a newline, so the
    // appended link always starts a line of its own.
    void crossAreaLinks()
    {
        QFETCH(QString, path);
        QFETCH(QString, link);
        QFETCH(int, line);
        // Each library defined by its folder's build file; the link follows
        // in the row's file.
        Files files = {
            {QStringLiteral("src/platform/CMakeLists.txt"),
             QStringLiteral(
                 "add_library(platform STATIC App.cpp)\ntarget_link_libraries(platform PUBLIC Qt6::Widgets)\n")},
            {QStringLiteral("src/shell/CMakeLists.txt"),
             QStringLiteral("add_library(shell STATIC Rights.cpp)\ntarget_link_libraries(shell PUBLIC platform)\n")},
            {QStringLiteral("src/reports/CMakeLists.txt"),
             QStringLiteral("add_library(reports STATIC PrintGrid.cpp)\n")},
            {QStringLiteral("src/bills/settings/CMakeLists.txt"),
             QStringLiteral("add_library(bills_settings STATIC Readers.cpp)\n")},
            {QStringLiteral("src/bills/stock/CMakeLists.txt"),
             QStringLiteral("add_library(bills_stock STATIC Books.cpp)\n")},
            {QStringLiteral("src/bills/stock/books/CMakeLists.txt"),
             QStringLiteral("add_library(bills_books STATIC BatchGenerate.cpp)\n")},
            {QStringLiteral("src/payments/CMakeLists.txt"),
             QStringLiteral("add_library(payments STATIC Commands.cpp)\n")},
            {QStringLiteral("src/vouchers/CMakeLists.txt"), QStringLiteral("add_library(vouchers STATIC Sheet.cpp)\n")},
            {QStringLiteral("src/app/CMakeLists.txt"), QStringLiteral("add_library(app_areas STATIC Areas.cpp)\n")}};
        files[path] += link + QLatin1Char('\n');
        const QStringList found = Conventions::crossAreaLinks(files);
        if (line == 0) {
            QCOMPARE(found, QStringList());
        } else {
            QCOMPARE(found.size(), 1);
            QVERIFY2(found[0].startsWith(QStringLiteral("%1:%2: ").arg(path).arg(line)), qPrintable(found[0]));
        }
    }

    // Each row gives a set of files and the prefixes of the findings expected, in order.
    void misnamedScreenFiles_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("found");

        // A screen class deriving from Screens::Screen; body includes its header and defines its
        // constructor.
        const QString header = QStringLiteral("class frm收入凭证审核 : public QWidget, public Screens::Screen {\n"
                                              "public:\n    frm收入凭证审核();\n};\n");
        const QString body = QStringLiteral("#include \"income/IncomeAuditScreen.h\"\n\n"
                                            "frm收入凭证审核::frm收入凭证审核()\n{\n    Forms::place(this);\n}\n");
        // Members may be defined in the header's own .cpp and in IncomeAuditScreenLayout.cpp; all
        // three files pass.
        QTest::newRow("screen files") << Files{{QStringLiteral("src/income/IncomeAuditScreen.h"), header},
                                               {QStringLiteral("src/income/IncomeAuditScreen.cpp"), body},
                                               {QStringLiteral("src/income/IncomeAuditScreenLayout.cpp"), body}}
                                      << QStringList();
        QTest::newRow("members in another file")
            << Files{{QStringLiteral("src/income/IncomeAuditScreen.h"), header},
                     {QStringLiteral("src/income/IncomeAuditLayout.cpp"),
                      QStringLiteral("\nvoid frm收入凭证审核::Command1_Click()\n{\n}\n")},
                     {QStringLiteral("src/income/IncomeVouchers.cpp"),
                      QStringLiteral("void f()\n{\n    frm收入凭证审核::refresh();\n}\n"
                                     "static auto g = frm收入凭证审核::make();\n")}}
            << QStringList{QStringLiteral("src/income/IncomeAuditLayout.cpp:2: ")};
        QTest::newRow("class in another file, also through a base screen")
            << Files{{QStringLiteral("src/reports/PrintPreview.h"),
                      QStringLiteral("namespace Reports {\nclass frm打印预览 : public QWidget,\n"
                                     "    public Screens::Screen {\n};\n"
                                     "class frmWide final : public frm打印预览 {\n};\n}\n")}}
            << QStringList{QStringLiteral("src/reports/PrintPreview.h:2: "),
                           QStringLiteral("src/reports/PrintPreview.h:5: ")};
        // This row must pass: the main window in its own header beside a plain widget class, and
        // the Screen base together with a forward declaration.
        QTest::newRow("main window and other classes")
            << Files{{QStringLiteral("src/shell/MDIForm1.h"),
                      QStringLiteral("class MDIForm1 : public QMainWindow, public Screens::Screen {\n};\n"
                                     "class BannerStrip : public QWidget {\n};\n")},
                     {QStringLiteral("src/platform/Screens.h"),
                      QStringLiteral("namespace Screens {\nclass Screen {\n};\nstruct Registry;\n}\n")}}
            << QStringList();
    }
    // Findings are compared first by count, then by prefix in order, so the rows also fix the
    // order of the check's output.
    void misnamedScreenFiles()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, found);
        const QStringList got = Conventions::misnamedScreenFiles(files);
        QCOMPARE(got.size(), found.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got[i].startsWith(found[i]), qPrintable(got[i]));
    }

    // Screen and dialog classes, one deriving from a screen too (the
    // every-screen check opens each of them or says why not).
    void windowClasses()
    {
        // The snippet declares four classes: a screen, a dialog, a class deriving from the screen,
        // and a plain widget named Other, which the expected keys leave out.
        const Conventions::Files snippet{
            {QStringLiteral("src/x/AScreen.h"),
             QStringLiteral("class frm甲 : public QWidget, public Screens::Screen {\n};\n"
                            "class frm乙 : public QDialog {\n};\nclass frm丙 final : public frm甲 {\n};\n"
                            "class Other : public QWidget {\n};\n")}};
        // The check maps each class name to the path:line of its declaration.
        const QMap<QString, QString> found = Conventions::windowClasses(snippet);
        // QMap returns its keys sorted, so this order is by name, not by declaration.
        QCOMPARE(found.keys(), (QStringList{"frm丙", "frm乙", "frm甲"}));
        QCOMPARE(found.value(QStringLiteral("frm丙")), QStringLiteral("src/x/AScreen.h:5"));
    }

    // First the area list is read from a build file's set(). Then each area's files are checked
    // for Commands.cpp and for a header named after the area that declares registerCommands() in
    // its namespace.
    void incompleteAreas()
    {
        // The list spans several lines, carries a # comment and ends at the closing parenthesis;
        // the foreach after it is not read.
        const QString cmake = QStringLiteral("set(KARSODEL_AREAS\n  platform shell reports\n  bills/settings\n"
                                             "  payments # the payments\n  vouchers\n)\nforeach(area)\n");
        const QStringList areas = Conventions::areasOf(cmake);
        // Entries keep their folder form, bills/settings included, and the comment's words are
        // dropped.
        QCOMPARE(areas, (QStringList{"platform", "shell", "reports", "bills/settings", "payments", "vouchers"}));

        // The header's text, with the namespace name filled in by arg().
        const QString declares =
            QStringLiteral("namespace %1 {\n// Registers the openers.\nvoid registerCommands();\n}\n");
        // bills/settings is complete: it has Commands.cpp plus BillsSettings.h declaring
        // registerCommands in namespace BillsSettings. platform, shell and reports have no files
        // here, yet by the expected list they draw no finding.
        const Files files = {
            {QStringLiteral("src/bills/settings/Commands.cpp"), QString()},
            {QStringLiteral("src/bills/settings/BillsSettings.h"), declares.arg(QStringLiteral("BillsSettings"))},
            // The header of another name, and one in a sub-folder, do not count.
            {QStringLiteral("src/payments/Commands.cpp"), QString()},
            {QStringLiteral("src/payments/PaymentFiles.h"), declares.arg(QStringLiteral("Payments"))},
            {QStringLiteral("src/payments/sub/Payments.h"), declares.arg(QStringLiteral("Payments"))},
            {QStringLiteral("src/vouchers/Vouchers.h"), declares.arg(QStringLiteral("Vouchers"))},
        };
        // payments lacks a fitting header and vouchers lacks Commands.cpp. A missing file has no
        // line, so the findings use 0, and the header finding names the area's folder.
        QCOMPARE(Conventions::incompleteAreas(areas, files),
                 (QStringList{QStringLiteral("src/payments/:0: area payments has no <Area>.h declaring "
                                             "registerCommands() in its namespace"),
                              QStringLiteral("src/vouchers/Commands.cpp:0: area vouchers has no Commands.cpp")}));
    }

    // A list's handlers read its rows, not its grid's text; the grids' own
    // code and the listed functions may.
    void gridTextReads()
    {
        const Files files = {
            {QStringLiteral("src/pay/ListScreen.cpp"),
             QStringLiteral(
                 "void frm支付::Command1_Click()\n{\n    const QString t = MSFlexGrid1->TextMatrix(r, 7);\n"
                 "    MSFlexGrid1->setTextMatrix(r, 7, t); // TextMatrix(r, 7) in a comment\n}\n\n"
                 "void frm支付::grid_AfterEdit(int r, int c)\n{\n    auto f = [&] {\n"
                 "        return g->TextMatrix(r, c);\n    };\n}\n"
                 "QString frm支付::label() const\n{\n    return QStringLiteral(\"TextMatrix(0, 0)\");\n}\n")},
            {QStringLiteral("src/platform/grid/FlexGrid.cpp"),
             QStringLiteral("QString FlexGrid::Text() const\n{\n    return TextMatrix(row, col);\n}\n")},
        };
        // An allowed entry is the path, a colon, then Class::function, the same form as
        // gridTextReaders' keys; the finding names the function the read was in.
        const QSet<QString> allowed = {QStringLiteral("src/pay/ListScreen.cpp:frm支付::grid_AfterEdit")};
        QCOMPARE(Conventions::gridTextReads(files, allowed),
                 QStringList{QStringLiteral("src/pay/ListScreen.cpp:3: grid text read in frm支付::Command1_Click")});
    }

    // A grid row leaves with its kept row, through the kit.
    void gridRowRemovals()
    {
        const Files files = {
            {QStringLiteral("src/pay/ListScreen.cpp"),
             QStringLiteral("void frm支付::Command1_Click()\n{\n    rows_.erase(rows_.begin());\n"
                            "    MSFlexGrid1->RemoveItem(1); // RemoveItem(1) in a comment\n"
                            "    MsgBox(QStringLiteral(\"RemoveItem(2)\"));\n}\n")},
            {QStringLiteral("src/platform/grid/KeptRows.h"),
             QStringLiteral("void removeRow(int r)\n{\n    grid_->RemoveItem(r);\n}\n")},
        };
        QCOMPARE(Conventions::gridRowRemovals(files),
                 QStringList{QStringLiteral("src/pay/ListScreen.cpp:4: grid row removed by hand")});
    }

    // A screen hooks no grid's raw events, whatever name the grid goes by:
    // no event filter on it or its window, no raw slot set on it.
    void rawGridClicks()
    {
        // The header's declared types tell grids from other widgets: MSFlexGrid1 and the array
        // Grids hold FlexGrid pointers, while Image1 and Text1 do not.
        const Files files = {
            {QStringLiteral("src/pay/ListScreen.h"),
             QStringLiteral("class frm支付 {\n    FlexGrid* MSFlexGrid1;\n    std::array<FlexGrid*, 2> Grids;\n"
                            "    PictureLabel* Image1;\n    QLineEdit* Text1;\n};\n")},
            {QStringLiteral("src/pay/ListScreen.cpp"),
             QStringLiteral("void frm支付::wire()\n{\n    MSFlexGrid1->onClick = [this] { f(); };\n"
                            "    Grids[1]->onDblClick = [this] { g(); };\n"
                            "    // MSFlexGrid1->onClick = nothing in a comment\n"
                            "    Image1->onClick = [this] { h(); };\n"
                            "    if (MSFlexGrid1->onClick == nullptr)\n        return;\n"
                            "    connect(MSFlexGrid1, &FlexGrid::rowChosen, this, [this] { f(); });\n"
                            "    auto* noteList = MSFlexGrid1;\n"
                            "    noteList->onClick = [this] { f(); };\n"
                            "    QWidget* window = noteList->hWnd();\n"
                            "    window->installEventFilter(this);\n"
                            "    for (auto* each : Grids)\n        each->view()->installEventFilter(this);\n"
                            "    Text1->installEventFilter(this);\n"
                            "    auto rows = MSFlexGrid1->Rows();\n"
                            "    rows->installEventFilter(this);\n}\n")},
            {QStringLiteral("src/pay/Other.cpp"),
             QStringLiteral("void frm收款::wire()\n{\n    for (QWidget* w : {Text2, MSFlexGrid1})\n"
                            "        w->installEventFilter(this);\n}\n")},
            {QStringLiteral("src/platform/grid/TickColumn.cpp"),
             QStringLiteral("void t(FlexGrid* g)\n{\n    g->onClick = {};\n    g->installEventFilter(this);\n}\n")},
        };
        // By line of ListScreen.cpp: 3 and 4 set a raw slot on a grid and on an array element; 11
        // sets one through noteList, an alias of the grid; 13 filters the grid's window got
        // through hWnd(); 15 filters each array grid's view. Not reported: the comment, Image1,
        // the == test, the connect to a signal, Text1, and the filter on what Rows() returned.
        const QStringList found = Conventions::rawGridClicks(files);
        QStringList places;
        for (const QString& f : found)
            places << f.section(QLatin1Char(':'), 0, 1);
        QCOMPARE(places,
                 (QStringList{"src/pay/ListScreen.cpp:3", "src/pay/ListScreen.cpp:4", "src/pay/ListScreen.cpp:11",
                              "src/pay/ListScreen.cpp:13", "src/pay/ListScreen.cpp:15", "src/pay/Other.cpp:4"}));
        QVERIFY2(found[3].contains(QStringLiteral("event filter")), qPrintable(found[3]));
    }

    // An amount or a count becomes a number only through a call that says
    // what a value without one does; a sum only through the data layer.
    void silentAmounts()
    {
        const Files files = {
            {QStringLiteral("src/pay/Totals.cpp"),
             QStringLiteral("Money f(const StoredMoney& m)\n{\n    return m.amount().value_or(Money());\n}\n"
                            "Money g(const QString& t) { return Money::fromText(t); }\n"
                            "auto h(const QString& t) { return Money::parseLeading(t); }\n"
                            "Money k(const Row& r) { return *r.total.amount(); }\n"
                            "int n(const Row& r) { return *r.count.number(); }\n"
                            "const QString sql = QStringLiteral(\"SELECT SUM(金额) FROM t\");\n"
                            "const QString bySpelling = QStringLiteral(\"SELECT %1(金额) FROM t\").arg(\"SUM\");\n"
                            "// value_or(Money()) in a comment, and in a text:\n"
                            "const QString t = QStringLiteral(\"value_or(Money())\");\n"
                            "DecimalText d = parseLeadingDecimal(t);\n"
                            "Money ok(const StoredMoney& m) { return m.orRefuse(); }\n")},
            {QStringLiteral("src/platform/db/Money.h"),
             QStringLiteral("Money f(const QString& t) { return parse(t).value_or(Money()); }\n")},
        };
        // Each message names the construct found, and the SUM messages point to Db::moneySum.
        QCOMPARE(Conventions::silentAmounts(files),
                 (QStringList{QStringLiteral("src/pay/Totals.cpp:3: value_or(Money…)"),
                              QStringLiteral("src/pay/Totals.cpp:5: Money::fromText"),
                              QStringLiteral("src/pay/Totals.cpp:6: parseLeading"),
                              QStringLiteral("src/pay/Totals.cpp:7: a figure taken unchecked"),
                              QStringLiteral("src/pay/Totals.cpp:8: a figure taken unchecked"),
                              QStringLiteral("src/pay/Totals.cpp:9: SUM in a statement (Db::moneySum)"),
                              QStringLiteral("src/pay/Totals.cpp:10: SUM in a statement (Db::moneySum)")}));
    }

    // A query's value becomes a number through StoredMoney or StoredCount,
    // never through Qt's conversions (an unreadable credit would read 0),
    // unless the allow-list names it as no amount or count.
    void numberReads()
    {
        const Files files = {
            {QStringLiteral("src/vouchers/Receipt.cpp"),
             QStringLiteral("Line f(const Db::Query& q)\n{\n"
                            "    const double credit = q.value(3).value<double>();\n"
                            "    const int n = q.value(4).toInt();\n"
                            "    const qint64 id = q.value(0).toLongLong();\n"
                            "    const double d = r->value (1) . toDouble();\n"
                            "    const qint64 count = Db::scalar(QStringLiteral(\"SELECT MAX(x) FROM t\"),\n"
                            "        v).toLongLong();\n"
                            "    const StoredMoney m = q.money(3);\n"
                            "    const QString t = q.value(1).toString();\n"
                            "    // q.value(1).toDouble() in a comment\n"
                            "    const int w = sizes.at(2).toInt();\n}\n")},
            {QStringLiteral("src/platform/db/Money.cpp"),
             QStringLiteral("double f() { return q.value(0).toDouble(); }\n")},
        };
        QCOMPARE(Conventions::numberReads(files, {QStringLiteral("src/vouchers/Receipt.cpp: const qint64 id = "
                                                                 "q.value(0).toLongLong();")}),
                 (QStringList{QStringLiteral("src/vouchers/Receipt.cpp:3: value<double> on a query value (StoredMoney, "
                                             "StoredCount or the allow-list)"),
                              QStringLiteral("src/vouchers/Receipt.cpp:4: toInt on a query value (StoredMoney, "
                                             "StoredCount or the allow-list)"),
                              QStringLiteral("src/vouchers/Receipt.cpp:6: toDouble on a query value (StoredMoney, "
                                             "StoredCount or the allow-list)"),
                              QStringLiteral("src/vouchers/Receipt.cpp:7: toLongLong on a query value (StoredMoney, "
                                             "StoredCount or the allow-list)")}));
    }

    // The tree itself.
    void treeHasNoSqlInScreens() { verifyNone(Conventions::sqlInScreens(tree())); }
    // Each tree slot runs its check over the whole of tree() and, on failure, logs every offence
    // before failing.
    void treeReadsRowsThroughTheDataLayer() { verifyNone(Conventions::handRowLoops(tree())); }
    void treeReadsRowsThroughTheirColumns() { verifyNone(Conventions::positionalReaders(tree())); }
    void treeIncludesFollowTheLayerMap() { verifyNone(Conventions::crossAreaIncludes(tree())); }
    void treeLinksFollowTheLayerMap()
    {
        // Without this check, a tree read from the wrong root, holding no build files, would give
        // the link check nothing to find, and it would pass.
        QVERIFY(tree().contains(QStringLiteral("src/payments/CMakeLists.txt")));
        verifyNone(Conventions::crossAreaLinks(tree()));
    }
    // Only the functions named in gridTextReaders may read grid text.
    void treeReadsListsFromTheirRows() { verifyNone(Conventions::gridTextReads(tree(), gridTextReaders())); }
    void treeRemovesRowsWithTheirKeptRows() { verifyNone(Conventions::gridRowRemovals(tree())); }
    void treeHooksNoRawGridClick() { verifyNone(Conventions::rawGridClicks(tree())); }
    void treeReadsNoAmountSilently() { verifyNone(Conventions::silentAmounts(tree())); }
    void treeReadsNoFigureThroughQt()
    {
        // used collects every allow-list key that matched a read, for the staleness check below.
        const QMap<QString, QString>& readers = numberReaders();
        QSet<QString> used;
        verifyNone(Conventions::numberReads(tree(), QSet<QString>(readers.keyBegin(), readers.keyEnd()), &used));
        // Each entry names its column and still stands in the tree.
        static const QRegularExpression column(QStringLiteral(
            "^(?:COUNT\\([^)]*\\) of [^\\s:.]+|MAX\\([^\\s:.]+\\.[^\\s:.]+\\)|[^\\s:.]+\\.[^\\s:]+)[^:]*: \\S"));
        QStringList faults;
        for (auto it = readers.begin(); it != readers.end(); ++it) {
            // A reason written as prose with no column in front is a fault.
            if (!column.match(it.value()).hasMatch())
                faults << QStringLiteral("%1: “%2” names no column").arg(it.key(), it.value());
            // An entry whose read no longer stands word for word in the tree is a fault, so the
            // list cannot keep entries after the code they name has changed.
            if (!used.contains(it.key()))
                faults << QStringLiteral("%1: no such read in the tree").arg(it.key());
        }
        verifyNone(faults);
    }
    void treeKeepsScreenClassesInScreenFiles() { verifyNone(Conventions::misnamedScreenFiles(tree())); }
    void treeAreasHaveCommandsAndHeader()
    {
        // Reads the real area list from src/CMakeLists.txt. The payments check below keeps an
        // empty parse from passing the area check with nothing to check.
        const QStringList areas =
            Conventions::areasOf(TestSupport::readSourceFile(QStringLiteral("src/CMakeLists.txt")));
        QVERIFY(areas.contains(QStringLiteral("payments")));
        verifyNone(Conventions::incompleteAreas(areas, tree()));
    }

    // A file of a library below the screens includes no widget header: not
    // Qt's, not the project's screens' (directly or through a header).
    void widgetIncludesBelowScreens()
    {
        // The build files map sources to libraries, with sources given relative to their folder.
        // The expected findings name pay_rules and base_core; pay and base hold files that include
        // QLabel; collation holds plain code.
        const Files cmake = {
            {QStringLiteral("src/pay/CMakeLists.txt"),
             QStringLiteral("add_library(pay_rules STATIC\n  Lists.cpp # the lists\n  Sums.cpp\n  Plain.cpp\n)\n"
                            "add_library(pay STATIC ListScreen.cpp Commands.cpp)\n")},
            {QStringLiteral("src/base/CMakeLists.txt"),
             QStringLiteral("add_library(base_core STATIC\n  db/Db.cpp\n  draw/Grid.h\n)\n"
                            "add_library(base STATIC Forms.cpp)\nadd_library(collation STATIC db/Collation.cpp)\n")},
        };
        const Files files = {
            {QStringLiteral("src/pay/Lists.cpp"),
             QStringLiteral("#include \"pay/Lists.h\"\n// #include <QLabel>\n#include <QLabel>\n")},
            {QStringLiteral("src/pay/Lists.h"), QStringLiteral("#pragma once\n#include \"pay/ListScreen.h\"\n")},
            {QStringLiteral("src/pay/ListScreen.h"), QStringLiteral("#pragma once\nclass QWidget;\n")},
            {QStringLiteral("src/pay/ListScreen.cpp"), QStringLiteral("#include <QLabel>\n#include \"Lists.h\"\n")},
            // A header of no library that includes a widget header.
            {QStringLiteral("src/pay/Sums.cpp"), QStringLiteral("#include \"pay/Parts.h\"\n")},
            {QStringLiteral("src/pay/Parts.h"), QStringLiteral("#include <QtWidgets/QLabel>\n")},
            {QStringLiteral("src/pay/Plain.cpp"),
             QStringLiteral("#include \"pay/Plain.h\"\n#include \"base/db/Db.h\"\n#include <QString>\n")},
            {QStringLiteral("src/pay/Plain.h"), QStringLiteral("#include \"base/draw/Grid.h\"\n")},
            // A library of plain code is no screens' library.
            {QStringLiteral("src/base/db/Db.cpp"),
             QStringLiteral("#include \"base/db/Db.h\"\n#include \"base/db/Collation.h\"\n")},
            {QStringLiteral("src/base/db/Collation.cpp"), QStringLiteral("#include \"base/db/Collation.h\"\n")},
            {QStringLiteral("src/base/db/Collation.h"), QStringLiteral("int collate();\n")},
            {QStringLiteral("src/base/db/Db.h"), QStringLiteral("#include <QSqlQuery>\n")},
            {QStringLiteral("src/base/draw/Grid.h"), QStringLiteral("#include \"base/Forms.h\"\n")},
            {QStringLiteral("src/base/Forms.h"), QStringLiteral("class QWidget;\n")},
            {QStringLiteral("src/base/Forms.cpp"), QStringLiteral("#include \"base/Forms.h\"\n#include <QLabel>\n")},
        };
        // The widget header names are passed in, so the snippet does not depend on
        // qtWidgetHeaders; here only QLabel and its module path count.
        const QSet<QString> qt = {QStringLiteral("QLabel"), QStringLiteral("QtWidgets/QLabel")};
        QCOMPARE(Conventions::widgetIncludesBelowScreens(cmake, files, qt),
                 (QStringList{
                     QStringLiteral("src/base/draw/Grid.h:1: widget header base/Forms.h in library base_core"),
                     QStringLiteral("src/pay/Lists.cpp:3: widget header QLabel in library pay_rules"),
                     QStringLiteral("src/pay/Lists.h:2: widget header pay/ListScreen.h in library pay_rules"),
                     QStringLiteral("src/pay/Sums.cpp:1: widget header pay/Parts.h in library pay_rules"),
                 }));

        // The real list must cover class headers, module paths, lower-case .h names, the print
        // dialog and the QtWidgets module header. It must leave out the printer, font, painter and
        // string headers.
        const QSet<QString> widgets = Conventions::qtWidgetHeaders();
        for (const char* name : {"QWidget", "QtWidgets/QLabel", "qtreewidget.h", "QPrintDialog", "QtWidgets"})
            QVERIFY2(widgets.contains(QLatin1String(name)), name);
        for (const char* name : {"QPrinter", "QFont", "QPainter", "QString"})
            QVERIFY2(!widgets.contains(QLatin1String(name)), name);
    }
    void treeKeepsWidgetsAboveTheRules()
    {
        // Build files are read afresh, while sources come from the cached tree.
        const Files cmake = cmakeTree();
        verifyNone(Conventions::widgetIncludesBelowScreens(cmake, tree(), Conventions::qtWidgetHeaders()));
        // The check reads the real libraries: the data layer is below them.
        Files planted = tree();
        planted[QStringLiteral("src/platform/db/Db.cpp")] += QStringLiteral("\n#include <QWidget>\n");
        // Exactly one finding is expected, since the tree passed the same check just above; the
        // planted include is the only new line.
        QCOMPARE(Conventions::widgetIncludesBelowScreens(cmake, planted, Conventions::qtWidgetHeaders()).size(), 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since every check works on text and
// no widget is made. The moc include follows because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestConventions)
#include "tst_conventions.moc"
