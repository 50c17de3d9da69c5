#pragma once

#include "Corpus.h"
#include "EngineRequest.h"
#include "ResultsPage.h"

namespace skimora::engines {

// Answers one engine request from the corpus: the engine's matches for the query, the slice
// its page shows, and for the first page of an engine that lists categories those ahead of
// the sites.
ResultsPage searchEngine(const Corpus& corpus, const EngineRequest& request);

}  // namespace skimora::engines
