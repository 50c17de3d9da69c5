#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace skimora {

// The hosts the request addresses go to: the seven engines, plus AltaVista's later pages.
struct EngineHosts {
    std::string infoseek;
    std::string altaVista;
    std::string altaVistaLater;
    std::string excite;
    std::string yahoo;
    std::string webCrawler;
    std::string lycos;
    std::string hotBot;
};

// The engines' own host names.
const EngineHosts& defaultEngineHosts();

// Escapes "+", ",", " ", "(" and ")" as if each kind were replaced wholly before the next:
// "+" becomes "%2B" before blanks become "+". Every other character passes unchanged.
std::string escapeQuery(std::string_view query);

// The request address of one engine page. EngineKey is compared without regard to letter
// case (ASCII letters only). An unknown key, a Mode other than 0 to 2 for Lycos or HotBot,
// and a HotBot offset that is negative or from 1 to 9 give the empty address.
// Offsets other than 0 (negative ones too) give the later-page forms of Infoseek, AltaVista,
// Excite, WebCrawler and Lycos; Yahoo takes its first-page form for every offset up to 0.
std::string encodeUrl(std::string_view query, std::string_view engineKey, int mode,
                      std::int32_t offset, std::int32_t yahooCategoryCount,
                      std::int32_t yahooSiteCount, const EngineHosts& hosts = defaultEngineHosts());

}  // namespace skimora
