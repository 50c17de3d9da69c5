#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

// One page of the engine listing `hits` in order, reporting `total` matches. The engine's
// switch texts stand ahead of the hits and its end texts behind them.
std::string enginePage(EngineId engine, const std::vector<const engines::CorpusPage*>& hits,
                       std::int32_t total, std::int32_t offset = 0);

// A page of at least `bytes` bytes whose hits repeat the first `distinct` of `pool` in turn.
std::string enginePageOfSize(EngineId engine, std::size_t bytes,
                             const std::vector<engines::CorpusPage>& pool, std::size_t distinct);

// How many hits an engine lists on one page.
int hitsPerPage(EngineId engine);

}  // namespace skimora::bench
