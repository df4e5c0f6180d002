#pragma once
// The grid control of every list screen: fixed rows and columns, a text
// matrix, current cell and selection, widths and heights in twips, column
// and fixed-cell alignments, the format string, merged runs, cell colours,
// cell pictures, the top row and its window. Cells live in the grid's own model, drawn by
// four plain views of its parts; the grid works without being shown (tests, printing) and
// stays fast at 100,000 rows.

#include "platform/FlexAlign.h"
#include "platform/draw/Pictures.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FlexGridView;
class TextRow;

// How merge flags act (MergeCells).
enum FlexMerge : int {
    flexMergeNever = 0,
    flexMergeFree = 1,
    flexMergeRestrictRows = 2,
    flexMergeRestrictColumns = 3,
    flexMergeRestrictAll = 4,
};

enum FlexSelectionMode : int {
    flexSelectionFree = 0,
    flexSelectionByRow = 1,
    flexSelectionByColumn = 2,
};

class FlexGridModel;

class FlexGrid : public QWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // Size. Growing adds empty rows/columns; shrinking drops the last ones.
    // Fixed rows/columns are counted in Rows/Cols (as the control does).
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const;
    void setFixedRows(int n);
    int FixedCols() const;
    void setFixedCols(int n);

    // Cell texts.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The text of the current cell (Row, Col).
    QString Text() const;
    void setText(const QString& text);
    // Adds a row whose cells are the tab-separated texts, at `index` (-1:
    // at the end).
    void AddItem(const QString& tabSeparated, int index = -1);
    // Removes one row.
    void RemoveItem(int row);
    // Empties every cell: texts and cell formats (colours, bold, pictures, cell
    // alignments). Sizes, widths, heights and column settings stay.
    void Clear();
    // Fills many rows at once (drawn once); each row's texts by column
    // from column 0 (texts past the last column are dropped; cells past the
    // end of a short list keep their texts). Rows beyond the current count
    // are added. Far faster than TextMatrix calls for long lists.
    void setRowTexts(int firstRow, const std::vector<QStringList>& rows);
    // Appends rows in one pass as they are read (a list read from its query
    // row by row): `next` sets the texts of the next row into the list it is
    // given, as setRowTexts takes them, and returns false when there is none.
    // No list of all the rows is kept on the way; drawn once for all.
    void appendRows(const std::function<bool(QStringList& texts)>& next);
    // The same, `next` writing the texts of the next row straight into it
    // (texts past the last column are dropped).
    void writeRows(const std::function<bool(TextRow& row)>& next);

    // Current cell and selection (RowSel/ColSel are the far corner).
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    int RowSel() const;
    void setRowSel(int row);
    int ColSel() const;
    void setColSel(int col);
    FlexSelectionMode SelectionMode() const;
    void setSelectionMode(FlexSelectionMode mode);

    // Widths and heights in twips (15 per pixel). Width 0 hides a column.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // Position of a column's left edge / a row's top edge in twips from
    // the grid's corner (fixed parts included, scrolling not counted).
    int ColPos(int col) const;
    int RowPos(int row) const;
    // Place and size of the current cell in twips from the grid's outer
    // corner, as an editor laid over it needs; reading them scrolls the
    // current cell into view first.
    int CellLeft();
    int CellTop();
    int CellWidth();
    int CellHeight();

    // Alignments (FlexAlign codes). ColAlignment applies to the column's
    // scrollable cells; FixedAlignment to its cells in the fixed rows.
    int ColAlignment(int col) const;
    void setColAlignment(int col, int align);
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int align);
    // Alignment of one cell (overrides the column's).
    int CellAlignment(int row, int col) const;
    void setCellAlignment(int row, int col, int align);

    // Merging: equal neighbouring texts of a flagged row or column draw as
    // one cell, following MergeCells. Empty cells never merge, and fixed and
    // scrollable cells never merge with each other. The restricted modes
    // merge a pair of cells only where the same pair of the flagged column to
    // the left (RestrictColumns) or of the flagged row above (RestrictRows)
    // merges too; RestrictAll applies both.
    int MergeCells() const;
    void setMergeCells(int mode);
    bool MergeCol(int col) const;
    void setMergeCol(int col, bool merge);
    bool MergeRow(int row) const;
    void setMergeRow(int row, bool merge);
    // The merged run a cell belongs to (first..last row and column); a cell
    // outside any run gives itself. Only the grid's own drawing follows these
    // rules: the report printer keeps its simpler one (equal texts down a
    // flagged column, whatever MergeCells says, cut at each page end) and
    // exports write every cell on its own.
    struct Span {
        int firstRow, lastRow, firstCol, lastCol;
    };
    Span mergedSpan(int row, int col) const;

    // Cell colours (invalid colour: the grid's default).
    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    // Gives row `to` the cell formats of row `from` (colours, alignments,
    // pictures, bold): a long list formats a row or two and repeats them.
    void copyRowFormats(int from, int to);
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    QColor BackColorFixed() const;
    void setBackColorFixed(const QColor& color);
    // Bold text of one cell.
    bool CellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);

    // A cell's picture, drawn centred in the cell (over its merged run);
    // its text is independent of it. Screens read back which picture a cell
    // shows (a ticked or an empty box, a printer, an attachment) instead of
    // keeping a state of their own beside the grid.
    Draw::Picture CellPicture(int row, int col) const;
    void setCellPicture(int row, int col, Draw::Picture picture);
    // A cell's own image (a thumbnail), drawn centred at its size, shrunk
    // to the cell where larger; a null image removes it.
    QImage CellImage(int row, int col) const;
    void setCellImage(int row, int col, const QImage& image);

    // A whole number kept with each row and column (a key); 0 until set.
    // Row values move with their rows.
    qint64 RowData(int row) const;
    void setRowData(int row, qint64 value);
    qint64 ColData(int col) const;
    void setColData(int col, qint64 value);

    // The bare tick mark: CellPicture == Draw::Picture::Tick. Clearing it
    // leaves another picture alone.
    bool CellTick(int row, int col) const;
    void setCellTick(int row, int col, bool ticked);

    // The layout of a list in one text: column captions separated by "|",
    // each optionally led by an alignment mark for the whole column ("<"
    // left, "^" centred, ">" right; header cell included); a caption goes
    // into row 0 (trimmed of blanks) and its width as written, padding
    // blanks included, in the grid's font sets the column's width. After a
    // ";" come the row captions, into column 0, the widest setting column
    // 0's width. Rows and columns are added to hold every caption, never
    // removed. An empty text changes nothing.
    QString FormatString() const;
    void setFormatString(const QString& format);
    // The width a caption as written gives its column: the text, blanks
    // included, in the grid's font and the cell's margins (twips).
    int captionTwips(const QString& caption) const;

    // Scrolling: the first scrollable row shown at the top. Requests out of
    // range give the nearest allowed row (from FixedRows to the top row at
    // which the last row is fully in view).
    int TopRow() const;
    void setTopRow(int row);
    int LeftCol() const;
    void setLeftCol(int col);
    // True when the row is fully in view (fixed rows are always visible).
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;

    // The grid's font (name, size, bold) for all its cells.
    QFont gridFont() const;
    void setGridFont(const QFont& font);

    // Repainting can be held off during bulk changes.
    bool Redraw() const;
    void setRedraw(bool on);
    // Repainting held off for the guard's life; the earlier state comes
    // back at the end of the scope (so guards nest, and a caller that had
    // turned it off keeps it off):
    //     { FlexGrid::RedrawOff off(MSFlexGrid1); ...fill... }
    class RedrawOff {
    public:
        explicit RedrawOff(FlexGrid* grid) : grid_(grid), was_(grid->Redraw()) { grid_->setRedraw(false); }
        ~RedrawOff() { grid_->setRedraw(was_); }
        RedrawOff(const RedrawOff&) = delete;
        RedrawOff& operator=(const RedrawOff&) = delete;

    private:
        FlexGrid* grid_;
        bool was_;
    };

    // The pixels a cell keeps beside its text, left and right (its right
    // rule included): less together than the 90 twips (6 pixels) a fitted
    // column adds to its widest text, so a fitted text is drawn whole.
    static constexpr int TextMarginLeft = 2;
    static constexpr int TextMarginRight = 3;
    // How the grid draws a cell's text on one line: the room it has
    // (pixels: its merged run's width less the margins), its horizontal
    // alignment (the general alignment resolved for the text) and its font.
    struct TextPlace {
        int room = 0;
        Qt::Alignment alignment;
        QFont font;
    };
    TextPlace cellTextPlace(int row, int col) const;

    // Cell texts break into lines at the cell's width (rows as high as the
    // caller sets them); off: one line, clipped, a left-aligned text too
    // long for its cell cut at its end with "…".
    bool WordWrap() const;
    void setWordWrap(bool on);

    // The window that receives mouse and key input (what the wheel hook
    // attaches to): the grid itself. Its views only draw; wheel turns over
    // its scroll bars reach it too.
    QWidget* hWnd() const;
    // The view of the scrollable cells (the fixed rows and columns are drawn
    // by views of their own beside it); made now when the grid has not been
    // shown yet.
    FlexGridView* view() const;

    // ---- What the user does with rows and cells ----
    //
    // A screen says what choosing a row does and what activating a cell
    // does; the grid gives both alike for the mouse and the keys:
    //
    //     MSFlexGrid1->setActiveColumns({ColView});
    //     connect(MSFlexGrid1, &FlexGrid::rowChosen, this, [this](int row) { showBook(row); });
    //     connect(MSFlexGrid1, &FlexGrid::cellActivated, this, [this](int row, int) { openBook(row); });
    //
    // A row is chosen by a click on it and by every key that moves the
    // current row (Up, Down, Page Up, Page Down, Ctrl+Home, Ctrl+End). While
    // the current row was never chosen (a list just filled, or one row
    // that no key can move from), the first navigation key chooses it, and
    // Enter or Space chooses it before it activates. Setting Row, a fill or
    // a removal chooses nothing. A key move never activates: it only
    // chooses. In a grid that chooses rows (setChoosesRows) the chosen row
    // is drawn highlighted whole while it is current, whichever of its cells
    // is; a list just filled shows none.
    //
    // A cell is activated by a click on it and by Enter or Space with it
    // current, in the columns the screen makes active; in a grid with tick
    // columns Space on any cell of a row activates the row's first tick
    // cell. A double click on a data row, and Enter on a cell that
    // activates nothing, activate the row. The current cell is the cell
    // activated while the handlers run.
    //
    // Each takes any number of connections. Handlers may refill the grid,
    // hide or close its screen.

    // Every column: setActiveColumns({FlexGrid::EveryColumn}).
    static constexpr int EveryColumn = -1;
    // The columns whose data cells a click, Enter or Space activates
    // (cellActivated); none until set.
    void setActiveColumns(std::vector<int> columns);
    std::vector<int> activeColumns() const;
    bool isActiveColumn(int col) const;
    // The columns of tick cells: Space on any other cell of a data row
    // activates the row's cell in the first of them that is not fixed
    // (the current cell is that one while the handlers run, then comes
    // back). They are active columns too.
    void setTickColumns(std::vector<int> columns);
    std::vector<int> tickColumns() const;
    // The column whose cells hold a tick (the kit's tick column says so):
    // `ticked` reads a row's cell, so that a screen reader hears each cell
    // of the column checked or not. A second call for a column replaces
    // the first.
    void setTickState(int col, std::function<bool(int row)> ticked);
    // Whether a cell is ticked; nothing where its column holds no ticks.
    std::optional<bool> tickState(int row, int col) const;
    // Activates a data cell as a click on it does, when its column is
    // active: the screen's own key for it (F2 on an editor's cell). False
    // when nothing was activated.
    bool activateCell(int row, int col);
    // Whether choosing a row shows something (the screen's call, or the
    // kit's trackChosen): the chosen row is then drawn highlighted whole,
    // and Enter or Space on a row never chosen chooses it before they
    // activate. Off until set.
    void setChoosesRows(bool on);
    bool choosesRows() const;
    // Whether anything hangs on activating a row (a connection to
    // rowActivated).
    bool activatesRows() const;
    // The row the user chose last, while the current row is that row; -1
    // when the current row was never chosen.
    int chosenRow() const;
    // Marks a data row chosen (-1: none) without the choice's handlers: a
    // list refilled around the row the user had chosen, or a choice
    // forgotten (the kit's kept rows).
    void setChosenRow(int row);

    // The mouse click or the key the handlers running now answer (the
    // mouseUp, rowChosen and cellActivated of a button's release; the
    // keyDown, rowChosen, cellActivated and rowActivated of a key). None
    // while code moves or activates the grid.
    struct Input {
        enum Kind { None, Mouse, Key };
        Kind kind = None;
        int key = 0;    // Key: the Qt key
        int button = 0; // Mouse: 1 left, 2 right, 4 middle
        // Key: held with it; Mouse: held as the button came up.
        Qt::KeyboardModifiers modifiers;
        int pressRow = -1;  // Mouse: the row under the press (-1: off the cells)
        int rowBefore = -1; // Mouse: the current row before the press moved it
        bool click = false; // Mouse: a single press of the left button (a click follows)
    };
    const Input& input() const;

Q_SIGNALS:
    void rowChosen(int row);
    void cellActivated(int row, int col);
    void rowActivated(int row);
    // The control's own mouse, key and focus events, for what the mouse
    // does apart from choosing and activating (the tick column's ranges, the
    // wheel following the list clicked), a key of a screen's own, and the
    // focus coming and going. A button's release in twips relative to the
    // grid (button: 1 left, 2 right); MouseRow/MouseCol tell the cell under
    // the pointer, input() the click.
    void mouseUp(int button, int x, int y);
    void keyDown(int key, Qt::KeyboardModifiers mods);
    void gotFocus();
    void lostFocus();

public:
    int MouseRow() const;
    int MouseCol() const;

    // Memory used by the cell model (benchmarks).
    size_t modelBytes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // Without the wheel hook: the desktop's lines per notch.
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    // The user's choice of the current row, and the activation of a cell
    // (row, col), as the mouse and the keys give them; false when the
    // grid went away in a handler.
    bool chooseCurrentRow();
    bool activate(int row, int col, bool comeBack = false);
    friend class FlexGridView;
    std::unique_ptr<FlexGridModel> model_;
    struct Private;
    std::unique_ptr<Private> d_;
};
