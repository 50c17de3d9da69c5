#include "PageText.h"
#include "StandInTable.h"

namespace skimora::engines {

namespace {

// The reader takes the total from the 66th character of this line up to the next blank.
std::string totalLine(std::int32_t total) {
    std::string line = "<font face=\"verdana,arial\" size=2><b><i>Results</i></b></font>";
    line.resize(65, ' ');
    return line + withCommas(total) + " matches.";
}

Matching hotBotMatching(const UrlForm& form) {
    const std::string sm = form.value("SM").value_or("");
    return sm == "MC" ? Matching::AllWords : Matching::Default;
}

}  // namespace

// The reader switches on at the first "Breakdown:" and ends at the second. A hit line holds
// two links to the page, a picture and then the title, which the reader cuts behind the first
// "</A>".
std::string hotBotPage(const ResultsPage& page) {
    const std::string q = htmlText(page.query);
    const std::string sm = page.matching == Matching::AllWords ? "MC" : "SC";
    const std::string mt = formEncode(page.query);
    std::string html = "<HTML><HEAD><TITLE>HotBot results: " + q +
                       "</TITLE></HEAD>\n"
                       "<BODY BGCOLOR=#FFFFFF>\n"
                       "<FORM ACTION=\"/\" METHOD=GET><INPUT NAME=MT SIZE=40 VALUE=\"" +
                       q + "\"> <INPUT TYPE=submit VALUE=SEARCH></FORM>\n";
    if (page.nothingFound()) {
        html += "<H3>No Results Found</H3>\n<P>HotBot has no pages matching <B>" + q +
                "</B>.\n</BODY></HTML>\n";
        return html;
    }
    html += totalLine(page.total) + "\n";
    html += "<font size=2>Breakdown: <a href=\"/?MT=" + mt + "&SM=" + sm +
            "&_v=2&breakdown=domain\">by domain</a></font>\n";
    int rank = page.offset;
    for (const CorpusPage* hit : page.hits) {
        html += "<B>" + std::to_string(++rank) + ".</B> <A HREF=\"" + hit->address +
                "\"><IMG SRC=\"/images/res.gif\" WIDTH=8 HEIGHT=8 BORDER=0 ALT=\"\"></A> "
                "<A HREF=\"" +
                hit->address + "\">" + htmlText(hit->title) + "</A><BR>\n";
        html += "<FONT SIZE=2>" + htmlText(hit->description) + "<BR><I>" + hit->address +
                "</I></FONT><P>\n";
    }
    if (page.more()) {
        html += "<A HREF=\"/?_v=2&OPs=MDRTP&MT=" + mt + "&SM=" + sm +
                "&base=" + std::to_string(page.offset) +
                "&act.next.x=1&act.next.y=1\">Next page</A>\n";
    }
    html += "<font size=2>Breakdown: <a href=\"/?MT=" + mt + "&SM=" + sm +
            "&_v=2&breakdown=domain\">by domain</a></font>\n</BODY></HTML>\n";
    return html;
}

std::optional<EngineRequest> hotBotRequest(const UrlForm& form) {
    if (!form.has("MT")) {
        return std::nullopt;
    }
    if (form.path() == "/default.asp") {
        return EngineRequest{EngineId::HotBot, *form.value("MT"), hotBotMatching(form), 0, false};
    }
    if (form.path() != "/" || !form.has("act.next.x")) {
        return std::nullopt;
    }
    // "Next" moves on ten from "base=", the start of the page it was pressed on.
    return EngineRequest{EngineId::HotBot, *form.value("MT"), hotBotMatching(form),
                         form.number("base", 0) + 10, false};
}

}  // namespace skimora::engines
