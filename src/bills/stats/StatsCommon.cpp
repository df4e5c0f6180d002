#include "bills/stats/StatsCommon.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "reports/ExportScreen.h"

#include <QLineEdit>

namespace BillStats {

void trappedError(const QString& text)
{
    Platform::Hourglass::suspend normal;
    MsgBox(text, vbInformation, Platform::exeBaseName());
}

void exportModeless(FlexGrid* grid, const QString& name)
{
    frmToExcel* x = Screens::load<frmToExcel>();
    x->Text1[1]->setText(name);
    x->Text1[2]->setText(name);
    x->Tag = QString();
    x->Config(grid, name, name);
    Screens::show<frmToExcel>();
}

} // namespace BillStats
