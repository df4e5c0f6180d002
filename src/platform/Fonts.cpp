#include "platform/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace Platform {

namespace {
const char* const SerifCjk = "Noto Serif CJK SC";
const char* const SansCjk = "Noto Sans CJK SC";

struct Mapping {
    const char* windowsName;
    const char* family;
};
const Mapping mappings[] = {
    {"宋体", SerifCjk},      {"SimSun", SerifCjk},   {"新宋体", SerifCjk},     {"NSimSun", SerifCjk},
    {"仿宋", SerifCjk},      {"仿宋_GB2312", SerifCjk}, {"楷体", SerifCjk},    {"楷体_GB2312", SerifCjk},
    {"黑体", SansCjk},       {"SimHei", SansCjk},    {"微软雅黑", SansCjk},   {"Microsoft YaHei", SansCjk},
    {"MS Sans Serif", SansCjk}, {"Tahoma", SansCjk}, {"Arial", SansCjk},
};
} // namespace

QString fontFamilyFor(const QString& windowsName)
{
    for (const Mapping& m : mappings)
        if (windowsName.compare(QString::fromUtf8(m.windowsName), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(m.family);
    return windowsName;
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
