// The attachment screen's allocation view: the allocation's description,
// its lines and its files, laid over the records side.

#include "attachments/AttachmentFiles.h"
#include "attachments/AttachmentScreen.h"
#include "attachments/AttachmentScreenParts.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "shell/WrittenFiles.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Attachments;
using namespace Attachments::ScreenParts;
using namespace Forms;

namespace {

using File = Shell::AllocationAttachments::File;

// The allocation lines as the caller shows them: the department, the share
// (its heading is the view's) and the amount. Each caption's blanks set its
// column's width, as the format string reads it.
const ListColumns<QStringList>& lineColumns()
{
    static const ListColumns<QStringList> columns = {
        {QStringLiteral("序 "), flexAlignLeftCenter, WidthRule::kept(),
         [](const QStringList&, int n) { return Forms::numberText(n); }},
        {QStringLiteral("部门                                    "), flexAlignLeftCenter, WidthRule::kept(),
         [](const QStringList& line, int) { return line.value(0); }},
        {QStringLiteral("              "), flexAlignRightCenter, WidthRule::kept(),
         [](const QStringList& line, int) { return line.value(1); }},
        {QStringLiteral("金额             "), flexAlignRightCenter, WidthRule::kept(),
         [](const QStringList& line, int) { return line.value(2); }},
    };
    return columns;
}

// The files, with the action the user clicks and the file's ID (unseen,
// its width 0 set on loading).
const ListColumns<File>& fileColumns()
{
    static const ListColumns<File> columns = {
        {QStringLiteral("序  "), flexAlignCenterCenter, WidthRule::kept(),
         [](const File&, int n) { return Forms::numberText(n); }},
        {QStringLiteral("附件类型  "), flexAlignLeftCenter, WidthRule::kept(),
         [](const File& f, int) { return f.type; }},
        {QStringLiteral("附件文件              "), flexAlignLeftCenter, WidthRule::fitted(),
         [](const File& f, int) { return f.fileName; }},
        {QStringLiteral("上传日期    "), flexAlignLeftCenter, WidthRule::kept(),
         [](const File& f, int) { return f.uploaded; }},
        {QStringLiteral("上传人  "), flexAlignLeftCenter, WidthRule::kept(),
         [](const File& f, int) { return f.uploader; }},
        {QStringLiteral("操作 "), flexAlignLeftCenter, WidthRule::kept(),
         [](const File&, int) { return QStringLiteral("查看"); }},
        {QString(), flexAlignGeneral, WidthRule::kept(), [](const File& f, int) { return QString::number(f.id); }},
    };
    return columns;
}

} // namespace

// Laid over the records side, at its place.
void frm报销单附件::buildAllocationView()
{
    Frame2 = panel(this, QStringLiteral("Frame2"), {90, 60, 5565, 7020});
    Label1[14] = label(Frame2, QStringLiteral("Label1(14)"), QStringLiteral("分摊说明"), {240, 150, 1080, LabelH});
    Text2 = named(new QPlainTextEdit(Frame2), QStringLiteral("Text2"));
    place(Text2, 240, 450, 5085, 900);
    MSFlexGrid2 = flexGrid(Frame2, QStringLiteral("MSFlexGrid2"), {240, 1470, 5085, 2250}, font());
    MSFlexGrid4 = flexGrid(Frame2, QStringLiteral("MSFlexGrid4"), {240, 3840, 5085, 2460}, font());
    // A screen reader reads the lists by these names: no caption stands beside them.
    MSFlexGrid2->setAccessibleName(QStringLiteral("分摊明细"));
    MSFlexGrid4->setAccessibleName(QStringLiteral("附件文件"));
    files_.attach(MSFlexGrid4);
    Command7 = button(Frame2, QStringLiteral("Command7"), QStringLiteral("退出"), {4350, 6495, 975, ButtonH});

    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid2->setRows(1);
    // A line is shown chosen whole, by the keys as by a click.
    MSFlexGrid2->setSelectionMode(flexSelectionByRow);
    setHeaders(*MSFlexGrid2, lineColumns());
    MSFlexGrid4->setRows(1);
    setHeaders(*MSFlexGrid4, fileColumns());
    // Tab runs down the view to its button.
    Text2->setTabChangesFocus(true);
    setTabOrder(Text2, MSFlexGrid2);
    setTabOrder(MSFlexGrid2, MSFlexGrid4);
    setTabOrder(MSFlexGrid4, Command7);
    Frame2->hide();
}

void frm报销单附件::showAllocation(const Shell::AllocationAttachments& view)
{
    if (view.hasLines) {
        Text2->setPlainText(view.description);
        MSFlexGrid2->setRows(1);
        MSFlexGrid2->setTextMatrix(0, ColLineQuantity, view.quantityHeading);
        const std::vector<QStringList> lines = rowTexts(lineColumns(), view.lines);
        MSFlexGrid2->setRowTexts(1, lines);
        // The share and the amount widen to their figures, the share's
        // column to its heading too.
        std::vector<QStringList> texts = lines;
        texts.push_back({QString(), QString(), view.quantityHeading, QString()});
        fitColumns(*MSFlexGrid2, lineColumns(), texts, font());
    }
    const std::vector<File> files(view.files.begin(), view.files.end());
    files_.setRows(files, fileColumns());
    // A long file name widens its column.
    fitColumns(*MSFlexGrid4, fileColumns(), rowTexts(fileColumns(), files), font());
    for (int r = 1; r < MSFlexGrid4->Rows(); ++r)
        MSFlexGrid4->setCellForeColor(r, ColFileAction, Qt::blue);
    // The records side goes out of reach under the view.
    Frame1->hide();
    Frame2->show();
    Frame2->raise();
}

void frm报销单附件::MSFlexGrid4_DblClick()
{
    const File* listed = files_.find(MSFlexGrid4->Row());
    if (!listed)
        return;
    const File& file = *listed;
    const QString name = safeFileName(file.fileName);
    std::optional<QByteArray> bytes;
    try {
        bytes = readAllocationFile(file.id);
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
