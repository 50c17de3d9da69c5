#pragma once

#include <string>
#include <string_view>

#include "TextCuts.h"

// Cuts shared by the page readers. Internal to the harvesting library.
namespace skimora::readercuts {

// The nothing-found text of every engine but Yahoo.
inline constexpr std::string_view kNoResultsFound = "No Results Found";

// The anchor of a hit line, upper case for posOfAny.
inline constexpr std::string_view kHitAnchor = "<A HREF=\"HTTP://";

// Where in the anchor the address starts: its first letter is the scheme's, behind the quote.
inline constexpr Pos kAddressInAnchor = static_cast<Pos>(kHitAnchor.find("HTTP"));

// The standard address area is at most the line's length less this. It only ever shortens an
// area that starts at the line's tenth character (the anchor opening the line), by the line's
// last character: from any later start the rest of the line is no longer than that.
inline constexpr Pos kAreaShortOfLine = 10;

// The quote and angle bracket that end an anchor's opening tag, before the link's text.
inline constexpr std::string_view kTagClose = "\">";

inline bool has(std::string_view line, std::string_view x) {
    return posOf(x, line) > 0;
}

// The same, with x (in upper case) found in any letter case.
inline bool hasAny(std::string_view line, std::string_view x) {
    return posOfAny(x, line) > 0;
}

inline constexpr Pos lengthOf(std::string_view text) {
    return static_cast<Pos>(text.size());
}

// The position just behind `marker` found at `at`. For a marker not found (at 0) it is the
// marker's length: a cut from there starts as if the marker had opened the text.
inline Pos after(Pos at, std::string_view marker) {
    return at + lengthOf(marker);
}

// The rest of the line from the address of the anchor at p on, at most L - 10 characters.
inline std::string_view addressArea(std::string_view line, Pos p) {
    return textFrom(line, p + kAddressInAnchor, lengthOf(line) - kAreaShortOfLine);
}

// The standard address: the address area up to its first double quote.
inline std::string_view standardAddress(std::string_view area) {
    return textBefore(area, "\"");
}

// The title behind the line's first quote-and-angle-bracket pair, up to `closing` (matched
// exactly); empty when `closing` is missing.
inline std::string_view titleAfterTag(std::string_view line, std::string_view closing) {
    return textBefore(textFrom(line, after(posOf(kTagClose, line), kTagClose)), closing);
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
