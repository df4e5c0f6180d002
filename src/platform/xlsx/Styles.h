#pragma once
// Putting the formats of a generated workbook into an existing one's styles
// part: number formats, fonts, fills and borders are appended where the
// target lacks them (a byte-equal one is shared), then the cell formats,
// their references renumbered.

#include <QByteArray>
#include <vector>

namespace Xlsx::Styles {

struct Merge {
    QByteArray xml;         // the target's new styles part
    std::vector<int> xfMap; // generated cell format index -> target's
};

// Throws Xlsx::Error when the target's part has no root element.
Merge merge(const QByteArray& targetXml, const QByteArray& generatedXml);

// The map of a styles part taken over whole: each cell format to itself.
std::vector<int> identityMap(const QByteArray& generatedXml);

} // namespace Xlsx::Styles
