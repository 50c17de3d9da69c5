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
    {EngineId::Infoseek, "Infoseek", "INFOSEEK", 25, &InfoseekResults},
    {EngineId::AltaVista, "AltaVista", "ALTAVISTA", 10, &AltaVistaResults},
    {EngineId::Excite, "Excite", "EXCITE", 10, &ExciteResults},
    {EngineId::HotBot, "Hotbot", "HOTBOT", 10, &HotBotResults},
    {EngineId::Lycos, "Lycos", "LYCOS", 10, &LycosResults},
    {EngineId::WebCrawler, "WebCrawler", "WEBCRAWLER", 25, &WebcrawlerResults},
    {EngineId::Yahoo, "Yahoo", "YAHOO", 20, &YahooResults},
}};

constexpr const EngineInfo& engineInfo(EngineId e) {
    return kEngineTable[index(e)];
}

}  // namespace skimora
