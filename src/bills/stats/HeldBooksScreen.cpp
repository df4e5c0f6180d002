#include "bills/stats/HeldBooksScreen.h"

#include "bills/stats/Stats.h"
#include "bills/stats/StatsCommon.h"

#include "platform/App.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "shell/Helpers.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <cmath>

using namespace BillStats;
using namespace Forms;

namespace {

const QString ExportName = QStringLiteral("票据信息列表");

bool uniformDigits(const QFontMetricsF& metrics)
{
    const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) != zero)
            return false;
    return true;
}

// The text with every digit made '0'.
QString digitShape(QString text)
{
    for (QChar& ch : text)
        if (ch >= QLatin1Char('1') && ch <= QLatin1Char('9'))
            ch = QLatin1Char('0');
    return text;
}

} // namespace

frm管理处现有票据查询::frm管理处现有票据查询()
{
    setObjectName(QStringLiteral("frm管理处现有票据查询"));
    setWindowTitle(QStringLiteral("管理处现有票据查询"));
    QFont f(Platform::fontFamilyFor(QStringLiteral("微软雅黑")));
    f.setPointSize(9);
    setFont(f);
    Label1 = named(new QLabel(QStringLiteral("部门"), this), QStringLiteral("Label1"));
    place(Label1, 120, 165, 600, 300);
    Combo1 = named(new QComboBox(this), QStringLiteral("Combo1"));
    place(Combo1, 720, 120, 3600, 330);
    MSFlexGrid2 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setGridFont(f);
    place(MSFlexGrid2, 120, 570, 10200, 5400);
    MSFlexGrid2->setFormatString(
        QStringLiteral("序  |票据类型   |票据本编号      |<入库时间  |<领用时间  |^票据号码范围          |>份数 |"));
    Command1 = named(new QPushButton(QStringLiteral("导出至Excel"), this), QStringLiteral("Command1"));
    place(Command1, 7980, 6120, 1200, 375);
    Command3 = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command3"));
    place(Command3, 9300, 6120, 1020, 375);
    for (QPushButton* b : {Command1, Command3})
        b->setAutoDefault(false);
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frm管理处现有票据查询::Form_Load()
{
    fixDialogFrame(this, 10440, 6660);
    Connection::CenterForm(this);
    try {
        const QList<Department> departments = readIssuingDepartments();
        Combo1->clear();
        for (const Department& d : departments)
            Combo1->addItem(d.code + QLatin1Char(' ') + d.name, d.code);
        Combo1->setCurrentIndex(-1);
    } catch (const Db::DbError& e) {
        trappedError(e.text());
    }
    MSFlexGrid2->setRows(1);
    for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
        MSFlexGrid2->setFixedAlignment(c, flexAlignCenterCenter);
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
    MSFlexGrid2->setRedraw(false);
    std::vector<QStringList> rows;
    rows.reserve(size_t(books.size()));
    int n = 0;
    for (const HeldBook& b : books)
        rows.push_back({QString::number(++n), b.typeName, b.book, b.stockedIn, b.issued, b.range, b.copies});
    MSFlexGrid2->setRowTexts(1, rows);
    // Columns widen to their widest new text and never narrow.
    const QFontMetricsF metrics(font());
    const bool sameDigits = uniformDigits(metrics);
    for (int c = 0; c <= 6; ++c) {
        QSet<QString> seen;
        double widest = 0;
        for (const QStringList& row : rows) {
            // Where all digits are equally wide, numbers of one shape measure alike.
            const QString shape = sameDigits ? digitShape(row[c]) : row[c];
            if (seen.contains(shape))
                continue;
            seen.insert(shape);
            widest = std::max(widest, metrics.horizontalAdvance(row[c]));
        }
        const int wanted = static_cast<int>(std::lround(widest * Platform::TwipsPerPixel)) + 90;
        if (!rows.empty() && wanted > MSFlexGrid2->ColWidth(c))
            MSFlexGrid2->setColWidth(c, wanted);
    }
    MSFlexGrid2->setRedraw(true);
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
