#include "EngineSearch.h"

#include <algorithm>

#include "Ranking.h"
#include "StandInTable.h"
#include "YahooCategories.h"

namespace skimora::engines {

ResultsPage searchEngine(const Corpus& corpus, const EngineRequest& request) {
    ResultsPage page;
    page.engine = request.engine;
    page.query = request.query;
    page.matching = request.matching;
    page.offset = request.offset;

    const Query query = Query::parse(request.query, request.matching);
    const std::vector<const CorpusPage*> matches = rankedMatches(corpus, request.engine, query);
    page.total = static_cast<std::int32_t>(matches.size());

    // A page holds as many hits as the client moves its offset on by, so that its pages follow
    // one another without a gap or an overlap.
    std::int32_t room = engineRow(request.engine).pageStep;
    if (standInRow(request.engine).listsCategories) {
        // Every page reports the count, from which the client works out where the sites of
        // its next page begin; only the first lists the categories, ahead of its sites.
        std::vector<std::string_view> categories = matchingCategories(query);
        page.categoryCount = static_cast<std::int32_t>(categories.size());
        if (request.withCategories) {
            room -= page.categoryCount;
            page.categories = std::move(categories);
        }
    }
    const auto begin = std::min<std::size_t>(static_cast<std::size_t>(page.offset), matches.size());
    const auto end = std::min<std::size_t>(begin + static_cast<std::size_t>(room), matches.size());
    page.hits.assign(matches.begin() + static_cast<std::ptrdiff_t>(begin),
                     matches.begin() + static_cast<std::ptrdiff_t>(end));
    return page;
}

}  // namespace skimora::engines
