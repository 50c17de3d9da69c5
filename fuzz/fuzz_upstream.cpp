// Bytes as the answer of the user's search service, written as each engine slot's page by the
// stand-in and read back by that slot's own reader: whatever the answer holds, the page reads
// as it was meant to, every listable hit a row in order (AltaVista's reader leaves out the
// addresses with an escape), no title breaking out of its markup, no total that is no number.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "EngineRequest.h"
#include "EngineTable.h"
#include "FuzzCheck.h"
#include "GridColumn.h"
#include "HarvestChecks.h"
#include "PageLines.h"
#include "TextCuts.h"
#include "UpstreamAnswer.h"

using namespace skimora;
using namespace skimora::engines;

namespace {

bool oneLineText(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
            return false;
        }
    }
    return true;
}

bool plainAddress(const std::string& address) {
    if (!address.starts_with("http://")) {
        return false;
    }
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7f || c == '"' || c == '<' || c == '>') {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const UpstreamAnswer answer = readUpstreamAnswer(body, "e", "http://127.0.0.1:8888/");
    FUZZ_CHECK(answer.failure.empty() || answer.hits.empty(), "a failed answer lists hits");
    FUZZ_CHECK(static_cast<int>(answer.hits.size()) <= answer.results, "more hits than results");
    for (const CorpusPage& hit : answer.hits) {
        FUZZ_CHECK(plainAddress(hit.address), "an address a hit line cannot hold");
        FUZZ_CHECK(oneLineText(hit.title) && oneLineText(hit.description), "a line break");
    }
    static HarvestState state;  // its 5001 acceptance slots cost more than a page
    for (const EngineRow& row : kEngineTable) {
        // The addresses the reader must give back, in order, each once.
        std::vector<std::string> wanted;
        for (const CorpusPage& hit : answer.hits) {
            const bool dropped =
                row.id == EngineId::AltaVista && hit.address.find('%') != std::string::npos;
            if (!dropped && std::find(wanted.begin(), wanted.end(), hit.address) == wanted.end()) {
                wanted.push_back(hit.address);
            }
        }
        fuzz::startRun(state);
        ResultGrid grid;
        fuzz::RecordingView view;
        Harvest harvest{state, grid, view};
        const EngineRequest asked{row.id, "fuzz", Matching::Default, 0, row.id == EngineId::Yahoo};
        try {
            row.reader(harvest, PageLines(upstreamPage(asked, answer)));
        } catch (const ConversionError&) {
            FUZZ_CHECK(false, "the page's total is no number");
        }
        fuzz::checkReaderResult(row.id, state, grid, view, true);
        FUZZ_CHECK(grid.rowCount() - 2 == static_cast<int>(wanted.size()),
                   "a hit is lost or made up");
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            FUZZ_CHECK(grid.cell(GridColumn::Address, r) == wanted[i], "an address read otherwise");
            const std::string& title = grid.cell(GridColumn::Title, r);
            FUZZ_CHECK(oneLineText(title) && title.find_first_of("<>\"") == std::string::npos,
                       "a title with its markup left in");
        }
    }
    return 0;
}
