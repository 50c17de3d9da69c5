/*
 * Resolves a host name to an engine, with exact table hosts taking precedence over names merely
 * found inside it.
 */
#include "HostTable.h"

#include <string>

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
    for (const EngineRow& row : kEngineTable) {
        if (name == lowerAscii(row.host) || name == lowerAscii(row.laterPageHost)) {
            return row.id;
        }
    }
    // The first key found wins, so a host holding two engines' keys goes to the one earlier in
    // kAllEngines.
    for (const EngineId engine : kAllEngines) {
        if (name.find(lowerAscii(engineKey(engine))) != std::string::npos) {
            return engine;
        }
    }
    return std::nullopt;
}

}  // namespace skimora::engines
