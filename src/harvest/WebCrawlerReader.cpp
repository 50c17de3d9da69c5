#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

namespace {

// The text after the first blank; the whole text when it has none.
std::string_view afterBlank(std::string_view s) {
    return textFrom(s, posOf(" ", s) + 1);
}

// The texts the lines are tested for, each where its rule asks.
enum { kNothing, kSearchOptions, kEnd, kHit, kTop, kOf };
constexpr std::array<LineMarker, 6> kEveryLine = {{
    {"No Results Found"},
    {"Search Options"},
    {"<FORM ACTION=\"/cgi-bin/WebQuery\""},
    kHitMarker,
    {"Top"},
    {"of"},
}};

}  // namespace

void readWebCrawlerPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::WebCrawler;
    std::int32_t harvesting = 0;
    PageMarks<kEveryLine> marks(lines);
    for (const std::string_view line : lines) {
        marks.moveTo(line);
        if (marks.has(kNothing)) {
            break;
        }
        // Read until a positive total is stored; the next run start clears it.
        if (h.state.engineTotal[kEngine] <= 0 && marks.has(kTop) && marks.has(kOf)) {
            const std::string s = noCommas(afterBlank(afterBlank(afterBlank(line))));
            h.state.engineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        // "Search Options" switches harvesting on and keeps its own line from being a hit;
        // once the switch is on it only matters on hit lines.
        if (harvesting == 0 && marks.has(kSearchOptions)) {
            harvesting = 1;
        }
        if (harvesting == 1 && marks.has(kEnd)) {
            break;
        }
        if (harvesting > 0) {
            const Pos p = marks.at(kHit);
            if (p > 0 && !marks.has(kSearchOptions)) {
                const std::string_view area = addressArea(line, p);
                const std::string_view address = standardAddress(area);
                const std::string_view title =
                    textBefore(textFrom(area, posOf(">", area) + 1), "<");
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
