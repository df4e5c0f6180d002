// Every entry of the screen list opened as the user opens it, its lists
// filled with a clerk's long values, and checked as the user meets it:
// every figure whole, every enabled button reached by Tab, Escape closing a
// dialog or a panel, and the row a button acts on the row the keys made
// current. A fault names the screen, the control and the row.

#include "AttachmentScreenSupport.h"
#include "LongValues.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "app/Areas.h"
#include "app/ScreenList.h"
#include "attachments/AttachmentScreen.h"
#include "bills/issue/RecordBrowserScreen.h"
#include "bills/stock/StockInScreen.h"
#include "bills/writeoff/TaxCancelRecordsScreen.h"
#include "bills/writeoff/WriteOffRecordsScreen.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "platform/db/Db.h"
#include "platform/draw/Recorder.h"
#include "platform/draw/Surface.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "reports/PrintPreviewScreen.h"
#include "shell/AboutScreen.h"
#include "shell/AttachmentHandOff.h"
#include "shell/BookHandOffs.h"
#include "shell/Commands.h"
#include "shell/LoginRecord.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <map>

using namespace TestSupport;

namespace {

using Open = std::function<void()>;

// How the user opens each entry that is not a menu command's screen.
const std::map<QString, Open>& openers()
{
    static const std::map<QString, Open> map = {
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
        {QStringLiteral("frm票据入库"),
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
        {QStringLiteral("frmToExcel"),
         [] {
             // The export of a list the user sees: the stock-in list.
             Shell::runCommand(QStringLiteral("票据入库"));
             FlexGrid* list = Screens::existing<frm票据入库>()->MSFlexGrid1;
             frmToExcel* x = Screens::load<frmToExcel>();
             x->Config(list, QStringLiteral("票据入库"), QStringLiteral("票据入库"));
             Screens::showModal(x);
         }},
        {QStringLiteral("frm打印预览"),
         [] {
             frm打印预览* f = frm打印预览::BeginPreview();
             f->Picture2->Print(TestSupport::LongValues::RecordNumber);
             Screens::show<frm打印预览>();
         }},
        {QStringLiteral("frmAbout"), [] { Screens::show<frmAbout>(); }},
        {QStringLiteral("frm报销支付确认"),
         [] {
             Shell::runCommand(QStringLiteral("报销支付确认"));
             auto* s = Screens::existing<frm报销支付确认>();
             s->Check1->click();
             s->Command12->click();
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

// The entries the check cannot open, and why.
const std::map<QString, QString>& unopened()
{
    static const std::map<QString, QString> map = {
        {QStringLiteral("MsgBox"), QStringLiteral("the desktop's message box; every test scripts it")},
        {QStringLiteral("InputBox"), QStringLiteral("the desktop's input box; every test scripts it")},
        {QStringLiteral("openFileName"), QStringLiteral("the desktop's file dialog")},
        {QStringLiteral("saveFileName"), QStringLiteral("the desktop's file dialog")},
        {QStringLiteral("printerSetup"), QStringLiteral("the desktop's printer dialog")},
        {QStringLiteral("frmLogin"), QStringLiteral("the sign-in runs before the main window; tst_login holds it")},
        {QStringLiteral("FontDialog"), QStringLiteral("the designer's font dialog, scripted by its tests")},
        {QStringLiteral("frm财务凭证打印"),
         QStringLiteral("opened from a reimbursement the workbench prints; tst_print_screen checks it")},
        {QStringLiteral("frm收款凭证打印"),
         QStringLiteral("opened from an income voucher in the audit; tst_receipt_print checks it")},
        {QStringLiteral("frm报销支付确认.Picture1"), QStringLiteral("the return panel, opened by 出纳退单 on a row")},
        {QStringLiteral("frm报销支付确认.Picture5"), QStringLiteral("the detail panel, opened by a row's detail icon")},
    };
    return map;
}

// Whether the entry is a menu command's screen.
bool byMenu(const App::ListedScreen& e)
{
    return e.kind != App::ListedScreen::Panel && !e.openedBy.contains(QLatin1Char(':')) && !openers().count(e.name) &&
           !unopened().count(e.name);
}

// The window an entry opened: the modal one on top, else the loaded
// screen of that name.
QWidget* windowOf(const QString& name)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    const QString screen = name.section(QLatin1Char('.'), 0, 0);
    for (Screens::Screen* s : Screens::loaded())
        if (s->widget()->objectName() == screen)
            return s->widget();
    return nullptr;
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

// Every enabled button reached by Tab from the window's first control.
QStringList unreachedByTab(const QString& entry, QWidget* w)
{
    w->activateWindow();
    QApplication::setActiveWindow(w->window());
    w->setFocus();
    if (QWidget* first = w->nextInFocusChain(); first && !w->isAncestorOf(QApplication::focusWidget()))
        first->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> reached;
    for (int i = 0; i < 400; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f)
            break;
        reached.insert(f);
        QTest::keyClick(f, Qt::Key_Tab);
        // A text of several lines takes Tab as a character: on past it.
        if (QApplication::focusWidget() == f && f->nextInFocusChain())
            f->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    }
    QStringList faults;
    for (QAbstractButton* b : actionButtons(w))
        if (!reached.contains(b))
            faults << QStringLiteral("%1 %2 (%3): not reached by Tab").arg(entry, b->objectName(), b->text());
    return faults;
}

// Closes what is open, as the test's clean-up does.
void closeAll()
{
    for (Screens::Screen* s : Screens::loaded())
        if (!dynamic_cast<MDIForm1*>(s))
            Screens::unload(s, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The centre of a data cell in view, in the grid's pixels.
QPoint cellCentre(FlexGrid* g, int row, int col)
{
    g->setRow(row);
    g->setCol(col);
    return QPoint((g->CellLeft() + g->CellWidth() / 2) / 15, (g->CellTop() + g->CellHeight() / 2) / 15);
}

// What an action took, read after it: the texts of the last printed or
// previewed page, the last question asked, or the grid a choice fills.
QString takenBy(QWidget* w, const QString& action)
{
    const QString control = action.section(QLatin1Char(':'), 0, 0);
    if (auto* detail = w->findChild<FlexGrid*>(control)) {
        QStringList texts;
        for (int r = 0; r < detail->Rows(); ++r)
            for (int c = 0; c < detail->Cols(); ++c)
                texts << detail->TextMatrix(r, c);
        return texts.join(QLatin1Char('|'));
    }
    auto* button = w->findChild<QAbstractButton*>(control);
    if (!button)
        return QStringLiteral("no control ") + control;
    Draw::Recorder& rec = Draw::useRecorder();
    const size_t printed = rec.documents().size();
    Dialogs::clearShown();
    // A question is answered no: nothing is written.
    Dialogs::queueAnswer(vbNo);
    button->click();
    QApplication::processEvents();
    while (Dialogs::pendingAnswers() > 0)
        MsgBox(QString());
    QStringList taken = Dialogs::shownPrompts();
    if (rec.documents().size() > printed)
        taken << Draw::Recorder::texts(rec.documents().back().pages.at(0));
    if (auto* preview = Screens::existing<frm打印预览>())
        taken << Draw::textsOf(preview->Picture2->ops());
    return taken.join(QLatin1Char('|'));
}

// An action that writes is tried once: the key of row 2, then click row 1,
// Down and the action, which must take that key. Each gives the key of a
// grid row and does the action, giving the keys it took.
struct Writer {
    std::function<QString(QWidget* w, FlexGrid* g, int row)> keyOf;
    std::function<QString(QWidget* w, const App::RowAction& a)> act;
};

// The workbench's return: a reason, 确定, and the reimbursement returned.
QString returned()
{
    return TestSupport::column(QStringLiteral("SELECT 报销单ID FROM 报销单表 WHERE 出纳退回 = 1 ORDER BY 报销单ID"))
        .join(QLatin1Char(','));
}

const std::map<QString, Writer>& writers()
{
    static const std::map<QString, Writer> map = {
        {QStringLiteral("frm报销支付确认"),
         {[](QWidget* w, FlexGrid* g, int row) {
              auto* s = static_cast<frm报销支付确认*>(w);
              for (Payments::Mode m : {Payments::Mode::Cash, Payments::Mode::Cheque, Payments::Mode::Online})
                  if (s->grid(m) == g)
                      return QString::number(s->rows(m).at(row).id);
              return QString();
          },
          [](QWidget* w, const App::RowAction& a) {
              auto* s = static_cast<frm报销支付确认*>(w);
              const QStringList before = returned().split(QLatin1Char(','));
              w->findChild<QAbstractButton*>(a.action.section(QLatin1Char(':'), 0, 0))->click();
              s->Text4->setText(QStringLiteral("发票不全"));
              s->Command18->click();
              QStringList now = returned().split(QLatin1Char(','));
              for (const QString& id : before)
                  now.removeOne(id);
              return now.join(QLatin1Char(','));
          }}},
        {QStringLiteral("frm报销单附件"),
         {[](QWidget*, FlexGrid* g, int entry) { return QString::number(g->ColData(entry)); },
          [](QWidget*, const App::RowAction& a) {
              // The file opened: its viewing copy holds its ID.
              QString target;
              Desktop::setRecorder([&target](const Desktop::Request& r) {
                  target = r.target;
                  return true;
              });
              auto* g = QApplication::focusWidget();
              QTest::keyClick(g, a.action.startsWith(QLatin1String("Enter")) ? Qt::Key_Return : Qt::Key_Space);
              QFile copy(target);
              return copy.open(QIODevice::ReadOnly) ? QString::fromLatin1(copy.readAll()) : QStringLiteral("nothing");
          }}},
    };
    return map;
}

// Shows the page of a grid that lies on a tab page.
void showPageOf(QWidget* w, FlexGrid* g)
{
    auto* tabs = w->findChild<QTabBar*>();
    for (int i = 0; tabs && i < tabs->count() && !g->isVisibleTo(w); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
    }
}

// Click row 1, Down, then the action; the key it took must be row 2's.
QStringList rowFaults(const QString& entry, QWidget* w, const App::RowAction& a)
{
    auto* g = w->findChild<FlexGrid*>(a.grid);
    if (!g)
        return {QStringLiteral("%1 %2: no such grid").arg(entry, a.grid)};
    showPageOf(w, g);
    // A strip of pictures lists its entries across one row: Right moves
    // along it as Down moves down a list.
    const bool strip = g->FixedRows() == 0 && g->Rows() == 1;
    const int first = strip ? 0 : g->FixedRows();
    if ((strip ? g->Cols() : g->Rows()) < first + 2)
        return {QStringLiteral("%1 %2: fewer than two rows to try").arg(entry, a.grid)};
    int col = g->FixedCols();
    while (col < g->Cols() - 1 && g->ColWidth(col) <= 0)
        ++col;
    g->setFocus();
    if (auto writer = writers().find(entry); writer != writers().end()) {
        const QString key = writer->second.keyOf(w, g, first + 1);
        QTest::mouseClick(g, Qt::LeftButton, {}, strip ? cellCentre(g, 0, first) : cellCentre(g, first, col));
        g->setFocus();
        QTest::keyClick(g, strip ? Qt::Key_Right : Qt::Key_Down);
        const QString taken = writer->second.act(w, a);
        if (taken == key)
            return {};
        return {QStringLiteral("%1 %2 %3 %4 (current by %5): %6 took %7, not its %8")
                    .arg(entry, a.grid, strip ? QStringLiteral("entry") : QStringLiteral("row"))
                    .arg(first + 1)
                    .arg(strip ? QStringLiteral("Right") : QStringLiteral("Down"), a.action, taken, key)};
    }
    QTest::mouseClick(g, Qt::LeftButton, {}, cellCentre(g, first + 1, col));
    const QString second = takenBy(w, a.action);
    QTest::mouseClick(g, Qt::LeftButton, {}, cellCentre(g, first, col));
    const QString firstTaken = takenBy(w, a.action);
    QTest::mouseClick(g, Qt::LeftButton, {}, cellCentre(g, first, col));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    const QString byKeys = takenBy(w, a.action);
    QStringList faults;
    if (second == firstTaken)
        faults << QStringLiteral("%1 %2 rows %3 and %4: %5 takes the same (%6)")
                      .arg(entry, a.grid)
                      .arg(first)
                      .arg(first + 1)
                      .arg(a.action, second.left(80));
    else if (byKeys != second)
        faults << QStringLiteral("%1 %2 row %3 (current by Down): %4 took %5, not the row's %6")
                      .arg(entry, a.grid)
                      .arg(first + 1)
                      .arg(a.action, byKeys.left(80), second.left(80));
    return faults;
}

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
    // Each entry is opened by the check, or says why it cannot be.
    void everyEntryOpens()
    {
        QStringList missing;
        for (const App::ListedScreen& e : App::screenList())
            if (!byMenu(e) && !openers().count(e.name) && !unopened().count(e.name))
                missing << e.name;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        for (const auto& [name, why] : unopened())
            qInfo().noquote() << name << "not opened:" << why;
    }

    void everyScreen_data()
    {
        QTest::addColumn<int>("index");
        const auto& list = App::screenList();
        for (int i = 0; i < int(list.size()); ++i) {
            const App::ListedScreen& e = list[size_t(i)];
            if (byMenu(e) || openers().count(e.name))
                QTest::newRow(qPrintable(e.name)) << i;
        }
    }

    void everyScreen()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the keys as a desktop gives them: the xcb run");
        QFETCH(int, index);
        const App::ListedScreen& e = App::screenList()[size_t(index)];
        Dialogs::setScripted(true);
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QStringList faults;
        bool checked = false;
        const auto check = [&] {
            QWidget* w = windowOf(e.name);
            if (!w) {
                faults << e.name + QStringLiteral(": nothing opened");
                return;
            }
            checked = true;
            QApplication::processEvents();
            faults << screenFaults(w);
            for (const App::RowAction& a : e.rows)
                faults << rowFaults(e.name, w, a);
            fillLongValues(w);
            saveShot(w, QStringLiteral("every-") + e.name);
            for (const QString& f : screenFaults(w))
                if (!faults.contains(f))
                    faults << f;
            faults << unreachedByTab(e.name, w);
            // The focus has passed through every box.
            for (const QString& f : screenFaults(w))
                if (!faults.contains(f))
                    faults << f + QStringLiteral(" (after Tab)");
            if (e.kind != App::ListedScreen::Screen) {
                const QPointer<QWidget> open(w);
                QWidget* f = QApplication::focusWidget();
                QTest::keyClick(f ? f : w, Qt::Key_Escape);
                QApplication::processEvents();
                if (open && open->isVisible())
                    faults << e.name + QStringLiteral(": Escape leaves it open");
            }
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        };
        // A modal one is checked while it waits.
        QTimer modal;
        modal.setInterval(50);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget()) {
                modal.stop();
                check();
            }
        });
        modal.start();
        if (auto it = openers().find(e.name); it != openers().end())
            it->second();
        else
            Shell::runCommand(e.openedBy);
        modal.stop();
        if (!checked)
            check();
        closeAll();
        Dialogs::clearShown();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestEveryScreen)
#include "tst_every_screen.moc"
