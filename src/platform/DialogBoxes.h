#pragma once
// The dialog layer's boxes on the screen: the message and input boxes and
// the file, font and printer dialogs that Dialogs.h shows when it is not
// scripted.

namespace Dialogs {

// Installs them; the program and the screen tests call it once at start.
void useScreenBoxes();

} // namespace Dialogs
