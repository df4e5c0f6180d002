/*
 * Reads a reimbursement's header, lines and approval steps and binds them onto one sheet of the
 * stored layout. readSheetData gathers the data through readHeader, readLines and readApprovals.
 * bindReimbursement then fills, in this order, the fixed texts, the header fields (placing payee
 * lines and the attachment icon), one table row per line, the totals row with its capitals, and
 * the approval labels. Page positions are in millimetres, with text widths converted from twips.
 * The returned BindOutcome carries what the screen needs beyond the page: the attachment line, the
 * approval rows for the grid and whether any cell was left off.
 */
#include "vouchers/ReimbursementVoucher.h"

#include "platform/db/Columns.h"
#include "platform/db/MoneyRounding.h"
#include "shell/Formats.h"
#include "vouchers/VoucherError.h"

#include <algorithm>

namespace Vouchers {

namespace {

// 1440 twips per inch over 25.4 mm per inch: about 56.69 twips per mm.
constexpr double TwipsPerMm = 1440 / 25.4;
// An approval line is finished once it is this wide.
constexpr double ApprovalLineMm = 108;
// Approval labels are this many text heights apart.
constexpr double ApprovalLabelStep = 2.8;

QString withoutLineBreaks(QString s)
{
    // Removes only CR LF pairs; a lone line feed stays.
    return s.remove(QStringLiteral("\r\n"));
}

// A label's width once its text is set: as wide as the text.
double labelWidth(const PageLabel& l)
{
    // Converts the text's width from twips to mm: 1134 twips give 20 mm.
    return Draw::textWidthTwips(l.font, l.text) / TwipsPerMm;
}

QString afterFirstBlank(const QString& s)
{
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    // Returns everything after the first space: "op name" gives "name". Text without a space comes
    // back whole.
    return blank < 0 ? s : s.mid(blank + 1);
}

void bindFixedTexts(VoucherSheet& sheet, const QString& payMode)
{
    const bool cash = payMode == QStringLiteral("现金");
    for (PageLabel& l : sheet.fixedTexts) {
        // The 付款 label reads 现金 for an exact 现金 mode, otherwise 银行 or 支票 by substring, with 银行
        // checked first. Any other mode keeps the layout's text.
        if (l.tag == QStringLiteral("付款")) {
            if (cash)
                l.text = QStringLiteral("现金");
            else if (payMode.contains(QStringLiteral("银行")))
                l.text = QStringLiteral("银行");
            else if (payMode.contains(QStringLiteral("支票")))
                l.text = QStringLiteral("支票");
        } else if (l.tag == QStringLiteral("结算账号:") || l.tag == QStringLiteral("网银编号:")) {
            // The account and online-bank number captions show only for non-cash payments.
            l.visible = !cash;
        }
    }
}

void placePayee(VoucherSheet& sheet, const PageLabel& field, const VoucherHeader& h)
{
    // Starts the payee text 0.5 mm right of the caption's text.
    const double x = field.left + labelWidth(field) + 0.5;
    const double th = VoucherSheet::pageTextHeight();
    // Each line is fitted into its room when the sheet is drawn.
    auto set = [x](PageLabel& l, const QString& text, double top) {
        l.text = text;
        l.left = x;
        l.top = top;
        l.visible = true;
    };
    // Cash gives two lines centred on the caption's top, half a text height above and below. Other
    // modes give three lines one text height apart, the middle one level with the caption.
    if (h.payMode == QStringLiteral("现金")) {
        set(sheet.payeeCash1, h.claimant, field.top - th / 2);
        set(sheet.payeeCash2, h.cardNumber, field.top + th / 2);
    } else {
        set(sheet.payeeUnit[0], h.unitName, field.top - th);
        set(sheet.payeeUnit[1], h.unitAccount, field.top);
        set(sheet.payeeUnit[2], h.unitBank, field.top + th);
    }
}

void bindHeaderFields(VoucherSheet& sheet, const SheetData& d, BindOutcome& out)
{
    const VoucherHeader& h = d.header;
    const QString colon = QStringLiteral(":");
    for (PageLabel& f : sheet.fields) {
        const QString& tag = f.tag;
        if (tag == QStringLiteral("凭证类型")) {
            f.text = tag + colon + QStringLiteral("付款凭证");
        } else if (tag == QStringLiteral("凭证日期")) {
            // The caption becomes 报销日期 with the header's date.
            f.text = QStringLiteral("报销日期") + colon + h.date.toString(QStringLiteral("yyyy-MM-dd"));
        } else if (tag == QStringLiteral("凭证编号")) {
            f.text = tag + colon + h.voucherNumber;
        } else if (tag == QStringLiteral("报销单号")) {
            f.text = tag + colon + h.number;
        } else if (tag == QStringLiteral("附件张数")) {
            f.text = tag + colon + (h.attachmentCount ? h.attachmentCount->toPlainString() : QString());
            // The icon sits 1 mm right of the count text and 1 mm higher, only for a count that is
            // present and non-zero. Otherwise it is hidden and the screen gets line id 0, which
            // makes the icon's click do nothing.
            if (h.attachmentCount && !h.attachmentCount->isZero()) {
                sheet.icon.left = f.left + labelWidth(f) + 1;
                sheet.icon.top = f.top - 1;
                sheet.icon.visible = true;
                out.attachmentLineId = h.attachmentLineId;
            } else {
                sheet.icon.visible = false;
                out.attachmentLineId = 0;
            }
        } else if (tag == QStringLiteral("核算单位")) {
            f.text = tag + colon + withoutLineBreaks(h.deptName);
        } else if (tag == QStringLiteral("打印人")) {
            // The stored 打印人 keeps only its text after the first space.
            f.text = tag + colon + afterFirstBlank(h.printedBy);
        } else if (tag == QStringLiteral("打印日期")) {
            f.text = tag + colon + d.today.toString(QStringLiteral("yyyy-MM-dd"));
        } else if (tag == QStringLiteral("单位(个人)")) {
            f.text =
                (h.payMode == QStringLiteral("现金") ? QStringLiteral("受 款 人") : QStringLiteral("对方单位")) + colon;
            placePayee(sheet, f, h);
        } else if (tag == QStringLiteral("制单人")) {
            f.text = tag + colon + h.preparer;
        } else if (tag == QStringLiteral("报销人")) {
            f.text = tag + colon + h.claimant;
        } else if (tag == QStringLiteral("收/付款方式")) {
            f.text = h.payMode;
        }
    }
}

// The font size of the first data field of that name; nullopt without one.
std::optional<double> fieldSize(const VoucherSheet& sheet, const QString& name)
{
    for (const PageLabel& f : sheet.fields)
        if (f.tag == name)
            return f.font.size;
    return std::nullopt;
}

struct Totals {
    // The stored amounts and taxes added.
    MoneyTotal debit, tax;
    // T7 and the capitals: the reimbursement's figure, as paid.
    StoredMoney total() const { return Db::documentFigure(debit, tax); }
};

// Returns the stored sums of amounts and taxes; every failed cell placement sets out.cellsLeftOff.
Totals bindLines(VoucherSheet& sheet, const std::vector<VoucherLine>& lines, BindOutcome& out)
{
    struct Bound {
        int column;
        std::optional<double> size;
    };
    const Bound summary{SummaryCol, fieldSize(sheet, QStringLiteral("摘要"))};
    const Bound code{AccountCodeCol, fieldSize(sheet, QStringLiteral("科目代码"))};
    const Bound name{AccountNameCol, fieldSize(sheet, QStringLiteral("科目名称"))};
    const Bound debit{DebitCol, fieldSize(sheet, QStringLiteral("借方金额"))};
    const Bound tax{TaxCol, fieldSize(sheet, QStringLiteral("税额"))};
    const Bound total{TotalCol, fieldSize(sheet, QStringLiteral("合计"))};
    Totals t;
    // Rows are numbered from 1 in line order, one row per line.
    int row = 0;
    for (const VoucherLine& line : lines) {
        ++row;
        auto text = [&](const Bound& b, const QString& value) {
            if (b.size && !sheet.placeTextCell(b.column, row, value, *b.size))
                out.cellsLeftOff = true;
        };
        auto amount = [&](const Bound& b, const std::optional<Money>& value) {
            if (b.size && !sheet.placeAmountCell(b.column, row, standardAmount(value), *b.size))
                out.cellsLeftOff = true;
        };
        text(summary, line.summary);
        text(code, line.accountCode);
        text(name, line.accountName);
        // A line shows its own amounts at cents and its 合计 adds them as
        // shown; the totals add the stored amounts, so T7 is the figure
        // paid and may differ from its column by the lines' rounding.
        amount(debit, Db::roundedToCents(line.amount));
        amount(tax, Db::roundedToCents(line.tax));
        amount(total, Db::documentFigure(line.amount, line.tax).amount());
        t.debit += line.amount;
        t.tax += line.tax;
    }
    return t;
}

void bindApprovals(VoucherSheet& sheet, const std::vector<ApprovalStep>& approvals)
{
    // All approval labels start hidden so none from the sheet shown before stays.
    for (PageLabel& l : sheet.approval)
        l.visible = false;
    const QStringList summary = approvalSummary(approvals);
    const double h = VoucherSheet::pageTextHeight();
    for (PageLabel& f : sheet.fields) {
        if (f.tag != QStringLiteral("审批"))
            continue;
        // The 审批 field itself is hidden; the labels placed from its position take its place.
        f.visible = false;
        // Three labels; a longer summary shows its first three lines (the
        // pane lists every step).
        const int shown = std::min<int>(static_cast<int>(summary.size()), static_cast<int>(sheet.approval.size()));
        for (int j = 0; j < shown; ++j) {
            PageLabel& l = sheet.approval[static_cast<size_t>(j)];
            l.left = f.left;
            // Each label steps ApprovalLabelStep text heights further down: with a 4 mm height
            // they sit 0, 11.2 and 22.4 mm below the field.
            l.top = f.top + j * ApprovalLabelStep * h;
            l.text = j == 0 ? QStringLiteral("审批:") + summary[0] : summary[j];
            l.visible = true;
        }
    }
}

} // namespace

std::optional<VoucherHeader> readHeader(qint64 reimbursementId)
{
    using H = VoucherHeader;
    static const Db::Columns<H> columns{
        Db::column("报销单表.报销单ID", &H::id),
        Db::column("报销单表.报销单编号", &H::number),
        Db::column("报销单表.付款方式", &H::payMode),
        Db::column("报销单表.报销日期", &H::date),
        Db::column("职能部门new.职能部门名称", &H::deptName),
        Db::column("报销单表.制单人", &H::preparer),
        Db::column("报销单表.报销人", &H::claimant),
        Db::column("报销单表.银行卡号", &H::cardNumber),
        Db::column("报销单表.对方单位名称", &H::unitName),
        Db::column("报销单表.对方帐号", &H::unitAccount),
        Db::column("报销单表.对方银行", &H::unitBank),
        Db::column("报销单表.凭证编号", &H::voucherNumber),
        Db::column("报销单表.打印人", &H::printedBy),
    };
    // The inner join returns no row when the department code is missing from 职能部门new, which gives
    // nullopt.
    std::optional<VoucherHeader> header = Db::readOneRow(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM 报销单表 INNER JOIN 职能部门new ON 报销单表.部门代号 = 职能部门new.职能部门编号"
                           " WHERE 报销单表.报销单ID = ?"),
        {reimbursementId}, columns);
    if (!header)
        return std::nullopt;
    VoucherHeader& h = *header;
    MoneyTotal count(FigureWord::Count);
    bool any = false;

    // Each line's count of attachments.
    struct LineCount {
        qint64 lineId = 0;
        StoredMoney count;
    };
    static const Db::Columns<LineCount> counts{
        Db::column("报销单明细.ID", &LineCount::lineId),
        Db::sum(QStringLiteral("报销附件.附件数量"), &LineCount::count),
    };
    // Gives one row per detail line with attachments, summed per line, in line-ID order. With no
    // rows, any stays false and attachmentCount stays unset, so 附件张数 shows no count and no icon.
    Db::forEachRow(QStringLiteral("SELECT ") + counts.select() +
                       QStringLiteral(" FROM 报销附件 "
                                      "INNER JOIN 报销单明细 ON 报销附件.报销单明细ID = 报销单明细.ID "
                                      "WHERE 报销单明细.报销单ID = ? GROUP BY 报销单明细.ID ORDER BY 报销单明细.ID"),
                   {reimbursementId}, [&](const Db::Query& q) {
                       const LineCount line = counts.read(q);
                       count += line.count;
                       any = true;
                       // The attachment line is the first line in ID order whose count is present
                       // and non-zero.
                       if (h.attachmentLineId == 0 && line.count.amount() && !line.count.amount()->isZero())
                           h.attachmentLineId = line.lineId;
                   });
    // A count without a figure stops the print, named as a count.
    if (any)
        h.attachmentCount = voucherCount(count);
    return header;
}

std::vector<VoucherLine> readLines(qint64 reimbursementId)
{
    using L = VoucherLine;
    // An amount without a figure stops the print (voucherAmount).
    const auto amount = [](const QString& sql, Money L::*member) {
        return Db::column<L>(sql,
                             [member](L& l, const Db::Query& q, int at) { l.*member = voucherAmount(q.money(at)); });
    };
    static const Db::Columns<L> columns{
        Db::column("报销单明细.摘要", &L::summary),         Db::column("报销单明细.科目代号", &L::accountCode),
        Db::column("财务科目.科目名称", &L::accountName),   amount(QStringLiteral("报销单明细.金额"), &L::amount),
        amount(QStringLiteral("报销单明细.税额"), &L::tax),
    };
    // The left join keeps lines whose account code has no 财务科目 row.
    return Db::readVector(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM 报销单明细 LEFT JOIN 财务科目 ON 报销单明细.科目代号 = 财务科目.科目代号"
                           " WHERE 报销单明细.报销单ID = ? ORDER BY 报销单明细.ID"),
        {reimbursementId}, columns);
}

QString 名称查询(const QString& code, int kind, const QDate& day)
{
    // kind 1 looks up a department name; any other kind looks up who held the post on that day.
    if (kind == 1) {
        QVariant name = Db::scalar(QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = ?"), code);
        return withoutLineBreaks(Db::toText(name));
    }
    QVariantList values{code};
    values += Db::startedByValues(day);
    values += Db::notEndedByValues(day, Db::End::Inclusive);
    // Only staff who had started by the day and had not left by it (the end day still counting)
    // qualify. The earliest to start, then the lowest ID, is taken; no holder gives an empty
    // string.
    auto names = Db::readRows(QStringLiteral("SELECT 员工档案.姓名 FROM 岗位员工new "
                                             "INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号 "
                                             "WHERE 岗位员工new.岗位代号 = ? AND %1 AND %2 "
                                             "ORDER BY 岗位员工new.入岗日期, 岗位员工new.ID")
                                  .arg(Db::startedBy(QStringLiteral("岗位员工new.入岗日期")),
                                       Db::notEndedBy(QStringLiteral("岗位员工new.离岗日期"))),
                              values, [](const Db::Query& q) { return q.text(0); });
    return names.isEmpty() ? QString() : names.front();
}

std::vector<ApprovalStep> readApprovals(qint64 reimbursementId)
{
    using A = ApprovalStep;
    static const Db::Columns<A> columns{
        Db::column("审批环节序号", &A::step), Db::column("部门代号", &A::deptCode),
        Db::column("岗位代号", &A::postCode), Db::column("审批人", &A::approver),
        Db::column("审批日期", &A::date),     Db::column("审批意见", &A::opinion),
    };
    // Only steps with an approval date are read, in step order and then row order.
    std::vector<ApprovalStep> steps =
        Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                           QStringLiteral(" FROM 报销单审批 WHERE 报销单ID = ? AND 审批日期 IS NOT NULL"
                                          " ORDER BY 审批环节序号, ID"),
                       {reimbursementId}, columns);
    for (ApprovalStep& s : steps) {
        s.deptName = 名称查询(s.deptCode, 1);
        // Each step costs two further queries. The post holder is the one on the approval's own
        // day.
        s.holder = 名称查询(s.postCode, 2, s.date.date());
    }
    return steps;
}

SheetData readSheetData(qint64 reimbursementId, const QDate& today)
{
    SheetData d;
    std::optional<VoucherHeader> h = readHeader(reimbursementId);
    // A missing header throws before the lines and approvals are read.
    if (!h)
        throw VoucherError(
            QStringLiteral("报销单（报销单ID %1）不存在，或其部门不在职能部门表中").arg(reimbursementId));
    d.header = *h;
    d.lines = readLines(reimbursementId);
    d.approvals = readApprovals(reimbursementId);
    d.today = today;
    return d;
}

QStringList approvalSummary(const std::vector<ApprovalStep>& ascending)
{
    QStringList finished;
    QString line;
    // Walks the steps from the last one back, joining "department holder" entries with " / ".
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
        const QString entry = it->deptName + QLatin1Char(' ') + it->holder;
        line = line.isEmpty() ? entry : line + QStringLiteral(" / ") + entry;
        // A line is closed once it is ApprovalLineMm wide or wider. The step that crosses the
        // limit stays on that line.
        if (VoucherSheet::pageTextWidth(line) >= ApprovalLineMm) {
            finished << line;
            line.clear();
        }
    }
    // The remainder is always appended, even when empty: no steps give one empty line, and
    // bindApprovals then prints just 审批:.
    finished << line;
    return finished;
}

std::vector<QStringList> approvalRows(const std::vector<ApprovalStep>& ascending)
{
    std::vector<QStringList> rows;
    for (const ApprovalStep& s : ascending)
        rows.push_back({QString::number(s.step), s.approver, s.date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                        withoutLineBreaks(s.opinion)});
    return rows;
}

BindOutcome bindReimbursement(VoucherSheet& sheet, const SheetData& data)
{
    BindOutcome out;
    bindFixedTexts(sheet, data.header.payMode);
    bindHeaderFields(sheet, data, out);
    const Totals t = bindLines(sheet, data.lines, out);
    // The total is the document figure of the stored sums, not the sum of the rows' shown 合计.
    const StoredMoney total = t.total();
    for (PageLabel& f : sheet.fields) {
        if (f.tag != QStringLiteral("合计(大写)"))
            continue;
        f.text = QStringLiteral("合计(大写):") + capitalsOf(total.amount());
        // Slot 0 takes the amount sum, slot 1 the tax sum and slot 2 the figure paid; the capitals
        // spell that figure.
        const std::optional<Money> values[] = {t.debit.value(), t.tax.value(), total.amount()};
        for (int i = 0; i < 3; ++i)
            if (!sheet.placeTotal(i, standardAmount(values[i]), f.top, f.font.size))
                out.cellsLeftOff = true;
    }
    // Any of the three lacking a figure marks the sheet out of range.
    sheet.amountOutOfRange = !t.debit.value() || !t.tax.value() || !total.amount();
    bindApprovals(sheet, data.approvals);
    out.approvalRows = approvalRows(data.approvals);
    // The same rows go to the page, printed under the sheet, and to the screen's approvals grid.
    sheet.rowsBelow = out.approvalRows;
    return out;
}

} // namespace Vouchers
