#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace skimora {

// A file or page that could not be opened or read.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most of a page that is read: a result page is under 100 KiB, and a fetch keeps no more
// than this in the scratch file.
inline constexpr std::size_t kPageByteLimit = std::size_t{32} << 20;

// The lines of a text: the text ends at its first NUL, and a line at a CR, a LF or a CR LF
// (one break), which are not part of it. The lines are found one by one as they are walked,
// so a page costs no memory beyond its bytes whatever its lines; each line is a view of the
// text, which must outlive it.
class PageLines {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        Iterator() = default;
        std::string_view operator*() const {
            return {at_, static_cast<std::size_t>(lineEnd_ - at_)};
        }
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        friend class PageLines;
        // The line that starts at `at`, if one does: none at the end.
        Iterator(const char* at, const char* end);

        const char* at_ = nullptr;  // the line's first character; null past the last line
        const char* lineEnd_ = nullptr;
        const char* end_ = nullptr;
    };

    PageLines() = default;
    explicit PageLines(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

    Iterator begin() const { return Iterator(text_.data(), text_.data() + text_.size()); }
    Iterator end() const { return {}; }

private:
    std::string_view text_;  // up to the first NUL
};

// A page loaded from a file: its bytes, held in one block of their size, and its lines.
class PageText {
public:
    PageText() = default;
    PageText(std::unique_ptr<char[]> bytes, std::size_t size)
        : bytes_(std::move(bytes)), size_(size) {}

    std::string_view bytes() const { return {bytes_.get(), size_}; }
    PageLines lines() const { return PageLines(bytes()); }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// Loads the file, or its first `limit` bytes when it is longer, in one block of that size;
// throws FileError "Cannot open file <path>" when it cannot be opened or read, or is no regular
// file (a FIFO or a device would block or never end).
PageText loadPageLines(const std::string& path, std::size_t limit = kPageByteLimit);

}  // namespace skimora
