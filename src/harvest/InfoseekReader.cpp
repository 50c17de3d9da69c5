#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "EngineTable.h"
#include "PageLines.h"
#include "ReaderCuts.h"

namespace skimora {

using namespace readercuts;

namespace {

constexpr std::string_view kHideSummaries = "Hide summaries";
constexpr std::string_view kTotal = "Infoseek found";

}  // namespace

void readInfoseekPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Infoseek;
    bool harvesting = false;  // on at the first "Hide summaries"; the second ends the hits
    for (const std::string_view line : lines) {
        if (has(line, kNoResultsFound)) {
            break;
        }
        // Unlike the other engines, Infoseek's total is read once per run: while none is
        // stored, until the next run start clears it.
        if (h.state.engineTotal[kEngine] == 0) {
            if (const Pos t = posOf(kTotal, line); t > 0) {
                // The number starts past the blank behind the text.
                const std::string digits = noCommas(textFrom(line, after(t, kTotal) + 1));
                const std::int32_t n = toNumber(trimmed(digits));
                h.state.engineTotal[kEngine] = n;
                // The label shows the number converted, not the text cut.
                h.view.showEngineTotal(kEngine, bracketed(std::to_string(n)));
            }
        }
        if (has(line, kHideSummaries)) {
            if (harvesting) {
                break;
            }
            harvesting = true;
        }
        if (harvesting) {
            if (const Pos p = posOfAny(kHitAnchor, line); p > 0) {
                const std::string_view address = standardAddress(addressArea(line, p));
                const std::string_view title = titleAfterTag(line, "</a>");
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
