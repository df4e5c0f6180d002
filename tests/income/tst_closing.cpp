// The period-closing dialog: the department tree and its cascade, the
// closings listed for a department and its direct sub-departments,
// 封帐 in one transaction and 解帐 of the newest listed closing. With
// KARSODEL_SCREENSHOTS naming a folder the dialog is also saved there.

#include "GridRows.h"
#include "LongValues.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "income/Income.h"
#include "income/PeriodClosingScreen.h"
#include "income/PeriodClosings.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

namespace {

} // namespace

class TestClosing : public ScreenTestCase {
    Q_OBJECT

public:
    TestClosing() : ScreenTestCase(Income::registerCommands) {}

private:
    frm解封帐处理* open()
    {
        Module1::LoginUserCode = QStringLiteral("E001");
        Module1::LoginUserName = QStringLiteral("张伟");
        f->exec(QStringLiteral("DELETE FROM 封帐;"));
        return Screens::load<frm解封帐处理>();
    }

private slots:
    // The menu command shows the dialog modally; closing it unloads it.
    void menuCommand()
    {
        QStringList seen;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                seen << w->objectName();
                w->close();
            }
        });
        closer.start();
        QVERIFY(Shell::runCommand(QStringLiteral("封帐及解封")));
        closer.stop();
        QCOMPARE(seen, QStringList{QStringLiteral("frm解封帐处理")});
        QVERIFY(!Screens::existing<frm解封帐处理>());
    }

    // Active departments under their latest parent, in code order; an
    // ended parent hides its subtree; a cycle and a doubled parent row do
    // not fail the load.
    void tree()
    {
        f->exec(QStringLiteral(
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D0501', '南湾收费中心'), ('X1', '甲'), "
            "('X2', '乙'),"
            " ('D0203', '华庭绿化组');"
            " INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D0501', 'D05', '2012-01-01'),"
            " ('X1', 'X2', '2020-01-01'), ('X2', 'X1', '2020-01-01'),"
            " ('D0203', 'D02', '2020-01-01'), ('D0203', 'D01', '2020-01-01');"));
        auto* s = open();
        const QStringList keys = s->TreeView1->keys();
        QVERIFY(!keys.contains(QStringLiteral("$D05")));
        QVERIFY(!keys.contains(QStringLiteral("$D0501")));
        QVERIFY(!keys.contains(QStringLiteral("$X1")));
        QCOMPARE(keys.count(QStringLiteral("$D0203")), 1);
        QCOMPARE(s->TreeView1->parentKey(QStringLiteral("$D0203")), QStringLiteral("$D01"));
        QCOMPARE(s->TreeView1->childKeys(QString()), QStringList{QStringLiteral("$D01")});
        QCOMPARE(s->TreeView1->childKeys(QStringLiteral("$D02")),
                 (QStringList{QStringLiteral("$D0201"), QStringLiteral("$D0202")}));
        QCOMPARE(s->TreeView1->nodeText(QStringLiteral("$D02")), QStringLiteral("D02 华庭物业管理处"));
        QCOMPARE(s->TreeView1->selectedKey(), QStringLiteral("$D01"));
        QCOMPARE(s->Label3->text(), QStringLiteral("封帐人：张伟"));
        QCOMPARE(s->dtDate->date(), QDate::currentDate());
    }

    // Ticking cascades down at every depth, never up.
    void cascade()
    {
        auto* s = open();
        CheckTree* t = s->TreeView1;
        t->setChecked(QStringLiteral("$D01"), true);
        s->TreeView1_NodeCheck(QStringLiteral("$D01"), true);
        QCOMPARE(t->checkedKeys().size(), t->keys().size());
        t->setChecked(QStringLiteral("$D0201"), false);
        s->TreeView1_NodeCheck(QStringLiteral("$D0201"), false);
        QVERIFY(t->Checked(QStringLiteral("$D02")));
        t->setChecked(QStringLiteral("$D01"), false);
        s->TreeView1_NodeCheck(QStringLiteral("$D01"), false);
        QVERIFY(t->checkedKeys().isEmpty());
    }

    // 封帐: one row per department and day, another day of the month a
    // second; nothing ticked asks for a department; a failure at the third
    // department stores nothing.
    void close()
    {
        auto* s = open();
        CheckTree* t = s->TreeView1;
        s->Command2_Click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("请选择封账部门")});
        t->setChecked(QStringLiteral("$D02"), true);
        s->TreeView1_NodeCheck(QStringLiteral("$D02"), true);
        s->dtDate->setDate(QDate(2024, 5, 31));
        Dialogs::queueAnswer(vbNo);
        s->Command2_Click();
        QVERIFY(column(QStringLiteral("SELECT ID FROM 封帐")).isEmpty());
        for (int i = 0; i < 2; ++i) {
            Dialogs::queueAnswer(vbYes);
            s->Command2_Click();
        }
        s->dtDate->setDate(QDate(2024, 5, 15));
        Dialogs::queueAnswer(vbYes);
        s->Command2_Click();
        QCOMPARE(column(QStringLiteral("SELECT 职能部门代号, 封帐年月, 封帐日期, 封帐人 FROM 封帐 ORDER BY ID")),
                 (QStringList{"D02|202405|2024-05-31|E001", "D0201|202405|2024-05-31|E001",
                              "D0202|202405|2024-05-31|E001", "D02|202405|2024-05-15|E001",
                              "D0201|202405|2024-05-15|E001", "D0202|202405|2024-05-15|E001"}));
        QCOMPARE(Dialogs::shown().back().buttons, vbYesNo + vbExclamation);

        f->exec(QStringLiteral("CREATE TRIGGER fail3 BEFORE INSERT ON 封帐 WHEN NEW.职能部门代号 = 'D0202'"
                               " BEGIN SELECT RAISE(ABORT, 'injected'); END;"));
        s->dtDate->setDate(QDate(2024, 6, 30));
        Dialogs::queueAnswer(vbYes);
        s->Command2_Click();
        QVERIFY(Dialogs::shownPrompts().last().endsWith(QStringLiteral("\r\n本次封帐没有保存任何记录。")));
        QVERIFY(Dialogs::shownPrompts().last().startsWith(QStringLiteral("错误号：")));
        QVERIFY(column(QStringLiteral("SELECT ID FROM 封帐 WHERE 封帐日期 = '2024-06-30'")).isEmpty());
    }

    // The day goes as a date value, never as text the server would read by
    // the login's date format; a closing stored with a time of day counts
    // for its day.
    void closingDayIsADate()
    {
        open();
        f->exec(QStringLiteral("INSERT INTO 封帐 (职能部门代号, 封帐年月, 封帐日期, 封帐人) VALUES"
                               " ('D0201', '202405', '2024-05-31 18:30:00', 'E002');"));
        Db::ValueRecorder recorded;
        QCOMPARE(Income::closePeriod({QStringLiteral("D0201"), QStringLiteral("D0202")}, QDate(2024, 5, 31),
                                     QStringLiteral("E001")),
                 1);
        const QList<QVariantList> runs = recorded.valuesOf(QStringLiteral("INSERT INTO 封帐"));
        QCOMPARE(runs.size(), 2);
        for (const QVariantList& values : runs) {
            QCOMPARE(values.value(2).typeId(), int(QMetaType::QDate));
            QCOMPARE(values.value(2).toDate(), QDate(2024, 5, 31));
        }
        QCOMPARE(column(QStringLiteral("SELECT 职能部门代号, 封帐日期 FROM 封帐 ORDER BY ID")),
                 (QStringList{"D0201|2024-05-31 18:30:00", "D0202|2024-05-31"}));
    }

    // A department's closings and its direct sub-departments', newest
    // first; a grandchild's and an unknown closer's are not listed; 解帐
    // removes the first row.
    void listAndRemove()
    {
        auto* s = open();
        f->exec(QStringLiteral(
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D020101', '华庭前台');"
            " INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D020101', 'D0201', '2020-01-01');"
            " INSERT INTO 封帐 (职能部门代号, 封帐年月, 封帐日期, 封帐人) VALUES"
            " ('D02', '202403', '2024-03-31', 'E001'), ('D0201', '202404', '2024-04-30', 'E002'),"
            " ('D02', '202404', '2024-04-30', 'E001'), ('D020101', '202405', '2024-05-31', 'E001'),"
            " ('D02', '202405', '2024-05-31', 'admin');"));
        s->TreeView1->setSelectedKey(QStringLiteral("$D02"));
        s->TreeView1_NodeClick(QStringLiteral("$D02"));
        QCOMPARE(s->Label2->text(), QStringLiteral("封帐部门：D02 华庭物业管理处"));
        QCOMPARE(
            gridRows(s->MSFlexGrid1, {0, 1, 2}),
            (QStringList{"1|华庭物业管理处|2024-04-30", "2|华庭客服中心|2024-04-30", "3|华庭物业管理处|2024-03-31"}));
        QCOMPARE(s->MSFlexGrid1->ColWidth(4), 0);
        saveShot(s, QStringLiteral("frm解封帐处理"));

        Dialogs::queueAnswer(vbYes);
        s->Command1_Click();
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("确定[D02 华庭物业管理处]解帐吗？"));
        QCOMPARE(gridRows(s->MSFlexGrid1, {0, 1, 2}),
                 (QStringList{"1|华庭客服中心|2024-04-30", "2|华庭物业管理处|2024-03-31"}));
        Dialogs::queueAnswer(vbYes);
        s->Command1_Click();
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("确定[D0201 华庭客服中心]解帐吗？"));
        Dialogs::queueAnswer(vbYes);
        s->Command1_Click();
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        Dialogs::clearShown();
        s->Command1_Click();
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(column(QStringLiteral("SELECT 职能部门代号, 封帐人 FROM 封帐 ORDER BY ID")),
                 (QStringList{"D020101|E001", "D02|admin"}));
    }

    // A 40-character department: its name gives way, cut at its end, and
    // the dates and the closers stay in the list's view.
    void longValues()
    {
        f->exec(QStringLiteral("UPDATE 职能部门new SET 职能部门名称 = '%1' WHERE 职能部门编号 IN ('D02', 'D0201');")
                    .arg(TestSupport::LongValues::department()));
        auto* s = open();
        f->exec(QStringLiteral("INSERT INTO 封帐 (职能部门代号, 封帐年月, 封帐日期, 封帐人) VALUES"
                               " ('D02', '202403', '2024-03-31', 'E001'), ('D0201', '202404', '2024-04-30', 'E002');"));
        s->show();
        s->TreeView1->setSelectedKey(QStringLiteral("$D02"));
        s->TreeView1_NodeClick(QStringLiteral("$D02"));
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(1, 1), TestSupport::LongValues::department());
        for (int c = 2; c <= 3; ++c)
            QVERIFY2(g->ColIsVisible(c), qPrintable(g->TextMatrix(0, c)));
        const QStringList faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, QStringLiteral("frm解封帐处理_long"));
    }
};

QTEST_MAIN(TestClosing)
#include "tst_closing.moc"
