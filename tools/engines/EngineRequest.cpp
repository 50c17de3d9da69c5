#include "EngineRequest.h"

#include <algorithm>

#include "UrlForm.h"
#include "Words.h"

namespace skimora::engines {

namespace {

using Reader = std::optional<EngineRequest> (*)(const UrlForm&);

std::optional<EngineRequest> infoseek(const UrlForm& form) {
    if (form.path() != "/titles" || !form.has("qt")) {
        return std::nullopt;
    }
    // Later pages carry the offset itself as the start number.
    return EngineRequest{EngineId::Infoseek, *form.value("qt"), Matching::Default,
                         form.number("st", 0), false};
}

std::optional<EngineRequest> altaVista(const UrlForm& form) {
    if (form.path() != "/cgi-bin/query" || !form.has("q")) {
        return std::nullopt;
    }
    return EngineRequest{EngineId::AltaVista, *form.value("q"), Matching::Default,
                         form.number("stq", 0), false};
}

std::optional<EngineRequest> excite(const UrlForm& form) {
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

Matching hotBotMatching(const UrlForm& form) {
    const std::string sm = form.value("SM").value_or("");
    return sm == "MC" ? Matching::AllWords : Matching::Default;
}

std::optional<EngineRequest> hotBot(const UrlForm& form) {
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

std::optional<EngineRequest> lycos(const UrlForm& form) {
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

std::optional<EngineRequest> webCrawler(const UrlForm& form) {
    if (form.path() != "/cgi-bin/webquery" || !form.has("search")) {
        return std::nullopt;
    }
    return EngineRequest{EngineId::WebCrawler, *form.value("search"), Matching::Default,
                         form.number("start", 0), false};
}

std::optional<EngineRequest> yahoo(const UrlForm& form) {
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

}  // namespace

std::optional<EngineRequest> readEngineRequest(EngineId engine, std::string_view target) {
    // Paths compare without regard to letter case; parameter names exactly.
    const std::size_t q = std::min(target.find('?'), target.size());
    const UrlForm form(lowerAscii(target.substr(0, q)) + std::string(target.substr(q)));
    constexpr Reader kReaders[kEngineCount] = {&infoseek, &altaVista,  &excite, &hotBot,
                                               &lycos,    &webCrawler, &yahoo};
    return kReaders[index(engine)](form);
}

}  // namespace skimora::engines
