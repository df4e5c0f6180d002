/*
 * Builds .xlsx files through libxlsxwriter. The library writes into a temporary folder inside a
 * work folder that is locked per process. Each Worksheet handle points at a record in the
 * Workbook's deques, so the handles and formats it returns stay valid as more are added. Every
 * write first checks that the workbook is still open, and in constant-memory mode also checks the
 * row order. Saving closes the library workbook once, then copies the result to its path through
 * place(). saveInto() first merges the result into an existing package. removeLeftoverWork()
 * clears the folders of programs that ended without cleaning up.
 */
#include "platform/xlsx/Workbook.h"

#include "platform/FileWriter.h"
#include "platform/xlsx/Package.h"
#include "platform/xlsx/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <cerrno>
#include <deque>
#include <sys/statvfs.h>
#include <xlsxwriter.h>

namespace Xlsx {

// Pairs the Style a format was made from with the library's format, so Workbook::format can find
// an equal style again.
struct Format {
    Style style;
    lxw_format* format = nullptr;
};

namespace {

// A null Format gives a null library format, so the cell gets no explicit format.
lxw_format* raw(const Format* f)
{
    return f ? f->format : nullptr;
}

// The return after the switch covers values outside the enum.
uint8_t hAlignCode(HAlign a)
{
    switch (a) {
    case HAlign::General:
        return LXW_ALIGN_NONE;
    case HAlign::Left:
        return LXW_ALIGN_LEFT;
    case HAlign::Center:
        return LXW_ALIGN_CENTER;
    case HAlign::Right:
        return LXW_ALIGN_RIGHT;
    case HAlign::Fill:
        return LXW_ALIGN_FILL;
    case HAlign::Justify:
        return LXW_ALIGN_JUSTIFY;
    case HAlign::CenterAcross:
        return LXW_ALIGN_CENTER_ACROSS;
    case HAlign::Distributed:
        return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

// Bottom is the default vertical alignment, so it maps to no alignment; format() only calls this
// for the other values.
uint8_t vAlignCode(VAlign a)
{
    switch (a) {
    case VAlign::Bottom:
        return LXW_ALIGN_NONE;
    case VAlign::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Justify:
        return LXW_ALIGN_VERTICAL_JUSTIFY;
    case VAlign::Distributed:
        return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

uint8_t borderCode(Border b)
{
    switch (b) {
    case Border::None:
        return LXW_BORDER_NONE;
    case Border::Thin:
        return LXW_BORDER_THIN;
    case Border::Medium:
        return LXW_BORDER_MEDIUM;
    case Border::Dashed:
        return LXW_BORDER_DASHED;
    case Border::Dotted:
        return LXW_BORDER_DOTTED;
    case Border::Thick:
        return LXW_BORDER_THICK;
    case Border::Double:
        return LXW_BORDER_DOUBLE;
    case Border::Hair:
        return LXW_BORDER_HAIR;
    }
    return LXW_BORDER_NONE;
}

// Drops the alpha byte and keeps 0xRRGGBB; for example, opaque red 0xffff0000 becomes 0xff0000.
lxw_color_t rgb(const QColor& c)
{
    return lxw_color_t(c.rgb() & 0xffffff);
}

// The errors a user can act on get their own message; any other error falls back to the library's
// text.
QString describe(lxw_error err)
{
    switch (err) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法创建文件");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("无法使用临时文件");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("超出工作表的范围（最多1048576行、16384列）");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("单元格的文字超过32767个字符");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    default:
        return QString::fromUtf8(lxw_strerror(err));
    }
}

// Whether a failed write in the work folder met a full disk: its error
// says so, or the folder has no room or no file left (a file system that
// counts no files has none to run out of).
bool fullDisk(int error, const QString& folder)
{
    // errno may not carry ENOSPC, so the folder's free blocks and free inodes are also checked. A
    // file system reporting f_files == 0 counts no inodes, so only its blocks decide.
    if (error == ENOSPC)
        return true;
    struct statvfs fs {};
    return ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 &&
           (fs.f_bavail == 0 || (fs.f_files > 0 && fs.f_favail == 0));
}

// Copies the finished file to its place through the file layer: a file
// there is replaced only by a complete new one, and a full disk or a killed
// program leaves nothing there.
void place(const QString& from, const QString& to)
{
    // The destination is changed only by commit(), which runs after every chunk is written.
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法使用临时文件"));
    Files::Writer out(to);
    if (!out.open())
        throw Error(out.message());
    qint64 copied = 0;
    while (!src.atEnd()) {
        const QByteArray chunk = src.read(1 << 20);
        // An empty chunk before atEnd() means the read failed, not that the file ended.
        if (chunk.isEmpty())
            throw Error(QStringLiteral("无法使用临时文件"));
        if (!out.writeAll(chunk))
            throw Error(out.message());
        copied += chunk.size();
    }
    // A total that differs from the source size (the source shrank or a read came up short) must
    // not be committed.
    if (copied != src.size())
        throw Error(QStringLiteral("无法使用临时文件"));
    if (!out.commit())
        throw Error(out.message());
}

// removeLeftoverWork() scans this same root, so the work folders and the cleanup must agree on it.
QString workRoot()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("xlsx"));
}

// This program's folder under the work root, named with a lock file beside
// it that the program holds while it runs.
class WorkFolder {
public:
    ~WorkFolder() { release(); }

    // Reuses the current folder while the root is unchanged and the folder still exists. Otherwise
    // it drops the old folder and makes a new one named by a UUID, with "<name>.lock" beside it.
    QString path()
    {
        const QString root = workRoot();
        if (!path_.isEmpty() && root_ == root && QFileInfo(path_).isDir())
            return path_;
        release();
        if (!QDir().mkpath(root))
            throw Error(QStringLiteral("无法使用临时文件夹：%1").arg(QDir::toNativeSeparators(root)));
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto lock = std::make_unique<QLockFile>(QDir(root).filePath(name + QStringLiteral(".lock")));
        const QString path = QDir(root).filePath(name);
        // The lock is taken before the folder exists, so another process's cleanup never finds
        // this folder unlocked. tryLock(0) fails at once instead of waiting.
        if (!lock->tryLock(0) || !QDir().mkpath(path))
            throw Error(QStringLiteral("无法使用临时文件夹：%1").arg(QDir::toNativeSeparators(root)));
        // Members are set only after both steps succeed, so a throw leaves the object empty, with
        // no folder and no lock.
        lock_ = std::move(lock);
        root_ = root;
        path_ = path;
        return path_;
    }

private:
    // The folder is removed before its lock is released, so the folder never exists unlocked.
    void release()
    {
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
        lock_.reset();
        path_.clear();
    }

    QString root_;
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

QString workFolder()
{
    // One folder per process; the static is destroyed at exit, and its destructor removes the
    // folder.
    static WorkFolder folder;
    return folder.path();
}

} // namespace

// Points at the owning workbook's closed flag so that writes after saving are refused. lastRow of
// -1 means no row has been reached yet.
struct Worksheet::Private {
    Workbook::Mode mode = Workbook::Normal;
    lxw_worksheet* sheet = nullptr;
    QString name;
    const bool* closed = nullptr;
    long lastRow = -1;

    // In constant-memory mode rows are written in order: the rows before
    // the last one reached are finished.
    void reach(int row)
    {
        if (mode != Workbook::ConstantMemory)
            return;
        // Rewriting the last row is allowed, going back is not. For example, rows 3, 3, 5 pass,
        // and a following 4 throws.
        if (row < lastRow)
            throw Error(QStringLiteral("内部错误：行未按顺序写入"));
        lastRow = row;
    }
};

// The deques keep element addresses fixed on emplace_back, which the Worksheet& and Format* handed
// out rely on. tmp is created under the work folder, so building Private can throw from
// workFolder().
struct Workbook::Private {
    Mode mode = Normal;
    QTemporaryDir tmp{workFolder() + QStringLiteral("/XXXXXX")};
    QString file;
    lxw_workbook* book = nullptr;
    bool closed = false;
    std::deque<Worksheet> sheets;
    std::deque<Worksheet::Private> sheetData;
    std::deque<Format> formats;

    // closed is set and book cleared before the call, so a failed save cannot be retried and the
    // destructor does not free the workbook again. errno is cleared and read straight after the
    // close, so a disk-full error can be told apart from the library's own code.
    void close()
    {
        if (closed)
            throw Error(QStringLiteral("工作簿已经保存"));
        closed = true;
        lxw_workbook* b = book;
        book = nullptr;
        errno = 0;
        lxw_error err = workbook_close(b);
        const int why = errno;
        if (err != LXW_NO_ERROR)
            throw Error(QStringLiteral("保存工作簿失败：") +
                        (fullDisk(why, tmp.path()) ? Files::reasonOf(ENOSPC) : describe(err)));
    }
};

QString Worksheet::name() const
{
    return d_->name;
}

void Worksheet::check(int err) const
{
    if (err != LXW_NO_ERROR)
        throw Error(describe(lxw_error(err)));
}

namespace {

void checkOpen(const bool* closed)
{
    if (*closed)
        throw Error(QStringLiteral("工作簿已经保存"));
}

// Only negative indexes are caught here; indexes beyond the sheet's size are reported by the
// library's own error.
void checkCell(int row, int col)
{
    if (row < 0 || col < 0)
        throw Error(describe(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
}

} // namespace

void Worksheet::writeText(int row, int col, const QString& text, const Format* format)
{
    checkOpen(d_->closed);
    checkCell(row, col);
    d_->reach(row);
    // Empty text with no format writes nothing; with a format, it writes a blank cell so the
    // format (for example a border) still shows.
    if (text.isEmpty()) {
        if (format)
            check(worksheet_write_blank(d_->sheet, lxw_row_t(row), lxw_col_t(col), raw(format)));
        return;
    }
    // The UTF-8 buffer lives in a local so its data stays valid for the whole call.
    QByteArray utf8 = text.toUtf8();
    check(worksheet_write_string(d_->sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), raw(format)));
}

void Worksheet::writeNumber(int row, int col, double value, const Format* format)
{
    checkOpen(d_->closed);
    checkCell(row, col);
    d_->reach(row);
    check(worksheet_write_number(d_->sheet, lxw_row_t(row), lxw_col_t(col), value, raw(format)));
}

void Worksheet::writeBlank(int row, int col, const Format* format)
{
    writeText(row, col, QString(), format);
}

void Worksheet::mergeRange(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text,
                           const Format* format)
{
    checkOpen(d_->closed);
    // A one-cell range goes through writeText, which checks the cell and row order itself.
    if (firstRow == lastRow && firstCol == lastCol) {
        writeText(firstRow, firstCol, text, format);
        return;
    }
    if (firstRow < 0 || firstCol < 0 || lastRow < firstRow || lastCol < firstCol)
        throw Error(describe(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
    // Marks lastRow as reached, so rows inside the merge count as finished. For example, merging
    // rows 2 to 4 makes a later write to row 3 throw in constant-memory mode.
    d_->reach(lastRow);
    QByteArray utf8 = text.toUtf8();
    check(worksheet_merge_range(d_->sheet, lxw_row_t(firstRow), lxw_col_t(firstCol), lxw_row_t(lastRow),
                                lxw_col_t(lastCol), utf8.constData(), raw(format)));
}

void Worksheet::setColumnWidth(int firstCol, int lastCol, double width, const Format* format)
{
    checkOpen(d_->closed);
    lxw_row_col_options options{};
    // A width of 0 or less hides the columns and is passed on as 0.
    options.hidden = width <= 0 ? 1 : 0;
    check(worksheet_set_column_opt(d_->sheet, lxw_col_t(firstCol), lxw_col_t(lastCol), width <= 0 ? 0 : width,
                                   raw(format), &options));
}

void Worksheet::setRowFormat(int row, const Format* format, double height)
{
    checkOpen(d_->closed);
    d_->reach(row);
    // A negative height asks for the library's default row height.
    check(worksheet_set_row(d_->sheet, lxw_row_t(row), height < 0 ? LXW_DEF_ROW_HEIGHT : height, raw(format)));
}

void Worksheet::activate()
{
    checkOpen(d_->closed);
    worksheet_activate(d_->sheet);
}

Workbook::Workbook(Mode mode) : d_(std::make_unique<Private>())
{
    d_->mode = mode;
    // errno still holds the failure from creating the temporary directory, so a full disk can be
    // reported as such.
    if (!d_->tmp.isValid())
        throw Error(fullDisk(errno, workFolder()) ? QStringLiteral("保存工作簿失败：") + Files::reasonOf(ENOSPC)
                                                  : QStringLiteral("无法使用临时文件"));
    d_->file = d_->tmp.filePath(QStringLiteral("book.xlsx"));
    QByteArray native = QFile::encodeName(d_->file);
    QByteArray tmpdir = QFile::encodeName(d_->tmp.path());
    lxw_workbook_options options{};
    options.constant_memory = mode == ConstantMemory ? LXW_TRUE : LXW_FALSE;
    // The library's own temporary files go into this workbook's folder, the same folder that
    // close() checks for space. The encoded buffers are locals of this constructor.
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    d_->book = workbook_new_opt(native.constData(), &options);
    if (!d_->book)
        throw Error(QStringLiteral("内存不足"));
}

Workbook::~Workbook()
{
    // book is null once close() has run, because the close already disposed of it.
    if (d_->book)
        lxw_workbook_free(d_->book);
}

QString Workbook::sheetNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("工作表名称不能为空");
    // Counts code points, not UTF-16 units. For example, 31 characters outside the Basic
    // Multilingual Plane pass even though the QString's size is 62.
    if (name.toUcs4().size() > 31)
        return QStringLiteral("工作表名称不能超过31个字符");
    for (QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            return QStringLiteral("工作表名称不能含有以下字符：: \\ / ? * [ ]");
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("工作表名称不能以单引号开头或结尾");
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("工作表名称不能为“History”");
    return QString();
}

Worksheet& Workbook::addWorksheet(const QString& name)
{
    checkOpen(&d_->closed);
    QString problem = sheetNameProblem(name);
    if (!problem.isEmpty())
        throw Error(problem);
    // Names already in use are compared without letter case, so "Data" after "data" is refused.
    for (const Worksheet::Private& s : d_->sheetData)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("工作表名称“%1”已被使用").arg(name));
    QByteArray utf8 = name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(d_->book, utf8.constData());
    if (!sheet)
        throw Error(QStringLiteral("工作表名称“%1”无效").arg(name));
    // The Worksheet handle points at this deque element, whose address stays fixed.
    Worksheet::Private& data = d_->sheetData.emplace_back();
    data.mode = d_->mode;
    data.sheet = sheet;
    data.name = name;
    data.closed = &d_->closed;
    Worksheet& ws = d_->sheets.emplace_back(Worksheet());
    ws.d_ = &data;
    return ws;
}

const Format* Workbook::format(const Style& style)
{
    checkOpen(&d_->closed);
    // A linear search over the cache; Style's defaulted == compares every member, so one style
    // yields one format.
    for (const Format& f : d_->formats)
        if (f.style == style)
            return &f;
    lxw_format* f = workbook_add_format(d_->book);
    if (!f)
        throw Error(QStringLiteral("内存不足"));
    if (!style.fontName.isEmpty()) {
        QByteArray n = style.fontName.toUtf8();
        format_set_font_name(f, n.constData());
    }
    if (style.fontSize > 0)
        format_set_font_size(f, style.fontSize);
    if (style.bold)
        format_set_bold(f);
    if (style.italic)
        format_set_italic(f);
    if (style.fontColor.isValid())
        format_set_font_color(f, rgb(style.fontColor));
    if (style.background.isValid()) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, rgb(style.background));
    }
    // format_set_align takes either a horizontal or a vertical code, so these two calls set both
    // on the same format.
    if (style.hAlign != HAlign::General)
        format_set_align(f, hAlignCode(style.hAlign));
    if (style.vAlign != VAlign::Bottom)
        format_set_align(f, vAlignCode(style.vAlign));
    if (style.wrap)
        format_set_text_wrap(f);
    if (style.border != Border::None)
        format_set_border(f, borderCode(style.border));
    if (!style.numFormat.isEmpty()) {
        QByteArray n = style.numFormat.toUtf8();
        format_set_num_format(f, n.constData());
    }
    Format& made = d_->formats.emplace_back();
    made.style = style;
    made.format = f;
    return &made;
}

void Workbook::saveAs(const QString& path)
{
    d_->close();
    place(d_->file, path);
}

void Workbook::saveInto(const QString& path)
{
    // The existing workbook is merged after the library's file is closed, which this path requires
    // to be built in constant-memory mode.
    if (d_->mode != ConstantMemory)
        throw Error(QStringLiteral("内部错误：写入已有工作簿需要常量内存模式"));
    QFileInfo target(path);
    if (!target.isFile())
        throw Error(QStringLiteral("找不到文件“%1”").arg(path));
    // Fails early, before the sheets are assembled, on a file that is not a
    // workbook.
    Package::worksheetNames(path);
    {
        // Its sheets are copied (and compressed) into the workbook next.
        StoredEntries stored;
        d_->close();
    }
    // The merge is written inside the temporary folder and only then copied over the target, so a
    // failed merge leaves the target unchanged.
    const QString merged = d_->tmp.filePath(QStringLiteral("merged.xlsx"));
    Package::merge(path, d_->file, merged);
    place(merged, path);
}

// Traces: "-12.50" has 2 integer digits and 2 decimals, so it passes with decimals 2. "007" fails
// on its leading zero. "12." fails with no decimal digits. "1e5" fails at 'e'. "-0.00" fails as a
// negative zero.
bool plainNumber(const QString& s, int& decimals)
{
    qsizetype i = 0, n = s.size();
    if (n == 0 || n > 24)
        return false;
    bool negative = s[0] == QLatin1Char('-');
    if (negative)
        ++i;
    qsizetype intStart = i;
    while (i < n && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'))
        ++i;
    qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && s[intStart] == QLatin1Char('0')))
        return false;
    decimals = 0;
    if (i < n) {
        if (s[i] != QLatin1Char('.'))
            return false;
        ++i;
        qsizetype fracStart = i;
        while (i < n && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'))
            ++i;
        decimals = int(i - fracStart);
        if (decimals == 0 || i < n || decimals > 10)
            return false;
    }
    // The 15-digit limit counts integer and fraction digits together; for example, 12 integer
    // digits and 4 decimals are refused.
    if (intDigits + decimals > 15)
        return false;
    if (negative) {
        bool allZero = true;
        for (qsizetype k = intStart; k < n; ++k)
            allZero = allZero && (s[k] == QLatin1Char('0') || s[k] == QLatin1Char('.'));
        if (allZero)
            return false;
    }
    return true;
}

// Each non-lock entry is tried through its lock with no waiting. A lock held by a running program
// fails, and that entry is kept. A lock that is taken is released when `lock` goes out of scope,
// after the removal.
void removeLeftoverWork()
{
    const QDir root(workRoot());
    if (!root.exists())
        return;
    for (const QFileInfo& entry : root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.suffix() == QLatin1String("lock"))
            continue;
        // A folder whose lock is free (its program has ended) is left over.
        QLockFile lock(root.filePath(entry.fileName() + QStringLiteral(".lock")));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    // Lock files of ended programs whose folder is gone.
    for (const QFileInfo& entry : root.entryInfoList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden)) {
        // A lock whose folder still exists was handled by the first pass.
        if (QFileInfo::exists(entry.path() + QLatin1Char('/') + entry.completeBaseName()))
            continue;
        QLockFile lock(entry.filePath());
        lock.setStaleLockTime(0);
        // Taking and releasing the lock deletes the lock file; a lock held by a running program
        // cannot be taken and stays.
        if (lock.tryLock(0))
            lock.unlock();
    }
}

QStringList sheetNames(const QString& path)
{
    return Package::worksheetNames(path);
}

} // namespace Xlsx
