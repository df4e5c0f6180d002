#pragma once
// The tree of the screens (Forms::treeView makes one; CheckTree is one).
// onNodeClick runs for a node the user clicks and for one he reaches with
// the keys (arrows, Home/End, page keys, typing the start of its text), once
// for each change of the current node. It never runs for a node the program
// makes current (filling the tree, choosing a node in code) nor for the one
// the tree takes when it only receives the focus.
//
// A drop-down picker, whose click takes the node and hides the tree, is
// moved through by the keys without taking anything; Enter or Space takes
// the current node as a click does, Escape closes it. Left without taking
// (hidden, or the focus gone elsewhere on the screen), it makes current
// again the node that was, so what the screen reads as the chosen node is
// the one it took. A picker that takes a node by a double-click (a click
// only marks it) tells onNodeClick of the double-click and of Enter or Space.
//
// A tree whose choice empties or refills what lies beside it (a list of
// hundreds of rows) is moved through by the keys the same way, without
// choosing, until Enter or Space chooses the current node, or the focus
// leaves it (Tab, a click elsewhere), which chooses the node it shows; it
// stays where it is (Escape does not hide it). A drop-down opened with no
// current node lights its first.
//
//     TreeView1->onNodeClick = [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); };
//     TreeView1->setKeysOnlyMove(true);
//     TreeView2->setDropDown(true);
//     connect(Command1, &QPushButton::clicked, this, [this] { TreeView2->togglePopUp(); });
//     TreeView3->setDropDown(true, Forms::TreeView::TakenBy::DoubleClick);

#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <functional>

namespace Forms {

class TreeView : public QTreeWidget {
public:
    explicit TreeView(QWidget* parent = nullptr);

    // A node the user chose: clicked, reached with the keys, or in a
    // drop-down taken with Enter or Space.
    std::function<void(QTreeWidgetItem* node)> onNodeClick;

    // How the mouse takes a drop-down's node.
    enum class TakenBy { Click, DoubleClick };
    void setDropDown(bool dropDown, TakenBy takenBy = TakenBy::Click)
    {
        dropDown_ = dropDown;
        takenBy_ = takenBy;
    }
    bool dropDown() const { return dropDown_; }
    // The keys move without choosing; Enter or Space chooses.
    void setKeysOnlyMove(bool on) { keysOnlyMove_ = on; }
    bool keysOnlyMove() const { return keysOnlyMove_ || dropDown_; }
    TakenBy takenBy() const { return takenBy_; }
    // The button of a tree that pops up (a drop-down, a picker under a
    // box): the tree shown in front with the focus, so the keys move in
    // it; or hidden when shown.
    void popUp();
    void togglePopUp();
    // Fits the column to its widest shown node as resizeColumnToContents
    // does, measuring only the texts that can be the widest (by their
    // characters' advances) and sizing only the widest node with its
    // picture and check box (resizeColumnToContents sizes every node
    // through the delegate).
    void fitColumnToTexts();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Runs the tree's own handling of a key, then what follows from a
    // change of the current node.
    template <class Handling> void followKeys(Handling handling);
    void choose(QTreeWidgetItem* node);
    void restoreUntaken();

    bool dropDown_ = false;
    bool keysOnlyMove_ = false;
    TakenBy takenBy_ = TakenBy::Click;
    // A drop-down moved by the keys since it last took a node, and the node
    // current before the first move.
    bool moved_ = false;
    QPersistentModelIndex untaken_;
};

} // namespace Forms
