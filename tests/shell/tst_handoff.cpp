// The hand-offs between areas: the caller's values reach the installed
// handler, nothing runs without one, and a handler may replace or end the
// hand-off while it runs.

#include "shell/BookHandOffs.h"
#include "shell/Commands.h"
#include "shell/HandOff.h"
#include "shell/VoucherPrint.h"

#include "platform/Dialogs.h"

#include <QtTest>

class TestHandOff : public QObject {
    Q_OBJECT

private slots:
    void runsTheInstalledHandlerWithTheCallersValues()
    {
        Shell::HandOff<const QString&, int> h;
        QVERIFY(!h.installed());
        QVERIFY(!h.run(QStringLiteral("A"), 1));

        QStringList got;
        h.install([&](const QString& s, int n) { got << s + QString::number(n); });
        QVERIFY(h.run(QStringLiteral("B"), 2));
        QCOMPARE(got, QStringList{QStringLiteral("B2")});

        h.install({});
        QVERIFY(!h.run(QStringLiteral("C"), 3));
        QCOMPARE(got.size(), 1);
    }

    // The handler's own state stays alive while it replaces itself: the
    // sanitizers see a use after free otherwise.
    void aHandlerMayReplaceItselfWhileRunning()
    {
        Shell::HandOff<int> h;
        QString trace;
        const QString tag = QStringLiteral("first");
        h.install([&h, &trace, tag](int n) {
            h.install([&trace](int m) { trace += QStringLiteral(" second%1").arg(m); });
            trace += tag + QString::number(n);
        });
        QVERIFY(h.run(1));
        QVERIFY(h.run(2));
        QCOMPARE(trace, QStringLiteral("first1 second2"));
    }

    void theAreasHandOffsRunThroughTheirShellFunctions()
    {
        QList<qint64> printed;
        QVERIFY(!Shell::openVoucherPrint({}));
        Shell::setVoucherPrintHandler([&](const Shell::VoucherPrintRequest& r) { printed << r.reimbursementIds; });
        QVERIFY(Shell::openVoucherPrint({QStringLiteral("支付确认清单"), QString(), {7, 9}}));
        Shell::setVoucherPrintHandler(nullptr);
        QCOMPARE(printed, (QList<qint64>{7, 9}));

        // Without the book area the user is told the function is missing.
        Dialogs::setScripted(true);
        Shell::openBookViewer(QStringLiteral("B001"));
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().front().prompt, QStringLiteral("该功能尚未安装"));
        Dialogs::setScripted(false);
    }

    void aMenuCommandMayClearTheCommandsWhileRunning()
    {
        int runs = 0;
        QVERIFY(!Shell::runCommand(QStringLiteral("票据入库")));
        Shell::registerCommand(QStringLiteral("票据入库"), [&runs] {
            Shell::clearCommands();
            ++runs;
        });
        QVERIFY(Shell::runCommand(QStringLiteral("票据入库")));
        QCOMPARE(runs, 1);
        QVERIFY(!Shell::runCommand(QStringLiteral("票据入库")));
    }
};

QTEST_MAIN(TestHandOff)
#include "tst_handoff.moc"
