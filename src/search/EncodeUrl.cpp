#include "EncodeUrl.h"

#include <optional>

#include "EngineId.h"
#include "TextCuts.h"

namespace skimora {

std::string escapeQuery(std::string_view query) {
    // No replacement holds a character that a later kind replaces ("%2B", "%2C", "+", "%28",
    // "%29"), so one pass over the text gives what five passes in turn would.
    std::string out;
    out.reserve(query.size() * 3);
    for (char c : query) {
        switch (c) {
            case '+':
                out += "%2B";
                break;
            case ',':
                out += "%2C";
                break;
            case ' ':
                out += '+';
                break;
            case '(':
                out += "%28";
                break;
            case ')':
                out += "%29";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// Offsets are 32-bit, their derived numbers are not: offset + 1 and offset - 10 must not wrap.
std::string N(std::int64_t x) {
    return std::to_string(x);
}

std::string http(std::string_view host) {
    return "http://" + std::string(host);
}

// Where the engine's requests go.
std::string http(EngineId e) {
    return http(engineRow(e).host);
}

std::string infoseek(const std::string& q, std::int32_t offset) {
    if (offset == 0) {
        return http(EngineId::Infoseek) + "/Titles?qt=" + q + "&col=WW&sv=IS&lk=ip-noframes&nh=25";
    }
    // The start number is the offset itself: the run pages Infoseek by 25 from 0.
    return http(EngineId::Infoseek) + "/Titles?sv=IS&lk=ip-noframes&nh=25&st=" + N(offset) +
           "&qt=" + q + "&col=WW";
}

std::string altaVista(const std::string& q, std::int32_t offset) {
    if (offset == 0) {
        return http(EngineId::AltaVista) + "/cgi-bin/query?pg=q&kl=XX&q=" + q + "&search=Search";
    }
    return http(engineRow(EngineId::AltaVista).laterPageHost) + "/cgi-bin/query?pg=q&q=" + q +
           "&stq=" + N(offset) + "&c9k";
}

std::string excite(const std::string& q, std::int32_t offset) {
    if (offset == 0) {
        return http(EngineId::Excite) + "/search.gw?search=" + q;
    }
    return http(EngineId::Excite) + "/search.gw?c=web&s=" + q +
           "&showSummary=true&start=" + N(std::int64_t{offset} - 10) +
           "&perPage=10&next=Next+Results";
}

std::string yahooMatch(int mode, std::int32_t offset) {
    switch (mode) {
        case 0:
            return "za=or";
        case 1:
            return "za=AND";
        case 2:
            return offset == 0 ? "za=default" : "";
        default:
            return "";
    }
}

std::string yahoo(const std::string& q, int mode, std::int32_t offset, std::int32_t categoryCount,
                  std::int32_t siteCount) {
    const std::string head =
        http(EngineId::Yahoo) + "/search?o=1&p=" + q + "&d=y&" + yahooMatch(mode, offset);
    if (offset <= 0) {
        return head + "&h=c&g=0&n=20";
    }
    // The category matches fill the first pages ahead of the sites, up to 20 of them.
    const std::int64_t b =
        categoryCount < 20 ? std::int64_t{offset} + 1 - categoryCount : std::int64_t{offset} + 1;
    return head + "&n=20&hc=" + N(categoryCount) + "&hs=" + N(siteCount) + "&h=s&b=" + N(b);
}

std::string webCrawler(const std::string& q, std::int32_t offset) {
    const std::string head = http(EngineId::WebCrawler) + "/cgi-bin/WebQuery?search=" + q;
    if (offset == 0) {
        return head + "&src=wc_results&showSummary=false";
    }
    return head + "&src=wc_more&start=" + N(offset) + "&showSummary=false&perPage=25";
}

std::string lycos(const std::string& q, int mode, std::int32_t offset) {
    const std::string head = http(EngineId::Lycos) + "/cgi-bin/pursuit?";
    const std::string first = N(std::int64_t{offset} + 1);
    switch (mode) {
        case 0:
            if (offset == 0) {
                return head + "adv=0&cat=lycos&npl=matchmode%3Dor%26adv%3D1&query=" + q +
                       "&npl1=ignore%3Dpq&x=28&y=12";
            }
            return head + "cat=lycos&first=" + first + "&bq=0&br=2&query=" + q +
                   "&matchmode=or&adv=1";
        case 1:
            if (offset == 0) {
                return head + "matchmode=and&cat=lycos&query=" + q + "&x=49&y=7";
            }
            return head + "cat=lycos&first=" + first + "&bq=0&br=5&query=" + q + "&matchmode=and";
        case 2:
            if (offset == 0) {
                return head + "matchmode=and&cat=lycos&query=" + q + "&x=45&y=14";
            }
            return head + "cat=lycos&first=" + first + "&bq=0&br=1&query=" + q + "&matchmode=and";
        default:
            return {};
    }
}

std::string hotBot(const std::string& q, int mode, std::int32_t offset) {
    const char* sm = nullptr;
    switch (mode) {
        case 0:
            sm = "SC";
            break;
        case 1:
            sm = "MC";
            break;
        case 2:
            sm = "B";
            break;
        default:
            return {};
    }
    if (offset == 0) {
        return http(EngineId::HotBot) + "/default.asp?MT=" + q + "&submit=SEARCH&SM=" + sm +
               "&DV=7&RG=.com&DC=10&DE=2&_v=2&OPs=MDRTP";
    }
    // Later pages go by "base=" in every mode; asking the first-page form again would only
    // repeat the first page.
    if (offset < 10) {
        return {};
    }
    const std::string base = offset == 10 ? "" : "&base=" + N(std::int64_t{offset} - 10);
    return http(EngineId::HotBot) + "/?_v=2&OPs=MDRTP&MT=" + q + "&SM=" + sm + base +
           "&act.next.x=1&act.next.y=1";
}

}  // namespace

// A Mode other than 0 to 2 for Lycos or HotBot, and a HotBot offset that is negative or from
// 1 to 9, have no form. Offsets other than 0 (negative ones too) give the later-page forms of
// Infoseek, AltaVista, Excite, WebCrawler and Lycos; Yahoo takes its first-page form for every
// offset up to 0.
std::string encodeUrl(std::string_view query, std::string_view engineKey, int mode,
                      std::int32_t offset, std::int32_t yahooCategoryCount,
                      std::int32_t yahooSiteCount) {
    const std::optional<EngineId> engine = engineWithKey(upperAscii(engineKey));
    if (!engine) {
        return {};
    }
    const std::string q = escapeQuery(query);
    switch (*engine) {
        case EngineId::Infoseek:
            return infoseek(q, offset);
        case EngineId::AltaVista:
            return altaVista(q, offset);
        case EngineId::Excite:
            return excite(q, offset);
        case EngineId::HotBot:
            return hotBot(q, mode, offset);
        case EngineId::Lycos:
            return lycos(q, mode, offset);
        case EngineId::WebCrawler:
            return webCrawler(q, offset);
        case EngineId::Yahoo:
            return yahoo(q, mode, offset, yahooCategoryCount, yahooSiteCount);
    }
    return {};
}

}  // namespace skimora
