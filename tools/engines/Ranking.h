#pragma once

#include <vector>

#include "Corpus.h"
#include "EngineId.h"
#include "Query.h"

namespace skimora::engines {

// The pages of the engine's share of the corpus that match the query, best first by that
// engine's own weighing, at most kResultCap of them.
std::vector<const CorpusPage*> rankedMatches(const Corpus& corpus, EngineId engine,
                                             const Query& query);

}  // namespace skimora::engines
