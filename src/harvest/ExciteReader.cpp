#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

namespace {

// The texts the lines are tested for, each where its rule asks.
enum { kNothing, kEnd, kHit, kTotal, kSwitch };
constexpr std::array<LineMarker, 5> kEveryLine = {{
    {"No Results Found"},
    {"Try Your Search on WebCrawler"},
    kHitMarker,
    {"<small><a href=/search.gw?layout=about&num="},
    {"by Web site</a>"},
}};

}  // namespace

void readExcitePage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Excite;
    std::int32_t harvesting = 0;
    PageMarks<kEveryLine> marks(lines);
    for (const std::string_view line : lines) {
        marks.moveTo(line);
        if (marks.has(kNothing)) {
            break;
        }
        if (harvesting == 0 && marks.has(kTotal)) {
            // The first "m=" of the line; on the expected line it ends the "num=" above.
            const Pos m = posOf("m=", line);
            const std::string s = noCommas(textBefore(textFrom(line, m + 2), "&"));
            h.state.engineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        // Once on, the switch stays on: the text need not be looked for again.
        if (harvesting == 0 && marks.has(kSwitch)) {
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
