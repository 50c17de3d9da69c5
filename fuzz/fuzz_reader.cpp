// Page bytes into one engine's reader on a fresh run state; the reader is chosen at build
// time (SKIMORA_FUZZ_READER, SKIMORA_FUZZ_ENGINE), one fuzz target per engine.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "EngineTable.h"
#include "HarvestChecks.h"
#include "PageLines.h"
#include "TextCuts.h"

using namespace skimora;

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
        SKIMORA_FUZZ_READER(harvest, PageLines(page));
    } catch (const ConversionError&) {
        finished = false;  // a total that is no number ends the reader, as it should
    }
    fuzz::checkReaderResult(EngineId::SKIMORA_FUZZ_ENGINE, state, grid, view, finished);
    return 0;
}
