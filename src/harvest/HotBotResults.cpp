#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

void HotBotResults(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::HotBot;
    std::int32_t breakdowns = 0;  // first one starts the hits, the second ends them
    for (const std::string_view line : lines) {
        if (has(line, "No Results Found")) {
            break;
        }
        if (has(line, "Breakdown:")) {
            if (breakdowns == 1) {
                break;
            }
            ++breakdowns;
        }
        if (has(line, "Results</i></b></font>")) {
            // The number stands at a fixed column of the line.
            const std::string s = noCommas(textBefore(textFrom(line, 66), " "));
            h.state.EngineTotal[kEngine] = toNumber(s);
            h.view.showEngineTotal(kEngine, bracketed(s));
        }
        if (breakdowns > 0) {
            if (const Pos p = hitAnchor(line); p > 0) {
                const std::string_view area = addressArea(line, p);
                const std::string_view address = standardAddress(area);
                // The title is the text of the second link on the line.
                std::string_view b = textFrom(area, posOf("</A>", area) + 4);
                b = textFrom(b, posOf("\">", b) + 2);
                const std::string_view title = textBefore(b, "</A>");
                AcceptHit(h, kEngine, title, address);
            }
        }
    }
    RefreshCount(h);
}

}  // namespace skimora
