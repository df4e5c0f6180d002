/*
 * Drives the application's screens through scripted subjects, records what each one shows, and
 * compares a run over readable values with a run over planted values. schemaColumns reads the
 * schema's NUMERIC and INTEGER columns and sorts them into counts, decimal counts and amounts, and
 * values lists the SQL literals to plant in them. Each subject signs in a user, opens screens,
 * clicks through their rows and prints. A Capture gathers every grid cell, named label and box,
 * list and tree item, picture-box text line, printed page, workbook cell, text-file line and
 * prompt into one Figures. run wraps a subject with tracing and teardown, volatileKeys finds the
 * keys that differ between two captures, and compare reports planted texts that the acceptance
 * rules do not excuse.
 */
#include "PlantedSweep.h"

#include "AttachmentScreenSupport.h"
#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "TestSupport.h"
#include "XlsxReader.h"
#include "attachments/AttachmentScreen.h"
#include "attachments/PaidListScreen.h"
#include "bills/issue/IssueScreen.h"
#include "bills/issue/RecordBrowserScreen.h"
#include "bills/stats/HeldBooksScreen.h"
#include "bills/stats/IssueSummaryScreen.h"
#include "bills/stats/StockStatsScreen.h"
#include "bills/stock/StockInScreen.h"
#include "bills/stock/books/BillBookViewerScreen.h"
#include "bills/writeoff/TaxCancelRecordsScreen.h"
#include "bills/writeoff/TaxCancelScreen.h"
#include "bills/writeoff/WriteOffRecordsScreen.h"
#include "bills/writeoff/WriteOffScreen.h"
#include "income/IncomeAuditScreen.h"
#include "payments/ConfirmationBrowserScreen.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "payments/ReimbursementDetail.h"
#include "payroll/BonusPaymentScreen.h"
#include "payroll/SalaryPaymentScreen.h"
#include "platform/CheckTree.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "platform/TextFile.h"
#include "platform/db/Db.h"
#include "platform/db/Money.h"
#include "platform/draw/PictureBox.h"
#include "platform/draw/Printer.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "reports/PrintPreviewScreen.h"
#include "shell/BookHandOffs.h"
#include "shell/Commands.h"
#include "shell/DeptTree.h"
#include "shell/GroupTree.h"
#include "shell/LoginRecord.h"
#include "shell/VoucherPrint.h"
#include "vouchers/ReceiptPrintScreen.h"
#include "vouchers/ReimbursementPrintScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <map>

namespace Sweep {

namespace {

// ---- the schema ----

// INTEGER columns that hold counts, by name.
const QStringList CountNames = {
    QStringLiteral("份数"),     QStringLiteral("领用数量"), QStringLiteral("领用份数"), QStringLiteral("开票份数"),
    QStringLiteral("作废份数"), QStringLiteral("未用份数"), QStringLiteral("核销数量"), QStringLiteral("已开数量"),
    QStringLiteral("作废数量"), QStringLiteral("未用数"),   QStringLiteral("预开数量"), QStringLiteral("核销份数"),
    QStringLiteral("预开份数"), QStringLiteral("注销数量"), QStringLiteral("注销份数"), QStringLiteral("总人数")};
// NUMERIC columns that hold a number that may have decimals but no amount.
const QStringList DecimalCounts = {QStringLiteral("附件数量"), QStringLiteral("数量")};
// NUMERIC columns that are neither: a share in percent, a flag.
const QStringList NeitherNames = {QStringLiteral("分摊比例"), QStringLiteral("预算转账")};

} // namespace

// The schema text is scanned twice: once for each CREATE TABLE body and once for each ALTER TABLE
// ADD COLUMN. Every NUMERIC or INTEGER column goes through take, which keeps or drops it. When
// unclassified is given, each counted name that matched no column at all is appended to it. A
// column named in the lists but since renamed therefore shows up there rather than being silently
// skipped.
std::vector<Column> schemaColumns(QStringList* unclassified)
{
    const QString schema = TestSupport::readSourceFile(QStringLiteral("db/schema.sql"));
    // Captures the table name and its body up to the first ");". The body may hold no semicolon,
    // so a table whose definition contains one is not matched.
    static const QRegularExpression create(QStringLiteral("CREATE TABLE (\\S+)\\s*\\(([^;]*)\\);"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // Multiline, so each body line that starts with a name followed by NUMERIC or INTEGER is one
    // column. Constraint lines such as a key clause have no type in second place and never match,
    // and \b rejects a longer word that begins with INTEGER.
    static const QRegularExpression column(QStringLiteral("^\\s*(\\S+)\\s+(NUMERIC|INTEGER)\\b"),
                                           QRegularExpression::MultilineOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    // Added columns sit outside every CREATE TABLE body, so they need a pattern of their own.
    static const QRegularExpression added(QStringLiteral("ALTER TABLE (\\S+) ADD COLUMN (\\S+) (NUMERIC|INTEGER)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    std::vector<Column> out;
    // The third Column field marks a count. An INTEGER column is kept only if CountNames holds its
    // name, so an ID column is dropped. A NUMERIC column is dropped only if NeitherNames holds it;
    // 数量 is kept marked as a count, and any other NUMERIC column is kept unmarked.
    auto take = [&](const QString& table, const QString& name, const QString& type) {
        if (type == QLatin1String("INTEGER")) {
            if (CountNames.contains(name))
                out.push_back({table, name, true});
            return;
        }
        if (NeitherNames.contains(name))
            return;
        out.push_back({table, name, DecimalCounts.contains(name)});
    };
    for (auto m = create.globalMatch(schema); m.hasNext();) {
        const auto table = m.next();
        for (auto c = column.globalMatch(table.captured(2)); c.hasNext();) {
            const auto col = c.next();
            take(table.captured(1), col.captured(1), col.captured(2));
        }
    }
    for (auto m = added.globalMatch(schema); m.hasNext();) {
        const auto a = m.next();
        take(a.captured(1), a.captured(2), a.captured(3));
    }
    if (unclassified) {
        // A NUMERIC column is an amount unless named otherwise: none is left
        // to chance. Counted names must all be found.
        for (const QString& name : CountNames + DecimalCounts)
            if (std::none_of(out.begin(), out.end(), [&](const Column& c) { return c.name == name; }))
                *unclassified << name;
    }
    // Columns come out in schema order, CREATE TABLE columns first and then the added ones.
    return out;
}

// Built once, on the first call. Each entry pairs a label with the SQL literal to store: a quoted
// text, a BLOB literal, NULL, or a number. Some entries add a second literal, such as -9e999
// beside 9e999, or "1" beside the largest 64-bit integer.
const std::vector<Value>& values()
{
    static const std::vector<Value> v = {
        {QStringLiteral("12,3a"), QStringLiteral("'12,3a'"), QString(), QString()},
        {QStringLiteral("ideographic space 5"), QStringLiteral("'\u30005'"), QString(), QString()},
        {QStringLiteral("empty"), QStringLiteral("''"), QString(), QString()},
        {QStringLiteral("blanks"), QStringLiteral("'   '"), QString(), QString()},
        {QStringLiteral("a BLOB alone"), QStringLiteral("X'3132'"), QString(), QString()},
        {QStringLiteral("no-break space 7"), QStringLiteral("'\u00a07'"), QString(), QString()},
        {QStringLiteral("Null"), QStringLiteral("NULL"), QString(), QStringLiteral("0")},
        {QStringLiteral("+Inf with -Inf"), QStringLiteral("9e999"), QStringLiteral("-9e999"), QString()},
        {QStringLiteral("9e15"), QStringLiteral("9e15"), QString(), QString()},
        {QStringLiteral("-9e15"), QStringLiteral("-9e15"), QString(), QString()},
        {QStringLiteral("int64 max with 1"), QStringLiteral("9223372036854775807"), QStringLiteral("1"), QString(),
         true},
        {QStringLiteral("3e9"), QStringLiteral("3000000000"), QString(), QStringLiteral("itself")},
        // The embedded file's largest amount with cents, and one whose sum of
        // nine passes 10^13: read alike on both routes.
        {QStringLiteral("largest with cents"), TestSupport::LongValues::LargestAmount, QString(),
         QStringLiteral("itself")},
        {QStringLiteral("13 digits"), TestSupport::LongValues::NineFoldAmount, QString(), QStringLiteral("itself")},
    };
    // Every call returns the same vector.
    return v;
}

// ---- capture ----

namespace {

// The text operations of a page as lines: by their top (to the twip), each
// line's texts from the left.
QMap<int, QStringList> linesOf(const std::vector<Draw::Op>& ops)
{
    QMap<int, QList<QPair<double, QString>>> byTop;
    for (const Draw::Op& op : ops)
        if (op.kind == Draw::Op::Text && !op.text.trimmed().isEmpty())
            byTop[int(std::lround(op.y1))].append({op.x1, op.text});
    QMap<int, QStringList> out;
    for (auto it = byTop.begin(); it != byTop.end(); ++it) {
        // The stable sort orders texts from the left. Texts at the same x keep the order in which
        // they were drawn, so a line reads the same on every run.
        std::stable_sort(it->begin(), it->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList texts;
        for (const auto& t : *it)
            texts << t.second;
        out.insert(it.key(), texts);
    }
    return out;
}

// Shown in the window, outside its status bar (a clock, the signed-in
// user).
bool shown(QWidget* w, QWidget* window)
{
    // Climbs from the widget up to the window. Any QStatusBar on the way excludes the widget,
    // whatever its visibility.
    for (QWidget* p = w; p && p != window; p = p->parentWidget())
        if (qobject_cast<QStatusBar*>(p))
            return false;
    // Visibility is judged relative to the window, so a widget on a hidden tab page counts as not
    // shown.
    return w->isVisibleTo(window);
}

// Builds the chain of child indexes from the top level down. For example, the third child of the
// second top-level item gives "1.2". Two items with the same texts still get distinct keys this
// way.
QString treePath(QTreeWidgetItem* item)
{
    QStringList path;
    for (QTreeWidgetItem* i = item; i; i = i->parent())
        path.prepend(
            QString::number(i->parent() ? i->parent()->indexOfChild(i) : i->treeWidget()->indexOfTopLevelItem(i)));
    return path.join(QLatin1Char('.'));
}

} // namespace

// Takes every cell, including header row 0 and column 0, keyed as "name[r,c]". The trailing "]" is
// what compare uses to tell grid cells from the other cells.
void Capture::grid(FlexGrid* g, const QString& as)
{
    for (int r = 0; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c)
            figures_.cells.insert(QStringLiteral("%1[%2,%3]").arg(as).arg(r).arg(c), g->TextMatrix(r, c));
}

namespace {

// A text that is a figure: a plain number, as an amount or a count shows.
bool isFigure(const QString& text)
{
    // The text must be non-blank and parse as Money, so blanks never count as a figure even if
    // Money::parse accepts them.
    return !text.trimmed().isEmpty() && Money::parse(text).has_value();
}

} // namespace

// Every key starts with the name and a slash. Grids are taken only if they have rows, and labels
// and line edits only if they are named and shown. Plain text edits are taken whenever shown, even
// when unnamed. List and tree items are taken regardless of visibility, and picture boxes give
// text lines keyed "name@top". If nothing under the prefix is a figure, the window is recorded as
// empty unless mayBeEmpty is set.
void Capture::window(QWidget* w, const QString& as, bool mayBeEmpty)
{
    const QString prefix = as + QLatin1Char('/');
    for (FlexGrid* g : w->findChildren<FlexGrid*>())
        if (g->Rows() > 0)
            grid(g, prefix + g->objectName());
    // A voucher print that refused its voucher (saying so) shows the bare
    // layout, its sheet counter at none: no figure of the voucher.
    static const QRegularExpression noSheet(QStringLiteral("^第 0 张 共 0 张$"));
    // A label showing the zero sheet counter is stored as "(no sheet)" instead of its text.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (shown(l, w) && !l->objectName().isEmpty())
            figures_.cells.insert(prefix + l->objectName(),
                                  noSheet.match(l->text()).hasMatch() ? QStringLiteral("(no sheet)") : l->text());
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (shown(e, w) && !e->objectName().isEmpty() && !qobject_cast<QDateTimeEdit*>(e->parentWidget()))
            figures_.cells.insert(prefix + e->objectName(), e->text());
    for (QPlainTextEdit* e : w->findChildren<QPlainTextEdit*>())
        if (shown(e, w))
            figures_.cells.insert(prefix + e->objectName(), e->toPlainText());
    for (QListWidget* list : w->findChildren<QListWidget*>())
        for (int i = 0; i < list->count(); ++i)
            figures_.cells.insert(QStringLiteral("%1%2[%3]").arg(prefix, list->objectName()).arg(i),
                                  list->item(i)->text());
    for (QTreeWidget* t : w->findChildren<QTreeWidget*>()) {
        // Walks each item and then its children, storing one key per column as
        // "name{path}[column]", with the path taken from treePath.
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            for (int c = 0; c < t->columnCount(); ++c)
                figures_.cells.insert(
                    QStringLiteral("%1%2{%3}[%4]").arg(prefix, t->objectName(), treePath(item)).arg(c), item->text(c));
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            walk(t->topLevelItem(i));
    }
    // Picture boxes are no QObject of their own: found by their type.
    for (QWidget* child : w->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<Draw::PictureBox*>(child); p && shown(p, w)) {
            const QMap<int, QStringList> lines = linesOf(p->ops());
            for (auto it = lines.begin(); it != lines.end(); ++it)
                figures_.lines.insert(QStringLiteral("%1%2@%3").arg(prefix, p->objectName()).arg(it.key()), *it);
        }
    // The maps are sorted, so lowerBound(prefix) starts at the first key of this window. The scans
    // stop at the first key outside the prefix or at the first figure. Keys an earlier capture
    // stored under the same name are included.
    bool figure = false;
    for (auto it = figures_.cells.lowerBound(prefix);
         !figure && it != figures_.cells.end() && it.key().startsWith(prefix); ++it)
        figure = isFigure(*it);
    for (auto it = figures_.lines.lowerBound(prefix);
         !figure && it != figures_.lines.end() && it.key().startsWith(prefix); ++it)
        figure = std::any_of(it->begin(), it->end(), isFigure);
    if (!figure && !mayBeEmpty)
        figures_.emptyWindows << as;
}

void Capture::printed(const QString& as)
{
    // Printed pages are only captured when the current printer is a Recorder; with any other
    // printer this part does nothing.
    const Draw::Recorder* rec = dynamic_cast<const Draw::Recorder*>(&Draw::printer());
    if (rec) {
        const auto& docs = rec->documents();
        // Starts after the documents already taken, so each recorded document is stored once,
        // under the name of the first capture after it was printed. Keys take the form "name print
        // d page p@top".
        for (size_t d = documentsSeen_; d < docs.size(); ++d)
            for (size_t p = 0; p < docs[d].pages.size(); ++p) {
                const QMap<int, QStringList> lines = linesOf(docs[d].pages[p].ops);
                for (auto it = lines.begin(); it != lines.end(); ++it)
                    figures_.lines.insert(QStringLiteral("%1 print %2 page %3@%4").arg(as).arg(d).arg(p).arg(it.key()),
                                          *it);
            }
        documentsSeen_ = docs.size();
    }
    // A print preview screen, if one is loaded, has its picture's lines stored as well.
    if (auto* preview = Screens::existing<frm打印预览>()) {
        const QMap<int, QStringList> lines = linesOf(preview->Picture2->ops());
        for (auto it = lines.begin(); it != lines.end(); ++it)
            figures_.lines.insert(QStringLiteral("%1 preview@%2").arg(as).arg(it.key()), *it);
    }
}

void Capture::workbook(const QString& path, const QString& as)
{
    // A missing file is itself stored as a figure, so compare sees a difference when one run
    // writes the file and the other does not.
    if (!QFile::exists(path)) {
        figures_.cells.insert(as + QStringLiteral(" workbook"), QStringLiteral("(not written)"));
        return;
    }
    // Each sheet's cells are keyed as "name sheet!reference" and store the cell text.
    const XlsxRead::Book book(path);
    for (const QString& name : book.sheetNames()) {
        const XlsxRead::Sheet sheet = book.sheet(name);
        for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
            figures_.cells.insert(QStringLiteral("%1 %2!%3").arg(as, name, it.key()), it->text);
    }
    // Removing the file means the next export starts without it, so a failed export is reported as
    // not written rather than reading an older file.
    QFile::remove(path);
}

void Capture::textFile(const QString& path, const QString& as)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        figures_.cells.insert(as + QStringLiteral(" file"), QStringLiteral("(not written)"));
        return;
    }
    // The file is decoded from GBK and split on CRLF. Each line is split on '|' into its fields,
    // keyed "name line i".
    const QStringList lines = TextFile::fromGbk(f.readAll()).split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i)
        figures_.lines.insert(QStringLiteral("%1 line %2").arg(as).arg(i), lines[i].split(QLatin1Char('|')));
    f.close();
    // Deleting the file also keeps it out of the next before-and-after listing in browser.
    QFile::remove(path);
}

Figures Capture::take()
{
    // Adds the prompts shown so far, then hands back the figures and leaves an empty set in their
    // place. documentsSeen_ is not reset, so documents already taken are skipped by later
    // captures.
    figures_.messages = Dialogs::shownPrompts();
    return std::exchange(figures_, Figures());
}

// ---- driving ----

namespace {

void settle()
{
    // Runs three rounds, because handling posted events can post more events, such as deferred
    // updates triggered by an earlier one.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void signIn(const QString& user, const QString& name, const QString& dept, const QString& post)
{
    // Sets the four login globals that the screens read as the signed-in user, department and
    // post.
    Module1::LoginUserCode = user;
    Module1::LoginUserName = name;
    Module1::LoginDeptCode = dept;
    Module1::LoginPostCode = post;
}

void choose(QComboBox* combo, const QString& start)
{
    // Selects the first item whose text starts with start; if no item matches, nothing changes.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(start)) {
            combo->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, which screens handle as the user's choice,
            // so it is emitted here by hand.
            emit combo->activated(i);
            return;
        }
}

// Whether the window is still opening: a voucher print reads its sheets as
// its activation runs, letting events through meanwhile.
bool opening(QWidget* w)
{
    // Only the two voucher-print screens report that they are still opening; every other window is
    // treated as already open.
    if (auto* v = dynamic_cast<frm财务凭证打印*>(w))
        return v->opening();
    if (auto* r = dynamic_cast<frm收款凭证打印*>(w))
        return r->opening();
    return false;
}

// Polls for a modal window while `open` runs: `steps` run on the first
// `find` gives once it has opened, then it closes. Nothing runs once `open`
// has returned.
void whileModal(const std::function<void()>& open, const std::function<QWidget*()>& find,
                const std::function<void(QWidget*)>& steps)
{
    // running and poll are shared so that timer callbacks still queued after this function returns
    // stay valid. poll holds a copy of itself so it can reschedule. That cycle is broken by
    // clearing *poll at the end, and every queued callback checks *poll before calling it.
    auto running = std::make_shared<bool>(true);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [running, poll, find, steps] {
        if (!*running)
            return;
        // Opening a modal window runs a nested event loop inside open(), and the timers fire
        // there. The poll waits until the window is visible and no longer opening, then clears
        // running so that it never reschedules.
        if (QWidget* w = find(); w && w->isVisible() && !opening(w)) {
            *running = false;
            settle();
            // What the user sees: the window once its activation loaded it
            // (a screen shown again is not always activated offscreen; its
            // activation loads once).
            if (auto* screen = dynamic_cast<Screens::Screen*>(w)) {
                // The window is activated again by hand, so the steps see the data its activation
                // loads.
                Screens::activate(screen);
                settle();
            }
            steps(w);
            settle();
            // Closing the window ends its modal loop, which lets open() return.
            w->close();
            return;
        }
        // Polls again every 10 ms until the window appears.
        QTimer::singleShot(10, [poll] {
            if (*poll)
                (*poll)();
        });
    };
    QTimer::singleShot(0, [poll] {
        if (*poll)
            (*poll)();
    });
    // If open() returns without the window ever appearing, the steps never run, and the cleared
    // flag stops any poll still queued.
    open();
    *running = false;
    *poll = nullptr;
}

// A modal screen of type T.
template <class T> void modal(const std::function<void()>& open, const std::function<void(T*)>& steps)
{
    // The window is found as the loaded screen of type T, then cast back to T for the steps.
    whileModal(
        open, [] { return static_cast<QWidget*>(Screens::existing<T>()); },
        [steps](QWidget* w) { steps(static_cast<T*>(w)); });
}

// Whatever modal window `open` shows.
void modalWindow(const std::function<void()>& open, const std::function<void(QWidget*)>& steps)
{
    // Takes whichever widget Qt reports as the active modal one.
    whileModal(
        open, [] { return QApplication::activeModalWidget(); }, steps);
}

// Each department of the tree with the given keys' prefix, in order.
QList<QTreeWidgetItem*> nodes(QTreeWidget* tree)
{
    // Lists every item of the tree in pre-order: each parent comes before its children, and
    // top-level items keep their order.
    QList<QTreeWidgetItem*> out;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        out << item;
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return out;
}

// A workbook written by a screen's export through the save dialog.
QString workbookPath()
{
    // A fixed file in the program folder. bonus queues this path as the save dialog's answer and
    // then reads the workbook from the same place.
    return QDir(Platform::programFolder()).filePath(QStringLiteral("sweep.xlsx"));
}

// ---- the subjects ----

// Bills: the bill desk of group 1 (E011, P004).
void billDesk()
{
    // Sets the bill-desk user, department and post.
    signIn(QStringLiteral("E011"), QStringLiteral("郑凯"), QStringLiteral("D0101"), QStringLiteral("P004"));
}

void stockIn(Capture& c)
{
    billDesk();
    Shell::runCommand(QStringLiteral("票据入库"));
    auto* s = Screens::existing<frm票据入库>();
    // setCurrentItem does not emit itemClicked, so the click is emitted by hand for each bill type
    // before it is captured.
    for (QTreeWidgetItem* type : nodes(s->TreeView1)) {
        s->TreeView1->setCurrentItem(type);
        emit s->TreeView1->itemClicked(type, 0);
        settle();
        c.window(s, QStringLiteral("票据入库 ") + type->text(0));
    }
}

void issue(Capture& c)
{
    billDesk();
    Shell::runCommand(QStringLiteral("票据领用"));
    auto* s = Screens::existing<frm票据领用>();
    choose(s->Combo1, QStringLiteral("全部"));
    settle();
    c.window(s, QStringLiteral("票据领用"));
    // Every available book moved to the issue list, and its slip printed.
    for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r)
        BillsIssue::setTicked(*s->MSFlexGrid1, r, true);
    s->Command6->click();
    settle();
    c.window(s, QStringLiteral("票据领用 moved"));
    // The recorder is installed before the print, so the slip's pages are available to printed.
    Draw::useRecorder();
    s->Command1->click();
    c.printed(QStringLiteral("领用清单"));
}

void issueRecords(Capture& c)
{
    billDesk();
    // The hand-over value is set before the screen is shown.
    Frm票据领用记录::handOver(1);
    auto* s = Screens::show<Frm票据领用记录>();
    // A start date of 2000-01-01 widens the query, so earlier issue records are listed too.
    s->DTPicker1[0]->setDate(QDate(2000, 1, 1));
    s->Command1->click();
    settle();
    // Each row's record is captured and then printed. Since printed only takes new documents, each
    // printout is stored under its own row's name.
    Draw::useRecorder();
    for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r) {
        TestSupport::clickGridCell(s->MSFlexGrid1, r, 1);
        settle();
        c.window(s, QStringLiteral("领用记录 %1").arg(r));
        s->Command2->click();
        c.printed(QStringLiteral("领用记录 %1").arg(r));
    }
}

void writeOff(Capture& c)
{
    billDesk();
    Shell::runCommand(QStringLiteral("票据核销"));
    auto* s = Screens::existing<frm票据核销>();
    choose(s->Combo3, QStringLiteral("财务部票据组"));
    s->Check4->setChecked(false);
    settle();
    for (QTreeWidgetItem* node : nodes(s->TreeView1.get())) {
        // The department is the first space-separated word of the node text.
        const QString dept = node->text(0).section(QLatin1Char(' '), 0, 0);
        s->TreeView1->setCurrentItem(node);
        s->TreeView1_DblClick();
        settle();
        // Check5 is made checked before the capture, then clicked again after printing, which
        // flips it back for the next node.
        if (!s->Check5->isChecked())
            s->Check5->click();
        settle();
        c.window(s, QStringLiteral("票据核销 ") + dept);
        Draw::useRecorder();
        s->Command1->click();
        c.printed(QStringLiteral("核销处理单 ") + dept);
        s->Check5->click();
    }
}

void writeOffRecords(Capture& c)
{
    billDesk();
    frm票据核销记录::open(1, QString());
    auto* s = Screens::existing<frm票据核销记录>();
    // This screen takes the start date as text in year/month/day form.
    s->Text1[0]->setText(QStringLiteral("2000/01/01"));
    s->Command1->click();
    settle();
    Draw::useRecorder();
    for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r) {
        TestSupport::clickGridCell(s->MSFlexGrid1, r, 1);
        settle();
        c.window(s, QStringLiteral("核销记录 %1").arg(r));
        s->Command4->click();
        c.printed(QStringLiteral("核销清单 %1").arg(r));
    }
}

void taxCancel(Capture& c)
{
    billDesk();
    Shell::runCommand(QStringLiteral("税务注销"));
    auto* s = Screens::existing<frm票据税务注销处理>();
    choose(s->Combo1, QStringLiteral("全部"));
    settle();
    c.window(s, QStringLiteral("税务注销"));
    // The records screen opens modally from Command3_Click, so it is clicked through from inside
    // the poll. It is closed when the steps finish.
    modal<frm票据税务注销记录>([s] { s->Command3_Click(); },
                               [&](frm票据税务注销记录* r) {
                                   r->Text1[0]->setText(QStringLiteral("2000/01/01"));
                                   r->Command1_Click();
                                   settle();
                                   for (int row = 1; row < r->MSFlexGrid1->Rows(); ++row) {
                                       TestSupport::clickGridCell(r->MSFlexGrid1, row, 1);
                                       settle();
                                       c.window(r, QStringLiteral("注销记录 %1").arg(row));
                                   }
                               });
}

void billStats(Capture& c)
{
    billDesk();
    Shell::runCommand(QStringLiteral("票据库存情况统计"));
    auto* stock = Screens::existing<frm票据库存情况统计>();
    stock->Command4_Click();
    settle();
    c.window(stock, QStringLiteral("库存统计"));
    Shell::runCommand(QStringLiteral("部门票据领用汇总"));
    auto* summary = Screens::existing<frm部门票据领用汇总>();
    // The summary's two check boxes are clicked, which toggles them, before the query in
    // Command4_Click.
    summary->Check1->click();
    summary->Check2->click();
    summary->Command4_Click();
    settle();
    c.window(summary, QStringLiteral("领用汇总"));
    modal<frm管理处现有票据查询>([] { Shell::runCommand(QStringLiteral("管理处现有票据查询")); },
                                 [&](frm管理处现有票据查询* held) {
                                     // Every department in the held-bills combo is chosen in turn,
                                     // again emitting activated by hand.
                                     for (int i = 0; i < held->Combo1->count(); ++i) {
                                         held->Combo1->setCurrentIndex(i);
                                         emit held->Combo1->activated(i);
                                         settle();
                                         // A department may hold no bills.
                                         c.window(held, QStringLiteral("现有票据 ") + held->Combo1->itemText(i), true);
                                     }
                                 });
}

void bookViewer(Capture& c)
{
    billDesk();
    // One viewer per stock-in form number, in ID order. Each viewer is modal, so it is opened and
    // closed through modal.
    for (const QString& book : TestSupport::column(QStringLiteral("SELECT 入库单编号 FROM 票据入库单 ORDER BY ID")))
        modal<frm票据详细>([book] { Shell::openBookViewer(book); },
                           [&](frm票据详细* v) {
                               c.window(v, QStringLiteral("票据详细 ") + book);
                               // Each bill's invoicing lines.
                               for (int r = 1; r < v->MSFlexGrid3->Rows(); ++r) {
                                   v->MSFlexGrid3_Click(r);
                                   settle();
                                   // Only grids with more than the header row are taken, so a bill
                                   // that has no invoicing lines adds no keys.
                                   if (v->MSFlexGrid1->Rows() > 1)
                                       c.grid(v->MSFlexGrid1, QStringLiteral("票据详细 %1 开票 %2").arg(book).arg(r));
                               }
                           });
}

// Payments: the cashier (E002, P002).
void cashier()
{
    // Sets the cashier user, department and post.
    signIn(QStringLiteral("E002"), QStringLiteral("李娜"), QStringLiteral("D0103"), QStringLiteral("P002"));
}

void workbench(Capture& c)
{
    cashier();
    Shell::runCommand(QStringLiteral("报销支付确认"));
    auto* s = Screens::existing<frm报销支付确认>();
    s->Check1->click();
    s->Command12->click();
    settle();
    c.window(s, QStringLiteral("报销支付确认"));
    for (Payments::Mode m : {Payments::Mode::Cash, Payments::Mode::Cheque, Payments::Mode::Online}) {
        // The tab index is the Mode's integer value, and each mode's own grid is walked.
        s->TabStrip1->setCurrentIndex(int(m));
        s->TabStrip1_Click();
        FlexGrid* g = s->grid(m);
        const QString tab = QStringLiteral("报销支付确认 %1").arg(int(m));
        for (int r = 1; r < g->Rows(); ++r) {
            // The row's lines in the detail panel.
            g->setRow(r);
            g->setCol(3);
            // Return on column 3 of the row fills MSFlexGrid4 with that row's lines. Command24 is
            // clicked after the capture.
            TestSupport::gridKey(g, Qt::Key_Return);
            settle();
            c.grid(s->MSFlexGrid4, QStringLiteral("%1 明细 %2").arg(tab).arg(r));
            s->Command24->click();
            // Each row ticked for payment: the box follows.
            TestSupport::clickGridCell(g, r, Payments::ColPayTick);
            // The total is read after each click, so each key holds the total as it stood at that
            // row.
            c.cell(QStringLiteral("%1 tick %2").arg(tab).arg(r), s->controls(m).total->text());
        }
    }
}

void browser(Capture& c)
{
    cashier();
    Shell::runCommand(QStringLiteral("支付确认清单查询和打印"));
    auto* s = Screens::existing<frm报销支付确认单>();
    // Check1[0] is cleared before Command2_Click loads the list of confirmation slips.
    s->Check1[0]->setChecked(false);
    s->Command2_Click();
    settle();
    Draw::useRecorder();
    for (int i = 0; i < s->List1->count(); ++i) {
        s->List1->setCurrentRow(i);
        settle();
        const QString as = QStringLiteral("支付确认单 ") + s->List1->item(i)->text();
        c.window(s, as);
        // The payment file, written where the client writes it.
        const QStringList before = QDir(Platform::programFolder()).entryList({QStringLiteral("*.TXT")});
        s->Command1_Click();
        settle();
        for (const QString& f : QDir(Platform::programFolder()).entryList({QStringLiteral("*.TXT")}))
            if (!before.contains(f))
                c.textFile(QDir(Platform::programFolder()).filePath(f), as + QStringLiteral(" 支付文件"));
        c.printed(as);
    }
}

void paidLists(Capture& c)
{
    cashier();
    Shell::runCommand(QStringLiteral("报销支付清单"));
    auto* s = Screens::existing<frm报销清单>();
    // Covers the whole previous calendar year and the current one. In year N, that is January 1 of
    // N-1 through December 31 of N.
    const QDate from(QDate::currentDate().year() - 1, 1, 1), to(QDate::currentDate().year(), 12, 31);
    Draw::useRecorder();
    for (const QString& dept : {QStringLiteral("D02"), QStringLiteral("D0201"), QStringLiteral("D0102")}) {
        s->TabStrip1->setCurrentIndex(0);
        s->TabStrip1_Click();
        // Tree keys are the department code with a leading '$'. A department missing from the cash
        // tree is skipped entirely, bank tab included.
        QTreeWidgetItem* node = DeptTree::findKey(s->TreeView1, QLatin1Char('$') + dept);
        if (!node)
            continue;
        s->TreeView1->setCurrentItem(node);
        node->setSelected(true);
        emit s->TreeView1->itemClicked(node, 0);
        settle();
        s->DTPicker1->setDate(from);
        s->DTPicker2->setDate(to);
        // Runs one cash query, grid capture and print for each entry of List1.
        for (int p = 0; p < s->List1->count(); ++p) {
            s->List1->setCurrentRow(p);
            s->Command1->click();
            settle();
            const QString as = QStringLiteral("现金报销 %1 %2").arg(dept, s->List1->item(p)->text());
            c.grid(s->MSFlexGrid1, as);
            s->Command2->click();
            c.printed(as);
        }
        s->TabStrip1->setCurrentIndex(1);
        s->TabStrip1_Click();
        QTreeWidgetItem* bank = DeptTree::findKey(s->TreeView2, QLatin1Char('$') + dept);
        s->TreeView2->setCurrentItem(bank);
        bank->setSelected(true);
        s->DTPicker3->setDate(from);
        s->DTPicker4->setDate(to);
        s->Command4->click();
        settle();
        c.grid(s->MSFlexGrid2, QStringLiteral("银行报销 ") + dept);
        s->Command3->click();
        c.printed(QStringLiteral("银行报销 ") + dept);
    }
}

// A reimbursement's voucher, as 财务凭证打印 shows it from the browser.
void vouchers(Capture& c)
{
    cashier();
    // Only reimbursements that have a voucher number are opened. Whichever modal window the
    // voucher print shows is captured under the reimbursement's ID.
    for (const QString& id : TestSupport::column(
             QStringLiteral("SELECT 报销单ID FROM 报销单表 WHERE 凭证编号 IS NOT NULL ORDER BY 报销单ID")))
        modalWindow(
            [id] {
                Shell::openVoucherPrint({QStringLiteral("支付确认清单"), QString(), {id.toLongLong()}});
            },
            [&](QWidget* w) { c.window(w, QStringLiteral("财务凭证 ") + id); });
}

// Payroll: the finance manager with the salary right (E001, P001).
void salary(Capture& c)
{
    // Signs in as the finance manager, who holds the salary right.
    signIn(QStringLiteral("E001"), QStringLiteral("张伟"), QStringLiteral("D0101"), QStringLiteral("P001"));
    auto* s = Screens::show<frm工资财务处理>();
    settle();
    s->Check1->click();
    s->Command1->click();
    settle();
    c.window(s, QStringLiteral("薪资"));
    // Command4, Command3 and Command4 run before one printed call. Every document recorded since
    // the recorder was installed is therefore stored under 薪资清单.
    Draw::useRecorder();
    s->Command4->click();
    s->Command3->click();
    s->Command4->click();
    c.printed(QStringLiteral("薪资清单"));
    for (QTreeWidgetItem* batch : nodes(s->TreeView2)) {
        // Each batch node in the tree is opened through the screen's own handler and then
        // captured.
        s->TreeView2_NodeClick(batch);
        settle();
        c.window(s, QStringLiteral("薪资 ") + batch->text(0));
    }
}

void bonus(Capture& c)
{
    cashier();
    Shell::runCommand(QStringLiteral("奖金财务处理"));
    auto* s = Screens::existing<frm奖金财务处理>();
    s->Check1->click();
    s->Command1->click();
    settle();
    c.window(s, QStringLiteral("奖金"));
    Draw::useRecorder();
    s->Command5->click();
    c.printed(QStringLiteral("奖金清单"));
    // The queued text answers the export's save dialog, so the workbook is written to
    // workbookPath, then read and removed.
    Dialogs::queueText(workbookPath());
    s->Command6->click();
    settle();
    c.workbook(workbookPath(), QStringLiteral("奖金清单"));
    // The history: each batch's slips, each slip's employees, the batch's
    // detailed list.
    s->Command2->click();
    // The history's start date is written as "2000/1/1", with no leading zeros.
    s->Text3[0]->setText(QDate(2000, 1, 1).toString(QStringLiteral("yyyy/M/d")));
    s->Command8->click();
    settle();
    // For each paid batch: its slips go to MSFlexGrid3; clicking a slip's column 14 fills
    // MSFlexGrid4 with its employees; Command12 fills the detailed list in MSFlexGrid5; and
    // Command13 runs before the next batch.
    for (int b = 1; b < s->MSFlexGrid2->Rows(); ++b) {
        TestSupport::clickGridCell(s->MSFlexGrid2, b, 1);
        settle();
        c.grid(s->MSFlexGrid3, QStringLiteral("奖金 已支付 %1 奖金单").arg(b));
        for (int slip = 1; slip < s->MSFlexGrid3->Rows(); ++slip) {
            TestSupport::clickGridCell(s->MSFlexGrid3, slip, 14);
            settle();
            c.grid(s->MSFlexGrid4, QStringLiteral("奖金 已支付 %1 奖金单 %2").arg(b).arg(slip));
        }
        s->Command12->click();
        settle();
        c.grid(s->MSFlexGrid5, QStringLiteral("奖金 已支付 %1 详细").arg(b));
        s->Command13->click();
    }
}

// Income: the finance manager (E001, P001) audits 财务部票据组's vouchers.
void audit(Capture& c)
{
    signIn(QStringLiteral("E001"), QStringLiteral("张伟"), QStringLiteral("D0101"), QStringLiteral("P001"));
    auto* s = Screens::show<frm收入凭证审核>();
    // The screen is activated by hand only if its flag says activation has not run yet, so its
    // data loads once.
    if (!s->已激活)
        s->Form_Activate();
    settle();
    Draw::useRecorder();
    // Each department's vouchers, each shown, its attached bills printed
    // and its receipt voucher opened.
    auto visit = [&](const QString& as) {
        for (int d = 0; d < s->TreeView1->topLevelItemCount(); ++d) {
            QTreeWidgetItem* dept = s->TreeView1->topLevelItem(d);
            s->TreeView1_NodeClick(dept);
            settle();
            for (int v = 0; v < dept->childCount(); ++v) {
                QTreeWidgetItem* voucher = dept->child(v);
                s->TreeView1_NodeClick(voucher);
                settle();
                const QString name = QStringLiteral("%1 %2").arg(as, voucher->text(0));
                c.window(s, name);
                // Each attached bill's invoicing lines.
                for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r) {
                    TestSupport::clickGridCell(s->MSFlexGrid1, r, 1);
                    settle();
                    c.grid(s->MSFlexGrid3, QStringLiteral("%1 开票 %2").arg(name).arg(r));
                }
                s->Command7->click();
                c.printed(name);
                modalWindow([s] { s->Command5->click(); },
                            [&](QWidget* w) { c.window(w, QStringLiteral("收款凭证 ") + name); });
            }
        }
    };
    visit(QStringLiteral("待审核"));
    // The second pass checks Check1, sets the start date to 2000-01-01 and queries with
    // Command6_Click. It then walks the tree again under the name 查询.
    s->Check1->setChecked(true);
    s->Check1_Click();
    s->DTPicker1[0]->setDate(QDate(2000, 1, 1));
    s->Command6_Click();
    settle();
    visit(QStringLiteral("查询"));
}

void attachments(Capture& c)
{
    cashier();
    for (const QString& line :
         TestSupport::column(QStringLiteral("SELECT DISTINCT 报销单明细ID FROM 报销附件 ORDER BY 报销单明细ID"))) {
        // One attachment screen per reimbursement line that has attachments. Each is unloaded
        // before the next opens, so only one is captured at a time.
        auto* s = TestSupport::openAttachmentScreen(line.toLongLong(), false);
        settle();
        c.window(s, QStringLiteral("附件 ") + line);
        Screens::unload(s, false);
    }
    // The allocation view of each allocated reimbursement.
    for (const QString& id :
         TestSupport::column(QStringLiteral("SELECT DISTINCT 报销单ID FROM 分摊单表 ORDER BY 报销单ID"))) {
        // The allocation view is loaded into a fresh attachment screen and shown modeless, so it
        // can be captured without a modal loop.
        auto* s = Screens::load<frm报销单附件>();
        s->showAllocation(Payments::loadAllocationView(id.toLongLong()));
        Screens::showModeless(s);
        settle();
        c.window(s, QStringLiteral("分摊 ") + id);
        Screens::unload(s, false);
    }
}

} // namespace

const std::vector<Subject>& subjects()
{
    // Each entry names a subject and gives the function that drives it. Two entries carry a third
    // field set to true.
    static const std::vector<Subject> list = {
        {QStringLiteral("票据入库"), stockIn},
        {QStringLiteral("票据领用"), issue},
        {QStringLiteral("领用记录查询"), issueRecords},
        {QStringLiteral("票据核销"), writeOff},
        {QStringLiteral("核销记录查询"), writeOffRecords},
        {QStringLiteral("税务注销"), taxCancel},
        {QStringLiteral("票据统计"), billStats},
        {QStringLiteral("票据详细"), bookViewer, true},
        {QStringLiteral("报销支付确认"), workbench},
        {QStringLiteral("支付确认清单查询和打印"), browser},
        {QStringLiteral("报销支付清单"), paidLists},
        {QStringLiteral("财务凭证打印"), vouchers, true},
        {QStringLiteral("薪资支付确认"), salary},
        {QStringLiteral("奖金财务处理"), bonus},
        {QStringLiteral("收入凭证审核"), audit},
        {QStringLiteral("报销单附件"), attachments},
    };
    return list;
}

Figures run(const Subject& s, QStringList* statements)
{
    // The prompt log is cleared first, so the messages that take adds are this subject's own.
    Dialogs::clearShown();
    // Every desktop request is answered true.
    Desktop::setRecorder([](const Desktop::Request&) { return true; });
    if (statements)
        Db::setTraceRecorder([statements](const Db::TraceEvent& e) {
            if (e.kind == Db::TraceEvent::Statement)
                *statements << e.sql;
        });
    Capture c;
    s.run(c);
    settle();
    Db::setTraceRecorder(nullptr);
    // Unloads every loaded screen. Posting deferred deletes right after destroys the closed
    // widgets before the next subject runs.
    for (Screens::Screen* screen : Screens::loaded())
        Screens::unload(screen, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // While answers remain queued, MsgBox is called with an empty text, so no leftover answer
    // reaches the next run.
    while (Dialogs::pendingAnswers() > 0)
        MsgBox(QString());
    Desktop::setRecorder(nullptr);
    // Clearing the printer undoes the recorder installed by useRecorder.
    Draw::setPrinter(nullptr);
    return c.take();
}

// ---- comparing ----

namespace {

// A text that carries a figure: digits, or an amount in Chinese capitals.
bool carriesFigure(const QString& text)
{
    // Matches digits or the Chinese capital numerals that amounts in words are written with.
    static const QRegularExpression figure(QStringLiteral("[0-9零壹贰叁肆伍陆柒捌玖拾佰仟]"));
    return figure.match(text).hasMatch();
}

bool saysSo(const QString& text)
{
    // True when the text says a value could not be recognised (无法识别) or is out of range (超出范围).
    return text.contains(QStringLiteral("无法识别")) || text.contains(QStringLiteral("超出范围"));
}

// The same number written otherwise ("0" and "0.00").
bool sameNumber(const QString& a, const QString& b)
{
    // Both texts must be non-blank and parse to the same Money. "0" and "0.00" match, but "" and
    // "0" do not, even if the empty text parses.
    const std::optional<Money> x = Money::parse(a), y = Money::parse(b);
    return x && y && !a.trimmed().isEmpty() && !b.trimmed().isEmpty() && *x == *y;
}

// A new text is no fault when it is the same, says that it has no figure,
// carries none, is the planted value itself as stored, or the same number.
bool acceptable(const QString& was, const QString& now, const QStringList& stored)
{
    // The was text matters only for equality and sameNumber. With an empty was, only texts that
    // are unchanged, refusing, figureless or stored pass.
    return now == was || saysSo(now) || !carriesFigure(now) || stored.contains(now.trimmed()) || sameNumber(was, now);
}

// A grid's rows from its cells ("…[r,c]"), each row's cells by column.
QMap<QString, QMap<int, QMap<int, QString>>> gridRows(const QMap<QString, QString>& cells)
{
    // Splits "name[r,c]" into name, row and column. For example, "w/MSFlexGrid1[3,2]" goes under
    // grids["w/MSFlexGrid1"][3][2]. List keys "[i]" and tree keys "{path}[c]" carry one number and
    // do not match.
    static const QRegularExpression at(QStringLiteral("^(.*)\\[(\\d+),(\\d+)\\]$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    QMap<QString, QMap<int, QMap<int, QString>>> grids;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (const auto m = at.match(it.key()); m.hasMatch())
            grids[m.captured(1)][m.captured(2).toInt()][m.captured(3).toInt()] = *it;
    return grids;
}

// The number of cells two rows share, column 0 (the row's number) aside.
int shared(const QMap<int, QString>& a, const QMap<int, QString>& b)
{
    int n = 0;
    // Empty cells (a key not yet stored) make no two rows alike.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (it.key() != 0 && !it->isEmpty() && b.value(it.key()) == *it)
            ++n;
    return n;
}

// Whether the text stood anywhere in the figures.
bool shownBefore(const Figures& f, const QString& text)
{
    // Looks for an exact match among cell values and among the texts of all lines.
    for (const QString& t : f.cells)
        if (t == text)
            return true;
    for (const QStringList& line : f.lines)
        if (line.contains(text))
            return true;
    return false;
}

// The number of texts two lines share.
int shared(const QStringList& a, QStringList b)
{
    // b is a copy, and each match removes one occurrence from it, so repeated texts count only as
    // often as both lines hold them. For example, a = {"1","1","x"} and b = {"1","x"} share 2.
    int n = 0;
    for (const QString& t : a)
        if (b.removeOne(t))
            ++n;
    return n;
}

} // namespace

// Collects keys of a whose value in b differs, a key missing from b included, because value() then
// returns an empty value. Keys found only in b are not collected.
QSet<QString> volatileKeys(const Figures& a, const Figures& b)
{
    QSet<QString> keys;
    for (auto it = a.cells.begin(); it != a.cells.end(); ++it)
        if (b.cells.value(it.key()) != *it)
            keys.insert(it.key());
    for (auto it = a.lines.begin(); it != a.lines.end(); ++it)
        if (b.lines.value(it.key()) != *it)
            keys.insert(it.key());
    return keys;
}

// Compares three kinds of figure: plain cells by their key, grid rows against their most similar
// readable row, and printed or file lines against their most similar readable line. Planted
// messages are checked only when messages is set. Volatile keys are skipped everywhere.
QStringList compare(const Figures& readable, const Figures& planted, const QStringList& stored,
                    const QSet<QString>& volatileKeys, bool messages)
{
    QStringList faults;
    // Boxes and labels by their place; a grid's rows each against the row of
    // the readable run most like it (a row without a figure may come or go,
    // and the rows after it move).
    const auto wasGrids = gridRows(readable.cells);
    const auto nowGrids = gridRows(planted.cells);
    for (auto it = planted.cells.begin(); it != planted.cells.end(); ++it) {
        // Keys the readable run never had are skipped. So is every key ending in ']', which covers
        // grid, list and tree keys.
        if (volatileKeys.contains(it.key()) || !readable.cells.contains(it.key()) ||
            it.key().endsWith(QLatin1Char(']')))
            continue;
        const QString was = readable.cells.value(it.key());
        if (!acceptable(was, *it, stored))
            faults << QStringLiteral("%1: “%2” became “%3”").arg(it.key(), was, *it);
    }
    for (auto g = nowGrids.begin(); g != nowGrids.end(); ++g) {
        const auto was = wasGrids.value(g.key());
        for (auto row = g->begin(); row != g->end(); ++row) {
            // A grid that is absent from the readable run gets no row checks at all.
            if (was.isEmpty())
                break;
            // The readable row most like it: the same place wins a tie.
            int best = row.key(), most = was.contains(row.key()) ? shared(*row, was.value(row.key())) : -1;
            for (auto w = was.begin(); w != was.end(); ++w)
                if (const int n = shared(*row, *w); n > most) {
                    most = n;
                    best = w.key();
                }
            const QMap<int, QString> match = was.value(best);
            // A row like none before (one that came with a value without a
            // figure) holds texts shown elsewhere before, or none.
            const bool newRow = most <= 0;
            for (auto cell = row->begin(); cell != row->end(); ++cell) {
                const QString key = QStringLiteral("%1[%2,%3]").arg(g.key()).arg(row.key()).arg(cell.key());
                // Column 0 holds the row number and is skipped. In a matched row, columns the
                // match lacks are skipped too.
                if (cell.key() == 0 || volatileKeys.contains(key) || (!newRow && !match.contains(cell.key())))
                    continue;
                // A new row's cell passes if it is acceptable against an empty text or appeared
                // anywhere in the readable figures. A matched row's cell is judged against the
                // same column of its match.
                if (newRow ? !acceptable(QString(), *cell, stored) && !shownBefore(readable, *cell)
                           : !acceptable(match.value(cell.key()), *cell, stored))
                    faults << QStringLiteral("%1: “%2” became “%3”").arg(key, match.value(cell.key()), *cell);
            }
        }
    }
    // A printed line's new texts, against the line of the same page most
    // like it.
    for (auto it = planted.lines.begin(); it != planted.lines.end(); ++it) {
        if (volatileKeys.contains(it.key()))
            continue;
        // The page is the key before '@'. File-line keys have no '@', so each is compared only
        // with the readable line under the same key.
        const QString page = it.key().section(QLatin1Char('@'), 0, 0);
        QStringList best = readable.lines.value(it.key());
        int most = readable.lines.contains(it.key()) ? shared(*it, best) : -1;
        for (auto w = readable.lines.begin(); w != readable.lines.end(); ++w)
            if (w.key().section(QLatin1Char('@'), 0, 0) == page)
                if (const int n = shared(*it, *w); n > most) {
                    most = n;
                    best = *w;
                }
        // Reaching here with most still negative means the readable run had no line on this page
        // and none under this key, so the line is not checked.
        if (most < 0)
            continue;
        QStringList before = best;
        // A line sharing at most one text with its best match counts as new, so texts shown
        // anywhere before are excused on it.
        const bool newLine = most <= 1;
        // A row's number leads both lines: rows may come and go above it.
        static const QRegularExpression number(QStringLiteral("^\\d{1,4}$"));
        // When both lines begin with a number of one to four digits, both numbers are dropped. For
        // example, "5 x 100" against "4 x 100" then compares only "x" and "100".
        const bool numbered = !it->isEmpty() && !best.isEmpty() && number.match(it->front()).hasMatch() &&
                              number.match(best.front()).hasMatch();
        if (numbered)
            before.removeFirst();
        for (int i = numbered ? 1 : 0; i < it->size(); ++i) {
            const QString& t = it->at(i);
            // Each matching text uses up one occurrence in before, so a duplicated figure must
            // also be duplicated in the readable line.
            if (before.removeOne(t))
                continue;
            // A text is reported unless it is acceptable against an empty text, excused as shown
            // before on a new line, or the same number as a text still left in before.
            if (!acceptable(QString(), t, stored) && !(newLine && shownBefore(readable, t)) &&
                std::none_of(before.begin(), before.end(), [&](const QString& b) { return sameNumber(b, t); }))
                faults
                    << QStringLiteral("%1: “%2” is new on the line “%3”").arg(it.key(), t, best.join(QLatin1Char(' ')));
        }
    }
    // A message that was not shown before is a refusal of the value.
    QStringList before = readable.messages;
    // Each readable message excuses one identical planted message. When messages is false, the
    // loop runs over an empty list.
    for (const QString& m : messages ? planted.messages : QStringList()) {
        if (before.removeOne(m))
            continue;
        // A new message passes if it says the value could not be recognised or is out of range, or
        // if it contains any non-empty stored text.
        if (!saysSo(m) &&
            !std::any_of(stored.begin(), stored.end(), [&](const QString& s) { return !s.isEmpty() && m.contains(s); }))
            faults << QStringLiteral("message “%1”").arg(m);
    }
    return faults;
}

} // namespace Sweep
