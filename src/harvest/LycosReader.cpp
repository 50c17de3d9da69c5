#include <cstdint>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

namespace {

// What every line is tested for.
enum { kNothing, kNextPage, kHit };
constexpr std::array<LineMarker, 3> kEveryLine = {{
    {"No Results Found"},
    {"Next Page</A>"},
    kHitMarker,
}};

}  // namespace

// Lycos reports no usable total: its label and engineTotal stay as they are.
void readLycosPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Lycos;
    std::int32_t nextPages = 0;  // first one starts the hits, the second ends them
    for (const std::string_view line : lines) {
        const LineMarks<kEveryLine> marks(line);
        if (marks.has(kNothing)) {
            break;
        }
        if (marks.has(kNextPage)) {
            if (nextPages == 1) {
                break;
            }
            ++nextPages;
        }
        if (nextPages > 0) {
            const Pos p = marks.at(kHit);
            // A definition-term line is never a hit, whatever else it holds.
            if (p > 0 && posOfAny("<DT>", line) == 0) {
                const std::string_view address = standardAddress(addressArea(line, p));
                const std::string_view title =
                    textBeforeAny(textFrom(line, posOfAny("<B>", line) + 3), "</B>");
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
