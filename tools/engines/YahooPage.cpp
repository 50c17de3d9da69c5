#include "PageText.h"
#include "StandInTable.h"
#include "Words.h"

namespace skimora::engines {

namespace {

// "Computers and Internet: Software: Games" is found under
// "/Computers_and_Internet/Software/Games/".
std::string categoryPath(std::string_view name) {
    std::string path = "/";
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':') {
            path += '/';
            if (i + 1 < name.size() && name[i + 1] == ' ') {
                ++i;
            }
        } else {
            path += name[i] == ' ' ? '_' : name[i];
        }
    }
    return path + "/";
}

}  // namespace

// The reader takes both counts from the first "SITE MATCHES FOR" line, which also switches it
// on, and ends at the "[<B><A HREF="/search?" line at the foot. Category links stay relative,
// so only the sites are taken; a title runs from the first ">" after the address to "</A>".
std::string yahooPage(const ResultsPage& page) {
    const std::string q = htmlText(page.query);
    std::string html =
        "<html><head><title>Yahoo! Search Results</title></head>\n"
        "<body bgcolor=#ffffff>\n"
        "<center><form action=/search method=get><input name=p size=30 value=\"" +
        q + "\"> <input type=submit value=Search></form></center>\n";
    if (page.nothingFound()) {
        html += "<p>Sorry, no matches were found containing <b>" + q + "</b>.\n</body></html>\n";
        return html;
    }
    html += "<center>Found <b>" + std::to_string(page.categoryCount) + "</b> Category and <b>" +
            withCommas(page.total) + "</b> Site Matches for <b>" + q + "</b>.</center>\n";
    if (!page.categories.empty()) {
        html += "<p><b>Yahoo! Category Matches</b>\n<ul>\n";
        for (const std::string_view name : page.categories) {
            html += "<li><a href=\"" + categoryPath(name) + "\">" + htmlText(name) + "</a>\n";
        }
        html += "</ul>\n";
    }
    html += "<p><b>Yahoo! Site Matches</b> (" + rankRange(page.offset, page.hits.size()) + " of " +
            withCommas(page.total) + ")\n<ul>\n";
    for (const CorpusPage* hit : page.hits) {
        html += "<li><a href=\"" + hit->address + "\">" + htmlText(hit->title) + "</a> - " +
                htmlText(hit->description) + "\n";
    }
    html += "</ul>\n";
    if (page.more()) {
        const std::int32_t b = page.offset + static_cast<std::int32_t>(page.hits.size()) + 1;
        html += "<center>[<b><a href=\"/search?o=1&p=" + formEncode(page.query) +
                "&d=y&n=20&h=s&b=" + std::to_string(b) + "\">Next 20 Matches</a></b>]</center>\n";
    }
    html += "</body></html>\n";
    return html;
}

std::optional<EngineRequest> yahooRequest(const UrlForm& form) {
    if (form.path() != "/search" || !form.has("p")) {
        return std::nullopt;
    }
    const std::string za = lowerAscii(form.value("za").value_or(""));
    const Matching matching = za == "or"    ? Matching::AnyWord
                              : za == "and" ? Matching::AllWords
                                            : Matching::Default;
    // "b=" is the number of the first site listed, from 1; without it the page is the first,
    // with the categories ahead of the sites.
    if (!form.has("b")) {
        return EngineRequest{EngineId::Yahoo, *form.value("p"), matching, 0, true};
    }
    const std::int32_t b = form.number("b", 1);
    return EngineRequest{EngineId::Yahoo, *form.value("p"), matching, b > 0 ? b - 1 : 0, false};
}

}  // namespace skimora::engines
