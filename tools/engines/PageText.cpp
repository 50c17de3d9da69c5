/*
 * Makes text fit for a result page, and writes counts and rank ranges as the pages show them.
 * htmlText first escapes the markup characters, then breaks the marker texts that escaping leaves
 * whole; it takes them from kStandInTable through a list built once, on the first call. The
 * markers of all engines are broken on any engine's page.
 */
#include "PageText.h"

#include <vector>

#include "StandInTable.h"
#include "Words.h"

namespace skimora::engines {

namespace {

// The readers' marker texts without an angle bracket, in lower case, engine by engine.
const std::vector<std::string>& lowerCaseMarkers() {
    static const std::vector<std::string> markers = [] {
        std::vector<std::string> out;
        for (const StandInRow& row : kStandInTable) {
            for (const std::string_view marker : row.markers) {
                // An empty marker would be found at position 0 of any text, and the loop in
                // htmlText would never end.
                if (!marker.empty()) {
                    out.push_back(lowerAscii(marker));
                }
            }
        }
        return out;
    }();
    return markers;
}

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
    // Each round breaks one marker and searches a new lower-case copy, as the replacement shifts
    // later positions. "Next Page" becomes "&#78;ext Page".
    for (bool changed = true; changed;) {
        changed = false;
        const std::string lower = lowerAscii(out);
        for (const std::string& marker : lowerCaseMarkers()) {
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
    // Widened before the sign is dropped, as the lowest 32-bit value has no positive counterpart.
    const std::string digits = std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : n);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left are a multiple of three: in 1234567 at
        // i = 1 and i = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

std::string rankRange(std::int32_t offset, std::size_t count) {
    // Without hits there is no first rank to show. Offset 10 with 10 hits gives "11 - 20".
    if (count == 0) {
        return std::to_string(offset);
    }
    return std::to_string(offset + 1) + " - " +
           std::to_string(offset + static_cast<std::int64_t>(count));
}

}  // namespace skimora::engines
