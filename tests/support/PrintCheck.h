#pragma once
// Checks of a drawn page: no text over another text, and no text across a
// ruled line (a cell's text passing its cell). Texts are placed by the
// drawing model's measures, so what overlaps here overlaps on paper.

#include "platform/draw/Recorder.h"

#include <QStringList>
#include <vector>

namespace TestSupport {

// The faults of one page's operations, each a readable line naming the
// texts; empty when the page is clean.
QStringList printFaults(const std::vector<Draw::Op>& ops);
// The faults of every page of a document, each line starting with its page.
QStringList printFaults(const Draw::Recorder::Document& document);

} // namespace TestSupport
