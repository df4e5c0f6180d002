#pragma once
// The widgets' style: the platform's own, with scroll bars, boxes' panels
// and frames' borders drawn once per look and then copied.

class QStyle;

namespace Platform {

// Sets the application's style to the one it would have, with its scroll
// bars kept as pictures: a scroll bar draws its translucent edges pixel by
// pixel, which costs more than the rest of a list's window, and a refreshed
// list mostly shows the same bar again. A box's panel and a frame's border
// (rounded, shaded, stretched from a picture) are kept the same way: a
// screen of many boxes shows a few sizes of them. The program, the screen
// tests and the benchmarks call it at start.
void installStyle();
// The style itself, over `base` (taken over).
QStyle* cachedScrollBarStyle(QStyle* base);

} // namespace Platform
