#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skimora {

using PageLines = std::vector<std::string_view>;

// A file or page that could not be opened or read.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text split into lines at CR, LF and CR LF; a NUL ends the text. The views point into
// `text`, which must outlive them.
PageLines splitPageLines(std::string_view text);

// A page loaded from a file: its bytes and its lines.
struct PageText {
    std::string bytes;
    PageLines lines;

    PageText() = default;
    PageText(const PageText&) = delete;
    PageText& operator=(const PageText&) = delete;
    PageText(PageText&& other) noexcept { *this = std::move(other); }
    // The views follow the bytes: a short text lives inside the string and is copied, not moved.
    PageText& operator=(PageText&& other) noexcept;
};

// Loads the file whole and splits it; throws FileError "Cannot open file <path>".
PageText loadPageLines(const std::string& path);

}  // namespace skimora
