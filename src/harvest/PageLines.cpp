#include "PageLines.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace skimora {

PageLines splitPageLines(std::string_view text) {
    const auto nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    PageLines lines;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n') {
            ++q;
        }
        lines.emplace_back(p, static_cast<std::size_t>(q - p));
        if (q < end && *q == '\r') {
            ++q;
            if (q < end && *q == '\n') {
                ++q;
            }
        } else if (q < end) {
            ++q;
        }
        p = q;
    }
    return lines;
}

PageText& PageText::operator=(PageText&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    const char* const from = other.bytes.data();
    bytes = std::move(other.bytes);
    lines = std::move(other.lines);
    if (bytes.data() != from) {
        for (std::string_view& line : lines) {
            line = std::string_view(bytes.data() + (line.data() - from), line.size());
        }
    }
    return *this;
}

PageText loadPageLines(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        throw FileError("Cannot open file " + path);
    }
    PageText page;
    char buf[65536];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
        page.bytes.append(buf, n);
        if (n < sizeof buf) {
            if (std::ferror(f.get())) {
                throw FileError("Cannot open file " + path);
            }
            break;
        }
    }
    page.lines = splitPageLines(page.bytes);
    return page;
}

}  // namespace skimora
