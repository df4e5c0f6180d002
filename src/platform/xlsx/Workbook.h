#pragma once
// Excel workbooks (.xlsx). A Workbook is built sheet by sheet (text and
// number cells, merged ranges, cell formats with borders, fonts, alignments
// and number formats, column widths, whole-row formats) and then either
// saved as a new file or put into an existing workbook, where it replaces
// the sheets of the same names and adds the others after the last sheet,
// leaving every other part of that file as it was.
//
// Rows and columns are counted from 0. In constant-memory mode (for long
// lists) each sheet is written row by row: a row is finished as soon as a
// later row is touched, and writing to a finished row is an error. A merged
// range writes its first cell and blank cells over the rest. In this mode a
// merge that reaches into later rows finishes its first row: write that
// row's cells (its first cell included) before such merges; a merge whose
// first row is already finished then only records the range and writes the
// cells below.

#include "platform/xlsx/Error.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

namespace Xlsx {

enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
enum class VAlign { Bottom, Top, Center, Justify, Distributed };
enum class Border { None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair };

// A cell format. Empty or zero members keep the workbook's defaults.
struct Style {
    QString fontName;
    double fontSize = 0; // points
    bool bold = false;
    bool italic = false;
    QColor fontColor;
    QColor background; // solid fill
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    Border border = Border::None; // all four sides
    QString numFormat;            // e.g. "0.00", "@", "yyyy-mm-dd"

    bool operator==(const Style&) const = default;
};

// A format made by Workbook::format; valid while the workbook lives.
struct Format;

class Workbook;

class Worksheet {
public:
    QString name() const;

    void writeText(int row, int col, const QString& text, const Format* format = nullptr);
    void writeNumber(int row, int col, double value, const Format* format = nullptr);
    // An empty cell that carries a format (borders of an empty cell).
    void writeBlank(int row, int col, const Format* format);
    // Merges the range; the text goes to its first cell, every cell gets the
    // format. A range of one cell just writes the cell.
    void mergeRange(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text,
                    const Format* format = nullptr);
    // Width in Excel's character units (as its ColumnWidth); 0 hides the
    // columns. The format applies to the columns' empty cells.
    void setColumnWidth(int firstCol, int lastCol, double width, const Format* format = nullptr);
    // The format of the whole row (cells written later keep their own);
    // height in points, negative for the default.
    void setRowFormat(int row, const Format* format, double height = -1);
    // The sheet shown when the file is opened (a new file only).
    void activate();

private:
    friend class Workbook;
    Worksheet() = default;
    void check(int err) const;
    struct Private;
    Private* d_ = nullptr;
};

class Workbook {
public:
    enum Mode { Normal, ConstantMemory };
    explicit Workbook(Mode mode = Normal);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Adds a sheet after the others; throws Error when Excel would refuse
    // the name (empty, over 31 characters, one of : \ / ? * [ ], an
    // apostrophe at either end, "History", or a name in use, compared
    // without letter case).
    Worksheet& addWorksheet(const QString& name);
    // The format of a style; one style always gives the same format.
    const Format* format(const Style& style);

    // Saves as a new file (a file at the path is replaced only once the new
    // one is complete). Once only; throws Error.
    void saveAs(const QString& path);
    // Puts the sheets into the existing workbook at the path: a sheet whose
    // name equals one of its worksheets exactly replaces that worksheet; the
    // others are added after its last sheet. Nothing else of the file
    // changes except what lists the sheets and their formats; a file that
    // is not an .xlsx workbook is refused and left as it was. Needs the
    // constant-memory mode. Once only; throws Error.
    void saveInto(const QString& path);

    // Why Excel would refuse the sheet name, or an empty text.
    static QString sheetNameProblem(const QString& name);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

// Whether a cell text is a plain decimal number ("-12.50") that a number
// cell shows back as the same text with `decimals` fixed decimals (at most
// 10): the texts that the spreadsheet program turns into numbers, so that
// sums work. Codes with leading zeros, thousands separators, exponents or
// more than 15 digits (card and identity numbers) stay text.
bool plainNumber(const QString& text, int& decimals);

// A workbook is assembled in a folder of its own under the program's cache
// folder ("xlsx" in it), kept while the program runs. What a killed program
// left there is removed by this call at the next start; the folders of
// programs still running stay.
void removeLeftoverWork();

// The names of the worksheets of an existing .xlsx file, in order. Throws
// Error when the file is not an .xlsx workbook (an old .xls, another kind of
// file, a damaged or encrypted one).
QStringList sheetNames(const QString& path);

} // namespace Xlsx
