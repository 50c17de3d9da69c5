#include "EngineRequest.h"

#include <algorithm>

#include "StandInTable.h"
#include "UrlForm.h"
#include "Words.h"

namespace skimora::engines {

std::optional<EngineRequest> readEngineRequest(EngineId engine, std::string_view target) {
    // Paths compare without regard to letter case; parameter names exactly.
    const std::size_t q = std::min(target.find('?'), target.size());
    const UrlForm form(lowerAscii(target.substr(0, q)) + std::string(target.substr(q)));
    return standInRow(engine).readRequest(form);
}

}  // namespace skimora::engines
