#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string_view>
#include <type_traits>

#include "PageLines.h"
#include "TextCuts.h"
#include "TextSearch.h"

// The fixed texts a reader tests its page's lines for. No such text holds a character that
// ends a line, so each occurrence in the page lies inside one line; each text is looked for
// through the whole page at once, up to its next occurrence, rather than line by line, so the
// search runs in long stretches and passes over every byte once, however short the lines.
// Internal to the harvesting library.
namespace skimora {

// One such text: matched exactly (posOf) or, with anyCase, in any letter case (posOfAny; the
// text is then written in upper case).
struct LineMarker {
    std::string_view text;
    bool anyCase = false;
};

namespace pagemarks {

// Each marker at least two characters long (the search compares its first and last apart),
// in upper case where letter case does not count (else posOfAny finds it nowhere), and free of
// CR, LF and NUL (an occurrence must stay inside one line).
template <std::size_t N>
constexpr bool fitForPageSearch(const std::array<LineMarker, N>& set) {
    for (const LineMarker& m : set) {
        if (m.text.size() < 2) {
            return false;
        }
        for (char c : m.text) {
            if ((m.anyCase && c >= 'a' && c <= 'z') || c == '\r' || c == '\n' || c == '\0') {
                return false;
            }
        }
    }
    return true;
}

}  // namespace pagemarks

// Where each marker of Set first stands in the line the page has been moved to: at(k) is
// posOf(Set[k].text, line), or posOfAny for a marker in any case, and has(k) is at(k) > 0. A
// marker is looked for only when it is asked for, so a text a reader asks about only now and
// then costs only then. Lines are visited first to last, as a reader walks them.
template <const auto& Set>
class PageMarks {
    static_assert(pagemarks::fitForPageSearch(Set),
                  "markers of two or more characters, in upper case where case does not "
                  "count, without line ends");
    static constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(Set)>>;

public:
    explicit PageMarks(const PageLines& lines) : text_(lines.text()) {
        next_.fill(-1);
        from_.fill(0);
        to_.fill(0);
    }

    // The line to answer for: one of the page's lines.
    void moveTo(std::string_view line) {
        start_ = line.data() - text_.data();
        end_ = start_ + static_cast<Pos>(line.size());
    }

    Pos at(std::size_t k) {
        const auto size = static_cast<Pos>(Set[k].text.size());
        if (end_ - start_ < size) {
            return 0;  // the line is too short to hold it
        }
        const Pos next = nextIn(k, end_ - size);
        return next <= end_ - size ? next - start_ + 1 : 0;
    }
    bool has(std::size_t k) { return at(k) > 0; }

private:
    static constexpr Pos kNone = std::numeric_limits<Pos>::max() / 2;
    // How far ahead of the line a search for a rare marker looks at a time: near enough that
    // the bytes it reads are still at hand in the processor's cache when their lines are
    // read, far enough to run in long stretches.
    static constexpr Pos kWindow = 16 * 1024;

    // The start of marker k's first occurrence from the line's start up to `last` (kNone if
    // there is none; it may tell one further on). Invariant: no occurrence starts in
    // [from_[k], next_[k]) nor, when next_[k] is kNone, in [from_[k], to_[k]).
    Pos nextIn(std::size_t k, Pos last) {
        if (from_[k] <= start_ && next_[k] >= start_ && (next_[k] != kNone || to_[k] > last)) {
            return next_[k];
        }
        const LineMarker& m = Set[k];
        const auto size = static_cast<Pos>(m.text.size());
        const auto length = static_cast<Pos>(text_.size());
        // The starts from the line's on, at least those inside it and a window's worth.
        const Pos to = std::min(std::max(last + 1, start_ + kWindow), length - size + 1);
        const std::string_view area = text_.substr(
            static_cast<std::size_t>(start_), static_cast<std::size_t>(to - start_ + size - 1));
        const std::size_t at = textsearch::find(m.text, area, m.anyCase);
        from_[k] = start_;
        to_[k] = to;
        next_[k] = at == std::string_view::npos ? kNone : start_ + static_cast<Pos>(at);
        return next_[k];
    }

    std::string_view text_;
    Pos start_ = 0;  // the line's place in the text
    Pos end_ = 0;
    std::array<Pos, N> next_;
    std::array<Pos, N> from_;
    std::array<Pos, N> to_;
};

}  // namespace skimora
