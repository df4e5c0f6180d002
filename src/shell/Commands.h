#pragma once
// What the main window's menu commands open. Each business area registers
// its screens' openers at start-up; a command without one tells the user
// that the function is not installed.

#include <QString>
#include <functional>

namespace Shell {

// The opener of the menu command with this control name. It shows the
// screen (modeless or modal, as the command does).
void registerCommand(const QString& controlName, std::function<void()> open);
// Runs the command's opener; false when none is registered.
bool runCommand(const QString& controlName);
// Forgets every opener (tests).
void clearCommands();

} // namespace Shell
