#include "HostTable.h"

#include <array>
#include <string>
#include <utility>

#include "EncodeUrl.h"
#include "Words.h"

namespace skimora::engines {

std::optional<EngineId> engineForHost(std::string_view host) {
    if (!host.empty() && host.back() == '.') {
        host.remove_suffix(1);
    }
    const std::string name = lowerAscii(host);
    if (name.empty()) {
        return std::nullopt;
    }
    const EngineHosts& hosts = defaultEngineHosts();
    const std::array<std::pair<const std::string*, EngineId>, 8> table = {{
        {&hosts.infoseek, EngineId::Infoseek},
        {&hosts.altaVista, EngineId::AltaVista},
        {&hosts.altaVistaLater, EngineId::AltaVista},
        {&hosts.excite, EngineId::Excite},
        {&hosts.hotBot, EngineId::HotBot},
        {&hosts.lycos, EngineId::Lycos},
        {&hosts.webCrawler, EngineId::WebCrawler},
        {&hosts.yahoo, EngineId::Yahoo},
    }};
    for (const auto& [known, engine] : table) {
        if (name == lowerAscii(*known)) {
            return engine;
        }
    }
    for (const EngineId engine : kAllEngines) {
        if (name.find(lowerAscii(engineKey(engine))) != std::string::npos) {
            return engine;
        }
    }
    return std::nullopt;
}

}  // namespace skimora::engines
