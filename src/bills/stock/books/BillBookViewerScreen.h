#pragma once
// The viewer of one bill book: its bills with their states and voucher
// marks, the clicked bill's fixed-value card or invoicing header and line
// items, the filters, and the detail list with its export. It writes
// nothing.

#include "bills/stock/books/BillBookViewer.h"
#include "platform/Screens.h"

#include <QDialog>
#include <map>
#include <vector>

class FlexGrid;
class QFrame;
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

    QLineEdit* Text1;      // the book number (set by the caller)
    FlexGrid* MSFlexGrid3; // the bill list
    QFrame* Frame1;        // filters
    QRadioButton* Option1[6];
    QLineEdit* Text2[2];   // from, to
    QPushButton* Command2; // 刷新
    QPushButton* Command3; // 显示票据明细
    QWidget* Picture1;     // line-item panel
    QLineEdit* Text3[5];   // 付款人, 开票日期, 合计金额, 开票部门, 开票人
    FlexGrid* MSFlexGrid1; // line items
    QWidget* Picture2;     // fixed-value panel
    QWidget* Picture3;     // detail panel
    FlexGrid* MSFlexGrid2; // detail list
    QPushButton* Command6; // 输出EXCEL
    QPushButton* Command4; // 关闭
    QPushButton* Command1; // 退出
    // The labels by their index (0, 1, 10 … 17).
    std::map<int, QLabel*> Label1;

    // Layout, filter and bill list of the book in Text1.
    void Command2_Click();
    void MSFlexGrid3_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();
    void Command1_Click();

private:
    QLabel* label(int index, const QString& caption, QWidget* parent, int left, int top, int width);
    void buildLegend();
    void buildPanels();
    void buildFilters();
    void buildDetailPanel();
    void applyLayout(const BillBooks::BookLayout& layout);
    // The chosen filter; false (with its message) when a date is not one.
    bool readFilter(BillBooks::FilterChoice& filter);
    void fillBills(const std::vector<BillBooks::BillRow>& bills);
    void showItems(const BillBooks::BillItems& items);
    // The rest of the grid for "摘要", never less than its header.
    void fitSummaryColumn();
    int textWidth(const QString& text) const;
    // The height of one line of text in the line-item grid's font.
    int lineHeight() const;

    std::vector<qint64> billIds_;
    std::vector<BillBooks::ItemColumn> columns_;
    int summaryCol_ = -1;
    int summaryMinWidth_ = 0;
};
