// Page bytes through one engine's reader on a fresh run state; afterwards the grid and the
// acceptance list must still keep their rules.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Acceptance.h"
#include "Readers.h"
#include "TextCuts.h"

using namespace skimora;

namespace {

struct NullView : HarvestView {
    void showEngineTotal(EngineId, const std::string&) override {}
    void showCount(const std::string&) override {}
};

constexpr PageReader kReaders[] = {&InfoseekResults, &AltaVistaResults, &ExciteResults,
                                   &HotBotResults,   &LycosResults,     &WebcrawlerResults,
                                   &YahooResults};

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string page(reinterpret_cast<const char*>(data), size);
    HarvestState state;
    ResultGrid grid;
    NullView view;
    Harvest h{state, grid, view};
    try {
        kReaders[SKIMORA_READER](h, splitPageLines(page));
    } catch (const ConversionError&) {
        // a total that is not a number: the reader's one failure
    }
    check(grid.rowCount() == state.UrlCount + 2);
    check(state.UrlCount >= 0 && state.UrlCount <= state.MaxUrls);
    for (int c = 0; c < grid.colCount(); ++c) {
        check(grid.cell(c, grid.rowCount() - 1).empty());
    }
    for (std::int32_t i = 0; i < state.UrlCount; ++i) {
        const std::string& address = state.UrlList[static_cast<std::size_t>(i)];
        check(address.size() >= 8 && posOfAny("HTTP", address) > 0);
        check(grid.cell(1, i + 1) == address);
        for (std::int32_t j = 0; j < i; ++j) {
            check(state.UrlList[static_cast<std::size_t>(j)] != address);
        }
    }
    return 0;
}
