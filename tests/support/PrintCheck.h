#pragma once
// Checks of a drawn page: no text over another text or closer to it on its
// line than the gap a printed value keeps (a quarter of the em), no text
// across a ruled line or within that gap of a vertical one (a cell's text
// passing its cell), no text past the page's edges, and no text below the
// readable size (Draw::ReadableSize) unless its print keeps every value
// whole however small (Draw::PrintKind). Texts are placed by the drawing
// model's measures, so what overlaps here overlaps on paper.
//
// The test build checks every document a recorder ends so, in every test
// (checkRecorded, installed in every test program): a fault fails the test
// that printed it. A test of the check itself draws its faulty pages with
// Draw::Recorder::drawFaultyOnPurpose.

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
// as printed, that may print below the readable size.
QStringList printFaults(const std::vector<Draw::Op>& ops, const QSizeF& pageTwips = QSizeF(),
                        const QStringList& small = {});
// The faults of every page of a document, each line starting with its page.
QStringList printFaults(const Draw::Recorder::Document& document);
// The faults of what a picture box shows (a preview page), as its print
// declared itself there.
QStringList printFaults(const Draw::PictureBox& page);

// The faults of a document as the check of every recorded document names
// them: each line names the print, the page and the text.
QStringList recordedFaults(const Draw::Recorder::Document& document);
// The check of every recorded document: its faults fail the running test.
// With KARSODEL_PRINT_LOG_DIR naming a folder, each document checked is
// also noted there (its print, the smallest size it prints, whether it
// holds a clerk's long values) for the suite's list of prints.
void checkRecorded(const Draw::Recorder::Document& document);
// A print job run on a recorder that set no orientation (its documents
// take the one the print before left) is printed once more, on a recorder
// of the same paper turned to the other orientation, with the scripted
// boxes set aside; its documents are checked as every document is, their
// faults naming the orientation, and a job failing there fails the test.
void printAgainTurned(Draw::Recorder& recorder, size_t before, const std::function<void()>& job);
// Whether the check is printing a job once more (printAgainTurned): a
// test counting what its own print jobs did counts the first printing.
bool printingAgain();
// Installs checkRecorded as the recorders' document check and
// printAgainTurned as their job check.
void checkEveryRecordedDocument();

// The texts of a document printed below the readable size, each as
// "page N: "text" at S pt".
QStringList smallTexts(const Draw::Recorder::Document& document);

// One column on one page prints at one size: of the given texts, those a
// page prints starting at one x, or ending at one x, must share one size.
// Each fault names the page, the x and the sizes.
QStringList columnSizeFaults(const Draw::Recorder::Document& document, const QStringList& texts);

// The lines of a document, each known by a text of its own (`lines`, in
// their order): each prints once, in order, its line inside its page's
// printable height. Each fault names the text and its page.
QStringList lineFaults(const Draw::Recorder::Document& document, const QStringList& lines);

// What a picture box shows on the screen, which draws fonts at whole pixel
// sizes: no text's ink past its measured end into the gap it keeps (a
// quarter em), where a rule may follow. Each fault names the text.
QStringList inkFaults(const Draw::PictureBox& page);

// A grid report wider than a portrait page, printed by `print` with a
// clerk's long values: in portrait it asks for other paper ("纸张宽度不够…")
// and prints nothing; in landscape it prints one document (checked as every
// document is) with each column of `cells` at one size on a page, whose
// first page holds each of `whole`, kept as `name`.
void checkWideReport(Draw::Recorder& recorder, const std::function<void()>& print, const QStringList& cells,
                     const QStringList& whole, const QString& name);

// With KARSODEL_SCREENSHOTS naming a folder, the pages are painted there
// into "<name>.pdf" for viewing, as the printer paints them (a PDF's
// margins around a recorded page; none around a picture box).
void keepPdf(const Draw::Recorder::Document& document, const QString& name);
void keepPdf(const Draw::PictureBox& page, const QString& name);

} // namespace TestSupport
