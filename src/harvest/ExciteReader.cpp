#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

namespace {

// What every line is tested for once harvesting is on.
enum { kNothing, kEnd, kHit };
constexpr std::array<LineMarker, 3> kEveryLine = {{
    {"No Results Found"},
    {"Try Your Search on WebCrawler"},
    kHitMarker,
}};

}  // namespace

void readExcitePage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Excite;
    std::int32_t harvesting = 0;
    for (const std::string_view line : lines) {
        const LineMarks<kEveryLine> marks(line);
        if (marks.has(kNothing)) {
            break;
        }
        if (harvesting == 0 && has(line, "<small><a href=/search.gw?layout=about&num=")) {
            // The first "m=" of the line; on the expected line it ends the "num=" above.
            const Pos m = posOf("m=", line);
            const std::string s = noCommas(textBefore(textFrom(line, m + 2), "&"));
            h.state.engineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        // Once on, the switch stays on: the text need not be looked for again.
        if (harvesting == 0 && has(line, "by Web site</a>")) {
            harvesting = 1;
        }
        if (harvesting == 1 && marks.has(kEnd)) {
            break;
        }
        if (harvesting > 0) {
            if (const Pos p = marks.at(kHit); p > 0) {
                const std::string_view address = standardAddress(addressArea(line, p));
                const std::string_view title = titleAfterTag(line, "</A>");
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
