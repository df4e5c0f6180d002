/*
 * Runs the cashier's payment workbench. Form_Load reconnects, fills the department tree and sets
 * up the three mode lists. LoadList then fills one list for the chosen department (or all
 * departments) up to the cut-off date. members() maps each Mode to the fields that hold its
 * controls, so controls(m) and grid(m) let one handler serve all three lists, and rows(m) keeps
 * the PendingRow behind each grid row for the handlers to read. Ticking a row updates the ticked
 * total, activating a row opens the draggable detail panel, and the return panel sends one chosen
 * row back.
 */
#include "payments/PaymentWorkbenchScreen.h"

#include "payments/ListGrid.h"
#include "payments/PaymentWorkbenchScreenParts.h"
#include "payments/ReimbursementDetail.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/ListColumns.h"
#include "reports/ExportScreen.h"
#include "shell/AttachmentHandOff.h"
#include "shell/Connection.h"
#include "shell/GroupTree.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"
#include "shell/WheelScroll.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

using namespace Payments;

using namespace Payments::WorkbenchParts;

// One entry per mode, indexed by int(m) and in the order of the grids MSFlexGrid1, 2, 3, so m must
// be one of the three modes. buildModePanel stores the new widgets through these same entries.
const frm报销支付确认::ModeMembers& frm报销支付确认::members(Mode m)
{
    using W = frm报销支付确认;
    static const ModeMembers members[] = {
        {&W::MSFlexGrid1, &W::Label2, &W::Text1, &W::DTPicker1, &W::Command7, &W::Command2, &W::Command9, &W::Command1,
         &W::Command14, &W::Command20},
        {&W::MSFlexGrid2, &W::Label4, &W::Text2, &W::DTPicker2, &W::Command23, &W::Command4, &W::Command17,
         &W::Command3, &W::Command15, &W::Command21},
        {&W::MSFlexGrid3, &W::Label3, &W::Text3, &W::DTPicker3, &W::Command8, &W::Command6, &W::Command10, &W::Command5,
         &W::Command16, &W::Command22},
    };
    return members[int(m)];
}

// The fields are read on each call, so the pointers returned are the ones buildModePanel stored in
// them.
frm报销支付确认::ModeControls frm报销支付确认::controls(Mode m) const
{
    const ModeMembers& k = members(m);
    return {this->*k.grid,    this->*k.unpaid,   this->*k.total, this->*k.payDate, this->*k.print,
            this->*k.confirm, this->*k.dropDown, this->*k.file,  this->*k.ret,     this->*k.excel};
}

void frm报销支付确认::Form_Load()
{
    // The screen works on a fresh connection; without one it does not open.
    try {
        Connection::Reconnect();
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        // Returning here leaves loaded_ false, which is how the caller learns that loading failed.
        return;
    }
    StatusBar1->showLogin();
    try {
        LoadDeptTree();
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The three pay dates and the cut-off date all start at the moment of loading.
    for (QDateTimeEdit* p : {DTPicker1, DTPicker2, DTPicker3, DTPicker4})
        p->setDateTime(now);
    for (Mode m : AllModes)
        setUpList(*grid(m), m);
    Forms::setHeaders(*MSFlexGrid4, detailColumns());
    // The ID column stays in the grid but is hidden by a zero width. A single row leaves only the
    // header until a detail is loaded.
    MSFlexGrid4->setColWidth(DetailIdCol, 0);
    MSFlexGrid4->setRows(1);
    TabStrip1->setCurrentIndex(0);
    // setCurrentIndex does not go through the tabBarClicked handler set up in connectHandlers, so
    // the first page's panels are shown by calling the handler directly.
    TabStrip1_Click();
    Forms::resizeRules(this).apply();
    // Set last, so that any failure above returns with it still false.
    loaded_ = true;
}

void frm报销支付确认::Form_Unload()
{
    // Every list's handle is unhooked, whichever list holds the hook.
    for (Mode m : AllModes)
        WYGL1::UnhookWheel(grid(m)->hWnd());
    WheelHooked = false;
}

void frm报销支付确认::LoadDeptTree()
{
    DeptTree::fill(TreeView1, DeptTree::build(workbenchTreeOptions()), Forms::folderIcon(), Forms::leafIcon());
}

void frm报销支付确认::LoadList(Mode m)
{
    // Loading needs either 全部部门 ticked or a department taken from the tree, whose code
    // TreeView1_NodeClick stores in Text10Tag.
    if (!Check1->isChecked() && Text10Tag.isEmpty()) {
        MsgBox(QStringLiteral("请选择部门"), vbExclamation);
        return;
    }
    // The wait cursor lasts until the method returns.
    Platform::Hourglass wait;
    // A reload chooses no row; a return panel for this list closes.
    forgetClickedRow(m);
    // Command18Mode is an optional mode, and the return panel hides only when it was opened for
    // this list.
    if (Picture1->isVisible() && Command18Mode == m)
        Picture1->hide();
    ModeControls c = controls(m);
    ListFilter f{Check1->isChecked(), Text10Tag, DTPicker4->date()};
    Forms::KeptRows<PendingRow>& listed = rows(m);
    // Handed to setRows so that the kept rows are drawn into this list's grid in the screen's
    // font.
    const auto fill = [&](FlexGrid& g, const std::vector<PendingRow>& loaded) { fillList(g, m, loaded, font()); };
    std::vector<PendingRow> loaded;
    try {
        loadPending(m, f, loaded);
        listed.setRows(std::move(loaded), fill);
        // The unpaid label sums the rows as kept, after setRows has taken them.
        c.unpaid->setText(unpaidLabel(unpaidTotal(listed.rows())));
    } catch (const Db::DbError& e) {
        // The rows read before the error stay listed; the total keeps its
        // previous text.
        listed.setRows(std::move(loaded), fill);
        // The cursor is normal while the message box waits.
        Platform::Hourglass::suspend normal;
        MsgBox(modeInfo(m).listError + QStringLiteral("\r\n错误代码：") + QString::number(e.number()) +
                   QStringLiteral(" 错误描述：") + e.text(),
               vbInformation, SystemTitle);
    }
}

void frm报销支付确认::Command12_Click()
{
    // Checked once here so that a missing department gives one message rather than one per list.
    if (!Check1->isChecked() && Text10Tag.isEmpty()) {
        MsgBox(QStringLiteral("请选择部门"), vbExclamation);
        return;
    }
    for (Mode m : AllModes)
        LoadList(m);
    // LoadList leaves the ticked totals alone, so the refresh sets each one to 0.00 itself after
    // the three reloads.
    for (QLineEdit* t : {Text1, Text2, Text3})
        t->setText(QStringLiteral("0.00"));
}

void frm报销支付确认::Command11_Click()
{
    // The arrow toggles the tree: a second press hides it.
    if (TreeView1->isVisible()) {
        TreeView1->hide();
        return;
    }
    // Just below the department box, in front.
    const QPoint below = Text10->mapTo(this, QPoint(0, Text10->height()));
    TreeView1->move(below);
    TreeView1->popUp();
}

void frm报销支付确认::Check1_Click()
{
    // Text10Tag is kept while the box is ticked, so unticking it returns to the department chosen
    // before.
    Command11->setEnabled(!Check1->isChecked());
    TreeView1->hide();
}

void frm报销支付确认::Command13_Click()
{
    Screens::unload(this);
}

void frm报销支付确认::TabStrip1_Click()
{
    // Every page's panel and header strip is hidden first, and only the current tab's pair is
    // shown again.
    for (int i = 0; i < 3; ++i) {
        Picture3[i]->hide();
        Picture4[i]->hide();
    }
    TreeView1->hide();
    const int i = TabStrip1->currentIndex();
    // The index is -1 when the bar has no current tab.
    if (i < 0)
        return;
    Picture3[i]->show();
    Picture3[i]->raise();
    Picture4[i]->show();
    Picture4[i]->raise();
    // Pages 1 and 2 are moved to the cash page's place. Each button frame takes Frame1[0]'s x with
    // its own y and size, and each grid takes MSFlexGrid1's x and y with its own size.
    if (i > 0) {
        const QRect frame0 = Forms::twipsRect(Frame1[0]);
        const QRect frame = Forms::twipsRect(Frame1[i]);
        Forms::place(Frame1[i], frame0.x(), frame.y(), frame.width(), frame.height());
        const QRect grid0 = Forms::twipsRect(MSFlexGrid1);
        const QRect g = Forms::twipsRect(grid(Mode(i)));
        Forms::place(grid(Mode(i)), grid0.x(), grid0.y(), g.width(), g.height());
    }
    // Panels over the lists stay in front of them.
    for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(Picture5)})
        if (w->isVisible())
            w->raise();
}

void frm报销支付确认::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    Text10->setText(node->text(0));
    Text10Tag = DeptTree::departmentOf(node);
    // Every node's highlight is cleared before the clicked node is coloured, so only one
    // department shows as marked.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        (*it)->setBackground(0, QBrush());
    node->setBackground(0, QColor(0, 192, 192));
}

void frm报销支付确认::TreeView1_DblClick()
{
    // The node handler has already set Text10Tag, so the refresh passes its department check
    // before the tree hides.
    Command12_Click();
    TreeView1->hide();
}

void frm报销支付确认::Grid_CellActivated(Mode m, int row, int col)
{
    ModeControls c = controls(m);
    FlexGrid* g = c.grid;
    // Rows the kept list does not hold, such as the header, do nothing.
    if (!rows(m).holds(row))
        return;
    const PendingRow& listed = rows(m).at(row);
    if (col == ColPayTick) {
        // A row can be ticked for payment only once it has a voucher number. The print tick below
        // has no such rule.
        if (listed.voucher.isEmpty()) {
            MsgBox(modeInfo(m).noVoucher, vbInformation | vbOKOnly, SystemTitle);
            return;
        }
        const bool ticked = isPayTicked(*g, row);
        // tickedTotal gets the shown total, this row's amount and whether the row is being added.
        // It also gets a function that lists every pay-ticked row's amount as it will be once this
        // row flips.
        const std::optional<QString> total = tickedTotal(c.total->text(), listed.listedTotal(), !ticked,
                                                         [&] { return payTickedTotals(m, row, !ticked); });
        // When no total can be given, the tick and the shown total both stay as they were.
        if (!total) {
            MsgBox(QStringLiteral("金额超出范围！"), vbInformation | vbOKOnly, SystemTitle);
            return;
        }
        // The tick flips only after the new total is known.
        setPayTick(*g, row, !ticked);
        c.total->setText(*total);
    } else if (col == ColPrintTick) {
        setPrintTick(*g, row, !isPrintTicked(*g, row));
    } else if (col == modeInfo(m).detailCol) {
        Grid_DblClick(m);
    }
}

void frm报销支付确认::HookWheelOn(Mode m)
{
    FlexGrid* g = grid(m);
    // Only a click on a kept row hooks the wheel.
    if (!rows(m).holds(g->MouseRow()))
        return;
    // The hook goes on the handle of the first list clicked. Later clicks only change WheelGrid,
    // the list the wheel scrolls.
    if (!WheelHooked) {
        WYGL1::HookWheel(g->hWnd());
        WheelHooked = true;
    }
    WYGL1::WheelGrid = g;
}

void frm报销支付确认::Grid_LostFocus(Mode m)
{
    if (!WheelHooked)
        return;
    // Clearing the flag lets the next click hook the wheel again.
    WYGL1::UnhookWheel(grid(m)->hWnd());
    WheelHooked = false;
}

void frm报销支付确认::Grid_DblClick(Mode m)
{
    FlexGrid* g = grid(m);
    // Nothing opens when the list holds only its header row or the header is current.
    if (g->Rows() <= 1 || g->Row() < 1)
        return;
    try {
        // On a read error the panel is not shown.
        LoadDetailLines(m, g->Row());
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    // Centred again wherever it was dragged.
    Picture5->move((width() - Picture5->width()) / 2, (height() - Picture5->height()) / 2);
    Picture5->show();
    Picture5->raise();
    // Tab from the list goes into the panel open over it.
    setTabOrder(g, MSFlexGrid4);
    setTabOrder(MSFlexGrid4, Command24);
}

void frm报销支付确认::LoadDetailLines(Mode m, int row)
{
    const PendingRow& listed = rows(m).at(row);
    const qint64 id = listed.id;
    const QString& type = listed.type;
    // The lines repeat the list row's texts.
    const QStringList cells = Forms::cellTexts(pendingColumns(m), listed, row);
    const DetailLines d = loadDetailLines(id);
    // The list row's department, payee and reimbursed texts are passed for detailRows to repeat on
    // every line.
    const std::vector<QStringList> texts = detailRows(d, {cells[ColDept], cells[ColPayee], cells[ColReimbursed]});
    FlexGrid* g = MSFlexGrid4;
    {
        // Redraw stays off until the block ends, so the grid repaints once.
        FlexGrid::RedrawOff off(g);
        // The lines, then the total row, which keeps a line of no ID.
        std::vector<DetailLine> kept = d.lines;
        // A default line for the total row keeps the kept lines aligned with grid rows 1 onward.
        // For example, 3 lines keep 4 entries, and the grid gets texts.size() + 1 rows, the extra
        // one being the header.
        kept.emplace_back();
        MSFlexGrid4Lines.setRows(std::move(kept), [&texts](FlexGrid& grid, const std::vector<DetailLine>&) {
            grid.setRows(int(texts.size()) + 1);
            grid.setRowTexts(1, texts);
        });
        // The columns of figures (the date, the amounts) grow to show them
        // whole.
        Forms::fitColumns(*g, detailColumns(), texts, g->gridFont(), 90, GridWidths::Measure::WholePixels);
        const int lines = int(d.lines.size());
        // Only the real lines get the attachment picture; the total row after them gets none.
        for (int row = 1; row <= lines; ++row) {
            g->setCellPicture(row, DetailIconCol, Draw::Picture::Attachment);
            g->setCellAlignment(row, DetailIconCol, flexAlignCenterCenter);
        }
        // The ID and type are kept for the attachment click, which reads them through
        // MSFlexGrid4_Click and the open methods.
        MSFlexGrid4Tag = QString::number(id);
        Picture5Tag = type;
    }
    // The current cell ends on the last row, in the picture column.
    g->setRow(g->Rows() - 1);
    g->setCol(DetailIconCol);
}

void frm报销支付确认::MSFlexGrid4_Click()
{
    FlexGrid* g = MSFlexGrid4;
    const int row = g->Row();
    const DetailLine* line = MSFlexGrid4Lines.find(row);
    // Acts only on a line with a non-zero id whose picture cell is current and shows the
    // attachment picture. The total row's line, which has no ID, is passed over.
    if (line && line->id != 0 && g->Col() == DetailIconCol &&
        g->CellPicture(row, DetailIconCol) == Draw::Picture::Attachment) {
        // An allocation type opens the reimbursement's allocation view instead of the line's own
        // attachments.
        if (isAllocation(Picture5Tag))
            OpenAllocationView();
        else
            OpenLineAttachments(line->id);
    }
}

void frm报销支付确认::OpenLineAttachments(qint64 lineId)
{
    // A false return means the viewer could not be opened, and the user is told the feature is not
    // installed.
    if (!Shell::openLineAttachments(lineId, MSFlexGrid4Tag.toLongLong()))
        NotInstalled();
}

void frm报销支付确认::OpenAllocationView()
{
    Shell::AllocationAttachments view;
    try {
        // The view reads on a fresh connection.
        Connection::Reconnect();
        // The view is read by the reimbursement ID stored when the detail was loaded.
        view = loadAllocationView(MSFlexGrid4Tag.toLongLong());
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    if (!Shell::openAllocationAttachments(view))
        NotInstalled();
}

bool frm报销支付确认::coveredByPanel(QWidget* w) const
{
    // w's rectangle in this screen's coordinates, the same ones the panels' geometry uses, since
    // the panels are children of this screen.
    const QRect at(w->mapTo(this, QPoint(0, 0)), w->size());
    for (QWidget* p : {Picture1, Picture5, Picture6})
        if (p->isVisible() && !p->isAncestorOf(w) && p->geometry().intersects(at))
            return true;
    return false;
}

// Any button pressed on the panel's surface drags it; the grab point stays
// under the pointer.
bool frm报销支付确认::eventFilter(QObject* watched, QEvent* e)
{
    // The filter sits on each date box and on its inner line edits, so the parent is tried as
    // well.
    auto* date = qobject_cast<QDateTimeEdit*>(watched);
    if (!date && watched->parent())
        date = qobject_cast<QDateTimeEdit*>(watched->parent());
    if (date) {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::Wheel) && coveredByPanel(date)) {
            e->accept();
            return true;
        }
        // Other events on a date box, and these same events when nothing covers it, go on as
        // usual.
        return QWidget::eventFilter(watched, e);
    }
    if (watched != Picture5)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        // The grab point is kept in twips, relative to the panel.
        DragX = Platform::toTwips(p.x());
        DragY = Platform::toTwips(p.y());
        Dragging = true;
        return true;
    }
    case QEvent::MouseMove:
        if (Dragging) {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            // Each move shifts the panel by the pointer's offset from the grab point. Grabbed at x
            // 100 px and moved to x 130 px, the panel moves about 30 px right, which brings the
            // grab point back under the pointer.
            Picture5->move(Picture5->x() + Platform::toPixels(Platform::toTwips(p.x()) - DragX),
                           Picture5->y() + Platform::toPixels(Platform::toTwips(p.y()) - DragY));
            return true;
        }
        break;
    // A release ends any drag and is consumed.
    case QEvent::MouseButtonRelease:
        Dragging = false;
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void frm报销支付确认::keyPressEvent(QKeyEvent* e)
{
    // Only a plain Escape (the keypad flag is allowed) is handled here; any other key goes to the
    // base class.
    if (e->key() != Qt::Key_Escape || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The panel the focus is in, else the detail panel in front of the
    // return panel.
    QWidget* focus = focusWidget();
    QFrame* shown = nullptr;
    for (QFrame* p : {Picture5, Picture1})
        if (p->isVisible() && (!shown || (focus && p->isAncestorOf(focus))))
            shown = p;
    // With neither panel shown, Escape goes on to the base class.
    if (!shown) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    if (shown == Picture5)
        Command24_Click();
    else
        Command19_Click();
}

void frm报销支付确认::ExportList(Mode m)
{
    const QString title = modeInfo(m).excelTitle;
    frmToExcel* x = Screens::load<frmToExcel>();
    // The export screen gets the grid itself and the mode's Excel title as both of its titles, and
    // it opens without blocking this screen.
    x->Config(grid(m), title, title);
    Screens::showModeless(x);
}

int frm报销支付确认::clickedRow(Mode m) const
{
    return rows(m).chosenRow();
}

void frm报销支付确认::forgetClickedRow(Mode m)
{
    rows(m).forgetChosen();
}

std::vector<StoredMoney> frm报销支付确认::payTickedTotals(Mode m, int row, bool rowTicked) const
{
    std::vector<StoredMoney> totals;
    const FlexGrid& g = *grid(m);
    // Rows 1 to the last are read, skipping any row not held in the kept rows. `row` counts as
    // ticked when rowTicked says so, whatever its grid tick shows.
    for (int r = 1; r < g.Rows(); ++r)
        if (rows(m).holds(r) && (r == row ? rowTicked : isPayTicked(g, r)))
            totals.push_back(rows(m).at(r).listedTotal());
    return totals;
}

void frm报销支付确认::ReturnButton_Click(Mode m)
{
    // A list with only its header has no row to return.
    if (grid(m)->Rows() <= 1)
        return;
    // The mode is kept so that Command18_Click acts on this list.
    Command18Mode = m;
    Picture1->show();
    Picture1->raise();
    Text4->clear();
    Text4->setFocus();
}

void frm报销支付确认::Command18_Click()
{
    // A reason made only of spaces counts as none.
    if (Text4->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请输入退回原因"), vbOKOnly);
        return;
    }
    if (!Command18Mode)
        return;
    const Mode m = *Command18Mode;
    ModeControls c = controls(m);
    // The chosen row, or 0 when none is chosen.
    const int row = clickedRow(m);
    if (row < 1)
        return;
    const PendingRow& listed = rows(m).at(row);
    Platform::Hourglass wait;
    ReturnResult result;
    try {
        // Sent with the login user's name and today's date.
        result = returnReimbursement(listed.id, Text4->text(), Module1::LoginUserName, QDate::currentDate());
    } catch (const Db::DbError& e) {
        Platform::Hourglass::suspend normal;
        Forms::showDbError(e);
        return;
    }
    // Taken means the row was already paid or returned elsewhere; it stays listed until a refresh.
    if (result == ReturnResult::Taken) {
        Platform::Hourglass::suspend normal;
        MsgBox(QStringLiteral("报销单") + listed.number + QStringLiteral("已被其他工作站支付或退回，请刷新！"),
               vbInformation, SystemTitle);
        return;
    }
    // The ticked total no longer holds a row that has left the list; one
    // that cannot be worked out says so rather than keep a stale figure.
    if (isPayTicked(*c.grid, row))
        c.total->setText(tickedTotal(c.total->text(), listed.listedTotal(), false, [&] {
                             return payTickedTotals(m, row, false);
                         }).value_or(outOfRangeText(FigureWord::Amount)));
    // The total is worked out before the row goes, while `listed` still refers to it in the kept
    // rows and its tick is still in the grid.
    rows(m).removeRow(row);
    forgetClickedRow(m);
    Picture1->hide();
}

void frm报销支付确认::Command19_Click()
{
    Picture1->hide();
}

void frm报销支付确认::Command24_Click()
{
    Picture5->hide();
}

// Shown when a shell call reports that it could not open its view.
void frm报销支付确认::NotInstalled()
{
    MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
}
