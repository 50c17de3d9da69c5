#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace skimora {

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

}  // namespace skimora
