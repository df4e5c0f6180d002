#include "reports/ExportScreen.h"

#include "platform/App.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/TickColumn.h"
#include "platform/xlsx/Workbook.h"
#include "shell/Helpers.h"
#include "shell/LoginStatusBar.h"
#include "shell/WrittenFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

using Platform::toPixels;

using namespace Forms;

namespace {

const QString ExportKey = QStringLiteral("输出");
const QString QuitKey = QStringLiteral("退出");

// Blanks trimmed from both ends (spaces only, not other white space).
QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Excel refuses a sheet name that differs from one it has only in letter
// case.
Xlsx::Error nameTakenError(const QString& existing, const QString& wanted)
{
    return Xlsx::Error(
        QStringLiteral("工作簿中已有名为“%1”的工作表（名称不区分大小写），不能再添加“%2”").arg(existing, wanted));
}

// The formats of the sheet, and of its numbers by their count of decimals.
class SheetFormats {
public:
    explicit SheetFormats(Xlsx::Workbook& book) : book_(book)
    {
        using namespace Xlsx;
        Style title;
        title.fontSize = 14;
        title.hAlign = HAlign::Center;
        title.vAlign = VAlign::Distributed;
        this->title = book.format(title);
        Style tag = title;
        tag.fontSize = 10;
        this->tag = book.format(tag);
        Style date = tag;
        date.hAlign = HAlign::Right;
        this->date = book.format(date);
        Style headerRow;
        headerRow.hAlign = HAlign::Center;
        headerRow.vAlign = VAlign::Distributed;
        this->headerRow = book.format(headerRow);
        headStyle_ = headerRow;
        headStyle_.fontSize = 10.5;
        headStyle_.border = Border::Thin;
        bodyStyle_.fontSize = 10.5;
        bodyStyle_.border = Border::Thin;
        head = book.format(headStyle_);
        body = book.format(bodyStyle_);
    }

    const Xlsx::Format* number(bool header, int decimals)
    {
        auto& cache = header ? headNumbers_ : bodyNumbers_;
        if (!cache[size_t(decimals)]) {
            Xlsx::Style s = header ? headStyle_ : bodyStyle_;
            s.numFormat =
                decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
            cache[size_t(decimals)] = book_.format(s);
        }
        return cache[size_t(decimals)];
    }

    const Xlsx::Format* title;
    const Xlsx::Format* tag;
    const Xlsx::Format* date;
    const Xlsx::Format* headerRow;
    const Xlsx::Format* head;
    const Xlsx::Format* body;

private:
    Xlsx::Workbook& book_;
    Xlsx::Style headStyle_, bodyStyle_;
    std::array<const Xlsx::Format*, 11> headNumbers_{};
    std::array<const Xlsx::Format*, 11> bodyNumbers_{};
};

// The height in points of a row showing one line in a font of that size,
// in quarter points as Excel keeps them.
double rowHeightFor(double fontSize)
{
    return std::ceil(fontSize * 1.5 * 4) / 4;
}

// The value of a text plainNumber accepted (ASCII, at most 24 characters),
// rounded as QString::toDouble rounds it, without its locale machinery.
double plainNumberValue(const QString& text)
{
    std::array<char, 32> ascii{};
    qsizetype n = 0;
    for (QChar c : text)
        ascii[size_t(n++)] = char(c.unicode());
    double value = 0;
    std::from_chars(ascii.data(), ascii.data() + n, value);
    return value;
}

// Amounts become numbers shown as the grid shows them; codes stay text.
void writeCell(Xlsx::Worksheet& ws, SheetFormats& f, int row, int col, const QString& text, bool header)
{
    int decimals = 0;
    if (Xlsx::plainNumber(text, decimals))
        ws.writeNumber(row, col, plainNumberValue(text), f.number(header, decimals));
    else
        ws.writeText(row, col, text, header ? f.head : f.body);
}

// The worksheet of an export: title, tag line and print date merged over
// the exported columns, then the grid's rows as a bordered table from row 4,
// its two header rows merged where they repeat.
void writeExport(Xlsx::Workbook& book, Xlsx::Worksheet& ws, FlexGrid& grid, const std::vector<int>& cols,
                 const QString& title, const QString& tag)
{
    SheetFormats f(book);
    const int n = int(cols.size());
    const int rows = grid.Rows();

    for (int k = 0; k < n; ++k) {
        int twips = grid.ColWidth(cols[size_t(k)]);
        ws.setColumnWidth(k, k, twips <= 0 ? 0 : twips / 100.0);
    }

    // The heading rows are as tall as their fonts need; the default row
    // height cuts the 14-point title.
    ws.setRowFormat(0, f.title, rowHeightFor(14));
    ws.mergeRange(0, 0, 0, n - 1, title, f.title);
    ws.setRowFormat(1, f.tag, rowHeightFor(10));
    ws.mergeRange(1, 0, 1, n - 1, tag, f.tag);
    ws.setRowFormat(2, f.date, rowHeightFor(10));
    ws.mergeRange(2, 0, 2, n - 1,
                  QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")),
                  f.date);
    if (rows == 0)
        return;
    ws.setRowFormat(3, f.headerRow, rowHeightFor(10.5));

    int firstData = 1;
    if (grid.FixedRows() == 2 && rows >= 2) {
        firstData = 2;
        auto top = std::vector<QString>(size_t(n));
        auto second = std::vector<QString>(size_t(n));
        for (int k = 0; k < n; ++k) {
            top[size_t(k)] = grid.TextMatrix(0, cols[size_t(k)]);
            second[size_t(k)] = grid.TextMatrix(1, cols[size_t(k)]);
        }
        // A header repeated over adjacent columns becomes one cell across
        // them; a header standing in both rows one cell two rows high. A
        // run's last column is not merged downwards as well: that range
        // would overlap the run.
        std::vector<int> downward;
        for (int k = 0; k < n;) {
            int m = k;
            while (m + 1 < n && top[size_t(m + 1)] == top[size_t(k)])
                ++m;
            if (m > k) {
                ws.mergeRange(3, k, 3, m, top[size_t(k)], f.head);
            } else {
                writeCell(ws, f, 3, k, top[size_t(k)], true);
                if (second[size_t(k)] == top[size_t(k)])
                    downward.push_back(k);
            }
            k = m + 1;
        }
        // Row 4 is complete before any merge reaches into row 5.
        for (int k : downward)
            ws.mergeRange(3, k, 4, k, top[size_t(k)], f.head);
        for (int k = 0; k < n; ++k)
            if (std::find(downward.begin(), downward.end(), k) == downward.end())
                writeCell(ws, f, 4, k, second[size_t(k)], false);
    } else {
        for (int k = 0; k < n; ++k)
            writeCell(ws, f, 3, k, grid.TextMatrix(0, cols[size_t(k)]), true);
    }
    for (int r = firstData; r < rows; ++r)
        for (int k = 0; k < n; ++k)
            writeCell(ws, f, r + 3, k, grid.TextMatrix(r, cols[size_t(k)]), false);
}

} // namespace

frmToExcel::frmToExcel()
{
    setObjectName(QStringLiteral("frmToExcel"));
    setWindowTitle(QStringLiteral("输出到Excel表"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    fixedFormSize(this, 6555, 2505);
    setFont(QFont(Platform::fontFamilyFor(QStringLiteral("宋体")), 9));
    const QFont yahei(Platform::fontFamilyFor(QStringLiteral("微软雅黑")), 9);

    // The controls stand on a borderless panel above the status bar.
    Picture1 = panel(this, QStringLiteral("Picture1"), {0, 0, 0, 0});
    StatusBar1 = Shell::plainStatusBar(this, QStringLiteral("StatusBar1"));
    // Each caption as wide as its text, two pixels above its box's line.
    Label1[0] = label(Picture1, QStringLiteral("Label1(0)"), QStringLiteral("Excel文件路径和名称"), {30, 75, 0, 0});
    Text1[0] = textBox(Picture1, QStringLiteral("Text1(0)"), {1770, 45, 4755, 300});
    Label1[1] = label(Picture1, QStringLiteral("Label1(1)"), QStringLiteral("文档标题"), {30, 420, 0, 0});
    Text1[1] = textBox(Picture1, QStringLiteral("Text1(1)"), {780, 390, 2055, 300});
    Label1[2] = label(Picture1, QStringLiteral("Label1(2)"), QStringLiteral("工作表名称"), {2910, 420, 0, 0});
    Text1[2] = textBox(Picture1, QStringLiteral("Text1(2)"), {3840, 390, 2685, 300});
    Command1 = named(new QToolButton(Picture1), QStringLiteral("Command1"));
    place(Command1, 6240, 68, 255, 255);
    Check1 = checkBox(Picture1, QStringLiteral("Check1"), QStringLiteral("输出时启动Microsoft Excel程序"),
                      {30, 780, 2925, 225}, true);
    Toolbar1 = named(new QToolBar(Picture1), QStringLiteral("Toolbar1"));
    place(Toolbar1, 4140, 720, 2985, 405);
    Grid1 = flexGrid(Picture1, QStringLiteral("Grid1"), {60, 1170, 6435, 945}, yahei);

    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar1, 285);
    rules.control(Picture1).stretchRight().stretchDown();
    rules.apply();

    const QString green = QStringLiteral("color: #004000;");
    for (QLabel* l : Label1) {
        l->setFont(yahei);
        l->setStyleSheet(green);
        l->adjustSize();
    }
    // The file button sits over the right end of the path box.
    Text1[0]->setTextMargins(0, 0, toPixels(300), 0);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Command1->setAutoRaise(true);
    Command1->raise();
    Check1->setFont(yahei);
    Check1->setStyleSheet(green);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    QAction* exportAction =
        Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral(" 输  出 "));
    exportAction->setObjectName(ExportKey);
    exportAction->setData(ExportKey);
    QAction* quitAction =
        Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral(" 退  出 "));
    quitAction->setObjectName(QuitKey);
    quitAction->setData(QuitKey);
    Grid1->setRows(2);
    Grid1->setFixedRows(1);
    Grid1->setFixedCols(0);

    // A click, Space or Enter marks a column; a double click, or Delete
    // for the keys, takes its mark off.
    Grid1->setActiveColumns({FlexGrid::EveryColumn});
    connect(Grid1, &FlexGrid::cellActivated, this, [this] { Grid1_Click(); });
    connect(Grid1, &FlexGrid::keyDown, this, [this](int key) {
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
            Grid1_DblClick();
    });
    connect(Grid1, &FlexGrid::rowActivated, this, [this] { Grid1_DblClick(); });
    // Tab goes as the dialog reads, top to bottom and left to right, the
    // same at every opening.
    for (QAction* a : {exportAction, quitAction})
        Toolbar1->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
    QWidget* const order[] = {Text1[0],
                              Command1,
                              Text1[1],
                              Text1[2],
                              Check1,
                              Toolbar1->widgetForAction(exportAction),
                              Toolbar1->widgetForAction(quitAction),
                              Grid1};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    connect(Command1, &QToolButton::clicked, this, [this] { Command1_Click(); });
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* a) { Toolbar1_ButtonClick(a->data().toString()); });
}

void frmToExcel::Form_Load()
{
    Connection::CenterForm(this);
}

void frmToExcel::reject()
{
    // Escape and 退出 unload the dialog; the close box has unloaded it
    // already and only the dialog's own closing remains.
    if (Screens::existing<frmToExcel>() == this)
        Screens::unload(this);
    else
        QDialog::reject();
}

void frmToExcel::Config(FlexGrid* MGrid, const QString& TableName, const QString& Title)
{
    if (!MGrid) {
        MsgBox(QStringLiteral("没有要输出的表格"), vbInformation, Platform::exeBaseName());
        return;
    }
    Grid = MGrid;
    const int cols = MGrid->Cols();
    // The headers are the exported grid's: its first header row, with the
    // second in brackets where the two differ.
    const bool hasHeader = MGrid->Rows() > 0;
    const bool twoHeaderRows = MGrid->FixedRows() == 2 && MGrid->Rows() >= 2;
    picker_.assign(size_t(cols), PickerColumn{});
    for (int c = 0; c < cols; ++c) {
        PickerColumn& p = picker_[size_t(c)];
        p.header = hasHeader ? MGrid->TextMatrix(0, c) : QString();
        if (twoHeaderRows) {
            const QString second = MGrid->TextMatrix(1, c);
            if (trimBlanks(p.header) != trimBlanks(second))
                p.header += QLatin1Char('(') + second + QLatin1Char(')');
        }
        // A column without a header can be neither seen nor exported.
        p.marked = !p.header.isEmpty();
    }
    Grid1->setCols(cols);
    for (int c = 0; c < cols; ++c) {
        Grid1->setTextMatrix(0, c, picker_[size_t(c)].header);
        Grid1->setFixedAlignment(c, MGrid->FixedAlignment(c));
        Grid1->setTextMatrix(1, c, TickText);
        Grid1->setColWidth(c, MGrid->ColWidth(c));
    }
    Connection::AutoColWidth(*Grid1, this);
    for (int c = 0; c < cols; ++c)
        if (picker_[size_t(c)].header.isEmpty()) {
            Grid1->setColWidth(c, 0);
            Grid1->setTextMatrix(1, c, QString());
        }
    Text1[1]->setText(Title);
    Text1[2]->setText(TableName);
}

void frmToExcel::Grid1_Click()
{
    int c = Grid1->Col();
    if (c < 0 || c >= Grid1->Cols())
        return;
    if (c < int(picker_.size()))
        picker_[size_t(c)].marked = true;
    Grid1->setTextMatrix(1, c, TickText);
    Grid1->setColAlignment(c, flexAlignCenterCenter);
}

void frmToExcel::Grid1_DblClick()
{
    int c = Grid1->Col();
    if (c < 0 || c >= Grid1->Cols())
        return;
    if (c < int(picker_.size()))
        picker_[size_t(c)].marked = false;
    Grid1->setTextMatrix(1, c, QString());
}

void frmToExcel::Command1_Click()
{
    // The dialog starts in the program's folder, or where written files go
    // when that cannot be written.
    QString name =
        Dialogs::saveFileName(this, QString(), QStringLiteral("Excel Flie *.xlsx (*.xlsx);;All flie *.* (*)"),
                              Shell::writableFolder(), false);
    if (name.isEmpty())
        return;
    Text1[0]->setText(workbookPath(name));
}

void frmToExcel::Toolbar1_ButtonClick(const QString& key)
{
    if (key == ExportKey) {
        if (Text1[1]->text().isEmpty() || Text1[2]->text().isEmpty()) {
            MsgBox(QStringLiteral("请输入标题内容"), vbOKOnly);
            return;
        }
        if (To_Execl(Grid, Text1[1]->text(), Text1[2]->text()))
            Screens::unload(this);
        else if (!LastError.isEmpty()) // an empty path has been told already
            MsgBox(QStringLiteral("输出到Execl失败: ") + LastError, vbInformation);
    } else if (key == QuitKey) {
        Screens::unload(this);
    }
}

bool frmToExcel::To_Execl(FlexGrid* Grid, const QString& Caption, const QString& ExName)
{
    LastError.clear();
    const QString path = workbookPath(Text1[0]->text());
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("请确定输出的文件名"), vbOKOnly, Platform::exeBaseName());
        return false;
    }
    // The box shows the file that is written.
    Text1[0]->setText(path);
    try {
        if (!Grid)
            throw Xlsx::Error(QStringLiteral("没有要输出的表格"));
        Platform::Hourglass busy;
        exportSheet(*Grid, path, Caption, ExName);
    } catch (const Xlsx::Error& e) {
        LastError = e.message();
        return false;
    } catch (const std::exception& e) {
        LastError = QString::fromLocal8Bit(e.what());
        return false;
    }
    if (Check1->isChecked())
        Desktop::openWrittenFile(path);
    return true;
}

void frmToExcel::exportSheet(FlexGrid& grid, const QString& path, const QString& title, const QString& sheetName)
{
    // The marked columns, matched to the grid by position.
    std::vector<int> cols;
    for (int i = 0; i < grid.Cols() && i < int(picker_.size()); ++i)
        if (picker_[size_t(i)].marked)
            cols.push_back(i);
    if (cols.empty())
        throw Xlsx::Error(QStringLiteral("没有选择要输出的列"));
    QString problem = Xlsx::Workbook::sheetNameProblem(sheetName);
    if (!problem.isEmpty())
        throw Xlsx::Error(problem);

    QFileInfo file(path);
    Xlsx::Workbook book(Xlsx::Workbook::ConstantMemory);
    if (file.exists()) {
        if (file.isDir())
            throw Xlsx::Error(QStringLiteral("“%1”是文件夹").arg(QDir::toNativeSeparators(path)));
        if (QFileInfo::exists(file.dir().filePath(QStringLiteral(".~lock.") + file.fileName() + QLatin1Char('#'))))
            throw Xlsx::Error(QStringLiteral("文件正在被其他程序使用，请先关闭它"));
        // Marked read-only, or not ours to write.
        if (!file.isWritable() || !(file.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
            throw Xlsx::Error(QStringLiteral("文件是只读的，不能写入"));
        // Excel finds the sheet by its exact name, and refuses to add a
        // name that differs from one it has only in letter case.
        for (const QString& name : Xlsx::sheetNames(path))
            if (name != sheetName && name.compare(sheetName, Qt::CaseInsensitive) == 0)
                throw nameTakenError(name, sheetName);
        Xlsx::Worksheet& ws = book.addWorksheet(sheetName);
        writeExport(book, ws, grid, cols, title, Tag);
        book.saveInto(path);
        return;
    }
    // A new workbook keeps the default sheet of a new workbook before the
    // export's sheet, unless that sheet bears the name.
    const QString defaultSheet = QStringLiteral("Sheet1");
    if (sheetName.compare(defaultSheet, Qt::CaseInsensitive) == 0 && sheetName != defaultSheet)
        throw nameTakenError(defaultSheet, sheetName);
    if (sheetName != defaultSheet)
        book.addWorksheet(defaultSheet);
    Xlsx::Worksheet& ws = book.addWorksheet(sheetName);
    ws.activate();
    writeExport(book, ws, grid, cols, title, Tag);
    book.saveAs(path);
}

QString frmToExcel::workbookPath(const QString& typed)
{
    const QString path = typed.trimmed();
    if (path.isEmpty() || path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return path;
    if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return path.chopped(4) + QStringLiteral(".xlsx");
    return path + QStringLiteral(".xlsx");
}

bool frmToExcel::ShowModal(QString* error)
{
    if (frmToExcel* open = Screens::existing<frmToExcel>(); open && open->isVisible() && !open->isModal()) {
        if (error)
            *error = QStringLiteral("窗体已经显示，不能以模式方式显示");
        return false;
    }
    Screens::showModal<frmToExcel>();
    return true;
}
