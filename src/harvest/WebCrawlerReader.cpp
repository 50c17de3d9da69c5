#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "EngineTable.h"
#include "PageLines.h"
#include "ReaderCuts.h"

namespace skimora {

using namespace readercuts;

namespace {

constexpr std::string_view kSearchOptions = "Search Options";
constexpr std::string_view kEnd = "<FORM ACTION=\"/cgi-bin/WebQuery\"";
constexpr std::string_view kBlank = " ";
constexpr std::string_view kTagEnd = ">";

// The text after the first blank; the whole text when it has none.
std::string_view afterBlank(std::string_view s) {
    return textFrom(s, after(posOf(kBlank, s), kBlank));
}

}  // namespace

void readWebCrawlerPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::WebCrawler;
    bool harvesting = false;  // on from "Search Options"
    for (const std::string_view line : lines) {
        if (has(line, kNoResultsFound)) {
            break;
        }
        // Read until a positive total is stored; the next run start clears it.
        if (h.state.engineTotal[kEngine] <= 0 && has(line, "Top") && has(line, "of")) {
            const std::string s = noCommas(afterBlank(afterBlank(afterBlank(line))));
            h.state.engineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        // "Search Options" switches harvesting on and keeps its own line from being a hit.
        if (!harvesting && has(line, kSearchOptions)) {
            harvesting = true;
        }
        if (harvesting && has(line, kEnd)) {
            break;
        }
        if (harvesting) {
            const Pos p = posOfAny(kHitAnchor, line);
            if (p > 0 && !has(line, kSearchOptions)) {
                const std::string_view area = addressArea(line, p);
                const std::string_view address = standardAddress(area);
                const std::string_view title =
                    textBefore(textFrom(area, after(posOf(kTagEnd, area), kTagEnd)), "<");
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
