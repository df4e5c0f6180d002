/*
 * Runs the income voucher audit screen. Form_Load connects to the database, and the first
 * Form_Activate fills the tree with departments. Clicking a department adds its voucher nodes
 * once. Clicking a voucher clears the panel through ClearControl, reads the voucher into sheets_
 * (shown one sheet at a time by ShowSheet), then reads its attached bills into MSFlexGrid1;
 * clicking a bill fills the detail labels and MSFlexGrid3. Tree keys are "L" plus the department
 * name or "X" plus the voucher id, and vouchers_ maps each listed id to its node data. Approve and
 * reject act on the selected voucher, then clear the panel and drop the node, or reload its
 * department when the voucher has changed.
 */
#include "income/IncomeAuditScreen.h"

#include "income/AttachedBills.h"
#include "income/IncomeAuditScreenParts.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/db/MoneyRounding.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "reports/PrintGrid.h"
#include "shell/Connection.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

using Platform::toPixels;
using namespace IncomeAudit;

namespace IncomeAudit {

// Department keys carry an "L" prefix; voucherKey gives "X" plus the id. The helpers below read
// these keys back.
QString departmentKey(const QString& name)
{
    return QStringLiteral("L") + name;
}

QString voucherKey(qint64 id)
{
    return QStringLiteral("X") + QString::number(id);
}

// Only the "L" prefix is tested, so any other key, including the empty key of a null node, counts
// as a voucher.
bool isDepartmentNode(const QTreeWidgetItem* node)
{
    return frm收入凭证审核::keyOf(node).startsWith(QLatin1Char('L'));
}

// Drops the one-letter prefix, so "L" followed by a name gives back the name.
QString departmentNameOf(const QTreeWidgetItem* node)
{
    return frm收入凭证审核::keyOf(node).mid(1);
}

// Drops the prefix and parses the rest as a number, so "X42" gives 42; a key that does not parse
// gives 0 from toLongLong.
qint64 voucherIdOf(const QTreeWidgetItem* node)
{
    return frm收入凭证审核::keyOf(node).mid(1).toLongLong();
}

} // namespace IncomeAudit

namespace {

QString zeroAmount()
{
    return QStringLiteral("0.00");
}

// Only a total whose value() tests true gets the 元 unit after its text; any other total shows its
// bare text.
QString totalLine(const QString& caption, const MoneyTotal& m)
{
    return caption + (m.value() ? m.text() + QStringLiteral("元") : m.text());
}

// Widens the columns first..last, never narrowing, to the row's texts
// plus 90 twips in the screen's font.
void widenToTexts(FlexGrid* grid, int row, int first, int last, const QFont& font)
{
    GridWidths::widenToRow(*grid, row, first, last, font, 90, GridWidths::Measure::WholePixels);
}

// A bill line's columns, all but the spacer.
void widenLineColumns(FlexGrid* grid, int row, const QFont& font)
{
    widenToTexts(grid, row, LineItem, LineSpacer - 1, font);
    widenToTexts(grid, row, LineSpacer + 1, grid->Cols() - 1, font);
}

} // namespace

// A null node gives an empty key, so isDepartmentNode(nullptr) is false and voucherIdOf(nullptr)
// is 0.
QString frm收入凭证审核::keyOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

// A failed reconnect sets connectionFailed_, and Form_Activate then never reads the tree. The date
// pickers start at today, and setUpGrids leaves each grid with just its header row.
void frm收入凭证审核::Form_Load()
{
    StatusBar2->showLogin();
    for (QDateEdit* p : DTPicker1) {
        p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        p->setDate(QDate::currentDate());
    }
    Text6->clear();
    setUpGrids();
    try {
        Connection::Reconnect();
    } catch (const Db::DbError& e) {
        // Without a connection the tree is not read.
        connectionFailed_ = true;
        Forms::showDbError(e);
    }
}

// 已激活 makes the load run once per showing; Command4_Click resets it on exit. Processing events
// without user input lets the screen paint before the query runs.
void frm收入凭证审核::Form_Activate()
{
    if (已激活 || connectionFailed_)
        return;
    已激活 = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    加载待审部门();
}

// Gathers the query parameters every tree read uses: the audit departments from the last load, the
// query flag from Check1 and the two picker dates as from and to.
Income::TreeScope frm收入凭证审核::scope() const
{
    Income::TreeScope s;
    s.deptCodes = auditDepts_;
    s.query = Check1->isChecked();
    s.from = DTPicker1[0]->date();
    s.to = DTPicker1[1]->date();
    return s;
}

// Hidden while rebuilt. vouchers_ is emptied because every voucher node it describes is deleted by
// clear().
void frm收入凭证审核::loadTree(const QStringList& names)
{
    TreeView1->hide();
    TreeView1->clear();
    vouchers_.clear();
    for (const QString& name : names)
        TreeView1->addTopLevelItem(Forms::treeNode(name, KeyRole, departmentKey(name), Forms::folderIcon()));
    TreeView1->show();
}

// Loads pending departments. It forces query to false whatever Check1 shows, and refreshes
// auditDepts_ for the login post first.
void frm收入凭证审核::加载待审部门()
{
    try {
        auditDepts_ = Income::auditDepartments(Module1::LoginPostCode);
        Income::TreeScope s = scope();
        s.query = false;
        loadTree(Income::departmentNames(s));
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
    }
}

// The query counterpart of 加载待审部门: the same steps with query forced to true.
void frm收入凭证审核::加载查询部门()
{
    try {
        auditDepts_ = Income::auditDepartments(Module1::LoginPostCode);
        Income::TreeScope s = scope();
        s.query = true;
        loadTree(Income::departmentNames(s));
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
    }
}

// Uses the current scope(), so the dates and the Check1 state at the moment of the click decide
// which vouchers appear. Each voucher is recorded in vouchers_ so numberOf can find it later.
void frm收入凭证审核::addVouchers(QTreeWidgetItem* dept)
{
    for (const Income::VoucherNode& v : Income::departmentVouchers(scope(), departmentNameOf(dept))) {
        dept->addChild(Forms::treeNode(v.text, KeyRole, voucherKey(v.id), Forms::leafIcon()));
        vouchers_.insert(v.id, v);
    }
}

// An id not in vouchers_ yields the number of a default-constructed entry.
QString frm收入凭证审核::numberOf(const QTreeWidgetItem* voucher) const
{
    return vouchers_.value(voucherIdOf(voucher)).number;
}

// Returns null when nothing is selected or when the selection is a department, so the action
// buttons do nothing then.
QTreeWidgetItem* frm收入凭证审核::selectedVoucher() const
{
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    QTreeWidgetItem* node = selected.front();
    return isDepartmentNode(node) ? nullptr : node;
}

// A voucher click reloads the whole panel and then marks only this node. The print buttons are
// enabled even when a read fails with a database error.
void frm收入凭证审核::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    TreeView1->setCurrentItem(node);
    if (!isDepartmentNode(node)) {
        {
            Platform::Hourglass wait;
            ClearControl();
            try {
                ShouCertificate();
                ShouNotesNew();
            } catch (const Db::DbError& e) {
                Forms::showDbError(e);
            }
            Forms::enableAll({Command5, Command7}, true);
        }
        // Clears every node's background first, so only one node is marked at a time.
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            (*it)->setBackground(0, QBrush());
        node->setBackground(0, ShownVoucherColor);
        return;
    }
    // A department click disables all actions and empties the panel. Its vouchers are read only on
    // the first click; once it has children, a later click does not refresh them.
    Forms::enableAll({Command5, Command7, Command2, Command3}, false);
    ClearControl();
    if (node->childCount() > 0)
        return;
    try {
        addVouchers(node);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
    }
}

// Resets every grid to its header row and every label and cell to its empty text. It also clears
// the voucher, sheet and bill state, so no later action sees the last voucher.
void frm收入凭证审核::ClearControl()
{
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3})
        g->setRows(1);
    for (int i = 0; i < 6; ++i) {
        Label5[i]->clear();
        Label8[i]->clear();
    }
    Label3->setText(QStringLiteral("第 0 张 共 0 张"));
    Label4->setText(QStringLiteral("制单人"));
    Label6[0]->setText(QStringLiteral("总计：0.00"));
    Label6[1]->setText(QStringLiteral("总计：0.00"));
    // Rows 0 to 6 are line rows; row 7 is the totals row, whose Text1 holds the amount in
    // capitals.
    for (int r = 0; r < 7; ++r) {
        Text1[r]->clear();
        Text2[r]->clear();
        Text3[r]->clear();
        Text4[r]->setText(zeroAmount());
        Text5[r]->setText(zeroAmount());
    }
    Text4[7]->setText(zeroAmount());
    Text5[7]->setText(zeroAmount());
    for (QPushButton* b : Command1)
        b->setEnabled(false);
    currentSheet = 0;
    sheetCount = 0;
    shown_ = Income::Voucher();
    shownNumber_.clear();
    sheets_.clear();
    bills_.clear();
    billLines_.clear();
}

// Works on the tree's current item, not on the selection.
void frm收入凭证审核::ShouCertificate()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    const qint64 id = voucherIdOf(node);
    const QString number = numberOf(node);
    shownNumber_ = number;
    Label9->hide();
    // Only a voucher read whole may be audited; the last one's state must
    // not carry over to one without lines (or a failed read).
    Forms::enableAll({Command2, Command3}, false);
    const std::optional<Income::Voucher> v = Income::readVoucher(id);
    if (!v)
        return;
    shown_ = *v;
    const QString mark = Income::approvalMark(*v);
    Label9->setText(mark);
    Label9->setVisible(!mark.isEmpty());
    // An empty transfer flag reads as an income voucher.
    Label10->setText(v->transfer.value_or(false) ? QStringLiteral("该凭证为：转帐凭证")
                                                 : QStringLiteral("该凭证为：收入凭证"));

    Label5[0]->setText(number);
    Label5[1]->setText(Income::shownDate(v->voucherDate));
    Label5[2]->setText(node->parent() ? departmentNameOf(node->parent()).trimmed() : QString());
    // Compares the optional with false, which is true only when the flag is set and false; an
    // empty flag leaves the receiving mode blank.
    if (v->transfer == false)
        Label5[3]->setText(v->receivingMode);
    Label5[4]->setText(Income::shownDate(v->submitted));
    Label4->setText(QStringLiteral("制单人：") + v->maker);

    // Approve and reject follow Income::auditable, whichever mode Check1 is in.
    const bool usable = Income::auditable(*v);
    Command2->setEnabled(usable);
    Command3->setEnabled(usable);

    // The sheet store: one row per sheet, the lines' cells as plain text.
    MoneyTotal credit, debit;
    // Sheet s is stored at row s+1. Line k of a sheet goes to slot k+1 past each field's base
    // column, so the second line's summary lands at SheetSummary+2.
    sheets_.setRows(Shell::sheetsOfSeven(v->lines),
                    [&](FlexGrid& g, const std::vector<Shell::IncomeVoucherSheet>& sheets) {
                        g.setRows(1 + static_cast<int>(sheets.size()));
                        for (size_t s = 0; s < sheets.size(); ++s) {
                            const int row = static_cast<int>(s) + 1;
                            g.setTextMatrix(row, SheetNumber, number);
                            for (size_t k = 0; k < sheets[s].size(); ++k) {
                                const Shell::IncomeVoucherLine& l = sheets[s][k];
                                const int slot = static_cast<int>(k) + 1;
                                g.setTextMatrix(row, slot + SheetSummary, l.summary);
                                g.setTextMatrix(row, slot + SheetAccountCode, l.accountCode);
                                g.setTextMatrix(row, slot + SheetAccountName, l.accountName);
                                g.setTextMatrix(row, slot + SheetCredit, l.credit.plainText());
                                g.setTextMatrix(row, slot + SheetDebit, l.debit.plainText());
                                // The totals add the lines as the sheets show them.
                                Db::addShown(credit, l.credit);
                                Db::addShown(debit, l.debit);
                            }
                        }
                    });
    // These totals cover every sheet of the voucher; ShowSheet's row 7 holds one sheet's totals.
    Label6[0]->setText(totalLine(QStringLiteral("贷方总计："), credit));
    Label6[1]->setText(totalLine(QStringLiteral("借方总计："), debit));
    sheetCount = sheets_.size();
    // With no sheets, ShowSheet returns at once and the panel keeps its cleared texts, yet the
    // paging buttons are still enabled below.
    ShowSheet(1);
    for (QPushButton* b : Command1)
        b->setEnabled(true);
}

void frm收入凭证审核::ShowSheet(int sheet)
{
    // Sheets are numbered from 1, matching the sheet store's rows after its header.
    if (sheet < 1 || sheet > sheetCount)
        return;
    currentSheet = sheet;
    MSFlexGrid2->setRow(sheet);
    // The sheet's lines, the slots after its last line empty.
    const Shell::IncomeVoucherSheet& lines = sheets_.at(sheet);
    MoneyTotal credit, debit;
    for (size_t i = 0; i < size_t(LinesPerSheet); ++i) {
        if (i >= lines.size()) {
            for (QLineEdit* box : {Text1[i], Text2[i], Text3[i], Text5[i], Text4[i]})
                box->setText(QString());
            continue;
        }
        const Shell::IncomeVoucherLine& l = lines[i];
        Text1[i]->setText(l.summary);
        Text2[i]->setText(l.accountCode);
        Text3[i]->setText(l.accountName);
        Text5[i]->setText(l.credit.text(2));
        Text4[i]->setText(l.debit.text(2));
        Db::addShown(credit, l.credit);
        Db::addShown(debit, l.debit);
    }
    Text5[7]->setText(credit.text());
    Text4[7]->setText(debit.text());
    // Capitals are written from the shown credit total's text. A total whose value() tests false
    // shows its plain text instead.
    Text1[7]->setText(QStringLiteral("合计：") +
                      (credit.value() ? Connection::MoneyToChinese(Text5[7]->text()) : credit.text()));
    Label5[0]->setText(Shell::sheetTitle(shownNumber_, sheet));
    Label3->setText(QStringLiteral("第 %1 张 共 %2 张").arg(sheet).arg(sheetCount));
}

// Moves within 1 to sheetCount. Example: at sheet 3 of 5, index 0 goes to 1, 1 to 2, 2 to 4 and 3
// to 5. At sheet 1, index 1 stays at 1.
void frm收入凭证审核::Command1_Click(int index)
{
    int c = currentSheet;
    switch (index) {
    case 0:
        c = 1;
        break;
    case 1:
        if (c > 1)
            --c;
        break;
    case 2:
        if (sheetCount > c)
            ++c;
        break;
    default:
        c = sheetCount;
        break;
    }
    ShowSheet(c);
}

void frm收入凭证审核::removeVoucherNode(QTreeWidgetItem* voucher)
{
    // No node is left selected: a further 同意 or 打印凭证 waits for a click.
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(nullptr);
    vouchers_.remove(voucherIdOf(voucher));
    // Deleting the item also takes it out of the tree; its vouchers_ entry is removed first, while
    // its key is still readable.
    delete voucher;
    TreeView1->clearSelection();
}

// Drops the whole department's voucher nodes and their vouchers_ entries, then reads them again so
// the tree matches the database.
void frm收入凭证审核::reportChanged(QTreeWidgetItem* voucher, const QString& number)
{
    MsgBox(QStringLiteral("收入凭证【") + number + QStringLiteral("】已被其他用户审核或删除，本次操作未保存！"),
           vbInformation);
    QTreeWidgetItem* dept = voucher->parent();
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(nullptr);
    if (!dept)
        return;
    for (int i = 0; i < dept->childCount(); ++i)
        vouchers_.remove(voucherIdOf(dept->child(i)));
    qDeleteAll(dept->takeChildren());
    try {
        addVouchers(dept);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
    }
}

// The flag passed to approve is true when Check1 is unchecked, that is, in pending mode. A
// database error leaves the panel and the node as they were.
void frm收入凭证审核::Command2_Click()
{
    QTreeWidgetItem* node = selectedVoucher();
    if (!node)
        return;
    if (MsgBox(QStringLiteral("是否确认同意？"), vbYesNo + vbInformation, Platform::appTitle()) != vbYes)
        return;
    const qint64 id = voucherIdOf(node);
    const QString number = numberOf(node);
    Income::AuditResult r;
    try {
        r = Income::approve(id, !Check1->isChecked(), QDateTime::currentDateTime());
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    ClearControl();
    if (r == Income::AuditResult::Changed) {
        reportChanged(node, number);
        return;
    }
    removeVoucherNode(node);
}

// Rejects like Command2_Click approves, but reconnects first and passes the voucher number and
// today's date.
void frm收入凭证审核::Command3_Click()
{
    QTreeWidgetItem* node = selectedVoucher();
    if (!node)
        return;
    if (MsgBox(QStringLiteral("是否确认不同意？"), vbYesNo + vbInformation, Platform::appTitle()) != vbYes)
        return;
    const qint64 id = voucherIdOf(node);
    const QString number = numberOf(node);
    Income::AuditResult r;
    try {
        Connection::Reconnect();
        r = Income::reject(id, number, !Check1->isChecked(), QDate::currentDate());
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    ClearControl();
    if (r == Income::AuditResult::Changed) {
        reportChanged(node, number);
        return;
    }
    removeVoucherNode(node);
}

void frm收入凭证审核::Command4_Click()
{
    已激活 = false;
    Screens::unload(this, false);
}

// The request copies the labels as shown, so maker carries its "制单人：" caption. The approval mark
// is sent only while Label9 is visible inside Picture1.
void frm收入凭证审核::Command5_Click()
{
    QTreeWidgetItem* node = selectedVoucher();
    if (!node)
        return;
    Shell::ReceiptPrintRequest r;
    r.voucherId = voucherIdOf(node);
    r.voucherNumber = numberOf(node);
    r.voucherDate = Db::toDate(shown_.voucherDate);
    r.department = Label5[2]->text();
    r.receivingMode = Label5[3]->text();
    r.attachmentCount = Label5[5]->text();
    r.maker = Label4->text();
    r.approval = Label9->isVisibleTo(Picture1) ? Label9->text() : QString();
    r.creditTotalLine = Label6[0]->text();
    r.debitTotalLine = Label6[1]->text();
    if (!Shell::openReceiptPrint(r))
        MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
}

void frm收入凭证审核::Command6_Click()
{
    Platform::Hourglass wait;
    加载查询部门();
}

void frm收入凭证审核::Command7_Click()
{
    // Nothing to print while the grid has only its header row.
    if (MSFlexGrid1->Rows() <= 1)
        return;
    // billTotalsInRange is set by ShouNotesNew from the last listed bills' totals.
    if (!billTotalsInRange) {
        MsgBox(QStringLiteral("金额超出范围，无法打印！"), vbExclamation, Platform::appTitle());
        return;
    }
    // Titled with the voucher the bills were listed for.
    basDBUtility::PrintGrid(*MSFlexGrid1, 1, shownNumber_ + QStringLiteral("凭证附件清单"), QString(), true, 1);
}

// Database errors show their number and text; other exceptions show their message after a "0 "
// prefix.
void frm收入凭证审核::Command8_Click()
{
    try {
        frmToExcel* x = Screens::load<frmToExcel>();
        x->Text1[1]->setText(QStringLiteral("收入凭证附件列表"));
        x->Text1[2]->setText(QStringLiteral("收入凭证附件列表"));
        x->Config(MSFlexGrid1, QStringLiteral("收入凭证附件列表"), QStringLiteral("收入凭证附件列表"));
        Screens::show<frmToExcel>();
    } catch (const Db::DbError& e) {
        MsgBox(Forms::errorNumberAndText(e, QStringLiteral(" ")), vbInformation, Platform::exeBaseName());
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("0 ") + QString::fromStdString(e.what()), vbInformation, Platform::exeBaseName());
    }
}

// Query mode empties the tree and waits for Command6. Leaving query mode reloads the pending
// departments.
void frm收入凭证审核::Check1_Click()
{
    if (Check1->isChecked()) {
        TreeView1->hide();
        TreeView1->clear();
        vouchers_.clear();
        TreeView1->show();
        Forms::enableAll({Command2, Command3}, false);
        Command6->setEnabled(true);
        Command6->setFocus();
        ClearControl();
        return;
    }
    Forms::enableAll({Command2, Command3}, true);
    Command6->setEnabled(false);
    加载待审部门();
}

void frm收入凭证审核::Text6_Change()
{
    const QString text = Text6->text();
    if (text.isEmpty()) {
        // built() gives the list only if it exists, so empty text never creates it.
        if (QListWidget* list = List1.built())
            list->hide();
        return;
    }
    QStringList names;
    try {
        names = Income::searchDepartments(text);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    // The list is created only when there are names to show; a search that finds none hides
    // nothing and shows nothing.
    if (!List1.built() && names.isEmpty())
        return;
    QListWidget* list = List1.get();
    list->clear();
    list->addItems(names);
    if (list->count() == 0)
        return;
    // Placed 15 twips below Text6 and raised above the tree it overlaps.
    list->move(Text6->x(), Text6->y() + Text6->height() + toPixels(15));
    list->show();
    list->raise();
}

void frm收入凭证审核::List1_DblClick()
{
    QListWidgetItem* chosen = List1->currentItem();
    const QString name = chosen ? chosen->text() : QString();
    List1->hide();
    if (name.isEmpty())
        return;
    // Every top-level department with a matching name is selected and expanded in turn. Expanding
    // does not call addVouchers, so a department not yet clicked shows no vouchers.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* n = TreeView1->topLevelItem(i);
        if (departmentNameOf(n) != name)
            continue;
        // Selecting here runs no click: the panel and the children stay.
        const QSignalBlocker block(TreeView1);
        TreeView1->setCurrentItem(n);
        TreeView1->setFocus();
        n->setExpanded(true);
    }
}

// Reads the bills attached to the current voucher into MSFlexGrid1, after its header row. 附件选中行 is
// reset because the rows it pointed at are replaced.
void frm收入凭证审核::ShouNotesNew()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    附件选中行 = 0;
    FlexGrid* g = MSFlexGrid1;
    const FlexGrid::RedrawOff off(g);
    bills_.setRows(Income::readAttachedRows(voucherIdOf(node)), [this](FlexGrid& grid,
                                                                       const std::vector<Income::AttachedRow>& rows) {
        Forms::appendListRows(grid, billColumns(), rows, font(), 1, 90, GridWidths::Measure::WholePixels);
    });
    const int listed = bills_.size();
    for (int row = 1; row <= listed; ++row)
        g->setCellAlignment(row, BillBook, flexAlignLeftCenter);
    if (listed > 0)
        g->setRow(listed);
    // sum7, sum8 and sum9 total the amount, tax and income columns.
    MoneyTotal sum7, sum8, sum9;
    QSet<qint64> counted;
    qint64 count = 0;
    for (const Income::AttachedRow& r : bills_) {
        // The totals add what the rows show; an unreadable amount leaves
        // its totals without a figure.
        const auto [shownAmount, shownTax] = Income::shownAmounts(r);
        Db::addShown(sum7, shownAmount);
        Db::addShown(sum8, shownTax);
        Db::addShown(sum9, Income::shownIncome(r));
        // Each attached row counts once, however many lines it lists.
        if (!counted.contains(r.id)) {
            counted.insert(r.id);
            // Example: rows with ids 7, 7 and 9 add billCount for the first row of 7 and for the
            // row of 9; the second row of 7 adds nothing.
            count += Income::billCount(r.bill);
        }
    }
    // Printing by Command7_Click is refused unless all three totals are in range.
    billTotalsInRange = sum7.inRange() && sum8.inRange() && sum9.inRange();
    if (listed > 0) {
        // The attachment count is written only when bills are listed; otherwise Label5[5] keeps
        // the text ClearControl left.
        Label5[5]->setText(QString::number(count));
        // The 合计 row keeps a row of no ID.
        const int row = bills_.append(Income::AttachedRow());
        g->setTextMatrix(row, BillBook, QStringLiteral("合计"));
        g->setTextMatrix(row, BillAmount, sum7.text());
        g->setTextMatrix(row, BillTax, sum8.text());
        g->setTextMatrix(row, BillIncome, sum9.text());
        widenToTexts(g, row, 0, BillId - 1, font());
    }
}

// Marks the clicked bill row and shows its details and lines. The header, the 合计 row and any row
// bills_ does not hold are ignored.
void frm收入凭证审核::MSFlexGrid1_Click()
{
    FlexGrid* g = MSFlexGrid1;
    const int row = g->Row();
    // The 合计 row keeps a row of no ID.
    const Income::AttachedRow* listed = bills_.find(row);
    if (!listed || listed->id == 0)
        return;
    const int last = g->Cols() - 1;
    {
        const FlexGrid::RedrawOff off(g);
        // The previous mark is cleared only if its row still exists, since the grid may have been
        // refilled with fewer rows.
        if (附件选中行 != 0 && 附件选中行 < g->Rows())
            for (int c = BillBook; c <= last; ++c)
                g->setCellBackColor(附件选中行, c, palette().color(QPalette::Base));
        附件选中行 = row;
        for (int c = BillBook; c <= last; ++c)
            g->setCellBackColor(row, c, ChosenBillColor);
    }
    const Income::AttachedRow bill = *listed;
    // A row with no bill text is only marked; the detail labels and MSFlexGrid3 keep their
    // previous contents.
    if (bill.bill.isEmpty())
        return;
    const QStringList texts = Forms::cellTexts(billColumns(), bill, row);
    // The cell texts copied into the six detail labels, in the order of their captions.
    const int from[] = {BillPayer, BillIssued, BillPayee, BillReceived, BillIssuer, BillNumber};
    for (int i = 0; i < 6; ++i)
        Label8[i]->setText(texts[from[i]]);

    std::vector<Income::BillItem> items;
    try {
        items = Income::billItems(bill.book, bill.bill);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    FlexGrid* d = MSFlexGrid3;
    // The summary column's width is set before the rows are filled.
    d->setColWidth(LineSummary, 700);
    billLines_.setRows(std::move(items), [this](FlexGrid& grid, const std::vector<Income::BillItem>& listed) {
        Forms::appendListRows(grid, lineColumns(), listed, font(), 1, 90, GridWidths::Measure::WholePixels);
    });
    const int lines = billLines_.size();
    MoneyTotal amounts, taxes;
    for (int r = 1; r <= lines; ++r) {
        d->setCellAlignment(r, LineItem, flexAlignLeftCenter);
        d->setCellAlignment(r, LineSummary, flexAlignLeftCenter);
        d->setCellAlignment(r, LineUnit, flexAlignCenterCenter);
        d->setCellAlignment(r, LineAccount, flexAlignLeftCenter);
        // Each line's account cell is tinted.
        d->setCellBackColor(r, LineAccount, AccountCellColor);
        // The 合计 row adds the lines as they show.
        Db::addShown(amounts, billLines_.at(r).amount);
        Db::addShown(taxes, billLines_.at(r).tax);
    }
    if (lines > 0)
        d->setRow(lines);
    // The 合计 row keeps an empty line.
    const int r = billLines_.append(Income::BillItem());
    d->setTextMatrix(r, LineItem, QStringLiteral("合计"));
    d->setTextMatrix(r, LineAmount, amounts.text());
    d->setTextMatrix(r, LineTax, taxes.text());
    widenLineColumns(d, r, font());
}
