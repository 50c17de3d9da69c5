#include <cstdint>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

// Lycos reports no usable total: its label and EngineTotal stay as they are.
void LycosResults(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Lycos;
    std::int32_t nextPages = 0;  // first one starts the hits, the second ends them
    for (const std::string_view line : lines) {
        if (has(line, "No Results Found")) {
            break;
        }
        if (has(line, "Next Page</A>")) {
            if (nextPages == 1) {
                break;
            }
            ++nextPages;
        }
        if (nextPages > 0) {
            const Pos p = hitAnchor(line);
            // A definition-term line is never a hit, whatever else it holds.
            if (p > 0 && posOfAny("<DT>", line) == 0) {
                const std::string_view address = standardAddress(addressArea(line, p));
                const std::string_view title =
                    textBeforeAny(textFrom(line, posOfAny("<B>", line) + 3), "</B>");
                AcceptHit(h, kEngine, title, address);
            }
        }
    }
    RefreshCount(h);
}

}  // namespace skimora
