#pragma once

#include <optional>
#include <string_view>

#include "EngineId.h"

namespace skimora::engines {

// The engine a host name stands for: one of the client's own engine hosts (letter case and
// a final dot aside), else a host that holds an engine's name ("search.lycos.example").
std::optional<EngineId> engineForHost(std::string_view host);

}  // namespace skimora::engines
