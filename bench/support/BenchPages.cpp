#include "BenchPages.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "EngineSearch.h"
#include "ResultsPage.h"
#include "StandInTable.h"

namespace skimora::bench {

namespace {

// The first call reads and parses the file, later calls return the same object. If reading throws,
// the static stays unset and the next call tries again.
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

std::string render(EngineId engine, const std::vector<const engines::CorpusPage*>& hits) {
    static const std::vector<std::string_view> kCategories = {
        "Recreation: Outdoors: Fishing", "Science: Biology: Zoology: Animals: Fish"};
    engines::ResultsPage page;
    page.engine = engine;
    page.query = "fish";
    page.total = 123456789;
    page.hits = hits;
    if (engines::standInRow(engine).listsCategories) {
        page.categoryCount = static_cast<std::int32_t>(kCategories.size());
        page.categories = kCategories;
    }
    return engines::renderResultsPage(page);
}

// Stands behind each hit's description and is then replaced by the markup beside a hit: the
// page writers keep control characters as they are.
constexpr char kBesideHit = '\x01';

// What an engine sends beside each hit, about 630 bytes; its links are relative, as an
// engine's own links are, so that no reader takes them for hits.
constexpr std::string_view kHitMarkup =
    "\n<div class=\"r-meta\"><cite class=\"r-url\">www.example.org &rsaquo; docs &rsaquo; "
    "guide</cite> <span class=\"r-date\">3 Mar 2019</span></div>\n"
    "<div class=\"r-act\"><a class=\"fl\" href=\"/search?q=related:www.example.org/docs/"
    "&amp;sa=X&amp;ved=0ahUKEwiB2vK8x9PfAhXKy4UKHd3pD8QQHzAAegQIARAB\">Similar</a> &middot; "
    "<a class=\"fl\" href=\"/cache?q=www.example.org/docs/guide&amp;hl=en&amp;ct=clnk\">"
    "Cached</a> &middot; <a class=\"fl\" href=\"/translate?sl=auto&amp;tl=en&amp;u=www."
    "example.org/docs/guide\">Translate this page</a></div>\n"
    "<script>window.rt&&rt.mark('hit',{pos:1,ved:'0ahUKEwiB2vK8x9PfAhXKy4UKHd3pD8QQFggo'"
    ",src:'web',lang:'en'});</script>";

// A style line of the head, about 110 bytes.
constexpr std::string_view kStyleLine =
    "<style>.r-meta{margin:0 0 2px;color:#006621;font:13px/1.4 arial,sans-serif;white-space:"
    "nowrap}</style>\n";

}  // namespace

std::vector<engines::CorpusPage> benchHits(std::size_t count) {
    const std::vector<engines::CorpusPage>& pages = corpus().pages();
    std::vector<engines::CorpusPage> hits;
    hits.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // With 300 pages in the corpus, hit 299 is the last page as it stands, hit 300 is page 0
        // with copy=1 and hit 600 is page 0 with copy=2.
        engines::CorpusPage hit = pages[i % pages.size()];
        if (const std::size_t copy = i / pages.size(); copy > 0) {
            // An address that already has a query gets the number as one more parameter, since a
            // second question mark would not begin a new query.
            hit.address += (hit.address.find('?') == std::string::npos ? "?copy=" : "&copy=") +
                           std::to_string(copy);
        }
        hits.push_back(std::move(hit));
    }
    return hits;
}

BenchPage standInPage(EngineId engine, std::string_view query) {
    engines::EngineRequest request;
    request.engine = engine;
    request.query = std::string(query);
    request.withCategories = engines::standInRow(engine).listsCategories;
    const engines::ResultsPage page = engines::searchEngine(corpus(), request);
    return {engines::renderResultsPage(page), static_cast<int>(page.hits.size())};
}

BenchPage engineSizePage(EngineId engine, std::size_t bytes) {
    std::vector<engines::CorpusPage> hits = benchHits(kEngineSizeHits);
    std::vector<const engines::CorpusPage*> listed;
    for (engines::CorpusPage& hit : hits) {
        hit.description += kBesideHit;
        // All hits exist before the first address is taken and none is added afterwards, so the
        // vector does not reallocate and the pointers hold through render.
        listed.push_back(&hit);
    }
    std::string html;
    for (const char c : render(engine, listed)) {
        if (c == kBesideHit) {
            html += kHitMarkup;
        } else {
            html += c;
        }
    }
    std::string head;
    // Whole style lines are added, so the page passes the wanted size by less than one line; a
    // page already long enough gets none.
    while (html.size() + head.size() < bytes) {
        head += kStyleLine;
    }
    // The lines go in after the first line of the page. Without a line break find returns npos,
    // npos + 1 wraps to 0, and they would go to the very front.
    html.insert(html.find('\n') + 1, head);
    return {html, kEngineSizeHits};
}

BenchPage longPage(EngineId engine, std::size_t bytes) {
    constexpr std::size_t kDistinct = 2000;
    static const std::vector<engines::CorpusPage> pool = benchHits(kDistinct);
    std::vector<const engines::CorpusPage*> hits;
    std::string page;
    // Grow by the measured size of a hit until the page is long enough.
    for (std::size_t want = 256; page.size() < bytes;) {
        // Hits from the round before are kept and only the missing ones added, each pointing into
        // the static pool, so a repeat costs a pointer and no copy.
        while (hits.size() < want) {
            hits.push_back(&pool[hits.size() % kDistinct]);
        }
        page = render(engine, hits);
        const double perHit = static_cast<double>(page.size()) / static_cast<double>(hits.size());
        // For 1,000,000 bytes, if 256 hits render to 102,400, a hit counts as 400 and the next try
        // has 256 + 1 + 2244 = 2501 hits. The 1 makes each round grow even when the quotient is
        // cut to 0, and min keeps the unsigned subtraction from wrapping once the page is long
        // enough.
        want = hits.size() + 1 +
               static_cast<std::size_t>(static_cast<double>(bytes - std::min(bytes, page.size())) /
                                        perHit);
    }
    // Hits past the pool's size repeat addresses, so 2501 hits count as 2000 rows.
    return {page, static_cast<int>(std::min(hits.size(), kDistinct))};
}

}  // namespace skimora::bench
