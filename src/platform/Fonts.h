#pragma once
// Windows font names used by the screens and prints map to the installed
// CJK fonts, the same on every machine of the project.

#include <QString>

namespace Platform {

// Registers the substitutions and sets the application's font.
void installFonts();
// The installed family a Windows font name maps to: one of the Noto CJK
// families of fonts-noto-cjk ("宋体" → Noto Serif CJK SC); names not known
// map to the sans family, so no name depends on the machine's other fonts.
QString fontFamilyFor(const QString& windowsName);

} // namespace Platform
