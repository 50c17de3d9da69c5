#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Corpus.h"
#include "EngineId.h"

// Result pages for the benchmarks, written by the engine stand-in's own page writers from its
// corpus of real titles, addresses and descriptions, so every hit line looks as an engine's
// would and each reader harvests every hit on its page.
namespace skimora::bench {

// `count` hits: the corpus pages in turn, and once the corpus is used up the same pages again
// under addresses made distinct by a query part, so that any count of distinct hits exists.
std::vector<engines::CorpusPage> benchHits(std::size_t count);

struct BenchPage {
    std::string html;
    int rows = 0;  // the distinct hits its reader takes
};

// The stand-in's first page of the engine for the query, as skimora-engines answers it.
BenchPage standInPage(EngineId engine, std::string_view query);

// The hits on a page as engines send them.
inline constexpr int kEngineSizeHits = 100;

// A page of kEngineSizeHits hits as large as engines send (`bytes`, about 117 to 165 KB):
// beside each hit the markup an engine sends with it (its address shown again, links to the
// cached and similar pages, a tracking script), and style lines ahead of the hits.
BenchPage engineSizePage(EngineId engine, std::size_t bytes);

// A page of at least `bytes` whose hits repeat 2000 distinct addresses, for a row that shows
// how a reader's time grows with the page.
BenchPage longPage(EngineId engine, std::size_t bytes);

}  // namespace skimora::bench
