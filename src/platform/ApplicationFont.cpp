// The application's font is the widgets' own: QApplication's, which also
// drops the style's fonts per widget class.

#include "platform/Fonts.h"

#include <QApplication>

namespace Platform {

void installFonts()
{
    substituteFonts();
    QApplication::setFont(applicationFont());
}

} // namespace Platform
