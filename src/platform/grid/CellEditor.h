#pragma once
// An editor a screen lays over a grid's cells (a text box, a box with its
// picker button) that always stands over the row it writes. It opens over
// the grid's current cell showing the cell's text; the screen writes what
// it edits into row() and col(), never into the grid's current row. A key
// that moves the grid's current row to another row, and a click on the
// grid, do what leaving the row does on that screen: hide the editor
// keeping what it wrote, or hide it putting the cell back. Escape in the
// editor puts the cell back as it was when the editor opened (with what
// else of the row the screen asks to keep), then hides it; F2 on the grid
// activates the current cell, which opens the editor as a click does.
//
//     MSFlexGrid1->setActiveColumns({ColBank, ColCard});
//     cardEditor_ = new Forms::CellEditor(MSFlexGrid1, Text2, Forms::CellEditor::RowLeft::KeepEdit);
//     cardEditor_->keepAlso([this](int row) { return QVariant(rows_.at(row).cardMark); },
//                           [this](int row, const QVariant& mark) { rows_.at(row).cardMark = mark.toBool(); });
//     connect(MSFlexGrid1, &FlexGrid::cellActivated, this, [this] { cardEditor_->open(); });
//     connect(cardEditor_, &Forms::CellEditor::edited, this,
//             [this](int row, int col, const QString& text) { writeCard(row, col, text); });

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class FlexGrid;
class QWidget;

namespace Forms {

class CellEditor : public QObject {
    Q_OBJECT

public:
    // What leaving the editor's row does: hide it keeping what it wrote
    // (the edit is already in the cell), or hide it putting the cell back.
    enum class RowLeft { KeepEdit, DropEdit };

    // `editor` is the screen's control, shown over the cell while open; a
    // text box also shows the cell's text and reports its changes (edited).
    CellEditor(FlexGrid* grid, QWidget* editor, RowLeft rowLeft);

    // A control shown and hidden with the editor (a picker button, which
    // the screen places after open()); Escape in it cancels too.
    void addCompanion(QWidget* companion);
    // What else of a row Escape puts back: `take` reads it as the editor
    // opens over the row, `putBack` gives it back after the cell's text.
    void keepAlso(std::function<QVariant(int row)> take, std::function<void(int row, const QVariant&)> putBack);

    // Opens over the grid's current cell: kept for Escape, brought into
    // view, the editor placed exactly over it, given its text (a text box,
    // all of it selected), shown in front with its companions and the focus.
    void open();
    // Hides it, keeping what it wrote.
    void close();
    // Puts the cell back as it was when the editor opened and hides it.
    void cancel();

    bool isOpen() const { return row_ >= 0; }
    // The cell the editor stands over; -1 while it is closed.
    int row() const { return row_; }
    int col() const { return col_; }
    QWidget* editor() const { return editor_; }

Q_SIGNALS:
    // A text box editor's text changed while it is open (typed, or its text
    // given at the opening or put back): the screen writes it into that cell.
    void edited(int row, int col, const QString& text);
    // The editor was hidden, however (close, cancel, the row left, the
    // screen hiding it).
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void leaveRow();
    void hideAll();

    FlexGrid* grid_;
    QPointer<QWidget> editor_;
    RowLeft rowLeft_;
    std::vector<QPointer<QWidget>> companions_;
    std::function<QVariant(int)> take_;
    std::function<void(int, const QVariant&)> putBack_;
    int row_ = -1;
    int col_ = -1;
    QString openText_;
    QVariant openKept_;
    bool hiding_ = false;
};

} // namespace Forms
