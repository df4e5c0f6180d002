// Sign-in driven as a user would. With KARSODEL_TEST_ODBC set to an ODBC
// driver name, every case goes through unixODBC instead of the embedded
// driver.

#include "TestSupport.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "shell/Connection.h"
#include "shell/LoginRecord.h"
#include "shell/LoginScreen.h"
#include "shell/MainWindow.h"
#include "shell/SignIn.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

using TestSupport::Fixture;

// Each case gets a fresh demo fixture from init and drives frmLogin through its own widgets. It
// then checks three things: the login fields shared through Module1, which screens are loaded, and
// the dialogs the fixture records. cleanup unloads every screen, so no dialog or main window
// carries over into the next case.
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Read once for each test object. When it is empty, dbSettings adds nothing and every case
    // uses the fixture's own database settings. When it is set, every settings() call also writes
    // a server and this driver name, so the same cases run against that route.
    QString odbcDriver = qEnvironmentVariable("KARSODEL_TEST_ODBC");

    // On the default route this returns an empty map, so the fixture's defaults stay untouched.
    // Otherwise it returns exactly two keys, Svr set to localhost and Driver set to the variable's
    // value. connectionStringAndCompanyNames reads Svr back from here to build its expected Data
    // Source.
    QMap<QString, QString> dbSettings() const
    {
        if (odbcDriver.isEmpty())
            return {};
        return {{"DBConfig/Svr", "localhost"}, {"DBConfig/Driver", odbcDriver}};
    }

    // The database keys are copied first and the extra keys written over them, so an extra key
    // wins on a clash. For example, failedCommandLineConnectionShowsTheDialog passes
    // DBConfig/Driver and replaces the driver from the environment on both routes. Everything is
    // then written in one writeSettings call.
    void settings(QMap<QString, QString> extra = {})
    {
        auto s = dbSettings();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            s[it.key()] = it.value();
        f->writeSettings(s);
    }

    // StartupCommandLine is set before anything loads, because StartUp reads it. Without a tag,
    // StartUp may sign on from the line and close the dialog, so the result can be null. With a
    // tag, the screen is loaded directly and its Tag set; the relogin cases pass "切换" here. The
    // return value is whatever frmLogin is loaded at the end.
    frmLogin* openDialog(const QString& commandLine = QString(), const QString& tag = QString())
    {
        frmLogin::StartupCommandLine = commandLine;
        if (tag.isEmpty()) {
            frmLogin::StartUp();
        } else {
            auto* l = Screens::load<frmLogin>();
            l->Tag = tag;
        }
        return Screens::existing<frmLogin>();
    }

    // The texts are set directly, but OK is pressed with a real mouse click. That way the button's
    // own handler does the whole check, just as it would for a user.
    void signIn(frmLogin* l, const QString& user, const QString& password)
    {
        l->TxtUser->setText(user);
        l->txtPassword->setText(password);
        QTest::mouseClick(l->cmdOK, Qt::LeftButton);
    }

    // Copies the values behind loginRecord's pointers in their given order. The expected ten-item
    // lists follow that order: user code, name, department code, department, post code, post, and
    // then two code-and-name pairs.
    QStringList record() const
    {
        QStringList r;
        for (QString* v : Module1::loginRecord())
            r << *v;
        return r;
    }

private slots:
    // The login fields live on between cases, so each one is cleared here. Otherwise a case that
    // expects an empty code could see the previous case's sign-in.
    void init()
    {
        f = std::make_unique<Fixture>(Fixture::Demo);
        settings();
        for (QString* v : Module1::loginRecord())
            v->clear();
    }

    // The posted DeferredDelete events are flushed so that unloaded screens are really destroyed.
    // Scripted dialogs are switched off again in case a case switched them on. The fixture is
    // reset last, after every screen that could still use it has gone.
    void cleanup()
    {
        for (Screens::Screen* s : Screens::loaded())
            Screens::unload(s, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dialogs::setScripted(false);
        f.reset();
    }

    // Before sign-in, neither the post list nor its label is visible. The screenshots are taken
    // only when KARSODEL_SCREENSHOTS names a folder. The second picture is taken after signing in
    // as E002, who holds two posts, so it shows the post list.
    void versionLabelWithoutCommandLine()
    {
        frmLogin* l = openDialog();
        QVERIFY(l);
        QCOMPARE(l->Label1->text(), QStringLiteral("V1.0版"));
        QVERIFY(!l->List1->isVisible());
        QVERIFY(!l->Label2->isVisible());
        // The password shows as stars.
        QTest::keyClicks(l->txtPassword, "12a");
        // Three typed characters show as three stars. The field is cleared afterwards so that the
        // screenshot branch starts from an empty password.
        QCOMPARE(l->txtPassword->displayText(), QStringLiteral("***"));
        l->txtPassword->clear();
        if (QString dir = qEnvironmentVariable("KARSODEL_SCREENSHOTS"); !dir.isEmpty()) {
            l->grab().save(QDir(dir).filePath("login.png"));
            signIn(l, "E002", "1234");
            l->grab().save(QDir(dir).filePath("login-posts.png"));
        }
    }

    // An employee with exactly one post is signed on at once. The whole record is filled, the main
    // window replaces the dialog, and no message is shown.
    void onePostSignsInAtOnce()
    {
        frmLogin* l = openDialog();
        signIn(l, "E001", "1234");
        QCOMPARE(record(), QStringList({"E001", "张伟", "D0101", "财务部", "P001", "财务经理", "01", "职能部门", "01",
                                        "管理岗"}));
        QVERIFY(Screens::existing<MDIForm1>());
        QVERIFY(!Screens::existing<frmLogin>());
        QVERIFY(Dialogs::shown().empty());
        // Only on the ODBC route does the test check which kind of connection the shared Db was
        // opened with.
        if (!odbcDriver.isEmpty())
            QCOMPARE(Db::shared().target.kind, Db::Target::Odbc);
    }

    // A user with two posts keeps the dialog open and lists both posts. Nothing is chosen yet, so
    // LoginPostCode stays empty until a row is picked.
    void twoPostsShowTheListAndTheChoiceIsTrimmed()
    {
        frmLogin* l = openDialog();
        // A trailing blank in the user code is looked up and listed with it;
        // the password is matched trimmed. (SQLite behind ODBC compares
        // trailing blanks; the server and the embedded file do not.)
        const QString user = odbcDriver.isEmpty() ? "E002 " : "E002";
        signIn(l, user, "  1234 ");
        QVERIFY(Screens::existing<frmLogin>());
        QVERIFY(!l->List1->isHidden());
        QVERIFY(!l->Label2->isHidden());
        QStringList entries;
        for (int i = 0; i < l->List1->count(); ++i)
            entries << l->List1->item(i)->text();
        // The entries are sorted before comparing, because the test does not rely on the order the
        // rows come back in.
        entries.sort();
        QCOMPARE(entries, QStringList({"出纳组 出纳(主要)", "财务部 票据管理员(兼职)"}));
        QCOMPARE(l->PostRecords.size(), size_t(2));
        QCOMPARE(l->PostRecords[0].fields[0], QStringLiteral("E002")); // the stored code, not the typed one
        QVERIFY(Module1::LoginPostCode.isEmpty());

        // The row order is not fixed, so the test picks the row by its text and not by a fixed
        // index. List1_DblClick is called directly, which does the same as a double-click.
        int pick = l->List1->item(0)->text().contains("票据管理员") ? 0 : 1;
        l->List1->setCurrentRow(pick);
        l->List1_DblClick();
        QCOMPARE(record(), QStringList({"E002", "李娜", "D0101", "财务部", "P004", "票据管理员", "01", "职能部门", "02",
                                        "财务岗"}));
        QVERIFY(Screens::existing<MDIForm1>());
        QVERIFY(!Screens::existing<frmLogin>());
    }

    // Each row gives the prompt and the button style expected. Empty fields and wrong credentials
    // show vbInformation. A user with no post held (E009, E010) gets vbOKOnly. Input containing
    // quotes is refused with the same message as any other wrong credentials.
    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");
        QTest::newRow("empty user") << ""
                                    << "1234"
                                    << "用户名不能为空!" << int(vbInformation);
        QTest::newRow("empty password") << "E001"
                                        << ""
                                        << "密码不能为空!" << int(vbInformation);
        QTest::newRow("wrong password") << "E001"
                                        << "4321"
                                        << "用户名或密码不正确,请重新输入!" << int(vbInformation);
        QTest::newRow("password case") << "E001"
                                       << "1234X"
                                       << "用户名或密码不正确,请重新输入!" << int(vbInformation);
        QTest::newRow("left employee") << "E009"
                                       << "1234"
                                       << "对不起，您没有岗位，请选择系统管理员" << int(vbOKOnly);
        QTest::newRow("ended post") << "E010"
                                    << "1234"
                                    << "对不起，您没有岗位，请选择系统管理员" << int(vbOKOnly);
        QTest::newRow("quote in user") << "' or '1'='1"
                                       << "1234"
                                       << "用户名或密码不正确,请重新输入!" << int(vbInformation);
        QTest::newRow("quote in password") << "E001"
                                           << "' or '1'='1"
                                           << "用户名或密码不正确,请重新输入!" << int(vbInformation);
        QTest::newRow("quote in both") << "' or '1'='1"
                                       << "' or '1'='1"
                                       << "用户名或密码不正确,请重新输入!" << int(vbInformation);
    }
    // Every refusal shows exactly one box under the same title. The very same dialog instance
    // stays open, and no main window is made. Both login codes stay empty, and the program is not
    // ended.
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, buttons);
        frmLogin* l = openDialog();
        signIn(l, user, password);
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QCOMPARE(Dialogs::shown()[0].prompt, message);
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("财务处理"));
        QCOMPARE(Dialogs::shown()[0].buttons, buttons);
        QCOMPARE(Screens::existing<frmLogin>(), l);
        QVERIFY(!Screens::existing<MDIForm1>());
        QVERIFY(Module1::LoginUserCode.isEmpty());
        QVERIFY(Module1::LoginPostCode.isEmpty());
        QCOMPARE(f->ended(), 0);
    }

    // The super user's name and password come only from the settings. Signing in with them stores
    // the fixed code 总控人员 as the user, leaves the post empty, and opens the main window.
    void superUserFromSettings()
    {
        settings({{"Login/SuperUser", "rotUq"}, {"Login/SuperPassword", "kavelo"}});
        frmLogin* l = openDialog();
        signIn(l, "rotUq", "kavelo");
        QCOMPARE(Module1::LoginUserCode, QStringLiteral("总控人员"));
        QVERIFY(Module1::LoginPostCode.isEmpty());
        QVERIFY(Screens::existing<MDIForm1>());
        QVERIFY(!Screens::existing<frmLogin>());
    }

    // An empty name or secret means that key is not written at all; superUserRules skips it. The
    // rows show that both keys are needed. Unlike the employee password rule, matching here is
    // exact: a leading blank or a change of case is refused.
    void superUserRules_data()
    {
        // The settings given, then what is typed; compared exactly as typed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("no settings, old default") << ""
                                                  << ""
                                                  << "rotUq"
                                                  << "kavelo" << false;
        QTest::newRow("name without password") << "chief"
                                               << ""
                                               << "chief"
                                               << "x" << false;
        QTest::newRow("password without name") << ""
                                               << "s3cret"
                                               << "x"
                                               << "s3cret" << false;
        QTest::newRow("both given") << "chief"
                                    << "s3cret"
                                    << "chief"
                                    << "s3cret" << true;
        QTest::newRow("blank before password") << "chief"
                                               << "s3cret"
                                               << "chief"
                                               << " s3cret" << false;
        QTest::newRow("name case") << "chief"
                                   << "s3cret"
                                   << "Chief"
                                   << "s3cret" << false;
    }
    // Whether the user was admitted is read only from LoginUserCode. Each refusal must end with
    // the usual wrong-credentials prompt. The super user path shows no box of its own.
    void superUserRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, secret);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, admitted);
        QMap<QString, QString> s;
        if (!name.isEmpty())
            s["Login/SuperUser"] = name;
        if (!secret.isEmpty())
            s["Login/SuperPassword"] = secret;
        settings(s);
        signIn(openDialog(), user, password);
        QCOMPARE(Module1::LoginUserCode == QStringLiteral("总控人员"), admitted);
        if (!admitted)
            QCOMPARE(Dialogs::shown().back().prompt, QStringLiteral("用户名或密码不正确,请重新输入!"));
    }

    // These rows pin down the employee rule. Case is ignored. Trailing blanks on the stored
    // password are ignored. The typed password is trimmed at both ends. A leading blank on the
    // stored one still counts. An empty stored password matches nothing, so "x" against "" is
    // false.
    void passwordRule_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << "Ab1"
                              << "Ab1" << true;
        QTest::newRow("case ignored") << "Ab1"
                                      << "aB1" << true;
        QTest::newRow("stored trailing blanks") << "Ab1   "
                                                << "Ab1" << true;
        QTest::newRow("typed blanks trimmed") << "Ab1"
                                              << "  Ab1 " << true;
        QTest::newRow("stored leading blank kept") << " Ab1"
                                                   << "Ab1" << false;
        QTest::newRow("other text") << "Ab1"
                                    << "Ab12" << false;
        QTest::newRow("empty stored") << ""
                                      << "x" << false;
    }
    // The rule is called directly, with no dialog and no database, so only passwordMatches is
    // tested here.
    void passwordRule()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QCOMPARE(SignIn::passwordMatches(stored, typed), matches);
    }

    // This chains the rules end to end. The stored "PassWord  " loses its trailing blanks and is
    // compared without case to the trimmed " password". The user "e001 " is found despite its case
    // and blank. The record still holds the stored code E001, not the typed one.
    void passwordComparedInTheClient()
    {
        // The same rule on every route: the row is read by code (case and end
        // blanks ignored) and compared here; the record keeps the stored code.
        f->exec("UPDATE 员工档案 SET 帐号密码 = 'PassWord  ' WHERE 工号 = 'E001';");
        signIn(openDialog(), "e001 ", " password");
        QCOMPARE(Module1::LoginUserCode, QStringLiteral("E001"));
        QCOMPARE(Module1::LoginPostCode, QStringLiteral("P001"));
    }

    void enterOnTheListChoosesThePost()
    {
        frmLogin* l = openDialog();
        signIn(l, "E002", "1234");
        QVERIFY(!l->List1->isHidden());
        l->List1->setCurrentRow(1);
        // The post code is read before the key is pressed, because accepting the choice unloads
        // the dialog. fields[4] is the post code, the same column choosePost matches on.
        const QString post = l->PostRecords[1].fields[4];
        QTest::keyClick(l->List1, Qt::Key_Return);
        QCOMPARE(Module1::LoginPostCode, post);
        QVERIFY(Screens::existing<MDIForm1>());
        QVERIFY(!Screens::existing<frmLogin>());
    }

    // With Tag set to "切换", a successful super user sign-in only closes the dialog; it does not
    // open a main window. The record still shows the super user code.
    void superUserInReloginModeOnlyCloses()
    {
        settings({{"Login/SuperUser", "rotUq"}, {"Login/SuperPassword", "kavelo"}});
        frmLogin* l = openDialog(QString(), QStringLiteral("切换"));
        signIn(l, "rotUq", "kavelo");
        QVERIFY(!Screens::existing<frmLogin>());
        QVERIFY(!Screens::existing<MDIForm1>());
        QCOMPARE(Module1::LoginUserCode, QStringLiteral("总控人员"));
    }

    // An employee in the same mode gets their post stored, but no main window is opened either.
    void employeeInReloginModeDoesNotShowMainWindow()
    {
        frmLogin* l = openDialog(QString(), QStringLiteral("切换"));
        signIn(l, "E001", "1234");
        QVERIFY(!Screens::existing<frmLogin>());
        QVERIFY(!Screens::existing<MDIForm1>());
        QCOMPARE(Module1::LoginPostCode, QStringLiteral("P001"));
    }

    // The cancel button and Escape each end the program once, so the count goes from 1 to 2. The
    // dialog object is still used after the first end, which shows that ending here does not
    // destroy it.
    void cancelEndsTheProgram()
    {
        frmLogin* l = openDialog();
        QTest::mouseClick(l->cmdCancel, Qt::LeftButton);
        QCOMPARE(f->ended(), 1);
        QTest::keyClick(l, Qt::Key_Escape);
        QCOMPARE(f->ended(), 2);
    }

    // The line is split on commas and needs at least ten fields: nine are refused and eleven are
    // accepted. Only the user code and the post code count. The forged row still expects the
    // stored name. A post the employee does not hold, an employee who has left, an ended post and
    // an unknown code are all refused.
    void commandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("signedOn");
        QTest::addColumn<QString>("name");
        QTest::newRow("ten fields") << "E001,张伟,D0101,财务部,P001,财务经理,01,职能部门,01,管理岗" << true << "张伟";
        QTest::newRow("eleven fields") << "E001,张伟,D0101,财务部,P001,财务经理,01,职能部门,01,管理岗,extra" << true
                                       << "张伟";
        // Only the code and the post come from the line; the rest is read.
        QTest::newRow("forged name and department")
            << "E001,假名,D9999,假部门,P001,假岗位,99,假类别,99,假岗" << true << "张伟";
        QTest::newRow("part-time post") << "E002,李娜,D0101,财务部,P004,票据管理员,01,职能部门,02,财务岗" << true
                                        << "李娜";
        QTest::newRow("nine fields") << "E001,张伟,D0101,财务部,P001,财务经理,01,职能部门,01" << false << "";
        QTest::newRow("post not held") << "E001,张伟,D0101,财务部,P004,票据管理员,01,职能部门,02,财务岗" << false << "";
        QTest::newRow("left employee") << "E009,周强,D02,华庭物业管理处,P007,收费员,02,物业管理处,03,业务岗" << false
                                       << "";
        QTest::newRow("ended post") << "E010,吴婷,D0201,华庭客服中心,P006,客服主管,03,班组,03,业务岗" << false << "";
        QTest::newRow("unknown user") << "X999,某人,D0101,财务部,P001,财务经理,01,职能部门,01,管理岗" << false << "";
    }
    // Connection::CommandLine keeps the line exactly as given, even when the sign-on is refused.
    // "Signed on" means the main window exists and the dialog has gone. A refusal leaves the name
    // and post empty. The full record is compared only for the P001 rows.
    void commandLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, signedOn);
        QFETCH(QString, name);
        openDialog(line);
        QCOMPARE(Connection::CommandLine, line);
        QCOMPARE(Screens::existing<MDIForm1>() != nullptr, signedOn);
        QCOMPARE(Screens::existing<frmLogin>() == nullptr, signedOn);
        QCOMPARE(Module1::LoginUserName, name);
        if (!signedOn)
            QVERIFY(Module1::LoginPostCode.isEmpty());
        else if (Module1::LoginPostCode == "P001")
            QCOMPARE(record(), QStringList({"E001", "张伟", "D0101", "财务部", "P001", "财务经理", "01", "职能部门",
                                            "01", "管理岗"}));
    }

    // Dropping the post table makes the command-line lookup fail. The dialog stays open and shows
    // exactly one prompt, which must name the table. Nobody is signed on.
    void commandLineDatabaseErrorIsShown()
    {
        f->exec("DROP TABLE 岗位员工new;");
        frmLogin* l = openDialog("E001,张伟,D0101,财务部,P001,财务经理,01,职能部门,01,管理岗");
        QVERIFY(l);
        QVERIFY(!Screens::existing<MDIForm1>());
        QCOMPARE(Dialogs::shownPrompts().size(), 1);
        QVERIFY2(Dialogs::shownPrompts()[0].contains("岗位员工new"), qPrintable(Dialogs::shownPrompts()[0]));
        QVERIFY(Module1::LoginUserCode.isEmpty());
    }

    // writeSettings creates the file, and then the whole DBConfig group is removed from it. The
    // expected string shows each missing value inserted as empty, inside the fixed pieces. Two
    // boxes follow in order: the error text, then the connection failure. The database stays
    // closed and the program ends once.
    void connectionSettingsStep()
    {
        // Every DBConfig value missing: the five fixed pieces joined, and the
        // edition reads 2000. (The embedded file then cannot be found.)
        f->writeSettings({{"DBConfig/DBname", ""}});
        QSettings(f->settingsPath(), QSettings::IniFormat).remove("DBConfig");
        frmLogin* l = openDialog();
        signIn(l, "E001", "1234");
        QCOMPARE(Connection::ConnString,
                 QStringLiteral("Provider=SQLOLEDB.1;Password=;Persist Security Info=False;User ID=;Initial "
                                "Catalog='';Data Source=''"));
        QCOMPARE(Connection::DbEdition, QStringLiteral("2000"));
        QCOMPARE(Dialogs::shown().size(), size_t(2));
        QVERIFY(Dialogs::shown()[0].prompt.startsWith(QStringLiteral("错误信息：")));
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("信息文本"));
        QCOMPARE(Dialogs::shown()[0].buttons, int(vbInformation));
        QCOMPARE(Dialogs::shown()[1].prompt, QStringLiteral("数据库连接失败!"));
        QCOMPARE(Dialogs::shown()[1].title, QStringLiteral("连接提示"));
        QVERIFY(!Db::shared().isOpen());
        QCOMPARE(f->ended(), 1);
    }

    // Values are placed into the string as they are; the semicolon inside "pw;x" is not escaped.
    // The catalog comes from the fixture. The data source is the server from dbSettings, which is
    // empty on the embedded route. The two company names are read from their own settings group.
    void connectionStringAndCompanyNames()
    {
        settings({{"DBConfig/UID", "sa"},
                  {"DBConfig/PWD", "pw;x"},
                  {"DBConfig/Edition", "2008R2"},
                  {"CompanyName/Name", "和美物业管理有限公司"},
                  {"CompanyName/Name_ENG", "Hemei Property"}});
        frmLogin* l = openDialog();
        signIn(l, "E001", "1234");
        QString svr = dbSettings().value("DBConfig/Svr");
        QCOMPARE(Connection::ConnString,
                 QStringLiteral("Provider=SQLOLEDB.1;Password=pw;x;Persist Security Info=False;User ID=sa;Initial "
                                "Catalog='test.db';Data Source='") +
                     svr + "'");
        QCOMPARE(Connection::DbEdition, QStringLiteral("2008R2"));
        QCOMPARE(Module1::CompanyName, QStringLiteral("和美物业管理有限公司"));
        QCOMPARE(Module1::CompanyNameEng, QStringLiteral("Hemei Property"));
    }

    // On the command-line route, a failed connection shows its two prompts, the second being the
    // failure message. Unlike the dialog route in connectionSettingsStep, the program is not
    // ended. The dialog stays open with its version label, so the user can try again.
    void failedCommandLineConnectionShowsTheDialog()
    {
        // A missing embedded file, or a driver that does not exist.
        settings({{"DBConfig/DBname", "missing.db"}, {"DBConfig/Driver", "NoSuchDriver"}});
        frmLogin* l = openDialog("E001,张伟,D0101,财务部,P001,财务经理,01,职能部门,01,管理岗");
        QVERIFY(l);
        QCOMPARE(Dialogs::shownPrompts().size(), 2);
        QCOMPARE(Dialogs::shownPrompts()[1], QStringLiteral("数据库连接失败!"));
        QVERIFY(!Screens::existing<MDIForm1>());
        QCOMPARE(f->ended(), 0);
        QCOMPARE(l->Label1->text(), QStringLiteral("V1.0版"));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
