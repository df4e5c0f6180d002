#pragma once
// One bill's usage: from its book number and bill number, the bill's type,
// its book's state, the departments the book was issued to and whether and
// how the bill was written out, as a short text report.

#include "bills/stats/Stats.h"
#include "platform/Screens.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frm票据使用查询 : public QWidget, public Screens::Screen {
public:
    frm票据使用查询();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    QLineEdit* Text2;      // 票据本编号
    QLineEdit* Text1;      // 票据号码
    QPushButton* Command1; // 查询
    QPushButton* Command2; // 关闭
    QPlainTextEdit* Text3; // the report

    void Command1_Click(); // 查询
    void Command2_Click(); // 关闭

    // The report as built, lines ending in CR LF.
    QString reportText;

private:
    void showReport(const QString& text);
    BillStats::UsageLookup lookup_;
};
