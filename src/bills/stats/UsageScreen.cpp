/*
 * Looks up one bill's usage from its book number and bill number and shows it as a text report in
 * a read-only box. A query first resets the report to its heading and checks both numbers. It then
 * appends each usage block and finally the invoicing lines, redrawing after each piece. lookup_
 * keeps its prepared statements from one query to the next. reportText holds the CR LF text, while
 * the box shows it with plain line feeds.
 */
#include "bills/stats/UsageScreen.h"

#include "bills/stats/Stats.h"
#include "bills/stats/StatsCommon.h"

#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "shell/Helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace BillStats;
using namespace Forms;

frm票据使用查询::frm票据使用查询()
{
    setObjectName(QStringLiteral("frm票据使用查询"));
    setWindowTitle(QStringLiteral("票据使用查询"));
    label(this, QString(), QStringLiteral("票据本编号"), {120, 195, 1000, 300});
    Text2 = textBox(this, QStringLiteral("Text2"), {1140, 150, 2000, 330});
    label(this, QString(), QStringLiteral("票据号码"), {3300, 195, 900, 300});
    Text1 = textBox(this, QStringLiteral("Text1"), {4200, 150, 1800, 330});
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("查询"), {6180, 135, 900, 375});
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("关闭"), {7200, 135, 900, 375});
    Text3 = named(new QPlainTextEdit(this), QStringLiteral("Text3"));
    // The report has no caption beside it: a screen reader reads it by this name.
    Text3->setAccessibleName(QStringLiteral("票据使用情况"));
    place(Text3, 120, 660, 7980, 5400);

    Text3->setReadOnly(true);
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont report(Platform::fontFamilyFor(QStringLiteral("宋体")));
    report.setPointSize(15);
    report.setBold(true);
    Text3->setFont(report);
    // The box opens with the heading alone, the same text a new query starts from.
    showReport(usageHeading());
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frm票据使用查询::Form_Load()
{
    fixDialogFrame(this, 8220, 6240);
    Connection::CenterForm(this);
}

void frm票据使用查询::Command1_Click()
{
    // The heading is shown before the checks, so a rejected query or an unknown bill leaves no
    // earlier report on screen.
    showReport(usageHeading());
    const QString book = Text2->text().trimmed();
    const QString bill = Text1->text().trimmed();
    // Both entries are trimmed first, so blanks alone count as empty and move the focus back to
    // that box.
    if (book.isEmpty()) {
        trappedError(QStringLiteral("请输入入库单编号！"));
        Text2->setFocus();
        return;
    }
    if (bill.isEmpty()) {
        trappedError(QStringLiteral("请输入票据编号！"));
        Text1->setFocus();
        return;
    }
    // The report keeps what was appended before a failure.
    QString text = usageHeading();
    try {
        const QList<UsageBlock> blocks = lookup_.blocks(book, bill);
        // No block means no such bill of a known type exists, and in that case the invoicing is
        // never read.
        if (blocks.isEmpty()) {
            trappedError(QStringLiteral("票据信息不存在！"));
            Text2->setFocus();
            return;
        }
        // Each block is redrawn as soon as it is appended, so an error from a later block or from
        // the invoicing read still leaves the earlier blocks visible.
        for (const UsageBlock& b : blocks) {
            text += usageBlockText(b);
            showReport(text);
        }
        text += invoicingText(lookup_.invoicing(book, bill));
        showReport(text);
    } catch (const Db::DbError& e) {
        // Only the error's text is shown here, without its number.
        trappedError(e.text());
    }
}

void frm票据使用查询::showReport(const QString& text)
{
    reportText = text;
    // The box breaks lines at line feeds.
    QString shown = text;
    Text3->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // repaint() draws the box at once, so each piece appears before the next database read starts.
    Text3->repaint();
}

void frm票据使用查询::Command2_Click()
{
    Screens::unload(this);
}
