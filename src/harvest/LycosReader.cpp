#include <cstdint>

#include "Acceptance.h"
#include "EngineTable.h"
#include "PageLines.h"
#include "ReaderCuts.h"

namespace skimora {

using namespace readercuts;

namespace {

constexpr std::string_view kNextPage = "Next Page</A>";
// Upper case: these are found in any letter case.
constexpr std::string_view kTerm = "<DT>";
constexpr std::string_view kBold = "<B>";

}  // namespace

// Lycos reports no usable total: its label and engineTotal stay as they are.
void readLycosPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Lycos;
    bool harvesting = false;  // on at the first "Next Page</A>"; the second ends the hits
    for (const std::string_view line : lines) {
        if (has(line, kNoResultsFound)) {
            break;
        }
        if (has(line, kNextPage)) {
            if (harvesting) {
                break;
            }
            harvesting = true;
        }
        if (harvesting) {
            const Pos p = posOfAny(kHitAnchor, line);
            // A definition-term line is never a hit, whatever else it holds.
            if (p > 0 && !hasAny(line, kTerm)) {
                const std::string_view address = standardAddress(addressArea(line, p));
                const std::string_view title =
                    textBeforeAny(textFrom(line, after(posOfAny(kBold, line), kBold)), "</B>");
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
