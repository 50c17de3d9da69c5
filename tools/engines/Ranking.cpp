/*
 * Picks and orders the pages that one engine returns for a query. A page must belong to the
 * engine's indexed share and match the query before it is scored with the weights of the engine's
 * profile. The list is sorted first and capped afterwards, so the cap drops the lowest ranked
 * pages.
 */
#include "Ranking.h"

#include <algorithm>
#include <cstdint>

#include "EngineProfile.h"

namespace skimora::engines {

namespace {

struct Scored {
    const CorpusPage* page;
    int score;
    std::uint32_t tieBreak;
};

// The fewer path characters behind the host, the closer to a front page.
int addressDepthBonus(const std::string& address, int bonus) {
    const std::size_t slash = address.find('/', 7);
    const std::size_t path = slash == std::string::npos ? 0 : address.size() - slash;
    return path <= 1 ? bonus * 2 : (path <= 12 ? bonus : 0);
}

int score(const EngineProfile& profile, const Query& query, const CorpusPage& page) {
    int total = addressDepthBonus(page.address, profile.shortAddressBonus);
    for (const QueryTerm& term : query.terms) {
        if (term.excluded) {
            continue;
        }
        const TermHits hits = countHits(term, page);
        const int weight = static_cast<int>(term.words.size());  // phrases count for more
        // Hits are capped so that repetition cannot dominate. A two-word phrase found four times
        // in the title and once in the text adds 2 * (3 * titleWeight + 1 * textWeight).
        total += weight * (std::min(hits.inTitle, 3) * profile.titleWeight +
                           std::min(hits.inText, 5) * profile.textWeight);
    }
    return total;
}

}  // namespace

// The result points into the corpus, which must outlive it.
std::vector<const CorpusPage*> rankedMatches(const Corpus& corpus, EngineId engine,
                                             const Query& query) {
    const EngineProfile& profile = engineProfile(engine);
    std::vector<Scored> found;
    for (const CorpusPage& page : corpus.pages()) {
        if (hasIndexed(profile, page.address) && query.matches(page)) {
            found.push_back({&page, score(profile, query, page),
                             stableHash(profile.seed ^ 0x55aa55aau, page.address)});
        }
    }
    // std::sort does not keep the order of equal elements, so ties go to the seeded hash and then
    // to the address, which makes the ranking repeatable.
    std::sort(found.begin(), found.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        if (a.tieBreak != b.tieBreak) {
            return a.tieBreak < b.tieBreak;
        }
        return a.page->address < b.page->address;
    });
    if (found.size() > static_cast<std::size_t>(kResultCap)) {
        found.resize(static_cast<std::size_t>(kResultCap));
    }
    std::vector<const CorpusPage*> pages;
    pages.reserve(found.size());
    for (const Scored& s : found) {
        pages.push_back(s.page);
    }
    return pages;
}

}  // namespace skimora::engines
