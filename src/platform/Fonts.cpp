#include "platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>

namespace Platform {

namespace {
const char* const SerifCjk = "Noto Serif CJK SC";
const char* const SansCjk = "Noto Sans CJK SC";
const char* const MonoCjk = "Noto Sans Mono CJK SC";
// The layouts were measured in faces whose Latin letters, digits and blanks
// are half as wide as a Chinese character; these two keep that.
const char* const MingHalfWidth = "AR PL UMing CN";
const char* const HeiHalfWidth = "WenQuanYi Zen Hei Mono";

struct Mapping {
    const char* windowsName;
    const char* family;
};
// Every name maps to an installed family, so text measures the same on every
// machine (a fontconfig fallback would differ).
const Mapping mappings[] = {
    // Ming, Fangsong, Kai and Li faces: half-width Latin.
    {"宋体", MingHalfWidth},
    {"SimSun", MingHalfWidth},
    {"新宋体", MingHalfWidth},
    {"NSimSun", MingHalfWidth},
    {"宋体-方正超大字符集", MingHalfWidth},
    {"仿宋", MingHalfWidth},
    {"仿宋_GB2312", MingHalfWidth},
    {"FangSong", MingHalfWidth},
    {"楷体", MingHalfWidth},
    {"楷体_GB2312", MingHalfWidth},
    {"KaiTi", MingHalfWidth},
    {"隶书", MingHalfWidth},
    {"LiSu", MingHalfWidth},
    {"华文宋体", MingHalfWidth},
    {"华文仿宋", MingHalfWidth},
    {"华文楷体", MingHalfWidth},
    {"华文中宋", MingHalfWidth},
    // Hei and Yuan faces: half-width Latin.
    {"黑体", HeiHalfWidth},
    {"SimHei", HeiHalfWidth},
    {"幼圆", HeiHalfWidth},
    {"YouYuan", HeiHalfWidth},
    {"华文细黑", HeiHalfWidth},
    {"华文黑体", HeiHalfWidth},
    // Western serif faces.
    {"Times New Roman", SerifCjk},
    {"MS Serif", SerifCjk},
    {"Georgia", SerifCjk},
    {"Roman", SerifCjk},
    // Sans faces.
    {"微软雅黑", SansCjk},
    {"Microsoft YaHei", SansCjk},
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

// The installed families, which pass through as names.
const char* const installedFamilies[] = {SerifCjk, SansCjk, MonoCjk, MingHalfWidth, HeiHalfWidth};

} // namespace

QString fontFamilyFor(const QString& windowsName)
{
    QString name = windowsName.trimmed();
    for (const Mapping& m : mappings)
        if (name.compare(QString::fromUtf8(m.windowsName), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(m.family);
    for (const char* f : installedFamilies)
        if (name.compare(QString::fromUtf8(f), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(f);
    // Any other name (empty included) gets the sans face rather than
    // whatever the machine happens to have.
    return QString::fromUtf8(SansCjk);
}

QStringList fontNames()
{
    QStringList names;
    for (const Mapping& m : mappings)
        names << QString::fromUtf8(m.windowsName);
    for (const char* f : installedFamilies)
        names << QString::fromUtf8(f);
    return names;
}

void substituteFonts()
{
    for (const Mapping& m : mappings)
        QFont::insertSubstitution(QString::fromUtf8(m.windowsName), QString::fromUtf8(m.family));
}

QFont applicationFont()
{
    QFont f(QString::fromUtf8(SansCjk));
    f.setPointSizeF(9);
    return f;
}

} // namespace Platform
