#include <cstdint>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

namespace {

// The texts the lines are tested for, each where its rule asks.
enum { kNothing, kNextPage, kHit, kTerm };
constexpr std::array<LineMarker, 4> kEveryLine = {{
    {"No Results Found"},
    {"Next Page</A>"},
    kHitMarker,
    {"<DT>", true},
}};

}  // namespace

// Lycos reports no usable total: its label and engineTotal stay as they are.
void readLycosPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Lycos;
    std::int32_t nextPages = 0;  // first one starts the hits, the second ends them
    PageMarks<kEveryLine> marks(lines);
    for (const std::string_view line : lines) {
        marks.moveTo(line);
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
            if (p > 0 && !marks.has(kTerm)) {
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
