#include "PageText.h"
#include "StandInTable.h"

namespace skimora::engines {

// The reader takes the total three characters after "About " up to the next "<", switches on
// at "matches were found" and ends at "Pages:". It drops the first seven characters of every
// hit line before it looks for the anchor, and cuts the title between the first "<b>" and
// "</b>" after the address.
std::string altaVistaPage(const ResultsPage& page) {
    const std::string q = htmlText(page.query);
    const std::string link = "/cgi-bin/query?pg=q&q=" + formEncode(page.query);
    std::string html = "<html><head><title>AltaVista: Simple Query " + q +
                       "</title></head>\n"
                       "<body bgcolor=#ffffff link=#0000ff>\n"
                       "<form action=/cgi-bin/query method=get><input type=hidden name=pg value=q>"
                       "<input name=q size=55 value=\"" +
                       q + "\"> <input type=submit value=Search></form>\n";
    if (page.nothingFound()) {
        html += "<b>No Results Found</b> for <b>" + q + "</b>\n</body></html>\n";
        return html;
    }
    html += "<font size=-1>About <b>" + withCommas(page.total) +
            "</b> matches were found.</font>\n<p>\n";
    int rank = page.offset;
    for (const CorpusPage* hit : page.hits) {
        html += "<dl><dt><b>" + std::to_string(++rank) + ". </b><a href=\"" + hit->address +
                "\"><b>" + htmlText(hit->title) + "</b></a><dd>" + htmlText(hit->description) +
                "<br>\n";
        html += "<font size=-1><b>URL:</b> " + hit->address + "</font></dl>\n";
    }
    html += "<center><font size=-1>Result Pages:";
    const std::int32_t pages = (page.total + 9) / 10;
    for (std::int32_t p = 0; p < pages && p < 20; ++p) {
        if (p * 10 == page.offset) {
            html += " <b>" + std::to_string(p + 1) + "</b>";
        } else {
            html += " <a href=\"" + link + "&stq=" + std::to_string(p * 10) + "\">" +
                    std::to_string(p + 1) + "</a>";
        }
    }
    html += "</font></center>\n</body></html>\n";
    return html;
}

std::optional<EngineRequest> altaVistaRequest(const UrlForm& form) {
    if (form.path() != "/cgi-bin/query" || !form.has("q")) {
        return std::nullopt;
    }
    return EngineRequest{EngineId::AltaVista, *form.value("q"), Matching::Default,
                         form.number("stq", 0), false};
}

}  // namespace skimora::engines
