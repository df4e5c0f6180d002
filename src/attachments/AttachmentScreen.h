#pragma once
// The attachment screen of a reimbursement line: its attachment records one
// at a time (read-only for review, or editable), the stored pictures and
// documents of the record shown as thumbnails, and the allocation view laid
// over the records side for an allocation reimbursement.

#include "attachments/AttachmentRecords.h"
#include "platform/Screens.h"
#include "platform/grid/KeptRows.h"
#include "shell/AttachmentHandOff.h"

#include <QDialog>
#include <vector>

class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class frm报销单附件 : public QDialog, public Screens::Screen {
public:
    frm报销单附件();
    void Form_Load() override;
    void Form_Activate() override;

    // Records side.
    QFrame* Frame1; // the records side
    // 附件份数：, 附件类型, 金    额, 票据数量, 票据编号, 文 件 号, 合同编号,
    // 采购单编号, 备    注, 票据附件 and 双击浏览图片 (indexes 1, 2 and 6 are
    // the picture buttons below).
    QLabel* Label1[16] = {};
    // The picture buttons 添加图片 (1), 删除附件 (2) and 添加文件 (6), by the
    // labels' indexes.
    QToolButton* LabelButton[7] = {};
    QLabel* labCount;  // the record caption "第 n 份  共 m 份 ..."
    QComboBox* Combo1; // 附件类型
    // 金额, 票据数量, 票据编号, 文件号, 合同编号, 备注 and 采购单编号. Text1(5)
    // (the remark) is multi-line; the others are single lines.
    QWidget* Text1[7] = {};
    QPushButton* Command6;  // 浏览合同信息
    QFrame* Picture1;       // the purchase-order panel
    QPushButton* Command8;  // 查看
    QFrame* Shape1[3] = {}; // the frames of the three picture buttons
    FlexGrid* MSFlexGrid3;  // thumbnails
    FlexGrid* MSFlexGrid1;  // the record list, never shown
    QPushButton* Command1;  // 上一份
    QPushButton* Command2;  // 下一份
    QPushButton* Command3;  // 保存
    QPushButton* Command5;  // 删除
    QPushButton* Command4;  // 退出

    // Allocation view.
    QFrame* Frame2;        // the allocation view
    QPlainTextEdit* Text2; // 分摊说明
    FlexGrid* MSFlexGrid2; // the allocation lines: 序, 部门, quantity, 金额
    FlexGrid* MSFlexGrid4; // the files: 序, 附件类型, 附件文件, 上传日期, 上传人, 操作
    QPushButton* Command7; // 退出

    // Tags set by the callers.
    QString Command1Tag; // the line key
    QString Label1_12Tag;
    QString Picture1Tag;
    // The bill total and the purchase-order line key of the shown record.
    QString Command2Tag;
    QString Command8Tag;

    // The box's text (remembered value: its tag).
    QString boxText(int index) const;
    void setBoxText(int index, const QString& text);
    QString boxTag[7];
    QString comboTag;

    // Records side.
    void Command1_Click();           // 上一份
    void Command2_Click();           // 下一份
    void Command3_Click();           // 保存
    void Command4_Click();           // 退出
    void Command5_Click();           // 删除
    void Command6_Click() {}         // 浏览合同信息
    void Command8_Click() {}         // 查看
    void Text1_LostFocus(int index); // 金额 formatted on leaving it
    void 读取附件信息();
    void 显示附件信息(int n);
    void 清空附件信息();

    // Pictures and documents.
    void Label1_Click(int index); // 添加图片 (1), 删除附件 (2), 添加文件 (6)
    // False when it failed (said).
    bool 发票图片刷新(qint64 recordId);
    void 删除图片();
    void 文件附件处理();
    void 原图处理();
    void MSFlexGrid3_Click();    // a thumbnail chosen
    void MSFlexGrid3_DblClick(); // 双击浏览图片: the current thumbnail opened

    // Allocation view.
    void showAllocation(const Shell::AllocationAttachments& view);
    void MSFlexGrid4_DblClick(); // the current row's file opened
    void Command7_Click();       // 退出

    bool readOnly() const { return !Tag.isEmpty(); }
    // The current record number (m + 1: a new record).
    int n = 1;
    int recordCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    // The constructor's parts: the controls of each side, then their
    // handlers.
    void buildRecordsSide();
    void setUpRecordsSide();
    void buildAllocationView();
    void wire();

    qint64 lineKey() const;
    bool hasUnsavedEdits() const;
    // false: paging stops.
    bool offerToSave();
    void rememberBoxes();
    // Inserts or updates the shown record; false when nothing was saved
    // (said).
    bool saveShown();
    // Writes a viewing copy into the folder and opens it.
    void openCopy(const QString& folder, const QString& name, const QByteArray& bytes);
    void showRecordCaption();
    void recomputeTotal();
    // The record list's rows, beside the rows of its grid.
    Forms::KeptRows<Attachments::Record> records_;
    const Attachments::Record& recordAt(int row) const { return records_.at(row); }
    // Writes the cells of a row of the record list from its record.
    void showRecordRow(int row);
    // The allocation view's files, beside the rows of its file grid.
    Forms::KeptRows<Shell::AllocationAttachments::File> files_;
    // Adds the stored file for the current record; false when it failed
    // (said).
    void storeForCurrentRecord(bool picture, const QString& path);
    qint64 currentRecordId() const;
    bool reconnect();
};

namespace Attachments {
// Installs the screen behind the attachment hand-offs.
void registerHandOffs();
} // namespace Attachments
