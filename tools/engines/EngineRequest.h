#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "EngineId.h"
#include "Query.h"

namespace skimora::engines {

// What one engine is asked for: the query, how to match its bare words, and where its page
// begins in the engine's ranked list.
struct EngineRequest {
    EngineId engine = EngineId::Infoseek;
    std::string query;  // unescaped
    Matching matching = Matching::Default;
    std::int32_t offset = 0;  // rank of the page's first hit, from 0
    // Yahoo only: the first page lists the matching categories ahead of the sites.
    bool withCategories = false;
};

// Reads the request target (path and query string) of one of the engine's result pages in any
// of the forms the client sends, first and later pages and every search type. Nullopt when the
// target is not a result page of that engine.
std::optional<EngineRequest> readEngineRequest(EngineId engine, std::string_view target);

}  // namespace skimora::engines
