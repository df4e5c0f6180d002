#pragma once
// Windows font names used by the screens and prints map to the installed
// CJK fonts, the same on every machine of the project.

#include <QFont>
#include <QString>
#include <QStringList>

namespace Platform {

// Registers the substitutions and sets the application's font: the
// screens' layer (ApplicationFont.cpp), which the program and the screen
// tests call at start.
void installFonts();
// The two halves of it: the substitutions, and the font every window shows
// (the Noto sans family at 9 points).
void substituteFonts();
QFont applicationFont();
// The installed family a Windows font name maps to: the Ming faces ("宋体",
// "仿宋", "楷体", ...) to AR PL UMing CN, the Hei faces ("黑体", "幼圆", ...)
// to WenQuanYi Zen Hei Mono, both with Latin characters half as wide as a
// Chinese one; the other faces to the Noto CJK families. Names not known
// map to the Noto sans family, so no name depends on the machine's other
// fonts.
QString fontFamilyFor(const QString& windowsName);
// The face names a screen may store and the font dialog offers: the Windows
// names mapped above, then the installed families themselves.
QStringList fontNames();

} // namespace Platform
