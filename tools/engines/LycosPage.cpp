#include "PageText.h"
#include "StandInTable.h"
#include "Words.h"

namespace skimora::engines {

namespace {

std::string pageLink(const ResultsPage& page, std::int32_t first) {
    return "<A HREF=\"/cgi-bin/pursuit?cat=lycos&first=" + std::to_string(first) +
           "&query=" + formEncode(page.query) +
           "&matchmode=" + (page.matching == Matching::AllWords ? "and" : "or") +
           "\">Next Page</A>";
}

}  // namespace

// The reader switches on at the first "Next Page</A>" and ends at the second; it skips lines
// with "<DT>" and cuts the title between the line's first "<B>" and "</B>". Lycos shows its
// total but its reader does not take it.
std::string lycosPage(const ResultsPage& page) {
    const std::string q = htmlText(page.query);
    std::string html =
        "<HTML><HEAD><TITLE>Lycos search: " + q +
        "</TITLE></HEAD>\n"
        "<BODY BGCOLOR=#FFFFFF>\n"
        "<FORM ACTION=\"/cgi-bin/pursuit\" METHOD=GET><INPUT NAME=query SIZE=40 VALUE=\"" +
        q + "\"> <INPUT TYPE=submit VALUE=Go></FORM>\n";
    if (page.nothingFound()) {
        html += "<P><B>No Results Found</B> for <B>" + q + "</B>\n</BODY></HTML>\n";
        return html;
    }
    const std::int32_t next = page.offset + static_cast<std::int32_t>(page.hits.size()) + 1;
    html += "<P>Lycos has " + withCommas(page.total) + " relevant documents for <B>" + q +
            "</B>; these are " + rankRange(page.offset, page.hits.size()) + ".\n";
    html += "<P>" + pageLink(page, next) + "\n<OL START=" + std::to_string(page.offset + 1) + ">\n";
    for (const CorpusPage* hit : page.hits) {
        html +=
            "<LI><A HREF=\"" + hit->address + "\"><B>" + htmlText(hit->title) + "</B></A><BR>\n";
        html += "<FONT SIZE=-1>" + htmlText(hit->description) + "<BR><I>" + hit->address +
                "</I></FONT>\n";
    }
    html += "</OL>\n<P>" + pageLink(page, next) + "\n</BODY></HTML>\n";
    return html;
}

std::optional<EngineRequest> lycosRequest(const UrlForm& form) {
    if (form.path() != "/cgi-bin/pursuit" || !form.has("query")) {
        return std::nullopt;
    }
    const bool all = lowerAscii(form.value("matchmode").value_or("")) == "and";
    // "first=" counts hits from 1.
    const std::int32_t first = form.number("first", 1);
    return EngineRequest{EngineId::Lycos, *form.value("query"),
                         all ? Matching::AllWords : Matching::Default, first > 0 ? first - 1 : 0,
                         false};
}

}  // namespace skimora::engines
