#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "EngineId.h"
#include "SearchMode.h"

namespace skimora {

// Trims the characters at or below the blank from both ends, then reduces every run of
// blanks to one blank. Tabs and other characters inside the text are kept as they are.
std::string normalizeQuery(std::string_view text);

// The keywords of a search text: normalised as above, then split at the blank only.
// An empty text gives one empty keyword. There is no upper bound on their number.
std::vector<std::string> splitKeywords(std::string_view text);

// " k1 k2 ...": a blank before every keyword.
std::string spacedForm(const std::vector<std::string>& keywords);

// "+k1 +k2 ...". No keywords give the empty text.
std::string plusForm(const std::vector<std::string>& keywords);

// The query text and the mode number that encodeUrl gets for one engine's page.
struct EngineQuery {
    std::string query;
    int mode = 0;
};

// The query form and mode number the engine table gives the engine for the search type; in
// Advanced the query is the engine's advanced text, normalised.
EngineQuery composeQuery(EngineId engine, SearchMode mode, const std::vector<std::string>& keywords,
                         std::string_view advancedText);

}  // namespace skimora
