#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "EngineTable.h"
#include "PageLines.h"
#include "ReaderCuts.h"

namespace skimora {

using namespace readercuts;

namespace {

constexpr std::string_view kBreakdown = "Breakdown:";
constexpr std::string_view kTotal = "Results</i></b></font>";
constexpr std::string_view kLinkEnd = "</A>";

// The total's number stands at this column of the total line, whatever precedes it.
constexpr Pos kTotalColumn = 66;

}  // namespace

void readHotBotPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::HotBot;
    bool harvesting = false;  // on at the first "Breakdown:"; the second ends the hits
    for (const std::string_view line : lines) {
        if (has(line, kNoResultsFound)) {
            break;
        }
        if (has(line, kBreakdown)) {
            if (harvesting) {
                break;
            }
            harvesting = true;
        }
        if (has(line, kTotal)) {
            const std::string s = noCommas(textBefore(textFrom(line, kTotalColumn), " "));
            h.state.engineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        if (harvesting) {
            if (const Pos p = posOfAny(kHitAnchor, line); p > 0) {
                const std::string_view area = addressArea(line, p);
                const std::string_view address = standardAddress(area);
                // The title is the text of the second link on the line.
                std::string_view b = textFrom(area, after(posOf(kLinkEnd, area), kLinkEnd));
                b = textFrom(b, after(posOf(kTagClose, b), kTagClose));
                const std::string_view title = textBefore(b, kLinkEnd);
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
