#pragma once
// Tax cancellation of written-off, returned books: the books of a type
// awaiting it, ticks with their count, and the confirmation under a
// numbered cancellation record.

#include "bills/writeoff/Records.h"
#include "platform/Screens.h"
#include "platform/grid/KeptRows.h"

#include <QWidget>
#include <memory>
#include <vector>

class FlexGrid;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Shell {
class LoginStatusBar;
}
namespace WriteOff {
class TickList;
} // namespace WriteOff

class frm票据税务注销处理 : public QWidget, public Screens::Screen {
public:
    frm票据税务注销处理();
    ~frm票据税务注销处理() override;
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }

    QLabel* Label2;         // 票据类型
    QComboBox* Combo1;      // 票据类型
    QLabel* Label1[2] = {}; // (1) 已核销的票据（本）
    FlexGrid* MSFlexGrid1;  // the books awaiting cancellation
    QFrame* Frame1;         // the cancellation
    QLineEdit* Text8;       // 注销记录编号
    QString Text8Tag;       // its serial
    QDateEdit* DTPicker1;   // 税务注销日期
    QLineEdit* Text1;       // 注销数量
    QLineEdit* Text2;       // 注销说明
    QFrame* Picture2;       // bottom bar
    QPushButton* Command2;  // 注销处理确认
    QPushButton* Command3;  // 注销记录查询
    QPushButton* Command4;  // 退出
    Shell::LoginStatusBar* StatusBar2;

    void Combo1_Click();                      // 票据类型
    void MSFlexGrid1_Click(int row, int col); // the books
    void Command2_Click();                    // 注销处理确认
    void Command3_Click();                    // 注销记录查询
    void Command4_Click();                    // 退出
    // Applies the resize rules now, as a resize does.
    void Form_Resize();

private:
    // What the resize rules leave to the screen.
    void layOutRest();
    void 刷新待注销票据();
    void propose();

    std::unique_ptr<WriteOff::TickList> ticks_;
    // The listed books beside the list's rows.
    Forms::KeptRows<WriteOff::CancellableBook> books_;
    // The widths the listed books' figures need, by column (twips).
    std::vector<int> figureWidths_;
    QString prefix_; // the proposal's prefix
};
