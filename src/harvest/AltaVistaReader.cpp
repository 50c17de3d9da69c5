#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

namespace {

// The total text of a "matches were found" line at position m.
std::string totalText(std::string_view line, Pos m) {
    if (const Pos a = posOf("About ", line); a > 0) {
        return noCommas(textBefore(textFrom(line, a + 9), "<"));
    }
    // Without "About " the number stands in bold somewhat ahead of the text.
    const std::string_view piece = textBefore(textFrom(line, m - 15), " ");
    return noCommas(textBefore(textFrom(piece, posOf("<b>", piece) + 3), "<"));
}

// The texts the lines are tested for, each where its rule asks.
enum { kNothing, kTotal, kPages, kHit };
constexpr std::array<LineMarker, 4> kEveryLine = {{
    {"No Results Found"},
    {"matches were found"},
    {"Pages:"},
    kHitMarker,
}};

}  // namespace

void readAltaVistaPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::AltaVista;
    std::int32_t harvesting = 0;
    PageMarks<kEveryLine> marks(lines);
    for (const std::string_view line : lines) {
        marks.moveTo(line);
        if (marks.has(kNothing)) {
            break;
        }
        if (const Pos m = marks.at(kTotal); m > 0) {
            harvesting = 1;
            const std::string s = totalText(line, m);
            h.state.engineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        if (marks.has(kPages)) {
            break;
        }
        if (harvesting > 0) {
            // The first 7 characters of a hit line are its indent; an anchor there is no hit.
            const std::string_view rest = textFrom(line, 8);
            // The line's first anchor, unless it stands in the indent.
            const Pos inLine = marks.at(kHit);
            const Pos p = inLine > 7 ? inLine - 7 : inLine > 0 ? hitAnchor(rest) : 0;
            if (p > 0) {
                const std::string_view area = addressArea(rest, p);
                const std::string_view address = standardAddress(area);
                const std::string_view title =
                    textBefore(textFrom(area, posOf("<b>", area) + 3), "</b>");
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
