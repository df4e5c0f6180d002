/*
 * Builds the statistics screens' status bar from seven sunken label panels, shows a trapped error
 * in an information box titled with the program's name, and hands a grid to the modeless export
 * dialog. Panels are numbered from 1, so label i in panels_ is panel i + 1.
 */
#include "bills/stats/StatsCommon.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "reports/frmToExcel.h"
#include "shell/LoginRecord.h"

#include <QLabel>
#include <QLineEdit>

namespace BillStats {

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    // The seventh text is empty: it is the progress panel, filled later through setPanelText(7,
    // ...).
    const QString texts[] = {QStringLiteral("操作员"),
                             Module1::LoginUserName,
                             QStringLiteral("部门"),
                             Module1::LoginDeptName,
                             QStringLiteral("岗位"),
                             Module1::LoginPostName,
                             QString()};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(texts[i], this);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // The progress panel takes the room left.
        addWidget(l, i == 6 ? 1 : 0);
        panels_.push_back(l);
    }
}

QString StatusPanels::panelText(int panel) const
{
    // A panel number outside 1 to the panel count reads as an empty text; setPanelText ignores it
    // the same way.
    return panel >= 1 && panel <= int(panels_.size()) ? panels_[panel - 1]->text() : QString();
}

void StatusPanels::setPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= int(panels_.size()))
        panels_[panel - 1]->setText(text);
}

void trappedError(const QString& text)
{
    // The hourglass stays suspended while `normal` lives, which covers the whole time the box is
    // open.
    Platform::Hourglass::suspend normal;
    MsgBox(text, vbInformation, Platform::exeBaseName());
}

void exportModeless(FlexGrid* grid, const QString& name)
{
    // Both text boxes get the name and Tag is cleared before Config receives the grid, and the
    // dialog is shown only after that.
    frmToExcel* x = Screens::load<frmToExcel>();
    x->Text1[1]->setText(name);
    x->Text1[2]->setText(name);
    x->Tag = QString();
    x->Config(grid, name, name);
    Screens::show<frmToExcel>();
}

} // namespace BillStats
