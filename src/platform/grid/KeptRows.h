#pragma once
// The typed rows a list grid was filled from, kept beside the grid's rows:
// the grid's first data row (FixedRows()) shows the first kept row, and so
// on down. Filling, cutting back, adding, removing and renumbering act on
// the grid and the kept rows together, so the row a handler reads for a
// grid row is the row the grid shows there, after every change.
//
//     Forms::KeptRows<BookRow> books_;                // a member of the screen
//     books_.attach(MSFlexGrid1, ColNumber);          // column 0 numbers the rows 1, 2, ...
//     books_.setRows(std::move(rows), bookColumns()); // the grid's header, then one row each
//     if (const BookRow* b = books_.find(MSFlexGrid1->Row())) ...
//     books_.removeRow(row);                          // the grid row and its kept row, renumbered
//     books_.removeRows([&](int r) { return ticks.isTicked(r); });
//
// The row a button acts on is the one the user chose last, by a click or by
// the keys (FlexGrid::rowChosen), kept by its key so a refill or a removal
// cannot shift it onto another row. A button that acts on it is enabled
// while a row is chosen and disabled when a fill or a removal leaves none:
//
//     books_.trackChosen([](const BookRow& b) { return b.id; },
//                        [this](int row) { showDetail(row); });
//     books_.enableWhenChosen(Command2);                     // 删除: on any chosen row
//     books_.enableWhenChosen(Command3, [](const BookRow& b) { return untouched(b); });
//     if (const BookRow* b = books_.chosen()) act(b->id);   // the row chosen, or none
//     books_.forgetChosen();                                // a reload: none until the user picks one
//
// The grid's texts come from the list: a column table, or a writer that
// adds the grid's rows as setRowTexts, appendRows or writeRows do. The grid
// always ends with one data row per kept row.

#include "platform/Screens.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/ListColumns.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Forms {

template <class Row> class KeptRows {
public:
    KeptRows() = default;
    explicit KeptRows(FlexGrid* grid, int numberCol = -1) { attach(grid, numberCol); }
    ~KeptRows() { untrack(); }
    KeptRows(const KeptRows&) = delete;
    KeptRows& operator=(const KeptRows&) = delete;
    // Moved (a screen's table of grids set up by assignment): the choice
    // is tracked for the new owner.
    KeptRows(KeptRows&& other) noexcept { *this = std::move(other); }
    KeptRows& operator=(KeptRows&& other) noexcept
    {
        if (this == &other)
            return *this;
        untrack();
        grid_ = other.grid_;
        numberCol_ = other.numberCol_;
        rows_ = std::move(other.rows_);
        key_ = std::move(other.key_);
        onChosen_ = std::move(other.onChosen_);
        chosenKey_ = std::move(other.chosenKey_);
        buttons_ = std::move(other.buttons_);
        link_ = std::move(other.link_);
        connection_ = std::move(other.connection_);
        if (link_)
            link_->owner = this;
        return *this;
    }

    // The grid the rows are kept for, and the column that numbers its rows
    // 1, 2, ... (-1: none); nothing is kept yet.
    void attach(FlexGrid* grid, int numberCol = -1)
    {
        grid_ = grid;
        numberCol_ = numberCol;
        rows_.clear();
    }
    FlexGrid* grid() const { return grid_; }

    int size() const { return int(rows_.size()); }
    bool empty() const { return rows_.empty(); }
    // The kept rows in the grid's order.
    const std::vector<Row>& rows() const { return rows_; }
    typename std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
    typename std::vector<Row>::const_iterator end() const { return rows_.end(); }

    // Whether a kept row stands behind grid row `gridRow`.
    bool holds(int gridRow) const
    {
        const int i = gridRow - first();
        return i >= 0 && i < size();
    }
    // The kept row of a grid row; nullptr for a fixed row or past the end.
    const Row* find(int gridRow) const { return holds(gridRow) ? &rows_[size_t(gridRow - first())] : nullptr; }
    Row* find(int gridRow) { return holds(gridRow) ? &rows_[size_t(gridRow - first())] : nullptr; }
    // The kept row of a grid row that holds one.
    const Row& at(int gridRow) const { return rows_.at(size_t(gridRow - first())); }
    Row& at(int gridRow) { return rows_.at(size_t(gridRow - first())); }
    // The grid row of the first kept row `match` accepts; -1 when none does.
    template <class Match> int rowWhere(Match match) const
    {
        const auto it = std::find_if(rows_.begin(), rows_.end(), match);
        return it == rows_.end() ? -1 : first() + int(it - rows_.begin());
    }

    // Writes a list's rows into the grid, which is cut back to its fixed rows
    // before: it adds a grid row per list row, in their order.
    using Writer = std::function<void(FlexGrid& grid, const std::vector<Row>& rows)>;
    // Replaces every data row with `rows`, written by `write`. A chosen row
    // still listed stays chosen and is the grid's current row again; one no
    // longer listed is chosen no more.
    void setRows(std::vector<Row> rows, const Writer& write)
    {
        grid_->setRows(grid_->FixedRows());
        rows_ = std::move(rows);
        if (write)
            write(*grid_, rows_);
        grid_->setRows(first() + size());
        showChosen();
    }
    // The same, each row's texts from the column table, numbered from 1.
    void setRows(std::vector<Row> rows, const ListColumns<Row>& columns)
    {
        setRows(std::move(rows), [&columns](FlexGrid& grid, const std::vector<Row>& listed) {
            if (!listed.empty())
                grid.setRowTexts(grid.FixedRows(), rowTexts(columns, listed));
        });
    }
    // The grid's number of rows, fixed rows counted, as FlexGrid::setRows
    // sets it: cut back with the rows kept for them, or grown by empty rows
    // that keep a default row each.
    void setRows(int gridRows)
    {
        grid_->setRows(gridRows);
        rows_.resize(size_t(std::max(0, grid_->Rows() - first())));
        dropGoneChosen();
    }
    // No data rows; the grid keeps its fixed rows.
    void clear() { setRows(grid_->FixedRows()); }

    // From now on the row the user chooses (a click on it, or a key moving
    // the grid's current row to it) is kept by `key`, and `chosen(gridRow)`
    // runs with it: what a click on a row chooses (its detail, the buttons
    // that act on it), never what only a click does (a tick, a total, a
    // message). Nothing is chosen until the user chooses. The grid chooses
    // rows from now on (FlexGrid::setChoosesRows). One connection of the
    // grid's rowChosen among any others the screen makes; called again, it
    // replaces its own.
    void trackChosen(std::function<QVariant(const Row&)> key, std::function<void(int gridRow)> chosen = {})
    {
        untrack();
        key_ = std::move(key);
        onChosen_ = std::move(chosen);
        chosenKey_ = QVariant();
        grid_->setChoosesRows(true);
        link_ = std::make_shared<Link>(Link{this});
        connection_ = QObject::connect(grid_, &FlexGrid::rowChosen, grid_, [link = link_](int row) {
            if (link->owner)
                link->owner->choose(row);
        });
        updateButtons();
    }
    // `button` acts on the chosen row (trackChosen first): it is enabled
    // when the user chooses a row that `can` accepts (any row without it),
    // and disabled when a fill, a removal or forgetChosen leaves no row
    // chosen, or the chosen row no longer passes after refreshChosen. The
    // screen may still disable it meanwhile (a mode that forbids it).
    void enableWhenChosen(QAbstractButton* button, std::function<bool(const Row&)> can = {})
    {
        Q_ASSERT_X(bool(key_), "KeptRows::enableWhenChosen", "the chosen row is not tracked (trackChosen)");
        buttons_.push_back({button, std::move(can)});
        Screens::recordRowButton(grid_, button);
        updateButtons();
    }
    // The buttons again, after the chosen row itself changed (a save).
    void refreshChosen() { updateButtons(); }
    // Makes a grid row the chosen one as the user's choice does (a screen's
    // own key for it, such as Enter on a record); a row without a kept row
    // chooses none.
    void choose(int gridRow)
    {
        if (!holds(gridRow) || !key_) {
            forgetChosen();
            return;
        }
        chosenKey_ = key_(at(gridRow));
        updateButtons();
        // The handler may refill the list; a copy stays valid.
        if (auto chosen = onChosen_)
            chosen(gridRow);
    }
    // The grid row of the chosen row; 0 when none is chosen or it has gone.
    int chosenRow() const
    {
        if (!key_ || !chosenKey_.isValid())
            return 0;
        return std::max(0, rowWhere([this](const Row& r) { return key_(r) == chosenKey_; }));
    }
    const Row* chosen() const { return find(chosenRow()); }
    // Chooses no row (a reload, the numbering): buttons acting on one wait
    // for the user's next choice.
    void forgetChosen()
    {
        chosenKey_ = QVariant();
        if (grid_)
            grid_->setChosenRow(-1);
        updateButtons();
    }

    // Adds a row at the end, its cells empty; gives its grid row.
    int append(Row row)
    {
        rows_.push_back(std::move(row));
        grid_->setRows(first() + size());
        return grid_->Rows() - 1;
    }
    // Adds rows at the end with the texts of the column table, numbered on
    // from the rows before them.
    void append(std::vector<Row> rows, const ListColumns<Row>& columns)
    {
        if (rows.empty())
            return;
        const int at = first() + size();
        std::vector<QStringList> texts;
        texts.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            texts.push_back(cellTexts(columns, rows[i], size() + int(i) + 1));
        grid_->setRowTexts(at, texts);
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        grid_->setRows(first() + size());
    }

    // Removes a data row of the grid with its kept row, and numbers the rows
    // after it again. Removing the only data row cuts the grid back to its
    // fixed rows.
    void removeRow(int gridRow)
    {
        if (!holds(gridRow))
            return;
        rows_.erase(rows_.begin() + (gridRow - first()));
        dropGoneChosen();
        if (rows_.empty()) {
            grid_->setRows(grid_->FixedRows());
            return;
        }
        grid_->RemoveItem(gridRow);
        renumber(gridRow);
    }
    // Removes every data row that `remove(gridRow)` names (asked of each row
    // before any is removed) and numbers the rest again; gives how many.
    template <class Pred> int removeRows(Pred remove)
    {
        std::vector<int> gone;
        for (int r = first(); r < first() + size(); ++r)
            if (remove(r))
                gone.push_back(r);
        if (gone.empty())
            return 0;
        if (int(gone.size()) == size()) {
            clear();
            return int(gone.size());
        }
        FlexGrid::RedrawOff off(grid_);
        // From the bottom up, so the rows still to go keep their places.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
            rows_.erase(rows_.begin() + (*it - first()));
            grid_->RemoveItem(*it);
        }
        dropGoneChosen();
        renumber(gone.front());
        return int(gone.size());
    }
    // Writes the number column again from grid row `from` (default: the
    // first data row) to the last.
    void renumber(int from = -1)
    {
        if (numberCol_ < 0)
            return;
        for (int r = std::max(from, first()); r < first() + size(); ++r)
            grid_->setTextMatrix(r, numberCol_, QString::number(r - first() + 1));
    }

private:
    int first() const { return grid_->FixedRows(); }

    // A chosen row removed is chosen no more, should its key come back.
    void dropGoneChosen()
    {
        if (chosenKey_.isValid() && chosenRow() == 0)
            forgetChosen();
    }
    void updateButtons()
    {
        const Row* row = chosen();
        for (const RowButton& b : buttons_)
            if (b.button)
                b.button->setEnabled(row && (!b.can || b.can(*row)));
    }
    void untrack()
    {
        if (link_)
            link_->owner = nullptr;
        QObject::disconnect(connection_);
        link_.reset();
    }
    // After a refill: the chosen row, where still listed, is the grid's
    // current row (the row shown is the row acted on); gone, none is chosen.
    void showChosen()
    {
        if (!chosenKey_.isValid()) {
            updateButtons();
            return;
        }
        const int row = chosenRow();
        if (row == 0) {
            forgetChosen();
            return;
        }
        grid_->setRow(row);
        grid_->setRowSel(row);
        grid_->setChosenRow(row);
        updateButtons();
    }

    FlexGrid* grid_ = nullptr;
    int numberCol_ = -1;
    std::vector<Row> rows_;
    std::function<QVariant(const Row&)> key_;
    std::function<void(int gridRow)> onChosen_;
    QVariant chosenKey_;
    struct RowButton {
        QPointer<QAbstractButton> button;
        std::function<bool(const Row&)> can;
    };
    std::vector<RowButton> buttons_;
    // The grid's connection reaches the rows through the link, which
    // follows a move and is cut when the rows go.
    struct Link {
        KeptRows* owner;
    };
    std::shared_ptr<Link> link_;
    QMetaObject::Connection connection_;
};

} // namespace Forms
