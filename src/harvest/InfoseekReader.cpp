#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

namespace {

// The texts the lines are tested for, each where its rule asks.
enum { kNothing, kHideSummaries, kHit, kTotal };
constexpr std::array<LineMarker, 4> kEveryLine = {{
    {"No Results Found"},
    {"Hide summaries"},
    kHitMarker,
    {"Infoseek found"},
}};

}  // namespace

void readInfoseekPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Infoseek;
    std::int32_t hideSummaries = 0;  // first one starts the hits, the second ends them
    PageMarks<kEveryLine> marks(lines);
    for (const std::string_view line : lines) {
        marks.moveTo(line);
        if (marks.has(kNothing)) {
            break;
        }
        // Read once per run: a stored total other than 0 is kept until the next run clears it.
        if (h.state.engineTotal[kEngine] == 0) {
            if (const Pos t = marks.at(kTotal); t > 0) {
                const std::string digits = noCommas(textFrom(line, t + 15));
                const std::int32_t n = toNumber(trimmed(digits));
                h.state.engineTotal[kEngine] = n;
                h.view.showEngineTotal(kEngine, bracketed(std::to_string(n)));
            }
        }
        if (marks.has(kHideSummaries)) {
            if (hideSummaries == 1) {
                break;
            }
            ++hideSummaries;
        }
        if (hideSummaries > 0) {
            if (const Pos p = marks.at(kHit); p > 0) {
                const std::string_view address = standardAddress(addressArea(line, p));
                const std::string_view title = titleAfterTag(line, "</a>");
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
