#pragma once

#include <string_view>
#include <vector>

namespace skimora::fuzz {

// The lines of a text by their definition, a character at a time: the text ends at its first
// NUL, and a line at CR LF, at CR or at LF, which are not part of it.
inline std::vector<std::string_view> referenceLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n') {
            ++j;
        }
        lines.push_back(text.substr(i, j - i));
        if (j + 1 < text.size() && text[j] == '\r' && text[j + 1] == '\n') {
            ++j;
        }
        i = j + 1;
    }
    return lines;
}

}  // namespace skimora::fuzz
