#include "income/PeriodClosingScreen.h"

#include "income/PeriodClosings.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

using Forms::named;
using Forms::place;

frm解封帐处理::frm解封帐处理()
{
    setObjectName(QStringLiteral("frm解封帐处理"));
    setWindowTitle(QStringLiteral("解封帐处理"));
    Forms::fixDialogFrame(this, 9600, 6900);

    TreeView1 = named(new CheckTree(this), QStringLiteral("TreeView1"));
    place(TreeView1, 120, 120, 3900, 6000);
    Frame1 = named(new QGroupBox(QStringLiteral("封帐信息"), this), QStringLiteral("Frame1"));
    place(Frame1, 4140, 60, 5340, 6060);
    Label1 = named(new QLabel(QStringLiteral("封帐日期"), Frame1), QStringLiteral("Label1"));
    place(Label1, 180, 360, 900, 270);
    dtDate = named(new QDateEdit(Frame1), QStringLiteral("dtDate"));
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    place(dtDate, 1080, 300, 1800, 345);
    Label2 = named(new QLabel(QStringLiteral("封帐部门："), Frame1), QStringLiteral("Label2"));
    place(Label2, 180, 780, 4980, 270);
    Label3 = named(new QLabel(QStringLiteral("封帐人："), Frame1), QStringLiteral("Label3"));
    place(Label3, 180, 1140, 4980, 270);
    MSFlexGrid1 = named(new FlexGrid(Frame1), QStringLiteral("MSFlexGrid1"));
    place(MSFlexGrid1, 180, 1500, 4980, 3780);
    Command2 = named(new QPushButton(QStringLiteral("封帐"), Frame1), QStringLiteral("Command2"));
    place(Command2, 180, 5430, 1200, 420);
    Command1 = named(new QPushButton(QStringLiteral("解帐"), Frame1), QStringLiteral("Command1"));
    place(Command1, 1560, 5430, 1200, 420);
    Command4 = named(new QPushButton(QStringLiteral("关闭"), Frame1), QStringLiteral("Command4"));
    place(Command4, 3960, 5430, 1200, 420);

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    place(StatusBar1, 0, 6240, 9600, 315);
    const QStringList panels = {QStringLiteral("操作员"),
                                QString(),
                                QStringLiteral("部门"),
                                QString(),
                                QStringLiteral("岗位"),
                                QString(),
                                QString(),
                                QString()};
    for (int i = 0; i < 8; ++i) {
        statusPanels[i] = named(new QLabel(panels[i], StatusBar1), QStringLiteral("StatusBar1.Panel%1").arg(i + 1));
        StatusBar1->addWidget(statusPanels[i], i % 2 ? 1 : 0);
    }
    statusPanels[6]->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    statusPanels[7]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));

    MSFlexGrid1->setCols(5);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    const QStringList headers = {QStringLiteral("序"), QStringLiteral("职能部门"), QStringLiteral("封帐日期"),
                                 QStringLiteral("封帐人"), QString()};
    for (int c = 0; c < 5; ++c)
        MSFlexGrid1->setTextMatrix(0, c, headers[c]);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1_NodeClick(TreeView1->selectedKey()); });
    TreeView1->onNodeCheck = [this](const QString& key, bool checked) { TreeView1_NodeCheck(key, checked); };
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frm解封帐处理::Form_Load()
{
    Connection::CenterForm(this);
    statusPanels[1]->setText(Module1::LoginUserName);
    statusPanels[3]->setText(Module1::LoginDeptName);
    statusPanels[5]->setText(Module1::LoginPostName);
    Label3->setText(QStringLiteral("封帐人：") + Module1::LoginUserName);
    try {
        加载部门树();
    } catch (const Db::DbError& e) {
        MsgBox(Forms::errorBoxText(e), vbInformation, QStringLiteral("提示"));
    }
    MSFlexGrid1->setRows(1);
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 1, 0);
    dtDate->setDate(QDate::currentDate());
}

void frm解封帐处理::加载部门树()
{
    TreeView1->clearNodes();
    for (const DeptTree::Node& n : Income::closingDepartments()) {
        const QString parent = n.department.parentCode.isEmpty() || n.depth == 0
                                   ? QString()
                                   : QStringLiteral("$") + n.department.parentCode;
        TreeView1->addNode(parent, n.key, n.text, n.depth == 0 ? Forms::folderIcon() : Forms::leafIcon());
    }
    const QStringList keys = TreeView1->keys();
    if (!keys.isEmpty())
        TreeView1->setSelectedKey(keys.front());
}

void frm解封帐处理::TreeView1_NodeClick(const QString& key)
{
    if (key.isEmpty())
        return;
    Label2->setText(QStringLiteral("封帐部门：") + TreeView1->nodeText(key));
    std::vector<Income::Closing> closings;
    try {
        closings = Income::closingsOf(key.mid(1));
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    FlexGrid* g = MSFlexGrid1;
    g->setRows(1);
    const QFontMetrics m(font());
    for (const Income::Closing& c : closings) {
        const int r = g->Rows();
        g->setRows(r + 1);
        g->setTextMatrix(r, 0, QString::number(r));
        g->setCellAlignment(r, 0, flexAlignCenterCenter);
        g->setTextMatrix(r, 1, c.deptName);
        g->setTextMatrix(r, 2, c.date);
        g->setTextMatrix(r, 3, c.closer);
        g->setTextMatrix(r, 4, QString::number(c.id));
        for (int col = 1; col <= 3; ++col)
            g->setCellAlignment(r, col, flexAlignLeftCenter);
        for (int col = 0; col <= 3; ++col) {
            const int wanted = static_cast<int>(m.horizontalAdvance(g->TextMatrix(r, col))) * 15 + 90;
            if (wanted > g->ColWidth(col))
                g->setColWidth(col, wanted);
        }
    }
}

void frm解封帐处理::TreeView1_NodeCheck(const QString& key, bool)
{
    if (!TreeView1->childKeys(key).isEmpty())
        子节点联动(key);
}

void frm解封帐处理::子节点联动(const QString& key)
{
    const bool checked = TreeView1->Checked(key);
    for (const QString& child : TreeView1->childKeys(key)) {
        TreeView1->setChecked(child, checked);
        if (!TreeView1->childKeys(child).isEmpty())
            子节点联动(child);
    }
}

void frm解封帐处理::Command2_Click()
{
    QStringList codes;
    for (const QString& key : TreeView1->checkedKeys())
        codes << key.mid(1).trimmed();
    if (codes.isEmpty()) {
        MsgBox(QStringLiteral("请选择封账部门"));
        return;
    }
    if (MsgBox(QStringLiteral("您确定要封帐吗？"), vbYesNo + vbExclamation, Platform::exeBaseName()) != vbYes)
        return;
    try {
        Income::closePeriod(codes, dtDate->date(), Module1::LoginUserCode);
    } catch (const Db::DbError& e) {
        MsgBox(Forms::errorBoxText(e) + QStringLiteral("\r\n本次封帐没有保存任何记录。"), vbInformation,
               QStringLiteral("提示"));
        return;
    }
    MSFlexGrid1->setRows(1);
}

void frm解封帐处理::Command1_Click()
{
    FlexGrid* g = MSFlexGrid1;
    if (g->Rows() <= 1)
        return;
    bool numeric = false;
    const qint64 id = g->TextMatrix(1, g->Cols() - 1).toLongLong(&numeric);
    if (!numeric)
        return;
    // The question names the closing removed, which may be a sub-department's.
    QString code;
    try {
        code = Db::toText(Db::scalar(QStringLiteral("SELECT 职能部门代号 FROM 封帐 WHERE ID = ?"), id));
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    const QString what = (code + QLatin1Char(' ') + g->TextMatrix(1, 1)).trimmed();
    if (MsgBox(QStringLiteral("确定[") + what + QStringLiteral("]解帐吗？"), vbYesNo + vbExclamation,
               Platform::exeBaseName()) != vbYes)
        return;
    try {
        Income::removeClosing(id);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    if (g->Rows() > 2) {
        g->RemoveItem(1);
        for (int r = 1; r < g->Rows(); ++r)
            g->setTextMatrix(r, 0, QString::number(r));
    } else {
        g->setRows(1);
    }
}

void frm解封帐处理::Command4_Click()
{
    Screens::unload(this, false);
}

void frm解封帐处理::reject()
{
    Command4_Click();
    // A close box has already taken the screen off the registry: end the
    // modal loop here.
    if (isVisible())
        QDialog::reject();
}
