#include "PageText.h"

#include <array>

#include "Words.h"

namespace skimora::engines {

namespace {

constexpr std::array<std::string_view, 12> kMarkers = {
    "no results found",
    "hide summaries",
    "matches were found",
    "pages:",
    "breakdown:",
    "search options",
    "try your search on webcrawler",
    "infoseek found",
    "site matches for",
    "sorry, no matches were found containing",
    "next page",
    "by web site",
};

}  // namespace

std::string htmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        const std::string lower = lowerAscii(out);
        for (const std::string_view marker : kMarkers) {
            const std::size_t at = lower.find(marker);
            if (at != std::string::npos) {
                const auto c = static_cast<unsigned char>(out[at]);
                out.replace(at, 1, "&#" + std::to_string(c) + ";");
                changed = true;
                break;
            }
        }
    }
    return out;
}

std::string withCommas(std::int32_t n) {
    const std::string digits = std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : n);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

std::string rankRange(std::int32_t offset, std::size_t count) {
    if (count == 0) {
        return std::to_string(offset);
    }
    return std::to_string(offset + 1) + " - " +
           std::to_string(offset + static_cast<std::int64_t>(count));
}

}  // namespace skimora::engines
