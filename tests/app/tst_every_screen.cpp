// Every entry of the screen list opened as the user opens it, its lists
// filled with a clerk's long values, and checked as the user meets it:
// every figure whole, every enabled button reached by Tab, Escape closing a
// dialog or a panel, and the row a button acts on the row the keys made
// current. A fault names the screen, the control and the row.

#include "LongValues.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "app/Areas.h"
#include "app/ScreenList.h"
#include "bills/issue/RecordBrowserScreen.h"
#include "bills/writeoff/TaxCancelRecordsScreen.h"
#include "bills/writeoff/WriteOffRecordsScreen.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "platform/draw/Recorder.h"
#include "platform/draw/Surface.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "reports/PrintPreviewScreen.h"
#include "shell/BookHandOffs.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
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
        {QStringLiteral("Frm票据领用记录"),
         [] {
             Frm票据领用记录::handOver(1);
             Screens::show<Frm票据领用记录>();
         }},
        {QStringLiteral("frm票据核销记录"), [] { frm票据核销记录::open(1, QString()); }},
        {QStringLiteral("frmToExcel"),
         [] {
             // The export of a list the user sees: the stock-in list.
             Shell::runCommand(QStringLiteral("票据入库"));
             auto* list = QApplication::activeWindow()->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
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
        {QStringLiteral("frmAbout"), [] { Shell::runCommand(QStringLiteral("关于软件")); }},
        {QStringLiteral("frm票据税务注销记录"),
         [] {
             Shell::runCommand(QStringLiteral("税务注销"));
             Screens::showModal<frm票据税务注销记录>();
         }},
        {QStringLiteral("frm票据详细"),
         [] {
             Shell::openBookViewer(TestSupport::column(QStringLiteral("SELECT 入库单编号 FROM 票据入库单")).value(0));
         }},
        {QStringLiteral("frm批量生成票据"), [] { Shell::openBatchGeneration(1); }},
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
        {QStringLiteral("frm报销单附件"),
         QStringLiteral("opened from a reimbursement's attachments; tst_attachment_screen checks it")},
        {QStringLiteral("frm报销单附件.Frame2"),
         QStringLiteral("shown for an allocated reimbursement; tst_attachment_screen checks it")},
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
        Dialogs::MsgBox(QString());
    QStringList taken = Dialogs::shownPrompts();
    if (rec.documents().size() > printed)
        taken << Draw::Recorder::texts(rec.documents().back().pages.at(0));
    if (auto* preview = Screens::existing<frm打印预览>())
        taken << Draw::textsOf(preview->Picture2->ops());
    return taken.join(QLatin1Char('|'));
}

// Click row 1, Down, then the action; the key it took must be row 2's.
QStringList rowFaults(const QString& entry, QWidget* w, const App::RowAction& a)
{
    auto* g = w->findChild<FlexGrid*>(a.grid);
    if (!g)
        return {QStringLiteral("%1 %2: no such grid").arg(entry, a.grid)};
    const int first = g->FixedRows();
    if (g->Rows() < first + 2)
        return {QStringLiteral("%1 %2: fewer than two rows to try").arg(entry, a.grid)};
    int col = g->FixedCols();
    while (col < g->Cols() - 1 && g->ColWidth(col) <= 0)
        ++col;
    g->setFocus();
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

// A clerk's long values in every list shown (after the rows were tried).
void fillLists(QWidget* w)
{
    for (FlexGrid* g : w->findChildren<FlexGrid*>())
        if (g->isVisibleTo(w) && g->Cols() > 0 && g->FixedRows() == 1)
            LongValues::fillByHeaders(*g);
}

} // namespace

class TestEveryScreen : public ScreenTestCase {
    Q_OBJECT

public:
    TestEveryScreen() : ScreenTestCase(App::registerAreaCommands) {}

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
            for (const App::RowAction& a : e.rows)
                faults << rowFaults(e.name, w, a);
            fillLists(w);
            saveShot(w, QStringLiteral("every-") + e.name);
            faults << screenFaults(w);
            faults << unreachedByTab(e.name, w);
            if (e.kind != App::ListedScreen::Screen) {
                QWidget* f = QApplication::focusWidget();
                QTest::keyClick(f ? f : w, Qt::Key_Escape);
                QApplication::processEvents();
                if (w->isVisible())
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
