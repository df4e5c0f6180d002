#include "platform/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace Platform {

namespace {
const char* const SerifCjk = "Noto Serif CJK SC";
const char* const SansCjk = "Noto Sans CJK SC";
const char* const MonoCjk = "Noto Sans Mono CJK SC";

struct Mapping {
    const char* windowsName;
    const char* family;
};
// Every name maps to one of the three families of fonts-noto-cjk, so text
// measures the same on every machine (a fontconfig fallback would differ).
const Mapping mappings[] = {
    // Serif faces.
    {"宋体", SerifCjk},
    {"SimSun", SerifCjk},
    {"新宋体", SerifCjk},
    {"NSimSun", SerifCjk},
    {"宋体-方正超大字符集", SerifCjk},
    {"仿宋", SerifCjk},
    {"仿宋_GB2312", SerifCjk},
    {"FangSong", SerifCjk},
    {"楷体", SerifCjk},
    {"楷体_GB2312", SerifCjk},
    {"KaiTi", SerifCjk},
    {"隶书", SerifCjk},
    {"LiSu", SerifCjk},
    {"华文宋体", SerifCjk},
    {"华文仿宋", SerifCjk},
    {"华文楷体", SerifCjk},
    {"华文中宋", SerifCjk},
    {"Times New Roman", SerifCjk},
    {"MS Serif", SerifCjk},
    {"Georgia", SerifCjk},
    {"Roman", SerifCjk},
    // Sans faces.
    {"黑体", SansCjk},
    {"SimHei", SansCjk},
    {"微软雅黑", SansCjk},
    {"Microsoft YaHei", SansCjk},
    {"幼圆", SansCjk},
    {"YouYuan", SansCjk},
    {"华文细黑", SansCjk},
    {"华文黑体", SansCjk},
    {"等线", SansCjk},
    {"MS Sans Serif", SansCjk},
    {"Microsoft Sans Serif", SansCjk},
    {"Tahoma", SansCjk},
    {"Arial", SansCjk},
    {"Arial Narrow", SansCjk},
    {"Verdana", SansCjk},
    {"Calibri", SansCjk},
    {"Segoe UI", SansCjk},
    {"System", SansCjk},
    {"Small Fonts", SansCjk},
    // Fixed-pitch faces.
    {"Courier New", MonoCjk},
    {"Courier", MonoCjk},
    {"Fixedsys", MonoCjk},
    {"Terminal", MonoCjk},
    {"Lucida Console", MonoCjk},
    {"Consolas", MonoCjk},
};

} // namespace

QString fontFamilyFor(const QString& windowsName)
{
    QString name = windowsName.trimmed();
    for (const Mapping& m : mappings)
        if (name.compare(QString::fromUtf8(m.windowsName), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(m.family);
    // The installed families themselves pass through.
    for (const char* f : {SerifCjk, SansCjk, MonoCjk})
        if (name.compare(QString::fromUtf8(f), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(f);
    // Any other name (empty included) gets the sans face rather than
    // whatever the machine happens to have.
    return QString::fromUtf8(SansCjk);
}

void installFonts()
{
    for (const Mapping& m : mappings)
        QFont::insertSubstitution(QString::fromUtf8(m.windowsName), QString::fromUtf8(m.family));
    QFont f(QString::fromUtf8(SansCjk));
    f.setPointSizeF(9);
    QApplication::setFont(f);
}

} // namespace Platform
