#include "PageText.h"
#include "StandInTable.h"

namespace skimora::engines {

// The reader takes the total from "Infoseek found" to the end of that line, and the hits
// between the first and the second "Hide summaries"; a title runs from the line's first
// quote-and-bracket to a lower-case "</a>".
std::string infoseekPage(const ResultsPage& page) {
    const std::string q = htmlText(page.query);
    const std::string link =
        "/Titles?qt=" + formEncode(page.query) + "&col=WW&sv=IS&lk=ip-noframes";
    std::string html = "<html><head><title>Infoseek: " + q +
                       "</title></head>\n"
                       "<body bgcolor=#ffffff>\n"
                       "<form action=/Titles method=get><input name=qt size=40 value=\"" +
                       q + "\"> <input type=submit value=Seek></form>\n";
    if (page.nothingFound()) {
        html += "<p><b>No Results Found</b> for <b>" + q + "</b>.\n</body></html>\n";
        return html;
    }
    html += "<p><b>\nInfoseek found " + withCommas(page.total) + "\n</b> pages for <b>" + q +
            "</b>. Results " + rankRange(page.offset, page.hits.size()) + ".\n";
    html += "<p><a href=\"" + link + "&sm=0\">Hide summaries</a>\n<dl>\n";
    for (const CorpusPage* hit : page.hits) {
        html += "<dt><b><a href=\"" + hit->address + "\">" + htmlText(hit->title) + "</a></b>\n";
        html += "<dd>" + htmlText(hit->description) + "<br>\n";
        html += "<font size=-1>" + hit->address + "</font>\n";
    }
    html += "</dl>\n<p>";
    if (page.more()) {
        html += "<a href=\"" + link + "&nh=25&st=" +
                std::to_string(page.offset + static_cast<std::int32_t>(page.hits.size())) +
                "\">Next 25</a> | ";
    }
    html += "<a href=\"" + link + "&sm=0\">Hide summaries</a>\n</body></html>\n";
    return html;
}

std::optional<EngineRequest> infoseekRequest(const UrlForm& form) {
    if (form.path() != "/titles" || !form.has("qt")) {
        return std::nullopt;
    }
    // Later pages carry the offset itself as the start number.
    return EngineRequest{EngineId::Infoseek, *form.value("qt"), Matching::Default,
                         form.number("st", 0), false};
}

}  // namespace skimora::engines
