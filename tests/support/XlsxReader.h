#pragma once
// Reads a written .xlsx back for tests: sheet names, cell texts and numbers,
// merged ranges, column widths, whole-row formats and each cell's font,
// alignment, borders and number format; and a file's raw parts and bytes,
// to show what an edit left as it was.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace XlsxRead {

struct CellFormat {
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    QString hAlign;                   // "" (general), "center", "right", ...
    QString vAlign;                   // "" (bottom), "center", "distributed", ...
    QString left, right, top, bottom; // border styles: "" or "thin", ...
    QString numFormat;                // "" for General
    QString fill;                     // solid fill "RRGGBB", or ""
    QString fontColor;                // "RRGGBB", or "" (automatic)

    bool allBorders(const QString& style = QStringLiteral("thin")) const
    {
        return left == style && right == style && top == style && bottom == style;
    }
};

struct Cell {
    QString text; // the string, or the number as stored
    bool isNumber = false;
    int style = 0;
};

struct Column {
    int first = 0, last = 0; // 1-based
    double width = 0;        // as stored
    bool hidden = false;
    int style = 0;
};

struct Sheet {
    QString name;
    QByteArray part;
    QMap<QString, Cell> cells; // by reference, "A1"
    QStringList merges;        // "A1:C1"
    QList<Column> columns;
    QMap<int, int> rowStyles; // 1-based row -> style of the row
    bool tabSelected = false;
    int maxRow = 0, maxCol = 0; // 1-based extent of the written cells
    QList<CellFormat> xfs;      // the workbook's cell formats

    QString text(const QString& ref) const { return cells.value(ref).text; }
    bool has(const QString& ref) const { return cells.contains(ref); }
    CellFormat format(const QString& ref) const;
    CellFormat rowFormat(int row) const;
    // The column's width in whole pixels as Excel shows it (-1: default),
    // and whether it is hidden.
    int widthPixels(int col) const;
    bool hidden(int col) const;
    // Text of a row, cells 1..cols joined by '|'.
    QString row(int row, int cols) const;
};

class Book {
public:
    explicit Book(const QString& path); // throws Xlsx::Error

    QStringList sheetNames() const;
    Sheet sheet(const QString& name) const;
    QStringList partNames() const;
    QByteArray part(const QString& name) const; // uncompressed content
    QByteArray workbookXml() const { return part(workbookPart_); }
    CellFormat xf(int index) const { return xfs_.value(index); }
    int xfCount() const { return int(xfs_.size()); }

private:
    QString path_;
    QString workbookPart_;
    QList<QPair<QString, QString>> sheets_; // name, part
    QStringList strings_;
    QList<CellFormat> xfs_;
};

// "A1" for 1-based row and column.
QString ref(int row, int col);

// Every part's uncompressed content by name.
QMap<QString, QByteArray> parts(const QString& path);
// The file's bytes (empty when it cannot be read).
QByteArray fileBytes(const QString& path);

} // namespace XlsxRead
