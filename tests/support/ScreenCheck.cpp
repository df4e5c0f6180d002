#include "ScreenCheck.h"

#include "platform/App.h"
#include "platform/FigureBox.h"
#include "platform/draw/Fit.h"
#include "platform/grid/FlexGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTreeView>
#include <cmath>
#include <functional>

namespace TestSupport {

namespace {

// Fractions of a pixel a text may pass its room by: the rounding of the
// glyph positions, no ink.
constexpr double Tolerance = 0.5;

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString nameOf(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    // A combo box's field goes by the combo box.
    if (auto* combo = qobject_cast<const QComboBox*>(w->parentWidget()); combo && !combo->objectName().isEmpty())
        return combo->objectName();
    QString name = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return name + QStringLiteral(" in ") + p->objectName();
    return name;
}

bool holdsDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

double widthOf(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// What is wrong with a text drawn in `room` pixels with this horizontal
// alignment; empty when it is shown as it must be. A text that fits is
// whole; one cut at its end keeps its start. `whole` is the part that must
// be seen: all of a number, none of a name.
QString cutOf(const QString& text, int whole, const QFont& font, double room, bool left)
{
    const double width = widthOf(font, text);
    if (width <= room + Tolerance)
        return QString();
    const QString measures = QStringLiteral(" (%1 px in %2)").arg(std::lround(width)).arg(room);
    if (!left)
        return quoted(text) + QStringLiteral(" loses its start") + measures;
    if (whole > 0 && widthOf(font, text.left(whole)) > room + Tolerance)
        return quoted(text) + QStringLiteral(" is not whole") + measures;
    return QString();
}

// A label's or a box's value: seen whole up to its last digit.
QString cutOf(const QString& text, const QFont& font, double room, bool left)
{
    return cutOf(text, Forms::figureEnd(text), font, room, left);
}

// A grid cell holds a number (an amount, a count, a date, a code) when it
// has a digit and no Chinese word; a name, a state or a remark otherwise,
// which the grid may cut at its end.
bool holdsNumber(const QString& text)
{
    return holdsDigit(text) &&
           std::none_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

bool leftAligned(Qt::Alignment a)
{
    return !(a & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify));
}

// Whether a grid cuts a text too long for its cell at its end: a
// left-aligned or a centred one (a right-aligned one loses its start).
bool gridCutsAtEnd(Qt::Alignment a)
{
    return !(a & (Qt::AlignRight | Qt::AlignJustify));
}

// Calls `check(r, c, run, text)` for each cell of a shown row and column that
// starts its merged run and holds a text.
template <class Check> void forEachText(FlexGrid* g, Check check)
{
    for (int r = 0; r < g->Rows(); ++r) {
        if (Platform::toPixels(g->RowHeight(r)) <= 0)
            continue;
        for (int c = 0; c < g->Cols(); ++c) {
            if (g->ColWidth(c) <= 0)
                continue;
            const FlexGrid::Span s = g->mergedSpan(r, c);
            if (s.firstRow != r || s.firstCol != c)
                continue;
            const QString text = g->TextMatrix(r, c);
            if (!text.isEmpty())
                check(r, c, s, text);
        }
    }
}

// A word-wrapped cell's text must fit the lines its row shows.
void checkWrappedGrid(const QString& where, FlexGrid* g, QStringList& faults)
{
    forEachText(g, [&](int r, int c, const FlexGrid::Span& s, const QString& text) {
        const FlexGrid::TextPlace place = g->cellTextPlace(r, c);
        int rowsHeight = 0;
        for (int rr = s.firstRow; rr <= s.lastRow; ++rr)
            rowsHeight += Platform::toPixels(g->RowHeight(rr));
        const QRect need =
            QFontMetrics(place.font).boundingRect(QRect(0, 0, place.room, 100000), int(Qt::TextWordWrap), text);
        // The cell draws its text one pixel below its top and keeps two
        // at its foot.
        if (need.width() > place.room || need.height() > rowsHeight - 3)
            faults << QStringLiteral("%1 %2 row %3, col %4: %5 is cut (%6x%7 px in %8x%9)")
                          .arg(where, nameOf(g))
                          .arg(r)
                          .arg(c)
                          .arg(quoted(text))
                          .arg(need.width())
                          .arg(need.height())
                          .arg(place.room)
                          .arg(rowsHeight - 3);
    });
}

void checkGrid(const QString& where, FlexGrid* g, QStringList& faults)
{
    if (g->WordWrap()) {
        checkWrappedGrid(where, g, faults);
        return;
    }
    forEachText(g, [&](int r, int c, const FlexGrid::Span&, const QString& text) {
        if (text.contains(QLatin1Char('\n')))
            return;
        const FlexGrid::TextPlace place = g->cellTextPlace(r, c);
        // A caption (a fixed cell) is read whole, as a figure is. The
        // grid draws a text it cannot show whole smaller; the check
        // holds it to the grid's own font, as the grid widens the
        // column first wherever it can.
        const bool fixed = r < g->FixedRows() || c < g->FixedCols();
        QFont font = g->font();
        font.setBold(place.font.bold());
        int whole = fixed || holdsNumber(text) ? int(text.size()) : 0;
        // A caption too long for its cell even at the readable size is cut
        // at its end: its code (up to its last digit) is seen whole.
        QFont least = font;
        least.setPointSizeF(Draw::ReadableSize);
        if (fixed && !holdsNumber(text) && gridCutsAtEnd(place.alignment) &&
            widthOf(least, text) > place.room + Tolerance)
            whole = Forms::figureEnd(text);
        const QString cut = cutOf(text, whole, font, place.room, gridCutsAtEnd(place.alignment));
        if (!cut.isEmpty())
            faults << QStringLiteral("%1 %2 row %3, col %4: %5").arg(where, nameOf(g)).arg(r).arg(c).arg(cut);
    });
}

void checkLabel(const QString& where, QLabel* l, QStringList& faults)
{
    const QString text = l->text();
    if (text.isEmpty() || l->wordWrap() || !l->pixmap().isNull() ||
        (l->textFormat() != Qt::PlainText && Qt::mightBeRichText(text)))
        return;
    const int room = Forms::textRoom(l);
    // Cut by the kit, it shows its start with a mark: up to its last digit
    // whole.
    if (const QString shown = Forms::shownText(l); shown != text) {
        if (shown.size() - 1 < Forms::figureEnd(text))
            faults << QStringLiteral("%1 %2: %3 is not whole (shows %4)")
                          .arg(where, nameOf(l), quoted(text), quoted(shown));
        return;
    }
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString cut = cutOf(line, l->font(), room, leftAligned(l->alignment()));
        // Cut at its end, the label says so.
        if (cut.isEmpty() && leftAligned(l->alignment()) && !text.contains(QLatin1Char('\n')) &&
            widthOf(l->font(), line) > room + Tolerance)
            cut = quoted(line) + QStringLiteral(" is cut without a mark");
        if (!cut.isEmpty())
            faults << QStringLiteral("%1 %2: %3").arg(where, nameOf(l), cut);
    }
}

void checkBox(const QString& where, QLineEdit* box, QStringList& faults)
{
    const QString text = box->text();
    if (text.isEmpty() || box->echoMode() != QLineEdit::Normal)
        return;
    const QRect area = Forms::textArea(box);
    // The position shown at the text's left edge: 0 unless the box is
    // scrolled along its text (as it was last drawn).
    const int shownFrom = box->cursorPositionAt(QPoint(area.left() + 1, area.center().y()));
    if (shownFrom > 0) {
        faults << QStringLiteral("%1 %2: %3 shows its end, not its start").arg(where, nameOf(box), quoted(text));
        return;
    }
    const QString cut = cutOf(text, box->font(), area.width(), true);
    if (!cut.isEmpty())
        faults << QStringLiteral("%1 %2: %3").arg(where, nameOf(box), cut);
}

void checkOption(const QString& where, QAbstractButton* option, QStringList& faults)
{
    const QString text = option->text();
    if (text.isEmpty())
        return;
    QStyleOptionButton o;
    o.initFrom(option);
    o.text = text;
    o.rect = option->rect();
    const bool radio = qobject_cast<QRadioButton*>(option) != nullptr;
    const QRect contents = option->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &o, option);
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    const double width = widthOf(option->font(), plain);
    if (width > contents.width() + Tolerance)
        faults << QStringLiteral("%1 %2: caption %3 is cut (%4 px in %5)")
                      .arg(where, nameOf(option), quoted(text))
                      .arg(std::lround(width))
                      .arg(contents.width());
}

// The text shown in a combo box's field: up to its last digit whole.
void checkCombo(const QString& where, QComboBox* combo, QStringList& faults)
{
    if (combo->isEditable())
        return; // its line edit is checked as a box
    const QString text = combo->currentText();
    if (text.isEmpty())
        return;
    QStyleOptionComboBox o;
    o.initFrom(combo);
    o.editable = false;
    o.currentText = text;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, combo);
    // The field's text keeps a few pixels from its edges.
    const QString cut = cutOf(text, combo->font(), field.width() - 4, true);
    if (!cut.isEmpty())
        faults << QStringLiteral("%1 %2: %3").arg(where, nameOf(combo), cut);
}

// The items of a list box or a tree in view: each up to its last digit
// whole in the room its row gives it (less its tick box and picture), or in
// the view's width where the view scrolls sideways.
void checkItems(const QString& where, QAbstractItemView* view, QStringList& faults)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const QRect viewport = view->viewport()->rect();
    const bool scrolls = view->horizontalScrollBar() && view->horizontalScrollBar()->isVisible();
    const int box = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + 4;
    std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            const QRect rect = view->visualRect(index);
            if (rect.isValid() && rect.intersects(viewport) && !scrolls) {
                const QString text = index.data(Qt::DisplayRole).toString();
                int left = rect.left() + 3;
                if (index.data(Qt::CheckStateRole).isValid())
                    left += box;
                if (!index.data(Qt::DecorationRole).isNull())
                    left += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
                const int right = std::min(rect.right(), viewport.right()) - 3;
                QFont font = view->font();
                if (const QVariant f = index.data(Qt::FontRole); f.isValid())
                    font = f.value<QFont>();
                const QString cut = cutOf(text, font, right - left + 1, true);
                if (!cut.isEmpty())
                    faults << QStringLiteral("%1 %2 item %3: %4").arg(where, nameOf(view)).arg(r + 1).arg(cut);
            }
            if (auto* tree = qobject_cast<QTreeView*>(view); tree && tree->isExpanded(index))
                visit(index);
        }
    };
    visit(QModelIndex());
}

} // namespace

QStringList screenFaults(QWidget* screen)
{
    QStringList faults;
    // Drawn once: labels fit their fonts and boxes scroll their texts as
    // they are drawn.
    (void)screen->grab();
    const QString where = screen->objectName().isEmpty() ? screen->windowTitle() : screen->objectName();
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(screen) || w->width() <= 0)
            continue;
        if (auto* g = qobject_cast<FlexGrid*>(w))
            checkGrid(where, g, faults);
        else if (auto* l = qobject_cast<QLabel*>(w))
            checkLabel(where, l, faults);
        else if (auto* box = qobject_cast<QLineEdit*>(w))
            checkBox(where, box, faults);
        else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w))
            checkOption(where, static_cast<QAbstractButton*>(w), faults);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            checkCombo(where, combo, faults);
        else if ((qobject_cast<QListView*>(w) || qobject_cast<QTreeView*>(w)) &&
                 !qobject_cast<QTableView*>(w->parentWidget()) && !qobject_cast<FlexGrid*>(w->parentWidget()))
            checkItems(where, static_cast<QAbstractItemView*>(w), faults);
    }
    return faults;
}

} // namespace TestSupport
