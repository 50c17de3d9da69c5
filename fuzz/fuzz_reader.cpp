// Page bytes into one engine's reader on a fresh run state; the engine is chosen at build time
// by its place in the engine table (SKIMORA_FUZZ_ENGINE_INDEX), one fuzz target per engine.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "EngineId.h"
#include "HarvestChecks.h"
#include "PageLines.h"
#include "TextCuts.h"

using namespace skimora;

namespace {
constexpr EngineId kEngine = kAllEngines[SKIMORA_FUZZ_ENGINE_INDEX];
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    // The run state as a run start leaves it (old acceptance list entries stay behind the
    // count, as they do between runs); made once, since its 5001 slots cost more than a page.
    static HarvestState state;
    fuzz::startRun(state);
    ResultGrid grid;
    fuzz::RecordingView view;
    Harvest harvest{state, grid, view};
    bool finished = true;
    try {
        engineRow(kEngine).reader(harvest, PageLines(page));
    } catch (const ConversionError&) {
        finished = false;  // a total that is no number ends the reader, as it should
    }
    fuzz::checkReaderResult(kEngine, state, grid, view, finished);
    return 0;
}
