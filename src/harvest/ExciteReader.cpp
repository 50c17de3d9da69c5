#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "EngineTable.h"
#include "PageLines.h"
#include "ReaderCuts.h"

namespace skimora {

using namespace readercuts;

namespace {

constexpr std::string_view kEnd = "Try Your Search on WebCrawler";
constexpr std::string_view kTotal = "<small><a href=/search.gw?layout=about&num=";
constexpr std::string_view kSwitch = "by Web site</a>";
// On the total line the first "m=" ends the "num=" of the total text.
constexpr std::string_view kNumberTag = "m=";

}  // namespace

void readExcitePage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Excite;
    bool harvesting = false;  // on from "by Web site</a>"
    for (const std::string_view line : lines) {
        if (has(line, kNoResultsFound)) {
            break;
        }
        if (!harvesting && has(line, kTotal)) {
            const Pos m = posOf(kNumberTag, line);
            // The number runs up to the next "&": "num=1234&" gives "1234".
            const std::string s = noCommas(textBefore(textFrom(line, after(m, kNumberTag)), "&"));
            h.state.engineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        if (!harvesting && has(line, kSwitch)) {
            harvesting = true;
        }
        // Tested only once hits have started, so the same text higher up doesn't stop the walk; a
        // link on this line isn't taken.
        if (harvesting && has(line, kEnd)) {
            break;
        }
        if (harvesting) {
            // Positions count from 1, and 0 means no link.
            if (const Pos p = posOfAny(kHitAnchor, line); p > 0) {
                const std::string_view address = standardAddress(addressArea(line, p));
                const std::string_view title = titleAfterTag(line, "</A>");
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
