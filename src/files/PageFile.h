#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "FileError.h"
#include "PageLines.h"

namespace skimora {

// The most of a page that is read: a result page is under 100 KiB, and a fetch keeps no more
// than this in the scratch file.
inline constexpr std::size_t kPageByteLimit = std::size_t{32} << 20;

// A page loaded from a file: its bytes and its lines.
class PageText {
public:
    PageText() = default;
    explicit PageText(std::string bytes) : bytes_(std::move(bytes)) {}

    std::string_view bytes() const { return bytes_; }
    PageLines lines() const { return PageLines(bytes_); }

private:
    std::string bytes_;
};

// Loads the file, or its first `limit` bytes when it is longer; throws FileError
// "Cannot open file <path>" when it cannot be opened or read, or is no plain file (a FIFO or a
// device would block or never end).
PageText loadPageLines(const std::string& path, std::size_t limit = kPageByteLimit);

}  // namespace skimora
