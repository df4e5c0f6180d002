#include "shell/AboutScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "shell/Helpers.h"
#include "shell/MainWindow.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace Forms;

frmAbout::frmAbout()
{
    Shell::initResources();
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于Karsodel系统2011版"));
    // Fixed frame without control box: 确定 (Enter or Esc) closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    fixedFormSize(this, 8640, 7080);

    Picture1 = label(this, QStringLiteral("Picture1"), QString(), {0, 0, 8640, 810});
    Label7 = label(this, QStringLiteral("Label7"), QString(), {240, 1080, 4935, 255});
    // The etched rule: a grey line with a white one below it, one pixel
    // (15 twips) high each.
    Line1[0] = panel(this, QStringLiteral("Line1(0)"), {60, 5790, 8640 - 60, Platform::TwipsPerPixel});
    Line1[1] = panel(this, QStringLiteral("Line1(1)"), {60, 5760, 8640 - 60, Platform::TwipsPerPixel});
    cmdOK = button(this, QStringLiteral("cmdOK"), QStringLiteral("确定"), {7395, 6075, 1140, 345});
    cmdSysInfo = button(this, QStringLiteral("cmdSysInfo"), QStringLiteral("系统信息"), {7410, 6525, 1125, 345});

    Picture1->setPixmap(QPixmap(QStringLiteral(":/shell/banner.png")));
    Picture1->setScaledContents(false);
    for (int i = 0; i < 2; ++i) {
        Line1[i]->setAutoFillBackground(true);
        QPalette p = Line1[i]->palette();
        p.setColor(QPalette::Window, i == 1 ? QColor(128, 128, 128) : Qt::white);
        Line1[i]->setPalette(p);
    }
    cmdOK->setAutoDefault(true);
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, [this] { Screens::unload(this); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
}

void frmAbout::Form_Load()
{
    Connection::CenterForm(this);
    Label7->setText(QStringLiteral("财务处理系统%1.%2.%3")
                        .arg(Platform::versionMajor())
                        .arg(Platform::versionMinor())
                        .arg(Platform::versionRevision()));
}

bool frmAbout::GetKeyValue(quint32, const QString&, const QString&, QString& KeyVal)
{
    KeyVal.clear();
    return false;
}

void frmAbout::StartSysInfo()
{
    // The tool's path would come from the registry, and a program named
    // there is never started: the box says the information is unavailable.
    MsgBox(QStringLiteral("此时系统信息不可用"), vbOKOnly);
}

void frmAbout::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
