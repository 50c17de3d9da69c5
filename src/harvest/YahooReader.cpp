#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "ReaderCuts.h"
#include "Readers.h"

namespace skimora {

using namespace readercuts;

namespace {

// The bold number behind the marker (found in any letter case), commas removed.
std::string boldCount(std::string_view line, std::string_view marker) {
    const Pos at = posOfAny(marker, line);
    return noCommas(textBeforeAny(textFrom(line, at + static_cast<Pos>(marker.size())), "</B>"));
}

// The page's category and site counts, read from its first "SITE MATCHES FOR" line.
void readCounts(Harvest& h, std::string_view line) {
    const std::string categories = boldCount(line, "FOUND <B>");
    h.state.yahooCategoryCount = toNumber(categories);
    h.view.showEngineTotal(EngineId::Yahoo, categories);
    const std::string sites = boldCount(line, "CATEGORY AND <B>");
    // The label shows the site text before it is converted.
    h.view.showEngineTotal(EngineId::Yahoo, categories + "/" + bracketed(sites));
    h.state.yahooSiteCount = toNumber(sites);
}

// The texts the lines are tested for, each where its rule asks.
enum { kNothing, kEnd, kHit, kCounts };
constexpr std::array<LineMarker, 4> kEveryLine = {{
    {"Sorry, no matches were found containing"},
    {"<CENTER>[<B><A HREF=\"/SEARCH?", true},
    kHitMarker,
    {"SITE MATCHES FOR", true},
}};

}  // namespace

void readYahooPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Yahoo;
    std::int32_t harvesting = 0;
    std::string title;  // one buffer for every hit's filtered title
    PageMarks<kEveryLine> marks(lines);
    for (const std::string_view line : lines) {
        marks.moveTo(line);
        if (marks.has(kNothing)) {
            break;
        }
        if (marks.has(kEnd)) {
            break;
        }
        if (harvesting == 0 && marks.has(kCounts)) {
            harvesting = 1;
            readCounts(h, line);
        }
        if (harvesting > 0) {
            if (const Pos p = marks.at(kHit); p > 0) {
                // The address runs up to the tag's end, less the closing quote; no L - 10 limit.
                const std::string_view rest = textFrom(line, p + 9);
                const Pos g = posOf(">", rest);
                const Pos e = posOfAny("</A>", rest);
                filterTitle(textFrom(rest, g + 1, e - 1 - g), title);
                const std::string_view address = textFrom(rest, 1, g - 2);
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
