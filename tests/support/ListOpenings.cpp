/*
 * Lists ways of opening a program screen and showing a list on it, and times each while recording
 * its database traffic. An Opening holds an id, a name, and prepare, open and close callbacks. The
 * builders screen, onScreen, fromButton and modal differ only in how much of the work falls inside
 * open, the part that is timed. run calls prepare, then installs a trace recorder and the shown
 * hook, starts the clock and calls open. Each open calls shown() once its list is on screen, which
 * stops both the clock and the recording. bare then replays the recorded statements, to time the
 * database alone.
 */
#include "ListOpenings.h"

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
#include "payroll/BonusPaymentScreen.h"
#include "payroll/SalaryPaymentScreen.h"
#include "platform/CheckTree.h"
#include "platform/grid/FlexGrid.h"
#include "shell/BookHandOffs.h"
#include "shell/Commands.h"
#include "shell/Connection.h"
#include "shell/GroupTree.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace ListOpenings {

namespace {

// Kept, so that reading the values of the bare run is not left out.
volatile qsizetype valuesRead = 0;

// A function-local static, set only for the length of a run and cleared afterwards; when it is
// empty, shown() does nothing.
std::function<void()>& shownHook()
{
    static std::function<void()> h;
    return h;
}

// The first item of a combo box whose text starts so, chosen as the user
// does (current, then reported activated).
void choose(QComboBox* combo, const QString& textStart)
{
    // Only the first matching item is chosen; with no match the combo box is left as it was and no
    // signal is sent.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(textStart)) {
            combo->setCurrentIndex(i);
            // setCurrentIndex does not emit activated in Qt, so it is emitted by hand, as a user's
            // choice would emit it.
            emit combo->activated(i);
            return;
        }
}

// A top-level node whose text starts so, made current.
QTreeWidgetItem* pick(QTreeWidget* tree, const QString& textStart)
{
    // Only top-level nodes are searched; null is returned when none matches.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0).startsWith(textStart)) {
            tree->setCurrentItem(tree->topLevelItem(i));
            return tree->topLevelItem(i);
        }
    return nullptr;
}

int gridRows(const FlexGrid* g)
{
    // Data rows only: a grid of 11 rows with 1 fixed row gives 10.
    return g->Rows() - g->FixedRows();
}

template <class T> void unloadIfOpen()
{
    // Does nothing when no screen of type T is open.
    if (T* s = Screens::existing<T>())
        Screens::unload(s, false);
}

// The screen opened by a menu command, its list shown by `steps`.
template <class T>
Opening screen(const QString& id, const QString& name, const QString& command, std::function<int(T*)> steps)
{
    // prepare is null, so running the command itself is timed. rows is -1 when no screen of type T
    // is found after the command. settle runs both before and after the steps, so work that was
    // posted is counted too.
    return {id, name, nullptr,
            [command, steps] {
                Shell::runCommand(command);
                settle();
                T* s = Screens::existing<T>();
                const int rows = s ? steps(s) : -1;
                settle();
                shown();
                return rows;
            },
            unloadIfOpen<T>};
}

// A screen opened by its menu command before the timing starts; `steps`
// show its list (a query on the screen as it opened).
template <class T>
Opening onScreen(const QString& id, const QString& name, const QString& command, std::function<int(T*)> steps)
{
    // The menu command runs in prepare, outside the clock; only the steps on the open screen are
    // timed.
    return {id, name,
            [command] {
                Shell::runCommand(command);
                settle();
            },
            [steps] {
                T* s = Screens::existing<T>();
                const int rows = s ? steps(s) : -1;
                settle();
                shown();
                return rows;
            },
            unloadIfOpen<T>};
}

// A screen opened by a button of another (`Parent`, opened by its menu
// command and readied by `ready`); `open` presses the button and shows the
// list.
template <class Parent, class T>
Opening fromButton(const QString& id, const QString& name, const QString& command, std::function<void(Parent*)> ready,
                   std::function<int(Parent*)> open)
{
    // The parent is opened and readied in prepare. close unloads the child screen first, then the
    // parent.
    return {id, name,
            [command, ready] {
                Shell::runCommand(command);
                settle();
                ready(Screens::existing<Parent>());
                settle();
            },
            [open] {
                const int rows = open(Screens::existing<Parent>());
                settle();
                shown();
                return rows;
            },
            [] {
                unloadIfOpen<T>();
                unloadIfOpen<Parent>();
            }};
}

// A modal screen opened by `openIt`; `steps` run once it is shown, then it
// is closed.
template <class T> int modal(const std::function<void()>& openIt, std::function<int(T*)> steps)
{
    // The zero-time timer is queued before openIt, so it fires from whatever event loop runs while
    // openIt shows the screen. rows is captured by reference and stays -1 when no screen of type T
    // is found at that moment.
    int rows = -1;
    QTimer::singleShot(0, [&] {
        settle();
        if (T* s = Screens::existing<T>()) {
            rows = steps(s);
            settle();
            shown();
            // The screen is unloaded from inside the timer, after shown(), so openIt can return.
            Screens::unload(s, false);
        }
    });
    openIt();
    return rows;
}

// The stock-in screen with group 1 and type 03 listed through 票据查询.
int stockInList(frm票据入库* s)
{
    // The order matters: the group is chosen, then the tree node, and only then are Command7 and
    // Command6 pressed.
    choose(s->Combo4, QStringLiteral("票据组1"));
    s->TreeView1_NodeClick(pick(s->TreeView1, QStringLiteral("03 ")));
    s->Command7->click();
    s->Command6->click();
    // The row count is read only after both clicks have run.
    return gridRows(s->MSFlexGrid1);
}

int issueList(frm票据领用* s, const QString& type)
{
    choose(s->Combo4, QStringLiteral("票据组1"));
    choose(s->Combo1, type);
    return gridRows(s->MSFlexGrid1);
}

// The first department of group 1, which holds many issued books.
const QString HoldingDept = QStringLiteral("D012");

int writeOffList(frm票据核销* s)
{
    choose(s->Combo3, QStringLiteral("票据组1"));
    // The department node is found by its key HoldingDept; the double click lists that node's
    // rows.
    s->TreeView1->setCurrentItem(DeptTree::findDepartment(s->TreeView1.get(), HoldingDept));
    s->TreeView1_DblClick();
    return gridRows(s->MSFlexGrid1);
}

// A book of group 1 still issued, whose bills are partly written.
QString issuedBook()
{
    // MIN picks a single key, the smallest among the books that match.
    return Db::scalar(QStringLiteral("SELECT MIN(入库单编号) FROM 票据入库单 WHERE 状态 = '领用' AND 管理人ID = 1"))
        .toString();
}

std::vector<Opening> make()
{
    // The command names are shared, so several openings go through the same screen and its
    // command.
    const QString stockIn = QStringLiteral("票据入库");
    const QString issue = QStringLiteral("票据领用");
    const QString writeOff = QStringLiteral("票据核销");
    const QString taxCancel = QStringLiteral("税务注销");
    const QString browser = QStringLiteral("支付确认清单查询和打印");
    const QString audit = QStringLiteral("收入凭证审核");
    // Taken once, when make runs on the first call to all().
    const QDate today = QDate::currentDate();
    std::vector<Opening> o;
    o.push_back(screen<frm票据入库>(QStringLiteral("stockin"), QStringLiteral("stock-in list"), stockIn, stockInList));
    o.push_back(screen<frm票据领用>(QStringLiteral("issue_type"), QStringLiteral("issue list, one type"), issue,
                                    [](frm票据领用* s) { return issueList(s, QStringLiteral("收款收据")); }));
    o.push_back(screen<frm票据领用>(QStringLiteral("issue_all"), QStringLiteral("issue list, 全部"), issue,
                                    [](frm票据领用* s) { return issueList(s, QStringLiteral("全部")); }));
    // ready only chooses the group. Pressing Command3 and reading the records screen's grid both
    // fall inside the timed open.
    o.push_back(fromButton<frm票据领用, Frm票据领用记录>(
        QStringLiteral("issue_records"), QStringLiteral("issue records"), issue,
        [](frm票据领用* s) { choose(s->Combo4, QStringLiteral("票据组1")); },
        [](frm票据领用* s) {
            s->Command3_Click();
            settle();
            return gridRows(Screens::existing<Frm票据领用记录>()->MSFlexGrid1);
        }));
    // On the browser as it opened: every record of the group, from its
    // first.
    o.push_back(fromButton<frm票据领用, Frm票据领用记录>(
        QStringLiteral("issue_records_all"), QStringLiteral("issue records, every year"), issue,
        [](frm票据领用* s) {
            choose(s->Combo4, QStringLiteral("票据组1"));
            s->Command3_Click();
        },
        [](frm票据领用*) {
            auto* r = Screens::existing<Frm票据领用记录>();
            // A start date of 2000-01-01 reaches back past every record.
            r->DTPicker1[0]->setDate(QDate(2000, 1, 1));
            r->Command1_Click();
            return gridRows(r->MSFlexGrid1);
        }));
    // A record chosen in the browser showing every record: its lines.
    o.push_back(fromButton<frm票据领用, Frm票据领用记录>(
        QStringLiteral("issue_record_lines"), QStringLiteral("issue record's lines"), issue,
        [](frm票据领用* s) {
            choose(s->Combo4, QStringLiteral("票据组1"));
            s->Command3_Click();
            settle();
            // The records screen is opened and queried in prepare, so only the click and the lines
            // grid are timed.
            auto* r = Screens::existing<Frm票据领用记录>();
            r->DTPicker1[0]->setDate(QDate(2000, 1, 1));
            r->Command1_Click();
        },
        [](frm票据领用*) {
            auto* r = Screens::existing<Frm票据领用记录>();
            r->MSFlexGrid1_Click(1);
            return gridRows(r->MSFlexGrid2);
        }));
    o.push_back(
        screen<frm票据核销>(QStringLiteral("writeoff"), QStringLiteral("write-off list"), writeOff, writeOffList));
    o.push_back(fromButton<frm票据核销, frm票据核销记录>(
        QStringLiteral("writeoff_records"), QStringLiteral("write-off records"), writeOff,
        [](frm票据核销* s) { choose(s->Combo3, QStringLiteral("票据组1")); },
        [](frm票据核销* s) {
            s->Command3_Click();
            settle();
            auto* r = Screens::existing<frm票据核销记录>();
            r->Text1[0]->setText(QStringLiteral("2000-01-01"));
            r->Command1_Click();
            return gridRows(r->MSFlexGrid1);
        }));
    // Choosing "全部" lists every item.
    o.push_back(screen<frm票据税务注销处理>(QStringLiteral("taxcancel"), QStringLiteral("tax cancellation"), taxCancel,
                                            [](frm票据税务注销处理* s) {
                                                choose(s->Combo1, QStringLiteral("全部"));
                                                return gridRows(s->MSFlexGrid1);
                                            }));
    // ready is empty. The records screen is opened modally inside open, through modal.
    o.push_back(fromButton<frm票据税务注销处理, frm票据税务注销记录>(
        QStringLiteral("taxcancel_records"), QStringLiteral("tax cancellation records"), taxCancel,
        [](frm票据税务注销处理*) {},
        [](frm票据税务注销处理* s) {
            return modal<frm票据税务注销记录>([s] { s->Command3_Click(); },
                                              [](frm票据税务注销记录* r) {
                                                  r->Text1[0]->setText(QStringLiteral("2000-01-01"));
                                                  r->Command1_Click();
                                                  return gridRows(r->MSFlexGrid1);
                                              });
        }));
    o.push_back(screen<frm票据库存情况统计>(QStringLiteral("stock_stats"), QStringLiteral("stock statistics"),
                                            QStringLiteral("票据库存情况统计"), [](frm票据库存情况统计* s) {
                                                s->Command4_Click();
                                                return gridRows(s->MSFlexGrid1);
                                            }));
    o.push_back(screen<frm部门票据领用汇总>(QStringLiteral("issue_summary"), QStringLiteral("issue summary"),
                                            QStringLiteral("部门票据领用汇总"), [](frm部门票据领用汇总* s) {
                                                s->Check1->click();
                                                s->Check2->click();
                                                s->Command4_Click();
                                                return gridRows(s->MSFlexGrid1);
                                            }));
    // Built directly rather than through a builder: prepare is null, and close does nothing, since
    // modal unloads the screen itself.
    o.push_back({QStringLiteral("held_books"), QStringLiteral("held books"), nullptr,
                 [] {
                     return modal<frm管理处现有票据查询>(
                         [] { Shell::runCommand(QStringLiteral("管理处现有票据查询")); },
                         [](frm管理处现有票据查询* s) {
                             choose(s->Combo1, HoldingDept);
                             return gridRows(s->MSFlexGrid2);
                         });
                 },
                 [] {}});
    o.push_back({QStringLiteral("book_viewer"), QStringLiteral("book viewer"), nullptr,
                 [] {
                     // The book is looked up inside open, so this query is timed and recorded as
                     // well.
                     const QString book = issuedBook();
                     return modal<frm票据详细>([book] { Shell::openBookViewer(book); },
                                               [](frm票据详细* s) { return gridRows(s->MSFlexGrid3); });
                 },
                 [] {}});
    o.push_back(screen<frm报销支付确认>(QStringLiteral("workbench"), QStringLiteral("payment workbench"),
                                        QStringLiteral("报销支付确认"), [](frm报销支付确认* s) {
                                            s->Check1->click();
                                            s->Command12->click();
                                            // The row count is the sum over all three grids.
                                            return gridRows(s->MSFlexGrid1) + gridRows(s->MSFlexGrid2) +
                                                   gridRows(s->MSFlexGrid3);
                                        }));
    // The count here is List1's items rather than grid rows; hasRows is set false on this entry
    // only.
    Opening opened =
        screen<frm报销支付确认单>(QStringLiteral("confirm_opened"), QStringLiteral("confirmations, as opened"), browser,
                                  [](frm报销支付确认单* s) { return s->List1->count(); });
    opened.hasRows = false;
    o.push_back(opened);
    // Queries on the browser as it opened (the opening is the list above).
    o.push_back(onScreen<frm报销支付确认单>(QStringLiteral("confirm_year"), QStringLiteral("confirmations, this year"),
                                            browser, [today](frm报销支付确认单* s) {
                                                // Covers 1 January to 31 December of the year taken
                                                // in today.
                                                s->DTPicker1[0]->setDate(QDate(today.year(), 1, 1));
                                                s->DTPicker1[1]->setDate(QDate(today.year(), 12, 31));
                                                s->Command2_Click();
                                                return s->List1->count();
                                            }));
    o.push_back(onScreen<frm报销支付确认单>(QStringLiteral("confirm_all"),
                                            QStringLiteral("confirmations, every record"), browser,
                                            [](frm报销支付确认单* s) {
                                                // Check1[0] is unchecked before the query is run.
                                                s->Check1[0]->setChecked(false);
                                                s->Command2_Click();
                                                return s->List1->count();
                                            }));
    o.push_back(screen<frm工资财务处理>(QStringLiteral("salary"), QStringLiteral("salary"),
                                        QStringLiteral("薪资支付确认"),
                                        [](frm工资财务处理* s) { return int(s->TreeView1->keys().size()); }));
    o.push_back(screen<frm奖金财务处理>(QStringLiteral("bonus"), QStringLiteral("bonus"),
                                        QStringLiteral("奖金财务处理"),
                                        [](frm奖金财务处理* s) { return int(s->TreeView1->keys().size()); }));
    o.push_back(screen<frm报销清单>(QStringLiteral("paid_lists"), QStringLiteral("paid lists"),
                                    QStringLiteral("报销支付清单"), [today](frm报销清单* s) {
                                        s->TabStrip1->setCurrentIndex(1);
                                        s->TabStrip1_Click();
                                        // The tree key is '$' followed by the department code,
                                        // here "$D012".
                                        QTreeWidgetItem* dept =
                                            DeptTree::findKey(s->TreeView2, QLatin1Char('$') + HoldingDept);
                                        s->TreeView2->scrollToItem(dept);
                                        s->TreeView2->setCurrentItem(dept);
                                        dept->setSelected(true);
                                        // The range starts on 1 January of the previous year: for
                                        // a today in year Y, Y-1.
                                        s->DTPicker3->setDate(QDate(today.year() - 1, 1, 1));
                                        s->Command4_Click();
                                        return gridRows(s->MSFlexGrid2);
                                    }));
    o.push_back(screen<frm收入凭证审核>(QStringLiteral("audit_pending"), QStringLiteral("income audit, pending"), audit,
                                        [](frm收入凭证审核* s) { return s->TreeView1->topLevelItemCount(); }));
    o.push_back(screen<frm收入凭证审核>(QStringLiteral("audit_query"), QStringLiteral("income audit, query"), audit,
                                        [today](frm收入凭证审核* s) {
                                            s->Check1->click();
                                            s->DTPicker1[0]->setDate(QDate(today.year(), 1, 1));
                                            s->Command6->click();
                                            return s->TreeView1->topLevelItemCount();
                                        }));
    return o;
}

} // namespace

const std::vector<Opening>& all()
{
    // Built once, on the first call, and kept for the rest of the program.
    static const std::vector<Opening> openings = make();
    return openings;
}

void shown()
{
    if (shownHook())
        shownHook()();
}

void settle()
{
    // Three rounds, so that events posted while earlier ones were handled are delivered too;
    // anything posted during the last round stays queued.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

Run run(const Opening& opening, const std::function<void()>& started, const std::function<void()>& ended)
{
    // prepare runs before the recorder is installed and the clock starts, so its queries and its
    // time are not counted.
    if (opening.prepare)
        opening.prepare();
    Run r;
    QElapsedTimer t;
    bool recording = true;
    // The recorder captures r and recording by reference; it is removed before run returns.
    Db::setTraceRecorder([&](const Db::TraceEvent& e) {
        if (recording)
            r.events.push_back(e);
    });
    // The first call stores the elapsed time, stops the recording and calls ended. Any later call
    // returns at once.
    shownHook() = [&] {
        if (!recording)
            return;
        r.ns = double(t.nsecsElapsed());
        recording = false;
        if (ended)
            ended();
    };
    // started is called before the clock starts, so its cost is not timed.
    if (started)
        started();
    t.start();
    r.rows = opening.open();
    // This covers an open that never reached shown(), such as modal finding no screen; the time
    // then runs to the end of open.
    shownHook()();
    shownHook() = nullptr;
    Db::setTraceRecorder(nullptr);
    // close runs after the recorder is removed, so the queries made while unloading are not
    // recorded.
    opening.close();
    settle();
    return r;
}

double bare(const std::vector<Db::TraceEvent>& events)
{
    QElapsedTimer t;
    t.start();
    qsizetype read = 0;
    for (const Db::TraceEvent& e : events) {
        // An Opened event is replayed as a reconnect, so the cost of connecting is counted too.
        if (e.kind == Db::TraceEvent::Opened) {
            Connection::Reconnect();
            continue;
        }
        Db::Query q(e.sql);
        // Values are bound in the order they were recorded.
        for (const QVariant& v : e.values)
            q.bind(v);
        q.exec();
        const int cols = q.columnCount();
        while (q.next())
            for (int c = 0; c < cols; ++c)
                read += q.value(c).isNull() ? 0 : 1;
    }
    // The time is taken before the count is stored, so the store is not timed.
    const double ns = double(t.nsecsElapsed());
    valuesRead = read;
    return ns;
}

} // namespace ListOpenings
