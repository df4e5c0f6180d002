#pragma once
// The bill book screens that other screens open with a value: the book
// viewer for one book number and batch generation for one bill-manager
// group, both modal. The area that builds them registers the openers at
// start-up; until then the caller's user is told the function is not
// installed.

#include <QString>
#include <functional>

namespace Shell {

void registerBookViewer(std::function<void(const QString& bookNumber)> open);
// Shows the viewer of that book modally; returns when it is closed.
void openBookViewer(const QString& bookNumber);

void registerBatchGeneration(std::function<void(int groupId)> open);
// Shows batch generation for that group modally; returns when it is closed.
void openBatchGeneration(int groupId);

} // namespace Shell
