#pragma once
// Checks of a drawn page: no text over another text or closer to it on its
// line than the gap a printed value keeps (a quarter of the em), no text
// across a ruled line or within that gap of a vertical one (a cell's text
// passing its cell), and no text past the page's edges. Texts are placed
// by the drawing model's measures, so what overlaps here overlaps on
// paper.

#include "platform/draw/PictureBox.h"
#include "platform/draw/Recorder.h"

#include <QSizeF>
#include <QStringList>
#include <vector>

namespace TestSupport {

// The faults of one page's operations, each a readable line naming the
// texts; empty when the page is clean. The edges are checked when the
// page's printable size (twips) is given.
QStringList printFaults(const std::vector<Draw::Op>& ops, const QSizeF& pageTwips = QSizeF());
// The faults of every page of a document, each line starting with its page.
QStringList printFaults(const Draw::Recorder::Document& document);
// The faults of what a picture box shows (a preview page).
QStringList printFaults(const Draw::PictureBox& page);

// With KARSODEL_SCREENSHOTS naming a folder, the pages are painted there
// into "<name>.pdf" for viewing, as the printer paints them (a PDF's
// margins around a recorded page; none around a picture box).
void keepPdf(const Draw::Recorder::Document& document, const QString& name);
void keepPdf(const Draw::PictureBox& page, const QString& name);

} // namespace TestSupport
