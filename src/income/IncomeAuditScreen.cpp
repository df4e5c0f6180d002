#include "income/IncomeAuditScreen.h"

#include "income/AttachedBills.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "reports/PrintGrid.h"
#include "reports/frmToExcel.h"
#include "shell/Connection.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

using Forms::named;
using Forms::place;
using Platform::toPixels;
using Platform::toTwips;

namespace {

const QColor ShownVoucherColor(0, 192, 192);
const QColor ChosenBillColor(208, 255, 253);
const QColor AccountCellColor(230, 210, 240);
constexpr int SheetCols = 37;

// The hourglass while a load runs.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

QString zeroAmount()
{
    return QStringLiteral("0.00");
}

QString totalLine(const QString& caption, const Money& m)
{
    return caption + m.toString(2) + QStringLiteral("元");
}

} // namespace

QString frm收入凭证审核::keyOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

void frm收入凭证审核::Form_Load()
{
    statusPanels[1]->setText(Module1::LoginUserName);
    statusPanels[3]->setText(Module1::LoginDeptName);
    statusPanels[5]->setText(Module1::LoginPostName);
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

void frm收入凭证审核::Form_Activate()
{
    if (已激活 || connectionFailed_)
        return;
    已激活 = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Hourglass wait;
    加载待审部门();
}

Income::TreeScope frm收入凭证审核::scope() const
{
    Income::TreeScope s;
    s.deptCodes = auditDepts_;
    s.query = Check1->isChecked();
    s.from = DTPicker1[0]->date();
    s.to = DTPicker1[1]->date();
    return s;
}

void frm收入凭证审核::loadTree(const QStringList& names)
{
    TreeView1->hide();
    TreeView1->clear();
    for (const QString& name : names)
        TreeView1->addTopLevelItem(Forms::treeNode(name, KeyRole, QStringLiteral("L") + name, Forms::folderIcon()));
    TreeView1->show();
}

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

void frm收入凭证审核::addVouchers(QTreeWidgetItem* dept)
{
    const QString name = dept->text(0);
    for (const Income::VoucherNode& v : Income::departmentVouchers(scope(), name))
        dept->addChild(
            Forms::treeNode(v.text, KeyRole, QStringLiteral("X") + QString::number(v.id), Forms::leafIcon()));
}

QTreeWidgetItem* frm收入凭证审核::selectedVoucher() const
{
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    QTreeWidgetItem* node = selected.front();
    return keyOf(node).startsWith(QLatin1Char('L')) ? nullptr : node;
}

void frm收入凭证审核::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    TreeView1->setCurrentItem(node);
    if (!keyOf(node).startsWith(QLatin1Char('L'))) {
        {
            Hourglass wait;
            ClearControl();
            try {
                ShouCertificate();
                ShouNotesNew();
            } catch (const Db::DbError& e) {
                Forms::showDbError(e);
            }
            Forms::enableAll({Command5, Command7}, true);
        }
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            (*it)->setBackground(0, QBrush());
        node->setBackground(0, ShownVoucherColor);
        return;
    }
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
}

void frm收入凭证审核::ShouCertificate()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    const qint64 id = keyOf(node).mid(1).toLongLong();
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
    Label10->setText(v->transfer.value_or(false) ? QStringLiteral("该凭证为：转帐凭证")
                                                 : QStringLiteral("该凭证为：收入凭证"));

    const QString number = Income::numberOfNodeText(node->text(0));
    Label5[0]->setText(number);
    Label5[1]->setText(Income::shownDate(v->voucherDate));
    Label5[2]->setText(node->parent() ? keyOf(node->parent()).mid(1).trimmed() : QString());
    if (v->transfer == false)
        Label5[3]->setText(v->receivingMode);
    Label5[4]->setText(Income::shownDate(v->submitted));
    Label4->setText(QStringLiteral("制单人：") + v->maker);

    const bool usable = Income::auditable(*v);
    Command2->setEnabled(usable);
    Command3->setEnabled(usable);

    // The sheet store: one row per sheet, the lines' cells as plain text.
    const std::vector<Shell::IncomeVoucherSheet> sheets = Shell::sheetsOfSeven(v->lines);
    MSFlexGrid2->setRows(1 + static_cast<int>(sheets.size()));
    Money credit, debit;
    for (size_t s = 0; s < sheets.size(); ++s) {
        const int row = static_cast<int>(s) + 1;
        MSFlexGrid2->setTextMatrix(row, 0, number);
        for (size_t k = 0; k < sheets[s].size(); ++k) {
            const Shell::IncomeVoucherLine& l = sheets[s][k];
            const int slot = static_cast<int>(k) + 1;
            MSFlexGrid2->setTextMatrix(row, slot, l.summary);
            MSFlexGrid2->setTextMatrix(row, slot + 7, l.accountCode);
            MSFlexGrid2->setTextMatrix(row, slot + 14, l.accountName);
            MSFlexGrid2->setTextMatrix(row, slot + 21, l.credit.toPlainString());
            MSFlexGrid2->setTextMatrix(row, slot + 28, l.debit.toPlainString());
            credit += l.credit;
            debit += l.debit;
        }
    }
    Label6[0]->setText(totalLine(QStringLiteral("贷方总计："), credit));
    Label6[1]->setText(totalLine(QStringLiteral("借方总计："), debit));
    sheetCount = static_cast<int>(sheets.size());
    ShowSheet(1);
    for (QPushButton* b : Command1)
        b->setEnabled(true);
}

void frm收入凭证审核::ShowSheet(int sheet)
{
    if (sheet < 1 || sheet > sheetCount)
        return;
    currentSheet = sheet;
    MSFlexGrid2->setRow(sheet);
    Money credit, debit;
    for (int k = 1; k <= 7; ++k) {
        const int i = k - 1;
        Text1[i]->setText(MSFlexGrid2->TextMatrix(sheet, k));
        Text2[i]->setText(MSFlexGrid2->TextMatrix(sheet, k + 7));
        Text3[i]->setText(MSFlexGrid2->TextMatrix(sheet, k + 14));
        const QString c = MSFlexGrid2->TextMatrix(sheet, k + 21);
        const QString d = MSFlexGrid2->TextMatrix(sheet, k + 28);
        Text5[i]->setText(c.isEmpty() ? QString() : Money::fromText(c).toString(2));
        Text4[i]->setText(d.isEmpty() ? QString() : Money::fromText(d).toString(2));
        credit += Money::fromText(c);
        debit += Money::fromText(d);
    }
    Text5[7]->setText(credit.toString(2));
    Text4[7]->setText(debit.toString(2));
    Text1[7]->setText(QStringLiteral("合计：") + Connection::MoneyToChinese(Text5[7]->text()));
    Label5[0]->setText(Shell::sheetTitle(MSFlexGrid2->TextMatrix(sheet, 0), sheet));
    Label3->setText(QStringLiteral("第 %1 张 共 %2 张").arg(sheet).arg(sheetCount));
}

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
    delete voucher;
    TreeView1->clearSelection();
}

void frm收入凭证审核::reportChanged(QTreeWidgetItem* voucher, const QString& number)
{
    MsgBox(QStringLiteral("收入凭证【") + number + QStringLiteral("】已被其他用户审核或删除，本次操作未保存！"),
           vbInformation);
    QTreeWidgetItem* dept = voucher->parent();
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(nullptr);
    if (!dept)
        return;
    qDeleteAll(dept->takeChildren());
    try {
        addVouchers(dept);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
    }
}

void frm收入凭证审核::Command2_Click()
{
    QTreeWidgetItem* node = selectedVoucher();
    if (!node)
        return;
    if (MsgBox(QStringLiteral("是否确认同意？"), vbYesNo + vbInformation, Platform::appTitle()) != vbYes)
        return;
    const qint64 id = keyOf(node).mid(1).toLongLong();
    const QString number = Income::numberOfNodeText(node->text(0));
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

void frm收入凭证审核::Command3_Click()
{
    QTreeWidgetItem* node = selectedVoucher();
    if (!node)
        return;
    if (MsgBox(QStringLiteral("是否确认不同意？"), vbYesNo + vbInformation, Platform::appTitle()) != vbYes)
        return;
    const qint64 id = keyOf(node).mid(1).toLongLong();
    const QString number = Income::numberOfNodeText(node->text(0));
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

void frm收入凭证审核::Command5_Click()
{
    QTreeWidgetItem* node = selectedVoucher();
    if (!node)
        return;
    Shell::ReceiptPrintRequest r;
    r.voucherId = keyOf(node).mid(1).toLongLong();
    r.voucherNumber = Income::numberOfNodeText(node->text(0));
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
    Hourglass wait;
    加载查询部门();
}

void frm收入凭证审核::Command7_Click()
{
    if (MSFlexGrid1->Rows() <= 1)
        return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    const QString number = node ? Income::numberOfNodeText(node->text(0)) : QString();
    basDBUtility::PrintGrid(*MSFlexGrid1, 1, number + QStringLiteral("凭证附件清单"), QString(), true, 1);
}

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

void frm收入凭证审核::Check1_Click()
{
    if (Check1->isChecked()) {
        TreeView1->hide();
        TreeView1->clear();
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
        List1->hide();
        return;
    }
    QStringList names;
    try {
        names = Income::searchDepartments(text);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    List1->clear();
    List1->addItems(names);
    if (List1->count() == 0)
        return;
    List1->move(Text6->x(), Text6->y() + Text6->height() + toPixels(15));
    List1->show();
    List1->raise();
}

void frm收入凭证审核::List1_DblClick()
{
    QListWidgetItem* chosen = List1->currentItem();
    const QString name = chosen ? chosen->text() : QString();
    List1->hide();
    if (name.isEmpty())
        return;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* n = TreeView1->topLevelItem(i);
        if (keyOf(n).mid(1) != name)
            continue;
        // Selecting here runs no click: the panel and the children stay.
        const QSignalBlocker block(TreeView1);
        TreeView1->setCurrentItem(n);
        TreeView1->setFocus();
        n->setExpanded(true);
    }
}

void frm收入凭证审核::fitColumns(FlexGrid* grid, int row, int lastCol, int skip)
{
    const QFontMetrics m(font());
    for (int c = 0; c <= lastCol; ++c) {
        if (c == skip)
            continue;
        const int wanted = static_cast<int>(m.horizontalAdvance(grid->TextMatrix(row, c))) * 15 + 90;
        if (wanted > grid->ColWidth(c))
            grid->setColWidth(c, wanted);
    }
}

void frm收入凭证审核::ShouNotesNew()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    const qint64 id = keyOf(node).mid(1).toLongLong();
    const std::vector<Income::AttachedRow> rows = Income::readAttachedRows(id);
    附件选中行 = 0;
    FlexGrid* g = MSFlexGrid1;
    g->setRedraw(false);
    g->setRows(1);
    const int last = g->Cols() - 1;
    const QString day = QStringLiteral("yyyy-MM-dd");
    Money sum7, sum8, sum9;
    QSet<qint64> counted;
    qint64 count = 0;
    for (const Income::AttachedRow& r : rows) {
        const int row = g->Rows();
        g->setRows(row + 1);
        g->setRow(row);
        g->setTextMatrix(row, 0, QString::number(row));
        g->setTextMatrix(row, 1, r.book);
        g->setCellAlignment(row, 1, flexAlignLeftCenter);
        g->setTextMatrix(row, 2, r.bill);
        g->setTextMatrix(row, 3, r.payer);
        g->setTextMatrix(row, 4, r.item);
        g->setTextMatrix(row, 5, Income::summaryText(r.summary));
        g->setTextMatrix(row, 6, r.issued.isNull() ? QString() : Db::toDate(r.issued).toString(day));
        const auto [amount, tax] = Income::shownAmounts(r);
        g->setTextMatrix(row, 7, amount.toString(2));
        g->setTextMatrix(row, 8, tax.toString(2));
        g->setTextMatrix(row, 9, (amount - tax).toString(2));
        g->setTextMatrix(row, 10, r.issuer);
        g->setTextMatrix(row, 11, r.payee);
        const bool advance = r.bill.contains(QStringLiteral("预开"));
        g->setTextMatrix(row, 12, advance || r.received.isNull() ? QString() : Db::toDate(r.received).toString(day));
        g->setTextMatrix(row, last, QString::number(r.id));
        fitColumns(g, row, last - 1);
        sum7 += amount;
        sum8 += tax;
        sum9 += amount - tax;
        // Each attached row counts once, however many lines it lists.
        if (!counted.contains(r.id)) {
            counted.insert(r.id);
            count += Income::billCount(r.bill);
        }
    }
    if (!rows.empty()) {
        Label5[5]->setText(QString::number(count));
        const int row = g->Rows();
        g->setRows(row + 1);
        g->setTextMatrix(row, 1, QStringLiteral("合计"));
        g->setTextMatrix(row, 7, sum7.toString(2));
        g->setTextMatrix(row, 8, sum8.toString(2));
        g->setTextMatrix(row, 9, sum9.toString(2));
        fitColumns(g, row, last - 1);
    }
    g->setRedraw(true);
}

void frm收入凭证审核::MSFlexGrid1_Click()
{
    FlexGrid* g = MSFlexGrid1;
    const int row = g->Row();
    if (g->Rows() <= 1 || row < 1 || g->TextMatrix(row, 1) == QStringLiteral("合计"))
        return;
    const int last = g->Cols() - 1;
    g->setRedraw(false);
    if (附件选中行 != 0 && 附件选中行 < g->Rows())
        for (int c = 1; c <= last; ++c)
            g->setCellBackColor(附件选中行, c, palette().color(QPalette::Base));
    附件选中行 = row;
    for (int c = 1; c <= last; ++c)
        g->setCellBackColor(row, c, ChosenBillColor);
    g->setRedraw(true);
    const QString bill = g->TextMatrix(row, 2);
    if (bill.isEmpty())
        return;
    g->setCol(0);
    g->setColSel(last - 1);
    const int from[] = {3, 6, 11, 12, 10, 2};
    for (int i = 0; i < 6; ++i)
        Label8[i]->setText(g->TextMatrix(row, from[i]));

    std::vector<Income::BillItem> items;
    try {
        items = Income::billItems(g->TextMatrix(row, 1), bill);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    FlexGrid* d = MSFlexGrid3;
    d->setRows(1);
    d->setColWidth(1, 700);
    Money amounts, taxes;
    for (const Income::BillItem& it : items) {
        const int r = d->Rows();
        d->setRows(r + 1);
        d->setRow(r);
        d->setTextMatrix(r, 0, it.item);
        d->setCellAlignment(r, 0, flexAlignLeftCenter);
        d->setTextMatrix(r, 1, Income::summaryText(it.summary));
        d->setCellAlignment(r, 1, flexAlignLeftCenter);
        d->setTextMatrix(r, 2, it.unit);
        d->setCellAlignment(r, 2, flexAlignCenterCenter);
        d->setTextMatrix(r, 3, it.quantity);
        d->setTextMatrix(r, 4, it.price.toString(2));
        d->setTextMatrix(r, 5, it.amount.toString(2));
        d->setTextMatrix(r, 6, it.tax.toString(2));
        d->setTextMatrix(r, 8, it.account);
        d->setCellAlignment(r, 8, flexAlignLeftCenter);
        d->setCellBackColor(r, 8, AccountCellColor);
        fitColumns(d, r, d->Cols() - 1, 7);
        amounts += it.amount;
        taxes += it.tax;
    }
    const int r = d->Rows();
    d->setRows(r + 1);
    d->setTextMatrix(r, 0, QStringLiteral("合计"));
    d->setTextMatrix(r, 5, amounts.toString(2));
    d->setTextMatrix(r, 6, taxes.toString(2));
    fitColumns(d, r, d->Cols() - 1, 7);
}
