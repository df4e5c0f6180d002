#pragma once
// Batch generation of bill books for one bill-manager group: a bill type,
// a machine, a count of books of a count of bills from one first bill
// number, and the book numbers by serial or by each book's first bill.

#include "bills/settings/Readers.h"
#include "bills/stock/books/BatchGenerate.h"
#include "platform/Screens.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class frm批量生成票据 : public QDialog, public Screens::Screen {
public:
    frm批量生成票据();
    void Form_Load() override;
    void Form_Activate() override;

    // The group whose books are generated (set by the caller).
    int Frame1Tag = 0;

    QFrame* Frame1;             // the batch's fields
    QComboBox* Combo1;          // 票据类型
    QComboBox* Combo2;          // 税控机, "[无]" first
    QLineEdit* Text6;           // 票据本编号字
    QRadioButton* Option1[2];   // 按流水号生成, 按每本首张票据编号为编号
    QLabel* Label1_0;           // 票据本起始编号
    QLabel* Label1_10;          // 格式
    QLineEdit* Text1[2];        // 票据本起始编号, 格式
    QLineEdit* Text2;           // 每本份数
    QLineEdit* Text4;           // 票据起始号码
    QLineEdit* Text3;           // 票据终止号码
    QLineEdit* Text5;           // 本数
    QDateEdit* dtDate;          // 入库时间
    QLabel* Label2;             // 进度：
    QProgressBar* ProgressBar1; // progress
    QPushButton* Command2;      // 确定
    QPushButton* Command4;      // 取消

    void Combo1_Click();           // 票据类型
    void Option1_Click(int index); // 按流水号生成, 按每本首张票据编号为编号
    void Text5_Change();           // 本数
    void Command2_Click();         // 确定
    void Command4_Click();         // 取消
    // -1 when the input is refused (its message shown), 0 when the batch may
    // be generated.
    int 票据编号核对();

    // Runs inside the batch's transaction before each book (tests).
    std::function<void(int book)> beforeBookHook;

private:
    BillBooks::BatchForm formValues() const;
    void refuse(const BillBooks::Refusal& r);
    std::vector<BillsSettings::BillType> types_;
    BillBooks::Batch checked_;
    bool loaded_ = false;
};
