#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "EngineTable.h"
#include "PageLines.h"
#include "ReaderCuts.h"

namespace skimora {

using namespace readercuts;

namespace {

constexpr std::string_view kTotal = "matches were found";
constexpr std::string_view kPages = "Pages:";
constexpr std::string_view kAbout = "About ";
constexpr std::string_view kBold = "<b>";

// Without "About " the total's bold number stands within this many characters ahead of the
// total text.
constexpr Pos kNumberAhead = 15;

// A hit line's indent: an anchor that starts in it is no hit.
constexpr Pos kIndent = 7;

// The total text of a "matches were found" line at position m.
std::string totalText(std::string_view line, Pos m) {
    if (const Pos a = posOf(kAbout, line); a > 0) {
        // The number stands in bold behind "About ": the bold tag is skipped, not looked for.
        return noCommas(textBefore(textFrom(line, after(a, kAbout) + lengthOf(kBold)), "<"));
    }
    const std::string_view piece = textBefore(textFrom(line, m - kNumberAhead), " ");
    return noCommas(textBefore(textFrom(piece, after(posOf(kBold, piece), kBold)), "<"));
}

}  // namespace

void readAltaVistaPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::AltaVista;
    bool harvesting = false;  // on from the total line
    for (const std::string_view line : lines) {
        if (has(line, kNoResultsFound)) {
            break;
        }
        if (const Pos m = posOf(kTotal, line); m > 0) {
            harvesting = true;
            const std::string s = totalText(line, m);
            h.state.engineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        if (has(line, kPages)) {
            break;
        }
        if (harvesting) {
            const std::string_view rest = textFrom(line, kIndent + 1);
            if (const Pos p = posOfAny(kHitAnchor, rest); p > 0) {
                const std::string_view area = addressArea(rest, p);
                const std::string_view address = standardAddress(area);
                const std::string_view title =
                    textBefore(textFrom(area, after(posOf(kBold, area), kBold)), "</b>");
                // An address holding an escape (%) is left out.
                if (!has(address, "%")) {
                    acceptHit(h, kEngine, title, address);
                }
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
