#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Corpus.h"
#include "EngineRequest.h"

namespace skimora::engines {

// A page with fewer results than this ends the slot's list when the instance tells no count:
// searx's engines answer about ten a page, a few less where the instance drops duplicates.
inline constexpr int kFullUpstreamPage = 5;

// The total a full page stands for when the instance tells no count: more than any run asks
// of one engine (it gives one up past offset 200), so that only a short page ends the run.
inline constexpr std::int32_t kOpenTotal = 1000;

// What the instance answered to one search, as the slot's page shows it.
struct UpstreamAnswer {
    // Why the page fails instead, naming the search service or its engine; "" when it does not.
    std::string failure;
    // The results of the asked engine that a result page can list, in the instance's order,
    // as they are written there (see listedUpstreamAddress, listedUpstreamText).
    std::vector<CorpusPage> hits;
    int results = 0;         // the asked engine's results, listable or not
    std::int64_t count = 0;  // the instance's number_of_results; 0 where it tells none

    // Whether this page is the last of the slot's list: no result, or a short page and no
    // count that says there are more.
    bool endsList() const;
};

// Reads the body of the instance's JSON answer (searx's and SearXNG's /search?format=json):
// "results" [{"url", "title", "content", "engine" or "engines"}], "number_of_results",
// "unresponsive_engines" [[name, why]]. Only results of `engine` count. `service` is the
// instance's address as the reasons name it.
UpstreamAnswer readUpstreamAnswer(const QByteArray& body, std::string_view engine,
                                  std::string_view service);

// The address as a result page lists it, or "" when it cannot be listed: http and https
// addresses only, in their encoded form (IDN hosts in ASCII, blanks, quotes, angle brackets
// and other bytes a hit line cannot hold percent-encoded), an https one as http because the
// readers take only http anchors, and a marker text the readers stop at (such as "Pages:")
// broken by the escape of its first letter, which names the same address.
std::string listedUpstreamAddress(const QString& url);

// A title or description as UTF-8 on one line (every control character a blank), cut to a
// sensible length; the page writers escape its markup and marker texts.
std::string listedUpstreamText(const QString& text);

// The slot's total for the page: the instance's count where it gives one, else one that asks
// the next page after a full page and none after the last; Yahoo's site count on the last page
// is -1, the one count its stop test (more hits taken than sites counted) always ends on.
std::int32_t upstreamTotal(const EngineRequest& asked, const UpstreamAnswer& answer);

// The slot's result page for the answer, in the slot's own format.
std::string upstreamPage(const EngineRequest& asked, const UpstreamAnswer& answer);

}  // namespace skimora::engines
