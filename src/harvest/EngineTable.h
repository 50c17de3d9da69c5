#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Everything that differs from engine to engine, one row per engine. The count of engines,
// their order and every per-engine value elsewhere follow from these rows (EngineId.h).
namespace skimora {

struct Harvest;
class PageLines;

// The engines, in the fixed turn order of a search run: the order of the rows below.
enum class EngineId { Infoseek, AltaVista, Excite, HotBot, Lycos, WebCrawler, Yahoo };

// A page reader walks the lines of one engine's result page, records the engine's total,
// hands every hit to acceptHit and refreshes the count label last. A total that is not a
// whole number throws ConversionError at that line, without the count refresh.
using PageReader = void (*)(Harvest&, const PageLines&);

void readInfoseekPage(Harvest& h, const PageLines& lines);
void readAltaVistaPage(Harvest& h, const PageLines& lines);
void readExcitePage(Harvest& h, const PageLines& lines);
void readHotBotPage(Harvest& h, const PageLines& lines);
void readLycosPage(Harvest& h, const PageLines& lines);
void readWebCrawlerPage(Harvest& h, const PageLines& lines);
void readYahooPage(Harvest& h, const PageLines& lines);

// The text an engine's query is made of for one search type.
enum class QueryText {
    Spaced,    // " k1 k2": a blank before every keyword
    Plus,      // "+k1 +k2"
    Advanced,  // the engine's advanced query box, its blanks normalised
};

struct QueryForm {
    QueryText text;
    int modeNumber;  // the Mode its address forms are given
};

// What ends an engine besides its page limit (an offset, or its hits since the grid was last
// cleared, above the limit).
enum class StopTest {
    PastTotal,      // the offset passed the total its page reported
    LimitOnly,      // its pages report no total
    PastSiteCount,  // this run took more of its hits than its last counts line had sites
};

// Where an engine's check box, query box and total label stand on the "Advanced" tab: one row
// of one of its columns.
struct TabPlace {
    int column;
    int row;
};

struct EngineRow {
    EngineId id;
    std::string_view gridName;    // the Engine column of its rows; its name on the command line
    std::string_view statusName;  // the status line while its page is fetched
    std::string_view key;   // picks its address forms; matches the Engine column of loaded lists
    std::int32_t pageStep;  // how far its page offset moves after each page
    std::string_view host;  // where its requests go
    std::string_view laterPageHost = {};  // where its later pages go, if not to host
    PageReader reader;
    QueryForm any;  // "Match any Keyword"
    QueryForm all;  // "Match All Keywords"
    QueryForm advanced;
    StopTest stopTest;
    TabPlace place;
    bool keepsAllEnginesTicked = false;   // ticking its box leaves "All Engines" ticked
    bool queryEditEnablesSearch = false;  // typing its advanced query enables Search if ticked
    bool addressJoinsHistory = false;     // its addresses join the search text's drop-down list
    std::string_view helpPage = {};       // its own search help, listed by the help window; or none
};

inline constexpr auto kEngineTable = std::to_array<EngineRow>({
    // Infoseek alone: its reader takes the total once per run (the first page that reports
    // one; the next run clears it), and ticking its box leaves "All Engines" ticked.
    {.id = EngineId::Infoseek,
     .gridName = "Infoseek",
     .statusName = "Infoseek",
     .key = "INFOSEEK",
     .pageStep = 25,
     .host = "www.infoseek.com",
     .reader = &readInfoseekPage,
     .any = {QueryText::Spaced, 0},
     .all = {QueryText::Plus, 0},
     .advanced = {QueryText::Advanced, 0},
     .stopTest = StopTest::PastTotal,
     .place = {0, 0},
     .keepsAllEnginesTicked = true,
     .helpPage = "http://www.infoseek.com/Help?pg=SearchHelp.html"},
    {.id = EngineId::AltaVista,
     .gridName = "AltaVista",
     .statusName = "AltaVista",
     .key = "ALTAVISTA",
     .pageStep = 10,
     .host = "www.altavista.com",
     .laterPageHost = "www.altavista.digital.com",
     .reader = &readAltaVistaPage,
     .any = {QueryText::Spaced, 0},
     .all = {QueryText::Plus, 0},
     .advanced = {QueryText::Advanced, 0},
     .stopTest = StopTest::PastTotal,
     .place = {0, 1},
     .queryEditEnablesSearch = true,
     .helpPage = "http://www.altavista.com/av/content/help.htm"},
    {.id = EngineId::Excite,
     .gridName = "Excite",
     .statusName = "Excite",
     .key = "EXCITE",
     .pageStep = 10,
     .host = "search.excite.com",
     .reader = &readExcitePage,
     .any = {QueryText::Spaced, 0},
     .all = {QueryText::Plus, 0},
     .advanced = {QueryText::Advanced, 0},
     .stopTest = StopTest::PastTotal,
     .place = {0, 2},
     .helpPage = "http://www.excite.com/Info/searching.html"},
    // HotBot reads its keywords spaced in every search type: mode 1 asks for all of them.
    {.id = EngineId::HotBot,
     .gridName = "HotBot",
     .statusName = "Hotbot",
     .key = "HOTBOT",
     .pageStep = 10,
     .host = "www.hotbot.com",
     .reader = &readHotBotPage,
     .any = {QueryText::Spaced, 0},
     .all = {QueryText::Spaced, 1},
     .advanced = {QueryText::Advanced, 2},
     .stopTest = StopTest::PastTotal,
     .place = {0, 3},
     .helpPage = "http://www.hotbot.com/help/"},
    {.id = EngineId::Lycos,
     .gridName = "Lycos",
     .statusName = "Lycos",
     .key = "LYCOS",
     .pageStep = 10,
     .host = "www.lycos.com",
     .reader = &readLycosPage,
     .any = {QueryText::Spaced, 0},
     .all = {QueryText::Plus, 1},
     .advanced = {QueryText::Advanced, 2},
     .stopTest = StopTest::LimitOnly,
     .place = {1, 0},
     .helpPage = "http://www.lycos.com/help/"},
    {.id = EngineId::WebCrawler,
     .gridName = "WebCrawler",
     .statusName = "WebCrawler",
     .key = "WEBCRAWLER",
     .pageStep = 25,
     .host = "www.webcrawler.com",
     .reader = &readWebCrawlerPage,
     .any = {QueryText::Plus, 0},
     .all = {QueryText::Plus, 0},
     .advanced = {QueryText::Advanced, 0},
     .stopTest = StopTest::PastTotal,
     .place = {1, 1},
     .helpPage = "http://www.webcrawler.com/help/"},
    {.id = EngineId::Yahoo,
     .gridName = "Yahoo",
     .statusName = "Yahoo",
     .key = "YAHOO",
     .pageStep = 20,
     .host = "search.yahoo.com",
     .reader = &readYahooPage,
     .any = {QueryText::Plus, 0},
     .all = {QueryText::Plus, 1},
     .advanced = {QueryText::Advanced, 2},
     .stopTest = StopTest::PastSiteCount,
     .place = {1, 2},
     .addressJoinsHistory = true},
});

// A column of places on the "Advanced" tab holds this many engines, top to bottom; the engines
// fill the columns in turn order, left to right.
inline constexpr int kPlacesPerColumn = 4;

// The "All Engines" box stands below the last engine, in its column: a box without a query,
// it takes less height than an engine's row, so a column of four engines still has room for it.
inline constexpr TabPlace kAllEnginesPlace = {kEngineTable.back().place.column,
                                              kEngineTable.back().place.row + 1};

}  // namespace skimora
