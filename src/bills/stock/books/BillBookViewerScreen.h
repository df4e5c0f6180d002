#pragma once
// The viewer of one bill book: its bills with their states and voucher
// marks, the clicked bill's fixed-value card or invoicing header and line
// items, the filters, and the detail list with its export. It writes
// nothing.

#include "bills/stock/books/BillBookViewer.h"
#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/grid/KeptRows.h"

#include <QDialog>
#include <QFrame>
#include <map>
#include <vector>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class frm票据详细 : public QDialog, public Screens::Screen {
public:
    frm票据详细();
    void Form_Load() override;
    void Form_Activate() override;

    QLineEdit* Text1;                // 票据本编号 (set by the caller)
    FlexGrid* MSFlexGrid3;           // 票据列表
    QFrame* Frame1;                  // 查询范围设置
    QRadioButton* Option1[6];        // 全部, 全部已开, 全部未开, 全部作废, 全部预开, 按开票日期
    QLineEdit* Text2[2];             // 从, 至
    QPushButton* Command2;           // 刷新
    QPushButton* Command3;           // 显示票据明细
    QWidget* Picture1;               // line-item panel
    QLineEdit* Text3[5];             // 付款人（单位）, 开票日期, 合计金额, 开票部门, 开票人
    FlexGrid* MSFlexGrid1;           // line items
    QWidget* Picture2;               // fixed-value panel
    Forms::Later<QFrame> Picture3;   // detail panel, made when first shown
    FlexGrid* MSFlexGrid2 = nullptr; // detail list (in Picture3)
    QPushButton* Command6 = nullptr; // 输出EXCEL (in Picture3)
    QPushButton* Command4 = nullptr; // 关闭 (in Picture3)
    QPushButton* Command1;           // 退出
    // The labels by their index: 票据本编号, 票据列表, the fixed-value
    // card's four (10 … 13), 图例：, 已核销, 凭证已获取, 票据已作废.
    std::map<int, QLabel*> Label1;

    // Layout, filter and bill list of the book in Text1.
    void Command2_Click();           // 刷新
    void MSFlexGrid3_Click(int row); // 票据列表: a bill chosen
    void Command3_Click();           // 显示票据明细
    void Command4_Click();           // 关闭
    void Command6_Click();           // 输出EXCEL
    void Command1_Click();           // 退出

private:
    // The bill list's columns.
    static constexpr int ColNumber = 0; // 序
    static constexpr int ColBill = 1;   // 票据编号
    void buildLegend();
    void buildPanels();
    void buildFilters();
    QFrame* buildDetailPanel();
    void applyLayout(const BillBooks::BookLayout& layout);
    // The chosen filter; false (with its message) when a date is not one.
    bool readFilter(BillBooks::FilterChoice& filter);
    void fillBills(std::vector<BillBooks::BillRow> bills);
    void showItems(const BillBooks::BillItems& items);
    // The rest of the grid for "摘要", never less than its header.
    void fitSummaryColumn();
    int textWidth(const QString& text) const;
    // The height of one line of text in the line-item grid's font.
    int lineHeight() const;

    // The bills the list shows, beside its rows.
    Forms::KeptRows<BillBooks::BillRow> bills_;
    std::vector<BillBooks::ItemColumn> columns_;
    int summaryCol_ = -1;
    int summaryMinWidth_ = 0;
};
