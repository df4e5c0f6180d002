/*
 * Builds a status bar of numbered labels from a StatusBarLook. Panels are counted from 1. Odd
 * panels 1, 3 and 5 carry captions, and showLogin writes the user, department and post names into
 * panels 2, 4 and 6. An optional clock writes the date into clockPanel and the time into the panel
 * after it. panelText and setPanelText ignore panel numbers outside the bar, so the code that
 * fills it needs no range checks.
 */
#include "shell/LoginStatusBar.h"

#include "shell/Helpers.h"
#include "shell/Module1.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>

namespace Shell {

LoginStatusBar::LoginStatusBar(QWidget* parent, const QString& name, const StatusBarLook& look)
    : QStatusBar(parent), look_(look)
{
    setObjectName(name);
    setSizeGripEnabled(false);
    const QString captions[] = {QStringLiteral("操作员"), QStringLiteral("部门"), QStringLiteral("岗位")};
    for (int n = 1; n <= look.panels; ++n) {
        // captions[n / 2] maps panel 1 to 操作员, panel 3 to 部门 and panel 5 to 岗位; odd panels from 7
        // on stay empty.
        const bool caption = n <= 6 && n % 2 == 1;
        auto* l = new QLabel(caption ? captions[n / 2] + look.captionEnd : QString(), this);
        // Named "Panel3", or "<bar name>.Panel3" when qualifiedNames is set.
        l->setObjectName((look.qualifiedNames ? name + QStringLiteral(".Panel") : QStringLiteral("Panel")) +
                         QString::number(n));
        switch (look.frame) {
        case PanelFrame::None:
            break;
        case PanelFrame::Sunken:
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            break;
        case PanelFrame::Styled:
            l->setFrameShape(QFrame::StyledPanel);
            break;
        }
        // With stretchPanel set, only that panel stretches; otherwise every even (value) panel
        // does.
        const bool stretches = look.stretchPanel > 0 ? n == look.stretchPanel : n % 2 == 0;
        if (look.minimumWidth > 0 || look.stretchMinimumWidth > 0)
            l->setMinimumWidth(stretches && look.stretchPanel > 0 ? look.stretchMinimumWidth : look.minimumWidth);
        addWidget(l, stretches ? 1 : 0);
        panels_.push_back(l);
    }
    // The time is written once at construction; only Clock::Running refreshes it, every 1000 ms.
    if (look.clockPanel > 0 && look.clock != Clock::None) {
        showTime();
        if (look.clock == Clock::Running) {
            clock_ = new QTimer(this);
            connect(clock_, &QTimer::timeout, this, [this] { showTime(); });
            clock_->start(1000);
        }
    }
}

QString LoginStatusBar::panelText(int panel) const
{
    // A panel number outside 1..panelCount gives ""; setPanelText ignores it, so a clockPanel that
    // is the last panel loses its time text.
    return panel >= 1 && panel <= panelCount() ? panels_[panel - 1]->text() : QString();
}

void LoginStatusBar::setPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= panelCount())
        panels_[panel - 1]->setText(text);
}

void LoginStatusBar::showLogin()
{
    setPanelText(2, Module1::LoginUserName);
    setPanelText(4, Module1::LoginDeptName);
    setPanelText(6, Module1::LoginPostName);
}

void LoginStatusBar::showTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The running clock shows the client's short date and H:mm:ss. The other style shows
    // yyyy-MM-dd and HH:mm, as of construction.
    if (look_.clock == Clock::Running) {
        setPanelText(look_.clockPanel, shortDate(now.date()));
        setPanelText(look_.clockPanel + 1, now.time().toString(QStringLiteral("H:mm:ss")));
    } else {
        setPanelText(look_.clockPanel, now.date().toString(QStringLiteral("yyyy-MM-dd")));
        setPanelText(look_.clockPanel + 1, now.time().toString(QStringLiteral("HH:mm")));
    }
}

// A bare status bar with no panels and no size grip.
QStatusBar* plainStatusBar(QWidget* parent, const QString& name)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(name);
    bar->setSizeGripEnabled(false);
    return bar;
}

} // namespace Shell
