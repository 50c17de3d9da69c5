#include "PageText.h"
#include "StandInTable.h"

namespace skimora::engines {

// The reader takes the total from the "layout=about&num=" link up to the next "&", switches on
// at "by Web site</a>" and ends at "Try Your Search on WebCrawler"; a title runs from the
// line's first quote-and-bracket to an upper-case "</A>".
std::string excitePage(const ResultsPage& page) {
    const std::string q = htmlText(page.query);
    const std::string s = formEncode(page.query);
    std::string html = "<HTML><HEAD><TITLE>Excite Search Results: " + q +
                       "</TITLE></HEAD>\n"
                       "<BODY BGCOLOR=#FFFFFF>\n"
                       "<FORM ACTION=/search.gw METHOD=GET><INPUT NAME=search SIZE=40 VALUE=\"" +
                       q + "\"> <INPUT TYPE=submit VALUE=Search></FORM>\n";
    if (page.nothingFound()) {
        html += "<B>No Results Found</B> for <B>" + q + "</B>\n</BODY></HTML>\n";
        return html;
    }
    html += "<small><a href=/search.gw?layout=about&num=" + std::to_string(page.total) +
            "&search=" + s + ">About these results</a></small>\n";
    html += "<B>Results " + rankRange(page.offset, page.hits.size()) + "</B> of " +
            withCommas(page.total) + " for <B>" + q + "</B>.\n";
    html += "<P>Sort by: <a href=/search.gw?search=" + s +
            "&layout=relevance>by relevance</a> | <a href=/search.gw?search=" + s +
            "&layout=site>by Web site</a>\n<UL>\n";
    for (const CorpusPage* hit : page.hits) {
        html += "<LI><A HREF=\"" + hit->address + "\">" + htmlText(hit->title) + "</A><BR>\n";
        html += htmlText(hit->description) + "<BR>\n<I>" + hit->address + "</I>\n";
    }
    html += "</UL>\n";
    if (page.more()) {
        html += "<A HREF=\"/search.gw?c=web&s=" + s +
                "&showSummary=true&start=" + std::to_string(page.offset) +
                "&perPage=10&next=Next+Results\">Next Results</A>\n";
    }
    html += "<P>Try Your Search on WebCrawler and other engines.\n</BODY></HTML>\n";
    return html;
}

std::optional<EngineRequest> exciteRequest(const UrlForm& form) {
    if (form.path() != "/search.gw") {
        return std::nullopt;
    }
    if (form.has("search")) {
        return EngineRequest{EngineId::Excite, *form.value("search"), Matching::Default, 0, false};
    }
    if (!form.has("s")) {
        return std::nullopt;
    }
    // "start=" counts from the second page: 0 asks for the results from 10 on.
    return EngineRequest{EngineId::Excite, *form.value("s"), Matching::Default,
                         form.number("start", 0) + 10, false};
}

}  // namespace skimora::engines
