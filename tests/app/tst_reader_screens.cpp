// The sign-in, 报销支付确认 and 票据领用 read through QAccessible as an
// assistive program reads them: every box by its name, every tick cell
// checked or not, and Toggle ticking a row as Space does. Each screen's
// tree is logged, as a screen reader walks it.

#include "AccessibleCheck.h"
#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "app/Areas.h"
#include "bills/issue/IssueList.h"
#include "bills/issue/IssueScreen.h"
#include "payments/ListGrid.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "payments/PendingLists.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/LoginRecord.h"
#include "shell/LoginScreen.h"
#include "shell/MainWindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace TestSupport;

namespace {

QString nameOf(QWidget* w)
{
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

QString labelOf(QWidget* w)
{
    const auto rel = QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label);
    return rel.isEmpty() ? QString() : rel.first().first->text(QAccessible::Name);
}

QAccessibleInterface* cellOf(FlexGrid* g, int row, int col)
{
    return QAccessible::queryAccessibleInterface(g)->child(row * g->Cols() + col);
}

void toggle(FlexGrid* g, int row, int col)
{
    cellOf(g, row, col)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

// Unloads the screens opened in the main window before the window goes.
struct ScreensClosed {
    ~ScreensClosed()
    {
        for (Screens::Screen* s : Screens::loaded())
            if (!dynamic_cast<MDIForm1*>(s))
                Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

class TestReaderScreens : public ScreenTestCase {
    Q_OBJECT

public:
    TestReaderScreens() : ScreenTestCase(App::registerAreaCommands)
    {
        Module1::LoginPostCode = QStringLiteral("P004");
        Module1::LoginUserName = QStringLiteral("郑凯");
        Module1::LoginDeptName = QStringLiteral("财务部");
        Module1::LoginPostName = QStringLiteral("票据管理员");
    }

private slots:
    void signIn()
    {
        Dialogs::setScripted(true);
        auto* l = Screens::load<frmLogin>();
        l->show();
        QCOMPARE(nameOf(l->TxtUser), QStringLiteral("用户名称"));
        QCOMPARE(nameOf(l->txtPassword), QStringLiteral("用户密码"));
        QVERIFY2(accessibleFaults(l).isEmpty(), qPrintable(accessibleFaults(l).join(QLatin1Char('\n'))));
        qInfo().noquote() << "sign-in:\n" + accessibleTree(l);
    }

    // The pay and print ticks of the cash list read checked or not; Toggle
    // on a tick cell does what Space does.
    void paymentConfirmation()
    {
        Dialogs::setScripted(true);
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        const ScreensClosed closed;
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        Shell::runCommand(QStringLiteral("报销支付确认"));
        auto* s = Screens::existing<frm报销支付确认>();
        QVERIFY(s);
        s->Check1->click();
        s->Command12->click();
        FlexGrid* g = s->MSFlexGrid1;
        QVERIFY2(g->Rows() > 2, "the demo's cash list");
        QVERIFY2(accessibleFaults(s).isEmpty(), qPrintable(accessibleFaults(s).join(QLatin1Char('\n'))));
        using Payments::ColPayTick;
        QVERIFY(cellOf(g, 1, ColPayTick)->state().checkable);
        QVERIFY(!cellOf(g, 1, ColPayTick)->state().checked);
        QVERIFY(cellOf(g, 1, Payments::ColPrintTick)->state().checkable);

        // Toggle does what Space does: a voucher not printed yet is refused
        // its pay tick, the print tick turns over.
        Dialogs::clearShown();
        toggle(g, 1, ColPayTick);
        QVERIFY(!Payments::isPayTicked(*g, 1));
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("凭证未打印，不能做支付处理！")});
        using Payments::ColPrintTick;
        toggle(g, 1, ColPrintTick);
        QVERIFY(Payments::isPrintTicked(*g, 1));
        QVERIFY(cellOf(g, 1, ColPrintTick)->state().checked);
        g->setRow(2);
        g->setCol(ColPrintTick);
        QTest::keyClick(g, Qt::Key_Space);
        QVERIFY(Payments::isPrintTicked(*g, 2));
        QVERIFY(cellOf(g, 2, ColPrintTick)->state().checked);
        QVERIFY2(accessibleFaults(s).isEmpty(), qPrintable(accessibleFaults(s).join(QLatin1Char('\n'))));
        qInfo().noquote() << "报销支付确认:\n" + accessibleTree(s);
    }

    // The available books read ticked or not; Toggle ticks a book as Space
    // does, and > moves it to the issue list.
    void billIssue()
    {
        Dialogs::setScripted(true);
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        const ScreensClosed closed;
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        Shell::runCommand(QStringLiteral("票据领用"));
        auto* s = Screens::existing<frm票据领用>();
        QVERIFY(s);
        chooseCombo(s->Combo1, QStringLiteral("全部"));
        FlexGrid* g = s->MSFlexGrid1;
        QVERIFY2(g->Rows() > 1, "the demo's books in stock");
        QCOMPARE(nameOf(g), QStringLiteral("在库票据清单（本）"));
        QCOMPARE(labelOf(s->Combo3), QStringLiteral("领用人"));
        QCOMPARE(nameOf(s->DTPicker1), QStringLiteral("领用日期"));
        QCOMPARE(nameOf(s->Command8), QStringLiteral("选择领用部门"));
        QVERIFY2(accessibleFaults(s).isEmpty(), qPrintable(accessibleFaults(s).join(QLatin1Char('\n'))));
        using BillsIssue::AvailableTick;
        QVERIFY(!cellOf(g, 1, AvailableTick)->state().checked);
        toggle(g, 1, AvailableTick);
        QVERIFY(BillsIssue::isTicked(*g, 1));
        QVERIFY(cellOf(g, 1, AvailableTick)->state().checked);
        QVERIFY2(accessibleFaults(s).isEmpty(), qPrintable(accessibleFaults(s).join(QLatin1Char('\n'))));
        qInfo().noquote() << "票据领用:\n" + accessibleTree(s);
    }
};

QTEST_MAIN(TestReaderScreens)
#include "tst_reader_screens.moc"
