#include "bills/stats/HeldBooksScreen.h"

#include "bills/settings/BookSharing.h"
#include "bills/stats/Stats.h"
#include "bills/stats/StatsCommon.h"

#include "platform/App.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "reports/ExportScreen.h"
#include "shell/Formats.h"
#include "shell/Helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace BillStats;
using namespace Forms;

namespace {

const QString ExportName = QStringLiteral("票据信息列表");

// The list's columns; each widens to its books' texts, from the width its
// header and the blanks after it give (the list's own look). The grid's own
// alignment stands where a column has none of its own (the general one).
const ListColumns<HeldBook>& heldColumns()
{
    auto column = [](const char* header, int blanks, int alignment, std::function<QString(const HeldBook&)> text) {
        return ListColumn<HeldBook>{QString::fromUtf8(header), alignment, WidthRule::fitted(),
                                    [text](const HeldBook& b, int) { return text(b); }, blanks};
    };
    static const ListColumns<HeldBook> columns = {
        {QStringLiteral("序"), flexAlignGeneral, WidthRule::fitted(),
         [](const HeldBook&, int n) { return Forms::numberText(n); }, 2},
        column("票据类型", 3, flexAlignGeneral, [](const HeldBook& b) { return b.typeName; }),
        column("票据本编号", 6, flexAlignGeneral, [](const HeldBook& b) { return b.book; }),
        column("入库时间", 2, flexAlignLeftCenter, [](const HeldBook& b) { return Shell::isoDay(b.stockedIn); }),
        column("领用时间", 2, flexAlignLeftCenter, [](const HeldBook& b) { return Shell::isoDay(b.issued); }),
        column("票据号码范围", 10, flexAlignCenterCenter,
               [](const HeldBook& b) { return b.first + QLatin1Char('-') + b.last; }),
        column("份数", 1, flexAlignRightCenter,
               [](const HeldBook& b) { return b.copies ? b.copies->text() : QString(); }),
        // Closes the row, hidden.
        {QString(), flexAlignGeneral, WidthRule::fixed(0), {}},
    };
    return columns;
}

} // namespace

frm管理处现有票据查询::frm管理处现有票据查询()
{
    setObjectName(QStringLiteral("frm管理处现有票据查询"));
    setWindowTitle(QStringLiteral("管理处现有票据查询"));
    QFont f(Platform::fontFamilyFor(QStringLiteral("微软雅黑")));
    f.setPointSize(9);
    setFont(f);
    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("部门"), {120, 165, 600, 300});
    Combo1 = comboBox(this, QStringLiteral("Combo1"), {720, 120, 3600, 330});
    MSFlexGrid2 = flexGrid(this, QStringLiteral("MSFlexGrid2"), {120, 570, 10200, 5400}, f);
    // A screen reader reads the list by this name: no caption stands beside it.
    MSFlexGrid2->setAccessibleName(QStringLiteral("现有票据"));
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("导出至Excel"), {7980, 6120, 1200, 375});
    Command3 = button(this, QStringLiteral("Command3"), QStringLiteral("退出"), {9300, 6120, 1020, 375});
    setHeaders(*MSFlexGrid2, heldColumns());
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frm管理处现有票据查询::Form_Load()
{
    fixDialogFrame(this, 10440, 6660);
    Connection::CenterForm(this);
    try {
        const std::vector<BillsSettings::IssuingDepartment> departments = BillsSettings::issuingDepartments();
        Combo1->clear();
        for (const BillsSettings::IssuingDepartment& d : departments)
            Combo1->addItem(d.code + QLatin1Char(' ') + d.name, d.code);
        Combo1->setCurrentIndex(-1);
    } catch (const Db::DbError& e) {
        trappedError(e.text());
    }
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setColWidth(MSFlexGrid2->Cols() - 1, 0);
}

void frm管理处现有票据查询::Combo1_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    // The code is kept with the item, so a code with a blank stays whole.
    const QString code = Combo1->currentData().toString();
    QList<HeldBook> books;
    QString failure;
    try {
        books = readHeldBooks(code);
    } catch (const Db::DbError& e) {
        failure = e.text();
    }
    MSFlexGrid2->setRows(1);
    {
        FlexGrid::RedrawOff off(MSFlexGrid2);
        const std::vector<QStringList> rows = Forms::rowTexts(heldColumns(), books);
        MSFlexGrid2->setRowTexts(1, rows);
        // Columns widen to their widest new text and never narrow.
        GridWidths::ColumnFitter widths(MSFlexGrid2, font());
        for (const QStringList& row : rows)
            for (int c = 0; c < row.size(); ++c)
                if (heldColumns()[size_t(c)].width.kind == WidthRule::Fitted)
                    widths.fit(c, row[c]);
        widths.widen();
    }
    if (!failure.isEmpty())
        trappedError(failure);
}

void frm管理处现有票据查询::Command1_Click()
{
    frmToExcel* x = Screens::load<frmToExcel>();
    x->Tag = QString();
    x->Config(MSFlexGrid2, ExportName, ExportName);
    QString refused;
    if (!frmToExcel::ShowModal(&refused))
        trappedError(refused);
}

void frm管理处现有票据查询::Command3_Click()
{
    Screens::unload(this, false);
}

void frm管理处现有票据查询::reject()
{
    // Esc unloads the dialog as 退出 does; the close box has unloaded it
    // already and only the dialog's own closing remains.
    if (Screens::existing<frm管理处现有票据查询>() == this)
        Command3_Click();
    else
        QDialog::reject();
}
