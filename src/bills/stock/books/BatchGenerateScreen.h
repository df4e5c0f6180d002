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

    QFrame* Frame1;
    QComboBox* Combo1; // bill types
    QComboBox* Combo2; // machines, "[无]" first
    QLineEdit* Text6;  // book-number prefix
    QRadioButton* Option1[2];
    QLabel* Label1_0;    // "票据本起始编号"
    QLabel* Label1_10;   // "格式"
    QLineEdit* Text1[2]; // first book serial, its format
    QLineEdit* Text2;    // bills per book
    QLineEdit* Text4;    // first bill number
    QLineEdit* Text3;    // last bill number
    QLineEdit* Text5;    // number of books
    QDateEdit* dtDate;
    QLabel* Label2; // progress text
    QProgressBar* ProgressBar1;
    QPushButton* Command2; // 确定
    QPushButton* Command4; // 取消

    void Combo1_Click();
    void Option1_Click(int index);
    void Text5_Change();
    void Command2_Click();
    void Command4_Click();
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
