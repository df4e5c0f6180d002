#include "platform/grid/CellEditor.h"

#include "platform/App.h"
#include "platform/Screens.h"
#include "platform/grid/FlexGrid.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace Forms {

namespace {

bool plain(const QKeyEvent* k)
{
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Set on an editor the screen gave no name: it is read by the heading of
// the column it opens in.
const char* const NamedByColumn = "kitNamedByColumn";

} // namespace

CellEditor::CellEditor(FlexGrid* grid, QWidget* editor, RowLeft rowLeft)
    : QObject(grid), grid_(grid), editor_(editor), rowLeft_(rowLeft)
{
    editor->installEventFilter(this);
    grid->installEventFilter(this);
    if (editor->accessibleName().isEmpty())
        editor->setProperty(NamedByColumn, true);
    // Leaving a row ends its edit: the grid's rows are chosen.
    grid->setChoosesRows(true);
    connect(grid, &FlexGrid::rowChosen, this, [this](int row) {
        if (isOpen() && row != row_)
            leaveRow();
    });
    if (auto* box = qobject_cast<QLineEdit*>(editor))
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (isOpen())
                emit edited(row_, col_, text);
        });
    Screens::recordCellEditor(grid, editor);
}

void CellEditor::addCompanion(QWidget* companion)
{
    companions_.push_back(companion);
    companion->installEventFilter(this);
}

void CellEditor::keepAlso(std::function<QVariant(int row)> take, std::function<void(int row, const QVariant&)> putBack)
{
    take_ = std::move(take);
    putBack_ = std::move(putBack);
}

void CellEditor::open()
{
    if (!editor_ || grid_->Row() < grid_->FixedRows() || grid_->Row() >= grid_->Rows())
        return;
    row_ = grid_->Row();
    col_ = grid_->Col();
    openText_ = grid_->TextMatrix(row_, col_);
    if (editor_->property(NamedByColumn).toBool()) {
        const QString heading = grid_->FixedRows() > 0 ? grid_->TextMatrix(0, col_).simplified() : QString();
        editor_->setAccessibleName(heading.isEmpty() ? grid_->accessibleName() : heading);
    }
    openKept_ = take_ ? take_(row_) : QVariant();
    // The cell's place, read after it is brought into view, in the
    // editor's parent.
    const int left = Platform::toPixels(grid_->CellLeft()), top = Platform::toPixels(grid_->CellTop());
    const int width = Platform::toPixels(grid_->CellWidth()), height = Platform::toPixels(grid_->CellHeight());
    QWidget* parent = editor_->parentWidget();
    const QPoint at = parent ? parent->mapFromGlobal(grid_->mapToGlobal(QPoint(left, top))) : QPoint(left, top);
    editor_->setGeometry(at.x(), at.y(), width, height);
    auto* box = qobject_cast<QLineEdit*>(editor_.data());
    if (box) {
        box->setText(openText_);
        if (!isOpen())
            return; // the screen's writing hid it
    }
    editor_->show();
    editor_->raise();
    for (const QPointer<QWidget>& c : companions_)
        if (c) {
            c->show();
            c->raise();
        }
    editor_->setFocus(Qt::OtherFocusReason);
    // All of it selected, from the end back to its start: typing replaces
    // it, and the box still shows its start.
    if (box)
        box->setSelection(int(box->text().size()), -int(box->text().size()));
}

void CellEditor::close()
{
    if (!isOpen())
        return;
    hideAll();
}

void CellEditor::cancel()
{
    if (!isOpen())
        return;
    const int row = row_;
    if (auto* box = qobject_cast<QLineEdit*>(editor_.data()); box && box->text() != openText_)
        box->setText(openText_);
    if (putBack_ && row < grid_->Rows())
        putBack_(row, openKept_);
    hideAll();
}

void CellEditor::leaveRow()
{
    if (rowLeft_ == RowLeft::DropEdit)
        cancel();
    else
        close();
}

void CellEditor::hideAll()
{
    const bool focusWasIn = editor_ && editor_->hasFocus();
    hiding_ = true;
    row_ = col_ = -1;
    if (editor_)
        editor_->hide();
    for (const QPointer<QWidget>& c : companions_)
        if (c)
            c->hide();
    hiding_ = false;
    if (focusWasIn && grid_->isVisible())
        grid_->setFocus(Qt::OtherFocusReason);
    emit closed();
}

bool CellEditor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid_) {
        if (e->type() == QEvent::MouseButtonPress && isOpen()) {
            // A click on the grid leaves the row; one on an active cell
            // opens the editor there again as the click is released.
            leaveRow();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_F2 && plain(k) && grid_->activateCell(grid_->Row(), grid_->Col()))
                return true;
        }
        return false;
    }
    if (e->type() == QEvent::KeyPress && isOpen()) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape && plain(k)) {
            cancel();
            return true;
        }
    }
    // The screen hid the editor itself.
    if (watched == editor_ && e->type() == QEvent::Hide && !hiding_ && isOpen() && editor_->isHidden()) {
        // The keys go back to the grid at the editor's cell, so the arrows
        // move in the list again.
        const bool focusWasIn = editor_->hasFocus();
        row_ = col_ = -1;
        for (const QPointer<QWidget>& c : companions_)
            if (c)
                c->hide();
        if (focusWasIn && grid_->isVisible())
            grid_->setFocus(Qt::OtherFocusReason);
        emit closed();
    }
    return false;
}

} // namespace Forms
