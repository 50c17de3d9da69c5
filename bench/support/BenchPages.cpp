#include "BenchPages.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ResultsPage.h"

namespace skimora::bench {

namespace {

const engines::Corpus& corpus() {
    static const engines::Corpus c = [] {
        std::ifstream in(SKIMORA_BENCH_CORPUS, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot read the engine corpus " +
                                     std::string(SKIMORA_BENCH_CORPUS));
        }
        std::ostringstream text;
        text << in.rdbuf();
        return engines::Corpus::parse(text.str());
    }();
    return c;
}

}  // namespace

std::vector<engines::CorpusPage> benchHits(std::size_t count) {
    const std::vector<engines::CorpusPage>& pages = corpus().pages();
    std::vector<engines::CorpusPage> hits;
    hits.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        engines::CorpusPage hit = pages[i % pages.size()];
        if (const std::size_t copy = i / pages.size(); copy > 0) {
            hit.address += (hit.address.find('?') == std::string::npos ? "?copy=" : "&copy=") +
                           std::to_string(copy);
        }
        hits.push_back(std::move(hit));
    }
    return hits;
}

std::string enginePage(EngineId engine, const std::vector<const engines::CorpusPage*>& hits,
                       std::int32_t total, std::int32_t offset) {
    static const std::vector<std::string_view> kCategories = {
        "Recreation: Outdoors: Fishing", "Science: Biology: Zoology: Animals: Fish"};
    engines::ResultsPage page;
    page.engine = engine;
    page.query = "fish";
    page.offset = offset;
    page.total = total;
    page.hits = hits;
    if (engine == EngineId::Yahoo) {
        page.categoryCount = static_cast<std::int32_t>(kCategories.size());
        if (offset == 0) {
            page.categories = kCategories;
        }
    }
    return engines::renderResultsPage(page);
}

std::string enginePageOfSize(EngineId engine, std::size_t bytes,
                             const std::vector<engines::CorpusPage>& pool, std::size_t distinct) {
    std::vector<const engines::CorpusPage*> hits;
    std::string page;
    // Grow by the measured size of a hit until the page is long enough.
    for (std::size_t want = 256; page.size() < bytes;) {
        while (hits.size() < want) {
            hits.push_back(&pool[hits.size() % distinct]);
        }
        page = enginePage(engine, hits, 123456789);
        const double perHit = static_cast<double>(page.size()) / static_cast<double>(hits.size());
        want = hits.size() + 1 +
               static_cast<std::size_t>(static_cast<double>(bytes - std::min(bytes, page.size())) /
                                        perHit);
    }
    return page;
}

int hitsPerPage(EngineId engine) {
    switch (engine) {
        case EngineId::Infoseek:
        case EngineId::WebCrawler:
            return 25;
        case EngineId::Yahoo:
            return 20;
        default:
            return 10;
    }
}

}  // namespace skimora::bench
