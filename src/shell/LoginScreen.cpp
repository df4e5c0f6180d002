/*
 * frmLogin is a frameless dialog that places its boxes, buttons, version label and post list at
 * fixed coordinates and paints its own heading and captions. Form_Load first tries to sign on from
 * the launcher's command line. Failing that, cmdOK_Click clears the record, connects and calls
 * confirm, which accepts the super user or checks the password and lists the user's current posts.
 * List1_DblClick copies the chosen post into Module1's globals. A Tag of "切换" marks a re-login,
 * which only unloads the dialog instead of opening the main window; Cancel and any other close end
 * the program.
 */
#include "shell/LoginScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Settings.h"
#include "shell/Connection.h"
#include "shell/MainWindow.h"
#include "shell/SignIn.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using Platform::toPixels;

// Set by main before the screen loads; Form_Load copies it into Connection::CommandLine.
QString frmLogin::StartupCommandLine;

using namespace Forms;

namespace {

QString setting(const QString& section, const QString& key, const QString& def = QString())
{
    return GetSetting(Platform::SettingsApp, section, key, def);
}

} // namespace

frmLogin::frmLogin()
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Karsodel系统"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The positions below are in the units toPixels converts: paintEvent draws the captions at the
    // same y values (1050, 1440) and height (254) as the two boxes.
    fixedFormSize(this, 5115, 3420);

    TxtUser = textBox(this, QStringLiteral("TxtUser"), {2070, 1050, 1755, 254});
    txtPassword = textBox(this, QStringLiteral("txtPassword"), {2070, 1440, 1755, 254});
    // Their captions are painted (paintEvent): a screen reader reads them
    // by these names.
    TxtUser->setAccessibleName(QStringLiteral("用户名称"));
    txtPassword->setAccessibleName(QStringLiteral("用户密码"));
    cmdOK = button(this, QStringLiteral("cmdOK"), QStringLiteral("登录"), {2130, 1860, 746, 300});
    cmdCancel = button(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), {3060, 1860, 746, 300});
    Label1 = label(this, QStringLiteral("Label1"), QString(), {4260, 600, 750, 300});
    List1 = listBox(this, QStringLiteral("List1"), {2070, 1710, 2895, 930});
    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("请您选择要登录的岗位"), {1200, 1800, 885, 585});

    // Both boxes are frameless and filtered by eventFilter, which selects their text on focus and
    // turns Enter into a move to the next control.
    for (QLineEdit* e : {TxtUser, txtPassword}) {
        e->setFrame(false);
        e->installEventFilter(this);
    }
    TxtUser->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // The password shows as "*". Its box gets one style sheet only: a
    // second one would leave the mask character of the first.
    txtPassword->setStyleSheet(QStringLiteral("QLineEdit { background: white; lineedit-password-character: 42; }"));
    // Enter on a focused button presses it.
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        // With autoDefault, Enter on a focused button presses it.
        b->setAutoDefault(true);
        b->setStyleSheet(
            QStringLiteral("QPushButton { color: white; border: 1px solid #2b5f8f; border-radius: 3px;"
                           " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5b9bd5, stop:1 #2e75b6); }"
                           "QPushButton:focus { border: 1px solid #0b2a4a; }"
                           "QPushButton:pressed { background: #245d91; }"));
    }
    Label1->setStyleSheet(QStringLiteral("color: #0000ff; background: transparent;"));
    // The post list and its prompt stay hidden until confirm finds more than one post.
    List1->hide();
    Label2->setWordWrap(true);
    QFont small = Label2->font();
    small.setPixelSize(11);
    Label2->setFont(small);
    Label2->setStyleSheet(QStringLiteral("color: #ff8000; background: transparent;"));
    Label2->hide();

    // Tab order: user name, password, 登录, 取消, post list.
    setTabOrder(TxtUser, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, List1);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    // Filtered so that Enter on a chosen post acts as a double-click.
    List1->installEventFilter(this);

    // Centres the dialog on the primary screen's available area; with no screen it keeps its
    // position.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = s->availableGeometry();
        move(r.center() - rect().center());
    }
}

// The dialog's own picture: heading and the two captions beside the boxes.
void frmLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Stops at 0.28 and 0.29 make an almost hard edge: a dark blue band over the top 28% and a
    // light body below.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1f, 0x5c, 0x99));
    g.setColorAt(0.28, QColor(0x3f, 0x86, 0xc8));
    g.setColorAt(0.29, QColor(0xee, 0xf4, 0xfb));
    g.setColorAt(1, QColor(0xd6, 0xe6, 0xf5));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x1f, 0x5c, 0x99));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The heading is centred in a band toPixels(800) high, 8 pixels from the top.
    p.drawText(QRect(0, 8, width(), toPixels(800)), Qt::AlignCenter, QStringLiteral("系统登录"));

    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x30, 0x40));
    // Captions are right-aligned in a box that runs from 900 to 2000, so they end just left of the
    // input boxes at 2070.
    p.drawText(QRect(toPixels(900), toPixels(1050), toPixels(1100), toPixels(254)), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("用户名称"));
    p.drawText(QRect(toPixels(900), toPixels(1440), toPixels(1100), toPixels(254)), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("用户密码"));
}

// True when the screen was opened for a re-login after a log-off.
bool frmLogin::reloginMode() const
{
    return Tag == QStringLiteral("切换");
}

void frmLogin::Form_Load()
{
    Connection::CommandLine = StartupCommandLine;
    // A successful command-line sign-on opens the main window and unloads this screen before it is
    // ever shown; StartUp then skips showing it.
    if (!Connection::CommandLine.isEmpty() && CommandLineSignOn()) {
        Shell::showMainWindow();
        Screens::unload(this, false);
        return;
    }
    // For example, version 1.0 reads "V1.0版".
    Label1->setText(QStringLiteral("V%1.%2版").arg(Platform::versionMajor()).arg(Platform::versionMinor()));
}

bool frmLogin::CommandLineSignOn()
{
    // Fields follow the record's order, so fields[0] is the user code and fields[4] the post code;
    // any extra fields are ignored.
    const QStringList fields = Connection::CommandLine.split(QLatin1Char(','));
    // Fewer than the record's ten fields is no sign-on: the dialog is shown.
    if (fields.size() < 10)
        return false;
    // A failed connection here shows its message and falls back to the dialog instead of ending
    // the program.
    if (!ReadSettingsAndConnect())
        return false;
    // Only the user code and the post are taken from the line; the rest of
    // the record is read for them, so a forged name or department is never
    // used. The line is only trusted for a current employee who holds the
    // post now.
    std::optional<LoginPost> post;
    try {
        // A database error is shown and the dialog is offered instead.
        post = SignIn::currentPost(fields[0], fields[4]);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return false;
    }
    if (post) {
        auto record = Module1::loginRecord();
        // All ten values come from the post that was read, not from the command line.
        for (int i = 0; i < 10; ++i)
            *record[static_cast<size_t>(i)] = post->fields[static_cast<size_t>(i)];
        return true;
    }
    MsgBox(QStringLiteral("启动参数中的用户或岗位无效，请输入用户名和密码登录。"), vbInformation);
    return false;
}

// Reads the company names and the database settings, then opens the connection. The company names
// are set even when the connection fails. Edition defaults to "2000" when unset.
bool frmLogin::ReadSettingsAndConnect()
{
    Module1::CompanyName = setting(QStringLiteral("CompanyName"), QStringLiteral("Name"));
    Module1::CompanyNameEng = setting(QStringLiteral("CompanyName"), QStringLiteral("Name_ENG"));
    Connection::DbEdition = setting(QStringLiteral("DBConfig"), QStringLiteral("Edition"), QStringLiteral("2000"));
    QString svr = setting(QStringLiteral("DBConfig"), QStringLiteral("Svr"));
    QString uid = setting(QStringLiteral("DBConfig"), QStringLiteral("UID"));
    QString pwd = setting(QStringLiteral("DBConfig"), QStringLiteral("PWD"));
    QString dbname = setting(QStringLiteral("DBConfig"), QStringLiteral("DBname"));
    if (Connection::OpenConnection(uid, pwd, dbname, svr))
        return true;
    MsgBox(QStringLiteral("数据库连接失败!"), vbInformation, QStringLiteral("连接提示"));
    return false;
}

void frmLogin::cmdOK_Click()
{
    if (TxtUser->text().isEmpty()) {
        MsgBox(QStringLiteral("用户名不能为空!"), vbInformation);
        return;
    }
    if (txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("密码不能为空!"), vbInformation);
        return;
    }
    // The user name is emptied too, so a super-user sign-in never shows the
    // previous user's name.
    for (QString* v : Module1::loginRecord())
        v->clear();
    // Unlike the command-line path, a failed connection after pressing 登录 ends the program.
    if (!ReadSettingsAndConnect()) {
        Platform::EndProgram();
        return;
    }
    try {
        confirm();
    } catch (const Db::DbError& e) {
        // Database errors from confirm show their number and text, titled with the executable's
        // name.
        MsgBox(Forms::errorNumberAndText(e, QStringLiteral(" ")), vbInformation, Platform::exeBaseName());
    }
}

void frmLogin::confirm()
{
    const QString user = TxtUser->text();
    const QString password = txtPassword->text();

    // The super user takes no post: the record stays cleared except for the marker user code, so a
    // log-off's re-login just closes the dialog.
    if (SignIn::isSuperUser(user, password)) {
        Module1::LoginUserCode = Module1::SuperUserMarker;
        if (reloginMode())
            Screens::unload(this, false);
        else
            Shell::showMainWindow();
        return;
    }

    // Returns the user's code when the name and password match, nothing otherwise.
    const std::optional<QString> code = SignIn::checkPassword(user, password);
    if (!code) {
        MsgBox(QStringLiteral("用户名或密码不正确,请重新输入!"), vbInformation);
        return;
    }

    // PostRecords and List1 are filled in the same loop, so a list row indexes its record.
    PostRecords = SignIn::currentPosts(*code);
    List1->clear();
    for (const LoginPost& post : PostRecords)
        List1->addItem(SignIn::postEntry(post));
    // No posts: the message is shown and the list stays hidden, so the user can try another name.
    if (PostRecords.empty()) {
        MsgBox(QStringLiteral("对不起，您没有岗位，请选择系统管理员"), vbOKOnly);
        return;
    }
    // A single post is signed in at once, as if it had been double-clicked.
    if (PostRecords.size() == 1) {
        List1->setCurrentRow(0);
        List1_DblClick();
        return;
    }
    Label2->show();
    List1->show();
    List1->setFocus();
}

void frmLogin::List1_DblClick()
{
    int row = List1->currentRow();
    // A row outside PostRecords, such as -1 for no selection, does nothing.
    if (row < 0 || row >= static_cast<int>(PostRecords.size()))
        return; // no entry chosen: nothing to sign in with
    auto record = Module1::loginRecord();
    // Values are trimmed here, whereas the command-line path copies them as read.
    for (int i = 0; i < 10; ++i)
        *record[i] = PostRecords[row].fields[i].trimmed();
    // On a re-login the existing main window stays; unloading the dialog hands control back to it.
    if (!reloginMode())
        Shell::showMainWindow();
    Screens::unload(this, false);
}

void frmLogin::cmdCancel_Click()
{
    Platform::EndProgram();
}

void frmLogin::reject()
{
    // The window manager's close: without it the re-login would hand back
    // to the main window with the previous post's menus still enabled.
    cmdCancel_Click();
    // cmdCancel_Click runs first, then the dialog's normal rejection.
    QDialog::reject();
}

// Handles key and focus events of the post list and both text boxes; everything else goes to
// QDialog.
bool frmLogin::eventFilter(QObject* obj, QEvent* e)
{
    // Enter on a chosen post chooses it, as a double-click does.
    if (obj == List1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && List1->currentItem()) {
            List1_DblClick();
            return true;
        }
    }
    if (obj == TxtUser || obj == txtPassword) {
        auto* box = static_cast<QLineEdit*>(obj);
        if (e->type() == QEvent::FocusIn) {
            // Returning to the user box hides the post list, so a changed name needs a new 登录.
            if (box == TxtUser) {
                List1->hide();
                Label2->hide();
            }
            // Deferred with a zero timer so it runs after the focus event is handled, and the
            // mouse press that gave focus does not undo the selection.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Enter in the user box moves to the password box, and in the password box to 登录; the
            // key is consumed.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                (box == TxtUser ? txtPassword : static_cast<QWidget*>(cmdOK))->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QDialog::eventFilter(obj, e);
}

// Loading runs Form_Load. If that signed on from the command line and unloaded the screen, the
// loaded screen is no longer the existing one, and nothing is shown.
void frmLogin::StartUp()
{
    frmLogin* login = Screens::load<frmLogin>();
    if (Screens::existing<frmLogin>() == login)
        Screens::showModeless(login);
}
