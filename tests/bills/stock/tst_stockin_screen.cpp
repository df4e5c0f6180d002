// The stock-in screen driven as a user does through the menu command, over
// the demo data. With KARSODEL_SCREENSHOTS naming a folder, the screen is
// also saved there as PNG pictures.

#include "GridRows.h"
#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "bills/stock/BillsStock.h"
#include "bills/stock/StockInScreen.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/FigureBox.h"
#include "platform/FocusMark.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "shell/Commands.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace TestSupport;

namespace {

// Columns 1, 2, 7, 8 and 12 of every book row.
const QList<int> ListedCols = {1, 2, 7, 8, 12};

// Reads the column-0 texts of the top-level items in display order.
QStringList treeTexts(QTreeWidget* tree)
{
    QStringList t;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        t << tree->topLevelItem(i)->text(0);
    return t;
}

// Reads every item text of the combo box in order, whatever is current.
QStringList comboTexts(QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Reads the first cell of the first row as an integer. No rows reads as 0, because an out-of-range
// value() gives an empty string.
int count(const QString& sql)
{
    return column(sql).value(0).toInt();
}

} // namespace

// The base class receives BillsStock::registerCommands, so the 票据入库 command that open runs is
// available.
class TestStockIn : public ScreenTestCase {
    Q_OBJECT

public:
    TestStockIn() : ScreenTestCase(BillsStock::registerCommands) {}

private:
    // Sets the login globals before running the menu command, because the screen reads them on
    // opening; the status bar's panels 2 and 6 show the user and post names. Post P004 is the
    // default, and P008 is used for a group without tax types.
    frm票据入库* open(const QString& post = QStringLiteral("P004"))
    {
        Module1::LoginPostCode = post;
        Module1::LoginUserName = QStringLiteral("郑凯");
        Module1::LoginDeptName = QStringLiteral("财务部");
        Module1::LoginPostName = QStringLiteral("票据管理员");
        Shell::runCommand(QStringLiteral("票据入库"));
        return Screens::existing<frm票据入库>();
    }

    // Matches the code before the first space of each node text, e.g. "03 收款收据" gives "03". It
    // then emits itemClicked so the screen reacts as to a mouse click, not just to a current-item
    // change.
    static void chooseType(frm票据入库* s, const QString& code)
    {
        for (int i = 0; i < s->TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* n = s->TreeView1->topLevelItem(i);
            if (n->text(0).section(' ', 0, 0) == code) {
                s->TreeView1->setCurrentItem(n);
                emit s->TreeView1->itemClicked(n, 0);
                return;
            }
        }
        // QFAIL returns only from this helper; the calling test carries on and fails on its next
        // check.
        QFAIL(qPrintable("no type " + code));
    }

    // Command7 must show Picture1 before the panel callback sets filters; Command6 then runs the
    // query and hides the panel.
    static void query(frm票据入库* s, const std::function<void()>& panel = {})
    {
        click(s->Command7);
        QVERIFY(s->Picture1->isVisible());
        if (panel)
            panel();
        click(s->Command6);
        QVERIFY(!s->Picture1->isVisible());
    }

    // Searches column 2, the book number, from row 1 to skip the header. It clicks column col of
    // the found row; column 10 is the viewer cell.
    static void clickRow(frm票据入库* s, const QString& number, int col = 2)
    {
        for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r)
            if (s->MSFlexGrid1->TextMatrix(r, 2) == number) {
                TestSupport::clickGridCell(s->MSFlexGrid1, r, col);
                return;
            }
        QFAIL(qPrintable("no row " + number));
    }

    // 新增 on a type, with the bill numbers typed as a user does.
    static void beginNew(frm票据入库* s, const QString& type, const QString& first)
    {
        chooseType(s, type);
        click(s->Command1);
        QCOMPARE(s->Command1->text(), QStringLiteral("取消新增"));
        // Calling Text3_LostFocus directly matters, because setText alone never fires the
        // focus-loss handler that fills the count and the last number.
        s->Text3->setText(first);
        s->Text3_LostFocus();
    }

private slots:
    void opensWithOneGroup()
    {
        auto* s = open();
        QVERIFY(s && s->isVisible());
        // With a single group, that group is chosen at once, and 新增 is enabled (checked below).
        QCOMPARE(s->Combo4->currentText(), QStringLiteral("财务部票据组"));
        QCOMPARE(treeTexts(s->TreeView1), QStringList({"01 增值税普通发票", "02 增值税专用发票", "03 收款收据",
                                                       "04 停车费定额发票", "ZS01 押金收据"}));
        // The last tax-controlled type is chosen; tax types show in blue.
        QCOMPARE(s->TreeView1->currentItem()->text(0), QStringLiteral("02 增值税专用发票"));
        QCOMPARE(s->TreeView1->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 255));
        QVERIFY(s->TreeView1->topLevelItem(2)->foreground(0).color() != QColor(0, 0, 255));
        // The entry panel's machine list starts with [无] and stays there; the query panel's list
        // below has no [无] entry.
        QCOMPARE(comboTexts(s->Combo2), QStringList({"[无]", "499000101 华庭物业管理处", "499000102 华庭客服中心"}));
        QCOMPARE(s->Combo2->currentIndex(), 0);
        // The query panel is made when 票据查询 first opens it.
        QVERIFY(!s->Picture1.built() && s->Picture1.get());
        QCOMPARE(comboTexts(s->Combo1), QStringList({"499000101 华庭物业管理处", "499000102 华庭客服中心"}));
        for (QPushButton* b : {s->Command1, s->Command5, s->Command7, s->Command9})
            QVERIFY(b->isEnabled());
        QVERIFY(!s->Command2->isEnabled() && !s->Command3->isEnabled());
        QCOMPARE(s->StatusBar2->panelText(2), QStringLiteral("郑凯"));
        QCOMPARE(s->StatusBar2->panelText(6), QStringLiteral("票据管理员"));
        // 18 columns, with 13 and 17 zero-width. saveNewBooks reads "False" in column 13 and a
        // positive number in column 17.
        QCOMPARE(s->MSFlexGrid1->Cols(), 18);
        QCOMPARE(s->MSFlexGrid1->ColWidth(13), 0);
        QCOMPARE(s->MSFlexGrid1->ColWidth(17), 0);
        QCOMPARE(s->Text1->text(), QString());
        QVERIFY(s->Check1->isChecked());
    }

    // Both machine lists follow the chosen group; a machine stopping today
    // is not offered.
    void groupSwitch()
    {
        // The new row gives post P004 a second group (管理人ID 3), and M30 belongs to a department of
        // that group.
        f->exec("INSERT INTO 票据管理人员 (岗位, 管理人ID, 入库) VALUES ('P004', 3, 1);"
                "INSERT INTO 票据税控机 (税控机编号, 使用单位, 启用日期) VALUES ('M30', 'D0301', '2020-01-01');");
        // A machine whose end date is today is already left out of the offered list.
        Db::execute("UPDATE 票据税控机 SET 终止日期 = ? WHERE 税控机编号 = '499000102'", QDate::currentDate());
        auto* s = open();
        QCOMPARE(s->Combo4->count(), 2);
        // With two groups none is chosen at first, so 新增 stays disabled until one is picked.
        QCOMPARE(s->Combo4->currentIndex(), -1);
        QVERIFY(!s->Command1->isEnabled());
        chooseCombo(s->Combo4, "财务部票据组");
        QCOMPARE(comboTexts(s->Combo2), QStringList({"[无]", "M30 翠湖收费中心", "499000101 华庭物业管理处"}));
        query(s, [&] {});
        // The grid's row count is kept to show that switching the group does not requery the list.
        const int rows = s->MSFlexGrid1->Rows();
        chooseCombo(s->Combo4, "翠湖管理处票据组");
        QCOMPARE(comboTexts(s->Combo2), QStringList({"[无]", "M30 翠湖收费中心"}));
        QCOMPARE(comboTexts(s->Combo1), QStringList({"M30 翠湖收费中心"}));
        QCOMPARE(treeTexts(s->TreeView1), QStringList({"03 收款收据", "ZS02 装修保证金收据"}));
        // Switching the group empties the type choice, so a query now needs a type picked first.
        QCOMPARE(s->TreeView1->currentItem(), nullptr);
        // The list stays until the next query.
        QCOMPARE(s->MSFlexGrid1->Rows(), rows);
    }

    // The panel column is a small step list: steps are separated by ';' and words by spaces. The
    // steps are dates from to, machine code, range first last, bill number, state index, and order
    // option index. The sql column runs before the screen opens.
    void filtersAndOrders_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QStringList>("expected");
        // Expected rows are columns 1, 2, 7, 8 and 12 joined by '|'. The first column is the type
        // name, the second the book number, then two dates and the shown state.
        const QStringList type03{"收款收据|2024-00000001|||在库", "收款收据|2024-00000002|2024-03-10||领用",
                                 "收款收据|2024-00000007|2024-02-01|2024-05-31|核销"};
        QTest::newRow("by number") << "03"
                                   << ""
                                   << "" << type03;
        // The later issue of a book issued twice; the write-off date of that
        // later line only.
        QTest::newRow("issued twice") << "04"
                                      << ""
                                      << ""
                                      << QStringList{"停车费定额发票|2024-00000003|2024-06-03||领用",
                                                     "停车费定额发票|2024-00000004|2024-02-01|2024-05-31|在库"};
        // Option 2 orders by issue date, which swaps the two type-04 books against the default
        // order.
        QTest::newRow("by issue date") << "04"
                                       << ""
                                       << "order 2"
                                       << QStringList{"停车费定额发票|2024-00000004|2024-02-01|2024-05-31|在库",
                                                      "停车费定额发票|2024-00000003|2024-06-03||领用"};
        // Both bounds are inclusive. Moving each in by one day empties the list, so the three
        // books lie on those two days only.
        QTest::newRow("both boundary days") << "03"
                                            << ""
                                            << "dates 2024-01-10 2024-02-25" << type03;
        QTest::newRow("inside the boundaries") << "03"
                                               << ""
                                               << "dates 2024-01-11 2024-02-24" << QStringList{};
        QTest::newRow("exact range") << "03"
                                     << ""
                                     << "range 00000051 00000100" << QStringList{type03[1]};
        // The range matches the stored zero-padded text, so 51 and 100 without their zeros find
        // nothing.
        QTest::newRow("range without zeros") << "03"
                                             << ""
                                             << "range 51 100" << QStringList{};
        // A bill number search ignores the checked dates and even the chosen type; it lists a
        // type-04 book as well.
        QTest::newRow("bill number, other filters ignored")
            << "03"
            << ""
            << "dates 2020-01-01 2020-01-02;bill 00000001"
            << QStringList{"收款收据|2024-00000001|||在库", "停车费定额发票|2024-00000003|2024-06-03||领用"};
        // The bill search also finds ZS01 bills, whose numbers have four digits.
        QTest::newRow("bill of a receipt format") << "03"
                                                  << ""
                                                  << "bill 0001" << QStringList{"押金收据|SJ-A01|||在库"};
        // State index 2 on type 01 lists a book shown as 税务注销, so the 核销 filter includes
        // tax-cancelled books.
        QTest::newRow("state 核销 with tax-cancelled")
            << "01"
            << ""
            << "state 2" << QStringList{"增值税普通发票|2024-00000006|2024-03-10|2024-05-31|税务注销"};
        QTest::newRow("state 税务注销") << "03"
                                        << ""
                                        << "state 3" << QStringList{};
        QTest::newRow("state 核销") << "03"
                                    << ""
                                    << "state 2" << QStringList{type03[2]};
        // The state filter checked with no state chosen lists nothing.
        QTest::newRow("no state chosen") << "03"
                                         << ""
                                         << "state -1" << QStringList{};
        QTest::newRow("machine") << "01"
                                 << ""
                                 << "machine 499000101"
                                 << QStringList{"增值税普通发票|2024-00000005|2024-02-20||领用",
                                                "增值税普通发票|2024-00000006|2024-03-10|2024-05-31|税务注销"};
        // A second issue line on the same latest day lists book 2 twice, once for each line.
        QTest::newRow("two lines on the latest day") << "03"
                                                     << "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 领用份数) "
                                                        "VALUES ('PL-00000003', '2024-00000002', 1)"
                                                     << "range 00000051 00000100" << QStringList{type03[1], type03[1]};
    }
    void filtersAndOrders()
    {
        QFETCH(QString, type);
        QFETCH(QString, sql);
        QFETCH(QString, panel);
        QFETCH(QStringList, expected);
        if (!sql.isEmpty())
            f->exec(sql);
        auto* s = open();
        chooseType(s, type);
        query(s, [&] {
            // SkipEmptyParts makes an empty panel string mean no steps, so the query runs with its
            // defaults.
            for (const QString& step : panel.split(';', Qt::SkipEmptyParts)) {
                const QStringList w = step.split(' ');
                if (w[0] == "dates") {
                    // Check2[0] through Check2[4] switch on the date, machine, range, bill and
                    // state filters, in that order.
                    s->Check2[0]->setChecked(true);
                    s->DTPicker1->setDate(QDate::fromString(w[1], Qt::ISODate));
                    s->DTPicker2->setDate(QDate::fromString(w[2], Qt::ISODate));
                } else if (w[0] == "machine") {
                    s->Check2[1]->setChecked(true);
                    chooseCombo(s->Combo1, w[1]);
                } else if (w[0] == "range") {
                    s->Check2[2]->setChecked(true);
                    s->Text6->setText(w[1]);
                    s->Text7->setText(w[2]);
                } else if (w[0] == "bill") {
                    s->Check2[3]->setChecked(true);
                    s->Text8->setText(w[1]);
                } else if (w[0] == "state") {
                    s->Check2[4]->setChecked(true);
                    s->Combo3->setCurrentIndex(w[1].toInt());
                } else if (w[0] == "order") {
                    // Option1's index picks the listed order, as the "order 2" row shows.
                    s->Option1[w[1].toInt()]->setChecked(true);
                }
            }
        });
        QCOMPARE(gridRows(s->MSFlexGrid1, ListedCols), expected);
        QVERIFY(Dialogs::shown().empty());
        // After any query no book is chosen, and Command1, Command3 and Command5 are all disabled.
        QVERIFY(!s->Command1->isEnabled() && !s->Command3->isEnabled() && !s->Command5->isEnabled());
    }

    void listMessages()
    {
        auto* s = open();
        chooseType(s, "03");
        query(s);
        // Kept to show that the refused queries below leave the list as it was.
        const QStringList before = gridRows(s->MSFlexGrid1, ListedCols);
        // A machine filter without a machine ends the query silently.
        query(s, [&] { s->Check2[1]->setChecked(true); });
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(gridRows(s->MSFlexGrid1, ListedCols), before);
        s->Check2[1]->setChecked(false);
        // The bill filter with an empty bill number prompts, and the list stays unchanged.
        query(s, [&] { s->Check2[3]->setChecked(true); });
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"请输入查询的票据编号"});
        QCOMPARE(gridRows(s->MSFlexGrid1, ListedCols), before);
        // A group without tax types has no type chosen.
        Screens::unload(s, false);
        // Clears the recorded prompts so the next check sees only those from the new screen.
        Dialogs::clearShown();
        s = open("P008");
        query(s);
        // With no type chosen, the query prompts with only an OK button.
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"请选择票据类型！"});
        QCOMPARE(Dialogs::shown().back().buttons, vbOKOnly);
    }

    // 确定 and 删除 follow whether the clicked book is untouched.
    void rowSelection_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("untouched");
        QTest::newRow("untouched") << "03"
                                   << "2024-00000001" << true;
        QTest::newRow("issued") << "03"
                                << "2024-00000002" << false;
        // SJ-A01 is a book of type ZS01 that is marked in use.
        QTest::newRow("in use") << "ZS01"
                                << "SJ-A01" << false;
        // 2024-00000004 shows 在库 in the list yet has an issue line, and that line alone keeps it
        // from being edited or deleted.
        QTest::newRow("put back after an issue") << "04"
                                                 << "2024-00000004" << false;
        // A tax-type book whose machine is still offered can be edited.
        QTest::newRow("tax type, machine offered") << "02"
                                                   << "2024-00000008" << true;
    }
    void rowSelection()
    {
        QFETCH(QString, type);
        QFETCH(QString, book);
        QFETCH(bool, untouched);
        auto* s = open();
        chooseType(s, type);
        query(s);
        clickRow(s, book);
        QCOMPARE(s->Command2->isEnabled(), untouched);
        QCOMPARE(s->Command3->isEnabled(), untouched);
        // The chosen book's number cannot be retyped, but its count can.
        QCOMPARE(s->Text1->text(), book);
        QVERIFY(s->Text1->isReadOnly());
        QVERIFY(!s->Text2->isReadOnly());
        const int row = s->MSFlexGrid1->Row();
        // The first and last numbers come from columns 14 and 15, and the date from column 6 in
        // yyyy/M/d form.
        QCOMPARE(s->Text3->text(), s->MSFlexGrid1->TextMatrix(row, 14));
        QCOMPARE(s->Text4->text(), s->MSFlexGrid1->TextMatrix(row, 15));
        QCOMPARE(s->dtDate->date().toString("yyyy/M/d"), s->MSFlexGrid1->TextMatrix(row, 6));
        // Status panel 1 repeats the row's state from column 12.
        QCOMPARE(s->StatusBar2->panelText(1), s->MSFlexGrid1->TextMatrix(row, 12));
        // The book is the chosen row, highlighted whole.
        QCOMPARE(s->MSFlexGrid1->chosenRow(), row);
        QVERIFY(s->MSFlexGrid1->choosesRows());
    }

    // A book whose machine is no longer offered can be deleted, not edited;
    // the viewer cell answers that the viewer is not installed yet.
    void rowWithoutMachineAndViewerCell()
    {
        // With its start date cleared, 499000102 is no longer offered, so book 2024-00000008's
        // machine cannot be chosen for an edit.
        f->exec("UPDATE 票据税控机 SET 启用日期 = NULL WHERE 税控机编号 = '499000102';");
        auto* s = open();
        chooseType(s, "02");
        query(s);
        // A click on column 10 both chooses the book and answers with the not-installed prompt.
        clickRow(s, "2024-00000008", 10);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"该功能尚未安装"});
        QCOMPARE(s->Text1->text(), QStringLiteral("2024-00000008"));
        QVERIFY(!s->Command2->isEnabled());
        QVERIFY(s->Command3->isEnabled());
    }

    // The step column breaks one thing in an otherwise valid new book. "typed X" switches to a
    // typed number and sets the text after "typed"; "first", "last" and "count" set those fields;
    // "machine" picks [无].
    void saveChecks_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("plain");
        // The plain column is true only for a missing machine. That prompt has just an OK button
        // and the app title; the others use vbInformation and the exe base name.
        QTest::newRow("no type") << "no type"
                                 << "请选择票据类型！"
                                 << "" << false;
        // mid(5) after "typed" gives an empty number here and four blanks in the next row; both
        // count as no number.
        QTest::newRow("no number") << "typed"
                                   << "请输入入库单编号"
                                   << "Text1" << false;
        QTest::newRow("number of blanks") << "typed    "
                                          << "请输入入库单编号"
                                          << "Text1" << false;
        // First 00000001 and last 00010001 make 10,001 bills, one over the limit.
        QTest::newRow("more than 10000 bills") << "last 00010001"
                                               << "一本票据不能超过10000张，请检查起始编号和终止编号！"
                                               << "Text4" << false;
        QTest::newRow("no first") << "first"
                                  << "请输入起始编号"
                                  << "Text3" << false;
        // Pasted text bypasses the key filter (see keyFilter), so saving checks the digits again.
        QTest::newRow("pasted letter in first") << "first 12a"
                                                << "只能输入数字"
                                                << "Text3" << false;
        QTest::newRow("no last") << "last"
                                 << "请输入终止编号"
                                 << "Text4" << false;
        QTest::newRow("pasted letter in last") << "last 9x"
                                               << "只能输入数字"
                                               << "Text4" << false;
        QTest::newRow("no machine") << "machine"
                                    << "请选择对应的税控机"
                                    << "Combo2" << true;
        // Both a fraction and a negative count are refused as not whole.
        QTest::newRow("count not whole") << "count 2.5"
                                         << "请输入整数！"
                                         << "Text2" << false;
        QTest::newRow("negative count") << "count -1"
                                        << "请输入整数！"
                                        << "Text2" << false;
    }
    void saveChecks()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, plain);
        // Every row starts from a valid new book: type 02, first 00000001 and machine 499000101.
        auto* s = open();
        beginNew(s, "02", "00000001");
        chooseCombo(s->Combo2, "499000101");
        const QStringList w = step.split(' ');
        if (step == "no type")
            s->TreeView1->clearSelection();
        else if (w[0] == "typed") {
            s->Check1->click();
            s->Text1->setText(step.mid(5));
        } else if (w[0] == "first")
            s->Text3->setText(w.value(1));
        else if (w[0] == "last")
            s->Text4->setText(w.value(1));
        else if (w[0] == "machine")
            s->Combo2->setCurrentIndex(0);
        else if (w[0] == "count")
            s->Text2->setText(w[1]);
        // The book count before and after the click must match, so every refused save writes
        // nothing.
        const int books = count("SELECT COUNT(*) FROM 票据入库单");
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts().join("/"), message);
        QCOMPARE(Dialogs::shown().back().buttons, plain ? vbOKOnly : vbInformation);
        QCOMPARE(Dialogs::shown().back().title, plain ? Platform::appTitle() : Platform::exeBaseName());
        // The rows give the field that takes focus; with no type chosen, no field is checked.
        if (!focus.isEmpty())
            QCOMPARE(s->focusWidget()->objectName(), focus);
        QCOMPARE(count("SELECT COUNT(*) FROM 票据入库单"), books);
    }

    // A type whose stored face value is no amount (only another program
    // writes one into the embedded file) stores no book: its bills would
    // take a wrong amount.
    void unreadableFaceValue()
    {
        // Type 04 carries a face value that its bills take, as saveNewBooks shows.
        f->exec("UPDATE 票据类型 SET 面值 = 'abc' WHERE 票据类型代号 = '04'");
        auto* s = open();
        beginNew(s, "04", "7");
        const int books = count("SELECT COUNT(*) FROM 票据入库单");
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"金额“abc”无法识别，本次入库未保存"});
        QCOMPARE(count("SELECT COUNT(*) FROM 票据入库单"), books);
        // The entry stays open (Command1 still reads 取消新增), so the clerk can correct it and save
        // again.
        QCOMPARE(s->Command1->text(), QStringLiteral("取消新增"));
    }

    void autoNumberToggle()
    {
        auto* s = open();
        beginNew(s, "03", "1");
        // In automatic mode the number field holds a placeholder and cannot be typed into.
        QCOMPARE(s->Text1->text(), QStringLiteral("<保存时自动生成>"));
        QVERIFY(s->Text1->isReadOnly());
        s->Check1->click();
        // Typed mode proposes the bare serial, 00000009 here, without the year that saving adds in
        // saveNewBooks.
        QCOMPARE(s->Text1->text(), QStringLiteral("00000009"));
        QVERIFY(!s->Text1->isReadOnly());
        s->Check1->click();
        QCOMPARE(s->Text1->text(), QStringLiteral("<保存时自动生成>"));
        QVERIFY(s->Text1->isReadOnly());
        // 新增 continues after the last number shown.
        s->Text4->setText("00000150");
        // The first click cancels the entry, the second starts a new one, and the new first number
        // is one past the last number shown (00000150 + 1).
        click(s->Command1);
        click(s->Command1);
        QCOMPARE(s->Text3->text(), QStringLiteral("00000151"));
        // The last number is emptied, not proposed, because no first number was typed to trigger
        // the focus-loss handler.
        QCOMPARE(s->Text4->text(), QString());
    }

    void duplicateNumber()
    {
        auto* s = open();
        beginNew(s, "03", "00000001");
        s->Check1->click();
        s->Text1->setText("2024-00000001");
        click(s->Command2);
        // The refused number is named in the prompt, and focus returns to Text1 for a new one.
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"2024-00000001入库单编号已经存在，请输入新的编号"});
        QCOMPARE(s->focusWidget(), s->Text1);
        // Group 1 still holds just its 10 demo books.
        QCOMPARE(count("SELECT COUNT(*) FROM 票据入库单 WHERE 管理人ID = 1"), 10);
        QCOMPARE(s->Command1->text(), QStringLiteral("取消新增"));
    }

    void saveNewBooks()
    {
        auto* s = open();
        chooseType(s, "03");
        query(s);
        const int rows = s->MSFlexGrid1->Rows();
        beginNew(s, "03", "00000101");
        QCOMPARE(s->MSFlexGrid1->Rows(), 1); // the query's list is left
        // Type 03 proposes 50 bills, so the last number is 00000101 + 50 − 1 = 00000150.
        QCOMPARE(s->Text2->text(), QStringLiteral("50"));
        QCOMPARE(s->Text4->text(), QStringLiteral("00000150"));
        click(s->Command2);
        // The book is saved under today's date, so its number takes the current year and serial 9,
        // the next after the demo data.
        const QString number = QString::number(QDate::currentDate().year()) + "-00000009";
        QCOMPARE(s->Text1->text(), number);
        // COUNT(金额) counts only non-null amounts; 0 means type 03 leaves every bill without an
        // amount.
        QCOMPARE(column("SELECT COUNT(*), MIN(票据编号), MAX(票据编号), COUNT(金额) FROM 票据 WHERE 入库单编号 = '" +
                        number + "'"),
                 QStringList{"50|00000101|00000150|0"});
        QCOMPARE(
            column("SELECT 流水号, 管理人ID, 状态, 税控, 使用 FROM 票据入库单 WHERE 入库单编号 = '" + number + "'"),
            QStringList{"9|1|在库|0|0"});
        // After saving, the grid lists only the new book (header plus one row), not the earlier
        // query's rows.
        QCOMPARE(s->MSFlexGrid1->Rows(), 2);
        QVERIFY(rows > 2);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 2), number);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("00000101 - 00000150"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 12), QStringLiteral("在库"));
        // The hidden column 13 reads False for a book that is not tax-controlled.
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 13), QStringLiteral("False"));
        QVERIFY(s->MSFlexGrid1->TextMatrix(1, 17).toInt() > 0);
        QCOMPARE(s->StatusBar2->panelText(1), QStringLiteral("正在生成票据..."));
        QCOMPARE(s->Command1->text(), QStringLiteral("新增"));
        // After saving, 确定 is off and 删除 is on for the new book.
        QVERIFY(s->Command1->isEnabled() && !s->Command2->isEnabled() && s->Command3->isEnabled());

        // A fixed-value type stores its face value; count 0 and a last
        // number below the first give no bills; a quote is kept.
        click(s->Command1);
        // A new entry on type 04, with only the first number typed as 7.
        chooseType(s, "04");
        click(s->Command1);
        s->Text3->setText("7");
        s->Text3_LostFocus();
        click(s->Command2);
        // Type 04 yields 100 bills, each with an amount of 5.
        QCOMPARE(column("SELECT COUNT(*), MIN(金额) FROM 票据 WHERE 入库单编号 = '" + s->Text1->text() + "'"),
                 QStringList{"100|5"});
        click(s->Command1);
        s->Check1->click();
        // A typed number holding a quote is stored as typed, as the doubled quote in the SQL below
        // shows.
        s->Text1->setText("Q'1");
        s->Text2->setText("0");
        s->Text3->setText("00000010");
        s->Text3_LostFocus();
        // Count 0 from 00000010 gives 00000010 + 0 − 1 = 00000009, a last number below the first.
        QCOMPARE(s->Text4->text(), QStringLiteral("00000009"));
        click(s->Command2);
        QCOMPARE(column("SELECT 份数 FROM 票据入库单 WHERE 入库单编号 = 'Q''1'"), QStringList{"0"});
        // Such a book is stored with 份数 0 and no bills, and without any prompt.
        QCOMPARE(count("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'Q''1'"), 0);
        QVERIFY(Dialogs::shown().empty());
    }

    void editBook()
    {
        auto* s = open();
        chooseType(s, "03");
        query(s);
        clickRow(s, "2024-00000001");
        // The bill IDs are kept to show that a remark-only save keeps the same bill rows.
        const QStringList ids = column("SELECT ID FROM 票据 WHERE 入库单编号 = '2024-00000001'");
        s->Text5->setText("只改备注");
        click(s->Command2);
        QCOMPARE(column("SELECT ID FROM 票据 WHERE 入库单编号 = '2024-00000001'"), ids);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 11), QStringLiteral("只改备注"));
        // A new count and first number make Text3_LostFocus propose 00000210, so this save
        // renumbers the bills.
        s->Text2->setText("10");
        s->Text3->setText("00000201");
        s->Text3_LostFocus();
        s->dtDate->setDate(QDate(2024, 1, 9));
        click(s->Command2);
        QCOMPARE(column("SELECT COUNT(*), MIN(票据编号), MAX(票据编号) FROM 票据 WHERE 入库单编号 = '2024-00000001'"),
                 QStringList{"10|00000201|00000210"});
        QCOMPARE(
            column(
                "SELECT 份数, 起始编号, 终止编号, 入库时间, 备注 FROM 票据入库单 WHERE 入库单编号 = '2024-00000001'"),
            QStringList{"10|00000201|00000210|2024-01-09|只改备注"});
        // The edited book keeps its place and its row number 1 in the list.
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("00000201 - 00000210"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 6), QStringLiteral("2024/1/9"));
        QVERIFY(Dialogs::shown().empty());
    }

    // A slip in the last number that would regenerate too many bills is
    // refused; an edit that keeps the bills passes whatever the range.
    void editOfTooManyBills()
    {
        // BIG-1 is inserted directly with a 64,400-bill range and no bill rows; only SQL can reach
        // this state, since saving refuses such a range.
        f->exec("INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, 状态)"
                " VALUES (1, 'BIG-1', '03', 64400, '00000001', '00064400', '2024-01-05', '在库');");
        auto* s = open();
        chooseType(s, "03");
        query(s);
        clickRow(s, "2024-00000001");
        const QStringList before = column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据");
        // From 00000001 this would make 10,050 bills, which is over the limit.
        s->Text4->setText("00010050");
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"一本票据不能超过10000张，请检查起始编号和终止编号！"});
        QCOMPARE(s->focusWidget(), s->Text4);
        // The refusal happens before any write, so both tables match the snapshot.
        QCOMPARE(column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据"), before);
        Dialogs::clearShown();
        clickRow(s, "BIG-1");
        s->Text5->setText("旧本");
        // A remark-only edit of BIG-1 passes, because the limit applies only when the bills are
        // numbered again.
        click(s->Command2);
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(column("SELECT 备注 FROM 票据入库单 WHERE 入库单编号 = 'BIG-1'"), QStringList{"旧本"});
    }

    // The arrow keys choose a book as a click does: the panel shows the
    // book of the current row, and edit and delete act on it.
    void editAndDeleteAfterAKeyboardMove()
    {
        auto* s = open();
        chooseType(s, "03");
        query(s);
        clickRow(s, "2024-00000001");
        const int row = s->MSFlexGrid1->Row();
        const int rows = s->MSFlexGrid1->Rows();
        s->MSFlexGrid1->setFocus();
        // The Down key moves the current row and fills the panel with that book, with no prompt.
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Down);
        QCOMPARE(s->MSFlexGrid1->Row(), row + 1);
        const QString other = s->MSFlexGrid1->TextMatrix(row + 1, 2);
        QCOMPARE(s->Text1->text(), other);
        QVERIFY(Dialogs::shownPrompts().isEmpty());
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Up);
        QCOMPARE(s->Text1->text(), QStringLiteral("2024-00000001"));
        s->Text5->setText("键盘之后");
        click(s->Command2);
        // The save acts on the book the keys chose back, not on the row they passed through.
        QCOMPARE(s->MSFlexGrid1->TextMatrix(row, 2), QStringLiteral("2024-00000001"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(row, 11), QStringLiteral("键盘之后"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(row + 1, 11), QString());

        s->MSFlexGrid1->setFocus();
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Down);
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Up);
        QCOMPARE(s->Text1->text(), QStringLiteral("2024-00000001"));
        // The queued Yes answers the delete confirmation that the click raises.
        Dialogs::queueAnswer(vbYes);
        click(s->Command3);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"确认是否要删除2024-00000001票据本?"});
        QCOMPARE(count("SELECT COUNT(*) FROM 票据入库单 WHERE 入库单编号 = '2024-00000001'"), 0);
        QStringList listed;
        for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r)
            listed << s->MSFlexGrid1->TextMatrix(r, 2);
        // Two fewer rows than the listed count: the header and the deleted book.
        QCOMPARE(listed.size(), rows - 2);
        QVERIFY(!listed.contains("2024-00000001"));
        QVERIFY(listed.contains(other));
    }

    // A search that lists one book (the usual way a clerk finds one): the
    // first key on the list chooses it, as a click does: its entry panel
    // filled, 确定 and 删除 enabled (no key used to, the current row not
    // moving).
    void oneBookChosenByTheKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        // Each key is tried alone on a one-row list, where the current row cannot move.
        QTest::newRow("Down") << int(Qt::Key_Down) << 0;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0;
    }
    void oneBookChosenByTheKeys()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        auto* s = open();
        chooseType(s, "03");
        query(s, [s] {
            s->Check2[2]->setChecked(true);
            s->Text6->setText("00000001");
            s->Text7->setText("00000050");
        });
        QCOMPARE(gridRows(s->MSFlexGrid1, ListedCols), QStringList{"收款收据|2024-00000001|||在库"});
        // Before any key the panel is empty and 删除 is off, so any later change comes from the key.
        QVERIFY(s->Text1->text().isEmpty() && !s->Command3->isEnabled());
        s->MSFlexGrid1->setFocus();
        QTest::keyClick(s->MSFlexGrid1, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(s->Text1->text(), QStringLiteral("2024-00000001"));
        QVERIFY(s->Command2->isEnabled() && s->Command3->isEnabled());
        QVERIFY(Dialogs::shownPrompts().isEmpty());
        // 删除 acts on the book chosen.
        Dialogs::queueAnswer(vbNo);
        // The queued No keeps the book; only the prompt naming it is checked.
        click(s->Command3);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"确认是否要删除2024-00000001票据本?"});
    }

    // 查看 opens the book by Enter as by a click; the key that moves to it
    // only chooses the book.
    void viewerCellByEnter()
    {
        auto* s = open();
        chooseType(s, "03");
        query(s);
        s->MSFlexGrid1->setFocus();
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Down);
        // Moving to column 10 by setCol only chooses the book and raises no prompt.
        s->MSFlexGrid1->setCol(10);
        QVERIFY(Dialogs::shownPrompts().isEmpty());
        // Enter on the viewer cell gives the same prompt as a click, and the book stays chosen.
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Return);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"该功能尚未安装"});
        QCOMPARE(s->Text1->text(), s->MSFlexGrid1->TextMatrix(s->MSFlexGrid1->Row(), 2));
    }

    // The type tree by keys: Tab reaches it with the focus shown, an arrow
    // moves through it without choosing (it used to choose the next type and
    // empty the list), Enter chooses as a click does.
    void typeTreeByKeys()
    {
        auto* s = open();
        // Focus moves and key events need an active window, so the test waits for one.
        QVERIFY(QTest::qWaitForWindowActive(s));
        chooseType(s, "03");
        query(s);
        const QStringList books = gridRows(s->MSFlexGrid1, ListedCols);
        QVERIFY(books.size() > 1);
        s->MSFlexGrid1->setFocus();
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Down);
        // Shift+Tab from the grid reaches the tree, and the focus mark follows it.
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), s->TreeView1);
        QCOMPARE(Forms::markedFocus(), s->TreeView1);
        QTreeWidgetItem* type = s->TreeView1->currentItem();
        // Down moves the tree's current item without choosing it, so the grid keeps its list.
        QTest::keyClick(s->TreeView1, Qt::Key_Down);
        QVERIFY(s->TreeView1->currentItem() != type);
        QCOMPARE(gridRows(s->MSFlexGrid1, ListedCols), books);
        // Enter chooses the type as a click does: the grid drops to its header, and the label
        // names the new type.
        QTest::keyClick(s->TreeView1, Qt::Key_Return);
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(s->Label1[16]->text(), QStringLiteral("查询票据类型：") + s->TreeView1->currentItem()->text(0));
    }

    // The query panel closes by Escape through its 关闭.
    void queryPanelClosesByEscape()
    {
        auto* s = open();
        chooseType(s, "03");
        click(s->Command7);
        QVERIFY(s->Picture1->isVisible());
        // Escape on a widget inside the panel closes the panel through 关闭.
        QTest::keyClick(s->Check2[0], Qt::Key_Escape);
        QVERIFY(!s->Picture1->isVisible());
        // Only the panel closes; the screen itself stays open.
        QVERIFY(Screens::existing<frm票据入库>());
    }

    // Too small a window: each measure that fails is skipped, and the
    // tree and status bar still follow the height.
    void resizeSkipsOnlyTheFailingSteps()
    {
        auto* s = open();
        // Places the tree, in twips, before the window shrinks to 40 pixels wide, where some
        // layout steps cannot fit.
        Forms::place(s->TreeView1, 120, 900, 2000, 3000);
        s->resize(40, 500);
        // Form_Resize is called directly so the layout runs at once.
        s->Form_Resize();
        const QRect tree = Forms::twipsRect(s->TreeView1);
        const int bar = Platform::toTwips(s->StatusBar2->height());
        // The tree fills down to the status bar with a 60-twip gap; 15 twips of slack allow for
        // pixel rounding.
        QVERIFY2(qAbs(tree.height() - (Platform::toTwips(s->height()) - tree.y() - bar - 60)) <= 15,
                 qPrintable(QString::number(tree.height())));
        QCOMPARE(Forms::twipsRect(s->StatusBar2).y(), Platform::toTwips(s->height()) - bar);
    }

    // Another workstation issued the book after it was listed.
    void editAndDeleteRefusedAfterIssue()
    {
        auto* s = open();
        chooseType(s, "03");
        query(s);
        clickRow(s, "2024-00000001");
        // The issue line is added after the row was chosen, so the buttons are still enabled and
        // the refusal must come at save and delete time.
        f->exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('PL-00000009', '2024-00000001');");
        const QStringList before = column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据");
        s->Text5->setText("x");
        click(s->Command2);
        Dialogs::queueAnswer(vbYes);
        click(s->Command3);
        // The delete asks for confirmation first and only then finds the book touched; the edit is
        // refused without asking.
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList({"票据本2024-00000001已被领用、使用或删除，不能修改", "确认是否要删除2024-00000001票据本?",
                              "票据本2024-00000001已被领用、使用或删除，不能删除"}));
        QCOMPARE(column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据"), before);
    }

    void deleteBooks()
    {
        auto* s = open();
        chooseType(s, "03");
        query(s);
        clickRow(s, "2024-00000001");
        Dialogs::queueAnswer(vbNo);
        click(s->Command3);
        // The delete confirmation shows an information icon with Yes and No; No keeps the book.
        QCOMPARE(Dialogs::shown().back().buttons, vbInformation + vbYesNo);
        QCOMPARE(count("SELECT COUNT(*) FROM 票据入库单 WHERE 入库单编号 = '2024-00000001'"), 1);
        Dialogs::queueAnswer(vbYes);
        click(s->Command3);
        QCOMPARE(count("SELECT COUNT(*) FROM 票据入库单 WHERE 入库单编号 = '2024-00000001'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = '2024-00000001'"), 0);
        // The header plus the two remaining type-03 books, renumbered 1 and 2.
        QCOMPARE(s->MSFlexGrid1->Rows(), 3);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(2, 0), QStringLiteral("2"));
        // The row now current fills the panel.
        QCOMPARE(s->Text1->text(), s->MSFlexGrid1->TextMatrix(s->MSFlexGrid1->Row(), 2));
        // An issued book is refused with its issue date.
        clickRow(s, "2024-00000002");
        // 删除 is forced on to reach delete's own check for an issued book, which names the issue
        // date.
        s->Command3->setEnabled(true);
        click(s->Command3);
        QCOMPARE(Dialogs::shown().back().prompt, QStringLiteral("已经2024-03-10或者已经使用，不能删除"));

        // The last listed book.
        chooseType(s, "02");
        query(s);
        clickRow(s, "2024-00000008");
        Dialogs::queueAnswer(vbYes);
        click(s->Command3);
        // Deleting the only type-02 book leaves just the header.
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QVERIFY(!s->Command1->isEnabled() && !s->Command3->isEnabled());
        QCOMPARE(s->Command1->text(), QStringLiteral("取消新增"));
    }

    void directIssue()
    {
        // Emptying both issue tables makes the direct issue start the series at PL-00000001.
        f->exec("DELETE FROM 票据领用清单; DELETE FROM 票据领用记录;");
        auto* s = open();
        beginNew(s, "02", "30000001");
        chooseCombo(s->Combo2, "499000102");
        s->dtDate->setDate(QDate(2026, 2, 3));
        // Yes answers the question of whether to issue the tax book at once.
        Dialogs::queueAnswer(vbYes);
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"税控发票是否要立即做领用处理", "直接领用处理完成"}));
        const QString book = s->Text1->text();
        // The department D0201 comes from machine 499000102 on the issue date's record.
        QCOMPARE(column("SELECT 票据领用记录编号, 管理人ID, 领用日期, 领用部门代号, 领用人代号, 领用数量,"
                        " 领用票面金额合计, 领用时核销, 流水号 FROM 票据领用记录"),
                 QStringList{"PL-00000001|NULL|2026-02-03|D0201|电脑自动|1|NULL|NULL|1"});
        QCOMPARE(column("SELECT 入库单编号, 领用份数, 起始编号, 金额 FROM 票据领用清单"),
                 QStringList{book + "|25|30000001|NULL"});
        // The book keeps its machine and 税控 flag and becomes 领用.
        QCOMPARE(column("SELECT 状态, 税控机编号, 税控 FROM 票据入库单 WHERE 入库单编号 = '" + book + "'"),
                 QStringList{"领用|499000102|1"});
        const int row = s->MSFlexGrid1->Rows() - 1;
        QCOMPARE(s->MSFlexGrid1->TextMatrix(row, 12), QStringLiteral("领用"));
        clickRow(s, book);
        // An issued book can be neither edited nor deleted.
        QVERIFY(!s->Command2->isEnabled() && !s->Command3->isEnabled());

        // The machine lost its department after the list was made.
        Dialogs::clearShown();
        click(s->Command1);
        chooseCombo(s->Combo2, "499000102");
        s->Text3->setText("30000101");
        s->Text3_LostFocus();
        // The machine loses its department after the entry was filled, so the check happens at
        // save time.
        f->exec("UPDATE 票据税控机 SET 使用单位 = NULL WHERE 税控机编号 = '499000102';");
        Dialogs::queueAnswer(vbYes);
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList({"税控发票是否要立即做领用处理", "没有设置使用单位，不能作领用处理？"}));
        // The book itself is saved (it appears as 在库 below), but no issue record is added.
        QCOMPARE(count("SELECT COUNT(*) FROM 票据领用记录"), 1);
        QCOMPARE(column("SELECT 状态 FROM 票据入库单 WHERE 起始编号 = '30000101'"), QStringList{"在库"});
        // No: the book simply stays in stock.
        click(s->Command1);
        s->Text3->setText("30000201");
        s->Text3_LostFocus();
        Dialogs::queueAnswer(vbNo);
        click(s->Command2);
        // Answering No saves the book without issuing it, so there is still one record.
        QCOMPARE(count("SELECT COUNT(*) FROM 票据领用记录"), 1);
    }

    void keyFilter()
    {
        auto* s = open();
        beginNew(s, "03", "");
        s->Text3->setFocus();
        // Typing "12a3" drops only the letter and raises one prompt.
        QTest::keyClicks(s->Text3, "12a3");
        QCOMPARE(s->Text3->text(), QStringLiteral("123"));
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"只能输入数字"});
        // A minus key in the last-number field is dropped too, without a further prompt.
        QTest::keyClick(s->Text4, Qt::Key_Minus);
        QCOMPARE(s->Text4->text(), QString());
    }

    // A clerk's long values: 25-character book numbers, 20-digit bill
    // numbers, books cancelled with the tax office, 40-character remarks, a
    // 27-character bill type. The numbers, dates and states show whole; the
    // query panel names the type by its code, cut at its end with "…".
    void longValues()
    {
        namespace Long = TestSupport::LongValues;
        // Builds three books: 24 characters plus a digit make 25-character numbers, and 18 digits
        // plus 01 or 50 make 20-digit bills. Books 1 and 2 are 核销 with a 税务注销日期 and book 3 is 在库;
        // the serials are 101 to 103.
        QString sql;
        for (int i = 1; i <= 3; ++i)
            sql +=
                QStringLiteral("INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号,"
                               " 入库时间, 税控, 状态, 流水号, 备注, 使用, 税务注销日期) VALUES (1, '%1', '03', 50,"
                               " '%2', '%3', '2026-12-13 10:20:30', 0, '%4', %5, '%6', 1, %7);")
                    .arg(Long::BookNumber.left(24) + QString::number(i), Long::BillNumber.left(18) + "01",
                         Long::BillNumber.left(18) + "50", i == 3 ? QStringLiteral("在库") : QStringLiteral("核销"))
                    .arg(100 + i)
                    .arg(Long::department(), i == 3 ? QStringLiteral("NULL") : QStringLiteral("'2026-12-14'"));
        // The type name is made long enough that the query panel's label must be cut.
        sql += QStringLiteral("UPDATE 票据类型 SET 票据类型 = '%1' WHERE 票据类型代号 = '03';").arg(Long::billType());
        f->exec(sql);
        auto* s = open();
        // A wide window, so the checks concern what the columns show.
        s->resize(1900, 540);
        chooseType(s, "03");
        query(s, [&] {
            // Checked while the query panel is open, since the panel's label holds the cut type
            // name.
            const QStringList faults = screenFaults(s);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            const QString shown = Forms::shownText(s->Label1[16]);
            QVERIFY2(shown.startsWith(QStringLiteral("查询票据类型：03 ")) && shown.endsWith(QStringLiteral("…")),
                     qPrintable(shown));
        });
        FlexGrid* g = s->MSFlexGrid1;
        int cancelled = 0;
        for (int r = 1; r < g->Rows(); ++r)
            cancelled += g->TextMatrix(r, 12) == QStringLiteral("税务注销");
        // The two 核销 books with a 税务注销日期 show as 税务注销.
        QCOMPARE(cancelled, 2);
        const QStringList faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, "frm票据入库-长值");
    }

    void exportAndShots()
    {
        auto* s = open();
        chooseType(s, "03");
        query(s);
        clickRow(s, "2024-00000002");
        saveShot(s, "frm票据入库");
        click(s->Command7);
        saveShot(s, "frm票据入库-query");
        click(s->Command8);
        // Command9 opens the export screen, which titles both its fields 票据清单 and leaves its Tag
        // empty.
        click(s->Command9);
        auto* x = Screens::existing<frmToExcel>();
        QVERIFY(x && x->isVisible());
        QCOMPARE(x->Text1[1]->text(), QStringLiteral("票据清单"));
        QCOMPARE(x->Text1[2]->text(), QStringLiteral("票据清单"));
        QCOMPARE(x->Tag, QString());
    }
};

// QTEST_MAIN supplies main; the .moc include serves the Q_OBJECT class declared in this file.
QTEST_MAIN(TestStockIn)
#include "tst_stockin_screen.moc"
