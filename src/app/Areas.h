#pragma once
// The business areas of the client, as the program links them.

namespace App {

// Registers the menu commands of every area; main and the menu test call it,
// so they cannot list different areas.
void registerAreaCommands();

} // namespace App
