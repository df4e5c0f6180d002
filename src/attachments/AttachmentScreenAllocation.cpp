// The attachment screen's allocation view: the allocation's description,
// its lines and its files, laid over the records side.

#include "attachments/AttachmentFiles.h"
#include "attachments/AttachmentScreen.h"
#include "attachments/AttachmentScreenParts.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "shell/WrittenFiles.h"

#include <QFrame>
#include <QPlainTextEdit>

using namespace Attachments;
using namespace Attachments::ScreenParts;
using namespace Forms;

// Laid over the records side, at its place.
void frm报销单附件::buildAllocationView()
{
    Frame2 = panel(this, QStringLiteral("Frame2"), {90, 60, 5565, 7020});
    Label1[14] = label(Frame2, QStringLiteral("Label1(14)"), QStringLiteral("分摊说明"), {240, 150, 1080, LabelH});
    Text2 = named(new QPlainTextEdit(Frame2), QStringLiteral("Text2"));
    place(Text2, 240, 450, 5085, 900);
    MSFlexGrid2 = flexGrid(Frame2, QStringLiteral("MSFlexGrid2"), {240, 1470, 5085, 2250}, font());
    MSFlexGrid4 = flexGrid(Frame2, QStringLiteral("MSFlexGrid4"), {240, 3840, 5085, 2460}, font());
    Command7 = button(Frame2, QStringLiteral("Command7"), QStringLiteral("退出"), {4350, 6495, 975, ButtonH});

    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setFormatString(
        QStringLiteral("<序 |<部门                                    |>              |>金额             "));
    MSFlexGrid4->setRows(1);
    MSFlexGrid4->setFormatString(
        QStringLiteral("^序  |<附件类型  |<附件文件              |<上传日期    |<上传人  |<操作 |"));
    Frame2->hide();
}

void frm报销单附件::showAllocation(const Shell::AllocationAttachments& view)
{
    if (view.hasLines) {
        Text2->setPlainText(view.description);
        MSFlexGrid2->setRows(1);
        MSFlexGrid2->setTextMatrix(0, ColLineQuantity, view.quantityHeading);
        std::vector<QStringList> rows;
        for (qsizetype i = 0; i < view.lines.size(); ++i)
            rows.push_back(QStringList{QString::number(i + 1)} + view.lines[i]);
        MSFlexGrid2->setRowTexts(1, rows);
    }
    MSFlexGrid4->setRows(1);
    std::vector<QStringList> rows;
    for (qsizetype i = 0; i < view.files.size(); ++i) {
        const auto& f = view.files[i];
        rows.push_back({QString::number(i + 1), f.type, f.fileName, f.uploaded, f.uploader, QStringLiteral("查看"),
                        QString::number(f.id)});
    }
    MSFlexGrid4->setRowTexts(1, rows);
    for (int r = 1; r < MSFlexGrid4->Rows(); ++r)
        MSFlexGrid4->setCellForeColor(r, ColFileAction, Qt::blue);
    // The records side goes out of reach under the view.
    Frame1->hide();
    Frame2->show();
    Frame2->raise();
}

void frm报销单附件::MSFlexGrid2_Click()
{
    if (MSFlexGrid2->Rows() <= 1)
        return;
    MSFlexGrid2->setCol(0);
    MSFlexGrid2->setColSel(MSFlexGrid2->Cols() - 1);
}

void frm报销单附件::MSFlexGrid4_Click()
{
    if (MSFlexGrid4->Rows() <= 1)
        return;
    if (MSFlexGrid4->Col() == ColFileAction)
        MSFlexGrid4_DblClick();
    MSFlexGrid4->setCol(0);
    MSFlexGrid4->setColSel(ColFileUploader);
}

void frm报销单附件::MSFlexGrid4_DblClick()
{
    if (MSFlexGrid4->Rows() <= 1)
        return;
    const int row = MSFlexGrid4->Row();
    const QString name = safeFileName(MSFlexGrid4->TextMatrix(row, ColFileName));
    std::optional<QByteArray> bytes;
    try {
        bytes = readAllocationFile(MSFlexGrid4->TextMatrix(row, ColFileId).toLongLong());
    } catch (const Db::DbError& e) {
        errorBox(e);
        return;
    }
    if (!bytes)
        return;
    openCopy(Shell::writableFolder(QStringLiteral("附件")), name, *bytes);
}

void frm报销单附件::Command7_Click()
{
    Screens::unload(this, false);
}
