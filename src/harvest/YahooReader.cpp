#include <cstdint>
#include <string>

#include "Acceptance.h"
#include "EngineTable.h"
#include "PageLines.h"
#include "ReaderCuts.h"

namespace skimora {

using namespace readercuts;

namespace {

constexpr std::string_view kNothingFound = "Sorry, no matches were found containing";
// Upper case: these are found in any letter case.
constexpr std::string_view kEnd = "<CENTER>[<B><A HREF=\"/SEARCH?";
constexpr std::string_view kCounts = "SITE MATCHES FOR";
constexpr std::string_view kLinkEnd = "</A>";
constexpr std::string_view kTagEnd = ">";
// The quote that closes the anchor's address, just ahead of its ">".
constexpr std::string_view kClosingQuote = "\"";

// The bold number behind the marker (found in any letter case), commas removed.
std::string boldCount(std::string_view line, std::string_view marker) {
    const Pos at = posOfAny(marker, line);
    return noCommas(textBeforeAny(textFrom(line, after(at, marker)), "</B>"));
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

}  // namespace

void readYahooPage(Harvest& h, const PageLines& lines) {
    constexpr EngineId kEngine = EngineId::Yahoo;
    bool harvesting = false;  // on from the first counts line
    std::string title;        // one buffer for every hit's filtered title
    for (const std::string_view line : lines) {
        if (has(line, kNothingFound)) {
            break;
        }
        if (hasAny(line, kEnd)) {
            break;
        }
        if (!harvesting && hasAny(line, kCounts)) {
            harvesting = true;
            readCounts(h, line);
        }
        if (harvesting) {
            if (const Pos p = posOfAny(kHitAnchor, line); p > 0) {
                // The address runs up to the tag's end, less the closing quote; no L - 10 limit.
                const std::string_view rest = textFrom(line, p + kAddressInAnchor);
                const Pos g = posOf(kTagEnd, rest);
                const Pos e = posOfAny(kLinkEnd, rest);
                const Pos titleAt = after(g, kTagEnd);
                filterTitle(textFrom(rest, titleAt, e - titleAt), title);
                const std::string_view address =
                    textFrom(rest, 1, (g - 1) - lengthOf(kClosingQuote));
                acceptHit(h, kEngine, title, address);
            }
        }
    }
    refreshCount(h);
}

}  // namespace skimora
