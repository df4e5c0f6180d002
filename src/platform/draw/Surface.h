#pragma once
// The drawing model shared by the printer and the picture boxes: a scale
// (twips, millimetres, ...) with the origin at the top-left corner of the
// printable area, a current font and position, texts printed with or without
// a line end, text measures, and lines. The printer adds pages, the end of
// the document, orientation and paper.
//
// Text is measured from the fonts' design metrics, in twips, independent of
// the device: a report measures and paginates the same on paper, in a PDF,
// in a preview and in the test recorder.

#include <QFont>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace Draw {

// Scale modes.
constexpr int vbTwips = 1;
constexpr int vbPoints = 2;
constexpr int vbPixels = 3; // 15 twips, the screen's pixel
constexpr int vbInches = 5;
constexpr int vbMillimeters = 6;
constexpr int vbCentimeters = 7;

// Twips in one unit of a scale mode; throws DrawError for a mode the model
// does not offer.
double twipsPerUnit(int scaleMode);

// A failure of a surface or of the printer (cannot start the job, cannot
// write the file, unsupported setting). The message is Chinese, for the user.
class DrawError : public std::runtime_error {
public:
    explicit DrawError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// A font as the screens name it: a Windows font name, a size in points and
// the bold flag. The family drawn is Platform::fontFamilyFor(name).
struct Font {
    QString name = QStringLiteral("宋体");
    double size = 9;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

// Measures in twips.
double textWidthTwips(const Font& font, const QString& text);
// One line's height (the same for every text of one font).
double lineHeightTwips(const Font& font);
// From a line's top to its baseline.
double ascentTwips(const Font& font);
// Height of a text: its number of lines times the line height (an empty
// text is one line).
double textHeightTwips(const Font& font, const QString& text);
// The font to draw with on a device (family mapped, points, bold, outlines
// without hinting so the device keeps the measured widths).
QFont deviceFont(const Font& font);

// A tab in a printed or measured text moves to the next multiple of this
// distance from where the text starts.
constexpr double TabStopTwips = 1200;

// Nearest whole number, halves to the even neighbour (the rounding the
// layouts use for "to whole twips").
double roundHalfEven(double value);

// One drawing operation, in the scale units in force when it was drawn.
struct Op {
    enum Kind { Text, Line };
    Kind kind = Text;
    double x1 = 0, y1 = 0; // text: its top-left corner; line: its start
    double x2 = 0, y2 = 0; // line: its end
    QString text;
    Font font;
    int drawWidth = 1;
    double lineWidthTwips = 0; // a line: its width in twips when set (> 0)
    int scaleMode = vbTwips;
};

// The texts of the operations, in drawing order.
QStringList textsOf(const std::vector<Op>& ops);

// What a print declares of itself on the surface it draws on, before it
// draws: its name, by which the checks of printed pages name it, and
// whether its layout keeps every value whole however small it must print
// (a grid report's cells, a voucher sheet's fields). Only such a print has
// values fitted below the readable size (Fit.h). A printer forgets the
// declaration when its document ends.
struct PrintKind {
    QString name;
    bool wholeHoweverSmall = false;
};

class Surface {
public:
    Surface();
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Scale. Changing the mode keeps the current position's place on the
    // page.
    int ScaleMode() const { return scaleMode_; }
    void setScaleMode(int mode);
    // The printable area in the current units.
    double ScaleWidth() const;
    double ScaleHeight() const;

    // Current font.
    QString FontName() const { return font_.name; }
    void setFontName(const QString& name);
    double FontSize() const { return font_.size; }
    void setFontSize(double points);
    bool FontBold() const { return font_.bold; }
    void setFontBold(bool bold);
    const Draw::Font& font() const { return font_; }
    void setFont(const Draw::Font& font);

    // Current position, in the current units.
    double CurrentX() const { return x_; }
    void setCurrentX(double x) { x_ = x; }
    double CurrentY() const { return y_; }
    void setCurrentY(double y) { y_ = y; }

    // Line width, in units of the surface's thinnest rule (1 = a hairline
    // rule; on paper 1 is half a point).
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int width);
    // Line width in twips, the same on every device (0 goes back to
    // DrawWidth). Setting DrawWidth clears it.
    double DrawWidthTwips() const { return lineWidthTwips_; }
    void setDrawWidthTwips(double twips);

    // Prints the text with its top-left corner at the current position and
    // ends the line: x becomes 0 and y grows by the text's height. An empty
    // text only ends the line. Lines of a text with line breaks after the
    // first start at x = 0.
    void Print(const QString& text = QString());
    // Prints the text and leaves the position after it on the same line.
    void PrintNoLineEnd(const QString& text);
    // Measures in the current font and units.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;
    // The longest beginning of a one-line text no wider than `width` (the
    // whole text when it fits; empty when not even one character does).
    QString FittingText(const QString& text, double width) const;
    // A straight line; the current position moves to its end.
    void Line(double x1, double y1, double x2, double y2);

    // The print drawing on the surface (PrintKind).
    void declarePrint(const PrintKind& print) { print_ = print; }
    const PrintKind& declaredPrint() const { return print_; }

protected:
    // The printable area in twips.
    virtual double printableWidthTwips() const = 0;
    virtual double printableHeightTwips() const = 0;
    // Draws one operation (coordinates in op.scaleMode units).
    virtual void paint(const Op& op) = 0;
    // Back to the top-left with the position only (after a page or a clear).
    void resetPosition() { x_ = y_ = 0; }

private:
    void printText(const QString& text, bool lineEnd);

    int scaleMode_ = vbTwips;
    double unit_ = 1; // twips per unit
    Draw::Font font_;
    double x_ = 0, y_ = 0;
    int drawWidth_ = 1;
    double lineWidthTwips_ = 0;
    PrintKind print_;
};

} // namespace Draw
