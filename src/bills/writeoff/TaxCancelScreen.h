#pragma once
// Tax cancellation of written-off, returned books: the books of a type
// awaiting it, ticks with their count, and the confirmation under a
// numbered cancellation record.

#include "platform/Screens.h"

#include <QWidget>
#include <memory>

class FlexGrid;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace BillsStock {
class StatusPanels;
}
namespace WriteOff {
class TickList;
}

class frm票据税务注销处理 : public QWidget, public Screens::Screen {
public:
    frm票据税务注销处理();
    ~frm票据税务注销处理() override;
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }

    QLabel* Label2;
    QComboBox* Combo1;
    QLabel* Label1[2] = {};
    FlexGrid* MSFlexGrid1;
    QFrame* Frame1;
    QLineEdit* Text8;
    QString Text8Tag;
    QDateEdit* DTPicker1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QFrame* Picture2;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    BillsStock::StatusPanels* StatusBar2;

    void Combo1_Click();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_MouseUp(Qt::KeyboardModifiers modifiers);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void 刷新待注销票据();
    void propose();

    std::unique_ptr<WriteOff::TickList> ticks_;
    QString prefix_; // the proposal's prefix
};
