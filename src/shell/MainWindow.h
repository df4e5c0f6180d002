#pragma once
// How the sign-in reaches the main window.

namespace Shell {

// Shows the main window (modeless) and brings it to the front; its load
// applies the menu rights and closes the sign-in screen.
void showMainWindow();

// Makes the shell's built-in pictures available (the library is static).
void initResources();

} // namespace Shell
