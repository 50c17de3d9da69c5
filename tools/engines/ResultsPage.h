#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Corpus.h"
#include "EngineId.h"
#include "Query.h"

namespace skimora::engines {

// One page of an engine's results, ready to be written in that engine's own page format.
struct ResultsPage {
    EngineId engine = EngineId::Infoseek;
    std::string query;  // as the user sent it, echoed on the page
    Matching matching = Matching::Default;
    std::int32_t offset = 0;  // rank of the first hit, from 0
    std::int32_t total = 0;   // all matches the engine lists for the query
    std::vector<const CorpusPage*> hits;
    // An engine that lists categories (Yahoo): those matching the query, counted on every page
    // of the query but listed on its first page only.
    std::int32_t categoryCount = 0;
    std::vector<std::string_view> categories;

    bool nothingFound() const { return total == 0 && categoryCount == 0; }
    bool more() const { return offset + static_cast<std::int32_t>(hits.size()) < total; }
};

// The HTML of the page in the engine's format: the engine's reader finds on it the total (or
// counts) and exactly the hits listed, or the engine's nothing-found text.
std::string renderResultsPage(const ResultsPage& page);

}  // namespace skimora::engines
