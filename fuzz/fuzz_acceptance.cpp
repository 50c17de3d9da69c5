// Hits offered to acceptHit, against the rules written out plainly: a linear list of the
// run's addresses, the capacity, the length and the "HTTP" test.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Acceptance.h"
#include "FuzzCheck.h"
#include "HarvestChecks.h"
#include "TextCuts.h"

using namespace skimora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    static HarvestState state;  // made once: its 5001 slots cost more than the hits
    fuzz::startRun(state);
    state.maxUrls = input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(0, 40) : 5000;
    ResultGrid grid;
    fuzz::RecordingView view;
    Harvest harvest{state, grid, view};
    std::vector<std::string> run;  // the model's acceptance list
    int rows = 0;
    // A few addresses, offered again and again in any order, some only in letter case apart.
    std::vector<std::string> addresses;
    for (int i = input.ConsumeIntegralInRange<int>(1, 12); i > 0; --i) {
        addresses.push_back(input.ConsumeRandomLengthString(24));
    }
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeIntegralInRange<int>(0, 15) == 0) {
            state.urlCount = 0;  // a new run
            run.clear();
            continue;
        }
        std::string address =
            addresses[input.ConsumeIntegralInRange<std::size_t>(0, addresses.size() - 1)];
        const auto engine = kAllEngines[input.ConsumeIntegralInRange<std::size_t>(0, 6)];
        // Now and then the hit's title and address are views of a row already in the grid:
        // writing the new row must not read them after the grid's bytes have moved.
        std::string_view title = "title";
        std::string_view offered = address;
        if (rows > 0 && input.ConsumeIntegralInRange<int>(0, 3) == 0) {
            const int earlier = input.ConsumeIntegralInRange<int>(1, rows);
            title = grid.cell(0, earlier);
            offered = grid.cell(1, earlier);
            address = std::string(offered);
        }
        bool admitted = static_cast<int>(run.size()) < state.maxUrls && address.size() >= 8 &&
                        fuzz::hasHttpInAnyCase(address);
        for (const std::string& earlier : run) {
            admitted = admitted && earlier != address;
        }
        FUZZ_CHECK(addUrl(state, address) == admitted, "addUrl as the rules say");
        const std::string titleText(title);
        acceptHit(harvest, engine, title, offered);
        if (admitted) {
            run.push_back(address);
            ++rows;
        }
        FUZZ_CHECK(grid.rowCount() == rows + 2, "one row per admitted hit");
        FUZZ_CHECK(state.urlCount == static_cast<int>(run.size()), "urlCount follows the run");
        FUZZ_CHECK(grid.cell(1, grid.rowCount() - 1).empty(), "empty last row");
        if (admitted) {
            FUZZ_CHECK(std::string_view(grid.cell(0, rows)) == titleText &&
                           std::string_view(grid.cell(1, rows)) == address &&
                           std::string_view(grid.cell(2, rows)) == gridName(engine),
                       "the row written into the empty last row");
        }
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
        FUZZ_CHECK(std::string_view(state.urlList[i]) == run[i], "acceptance list in order");
    }
    return 0;
}
