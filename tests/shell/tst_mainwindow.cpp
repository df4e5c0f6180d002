// The main window: menus and rights, commands and the screen registry,
// log-off, the banner, the background, the About box and the helpers.

#include "ScreenTestCase.h"
#include "platform/App.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Screens.h"
#include "shell/AboutScreen.h"
#include "shell/Commands.h"
#include "shell/Connection.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginScreen.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <memory>

using TestSupport::Fixture;

namespace {

// A child screen that counts its loads and activations.
class CountingScreen : public QWidget, public Screens::Screen {
public:
    // Counts Form_Load calls across all instances; init sets it back to zero.
    // commandsOpenScreensOnce uses it to show that opening the same command again does not load a
    // second copy.
    static int loads;
    // Returning true places the screen in a frame inside the main window's MDI area, which is
    // where frameOf finds it.
    bool isMdiChild() const override { return true; }
    void Form_Load() override
    {
        ++loads;
        setWindowTitle(QStringLiteral("计数屏幕"));
    }
};
int CountingScreen::loads = 0;

class OtherScreen : public QWidget, public Screens::Screen {
public:
    bool isMdiChild() const override { return true; }
    void Form_Load() override { setWindowTitle(QStringLiteral("另一屏幕")); }
};

// A child screen of a given size that centres itself when it loads.
class CentredChild : public QWidget, public Screens::Screen {
public:
    // The size is set in the constructor, so it is already 300 by 200 when Form_Load centres the
    // screen.
    CentredChild() { resize(300, 200); }
    bool isMdiChild() const override { return true; }
    void Form_Load() override { Connection::CenterForm(this); }
};

// A screen that opens maximised, one of fixed size, and a preview-like
// screen that another one opens; each counts its unloads.
class MaximisedChild : public QWidget, public Screens::Screen {
public:
    static int unloads;
    bool isMdiChild() const override { return true; }
    // Maximised on opening. screensKeepTheirStatesAndCloseByTheirBoxes checks that it stays so
    // when a non-maximised screen opens in front of it.
    bool opensMaximised() const override { return true; }
    void Form_Load() override { setWindowTitle(QStringLiteral("最大化屏幕")); }
    void Form_Unload() override { ++unloads; }
};
int MaximisedChild::unloads = 0;
class FixedChild : public QWidget, public Screens::Screen {
public:
    static int unloads;
    bool isMdiChild() const override { return true; }
    void Form_Load() override
    {
        setWindowTitle(QStringLiteral("固定屏幕"));
        // After this call, the test expects the screen at 400 by 200 and a frame with a title but
        // no maximise button. It is centred only after being sized, so the centring uses the final
        // size.
        Forms::fixDialogFrame(this, 6000, 3000);
        Connection::CenterForm(this);
    }
    void Form_Unload() override { ++unloads; }
};
int FixedChild::unloads = 0;
// PreviewLike has no load handler; it only opens maximised. closedScreenHandsBackToItsOpener opens
// it from another screen to check where the keys go when it closes.
class PreviewLike : public QWidget, public Screens::Screen {
public:
    bool isMdiChild() const override { return true; }
    bool opensMaximised() const override { return true; }
};
// A modal screen that notes whether it was shown when its activation ran.
class ModalNotingItsShow : public QDialog, public Screens::Screen {
public:
    static bool shownAtActivation;
    bool opensMaximised() const override { return true; }
    void Form_Activate() override
    {
        // Both conditions must hold at the moment the activation runs. The screen then unloads
        // itself so that showModal returns and the test can go on.
        shownAtActivation = isVisible() && (windowState() & Qt::WindowMaximized);
        Screens::unload(this, false);
    }
};
bool ModalNotingItsShow::shownAtActivation = false;

// Two modal screens: the outer one opens the inner one, which only hides
// itself, and then closes. Each notes whether it is a dialog window of the
// window it was opened from.
class ModalOuter : public QDialog, public Screens::Screen {
public:
    static bool overMain;
    void Form_Activate() override;
};
bool ModalOuter::overMain = false;
class ModalInner : public QDialog, public Screens::Screen {
public:
    static bool overOuter;
    void Form_Activate() override
    {
        auto* outer = Screens::existing<ModalOuter>();
        // True only if the outer screen is loaded, this window is of type Dialog, and its
        // transient parent is the outer screen's window. Hiding, not unloading, keeps this screen
        // loaded after the outer one has gone.
        overOuter = outer && windowType() == Qt::Dialog && windowHandle()->transientParent() == outer->windowHandle();
        hide();
    }
};
bool ModalInner::overOuter = false;
void ModalOuter::Form_Activate()
{
    // The outer dialog is checked against the window that holds the MDI area, which is the main
    // window. showModal of the inner screen returns once that screen hides. Only after that does
    // the outer one unload.
    overMain =
        windowType() == Qt::Dialog && windowHandle()->transientParent() == Screens::mdiArea()->window()->windowHandle();
    Screens::showModal<ModalInner>();
    Screens::unload(this, false);
}

// A child screen that is asked before it closes and may refuse.
class AskingChild : public QWidget, public Screens::Screen {
public:
    static int asked;
    static bool allow;
    bool isMdiChild() const override { return true; }
    void Form_Load() override { setWindowTitle(QStringLiteral("询问屏幕")); }
    // The comma operator bumps the counter first and then returns allow. So every close request is
    // counted, whether it is refused or granted.
    bool Form_QueryUnload() override { return ++asked, allow; }
};
int AskingChild::asked = 0;
bool AskingChild::allow = true;

// An environment variable set for a scope.
class ScopedEnv {
public:
    // The constructor records whether the variable was set and what its old value was, then writes
    // the new value. The destructor puts back the old value or unsets the variable. Copying is
    // deleted so that this restore runs only once.
    ScopedEnv(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Returns the QMdiSubWindow that wraps a child screen. qobject_cast gives null when the parent is
// not a frame, for example for a top-level or modal screen.
QMdiSubWindow* frameOf(QWidget* screen)
{
    return qobject_cast<QMdiSubWindow*>(screen->parentWidget());
}

// Screens that close themselves as soon as they are activated.
class ClosesOnActivation : public QWidget, public Screens::Screen {
public:
    bool isMdiChild() const override { return true; }
    void Form_Activate() override { Screens::unload(this, false); }
};
class ModalClosesOnActivation : public QDialog, public Screens::Screen {
public:
    void Form_Activate() override { Screens::unload(this, false); }
};
class TopLevelClosesOnActivation : public QWidget, public Screens::Screen {
public:
    void Form_Activate() override { Screens::unload(this, false); }
};

// The object names of the menu actions, in menu-bar order. menuBarAsLaidOut compares them in this
// exact order, so adding or moving a menu means changing this list.
const QStringList allCommands = {"票据管理",
                                 "票据入库",
                                 "票据领用",
                                 "票据簿共用设置",
                                 "票据核销",
                                 "税务注销",
                                 "财务处理C",
                                 "报销支付确认",
                                 "报销支付清单",
                                 "收入凭证审核",
                                 "封帐及解封",
                                 "薪资支付确认",
                                 "奖金财务处理",
                                 "统计报表CW",
                                 "票据使用情况",
                                 "管理处现有票据查询",
                                 "票据库存情况统计",
                                 "部门票据领用汇总",
                                 "支付确认清单查询和打印",
                                 "设置",
                                 "税控机设置",
                                 "票据管理人员设置",
                                 "报销凭证格式设置",
                                 "退出系统",
                                 "退出",
                                 "注销",
                                 "关于",
                                 "关于软件",
                                 "联系我们"};
// The menus that stay on for a post with no rights rows at all; every rights row builds on these.
const QStringList fixedOnly = {"退出系统", "退出", "注销", "关于", "关于软件", "联系我们"};
// The command groups granted by the demo rights. 统计报表CW sits in both the finance and the
// statistics groups. unite drops that duplicate when the two are joined.
const QStringList billCommands = {"票据管理", "票据入库", "票据领用",   "票据簿共用设置",  "票据核销",
                                  "税务注销", "设置",     "税控机设置", "票据管理人员设置"};
const QStringList financeCommands = {"财务处理C",    "报销支付确认", "报销支付清单",
                                     "收入凭证审核", "封帐及解封",   "薪资支付确认",
                                     "奖金财务处理", "统计报表CW",   "支付确认清单查询和打印"};
const QStringList statsCommands = {"统计报表CW", "票据使用情况", "管理处现有票据查询", "票据库存情况统计",
                                   "部门票据领用汇总"};

// Joins the lists without duplicates and sorts the result, so it can be compared with the sorted
// enabledCommands. For example, {"b","a"} and {"a"} give {"a","b"}.
QStringList unite(std::initializer_list<QStringList> lists)
{
    QStringList r;
    for (const auto& l : lists)
        for (const auto& s : l)
            if (!r.contains(s))
                r << s;
    r.sort();
    return r;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Desktop requests are stored here instead of being carried out. The log-off, contact and
    // About cases check this list.
    std::vector<Desktop::Request> requests;

    // The command line is cleared so that StartUp shows the dialog. The super user types the
    // password from init's settings; everyone else types the demo password 1234. If the dialog is
    // still open after OK, the user has several posts, and choosePost picks one. The result is
    // null when no main window came up.
    MDIForm1* signInAs(const QString& user, const QString& post = QString())
    {
        frmLogin::StartupCommandLine.clear();
        frmLogin::StartUp();
        frmLogin* l = Screens::existing<frmLogin>();
        l->TxtUser->setText(user);
        l->txtPassword->setText(user == "rotUq" ? "kavelo" : "1234");
        l->cmdOK->click();
        if (Screens::existing<frmLogin>())
            choosePost(l, post);
        return Screens::existing<MDIForm1>();
    }

    // Selects the row whose post code matches. If no row matches, the current row is left as it
    // was, and the double-click is applied to that row.
    static void choosePost(frmLogin* l, const QString& post)
    {
        for (size_t i = 0; i < l->PostRecords.size(); ++i)
            if (l->PostRecords[i].fields[4] == post)
                l->List1->setCurrentRow(int(i));
        l->List1_DblClick();
    }

    // Only actions that are not separators and are enabled are listed, by object name, sorted so
    // the order does not matter.
    static QStringList enabledCommands(MDIForm1* m)
    {
        QStringList r;
        for (QAction* a : m->menuControls)
            if (!a->isSeparator() && a->isEnabled())
                r << a->objectName();
        r.sort();
        return r;
    }

private slots:
    // The super user exists only once it is named, so init writes its settings before any case
    // signs in. The command registry, the load counter and the request list are all static or
    // per-object, so they are reset here. The recorder stores each request.
    void init()
    {
        f = std::make_unique<Fixture>(Fixture::Demo);
        // The built-in administrator exists only when the settings name it.
        f->writeSettings({{"Login/SuperUser", "rotUq"}, {"Login/SuperPassword", "kavelo"}});
        for (QString* v : Module1::loginRecord())
            v->clear();
        Shell::clearCommands();
        CountingScreen::loads = 0;
        requests.clear();
        Desktop::setRecorder([this](const Desktop::Request& r) {
            requests.push_back(r);
            return true;
        });
    }

    // The recorder is removed, and the command line cleared, because the log-off cases set
    // Connection::CommandLine and later cases expect it empty.
    void cleanup()
    {
        for (Screens::Screen* s : Screens::loaded())
            Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Desktop::setRecorder(nullptr);
        Connection::CommandLine.clear();
        f.reset();
    }

    void modalCommandsAreMarked()
    {
        QStringList modal;
        for (const QString& name : allCommands)
            if (MDIForm1::opensModal(name))
                modal << name;
        // Only these two names open modally; every other command in allCommands opens as a child
        // screen.
        QCOMPARE(modal, QStringList({"封帐及解封", "管理处现有票据查询"}));
    }

    void menuBarAsLaidOut()
    {
        MDIForm1* m = signInAs("rotUq");
        QVERIFY(m);
        // The title starts with a blank. screensKeepTheirStatesAndCloseByTheirBoxes checks the
        // same prefix when it adds the active screen's name.
        QCOMPARE(m->windowTitle(), QStringLiteral(" 财务处理"));
        QStringList names;
        for (QAction* a : m->menuControls)
            if (!a->isSeparator())
                names << a->objectName();
        QCOMPARE(names, allCommands);
        QStringList separators;
        for (QAction* a : m->menuControls)
            if (a->isSeparator())
                separators << a->objectName();
        // The separators are told apart by their object names, and their order is fixed too.
        QCOMPARE(separators, QStringList({"h24", "d1", "H20140527", "HB20210218"}));
        QCOMPARE(m->menuControl("财务处理C")->text(), QStringLiteral("财务处理"));
        QCOMPARE(m->menuControl("统计报表CW")->text(), QStringLiteral("统计报表"));
        // The super user keeps the layout: everything but the voucher layout.
        QStringList expected = allCommands;
        expected.removeAll("报销凭证格式设置");
        expected.sort();
        QCOMPARE(enabledCommands(m), expected);
        QVERIFY(!Screens::existing<frmLogin>());
    }

    // Each row is a user and post from the demo data, plus optional SQL that is run before signing
    // in. The expected list is the sorted set of enabled commands.
    void rights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("post");
        QTest::addColumn<QString>("extraSql");
        QTest::addColumn<QStringList>("enabled");
        // No rows: only the fixed menus.
        QTest::newRow("no rows") << "E005"
                                 << "P006"
                                 << "" << unite({fixedOnly});
        // Every group, including the voucher layout that the layout disables.
        QTest::newRow("all groups")
            << "E001"
            << "P001"
            << "" << unite({fixedOnly, billCommands, financeCommands, statsCommands, {"报销凭证格式设置"}});
        // One group grants write-off and tax cancellation, another denies
        // them: the grant wins.
        QTest::newRow("grant beats deny") << "E004"
                                          << "P005"
                                          << "" << unite({fixedOnly, billCommands, statsCommands});
        // Rows not granted (授权 = 0) do not count.
        QTest::newRow("unauthorised rows") << "E006"
                                           << "P007"
                                           << "" << unite({fixedOnly, billCommands});
        // A top-level menu with its commands.
        QTest::newRow("top-level menu rows") << "E012"
                                             << "P008"
                                             << "" << unite({fixedOnly, statsCommands});
        // A command without its top-level menu stays unreachable; unknown
        // names change nothing; a fixed menu can be disabled by a row.
        QTest::newRow("command without its menu")
            << "E007"
            << "P009"
            << "INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G09', '票据入库', 1), "
               "('G09', '不存在的菜单', 1), ('G09', '退出', 0);"
               "INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G09', 'P009', 1);"
            << unite({{"关于", "关于软件", "注销", "联系我们", "票据入库", "退出系统"}});
    }
    // Separators stay enabled whatever the rights. A valid set of rights shows no box. The last
    // check shows that a top-level menu left off really disables its command.
    void rights()
    {
        QFETCH(QString, user);
        QFETCH(QString, post);
        QFETCH(QString, extraSql);
        QFETCH(QStringList, enabled);
        if (!extraSql.isEmpty())
            f->exec(extraSql);
        MDIForm1* m = signInAs(user, post);
        QVERIFY(m);
        QCOMPARE(Module1::LoginPostCode, post);
        QCOMPARE(enabledCommands(m), enabled);
        for (QAction* a : m->menuControls)
            if (a->isSeparator())
                QVERIFY(a->isEnabled());
        QVERIFY(Dialogs::shown().empty());
        // The command is really unreachable when its menu is off.
        if (!enabled.contains("票据管理"))
            QVERIFY(!m->menuControl("票据管理")->isEnabled());
    }

    // One post gets a rights row with a NULL name and another with the valid name 设置. The test
    // expects a single box whose prompt begins with the error number and description. Only the
    // fixed menus stay on, so the valid row is not applied either once the error is hit.
    void rightsErrorIsShownAndLeavesMenusOff()
    {
        f->exec("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G08', NULL, 1);"
                "INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G08', 'P010', 1);"
                "INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G07', '设置', 1);"
                "INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G07', 'P010', 1);");
        MDIForm1* m = signInAs("E008", "P010");
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QVERIFY(Dialogs::shown()[0].prompt.startsWith(QStringLiteral("错误号：94\r\n错误描述：")));
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("提示"));
        QCOMPARE(enabledCommands(m), unite({fixedOnly}));
    }

    // Handlers are registered by name. During 票据入库 the hourglass is held; during 奖金财务处理 it is not.
    // Triggering 票据入库 a second time activates the same instance: the load count stays at 1, the
    // Tag is kept and the activations rise. After every path, including errors, the hourglass
    // depth is back to zero.
    void commandsOpenScreensOnce()
    {
        Shell::registerCommand("票据入库", [] {
            // The hourglass covers the screen's loading.
            QVERIFY(Platform::Hourglass::depth() > 0);
            Screens::show<CountingScreen>();
        });
        Shell::registerCommand("奖金财务处理", [] {
            QCOMPARE(Platform::Hourglass::depth(), 0);
            Screens::show<OtherScreen>();
        });
        MDIForm1* m = signInAs("E001");
        m->menuControl("票据入库")->trigger();
        auto* first = Screens::existing<CountingScreen>();
        QVERIFY(first);
        QCOMPARE(CountingScreen::loads, 1);
        QCOMPARE(first->activations(), 1);
        first->Tag = "kept";

        m->menuControl("奖金财务处理")->trigger();
        QCOMPARE(first->activations(), 1);
        m->menuControl("票据入库")->trigger();
        QCOMPARE(Screens::existing<CountingScreen>(), first);
        QCOMPARE(CountingScreen::loads, 1);
        QCOMPARE(first->activations(), 2);
        QCOMPARE(first->Tag, QStringLiteral("kept"));
        QCOMPARE(m->mdiArea->subWindowList().size(), 2);
        QCOMPARE(Platform::Hourglass::depth(), 0);

        // A box of the screen's own does not count as an activation.
        MsgBox("x");
        QCOMPARE(first->activations(), 2);

        // A screen whose loading fails at the database reports it; the
        // program goes on.
        Shell::registerCommand("税务注销", [] { throw Db::DbError("no such table: 票据入库单", 1); });
        m->menuControl("税务注销")->trigger();
        QCOMPARE(Dialogs::shown().back().prompt, QStringLiteral("1 no such table: 票据入库单"));
        QCOMPARE(Dialogs::shown().back().title, Platform::exeBaseName());
        QCOMPARE(f->ended(), 0);
        QCOMPARE(Platform::Hourglass::depth(), 0);

        // A command whose screen is not there yet says so.
        m->menuControl("票据核销")->trigger();
        QCOMPARE(Dialogs::shown().back().prompt, QStringLiteral("该功能尚未安装"));
        QCOMPARE(Platform::Hourglass::depth(), 0);

        // The 关于 menu lists the open windows.
        QMenu* about = m->findChild<QMenu*>("关于");
        QVERIFY(about);
        // The window list is built when the menu is about to show. Emitting the signal builds it,
        // and then each open screen's title appears exactly once.
        emit about->aboutToShow();
        QStringList titles;
        for (QAction* a : about->actions())
            titles << a->text();
        QVERIFY(titles.filter("计数屏幕").size() == 1);
        QVERIFY(titles.filter("另一屏幕").size() == 1);
    }

    // The frame is placed at half the space left on each side of the viewport. For example, a 900
    // by 600 viewport and a 320 by 240 frame give (290, 180). The screen keeps its own 300 by 200
    // size inside its frame.
    void childScreenOpensAtItsSizeCentred()
    {
        MDIForm1* m = signInAs("E001");
        m->showNormal();
        m->resize(1000, 700);
        QCoreApplication::processEvents();
        auto* c = Screens::show<CentredChild>();
        QCoreApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(c->parentWidget());
        QVERIFY(sub);
        QCOMPARE(c->size(), QSize(300, 200));
        QSize inner = m->mdiArea->viewport()->size();
        QCOMPARE(sub->pos(), QPoint((inner.width() - sub->width()) / 2, (inner.height() - sub->height()) / 2));
    }

    // A maximised screen and a fixed one live side by side. Opening, activating or closing one
    // leaves the other's state unchanged. The main title follows whichever frame holds the keys.
    void screensKeepTheirStatesAndCloseByTheirBoxes()
    {
        MDIForm1* m = signInAs("E001");
        m->showNormal();
        m->resize(1000, 700);
        QCoreApplication::processEvents();
        MaximisedChild::unloads = FixedChild::unloads = 0;
        auto* big = Screens::show<MaximisedChild>();
        QVERIFY(frameOf(big)->isMaximized());
        auto* fixed = Screens::show<FixedChild>();
        QCoreApplication::processEvents();
        QMdiSubWindow* bigFrame = frameOf(big);
        QMdiSubWindow* fixedFrame = frameOf(fixed);
        // The fixed screen in its frame, centred, at its size; the other
        // stays maximised.
        QVERIFY(bigFrame->isMaximized());
        QVERIFY(!fixedFrame->isMaximized());
        QCOMPARE(fixed->size(), QSize(400, 200));
        QVERIFY(fixedFrame->windowFlags() & Qt::WindowTitleHint);
        QVERIFY(!(fixedFrame->windowFlags() & Qt::WindowMaximizeButtonHint));
        const QSize inner = m->mdiArea->viewport()->size();
        QCOMPARE(fixedFrame->pos(),
                 QPoint((inner.width() - fixedFrame->width()) / 2, (inner.height() - fixedFrame->height()) / 2));
        QCOMPARE(m->mdiArea->activeSubWindow(), fixedFrame);
        // The title names the screen that holds the keys, not the
        // maximised one behind it.
        const auto named = [m](QWidget* screen) {
            // The expected title is the main title followed by the active frame's title in
            // brackets. QTRY is used because the title is updated later, not during the call.
            return m->windowTitle() == QStringLiteral(" 财务处理 - [%1]").arg(frameOf(screen)->windowTitle());
        };
        QTRY_VERIFY2(named(fixed), qPrintable(m->windowTitle()));

        // Going back to the maximised one leaves the fixed one as it is.
        Screens::activate(big);
        QVERIFY(bigFrame->isMaximized());
        QVERIFY(!fixedFrame->isMaximized());
        QTRY_VERIFY2(named(big), qPrintable(m->windowTitle()));
        Screens::activate(fixed);
        QTRY_VERIFY2(named(fixed), qPrintable(m->windowTitle()));

        // Its close box closes the fixed screen as its button does.
        TestSupport::clickCloseBox(fixedFrame);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Screens::existing<FixedChild>());
        QCOMPARE(FixedChild::unloads, 1);
        QCOMPARE(m->mdiArea->subWindowList().size(), 1);
        QCOMPARE(m->mdiArea->activeSubWindow(), bigFrame);
        QVERIFY(bigFrame->isMaximized());
        QTRY_VERIFY2(named(big), qPrintable(m->windowTitle()));

        // Ctrl+F4 closes the maximised one.
        QTest::keyClick(big, Qt::Key_F4, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Screens::existing<MaximisedChild>());
        QCOMPARE(MaximisedChild::unloads, 1);
        QVERIFY(m->mdiArea->subWindowList().isEmpty());
        // With no frames left, the title goes back to the main title alone.
        QTRY_COMPARE(m->windowTitle(), QStringLiteral(" 财务处理"));
    }

    // The window keys, bound by the client whatever the platform binds:
    // Ctrl+F6 and Ctrl+Tab go round every open screen in the order they were
    // opened (not between the last two), with Shift back; Ctrl+F4 closes the
    // active one as its close box does (asking it first); Ctrl+W stays.
    void windowKeys()
    {
        MDIForm1* m = signInAs("E001");
        m->showNormal();
        m->resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowActive(m));
        AskingChild::asked = 0;
        AskingChild::allow = false;
        QList<QMdiSubWindow*> frames{frameOf(Screens::show<CountingScreen>()), frameOf(Screens::show<OtherScreen>()),
                                     frameOf(Screens::show<AskingChild>())};
        // Keys go to the focused widget, or to the window when nothing has focus. Deletions are
        // flushed after each key, so a closed screen is gone before the next check.
        auto press = [m](Qt::Key key) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m;
            QTest::keyClick(target, key, Qt::ControlModifier);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        QCOMPARE(m->mdiArea->activeSubWindow(), frames[2]);
        for (Qt::Key key : {Qt::Key_F6, Qt::Key_Tab}) {
            QList<QMdiSubWindow*> reached;
            for (int i = 0; i < 4; ++i) {
                press(key);
                reached << m->mdiArea->activeSubWindow();
            }
            // The last screen opened is active at the start. Four presses then reach 0, 1, 2 and 0
            // again, so the cycle follows the order of opening and wraps around. Shift steps back
            // from 0 to 2. The Tab pass starts from that same point.
            QCOMPARE(reached, (QList<QMdiSubWindow*>{frames[0], frames[1], frames[2], frames[0]}));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m, key,
                            Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(m->mdiArea->activeSubWindow(), frames[2]);
        }

        Screens::activate(Screens::existing<AskingChild>());
        press(Qt::Key_F4);
        QCOMPARE(AskingChild::asked, 1);
        QVERIFY(Screens::existing<AskingChild>());
        AskingChild::allow = true;
        press(Qt::Key_F4);
        QCOMPARE(AskingChild::asked, 2);
        QVERIFY(!Screens::existing<AskingChild>());
        QCOMPARE(m->mdiArea->subWindowList().size(), 2);

        // The platform's key is still there.
        press(Qt::Key_W);
        QCOMPARE(m->mdiArea->subWindowList().size(), 1);
    }

    // The menu bar by keys alone: F10, or Alt pressed and released alone,
    // opens the first menu the rights leave on; the arrows move, Enter
    // chooses, Escape closes the menu and then leaves the menu bar.
    void menuBarByKeys()
    {
        QStringList ran;
        MDIForm1* m = signInAs("E001");
        m->showNormal();
        m->resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowActive(m));
        QMenu* first = nullptr;
        for (QAction* a : m->menuBar()->actions())
            if (!first && a->menu() && a->isEnabled())
                first = a->menu();
        QVERIFY(first);
        QAction* command = nullptr;
        for (QAction* a : first->actions())
            if (!command && !a->isSeparator() && a->isEnabled())
                command = a;
        QVERIFY(command);
        const QString name = command->objectName();
        Shell::registerCommand(name, [&ran, name] { ran << name; });
        auto focus = [m] { return QApplication::focusWidget() ? QApplication::focusWidget() : m; };
        auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };

        QTest::keyClick(focus(), Qt::Key_F10);
        QTRY_COMPARE(popup(), first);
        TestSupport::saveShot(first, QStringLiteral("menubar-F10"));
        QTest::keyClick(first, Qt::Key_Right);
        QTRY_VERIFY(popup() && popup() != first);
        QTest::keyClick(popup(), Qt::Key_Left);
        QTRY_COMPARE(popup(), first);
        QTest::keyClick(first, Qt::Key_Escape);
        QTRY_VERIFY(!popup());
        // The bar keeps the keys after the first Escape, and shows which
        // title holds them; the second leaves it.
        QCOMPARE(m->menuBar()->activeAction(), first->menuAction());
        // The bar is captured while it still holds the keys. After the second Escape, the image
        // must differ, showing that the highlight has gone.
        const QImage holding = m->menuBar()->grab().toImage();
        TestSupport::saveShot(m->menuBar(), QStringLiteral("menubar-after-Escape"));
        QTest::keyClick(m->menuBar(), Qt::Key_Escape);
        QVERIFY(!m->menuBar()->activeAction());
        QVERIFY(m->menuBar()->grab().toImage() != holding);
        QVERIFY(ran.isEmpty());

        // Alt alone opens the menu with its first command lit, as F10 and
        // Left or Right do: Enter runs it.
        QTest::keyPress(focus(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(focus(), Qt::Key_Alt, Qt::AltModifier);
        QTRY_COMPARE(popup(), first);
        QCOMPARE(first->activeAction(), command);
        QTest::keyClick(first, Qt::Key_Return);
        QTRY_VERIFY(!popup());
        QCOMPARE(ran, QStringList{name});

        // Alt held with another key opens nothing.
        QTest::keyPress(focus(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(focus(), Qt::Key_X, Qt::AltModifier);
        QTest::keyRelease(focus(), Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::processEvents();
        QVERIFY(!popup());
    }

    // A modal screen comes up over the window it was opened from; one only
    // hidden stays loaded when that window closes.
    void modalScreensStayOverTheirOpener()
    {
        MDIForm1* m = signInAs("E001");
        m->show();
        ModalOuter::overMain = ModalInner::overOuter = false;
        Screens::showModal<ModalOuter>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(ModalOuter::overMain);
        QVERIFY(ModalInner::overOuter);
        QVERIFY(!Screens::existing<ModalOuter>());
        auto* inner = Screens::existing<ModalInner>();
        QVERIFY(inner && !inner->isVisible());
        QVERIFY(!inner->parentWidget());
    }

    // Activating the other screen and then first makes first the screen the preview is opened
    // from. Closing the preview must activate first again, raising its activation count by exactly
    // one.
    void closedScreenHandsBackToItsOpener()
    {
        MDIForm1* m = signInAs("E001");
        auto* other = Screens::show<FixedChild>();
        auto* first = Screens::show<MaximisedChild>();
        // The second screen opens the preview; closing it brings that one
        // back, not the other one.
        Screens::activate(other);
        Screens::activate(first);
        auto* preview = Screens::show<PreviewLike>();
        QCOMPARE(m->mdiArea->activeSubWindow(), frameOf(preview));
        const int activations = first->activations();
        frameOf(preview)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Screens::existing<PreviewLike>());
        QCOMPARE(m->mdiArea->activeSubWindow(), frameOf(first));
        QCOMPARE(first->activations(), activations + 1);

        // A modal screen is shown, maximised, before its activation runs.
        ModalNotingItsShow::shownAtActivation = false;
        Screens::showModal<ModalNotingItsShow>();
        QVERIFY(ModalNotingItsShow::shownAtActivation);
        // A modal screen leaves the MDI area's active frame as it was before it opened.
        QCOMPARE(m->mdiArea->activeSubWindow(), frameOf(first));
    }

    // Each variant is gone by the time show or showModal returns, and showModal does not block on
    // a screen that has already closed. No frame is left once deletions are flushed.
    void screenClosingItselfOnActivation()
    {
        MDIForm1* m = signInAs("E001");
        QVERIFY(m);
        Screens::show<ClosesOnActivation>();
        QVERIFY(!Screens::existing<ClosesOnActivation>());
        Screens::show<TopLevelClosesOnActivation>();
        QVERIFY(!Screens::existing<TopLevelClosesOnActivation>());
        // A modal screen that closes at once does not wait.
        Screens::showModal<ModalClosesOnActivation>();
        QVERIFY(!Screens::existing<ModalClosesOnActivation>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m->mdiArea->subWindowList().isEmpty());
    }

    // Setting CommandLine puts log-off into hand-back mode. The hand-back file in the fixture
    // folder is written over completely, so the old two lines are gone. One activate request is
    // recorded. Child screens close, but the main window and the current post stay. Nothing ends
    // the program.
    void logOffInLauncherModeHandsBack()
    {
        MDIForm1* m = signInAs("E001");
        Shell::registerCommand("票据入库", [] { Screens::show<CountingScreen>(); });
        m->menuControl("票据入库")->trigger();
        Connection::CommandLine = "E001,张伟,D0101,财务部,P001,财务经理,01,职能部门,01,管理岗";
        QFile old(QDir(f->dir()).filePath("Command.Dll"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\nsecond line\r\n");
        old.close();

        m->menuControl("注销")->trigger();
        QVERIFY(!Screens::existing<CountingScreen>());
        QVERIFY(Screens::existing<MDIForm1>());
        QVERIFY(!Screens::existing<frmLogin>());
        QFile file(QDir(f->dir()).filePath("Command.Dll"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\xD7\xA2\xCF\xFA\r\n"));
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].kind, QStringLiteral("activate"));
        QCOMPARE(requests[0].target, QStringLiteral("Karsodel系统2011版"));
        QCOMPARE(Module1::LoginPostCode, QStringLiteral("P001"));
        QCOMPARE(f->ended(), 0);
    }

    void logOffReportsAnUnwritableHandBack()
    {
        MDIForm1* m = signInAs("E001");
        Connection::CommandLine = "E001,张伟,D0101,财务部,P001,财务经理,01,职能部门,01,管理岗";
        // The program folder is pointed at a folder that does not exist. Writing the hand-back
        // file fails, a failure box is shown, and no activate request is made.
        Platform::setProgramFolder(QDir(f->dir()).filePath("no/such/folder"));
        m->menuControl("注销")->trigger();
        QVERIFY(Dialogs::shown().back().prompt.startsWith(QStringLiteral("注销失败")));
        QVERIFY(requests.empty());
    }

    void reloginUnderAnotherPostLeavesOnlyItsRights()
    {
        MDIForm1* m = signInAs("E002", "P002");
        QCOMPARE(enabledCommands(m), unite({fixedOnly, financeCommands}));
        Shell::registerCommand("报销支付确认", [] { Screens::show<CountingScreen>(); });
        m->menuControl("报销支付确认")->trigger();

        bool sawDialog = false;
        // The timer is queued before the trigger, because 注销 shows the dialog and does not return
        // until the dialog is done. The lambda therefore runs while the dialog is open. It checks
        // that the child screen is already closed, the list is hidden and the password is empty,
        // and then signs in under P004.
        QTimer::singleShot(0, this, [&] {
            frmLogin* l = Screens::existing<frmLogin>();
            QVERIFY(l);
            sawDialog = true;
            QCOMPARE(l->Tag, QStringLiteral("切换"));
            QVERIFY(l->List1->isHidden());
            QVERIFY(l->txtPassword->text().isEmpty());
            QVERIFY(!Screens::existing<CountingScreen>());
            l->TxtUser->setText("E002");
            l->txtPassword->setText("1234");
            l->cmdOK->click();
            choosePost(l, "P004");
        });
        m->menuControl("注销")->trigger();
        QVERIFY(sawDialog);
        QVERIFY(!Screens::existing<frmLogin>());
        QCOMPARE(Module1::LoginPostCode, QStringLiteral("P004"));
        // Only P004's rights remain; the finance commands from P002 are off again. The same main
        // window is kept.
        QCOMPARE(enabledCommands(m), unite({fixedOnly, billCommands, statsCommands}));
        QCOMPARE(Screens::existing<MDIForm1>(), m);
    }

    void reloginAsSuperUserRestoresTheLayout()
    {
        MDIForm1* m = signInAs("E005", "P006");
        QCOMPARE(enabledCommands(m), unite({fixedOnly}));
        // The super user signs in through the queued lambda, as in the case above. The menus go
        // back to the full layout, minus the voucher layout.
        QTimer::singleShot(0, this, [] {
            frmLogin* l = Screens::existing<frmLogin>();
            l->TxtUser->setText("rotUq");
            l->txtPassword->setText("kavelo");
            l->cmdOK->click();
        });
        m->menuControl("注销")->trigger();
        QStringList expected = allCommands;
        expected.removeAll("报销凭证格式设置");
        expected.sort();
        QCOMPARE(enabledCommands(m), expected);
        QCOMPARE(Module1::LoginUserCode, QStringLiteral("总控人员"));
    }

    // However the program ends, the ending work runs once, before it ends.
    void quittingRunsTheEndingWorkOnce()
    {
        MDIForm1* m = signInAs("E001");
        int runs = 0;
        int endedBefore = -1;
        Platform::setEndingWork([&] {
            ++runs;
            endedBefore = f->ended();
        });
        m->menuControl("退出")->trigger();
        QCOMPARE(runs, 1);
        QCOMPARE(endedBefore, 0);
        QCOMPARE(f->ended(), 1);
        m->menuControl("退出")->trigger();
        QCOMPARE(runs, 1);
        QCOMPARE(f->ended(), 2);
    }

    void cancellingTheReloginEndsTheProgram()
    {
        MDIForm1* m = signInAs("E001");
        QTimer::singleShot(0, this, [this] {
            frmLogin* l = Screens::existing<frmLogin>();
            l->cmdCancel->click();
            QCOMPARE(f->ended(), 1);
            // The end is only counted by the fixture, so the dialog is unloaded here for the modal
            // 注销 call to return.
            Screens::unload(l, false); // the test goes on where the program would end
        });
        m->menuControl("注销")->trigger();
        QCOMPARE(f->ended(), 1);
    }

    void closingTheReloginWindowEndsTheProgram()
    {
        // A failed try empties the record; closing the window afterwards must
        // not leave the previous post's menus in use.
        MDIForm1* m = signInAs("E001");
        // The wrong password refuses the sign-in without ending the program. Closing the window
        // then ends it, so the menus of the earlier post are never used again.
        QTimer::singleShot(0, this, [this] {
            frmLogin* l = Screens::existing<frmLogin>();
            l->TxtUser->setText("E002");
            l->txtPassword->setText("wrong");
            l->cmdOK->click();
            QCOMPARE(f->ended(), 0);
            l->close();
            QCOMPARE(f->ended(), 1);
        });
        m->menuControl("注销")->trigger();
        QCOMPARE(f->ended(), 1);
        QVERIFY(!Screens::existing<frmLogin>());
    }

    void quitAndContact()
    {
        MDIForm1* m = signInAs("E001");
        m->menuControl("联系我们")->trigger();
        // Without an address in the settings, a box is shown and no request is made. Once the
        // setting is written, the next trigger records a url request for exactly that address.
        QCOMPARE(Dialogs::shown().size(), size_t(1)); // no address set
        f->writeSettings({{"Web/ContactUrl", "https://www.example.com/"}});
        m->menuControl("联系我们")->trigger();
        QCOMPARE(requests.back().kind, QStringLiteral("url"));
        QCOMPARE(requests.back().target, QStringLiteral("https://www.example.com/"));

        // On a desktop with no browser for the address, the same message.
        Desktop::setRecorder(nullptr);
        QTemporaryDir empty;
        std::vector<std::unique_ptr<ScopedEnv>> desktop;
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            desktop.push_back(std::make_unique<ScopedEnv>(v, empty.path()));
        Dialogs::clearShown();
        m->menuControl("联系我们")->trigger();
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList{QStringLiteral("无法打开联系我们的网页，请检查网页浏览器和联系网址的设置。")});
        m->menuControl("退出")->trigger();
        QCOMPARE(f->ended(), 1);
    }

    // In every row, rightEnd is the width minus 4000. The slices start at 9150 and step by 300
    // while they stay below rightEnd. So 14000 gives three slices and 10000, exactly 13150 gives
    // none, and 13151 gives one slice at 9150.
    void bannerSlices_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("slices");
        QTest::addColumn<int>("rightEnd");
        QTest::newRow("14000") << 14000 << QList<int>{9150, 9450, 9750} << 10000;
        QTest::newRow("13150 exactly") << 13150 << QList<int>{} << 9150;
        QTest::newRow("13151") << 13151 << QList<int>{9150} << 9151;
        QTest::newRow("narrow") << 5000 << QList<int>{} << 1000;
    }
    // bannerLayout is a static function of the width alone, so it is checked here without any
    // window.
    void bannerSlices()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, slices);
        QFETCH(int, rightEnd);
        auto l = MDIForm1::bannerLayout(width);
        QCOMPARE(QList<int>(l.slices.begin(), l.slices.end()), slices);
        QCOMPARE(l.rightEnd, rightEnd);
    }

    void bannerAndBackgroundArePainted()
    {
        // The picture is copied into the fixture folder before sign-in, so the main window finds
        // it when it loads.
        QFile::copy(TestSupport::sourceFile("assets/MDI.BMP"), QDir(f->dir()).filePath("MDI.BMP"));
        MDIForm1* m = signInAs("E001");
        m->showNormal();
        m->resize(1200, 800);
        QCoreApplication::processEvents();
        // The right end of the strip is painted from the picture.
        const QImage& canvas = m->Picture1->canvas();
        QCOMPARE(canvas.width(), m->Picture1->width());
        // A pixel near the right end of the strip must be fully opaque, which shows that it was
        // painted.
        QVERIFY(qAlpha(canvas.pixel(canvas.width() - 5, 10)) == 255);
        QImage bg = m->backgroundImage();
        QCOMPARE(bg.size(), m->mdiArea->viewport()->size());
        // A top pixel and a bottom pixel differ, so the background is the picture and not a single
        // colour. After the resize, the background again matches the viewport's size.
        QVERIFY(bg.pixel(5, 5) != bg.pixel(5, bg.height() - 5)); // the picture, not a blank fill
        m->resize(900, 600);
        QCoreApplication::processEvents();
        QCOMPARE(m->backgroundImage().size(), m->mdiArea->viewport()->size());

        if (QString dir = qEnvironmentVariable("KARSODEL_SCREENSHOTS"); !dir.isEmpty()) {
            m->resize(1280, 800);
            QCoreApplication::processEvents();
            m->grab().save(QDir(dir).filePath("main-window.png"));
            auto* about = Screens::show<frmAbout>();
            about->grab().save(QDir(dir).filePath("about.png"));
        }
    }

    // The picture is decoded once, and a size the area had before takes
    // its stretched copy back.
    void backgroundIsDecodedOnceAndKeptPerSize()
    {
        const QString file = QDir(f->dir()).filePath("MDI.BMP");
        QFile::copy(TestSupport::sourceFile("assets/MDI.BMP"), file);
        MDIForm1* m = signInAs("E001");
        m->showNormal();
        m->resize(1200, 800);
        QCoreApplication::processEvents();
        const QImage first = m->backgroundImage();
        QVERIFY(QFile::remove(file));
        m->resize(900, 600);
        QCoreApplication::processEvents();
        QImage bg = m->backgroundImage();
        QCOMPARE(bg.size(), m->mdiArea->viewport()->size());
        QVERIFY(bg.pixel(5, 5) != bg.pixel(5, bg.height() - 5)); // still the picture
        m->resize(1200, 800);
        QCoreApplication::processEvents();
        QCOMPARE(m->backgroundImage().cacheKey(), first.cacheKey());
    }

    void backgroundWithoutPictureIsBlank()
    {
        MDIForm1* m = signInAs("E001");
        m->showNormal();
        m->resize(800, 600);
        QCoreApplication::processEvents();
        QImage bg = m->backgroundImage();
        QVERIFY(!bg.isNull());
        // Two opposite corners match, so the background is one flat fill, but it still exists as
        // an image.
        QCOMPARE(bg.pixel(3, 3), bg.pixel(bg.width() - 3, bg.height() - 3));
    }

    void aboutBox()
    {
        MDIForm1* m = signInAs("E001");
        m->menuControl("关于软件")->trigger();
        auto* about = Screens::existing<frmAbout>();
        QVERIFY(about);
        // The second trigger returns the same About screen instead of making a new one, and OK
        // unloads it.
        QCOMPARE(about->windowTitle(), QStringLiteral("关于Karsodel系统2011版"));
        QCOMPARE(about->Label7->text(), QStringLiteral("财务处理系统1.0.0"));
        about->cmdSysInfo->click();
        // System info is not available: a box is shown and no desktop request is made.
        QCOMPARE(Dialogs::shown().back().prompt, QStringLiteral("此时系统信息不可用"));
        QCOMPARE(Dialogs::shown().back().buttons, int(vbOKOnly));
        QCOMPARE(Dialogs::shown().back().title, QStringLiteral("财务处理"));
        QVERIFY(requests.empty());
        m->menuControl("关于软件")->trigger();
        QCOMPARE(Screens::existing<frmAbout>(), about);
        about->cmdOK->click();
        QVERIFY(!Screens::existing<frmAbout>());
        QString v;
        // The key is not found, so the call returns false and leaves the output string empty.
        QVERIFY(!frmAbout::GetKeyValue(0x80000002u, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", v));
        QVERIFY(v.isEmpty());
    }

    // CenterForm centres even a widget that is not in the MDI area, using the viewport's size.
    // With a 1000 by 600 viewport, the 200 by 100 widget goes to (400, 250). A widget 400 wider
    // and 200 taller gets (-200, -100), since the position is not clamped.
    void centerForm()
    {
        MDIForm1* m = signInAs("E001");
        m->showNormal();
        m->resize(1000, 700);
        QCoreApplication::processEvents();
        QSize inner = m->mdiArea->viewport()->size();
        QWidget small;
        small.resize(200, 100);
        Connection::CenterForm(&small);
        QCOMPARE(small.pos(), QPoint((inner.width() - 200) / 2, (inner.height() - 100) / 2));
        QWidget big;
        big.resize(inner.width() + 400, inner.height() + 200);
        Connection::CenterForm(&big);
        QCOMPARE(big.pos(), QPoint(-200, -100)); // no clamping
    }

    // The filter returns the key to accept it, or 0 to refuse it with a message. 8 and 13 pass
    // through. A second point is refused with its own message. A minus passes even at the end of
    // the text. A letter, a plus or a blank gets the digits-only message.
    void numKeyFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("digit") << "12" << int('7') << int('7') << "";
        QTest::newRow("backspace") << "12" << 8 << 8 << "";
        QTest::newRow("enter") << "12" << 13 << 13 << "";
        QTest::newRow("first point") << "12" << int('.') << int('.') << "";
        QTest::newRow("second point") << "1.2" << int('.') << 0 << "小数点已经存在";
        QTest::newRow("minus anywhere") << "12-" << int('-') << int('-') << "";
        QTest::newRow("letter") << "12" << int('a') << 0 << "只能输入数字和小数点";
        QTest::newRow("plus") << "" << int('+') << 0 << "只能输入数字和小数点";
        QTest::newRow("blank") << "" << int(' ') << 0 << "只能输入数字和小数点";
    }
    // Each row starts from a fresh line edit holding the row's text. When the row has no message,
    // no box may be shown at all.
    void numKeyFilter()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(QString, message);
        QLineEdit box(text);
        QCOMPARE(Connection::NumKeyFilter(key, &box), result);
        if (message.isEmpty()) {
            QVERIFY(Dialogs::shown().empty());
        } else {
            QCOMPARE(Dialogs::shown().size(), size_t(1));
            QCOMPARE(Dialogs::shown()[0].prompt, message);
            QCOMPARE(Dialogs::shown()[0].buttons, int(vbOKOnly));
        }
    }

    // The whole text is selected, so typing would replace the point, yet '.' is still refused. The
    // filter checks the text as it is, not the selection.
    void selectedPointIsStillRefused()
    {
        QLineEdit box("1.5");
        box.selectAll();
        QCOMPARE(Connection::NumKeyFilter('.', &box), 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
