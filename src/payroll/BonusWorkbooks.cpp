/*
 * Writes the bank's payment list and a batch's detailed list as single workbook sheets. Both
 * writers hand a sheet-filling body to writeSheet, which picks between a new file and an existing
 * workbook and turns every exception into the returned message, so an empty text means success.
 * CellWriter decides per cell whether text becomes a number, and the styles passed in decide which
 * columns must stay text.
 */
#include "payroll/BonusWorkbooks.h"

#include "platform/xlsx/Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <functional>

namespace Payroll {

namespace {

const QColor HeaderFill(153, 102, 51);

// Plain decimal texts become numbers shown as written; other texts stay text.
class CellWriter {
public:
    CellWriter(Xlsx::Workbook& book, const Xlsx::Style& base) : book_(book), base_(base) {}

    void write(Xlsx::Worksheet& ws, int row, int col, const QString& text, const Xlsx::Style& style)
    {
        int decimals = 0;
        // A style with the text format "@" is never converted. Otherwise a plain decimal gets a
        // format with as many decimals as plainNumber reports: 0 gives "0", 2 gives "0.00".
        if (style.numFormat != QLatin1String("@") && Xlsx::plainNumber(text, decimals)) {
            Xlsx::Style s = style;
            s.numFormat =
                decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
            ws.writeNumber(row, col, text.toDouble(), book_.format(s));
        } else {
            ws.writeText(row, col, text, book_.format(style));
        }
    }
    Xlsx::Style style() const { return base_; }

private:
    Xlsx::Workbook& book_;
    Xlsx::Style base_;
};

// Writes one sheet into the file: into an existing workbook (which must be
// one), or as a new workbook holding only that sheet.
QString writeSheet(const QString& path, const QString& sheet,
                   const std::function<void(Xlsx::Workbook&, Xlsx::Worksheet&)>& body)
{
    try {
        const QFileInfo file(path);
        if (file.exists()) {
            if (file.isDir())
                return QStringLiteral("“%1”是文件夹").arg(QDir::toNativeSeparators(path));
            // Called only for its throw, so a file that is not a workbook fails here before
            // anything is written.
            Xlsx::sheetNames(path); // refuses a file that is no workbook
            // The sheet is not activated here, so the existing workbook keeps its own active
            // sheet.
            Xlsx::Workbook book(Xlsx::Workbook::ConstantMemory);
            body(book, book.addWorksheet(sheet));
            book.saveInto(path);
        } else {
            Xlsx::Workbook book(Xlsx::Workbook::ConstantMemory);
            Xlsx::Worksheet& ws = book.addWorksheet(sheet);
            // Activated because it is the new file's only sheet.
            ws.activate();
            body(book, ws);
            book.saveAs(path);
        }
    } catch (const Xlsx::Error& e) {
        // The library's own message; a std::exception is turned into text the same way, so no
        // failure escapes to the screen.
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return QString();
}

} // namespace

QString writePaymentListSheet(const std::vector<QStringList>& rows, const QString& path)
{
    return writeSheet(path, QStringLiteral("清单"), [&](Xlsx::Workbook& book, Xlsx::Worksheet& ws) {
        Xlsx::Style base;
        base.fontName = QStringLiteral("微软雅黑");
        base.fontSize = 9;
        base.border = Xlsx::Border::Thin;
        CellWriter cells(book, base);
        Xlsx::Style head = base;
        head.hAlign = Xlsx::HAlign::Center;
        head.vAlign = Xlsx::VAlign::Center;
        Xlsx::Style text = base;
        text.numFormat = QStringLiteral("@");
        // Only the card-number column is widened; the other two keep the default width.
        ws.setColumnWidth(1, 1, 20);
        const std::array<QString, 3> captions{QStringLiteral("姓名"), QStringLiteral("卡号"), QStringLiteral("金额")};
        for (int c = 0; c < 3; ++c)
            cells.write(ws, 0, c, captions[size_t(c)], head);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = int(i) + 1;
            cells.write(ws, r, 0, rows[i].value(0), base);
            // Card and amount columns use "@", so a long card number is never turned into a
            // rounded double and an amount keeps its written decimals.
            cells.write(ws, r, 1, rows[i].value(1), text);
            cells.write(ws, r, 2, rows[i].value(2), text);
        }
    });
}

QString writeDetailedListSheet(const std::vector<QStringList>& rows, const QString& path)
{
    return writeSheet(path, QStringLiteral("详细清单"), [&](Xlsx::Workbook& book, Xlsx::Worksheet& ws) {
        Xlsx::Style base;
        base.fontName = QStringLiteral("微软雅黑");
        base.fontSize = 10.5;
        base.border = Xlsx::Border::Thin;
        CellWriter cells(book, base);
        Xlsx::Style filled = base;
        filled.background = HeaderFill;
        filled.fontColor = Qt::white;
        Xlsx::Style head = filled;
        head.hAlign = Xlsx::HAlign::Center;
        head.vAlign = Xlsx::VAlign::Center;
        Xlsx::Style text = base;
        text.numFormat = QStringLiteral("@");
        // The header is the first entry in rows, not fixed captions, so an empty rows writes an
        // empty sheet.
        ws.setColumnWidth(0, 0, 4);
        ws.setColumnWidth(1, 1, 24);
        ws.setColumnWidth(2, 2, 28);
        ws.setColumnWidth(3, 3, 31);
        ws.setColumnWidth(7, 7, 22);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = int(i);
            for (int c = 0; c < 8; ++c) {
                Xlsx::Style s = base;
                if (r == 0) {
                    s = head;
                    // Columns 4 and 7 keep "@" in every row, including the header.
                    if (c == 4 || c == 7)
                        s.numFormat = QStringLiteral("@");
                } else if (c == 0) {
                    // The first column of data rows keeps the header's fill and white font.
                    s = filled;
                } else if (c == 4 || c == 7) {
                    s = text;
                }
                // value(c) returns an empty text for a row with fewer than eight cells, so short
                // rows still get bordered blank cells.
                cells.write(ws, r, c, rows[i].value(c), s);
            }
        }
    });
}

} // namespace Payroll
