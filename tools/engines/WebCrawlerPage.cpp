#include "PageText.h"
#include "StandInTable.h"

namespace skimora::engines {

// The reader takes the total from the first line that holds both "Top" and "of", as the text
// after its third blank, so that line comes before anything that could hold those letters. It
// switches on at "Search Options" and ends at the page's search form; a title runs from the
// first ">" after the address to the next "<".
std::string webCrawlerPage(const ResultsPage& page) {
    const std::string q = htmlText(page.query);
    std::string html =
        "<HTML><HEAD><TITLE>WebCrawler Search Results</TITLE></HEAD>\n"
        "<BODY BGCOLOR=#FFFFFF>\n";
    if (page.nothingFound()) {
        html += "<H2>No Results Found</H2>\n<P>WebCrawler found nothing for <B>" + q +
                "</B>.\n</BODY></HTML>\n";
        return html;
    }
    const std::string shown =
        page.hits.empty()
            ? std::to_string(page.offset)
            : std::to_string(page.offset + 1) + "-" +
                  std::to_string(page.offset + static_cast<std::int32_t>(page.hits.size()));
    html += "Top " + shown + " of " + withCommas(page.total) + "\n";
    html += "<P>WebCrawler results for <B>" + q + "</B>:\n";
    html += "<P><A HREF=\"/help/options.html\">Search Options</A>\n<P>\n";
    for (const CorpusPage* hit : page.hits) {
        html += "<A HREF=\"" + hit->address + "\">" + htmlText(hit->title) + "</A><BR>\n";
        html += "<FONT SIZE=-1>" + htmlText(hit->description) + "</FONT><BR>\n";
    }
    html +=
        "<FORM ACTION=\"/cgi-bin/WebQuery\" METHOD=GET>\n"
        "<INPUT TYPE=hidden NAME=search VALUE=\"" +
        q + "\">\n";
    if (page.more()) {
        html += "<INPUT TYPE=hidden NAME=start VALUE=" +
                std::to_string(page.offset + static_cast<std::int32_t>(page.hits.size())) +
                "><INPUT TYPE=submit VALUE=\"Next 25\">\n";
    }
    html += "</FORM>\n</BODY></HTML>\n";
    return html;
}

std::optional<EngineRequest> webCrawlerRequest(const UrlForm& form) {
    if (form.path() != "/cgi-bin/webquery" || !form.has("search")) {
        return std::nullopt;
    }
    return EngineRequest{EngineId::WebCrawler, *form.value("search"), Matching::Default,
                         form.number("start", 0), false};
}

}  // namespace skimora::engines
