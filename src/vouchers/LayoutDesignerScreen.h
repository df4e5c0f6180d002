#pragma once
// The voucher layout designer: the page in millimetres with its lines,
// fixed texts and data fields, the three object grids with their cell
// editors, the page-size settings, dragging and in-place editing, and the
// layout's save and the deletes.

#include "platform/Screens.h"
#include "platform/draw/PictureBox.h"
#include "vouchers/LayoutDesignerModel.h"

#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class FlexGrid;
namespace Forms {
class CellEditor;
}
class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QTabBar;

namespace Vouchers {

// The page: its drawing (origin mark, drawing grid) in the picture
// surface, the model's lines drawn over it; a click on it outside its
// objects is reported.
class DesignerPage : public Draw::PictureBox {
public:
    explicit DesignerPage(QWidget* parent = nullptr) : Draw::PictureBox(parent) {}
    const DesignerModel* model = nullptr;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;
};

} // namespace Vouchers

class frm自定义凭证格式 : public QWidget, public Screens::Screen {
public:
    frm自定义凭证格式();
    ~frm自定义凭证格式() override;
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }

    // Side panel with the tab strip and the five frames.
    QFrame* Picture1;       // side panel
    QTabBar* TabStrip1;     // 画线, 文字, 凭证内容, 图片, 页面大小
    QGroupBox* Frame1;      // 画线
    QGroupBox* Frame2;      // 文字
    QGroupBox* Frame3;      // 凭证内容
    QGroupBox* Frame4;      // 图片
    QGroupBox* Frame5;      // 页面大小
    FlexGrid* MSFlexGrid1;  // lines
    FlexGrid* MSFlexGrid2;  // texts
    FlexGrid* MSFlexGrid3;  // fields
    FlexGrid* MSFlexGrid4;  // pictures
    QLineEdit* Text1;       // line cell editor
    QLineEdit* Text2;       // text cell editor
    QLineEdit* Text8;       // field cell editor
    QPushButton* Command1;  // 画线
    QPushButton* Command2;  // 删除线
    QPushButton* Command3;  // 添加 (texts)
    QPushButton* Command4;  // 删除 (texts)
    QPushButton* Command5;  // 添加 (fields)
    QPushButton* Command6;  // 删除 (fields)
    QPushButton* Command7;  // 删除 (pictures)
    QPushButton* Command8;  // 添加 (pictures)
    QPushButton* Command15; // … (font of the text grid)
    QPushButton* Command16; // … (font of the field grid)
    QListWidget* List1;     // field names of the field grid
    QLineEdit* Text3;       // 高
    QLineEdit* Text4;       // 宽
    QLineEdit* Text5;       // drawing-grid column width
    QLineEdit* Text6;       // drawing-grid row height
    QCheckBox* Check1;      // 显示网格
    QPushButton* Command10; // 确定

    // The viewport with the page.
    QFrame* Picture3;                  // viewport
    QScrollBar* HScroll1;              // across the page
    QScrollBar* VScroll1;              // down the page
    Vouchers::DesignerPage* Picture4;  // the page
    std::vector<QLabel*> Label2;       // fixed texts, [0] the template
    std::vector<QLabel*> Label4;       // data fields, [0] the template
    std::array<QFrame*, 2> Picture5{}; // handles of the chosen label
    QLineEdit* Text7;                  // in-place editor of a fixed text

    // Button bar and status bar.
    QFrame* Picture2;       // button bar
    QFrame* Line1;          // rule over the button bar
    QPushButton* Command13; // 保存格式
    QPushButton* Command11; // 删除格式
    QPushButton* Command14; // 退出
    QStatusBar* StatusBar1; // the layout's name

    // The layout row the designer holds.
    Vouchers::CurrentLayout 当前格式;
    std::unique_ptr<Vouchers::DesignerModel> model;

    void 显示格式();
    void 纸张尺寸调整();
    void 清除格式();
    void 加载线();
    void 加载文字();
    void 加载内容();
    void 填充内容列表();

    void Form_Resize();
    void Picture3_Resize(); // viewport
    void HScroll1_Change(); // across the page
    void VScroll1_Change(); // down the page
    void TabStrip1_Click(); // 画线, 文字, 凭证内容, 图片, 页面大小
    // A grid's row chosen (a click on it, a key moving to it): its item is
    // selected (a line's handles, a label's border) and its delete button
    // enabled.
    void itemChosen(Vouchers::ItemKind kind, int row);
    // A grid's cell activated (a click on it, Enter, F2): the editor or
    // the "…" button over it.
    void cellActivated(Vouchers::ItemKind kind, int row, int col);
    void Picture4_Click();  // the page
    void Command1_Click();  // 画线
    void Command2_Click();  // 删除线
    void Command3_Click();  // 添加 (texts)
    void Command4_Click();  // 删除 (texts)
    void Command5_Click();  // 添加 (fields)
    void Command6_Click();  // 删除 (fields)
    void Command10_Click(); // 确定
    void Command13_Click(); // 保存格式
    void Command14_Click(); // 退出
    void Command15_Click(); // … (font of the text grid)
    void Command16_Click(); // … (font of the field grid)
    void Check1_Click();    // 显示网格
    void List1_Click();     // field names
    // The cell editors' key press: the key is set to 0 when refused.
    void Text1_KeyPress(int& keyAscii); // line cell editor
    void Text2_KeyPress(int& keyAscii); // text cell editor
    void Text8_KeyPress(int& keyAscii); // field cell editor
    void Text7_Change();                // in-place editor of a fixed text
    void Text7_KeyPress(int& keyAscii); // in-place editor of a fixed text
    // Mouse on a label (kind Text: Label2, Field: Label4) and on a handle,
    // pointer in pixels from the control's corner.
    void Label_MouseDown(Vouchers::ItemKind kind, int index, QPoint pixels);
    void Label_MouseMove(Vouchers::ItemKind kind, int index, QPoint pixels);
    void Label_MouseUp();
    void Label2_DblClick(int index); // a fixed text on the page
    // The handles of the chosen label.
    void Picture5_MouseDown(int index, QPoint pixels);
    void Picture5_MouseMove(int index, QPoint pixels);
    void Picture5_MouseUp();

    // The page's place in the viewport, mm.
    double pageLeft() const { return pageLeft_; }
    double pageTop() const { return pageTop_; }
    // The viewport's inner size, mm.
    double innerWidth() const;
    double innerHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildPanel();
    void buildViewport();
    void buildButtonBar();
    void wire();
    // Draws an item of the model anew on the page; row 0: every item of
    // the kind, as many labels as items.
    void showOnPage(Vouchers::ItemKind kind, int row);
    void placeLabel(QLabel* label, const Vouchers::DesignLabel& l, bool field);
    void placeHandles();
    void movePage();
    // The frame of the tab in front shown, the others hidden.
    void showPage();
    // The grid's current row chosen and its cell activated, as a click
    // on the cell does (a new item, a cell a save refused).
    void clickCurrentCell(Vouchers::ItemKind kind);
    // The editor of a kind's grid (Text1, Text2, Text8), and its "…"
    // button (Command15, Command16; none for lines).
    Forms::CellEditor* editorOf(Vouchers::ItemKind kind) const;
    Forms::CellEditor* buttonOf(Vouchers::ItemKind kind) const;
    void closeCellEditors();
    // An open editor shows its cell again (its item moved or changed).
    void refreshEditor(Vouchers::ItemKind kind);
    // Enter in a cell editor: checks, enters the cell it stands over and
    // goes on to the next cell while it is before the last two.
    void commitEditor(Vouchers::ItemKind kind);
    // Deletes the current row of a kind after asking.
    void deleteCurrent(Vouchers::ItemKind kind);
    void chooseFont(Vouchers::ItemKind kind);
    int keyAsciiOf(QKeyEvent* key) const;

    std::array<Forms::CellEditor*, 3> cellEditors_{};
    std::array<Forms::CellEditor*, 3> cellButtons_{};
    // The cell the field grid's "…" button was opened in, in Frame3.
    QRect fieldCell_;
    double pageLeft_ = 0;
    double pageTop_ = 0;
};
