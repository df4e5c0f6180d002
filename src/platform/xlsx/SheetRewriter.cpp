/*
 * Streams a worksheet's XML from any chunking into the ZipWriter, copying text between tags
 * unchanged and holding each tag whole in tag_ until its closing '>' (one outside quoted values)
 * arrives. processTag then rewrites the style index of c, row and col tags through xfMap_, and
 * adds or removes tabSelected on sheetView to match selected_. Output gathers in buf_ and is
 * written out once it reaches 1 MiB. inTag_ and quote_ carry parse state from one feed call to the
 * next, and finish must come last to emit any unfinished tag and the buffered rest.
 */
#include "platform/xlsx/SheetRewriter.h"

#include "platform/xlsx/Zip.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Xlsx {

SheetRewriter::SheetRewriter(const std::vector<int>& xfMap, bool selected, ZipWriter& out)
    : xfMap_(xfMap), selected_(selected), out_(out)
{
    // Matches the flush threshold in put, so appends up to that size need no reallocation.
    buf_.reserve(1 << 20);
}

void SheetRewriter::feed(const char* p, qsizetype n)
{
    const char* end = p + n;
    while (p < end) {
        if (!inTag_) {
            // Outside a tag, everything up to the next '<' is copied unchanged; a chunk with no
            // '<' is copied whole.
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
        // The tag up to its closing '>' (one outside quotes), taken whole.
        const char* from = p;
        bool closed = false;
        while (p < end && !closed) {
            if (quote_) {
                // Inside a quoted value the scan jumps to the matching quote; if the chunk ends
                // first, quote_ stays set and the next feed resumes inside the quote.
                const char* q = static_cast<const char*>(std::memchr(p, quote_, size_t(end - p)));
                if (!q) {
                    p = end;
                    break;
                }
                quote_ = 0;
                p = q + 1;
                continue;
            }
            const char c = *p++;
            if (c == '"' || c == '\'')
                quote_ = c;
            else if (c == '>')
                closed = true;
        }
        // A tag split across chunks grows in tag_ here, and processTag runs only once its '>' is
        // seen.
        tag_.append(from, size_t(p - from));
        if (closed) {
            inTag_ = false;
            processTag();
        }
    }
}

void SheetRewriter::finish()
{
    // A tag cut off by the end of input is written as it stands, without rewriting.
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

// The value of the attribute whose key (space, name, '=' and quote) is
// given: [begin, end) of its text.
bool SheetRewriter::findAttr(std::string_view key, size_t& begin, size_t& end) const
{
    // The key carries its leading space and '=' so that, for example, " s=\"" does not match
    // inside " style=\""; the value ends at the next double quote.
    size_t at = std::string_view(tag_).find(key);
    if (at == std::string_view::npos)
        return false;
    begin = at + key.size();
    end = tag_.find('"', begin);
    return end != std::string::npos;
}

void SheetRewriter::remap(std::string_view key)
{
    size_t b, e;
    if (!findAttr(key, b, e))
        return;
    // atoi stops at the closing quote. For s="5" with xfMap_[5] == 12 the value becomes "12";
    // negative, out-of-range or unchanged indexes leave the tag as it is.
    int v = std::atoi(tag_.c_str() + b);
    if (v >= 0 && size_t(v) < xfMap_.size() && xfMap_[size_t(v)] != v) {
        char digits[16];
        const char* last = std::to_chars(digits, digits + sizeof digits, xfMap_[size_t(v)]).ptr;
        tag_.replace(b, e - b, digits, size_t(last - digits));
    }
}

void SheetRewriter::processTag()
{
    // The element name.
    size_t i = 1;
    // The name runs from after '<' to the first space, '>' or '/', so an end tag such as "</c>"
    // gives an empty name and passes unchanged.
    while (i < tag_.size() && tag_[i] != ' ' && tag_[i] != '>' && tag_[i] != '/')
        ++i;
    std::string_view name(tag_.data() + 1, i - 1);
    if (name == "c" || name == "row") {
        remap(" s=\"");
    } else if (name == "col") {
        remap(" style=\"");
    } else if (name == "sheetView") {
        size_t b, e;
        bool has = findAttr(" tabSelected=\"", b, e);
        // Erases from the attribute's leading space through its closing quote, e.g. the whole text
        // ` tabSelected="1"`.
        if (has && !selected_)
            tag_.erase(b - std::strlen(" tabSelected=\""), e + 1 - (b - std::strlen(" tabSelected=\"")));
        else if (!has && selected_)
            tag_.insert(i, " tabSelected=\"1\"");
    }
    // Every completed tag, changed or not, goes out here in its original order.
    put(tag_.data(), qsizetype(tag_.size()));
}

} // namespace Xlsx
