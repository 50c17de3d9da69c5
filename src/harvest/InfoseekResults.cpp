#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

void InfoseekResults(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Infoseek;
    std::int32_t hideSummaries = 0;  // first one starts the hits, the second ends them
    for (const std::string_view line : lines) {
        if (has(line, "No Results Found")) {
            break;
        }
        // Read once per run: a stored total other than 0 is kept until the next run clears it.
        if (h.state.EngineTotal[kEngine] == 0) {
            if (const Pos t = posOf("Infoseek found", line); t > 0) {
                const std::string digits = noCommas(textFrom(line, t + 15));
                const std::int32_t n = toNumber(trimmed(digits));
                h.state.EngineTotal[kEngine] = n;
                h.view.showEngineTotal(kEngine, bracketed(std::to_string(n)));
            }
        }
        if (has(line, "Hide summaries")) {
            if (hideSummaries == 1) {
                break;
            }
            ++hideSummaries;
        }
        if (hideSummaries > 0) {
            if (const Pos p = hitAnchor(line); p > 0) {
                const std::string_view address = standardAddress(addressArea(line, p));
                const std::string_view title = titleAfterTag(line, "</a>");
                AcceptHit(h, kEngine, title, address);
            }
        }
    }
    RefreshCount(h);
}

}  // namespace skimora
