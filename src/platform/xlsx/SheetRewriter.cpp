#include "platform/xlsx/SheetRewriter.h"

#include "platform/xlsx/Zip.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Xlsx {

SheetRewriter::SheetRewriter(const std::vector<int>& xfMap, bool selected, ZipWriter& out)
    : xfMap_(xfMap), selected_(selected), out_(out)
{
    buf_.reserve(1 << 20);
}

void SheetRewriter::feed(const char* p, qsizetype n)
{
    const char* end = p + n;
    while (p < end) {
        if (!inTag_) {
            const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
            if (!lt) {
                put(p, end - p);
                return;
            }
            put(p, lt - p);
            inTag_ = true;
            tag_.assign(1, '<');
            p = lt + 1;
            continue;
        }
        char c = *p++;
        tag_.push_back(c);
        if (quote_) {
            if (c == quote_)
                quote_ = 0;
        } else if (c == '"' || c == '\'') {
            quote_ = c;
        } else if (c == '>') {
            inTag_ = false;
            processTag();
        }
    }
}

void SheetRewriter::finish()
{
    if (!tag_.empty() && inTag_)
        put(tag_.data(), qsizetype(tag_.size()));
    flush();
}

void SheetRewriter::put(const char* p, qsizetype n)
{
    if (n <= 0)
        return;
    buf_.append(p, size_t(n));
    if (buf_.size() >= (1 << 20))
        flush();
}

void SheetRewriter::flush()
{
    out_.write(buf_.data(), qsizetype(buf_.size()));
    buf_.clear();
}

// The value of attribute `name` in the tag: [begin, end) of its digits.
bool SheetRewriter::findAttr(const char* name, size_t& begin, size_t& end) const
{
    std::string key = std::string(" ") + name + "=\"";
    size_t at = tag_.find(key);
    if (at == std::string::npos)
        return false;
    begin = at + key.size();
    end = tag_.find('"', begin);
    return end != std::string::npos;
}

void SheetRewriter::remap(const char* name)
{
    size_t b, e;
    if (!findAttr(name, b, e))
        return;
    int v = std::atoi(tag_.c_str() + b);
    if (v >= 0 && size_t(v) < xfMap_.size())
        tag_.replace(b, e - b, std::to_string(xfMap_[size_t(v)]));
}

void SheetRewriter::processTag()
{
    // The element name.
    size_t i = 1;
    while (i < tag_.size() && tag_[i] != ' ' && tag_[i] != '>' && tag_[i] != '/')
        ++i;
    std::string_view name(tag_.data() + 1, i - 1);
    if (name == "c" || name == "row") {
        remap("s");
    } else if (name == "col") {
        remap("style");
    } else if (name == "sheetView") {
        size_t b, e;
        bool has = findAttr("tabSelected", b, e);
        if (has && !selected_)
            tag_.erase(b - std::strlen(" tabSelected=\""), e + 1 - (b - std::strlen(" tabSelected=\"")));
        else if (!has && selected_)
            tag_.insert(i, " tabSelected=\"1\"");
    }
    put(tag_.data(), qsizetype(tag_.size()));
}

} // namespace Xlsx
