#pragma once
// Copies a generated worksheet part into the output package as it streams
// by, giving its cells, rows and columns the target's format indexes and its
// sheet view the target's tab selection.

#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

namespace Xlsx {

class ZipWriter;

class SheetRewriter {
public:
    SheetRewriter(const std::vector<int>& xfMap, bool selected, ZipWriter& out);

    void feed(const char* p, qsizetype n);
    void finish();

private:
    void put(const char* p, qsizetype n);
    void flush();
    bool findAttr(std::string_view key, size_t& begin, size_t& end) const;
    void remap(std::string_view key);
    void processTag();

    const std::vector<int>& xfMap_;
    bool selected_;
    ZipWriter& out_;
    std::string buf_;
    std::string tag_;
    bool inTag_ = false;
    char quote_ = 0;
};

} // namespace Xlsx
