#pragma once
// A screen's resize rules, declared once in its constructor and applied in
// order on every resize of the screen, so the screen needs no resizeEvent
// of its own for docking and stretching:
//
//     auto& rules = Forms::resizeRules(this);
//     rules.dockBottom(StatusBar2);                 // full width, at the bottom
//     rules.dockBottom(Picture2);                   // full width, just above it
//     rules.control(Frame1).pinBottom(45).stretchRight(45);
//     rules.control(MSFlexGrid1).stretchRight(45).stretchDown(30, Frame1).whenUsable();
//     rules.control(Command4).pinRight(120);
//     rules.then([this] { Picture3_Resize(); });    // what no rule says
//
// All measures are twips. "The bottom" is the screen's inner bottom less
// what is docked there so far; stretchDown and pinBottom may name another
// control whose top (where it is at that point) is the bottom instead. A
// rule computes from the control's present place: stretchRight keeps its
// left edge, stretchDown its top, pinRight its width, pinBottom its height.
// A control inside a panel follows the panel's edges with inParent, after
// the panel's own rule:
//
//     rules.onlyFrom(6800, 2985);                   // smaller: nothing moves
//     rules.control(Picture4).stretchRight().stretchDown();
//     rules.control(MSFlexGrid3).inParent().stretchRight(45).stretchDown(45);
// The rules only follow the screen's size: where a screen opens, how large
// and maximised or not stays with the screen registry (platform/Screens.h).

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>

namespace Forms {

class ResizeRules : public QObject {
    Q_OBJECT
public:
    // What a rule does when a measure it computes is not usable (zero or
    // less, after atLeast): Always applies it anyway; WhenUsable leaves the
    // control where it is; EachWhenUsable applies the usable measures and
    // keeps the others; ElseStop leaves the control and skips every later
    // rule in this resize.
    enum class Guard { Always, WhenUsable, EachWhenUsable, ElseStop };

    class Rule {
    public:
        // Right edge `margin` twips from the screen's right edge.
        Rule& stretchRight(int margin = 0);
        // Moved so that its right edge is `margin` twips from the screen's.
        Rule& pinRight(int margin = 0);
        // Left edge at 0 and the screen's full width.
        Rule& fullWidth();
        // Centred across the screen (never left of 0).
        Rule& centreAcross();
        // Bottom edge `margin` twips above the bottom (or above `above`'s top).
        Rule& stretchDown(int margin = 0, QWidget* above = nullptr);
        // Moved so that its bottom edge is `margin` twips above the bottom
        // (or above `above`'s top).
        Rule& pinBottom(int margin = 0, QWidget* above = nullptr);
        // Computed width and height never below these.
        Rule& atLeast(int width, int height);
        // Edges and margins are those of the control's parent (its inner
        // right edge and bottom, with nothing docked), not the screen's.
        Rule& inParent();
        Rule& whenUsable() { return guarded(Guard::WhenUsable); }
        Rule& eachWhenUsable() { return guarded(Guard::EachWhenUsable); }
        Rule& elseStop() { return guarded(Guard::ElseStop); }
        Rule& guarded(Guard guard);

    private:
        friend class ResizeRules;
        enum class Across { Keep, Stretch, Pin, Full, Centre };
        enum class Down { Keep, Stretch, Pin, Dock };
        QPointer<QWidget> widget;
        std::function<void()> step;
        Across across = Across::Keep;
        Down down = Down::Keep;
        int rightMargin = 0;
        int bottomMargin = 0;
        QPointer<QWidget> above;
        bool hasAbove = false;
        int dockHeight = 0;
        int minWidth = 0;
        int minHeight = 0;
        bool hasMinimum = false;
        bool parentEdges = false;
        Guard guard = Guard::Always;
    };

    explicit ResizeRules(QWidget* form);

    // Docks a control to the bottom, full width, above what is docked
    // there already: a status bar, a button bar. Its height is the given
    // one, else the height it was placed with, else its preferred height.
    Rule& dockBottom(QWidget* control, int heightTwips = 0);
    // A rule for a control, refined by the Rule's calls.
    Rule& control(QWidget* control);
    // A step of the screen's own, run in its turn.
    void then(std::function<void()> step);
    // While the screen's inside is narrower or lower than this (twips),
    // a resize leaves every control where it is and runs no step.
    void onlyFrom(int widthTwips, int heightTwips);

    // Applies the rules now (the screen's resize does it by itself).
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    std::deque<Rule> rules_;
    int leastWidth_ = 0;
    int leastHeight_ = 0;
};

// The screen's rules, made on first use.
ResizeRules& resizeRules(QWidget* form);

} // namespace Forms
