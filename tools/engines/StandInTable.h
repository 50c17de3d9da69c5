#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "EngineId.h"
#include "EngineProfile.h"
#include "EngineRequest.h"
#include "ResultsPage.h"
#include "UrlForm.h"

// Everything the stand-in does differently for each engine, one row per engine of the client's
// engine table (names and hosts come from there): how it reads the engine's request addresses,
// how it sees the corpus, and how it writes the engine's result page.
namespace skimora::engines {

// Each engine's own file, <Engine>Page.cpp, holds its request reader and its page writer.

// The request of a target already split into path (in lower case) and parameters; nullopt
// when it is not a result page of that engine.
using RequestReader = std::optional<EngineRequest>(const UrlForm&);
// The engine's page in its own format: its reader finds on it the total (or counts) and
// exactly the hits listed, or the engine's nothing-found text.
using PageWriter = std::string(const ResultsPage&);

std::optional<EngineRequest> infoseekRequest(const UrlForm& form);
std::optional<EngineRequest> altaVistaRequest(const UrlForm& form);
std::optional<EngineRequest> exciteRequest(const UrlForm& form);
std::optional<EngineRequest> hotBotRequest(const UrlForm& form);
std::optional<EngineRequest> lycosRequest(const UrlForm& form);
std::optional<EngineRequest> webCrawlerRequest(const UrlForm& form);
std::optional<EngineRequest> yahooRequest(const UrlForm& form);

std::string infoseekPage(const ResultsPage& page);
std::string altaVistaPage(const ResultsPage& page);
std::string excitePage(const ResultsPage& page);
std::string hotBotPage(const ResultsPage& page);
std::string lycosPage(const ResultsPage& page);
std::string webCrawlerPage(const ResultsPage& page);
std::string yahooPage(const ResultsPage& page);

// The functions are references: a row without one does not compile.
struct StandInRow {
    EngineId id;
    RequestReader& readRequest;
    PageWriter& writePage;
    EngineProfile profile;
    // The texts its reader steers by that hold no angle bracket, in any letter case: escaping
    // cannot break them, so a page's echo of a query or a title breaks them by hand (htmlText),
    // and the corpus leaves out the pages that hold one. Unused places stay empty.
    std::array<std::string_view, 3> markers = {};
    // Its first page lists the categories that match the query ahead of the sites, and every
    // page counts them (Yahoo's directory).
    bool listsCategories = false;
};

inline constexpr StandInRow kStandInTable[] = {
    {.id = EngineId::Infoseek,
     .readRequest = infoseekRequest,
     .writePage = infoseekPage,
     .profile = {.seed = 0x1f3a5c77u,
                 .sharePercent = 75,
                 .titleWeight = 6,
                 .textWeight = 2,
                 .shortAddressBonus = 0},
     .markers = {"No Results Found", "Hide summaries", "Infoseek found"}},
    {.id = EngineId::AltaVista,
     .readRequest = altaVistaRequest,
     .writePage = altaVistaPage,
     .profile = {.seed = 0x5e21b0c3u,
                 .sharePercent = 80,
                 .titleWeight = 3,
                 .textWeight = 3,
                 .shortAddressBonus = 1},
     .markers = {"matches were found", "Pages:"}},
    {.id = EngineId::Excite,
     .readRequest = exciteRequest,
     .writePage = excitePage,
     .profile = {.seed = 0x9c4d12e5u,
                 .sharePercent = 65,
                 .titleWeight = 4,
                 .textWeight = 2,
                 .shortAddressBonus = 2},
     .markers = {"Try Your Search on WebCrawler", "by Web site"}},
    {.id = EngineId::HotBot,
     .readRequest = hotBotRequest,
     .writePage = hotBotPage,
     .profile = {.seed = 0x3b87f091u,
                 .sharePercent = 70,
                 .titleWeight = 5,
                 .textWeight = 1,
                 .shortAddressBonus = 4},
     .markers = {"Breakdown:"}},
    {.id = EngineId::Lycos,
     .readRequest = lycosRequest,
     .writePage = lycosPage,
     .profile = {.seed = 0xa4163d2bu,
                 .sharePercent = 60,
                 .titleWeight = 8,
                 .textWeight = 1,
                 .shortAddressBonus = 0},
     .markers = {"Next Page"}},
    {.id = EngineId::WebCrawler,
     .readRequest = webCrawlerRequest,
     .writePage = webCrawlerPage,
     .profile = {.seed = 0x67e9c845u,
                 .sharePercent = 68,
                 .titleWeight = 2,
                 .textWeight = 2,
                 .shortAddressBonus = 3},
     .markers = {"Search Options"}},
    {.id = EngineId::Yahoo,
     .readRequest = yahooRequest,
     .writePage = yahooPage,
     .profile = {.seed = 0xd25b7a19u,
                 .sharePercent = 62,
                 .titleWeight = 10,
                 .textWeight = 1,
                 .shortAddressBonus = 5},
     .markers = {"SITE MATCHES FOR", "Sorry, no matches were found containing"},
     .listsCategories = true},
};

// One row for every engine of the client's table, in its order: a missing row fails to compile.
static_assert(std::size(kStandInTable) == kEngineCount, "one stand-in row per engine");
static_assert([] {
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        if (index(kStandInTable[i].id) != i) {
            return false;
        }
    }
    return true;
}());

constexpr const StandInRow& standInRow(EngineId e) {
    return kStandInTable[index(e)];
}

}  // namespace skimora::engines
