#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

namespace {

// The texts the lines are tested for, each where its rule asks.
enum { kNothing, kBreakdown, kTotal, kHit };
constexpr std::array<LineMarker, 4> kEveryLine = {{
    {"No Results Found"},
    {"Breakdown:"},
    {"Results</i></b></font>"},
    kHitMarker,
}};

}  // namespace

void readHotBotPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::HotBot;
    std::int32_t breakdowns = 0;  // first one starts the hits, the second ends them
    PageMarks<kEveryLine> marks(lines);
    for (const std::string_view line : lines) {
        marks.moveTo(line);
        if (marks.has(kNothing)) {
            break;
        }
        if (marks.has(kBreakdown)) {
            if (breakdowns == 1) {
                break;
            }
            ++breakdowns;
        }
        if (marks.has(kTotal)) {
            // The number stands at a fixed column of the line.
            const std::string s = noCommas(textBefore(textFrom(line, 66), " "));
            h.state.engineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        if (breakdowns > 0) {
            if (const Pos p = marks.at(kHit); p > 0) {
                const std::string_view area = addressArea(line, p);
                const std::string_view address = standardAddress(area);
                // The title is the text of the second link on the line.
                std::string_view b = textFrom(area, posOf("</A>", area) + 4);
                b = textFrom(b, posOf("\">", b) + 2);
                const std::string_view title = textBefore(b, "</A>");
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
