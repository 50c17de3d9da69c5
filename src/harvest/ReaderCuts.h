#pragma once

#include <string>
#include <string_view>

#include "PageMarks.h"
#include "TextCuts.h"

// Cuts shared by the page readers. Internal to the harvesting library.
namespace skimora::readercuts {

// The anchor of a hit line, upper case for posOfAny.
inline constexpr std::string_view kHitAnchor = "<A HREF=\"HTTP://";

// Where the anchor starts in the line; 0 when the line is no hit line. The address's first
// letter stands 9 characters behind it (after the opening quote).
inline Pos hitAnchor(std::string_view line) {
    return posOfAny(kHitAnchor, line);
}

// The anchor as one of the texts a reader tests every line for (PageMarks).
inline constexpr LineMarker kHitMarker = {kHitAnchor, true};

inline bool has(std::string_view line, std::string_view x) {
    return posOf(x, line) > 0;
}

// The rest of the line from the address on, at most L - 10 characters.
inline std::string_view addressArea(std::string_view line, Pos p) {
    return textFrom(line, p + 9, static_cast<Pos>(line.size()) - 10);
}

// The standard address: the address area up to its first double quote.
inline std::string_view standardAddress(std::string_view area) {
    return textBefore(area, "\"");
}

// The title behind the line's first quote-and-angle-bracket pair, up to `closing` (matched
// exactly); empty when `closing` is missing.
inline std::string_view titleAfterTag(std::string_view line, std::string_view closing) {
    return textBefore(textFrom(line, posOf("\">", line) + 2), closing);
}

// The caption of a total label: the text in square brackets.
inline std::string bracketed(std::string_view text) {
    std::string caption;
    caption.reserve(text.size() + 2);
    caption += '[';
    caption += text;
    caption += ']';
    return caption;
}

}  // namespace skimora::readercuts
