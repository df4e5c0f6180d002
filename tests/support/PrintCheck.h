#pragma once
// Checks of a drawn page: no text over another text or closer to it on its
// line than the gap a printed value keeps (a quarter of the em), no text
// across a ruled line or within that gap of a vertical one (a cell's text
// passing its cell), no text past the page's edges, and no text below the
// readable size (Draw::ReadableSize) but those a case names as printing
// smaller on purpose. Texts are placed by the drawing model's measures, so
// what overlaps here overlaps on paper.

#include "platform/draw/PictureBox.h"
#include "platform/draw/Recorder.h"

#include <QSizeF>
#include <QStringList>
#include <functional>
#include <vector>

namespace TestSupport {

// The faults of one page's operations, each a readable line naming the
// texts; empty when the page is clean. The edges are checked when the
// page's printable size (twips) is given. `small` names the texts, exactly
// as printed, that may print below the readable size (a grid report keeps
// every cell whole however small it must print).
QStringList printFaults(const std::vector<Draw::Op>& ops, const QSizeF& pageTwips = QSizeF(),
                        const QStringList& small = {});
// The faults of every page of a document, each line starting with its page.
QStringList printFaults(const Draw::Recorder::Document& document, const QStringList& small = {});
// The faults of what a picture box shows (a preview page).
QStringList printFaults(const Draw::PictureBox& page, const QStringList& small = {});

// The texts of a document printed below the readable size, each as
// "page N: "text" at S pt".
QStringList smallTexts(const Draw::Recorder::Document& document);

// One column on one page prints at one size: of the given texts, those a
// page prints starting at one x, or ending at one x, must share one size.
// Each fault names the page, the x and the sizes.
QStringList columnSizeFaults(const Draw::Recorder::Document& document, const QStringList& texts);

// What a picture box shows on the screen, which draws fonts at whole pixel
// sizes: no text's ink past its measured end into the gap it keeps (a
// quarter em), where a rule may follow. Each fault names the text.
QStringList inkFaults(const Draw::PictureBox& page);

// A grid report wider than a portrait page, printed by `print` with a
// clerk's long values: in portrait it asks for other paper ("纸张宽度不够…")
// and prints nothing; in landscape it prints one document with no fault
// (`small` may print below the readable size, each column of `cells` at one
// size on a page) whose first page holds each of `whole`, kept as `name`.
void checkWideReport(Draw::Recorder& recorder, const std::function<void()>& print, const QStringList& cells,
                     const QStringList& small, const QStringList& whole, const QString& name);

// With KARSODEL_SCREENSHOTS naming a folder, the pages are painted there
// into "<name>.pdf" for viewing, as the printer paints them (a PDF's
// margins around a recorded page; none around a picture box).
void keepPdf(const Draw::Recorder::Document& document, const QString& name);
void keepPdf(const Draw::PictureBox& page, const QString& name);

} // namespace TestSupport
