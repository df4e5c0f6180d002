// Every screen the program opens (the menu's commands, the openers below,
// and what each screen's buttons open), opened as the user opens it with a
// clerk's long values, and walked through what the kit recorded of it
// (Screens::records()): each grid's row chosen by a click and by Down
// must change the same, each active cell must do the same by a click and
// by Enter, each part declared to be made when asked must be made and read
// by its name, a one-row list must be chosen by its first arrow, every Tab
// stop must show the focus mark and no read-only box be one, a print
// preview must print by the keys, every control must read to a screen
// reader by its name and every tick cell as checked or not, and no window
// may show whose class the program does not record. A fault names the screen, the grid and the cell.

#include "AccessibleCheck.h"
#include "AttachmentScreenSupport.h"
#include "Conventions.h"
#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "app/Areas.h"
#include "attachments/AttachmentScreen.h"
#include "bills/issue/RecordBrowserScreen.h"
#include "bills/stock/StockInScreen.h"
#include "bills/writeoff/TaxCancelRecordsScreen.h"
#include "bills/writeoff/WriteOffRecordsScreen.h"
#include "payments/ConfirmationBrowserScreen.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "platform/Dialogs.h"
#include "platform/FocusMark.h"
#include "platform/FormsControls.h"
#include "platform/Screens.h"
#include "platform/db/Db.h"
#include "platform/grid/FlexGrid.h"
#include "reports/PrintPreviewScreen.h"
#include "shell/AttachmentHandOff.h"
#include "shell/BookHandOffs.h"
#include "shell/Commands.h"
#include "shell/Formats.h"
#include "shell/GroupTree.h"
#include "shell/LoginRecord.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDirIterator>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <functional>
#include <map>
#include <set>

using namespace TestSupport;

namespace {

using Open = std::function<void()>;

// A clerk's first steps on a screen the menu opened, so that its lists hold
// rows: the first item of a drop-down chosen, a button pressed, a tree's
// first node with children taken.
QWidget* activeScreen()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QMdiSubWindow* sub = Screens::mdiArea() ? Screens::mdiArea()->activeSubWindow() : nullptr;
    return sub ? sub->widget() : nullptr;
}
void chooseItem(const QString& combo, int index = 0)
{
    QWidget* w = activeScreen();
    auto* c = w ? w->findChild<QComboBox*>(combo) : nullptr;
    if (!c || c->count() == 0)
        return;
    const int at = index < 0 ? int(c->count()) + index : index;
    c->setCurrentIndex(at);
    emit c->activated(at);
}
void press(const QString& button)
{
    QWidget* w = activeScreen();
    if (auto* b = w ? w->findChild<QAbstractButton*>(button) : nullptr; b && b->isEnabled())
        b->click();
}
// Takes the tree's leaves in turn (a department's vouchers appear under it
// as it is taken) until the list holds rows.
void takeLeavesUntilListed(const QString& tree, const QString& list)
{
    QWidget* w = activeScreen();
    auto* t = w ? w->findChild<QTreeWidget*>(tree) : nullptr;
    auto* g = w ? w->findChild<FlexGrid*>(list) : nullptr;
    for (int pass = 0; t && g && pass < 3 && g->Rows() <= g->FixedRows(); ++pass) {
        t->expandAll();
        QList<QTreeWidgetItem*> leaves;
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            if ((*it)->childCount() == 0)
                leaves << *it;
        for (QTreeWidgetItem* leaf : leaves) {
            t->setCurrentItem(leaf);
            emit t->itemClicked(leaf, 0);
            if (g->Rows() > g->FixedRows() || leaf->childCount() > 0)
                break;
        }
    }
}
// Takes a department from a drop-down picker by the keys: Space on the
// button that opens it, Down to the department's node, Enter.
void takeDepartment(const QString& opener, const QString& tree, const QString& code)
{
    QWidget* w = activeScreen();
    auto* b = w ? w->findChild<QAbstractButton*>(opener) : nullptr;
    if (!b)
        return;
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
    // (A picker made as its button first opens it.)
    auto* t = w->findChild<QTreeWidget*>(tree);
    if (!t)
        return;
    for (int i = 0; i < t->topLevelItemCount() && t->currentItem() && DeptTree::departmentOf(t->currentItem()) != code;
         ++i)
        QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Return);
}
Open filled(const QString& command, const std::function<void()>& fill)
{
    return [command, fill] {
        Shell::runCommand(command);
        fill();
        QApplication::processEvents();
    };
}

// How the user opens each entry that is not a menu command's screen as it
// stands (a menu command's entry here opens its screen with a list shown).
const std::map<QString, Open>& openers()
{
    static const std::map<QString, Open> map = {
        // Screens whose lists fill as the clerk chooses: a group, a type.
        {QStringLiteral("票据领用"),
         filled(QStringLiteral("票据领用"), [] { chooseItem(QStringLiteral("Combo1"), -1); })},
        // The demo's issued books are none used up: the clerk unticks
        // 已使用完 and takes 华庭 (two books) in the department picker.
        {QStringLiteral("票据核销"), filled(QStringLiteral("票据核销"),
                                            [] {
                                                chooseItem(QStringLiteral("Combo3"));
                                                chooseItem(QStringLiteral("Combo1"));
                                                press(QStringLiteral("Check4"));
                                                takeDepartment(QStringLiteral("Command6"), QStringLiteral("TreeView1"),
                                                               QStringLiteral("D02"));
                                            })},
        {QStringLiteral("收入凭证审核"), filled(QStringLiteral("收入凭证审核"),
                                                [] {
                                                    press(QStringLiteral("Command6"));
                                                    takeLeavesUntilListed(QStringLiteral("TreeView1"),
                                                                          QStringLiteral("MSFlexGrid1"));
                                                })},
        {QStringLiteral("奖金财务处理"), filled(QStringLiteral("奖金财务处理"),
                                                [] {
                                                    press(QStringLiteral("Check1"));
                                                    press(QStringLiteral("Command1"));
                                                })},
        {QStringLiteral("票据管理人员设置"),
         filled(QStringLiteral("票据管理人员设置"), [] { chooseItem(QStringLiteral("Combo1")); })},
        {QStringLiteral("税务注销"), filled(QStringLiteral("税务注销"), [] { chooseItem(QStringLiteral("Combo1")); })},
        // The browsers list the demo's records, of 2024.
        {QStringLiteral("Frm票据领用记录"),
         [] {
             Frm票据领用记录::handOver(1);
             auto* s = Screens::show<Frm票据领用记录>();
             s->DTPicker1[0]->setDate(QDate(2024, 1, 1));
             s->Command1->click();
         }},
        {QStringLiteral("frm票据核销记录"),
         [] {
             frm票据核销记录::open(1, QString());
             auto* s = Screens::existing<frm票据核销记录>();
             s->Text1[0]->setText(QStringLiteral("2024/01/01"));
             s->Command1->click();
         }},
        {QStringLiteral("票据入库"),
         [] {
             Shell::runCommand(QStringLiteral("票据入库"));
             auto* s = Screens::existing<frm票据入库>();
             // The type the demo holds most books of.
             QTreeWidgetItem* type = s->TreeView1->topLevelItem(0);
             for (int i = 0; i < s->TreeView1->topLevelItemCount(); ++i)
                 if (s->TreeView1->topLevelItem(i)->text(0).startsWith(QLatin1String("03")))
                     type = s->TreeView1->topLevelItem(i);
             s->TreeView1->setCurrentItem(type);
             emit s->TreeView1->itemClicked(type, 0);
             s->Command7->click();
             s->Command6->click();
         }},
        // A search by bill number, the usual way a clerk finds one book:
        // a list of one row.
        {QStringLiteral("票据入库 one book"),
         [] {
             Shell::runCommand(QStringLiteral("票据入库"));
             auto* s = Screens::existing<frm票据入库>();
             for (int i = 0; i < s->TreeView1->topLevelItemCount(); ++i)
                 if (QTreeWidgetItem* type = s->TreeView1->topLevelItem(i);
                     type->text(0).startsWith(QLatin1String("03"))) {
                     s->TreeView1->setCurrentItem(type);
                     emit s->TreeView1->itemClicked(type, 0);
                 }
             s->Command7->click();
             s->Check2[2]->setChecked(true);
             s->Text6->setText(QStringLiteral("00000001"));
             s->Text7->setText(QStringLiteral("00000050"));
             s->Command6->click();
         }},
        {QStringLiteral("frm打印预览"),
         [] {
             frm打印预览* f = frm打印预览::BeginPreview();
             f->Picture2->Print(TestSupport::LongValues::RecordNumber);
             Screens::show<frm打印预览>();
         }},
        // A preview a browser's button opens on the record chosen.
        {QStringLiteral("核销清单预览"),
         [] {
             frm票据核销记录::open(1, QString());
             auto* s = Screens::existing<frm票据核销记录>();
             s->Text1[0]->setText(QStringLiteral("2024/01/01"));
             s->Command1->click();
             clickGridCell(s->MSFlexGrid1, s->MSFlexGrid1->FixedRows(), s->MSFlexGrid1->FixedCols());
             s->Command2->click();
         }},
        {QStringLiteral("领用记录打印预览"),
         [] {
             Frm票据领用记录::handOver(1);
             auto* s = Screens::show<Frm票据领用记录>();
             s->DTPicker1[0]->setDate(QDate(2024, 1, 1));
             s->Command1->click();
             clickGridCell(s->MSFlexGrid1, s->MSFlexGrid1->FixedRows(), s->MSFlexGrid1->FixedCols());
             s->Command6->click();
         }},
        // The designer's command is off in the menu as laid out.
        {QStringLiteral("报销凭证格式设置"), [] { Shell::runCommand(QStringLiteral("报销凭证格式设置")); }},
        {QStringLiteral("报销支付确认"),
         [] {
             Shell::runCommand(QStringLiteral("报销支付确认"));
             auto* s = Screens::existing<frm报销支付确认>();
             s->Check1->click();
             s->Command12->click();
         }},
        // The voucher print a payment record's 打印支付凭证 opens, on the
        // record's first line.
        {QStringLiteral("财务凭证打印"),
         [] {
             Shell::runCommand(QStringLiteral("支付确认清单查询和打印"));
             auto* s = Screens::existing<frm报销支付确认单>();
             s->Check1[0]->setChecked(false);
             s->Command2->click();
             s->List1->setCurrentRow(0);
             FlexGrid* g = s->shownGrid();
             if (g->Rows() > g->FixedRows())
                 clickGridCell(g, g->FixedRows(), g->FixedCols());
             s->Command4->click();
         }},
        {QStringLiteral("frm票据税务注销记录"),
         [] {
             // A second record to move to.
             TestSupport::column(QStringLiteral(
                 "INSERT INTO 票据税务注销记录 (注销记录编号, 注销日期, 注销数量, 注销人, 流水号, 注销说明, CzyDH, "
                 "updatedate) VALUES ('00002', '2024-10-31', 1, 'E011', 2, '税务局已注销', 'E011', '2024-10-31')"));
             Shell::runCommand(QStringLiteral("税务注销"));
             auto* s = Screens::load<frm票据税务注销记录>();
             s->Text1[0]->setText(QStringLiteral("2024/01/01"));
             QTimer::singleShot(0, s->Command1, &QPushButton::click);
             Screens::showModal<frm票据税务注销记录>();
         }},
        {QStringLiteral("frm票据详细"),
         [] {
             Shell::openBookViewer(TestSupport::column(QStringLiteral("SELECT 入库单编号 FROM 票据入库单")).value(0));
         }},
        {QStringLiteral("frm批量生成票据"), [] { Shell::openBatchGeneration(1); }},
        {QStringLiteral("frm报销单附件"),
         [] {
             // A line's two records of 12-digit amounts and long names, the
             // first with two stored files, each file's bytes its ID.
             Db::execute(
                 QStringLiteral(
                     "INSERT INTO 报销附件 (ID, 报销单明细ID, 附件类型, 金额, 附件数量, 票据编号, 签报号, 合同编号, "
                     "备注) VALUES (8501, 9801, '发票', 123456789012.34, 2, ?, ?, ?, ?), "
                     "(8502, 9801, '合同', 234567890123.45, 1, ?, ?, ?, ?)"),
                 LongValues::BillNumber, LongValues::RecordNumber, LongValues::BookNumber, LongValues::department(),
                 LongValues::BillNumber, LongValues::RecordNumber, LongValues::BookNumber, LongValues::payee());
             for (const char* id : {"8601", "8602"})
                 Db::execute(
                     QStringLiteral("INSERT INTO 报销附件图片 (ID, 附件ID, J图片, 后缀) VALUES (%1, 8501, ?, 'pdf')")
                         .arg(QLatin1String(id)),
                     QVariant(QByteArray(id)));
             openAttachmentScreen(9801, true);
         }},
        {QStringLiteral("frm报销单附件.Frame2"),
         [] {
             // An allocation over two departments of long names and
             // 12-digit amounts.
             Shell::AllocationAttachments view;
             view.hasLines = true;
             view.description = LongValues::department();
             view.quantityHeading = QStringLiteral("分摊比例");
             view.lines = {{QStringLiteral("D0201 ") + LongValues::department(), QStringLiteral("40%"),
                            QStringLiteral("123,456,789,012.34")},
                           {QStringLiteral("D0202 ") + LongValues::department(), QStringLiteral("60%"),
                            QStringLiteral("185,185,183,518.51")}};
             view.files = {{71, QStringLiteral("合同"), LongValues::RecordNumber + QStringLiteral(".pdf"),
                            QStringLiteral("2024-05-01"), QStringLiteral("王芳")},
                           {72, QStringLiteral("清单"), LongValues::BookNumber + QStringLiteral(".xlsx"),
                            QStringLiteral("2024-05-02"), QStringLiteral("王芳")}};
             auto* s = Screens::load<frm报销单附件>();
             s->showAllocation(view);
             Screens::showModeless(s);
         }},
    };
    return map;
}

// The menu commands the check does not run, and why.
const std::map<QString, QString>& notRun()
{
    static const std::map<QString, QString> map = {
        {QStringLiteral("退出"), QStringLiteral("it ends the program")},
        {QStringLiteral("注销"), QStringLiteral("it signs off to the sign-in; tst_login holds it")},
    };
    return map;
}

// The screen and dialog classes the check cannot open, and why.
const std::map<QString, QString>& unopened()
{
    static const std::map<QString, QString> map = {
        {QStringLiteral("frmLogin"), QStringLiteral("the sign-in runs before the main window; tst_login holds it")},
        {QStringLiteral("FontDialog"), QStringLiteral("the designer's font dialog, scripted by its tests")},
    };
    return map;
}

// The lists the kit did not record that the check leaves, and why: they
// have no row or cell action (screen class and grid name).
const std::map<QString, QString>& notCompared()
{
    static const std::map<QString, QString> map = {
        {QStringLiteral("frm报销清单.MSFlexGrid1"),
         QStringLiteral("the cash payments of the dates asked for, only shown, printed and exported")},
        {QStringLiteral("frm报销清单.MSFlexGrid2"),
         QStringLiteral("the bank payments of the dates asked for, only shown, printed and exported")},
        {QStringLiteral("frm报销单附件.MSFlexGrid2"),
         QStringLiteral("an allocation's share per department, only shown beside its files")},
    };
    return map;
}

// The grids compared over the run (by a click and by the keys), and the
// fewest the run may compare: fewer means the registry or the fills lost
// some.
int& gridsCompared()
{
    static int n = 0;
    return n;
}
constexpr int GridsComparedAtLeast = 40;

// What is wrong with where the focus is after an action on the window:
// nowhere, on a control hidden, outside the window or, while a panel
// shows over it, outside the panel, or without its mark. Empty when right.
QString focusFault(QWidget* w)
{
    QApplication::processEvents();
    if (!w || !w->isVisible())
        return {};
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("no control has the focus");
    const QString name =
        f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className()) : f->objectName();
    if (!f->isVisible())
        return QStringLiteral("the focus is on %1, which is hidden").arg(name);
    if (f->window() != w->window())
        return {}; // a box or a menu over the window has it
    if (!w->isAncestorOf(f))
        return QStringLiteral("the focus is on %1, outside the screen").arg(name);
    if (Forms::underOpenPanel(w, f))
        return QStringLiteral("the focus is on %1, under the open panel %2")
            .arg(name, Forms::openPanel(w)->objectName());
    if ((f->focusPolicy() & Qt::TabFocus) && Screens::screenOf(f) && Forms::markedFocus() != f)
        return QStringLiteral("the focus on %1 has no mark").arg(name);
    return {};
}

// ---- What a choice or an activation changes ----

// The name a control is known by in a fault: its object name, else its
// class and its place among its parent's children.
QString controlName(QWidget* c)
{
    if (!c->objectName().isEmpty())
        return c->objectName();
    const QString cls = QString::fromLatin1(c->metaObject()->className());
    const int at = c->parentWidget() ? int(c->parentWidget()->children().indexOf(c)) : 0;
    return QStringLiteral("%1#%2").arg(cls).arg(at);
}

bool kitPart(const QObject* o)
{
    for (; o; o = o->parent())
        if (o->objectName().startsWith(QLatin1String("qt_")))
            return true;
    return false;
}

// What the user sees of a window: every box's, label's and grid's text
// and whether it shows, which buttons are enabled, and (apart) the windows
// and messages shown since the last clear.
struct Snapshot {
    std::map<QString, QString> state;
    QStringList shown;
};

Snapshot snapshot(QWidget* w)
{
    // The status bar's clock moves on its own.
    static const QRegularExpression clock(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?$"));
    Snapshot s;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (kitPart(c))
            continue;
        QString value;
        if (auto* box = qobject_cast<QLineEdit*>(c))
            value = box->text();
        else if (auto* label = qobject_cast<QLabel*>(c))
            value = clock.match(label->text()).hasMatch() ? QStringLiteral("(the clock)") : label->text();
        else if (auto* text = qobject_cast<QTextEdit*>(c))
            value = text->toPlainText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(c))
            value = plain->toPlainText();
        else if (auto* combo = qobject_cast<QComboBox*>(c))
            value = combo->currentText();
        else if (auto* button = qobject_cast<QAbstractButton*>(c))
            value = button->text() + (button->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled")) +
                    (button->isChecked() ? QStringLiteral(" checked") : QString());
        else if (auto* grid = qobject_cast<FlexGrid*>(c)) {
            QStringList texts;
            for (int r = 0; r < grid->Rows(); ++r)
                for (int col = 0; col < grid->Cols(); ++col)
                    texts << grid->TextMatrix(r, col);
            value = texts.join(QLatin1Char('|'));
        } else if (!c->objectName().isEmpty() && c->parentWidget() == w)
            value = QString(); // a panel: whether it shows
        else
            continue;
        const bool shows = c->isVisibleTo(w);
        s.state[controlName(c)] = (shows ? QStringLiteral("shown: ") : QStringLiteral("hidden: ")) + value;
    }
    for (QAction* a : w->findChildren<QAction*>())
        if (!a->objectName().isEmpty() && !kitPart(a))
            s.state[QStringLiteral("action ") + a->objectName()] =
                a->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled");
    for (const Screens::ShownWindow& sw : Screens::shownWindows())
        s.shown << QStringLiteral("window %1 %2").arg(sw.className, sw.title);
    // (An empty prompt is the answer left unused, taken back after the action.)
    for (const QString& prompt : Dialogs::shownPrompts())
        if (!prompt.isEmpty())
            s.shown << prompt;
    return s;
}

// The first difference of two snapshots, readably; empty when none.
QString difference(const Snapshot& a, const Snapshot& b)
{
    for (const auto& [key, value] : a.state) {
        const auto other = b.state.find(key);
        const QString theirs = other == b.state.end() ? QStringLiteral("(none)") : other->second;
        if (theirs != value)
            return QStringLiteral("%1 is \"%2\", by a click \"%3\"").arg(key, theirs.left(60), value.left(60));
    }
    for (const auto& [key, value] : b.state)
        if (!a.state.count(key))
            return QStringLiteral("%1 is \"%2\", by a click (none)").arg(key, value.left(60));
    if (a.shown != b.shown)
        return QStringLiteral("shows [%1], by a click [%2]")
            .arg(b.shown.join(QStringLiteral("; ")), a.shown.join(QStringLiteral("; ")));
    return {};
}

// How two ways of one action differ, each given as the snapshots before
// and after it; empty when they change the same. Each control changed by
// either must end the same, or (an action that toggles, done twice) each
// end where the other began.
QString actionDifference(const Snapshot& beforeA, const Snapshot& afterA, const Snapshot& beforeB,
                         const Snapshot& afterB)
{
    const auto value = [](const Snapshot& s, const QString& key) {
        const auto it = s.state.find(key);
        return it == s.state.end() ? QStringLiteral("(none)") : it->second;
    };
    std::set<QString> keys;
    for (const auto* s : {&beforeA, &afterA, &beforeB, &afterB})
        for (const auto& [key, v] : s->state)
            keys.insert(key);
    for (const QString& key : keys) {
        const QString a0 = value(beforeA, key), a1 = value(afterA, key);
        const QString b0 = value(beforeB, key), b1 = value(afterB, key);
        if (a0 == a1 && b0 == b1)
            continue;
        const bool same = a1 == b1;
        const bool toggled = a1 == b0 && b1 == a0;
        if (!same && !toggled)
            return QStringLiteral("%1 becomes \"%2\", by a click \"%3\"").arg(key, b1.left(60), a1.left(60));
    }
    if (afterA.shown != afterB.shown)
        return QStringLiteral("shows [%1], by a click [%2]")
            .arg(afterB.shown.join(QStringLiteral("; ")), afterA.shown.join(QStringLiteral("; ")));
    return {};
}

// Runs a user's action on the window: the windows and messages it shows
// are recorded, a modal one it opens is closed as it waits, and a screen
// or window it opens is closed afterwards, so the next action starts from
// the window alone.
void act(QWidget* w, const std::function<void()>& action)
{
    std::set<Screens::Screen*> before;
    for (Screens::Screen* s : Screens::loaded())
        before.insert(s);
    const QWidgetList topBefore = QApplication::topLevelWidgets();
    QTimer modal;
    modal.setInterval(20);
    QObject::connect(&modal, &QTimer::timeout, [w] {
        QWidget* m = QApplication::activeModalWidget();
        if (m && m != w->window())
            m->close();
    });
    modal.start();
    Dialogs::queueAnswer(vbNo); // a question is answered no: nothing is written
    action();
    QApplication::processEvents();
    modal.stop();
    while (Dialogs::pendingAnswers() > 0)
        MsgBox(QString());
    for (Screens::Screen* s : Screens::loaded())
        if (!before.count(s) && !dynamic_cast<MDIForm1*>(s))
            Screens::unload(s, false);
    for (QWidget* t : QApplication::topLevelWidgets())
        if (!topBefore.contains(t) && t->isVisible() && t != w->window() && !qobject_cast<QMenu*>(t))
            t->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts what the next snapshot counts as shown.
void clearShown()
{
    Screens::clearShownWindows();
    Dialogs::clearShown();
}

// Hides the cell editors a grid's activation opened, as Escape does, and
// the panels it opened over the screen, by their close buttons.
void closeEditors(QWidget* w, const Screens::GridRecord& g)
{
    for (const QString& name : g.editors)
        if (auto* e = w->findChild<QWidget*>(name); e && e->isVisible())
            QTest::keyClick(e, Qt::Key_Escape);
    for (int i = 0; i < 5; ++i)
        if (QWidget* panel = Forms::openPanel(w);
            panel && Forms::closeButtonOf(panel).button && Forms::closeButtonOf(panel).button->isEnabled())
            Forms::closeButtonOf(panel).button->click();
}

QString heading(FlexGrid* g, int col)
{
    const QString h = g->FixedRows() > 0 ? g->TextMatrix(0, col).simplified() : QString();
    return h.isEmpty() ? QStringLiteral("col %1").arg(col) : QStringLiteral("col %1 %2").arg(col).arg(h);
}

bool contains(const std::vector<int>& v, int x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Moves the current cell of a grid to `col` by Left and Right.
void keyToColumn(FlexGrid* g, int col)
{
    for (int i = 0; i < g->Cols() + 1 && g->Col() != col; ++i)
        gridKey(g, g->Col() < col ? Qt::Key_Right : Qt::Key_Left);
}

// Shows the page of a grid that lies on a tab page.
void showPageOf(QWidget* w, QWidget* g)
{
    auto* tabs = w->findChild<QTabBar*>();
    for (int i = 0; tabs && i < tabs->count() && !g->isVisibleTo(w); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
    }
}

// The grids of a recorded screen compared by keys and by the mouse. Faults
// go to `faults`, what was compared to `compared`.
void compareGrids(const QString& entry, QWidget* w, const Screens::ScreenRecord& rec, QStringList& faults,
                  QStringList& compared)
{
    for (FlexGrid* grid : w->findChildren<FlexGrid*>()) {
        bool recorded = false;
        for (const Screens::GridRecord& g : rec.grids)
            recorded = recorded || g.grid == grid;
        if (recorded || !grid->isVisibleTo(w) || grid->Rows() <= grid->FixedRows())
            continue;
        const auto why = notCompared().find(rec.screen + QLatin1Char('.') + grid->objectName());
        if (why == notCompared().end())
            faults << QStringLiteral("%1 %2: a list of data rows the registry did not record")
                          .arg(entry, grid->objectName());
        else
            compared << QStringLiteral("%1: not compared (%2)").arg(grid->objectName(), why->second);
    }
    for (const Screens::GridRecord& g : rec.grids) {
        auto* grid = qobject_cast<FlexGrid*>(g.grid.data());
        if (!grid || !w->isAncestorOf(grid))
            continue;
        showPageOf(w, grid);
        const QString where = QStringLiteral("%1 %2").arg(entry, g.name);
        if (!grid->isVisible() || grid->Rows() <= grid->FixedRows()) {
            compared << QStringLiteral("%1: not compared (%2)")
                            .arg(g.name,
                                 grid->isVisible() ? QStringLiteral("no data row") : QStringLiteral("not shown"));
            continue;
        }
        const bool every = !g.activeColumns.empty() && g.activeColumns.front() == FlexGrid::EveryColumn;
        // A shown column without a cell action, and the active ones.
        int plain = -1;
        std::vector<int> active;
        for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
            if (grid->ColWidth(c) <= 0)
                continue;
            const bool acts = every || contains(g.activeColumns, c) || contains(g.tickColumns, c);
            if (acts && active.empty())
                active.push_back(c);
            else if (acts && !every)
                active.push_back(c);
            if (!acts && plain < 0)
                plain = c;
        }
        const int first = grid->FixedRows();
        const int rows = grid->Rows() - first;
        if (g.choosesRows && plain >= 0) {
            if (rows == 1) {
                // Never chosen yet: the first arrow chooses it as a click.
                act(w, [&] {
                    grid->setFocus();
                    clearShown();
                    gridKey(grid, Qt::Key_Down);
                });
                const Snapshot byKey = snapshot(w);
                act(w, [&] {
                    clearShown();
                    clickGridCell(grid, first, plain);
                });
                const Snapshot byClick = snapshot(w);
                if (const QString d = difference(byClick, byKey); !d.isEmpty())
                    faults << QStringLiteral("%1 row %2 %3 (one row): by Down %4")
                                  .arg(where)
                                  .arg(first)
                                  .arg(heading(grid, plain), d);
                ++gridsCompared();
                compared << QStringLiteral("%1: one row by %2, click vs Down").arg(g.name, heading(grid, plain));
            } else {
                act(w, [&] {
                    clearShown();
                    clickGridCell(grid, first + 1, plain);
                });
                const Snapshot byClick = snapshot(w);
                act(w, [&] {
                    clickGridCell(grid, first, plain);
                    clearShown();
                    gridKey(grid, Qt::Key_Down);
                });
                const Snapshot byKey = snapshot(w);
                if (const QString d = difference(byClick, byKey); !d.isEmpty())
                    faults << QStringLiteral("%1 row %2 %3: after a click on row %4 and Down %5")
                                  .arg(where)
                                  .arg(first + 1)
                                  .arg(heading(grid, plain))
                                  .arg(first)
                                  .arg(d);
                if (const QString f = focusFault(w); !f.isEmpty())
                    faults << QStringLiteral("%1 row %2: after Down %3").arg(where).arg(first + 1).arg(f);
                ++gridsCompared();
                compared << QStringLiteral("%1: rows %2-%3 by %4, click vs Down")
                                .arg(g.name)
                                .arg(first)
                                .arg(first + 1)
                                .arg(heading(grid, plain));
            }
        } else if (g.choosesRows) {
            compared << g.name + QStringLiteral(": choice not compared (every shown column is active)");
        }
        for (int col : active) {
            const bool tick = contains(g.tickColumns, col);
            const QString cell = QStringLiteral("%1 row %2 %3").arg(where).arg(first).arg(heading(grid, col));
            if (!grid->isVisible())
                break;
            // By a click, from the row chosen.
            if (plain >= 0)
                act(w, [&] { clickGridCell(grid, first, plain); });
            const Snapshot before = snapshot(w);
            act(w, [&] {
                clearShown();
                clickGridCell(grid, first, col);
            });
            const Snapshot byClick = snapshot(w);
            closeEditors(w, g);
            // A tick taken back by a second click, so the keys start from
            // the row as the click found it (a count box empty before the
            // first tick reads 0 after it is taken back).
            if (tick && grid->isVisible())
                act(w, [&] { clickGridCell(grid, first, col); });
            // By the keys: the cell made current by Left and Right, then Enter
            // (Space in a tick column).
            if (plain >= 0)
                act(w, [&] { clickGridCell(grid, first, plain); });
            if (!grid->isVisible())
                break;
            keyToColumn(grid, col);
            const Snapshot beforeKey = snapshot(w);
            act(w, [&] {
                clearShown();
                gridKey(grid, tick ? Qt::Key_Space : Qt::Key_Return);
            });
            const Snapshot byKey = snapshot(w);
            closeEditors(w, g);
            if (const QString d = actionDifference(before, byClick, beforeKey, byKey); !d.isEmpty())
                faults << QStringLiteral("%1: by %2 %3")
                              .arg(cell, tick ? QStringLiteral("Space") : QStringLiteral("Enter"), d);
            if (const QString f = focusFault(w); !f.isEmpty())
                faults << QStringLiteral("%1: after %2 %3")
                              .arg(cell, tick ? QStringLiteral("Space") : QStringLiteral("Enter"), f);
            ++gridsCompared();
            compared << QStringLiteral("%1: %2 click vs %3")
                            .arg(g.name, heading(grid, col), tick ? QStringLiteral("Space") : QStringLiteral("Enter"));
        }
    }
}

// A list no row of which was chosen yet (one just filled) paints none as
// chosen: its current cell alone is selected, where the screen left it.
void checkNothingChosen(const QString& entry, QWidget* w, const Screens::ScreenRecord& rec, QStringList& faults)
{
    for (const Screens::GridRecord& g : rec.grids) {
        auto* grid = qobject_cast<FlexGrid*>(g.grid.data());
        if (!grid || !w->isAncestorOf(grid) || grid->Rows() <= grid->FixedRows() || grid->chosenRow() >= 0 ||
            grid->SelectionMode() != flexSelectionFree || grid->Row() != grid->RowSel() ||
            grid->Col() != grid->ColSel())
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(grid);
        QAccessibleTableInterface* table = face ? face->tableInterface() : nullptr;
        if (table && table->selectedCellCount() > 1)
            faults << QStringLiteral("%1 %2: row %3 shows as chosen, none was").arg(entry, g.name).arg(grid->Row());
    }
}

// With screenshots asked for: the screen after its first list's second
// row is chosen by the keys alone (Ctrl+Home, Down) and the focus moved on
// by Tab.
void shotByKeys(const QString& entry, QWidget* w, const Screens::ScreenRecord* rec)
{
    if (qEnvironmentVariableIsEmpty("KARSODEL_SCREENSHOTS") || !rec)
        return;
    for (const Screens::GridRecord& g : rec->grids) {
        auto* grid = qobject_cast<FlexGrid*>(g.grid.data());
        if (!grid || !grid->isVisible() || !g.choosesRows || grid->Rows() < grid->FixedRows() + 2)
            continue;
        act(w, [&] {
            gridKey(grid, Qt::Key_Home, Qt::ControlModifier);
            gridKey(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Tab);
        });
        saveShot(w, QStringLiteral("keys-") + entry);
        return;
    }
}

// ---- Tab, the focus mark, Escape ----

// A box that only shows a value (a report of many lines scrolls by the
// keys, so it stays a stop).
bool readOnlyBox(QWidget* f)
{
    auto* box = qobject_cast<QLineEdit*>(f);
    return box && box->isReadOnly();
}

// Whether the focused control's place looks different without the focus.
bool focusSeen(QWidget* f)
{
    QWidget* win = f->window();
    const QRect around = QRect(f->mapTo(win, QPoint(0, 0)), f->size()).adjusted(-2, -2, 2, 2);
    QApplication::processEvents();
    const QImage with = win->grab(around).toImage();
    f->clearFocus();
    QApplication::processEvents();
    const QImage without = win->grab(around).toImage();
    f->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return with != without;
}

// The buttons the user acts with: push buttons and toolbar buttons shown
// and enabled.
QList<QAbstractButton*> actionButtons(QWidget* w)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        const bool push = qobject_cast<QPushButton*>(b) != nullptr;
        const bool tool = qobject_cast<QToolButton*>(b) && qobject_cast<QToolBar*>(b->parentWidget());
        if ((push || tool) && b->isVisibleTo(w) && b->isEnabled())
            buttons << b;
    }
    return buttons;
}

// Tab from the window's first control round all of them: every stop must
// show the focus mark, no read-only box be one, every enabled button be
// reached. Gives the controls reached.
QSet<QWidget*> walkTabs(const QString& entry, QWidget* w, QStringList& faults)
{
    w->activateWindow();
    QApplication::setActiveWindow(w->window());
    // The first Tab stop of the window.
    for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain())
        if (w->isAncestorOf(c) && (c->focusPolicy() & Qt::TabFocus) && c->isVisible() && c->isEnabled()) {
            c->setFocus(Qt::TabFocusReason);
            break;
        }
    QSet<QWidget*> reached;
    for (int i = 0; i < 400; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f)
            break;
        if (!reached.contains(f) && w->isAncestorOf(f)) {
            reached.insert(f);
            if (Forms::underOpenPanel(w, f))
                faults << QStringLiteral("%1 %2: a Tab stop under the open panel %3")
                              .arg(entry, controlName(f), Forms::openPanel(w)->objectName());
            else if (readOnlyBox(f))
                faults << QStringLiteral("%1 %2: a read-only box is a Tab stop").arg(entry, controlName(f));
            else if (!focusSeen(f))
                faults << QStringLiteral("%1 %2: no focus mark").arg(entry, controlName(f));
        }
        QTest::keyClick(f, Qt::Key_Tab);
        // A text of several lines takes Tab as a character: on past it.
        if (QApplication::focusWidget() == f)
            for (QWidget* c = f->nextInFocusChain(); c && c != f; c = c->nextInFocusChain())
                if ((c->focusPolicy() & Qt::TabFocus) && c->isVisible() && c->isEnabled()) {
                    c->setFocus(Qt::TabFocusReason);
                    break;
                }
    }
    for (QAbstractButton* b : actionButtons(w))
        if (!reached.contains(b) && !Forms::underOpenPanel(w, b))
            faults << QStringLiteral("%1 %2 (%3): not reached by Tab").arg(entry, b->objectName(), b->text());
    return reached;
}

// A print preview prints by the keys: 打印 enabled and a Tab stop.
void checkPreview(const QString& entry, QWidget* w, const QSet<QWidget*>& reached, QStringList& faults)
{
    // The entries whose preview a screen's button opened (the bare
    // preview has no screen to print for).
    static const QStringList byButton = {QStringLiteral("核销清单预览"), QStringLiteral("领用记录打印预览")};
    auto* preview = dynamic_cast<frm打印预览*>(w);
    if (!preview || !byButton.contains(entry))
        return;
    QToolButton* print = nullptr;
    for (QToolButton* b : preview->Toolbar1->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->text().contains(QStringLiteral("打印")))
            print = b;
    if (!print)
        faults << entry + QStringLiteral(": the preview has no 打印");
    else if (!print->isEnabled())
        faults << entry + QStringLiteral(": 打印 is disabled");
    else if (!reached.contains(print))
        faults << entry + QStringLiteral(": 打印 is not reached by Tab");
}

// Escape closes a dialog and each panel of the kit shown over its screen.
void checkEscape(const QString& entry, QWidget* w, const Screens::ScreenRecord* rec, QStringList& faults)
{
    if (rec)
        for (const Screens::PanelRecord& p : rec->panels) {
            if (!p.closeNamed)
                faults << QStringLiteral("%1 %2: a panel without its close button named").arg(entry, p.name);
            if (!p.panel || !p.panel->isVisible() || !p.closeNamed || !p.close)
                continue;
            QWidget* f = QApplication::focusWidget();
            QTest::keyClick(f && p.panel->isAncestorOf(f) ? f : p.panel.data(), Qt::Key_Escape);
            QApplication::processEvents();
            if (p.panel && p.panel->isVisible())
                faults << QStringLiteral("%1 %2: Escape leaves it open").arg(entry, p.name);
            else if (const QString f = focusFault(w); !f.isEmpty())
                faults << QStringLiteral("%1 %2: closed by Escape, %3").arg(entry, p.name, f);
        }
    const bool dialog = qobject_cast<QDialog*>(w) || w->isModal();
    if (!dialog)
        return;
    const QPointer<QWidget> open(w);
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f ? f : w, Qt::Key_Escape);
    QApplication::processEvents();
    if (open && open->isVisible())
        faults << entry + QStringLiteral(": Escape leaves it open");
}

// ---- What a screen's buttons open ----

// The screen classes checked over the run, by an entry or through the
// button that opens them.
QSet<QString>& classesChecked()
{
    static QSet<QString> set;
    return set;
}

// A control the user acts with (a container of them is a panel).
bool actsWithKeys(const QWidget* c)
{
    return (c->focusPolicy() & Qt::TabFocus) && !kitPart(c);
}

// A container of controls laid over others of its parent: a panel shown
// over the screen, however it was made.
bool liesOverSiblings(QWidget* p)
{
    QWidget* parent = p->parentWidget();
    if (!parent || p->isWindow() || kitPart(p) || actsWithKeys(p) || qobject_cast<QLabel*>(p) ||
        qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QCalendarWidget*>(p) || qobject_cast<QTabBar*>(p) ||
        qobject_cast<QToolBar*>(p))
        return false;
    const QList<QWidget*> inside = p->findChildren<QWidget*>();
    if (std::none_of(inside.begin(), inside.end(), [](QWidget* c) { return actsWithKeys(c); }))
        return false;
    for (QWidget* s : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (s != p && s->isVisible() && !kitPart(s) && s->geometry().intersects(p->geometry()))
            return true;
    return false;
}

// The panels that came to show over the screen since `before` was taken
// (the outermost of each).
QList<QWidget*> panelsShown(QWidget* w, const QSet<QWidget*>& before)
{
    QList<QWidget*> shown;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisible() && !before.contains(c) && liesOverSiblings(c))
            shown << c;
    QList<QWidget*> outermost;
    for (QWidget* p : shown)
        if (std::none_of(shown.begin(), shown.end(), [p](QWidget* o) { return o != p && o->isAncestorOf(p); }))
            outermost << p;
    return outermost;
}

QSet<QWidget*> visibleWidgets(QWidget* w)
{
    QSet<QWidget*> set;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisible())
            set.insert(c);
    return set;
}

// Closes a screen or window the check opened.
void closeOpened(QWidget* opened)
{
    if (auto* s = dynamic_cast<Screens::Screen*>(opened))
        Screens::unload(s, false);
    else
        opened->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using CheckOpened = std::function<void(const QString& entry, QWidget* opened)>;

// Each button of the screen pressed in turn by Space (a question answered
// no): a panel it shows over the screen must be the kit's, with its close
// button, close by Escape and give the focus back to the button; a screen
// or dialog it opens that the run has not checked yet is checked where it
// stands (`check`), then closed; after it the focus must be on the screen.
// False when a button closed the screen.
bool followOpeners(const QString& entry, QWidget* w, const CheckOpened& check, QStringList& faults,
                   QStringList& compared)
{
    const QPointer<QWidget> screen(w);
    QList<QPointer<QAbstractButton>> buttons;
    // From the last one made back: a query at the top would empty the list
    // the buttons below it act on. 退出 and 关闭 close the screen.
    const QList<QAbstractButton*> made = actionButtons(w);
    // What a button shows (a drop-down, a panel) reads to a screen reader
    // as the rest of the screen, read before any was pressed, does.
    QStringList read = accessibleFaults(w);
    for (auto it = made.crbegin(); it != made.crend(); ++it) {
        const QString text = (*it)->text().simplified().remove(QLatin1Char(' '));
        if (text != QStringLiteral("退出") && text != QStringLiteral("关闭"))
            buttons << *it;
    }
    for (const QPointer<QAbstractButton>& b : buttons) {
        if (!screen || !screen->isVisible())
            return false;
        if (!b || !b->isVisible() || !b->isEnabled() || Forms::openPanel(w))
            continue;
        const QString by = QStringLiteral("%1 %2 (%3)").arg(entry, b->objectName(), b->text());
        std::set<Screens::Screen*> loadedBefore;
        for (Screens::Screen* s : Screens::loaded())
            loadedBefore.insert(s);
        const QSet<QWidget*> visibleBefore = visibleWidgets(w);
        const QWidgetList topBefore = QApplication::topLevelWidgets();
        // A window it opens over the screen, checked while it waits.
        const int level = QThread::currentThread()->loopLevel();
        QTimer modal;
        modal.setInterval(30);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                return;
            }
            QWidget* m = QApplication::activeModalWidget();
            if (!m || m == w->window() || QThread::currentThread()->loopLevel() <= level)
                return;
            modal.stop();
            const QString cls = Screens::classNameOf(m);
            if (!classesChecked().contains(cls)) {
                check(by, m);
                compared << QStringLiteral("%1 opens %2, checked").arg(b ? b->objectName() : QString(), cls);
            }
            if (QApplication::activeModalWidget() == m)
                closeOpened(m);
            modal.start();
        });
        modal.start();
        Dialogs::queueAnswer(vbNo);
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
        modal.stop();
        while (Dialogs::pendingAnswers() > 0)
            MsgBox(QString());
        if (!screen || !screen->isVisible())
            return false;
        // Screens it opened beside this one.
        for (Screens::Screen* s : Screens::loaded()) {
            if (loadedBefore.count(s) || dynamic_cast<MDIForm1*>(s) || !s->widget()->isVisible())
                continue;
            const QString cls = Screens::classNameOf(s->widget());
            if (!classesChecked().contains(cls)) {
                check(by, s->widget());
                compared << QStringLiteral("%1 opens %2, checked").arg(b ? b->objectName() : QString(), cls);
            }
        }
        for (Screens::Screen* s : Screens::loaded())
            if (!loadedBefore.count(s) && !dynamic_cast<MDIForm1*>(s))
                Screens::unload(s, false);
        for (QWidget* t : QApplication::topLevelWidgets())
            if (!topBefore.contains(t) && t->isVisible() && t != w->window() && !qobject_cast<QMenu*>(t))
                t->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!screen || !screen->isVisible())
            return false;
        // The desktop gives the window back its activation.
        if (!w->isActiveWindow())
            QApplication::setActiveWindow(w->window());
        QApplication::processEvents();
        for (const QString& f : accessibleFaults(w))
            if (!read.contains(f)) {
                read << f;
                faults << QStringLiteral("%1: shows %2").arg(by, f);
            }
        // The panels it showed.
        for (QWidget* p : panelsShown(w, visibleBefore)) {
            // (One of a view that closed with the one before.)
            if (!p->isVisible())
                continue;
            const Forms::CloseButton close = Forms::closeButtonOf(p);
            if (!Forms::isOverlayPanel(p) || !close.named) {
                faults << QStringLiteral("%1: shows %2 over the screen, a panel without its close button")
                              .arg(by, controlName(p));
                p->hide();
                continue;
            }
            if (!close.button) {
                p->hide();
                continue;
            }
            if (const QString f = focusFault(w); !f.isEmpty())
                faults << QStringLiteral("%1: %2 shown, %3").arg(by, controlName(p), f);
            saveShot(w->window(), QStringLiteral("panel-%1-%2").arg(by, controlName(p)).replace(QLatin1Char(' '), '_'));
            QWidget* f = QApplication::focusWidget();
            QTest::keyClick(f && p->isAncestorOf(f) ? f : p, Qt::Key_Escape);
            QApplication::processEvents();
            compared << QStringLiteral("%1 opens panel %2, closed by Escape")
                            .arg(b ? b->objectName() : QString(), controlName(p));
            QWidget* now = QApplication::focusWidget();
            if (p->isVisible()) {
                faults << QStringLiteral("%1: Escape leaves %2 open").arg(by, controlName(p));
                p->hide();
            } else if (b && b->isVisible() && b->isEnabled() && now != b)
                faults << QStringLiteral("%1: %2 closed by Escape, the focus is on %3, not on its opener")
                              .arg(by, controlName(p), now ? controlName(now) : QStringLiteral("nothing"));
        }
        if (const QString f = focusFault(w); !f.isEmpty())
            faults << QStringLiteral("%1: after it %2").arg(by, f);
    }
    return screen && screen->isVisible();
}

// ---- Long values ----

// A clerk's long values where the kit holds them for any fill: a 12-digit
// amount in every column of figures of every list shown (three rows where
// the list is empty), and a long name in every read-only box, given twice
// as a screen gives it again after a save. The screen's own columns of
// names and numbers are checked with the rows it listed itself.
void fillLongValues(QWidget* w)
{
    for (FlexGrid* g : w->findChildren<FlexGrid*>()) {
        if (!g->isVisibleTo(w) || g->Cols() == 0 || g->FixedRows() != 1)
            continue;
        if (g->Rows() < 2)
            g->setRows(4);
        std::vector<QStringList> rows;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->Cols(); ++c) {
                const int a = g->ColAlignment(c);
                const bool figures = a >= flexAlignRightTop && a <= flexAlignRightBottom && g->ColWidth(c) > 0;
                cells << (figures ? LongValues::Amount : g->TextMatrix(r, c));
            }
            rows.push_back(cells);
        }
        g->setRowTexts(1, rows);
    }
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
        if (box->isVisibleTo(w) && box->isReadOnly() && box->echoMode() == QLineEdit::Normal) {
            box->setText(LongValues::department());
            box->setText(LongValues::department());
        }
}

// The demo's names at a clerk's length: the bill type most books are of
// bears the 27-character name.
void lengthenNames()
{
    Db::execute(QStringLiteral("UPDATE 票据类型 SET 票据类型 = ? WHERE 票据类型代号 = '03'"), LongValues::billType());
}

// Closes what is open, as the test's clean-up does.
void closeAll()
{
    for (Screens::Screen* s : Screens::loaded())
        if (!dynamic_cast<MDIForm1*>(s))
            Screens::unload(s, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window an entry opened: the modal one on top, else the screen
// loaded last.
QWidget* openedWindow(MDIForm1& main)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QMdiSubWindow* active = main.mdiArea->activeSubWindow(); active && active->widget())
        return active->widget();
    QWidget* last = nullptr;
    for (Screens::Screen* s : Screens::loaded())
        if (!dynamic_cast<MDIForm1*>(s) && s->widget()->isVisible())
            last = s->widget();
    return last;
}

// Every screen and dialog class declared under src/.
QMap<QString, QString> declaredWindowClasses()
{
    const QString root = qEnvironmentVariable("KARSODEL_SOURCE_DIR");
    Conventions::Files files;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(root).relativeFilePath(path), QString::fromUtf8(f.readAll()));
    }
    return Conventions::windowClasses(files);
}

// The classes of the windows shown over the whole run.
QSet<QString>& classesShown()
{
    static QSet<QString> set;
    return set;
}
// The entries run, for the closing check.
int& entriesRun()
{
    static int n = 0;
    return n;
}

// ---- Where the focus goes ----
//
// Each case opens a screen as the user does, fills it as a clerk would,
// then presses keys (sent to the control with the focus) and names the
// control that must hold the focus after each: itself or a control inside
// it. After every key the focus must also be on a visible control of the
// screen, inside the panel open over it, and marked (focusFault).

// A step: keys as the key sequence reads them ("Shift+Tab"), or
// "menu:<command>" (the command chosen from the menu, the modal screen it
// opens closed by Escape), "open:<command>" (another screen opened over it
// by its command), or "focus:<name>" (the user puts the focus on that
// control). `holds` checks what else must hold after it.
struct FocusStep {
    QString keys;
    QString owner;
    std::function<QString(QWidget*)> holds = {};
};
struct FocusCase {
    QString entry;
    std::function<void(QWidget*)> fill;
    std::vector<FocusStep> steps;
};

template <class W> W* control(QWidget* w, const QString& name)
{
    W* c = w->findChild<W*>(name);
    if (!c)
        qWarning().noquote() << "no control" << name << "in" << w->objectName();
    return c;
}

// Chooses the first node of the tree (its nodes opened) for which `done`
// holds, by a click on each in turn.
void clickNodesUntil(QTreeWidget* tree, const std::function<bool()>& done)
{
    tree->expandAll();
    for (QTreeWidgetItemIterator it(tree); *it && !done(); ++it) {
        tree->setCurrentItem(*it);
        emit tree->itemClicked(*it, 0);
    }
}

// Whether a message box said `text` since the step began.
QString saidNothingOf(const QString& text)
{
    for (const QString& p : Dialogs::shownPrompts())
        if (p.contains(text))
            return QStringLiteral("it asked \"%1\"").arg(p);
    return {};
}

// The rows a list held when a step began.
int& listedRows()
{
    static int n = 0;
    return n;
}

// The line grid's editor shows over the grid's column `col` of its first
// row.
std::function<QString(QWidget*)> editorAt(int col)
{
    return [col](QWidget* w) {
        auto* grid = control<FlexGrid>(w, QStringLiteral("MSFlexGrid1"));
        auto* editor = control<QWidget>(w, QStringLiteral("Text1"));
        if (!editor->isVisible())
            return QStringLiteral("the editor is closed");
        return grid->Row() == grid->FixedRows() && grid->Col() == col
                   ? QString()
                   : QStringLiteral("the editor is on row %1 col %2, not col %3")
                         .arg(grid->Row())
                         .arg(grid->Col())
                         .arg(col);
    };
}
// The editor closed, the grid's current cell is data row `row`, column
// `col`.
std::function<QString(QWidget*)> gridAt(int row, int col)
{
    return [row, col](QWidget* w) {
        auto* grid = control<FlexGrid>(w, QStringLiteral("MSFlexGrid1"));
        if (control<QWidget>(w, QStringLiteral("Text1"))->isVisible())
            return QStringLiteral("the editor stays");
        const int at = grid->FixedRows() + row - 1;
        return grid->Row() == at && grid->Col() == col ? QString()
                                                       : QStringLiteral("the grid is at row %1 col %2, not %3 col %4")
                                                             .arg(grid->Row())
                                                             .arg(grid->Col())
                                                             .arg(at)
                                                             .arg(col);
    };
}

// 票据核销 lists the books of the department `code`, `rows` of them.
std::function<QString(QWidget*)> departmentListed(const QString& code, int rows)
{
    return [code, rows](QWidget* w) {
        const QString shown = control<QLineEdit>(w, QStringLiteral("Text10"))->text();
        auto* grid = control<FlexGrid>(w, QStringLiteral("MSFlexGrid1"));
        if (!shown.startsWith(code + QLatin1Char(' ')))
            return QStringLiteral("the department box holds \"%1\", not %2").arg(shown, code);
        return grid->Rows() - grid->FixedRows() == rows
                   ? QString()
                   : QStringLiteral("%1 books listed, not %2").arg(grid->Rows() - grid->FixedRows()).arg(rows);
    };
}

const std::map<QString, FocusCase>& focusCases()
{
    static const std::map<QString, FocusCase> cases = {
        {QStringLiteral("票据领用 query panel"),
         {QStringLiteral("票据领用"),
          {},
          {{QStringLiteral("focus:Command9"), QStringLiteral("Command9")},
           {QStringLiteral("Space"), QStringLiteral("Frame2")},
           {QStringLiteral("Tab"), QStringLiteral("Frame2")},
           {QStringLiteral("Tab"), QStringLiteral("Frame2")},
           {QStringLiteral("Shift+Tab"), QStringLiteral("Frame2")},
           {QStringLiteral("Shift+Tab"), QStringLiteral("Frame2")},
           {QStringLiteral("Shift+Tab"), QStringLiteral("Frame2")},
           {QStringLiteral("Escape"), QStringLiteral("Command9")}}}},
        {QStringLiteral("票据领用 type and department"),
         {QStringLiteral("票据领用"),
          {},
          {{QStringLiteral("focus:Combo1"), QStringLiteral("Combo1"),
            [](QWidget* w) {
                listedRows() = control<FlexGrid>(w, QStringLiteral("MSFlexGrid1"))->Rows();
                return QString();
            }},
           // The arrows only move: no type is chosen, no machine asked for.
           {QStringLiteral("Up"), QStringLiteral("Combo1"),
            [](QWidget* w) {
                if (const QString asked = saidNothingOf(QStringLiteral("税控机")); !asked.isEmpty())
                    return asked;
                return control<FlexGrid>(w, QStringLiteral("MSFlexGrid1"))->Rows() == listedRows()
                           ? QString()
                           : QStringLiteral("an arrow chose the type");
            }},
           {QStringLiteral("End"), QStringLiteral("Combo1")},
           {QStringLiteral("Enter"), QStringLiteral("Combo1")},
           {QStringLiteral("focus:Command8"), QStringLiteral("Command8")},
           {QStringLiteral("Space"), QStringLiteral("TreeView1"),
            [](QWidget* w) {
                auto* tree = control<QTreeWidget>(w, QStringLiteral("TreeView1"));
                return tree->currentItem() ? QString() : QStringLiteral("the picker opened with nothing lit");
            }},
           {QStringLiteral("Enter"), QStringLiteral("Command8"),
            [](QWidget* w) {
                return control<QLineEdit>(w, QStringLiteral("Text5"))->text().isEmpty()
                           ? QStringLiteral("no department taken")
                           : QString();
            }}}}},
        {QStringLiteral("票据入库 type tree and query panel"),
         {QStringLiteral("票据入库"),
          [](QWidget* w) {
              auto* tree = control<QTreeWidget>(w, QStringLiteral("TreeView1"));
              for (int i = 0; i < tree->topLevelItemCount(); ++i)
                  if (tree->topLevelItem(i)->text(0).startsWith(QLatin1String("02"))) {
                      tree->setCurrentItem(tree->topLevelItem(i));
                      emit tree->itemClicked(tree->topLevelItem(i), 0);
                  }
          },
          {{QStringLiteral("focus:TreeView1"), QStringLiteral("TreeView1")},
           {QStringLiteral("Down"), QStringLiteral("TreeView1")},
           // Left by Tab, the type shown is the one taken: the count per
           // book is 03's.
           {QStringLiteral("Tab"), QString(),
            [](QWidget* w) {
                auto* tree = control<QTreeWidget>(w, QStringLiteral("TreeView1"));
                const QString shown = tree->currentItem() ? tree->currentItem()->text(0) : QString();
                const QString count = control<QLineEdit>(w, QStringLiteral("Text2"))->text();
                const QString demo =
                    TestSupport::column(QStringLiteral("SELECT 份数 FROM 票据类型 WHERE 票据类型代号 = '03'")).value(0);
                if (!shown.startsWith(QLatin1String("03")))
                    return QStringLiteral("the tree shows %1 after Tab").arg(shown);
                return count == demo ? QString()
                                     : QStringLiteral("the count per book is %1, 03's is %2").arg(count, demo);
            }},
           {QStringLiteral("focus:Command7"), QStringLiteral("Command7")},
           {QStringLiteral("Space"), QStringLiteral("Picture1")},
           {QStringLiteral("focus:Command6"), QStringLiteral("Command6")},
           {QStringLiteral("Space"), QStringLiteral("Command7")}}}},
        // Filled for 华庭 (D02) by the entry's picker; the arrows only move
        // in it, Escape leaves the department taken, Enter takes the one lit.
        {QStringLiteral("票据核销 department picker"),
         {QStringLiteral("票据核销"),
          {},
          {{QStringLiteral("focus:Command6"), QStringLiteral("Command6")},
           {QStringLiteral("Space"), QStringLiteral("TreeView1"),
            [](QWidget* w) {
                auto* tree = control<QTreeWidget>(w, QStringLiteral("TreeView1"));
                const QString name = QAccessible::queryAccessibleInterface(tree)->text(QAccessible::Name);
                if (name != QStringLiteral("部门"))
                    return QStringLiteral("the picker reads \"%1\", not 部门").arg(name);
                return tree->currentItem() && DeptTree::departmentOf(tree->currentItem()) == QLatin1String("D02")
                           ? QString()
                           : QStringLiteral("the picker opened off the department taken");
            }},
           {QStringLiteral("Down"), QStringLiteral("TreeView1")},
           {QStringLiteral("Escape"), QStringLiteral("Command6"), departmentListed(QStringLiteral("D02"), 2)},
           {QStringLiteral("Space"), QStringLiteral("TreeView1")},
           {QStringLiteral("Down"), QStringLiteral("TreeView1")},
           {QStringLiteral("Enter"), QStringLiteral("Command6"), departmentListed(QStringLiteral("D0201"), 2)}}}},
        // Opened, the record list has the keys and its newest record shows.
        {QStringLiteral("支付确认清单查询和打印 opened"),
         {QStringLiteral("支付确认清单查询和打印"),
          {},
          {{QString(), QStringLiteral("List1"),
            [](QWidget* w) {
                auto* list = control<QListWidget>(w, QStringLiteral("List1"));
                const QString shown = control<QLabel>(w, QStringLiteral("Label2_0"))->text();
                if (list->count() == 0)
                    return QStringLiteral("no record listed");
                return list->currentRow() == 0 && list->item(0)->text().startsWith(shown + QStringLiteral(" ["))
                           ? QString()
                           : QStringLiteral("row %1 chosen, \"%2\" shown").arg(list->currentRow()).arg(shown);
            }}}}},
        {QStringLiteral("票据详细 detail panel"),
         {QStringLiteral("frm票据详细"),
          {},
          {{QStringLiteral("focus:Command3"), QStringLiteral("Command3")},
           {QStringLiteral("Space"), QStringLiteral("Picture3")},
           {QStringLiteral("Tab"), QStringLiteral("Picture3")},
           {QStringLiteral("Escape"), QStringLiteral("Command3")}}}},
        {QStringLiteral("税控机设置 date panel"),
         {QStringLiteral("税控机设置"),
          [](QWidget* w) {
              auto* start = control<QPushButton>(w, QStringLiteral("Command5"));
              clickNodesUntil(control<QTreeWidget>(w, QStringLiteral("TreeView1")),
                              [start] { return start->isEnabled(); });
          },
          {{QStringLiteral("focus:Command5"), QStringLiteral("Command5")},
           {QStringLiteral("Space"), QStringLiteral("Frame1"),
            [](QWidget* w) {
                // In front of the fields it lies over.
                auto* frame = control<QWidget>(w, QStringLiteral("Frame1"));
                for (const char* name : {"Text5", "Text6"}) {
                    auto* box = control<QWidget>(w, QString::fromLatin1(name));
                    const QRect both = frame->geometry() & box->geometry();
                    if (!both.isEmpty() && !frame->isAncestorOf(w->childAt(both.center())) &&
                        w->childAt(both.center()) != frame)
                        return QStringLiteral("%1 shows over the panel").arg(QString::fromLatin1(name));
                }
                return QString();
            }},
           {QStringLiteral("Tab"), QStringLiteral("Frame1")},
           {QStringLiteral("Tab"), QStringLiteral("Frame1")},
           {QStringLiteral("Tab"), QStringLiteral("Frame1")},
           {QStringLiteral("Escape"), QStringLiteral("Command5")}}}},
        {QStringLiteral("票据管理人员设置 group panel"),
         {QStringLiteral("票据管理人员设置"),
          {},
          {{QStringLiteral("focus:Command13"), QStringLiteral("Command13")},
           {QStringLiteral("Space"), QStringLiteral("Picture1")},
           {QStringLiteral("Tab"), QStringLiteral("Picture1")},
           {QStringLiteral("Shift+Tab"), QStringLiteral("Picture1")},
           {QStringLiteral("Shift+Tab"), QStringLiteral("Picture1")},
           {QStringLiteral("Escape"), QStringLiteral("Command13")}}}},
        {QStringLiteral("奖金财务处理 opened and its card editor"),
         {QStringLiteral("奖金财务处理"),
          {},
          {{QString(), QStringLiteral("frm奖金财务处理")},
           {QStringLiteral("focus:MSFlexGrid1"), QStringLiteral("MSFlexGrid1")},
           {QStringLiteral("Down"), QStringLiteral("MSFlexGrid1")},
           {QStringLiteral("End"), QStringLiteral("MSFlexGrid1")},
           {QStringLiteral("Left"), QStringLiteral("MSFlexGrid1")},
           // Enter opens the editor on 银行, moves it on to 卡号, and there
           // closes it: the grid has the keys again.
           {QStringLiteral("Enter"), QStringLiteral("Text2")},
           {QStringLiteral("Enter"), QStringLiteral("Text2")},
           {QStringLiteral("Enter"), QStringLiteral("MSFlexGrid1"),
            [](QWidget* w) {
                return control<QWidget>(w, QStringLiteral("Text2"))->isVisible() ? QStringLiteral("the editor stays")
                                                                                 : QString();
            }},
           {QStringLiteral("Up"), QStringLiteral("MSFlexGrid1"),
            [](QWidget* w) {
                auto* grid = control<FlexGrid>(w, QStringLiteral("MSFlexGrid1"));
                return grid->Row() == grid->FixedRows() ? QString() : QStringLiteral("Up did not move in the list");
            }}}}},
        {QStringLiteral("奖金财务处理 back by Ctrl+Tab"),
         {QStringLiteral("奖金财务处理"),
          {},
          {{QStringLiteral("open:报销支付确认"), QString()},
           {QStringLiteral("Ctrl+Tab"), QStringLiteral("frm奖金财务处理")}}}},
        {QStringLiteral("财务凭证打印 approvals panel"),
         {QStringLiteral("财务凭证打印"),
          {},
          {{QStringLiteral("focus:Command5"), QStringLiteral("Command5")},
           {QStringLiteral("Space"), QStringLiteral("Picture6")},
           {QStringLiteral("Tab"), QStringLiteral("Picture6")},
           {QStringLiteral("Tab"), QStringLiteral("Picture6")},
           {QStringLiteral("Escape"), QStringLiteral("Command5")}}}},
        {QStringLiteral("奖金财务处理 history mode"),
         {QStringLiteral("奖金财务处理"),
          {},
          // Its three panes are one view: Tab goes round them, Escape
          // leaves it as 返回 does.
          {{QStringLiteral("focus:Command2"), QStringLiteral("Command2")},
           {QStringLiteral("Space"), QStringLiteral("Picture2")},
           {QStringLiteral("Tab"), QString()},
           {QStringLiteral("Tab"), QString()},
           {QStringLiteral("Tab"), QString()},
           {QStringLiteral("Tab"), QString()},
           {QStringLiteral("Shift+Tab"), QString()},
           {QStringLiteral("Escape"), QStringLiteral("Command2"),
            [](QWidget* w) {
                return control<QWidget>(w, QStringLiteral("Picture4"))->isVisible()
                           ? QStringLiteral("the history mode stays")
                           : QString();
            }}}}},
        {QStringLiteral("报销凭证格式设置 line editor by Enter"),
         {QStringLiteral("报销凭证格式设置"),
          [](QWidget* w) {
              auto* grid = control<FlexGrid>(w, QStringLiteral("MSFlexGrid1"));
              grid->setRow(grid->FixedRows());
              grid->setCol(1);
          },
          // Enter opens the editor on X1, then walks on to 线宽 (column 5)
          // and stays there; Escape leaves it with the grid at its cell.
          {{QStringLiteral("focus:MSFlexGrid1"), QStringLiteral("MSFlexGrid1")},
           {QStringLiteral("Enter"), QStringLiteral("Text1"), editorAt(1)},
           {QStringLiteral("Enter"), QStringLiteral("Text1"), editorAt(2)},
           {QStringLiteral("Enter"), QStringLiteral("Text1"), editorAt(3)},
           {QStringLiteral("Enter"), QStringLiteral("Text1"), editorAt(4)},
           {QStringLiteral("Enter"), QStringLiteral("Text1"), editorAt(5)},
           {QStringLiteral("Enter"), QStringLiteral("Text1"), editorAt(5)},
           {QStringLiteral("Escape"), QStringLiteral("MSFlexGrid1"), gridAt(1, 5)},
           {QStringLiteral("Down"), QStringLiteral("MSFlexGrid1"), gridAt(2, 5)}}}},
        {QStringLiteral("报销支付确认 after the wait"),
         {QStringLiteral("报销支付确认"),
          [](QWidget* w) {
              auto* grid = control<FlexGrid>(w, QStringLiteral("MSFlexGrid1"));
              const auto rec = Screens::recordOf(Screens::classNameOf(w));
              for (const Screens::GridRecord& g : rec->grids)
                  if (g.grid == grid && !g.tickColumns.empty() && grid->Rows() > grid->FixedRows())
                      clickGridCell(grid, grid->FixedRows(), g.tickColumns.front());
              Dialogs::queueAnswer(vbYes);
          },
          {{QStringLiteral("focus:Command2"), QStringLiteral("Command2")},
           {QStringLiteral("Space"), QStringLiteral("Command2")}}}},
        {QStringLiteral("管理处现有票据查询 from the menu"),
         {QStringLiteral("票据入库"),
          {},
          {{QStringLiteral("focus:TreeView1"), QStringLiteral("TreeView1")},
           {QStringLiteral("menu:管理处现有票据查询"), QStringLiteral("TreeView1")}}}},
        {QStringLiteral("核销记录查询 calendar"),
         {QStringLiteral("frm票据核销记录"),
          {},
          {{QStringLiteral("focus:Command5(0)"), QStringLiteral("Command5(0)")},
           {QStringLiteral("Space"), QStringLiteral("MonthView1"),
            [](QWidget* w) {
                auto* cal = control<QWidget>(w, QStringLiteral("MonthView1"));
                const QRect inWindow(cal->mapTo(w, QPoint(0, 0)), cal->size());
                return cal->size().expandedTo(cal->sizeHint()) == cal->size() && w->rect().contains(inWindow)
                           ? QString()
                           : QStringLiteral("the calendar is cut");
            }},
           {QStringLiteral("Left"), QStringLiteral("MonthView1")},
           {QStringLiteral("Enter"), QStringLiteral("Command5(0)"),
            [](QWidget* w) {
                // The day before the one the calendar opened on.
                const QString day = Shell::shortDate(QDate(2024, 1, 1).addDays(-1));
                const QString text = control<QLineEdit>(w, QStringLiteral("Text1(0)"))->text();
                return text == day ? QString() : QStringLiteral("the box holds %1, not %2").arg(text, day);
            }}}}},
    };
    return cases;
}

// Presses a case's keys on the window `w`, step by step, and checks the
// focus after each.
void runFocusSteps(const QString& name, const FocusCase& c, MDIForm1& main, QWidget* w, QStringList& faults)
{
    int n = 0;
    for (const FocusStep& step : c.steps) {
        ++n;
        Dialogs::clearShown();
        const QString at = QStringLiteral("%1, step %2 (%3)").arg(name).arg(n).arg(step.keys);
        if (step.keys.startsWith(QLatin1String("focus:"))) {
            auto* target = control<QWidget>(w, step.keys.mid(6));
            if (!target) {
                faults << at + QStringLiteral(": no such control");
                return;
            }
            target->setFocus(Qt::TabFocusReason);
        } else if (step.keys.startsWith(QLatin1String("open:"))) {
            Shell::runCommand(step.keys.mid(5));
        } else if (step.keys.startsWith(QLatin1String("menu:"))) {
            QTimer closer;
            closer.setInterval(20);
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (QWidget* m = QApplication::activeModalWidget())
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m, Qt::Key_Escape);
            });
            closer.start();
            main.menuControl(step.keys.mid(5))->trigger();
            closer.stop();
        } else if (!step.keys.isEmpty()) {
            const QKeyCombination key = QKeySequence::fromString(step.keys)[0];
            QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            QTest::keyClick(to, key.key(), key.keyboardModifiers());
        }
        QApplication::processEvents();
        while (Dialogs::pendingAnswers() > 0)
            MsgBox(QString());
        if (!step.owner.isEmpty()) {
            QWidget* owner = step.owner == w->objectName() ? w : control<QWidget>(w, step.owner);
            // A window the step opens is activated by the display server:
            // on a busy machine its focus arrives a little later.
            const auto inOwner = [owner] {
                QWidget* f = QApplication::focusWidget();
                return owner && f && (f == owner || owner->isAncestorOf(f));
            };
            const bool arrived = QTest::qWaitFor(inOwner, 2000);
            QWidget* f = QApplication::focusWidget();
            if (!arrived)
                faults << QStringLiteral("%1: the focus is on %2, not in %3")
                              .arg(at,
                                   f ? (f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className())
                                                                  : f->objectName())
                                     : QStringLiteral("nothing"),
                                   step.owner);
        }
        // (Another screen opened over it has the focus.)
        const bool opened = step.keys.startsWith(QLatin1String("open:"));
        if (const QString fault = opened ? QString() : focusFault(w); !fault.isEmpty())
            faults << at + QStringLiteral(": ") + fault;
        if (step.holds)
            if (const QString fault = step.holds(w); !fault.isEmpty())
                faults << at + QStringLiteral(": ") + fault;
        saveShot(w->window(), QStringLiteral("focus-%1-%2").arg(name).arg(n));
    }
}

// Each part the screen declared to make when asked (Forms::Later), made
// through its record and read as it shows, as the controls made with the
// screen are: one the record cannot make, made otherwise than declared, or
// read by no name fails. What was hidden is hidden again, the focus put
// back.
QStringList declaredPartFaults(const QString& entry, QWidget* w, const Screens::ScreenRecord& rec)
{
    QStringList faults;
    for (const Screens::LaterRecord& l : rec.later) {
        QWidget* part = l.build ? l.build() : nullptr;
        if (!part || !w->isAncestorOf(part)) {
            faults << QStringLiteral("%1: the declared part %2 is not made when asked").arg(entry, l.name);
            continue;
        }
        if (part->objectName() != l.name || !part->inherits(qPrintable(l.kind)))
            faults << QStringLiteral("%1: the declared part %2 (%3) is made as %4 (%5)")
                          .arg(entry, l.name, l.kind, part->objectName(),
                               QString::fromLatin1(part->metaObject()->className()));
        const QPointer<QWidget> focus = QApplication::focusWidget();
        const bool hidden = !part->isVisible();
        part->show();
        part->raise();
        QApplication::processEvents();
        for (const QString& f : accessibleFaults(part))
            faults << QStringLiteral("%1: declared part %2").arg(entry, f);
        if (hidden)
            part->hide();
        if (focus && focus != QApplication::focusWidget())
            focus->setFocus(Qt::OtherFocusReason);
    }
    return faults;
}

// Everything the run checks of a window an entry opened, or a button of
// one: its lists compared, its controls read and walked by Tab, a
// preview's print, Escape, and what its buttons open (two windows deep).
void checkWindow(const QString& entry, QWidget* w, QStringList& faults, QStringList& compared,
                 QList<Screens::ShownWindow>& windows, int depth)
{
    for (const Screens::ShownWindow& sw : Screens::shownWindows())
        windows << sw;
    const QPointer<QWidget> alive(w);
    QApplication::processEvents();
    const QString cls = Screens::classNameOf(w);
    // Checked whole only where its buttons are followed too.
    if (depth < 2)
        classesChecked().insert(cls);
    const auto rec = Screens::recordOf(cls);
    QStringList seen;
    faults << screenFaults(w);
    faults << accessibleFaults(w);
    if (rec)
        faults << declaredPartFaults(entry, w, *rec);
    if (rec)
        checkNothingChosen(entry, w, *rec, faults);
    if (rec)
        compareGrids(entry, w, *rec, faults, seen);
    shotByKeys(entry, w, rec ? &*rec : nullptr);
    // What its buttons open, from the screen as the clerk has it (before
    // the long values below, which no button should store).
    if (depth < 2 && !followOpeners(
                         entry, w,
                         [&](const QString& by, QWidget* opened) {
                             checkWindow(by + QStringLiteral(" > ") + Screens::classNameOf(opened), opened, faults,
                                         compared, windows, depth + 1);
                         },
                         faults, seen)) {
        qInfo().noquote() << QStringLiteral("%1 (%2): closed by a button; %3").arg(entry, cls, seen.join("; "));
        compared << seen;
        return;
    }
    fillLongValues(w);
    saveShot(w, QStringLiteral("every-") + entry);
    for (const QString& f : screenFaults(w))
        if (!faults.contains(f))
            faults << f;
    const QSet<QWidget*> reached = walkTabs(entry, w, faults);
    checkPreview(entry, w, reached, faults);
    // The focus has passed through every box.
    for (const QString& f : screenFaults(w))
        if (!faults.contains(f))
            faults << f + QStringLiteral(" (after Tab)");
    if (alive)
        checkEscape(entry, w, rec ? &*rec : nullptr, faults);
    for (const Screens::ShownWindow& sw : Screens::shownWindows())
        windows << sw;
    qInfo().noquote() << QStringLiteral("%1 (%2): %3")
                             .arg(entry, cls,
                                  seen.isEmpty() ? QStringLiteral("no grid recorded or listing a row")
                                                 : seen.join(QStringLiteral("; ")));
    compared << seen;
}

// The open menu of the main window after F10: its first item lit.
QString menuOpensLit(MDIForm1& main)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return QStringLiteral("F10 opened no menu");
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible() && a->isEnabled())
            return menu->activeAction() == a
                       ? QString()
                       : QStringLiteral("the menu opens with %1 lit, not its first item")
                             .arg(menu->activeAction() ? menu->activeAction()->text() : QStringLiteral("nothing"));
    (void)main;
    return QStringLiteral("the menu has no item");
}
} // namespace

class TestEveryScreen : public ScreenTestCase {
    Q_OBJECT

public:
    TestEveryScreen() : ScreenTestCase(App::registerAreaCommands)
    {
        // The bill manager of the demo, signed in.
        Module1::LoginPostCode = QStringLiteral("P004");
        Module1::LoginUserName = QStringLiteral("郑凯");
        Module1::LoginDeptName = QStringLiteral("财务部");
        Module1::LoginPostName = QStringLiteral("票据管理员");
    }

private slots:
    void everyScreen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("byMenu");
        MDIForm1 probe;
        QStringList menu;
        for (QAction* a : probe.menuControls)
            if (!a->isSeparator() && !a->menu() && !notRun().count(a->objectName()))
                menu << a->objectName();
        for (const QString& m : menu)
            QTest::newRow(qPrintable(m)) << m << true;
        for (const auto& [name, open] : openers())
            if (!menu.contains(name))
                QTest::newRow(qPrintable(name)) << name << false;
    }

    void everyScreen()
    {
        QFETCH(QString, entry);
        QFETCH(bool, byMenu);
        ++entriesRun();
        Dialogs::setScripted(true);
        lengthenNames();
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        clearShown();
        QStringList faults;
        QStringList compared;
        QList<Screens::ShownWindow> windows;
        bool checked = false;
        const auto check = [&] {
            checked = true;
            QWidget* w = openedWindow(main);
            if (!w) {
                for (const Screens::ShownWindow& sw : Screens::shownWindows())
                    windows << sw;
                compared << QStringLiteral("nothing stays open (shown: %1)").arg(Dialogs::shownPrompts().join(' '));
                return;
            }
            checkWindow(entry, w, faults, compared, windows, 0);
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        };
        // A modal one is checked while it waits (once its opening is done).
        const int level = QThread::currentThread()->loopLevel();
        QTimer modal;
        modal.setInterval(50);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() && QThread::currentThread()->loopLevel() > level) {
                modal.stop();
                check();
            }
        });
        modal.start();
        if (auto it = openers().find(entry); it != openers().end())
            it->second();
        else if (byMenu)
            main.menuControl(entry)->trigger();
        modal.stop();
        if (!checked)
            check();
        for (const Screens::ShownWindow& sw : windows) {
            classesShown().insert(sw.className);
            if (!sw.recorded)
                faults << QStringLiteral("%1: a window of class %2 (%3) the program does not record")
                              .arg(entry, sw.className, sw.title);
        }
        closeAll();
        Dialogs::clearShown();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Where the focus goes as panels, pickers, editors, waits and dialogs
    // open and close, key by key.
    void focusFollowsTheWork_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto& [name, c] : focusCases())
            QTest::newRow(qPrintable(name)) << name;
    }

    void focusFollowsTheWork()
    {
        QFETCH(QString, name);
        const FocusCase& c = focusCases().at(name);
        Dialogs::setScripted(true);
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        QApplication::setActiveWindow(&main);
        QStringList faults;
        bool ran = false;
        // The keys, on the screen opened (a modal one while it waits).
        const auto run = [&] {
            ran = true;
            QWidget* w = openedWindow(main);
            if (!w) {
                faults << QStringLiteral("nothing opened");
                return;
            }
            if (c.fill)
                c.fill(w);
            QApplication::processEvents();
            runFocusSteps(name, c, main, w, faults);
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        };
        const int level = QThread::currentThread()->loopLevel();
        QTimer modal;
        modal.setInterval(50);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() && QThread::currentThread()->loopLevel() > level) {
                modal.stop();
                run();
            }
        });
        modal.start();
        if (auto it = openers().find(c.entry); it != openers().end())
            it->second();
        else
            main.menuControl(c.entry)->trigger();
        modal.stop();
        if (!ran)
            run();
        closeAll();
        Dialogs::clearShown();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // F10 opens the menu with its first item lit, as Left and Right do.
    void menuKeysLightTheFirstItem()
    {
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        QApplication::setActiveWindow(&main);
        QTest::keyClick(&main, Qt::Key_F10);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(menuOpensLit(main), QString());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(menuOpensLit(main), QString());
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // Every screen and dialog class of the program was opened by the run
    // (its screens recorded, its windows shown) or is listed with why not.
    void everyScreenClassOpened()
    {
        if (entriesRun() == 0)
            QSKIP("the entries were not run");
        QSet<QString> reached = classesShown();
        for (const Screens::ScreenRecord& r : Screens::records())
            reached.insert(r.screen);
        QStringList missing;
        const QMap<QString, QString> declared = declaredWindowClasses();
        for (auto it = declared.begin(); it != declared.end(); ++it)
            if (!reached.contains(it.key()) && !unopened().count(it.key()))
                missing << QStringLiteral("%1 (%2): opened by no entry").arg(it.key(), it.value());
        for (const auto& [name, why] : unopened())
            qInfo().noquote() << name << "not opened:" << why;
        for (const auto& [name, why] : notRun())
            qInfo().noquote() << "menu command" << name << "not run:" << why;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        // The registry recorded the screens' lists, and the run compared
        // them.
        int recordedGrids = 0;
        for (const Screens::ScreenRecord& r : Screens::records())
            recordedGrids += int(r.grids.size());
        QVERIFY2(recordedGrids > 0, "the registry recorded no grid");
        qInfo().noquote()
            << QStringLiteral("%1 grids recorded, %2 comparisons").arg(recordedGrids).arg(gridsCompared());
        QVERIFY2(
            gridsCompared() >= GridsComparedAtLeast,
            qPrintable(
                QStringLiteral("%1 grid comparisons, fewer than %2").arg(gridsCompared()).arg(GridsComparedAtLeast)));
    }
};

QTEST_MAIN(TestEveryScreen)
#include "tst_every_screen.moc"
