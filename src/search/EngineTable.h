#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "EngineId.h"
#include "Readers.h"

namespace skimora {

// What the run needs to know of each engine.
struct EngineInfo {
    EngineId id;
    std::string_view statusName;  // shown while its page is fetched ("Hotbot" for HotBot)
    std::string_view key;         // picks the request address forms
    std::int32_t pageStep;        // how far the offset moves after each page
    PageReader reader;
};

inline constexpr std::array<EngineInfo, kEngineCount> kEngineTable = {{
    {EngineId::Infoseek, "Infoseek", "INFOSEEK", 25, &readInfoseekPage},
    {EngineId::AltaVista, "AltaVista", "ALTAVISTA", 10, &readAltaVistaPage},
    {EngineId::Excite, "Excite", "EXCITE", 10, &readExcitePage},
    {EngineId::HotBot, "Hotbot", "HOTBOT", 10, &readHotBotPage},
    {EngineId::Lycos, "Lycos", "LYCOS", 10, &readLycosPage},
    {EngineId::WebCrawler, "WebCrawler", "WEBCRAWLER", 25, &readWebCrawlerPage},
    {EngineId::Yahoo, "Yahoo", "YAHOO", 20, &readYahooPage},
}};

constexpr const EngineInfo& engineInfo(EngineId e) {
    return kEngineTable[index(e)];
}

}  // namespace skimora
