/*
 * Drives one search run: in pass after pass, each selected engine that is not done has one page
 * fetched, read and counted. The run shares RunState with the window's handlers and asks the host
 * for ticks and mode again at each turn, so changes made during a fetch take effect later in the
 * same run. Page offsets last for one run, while limits and engineHits stay in the state between
 * runs. setUpStartState gives those two their first values, which search() does not reset.
 */
#include "RunDriver.h"

#include <limits>
#include <utility>

#include "EncodeUrl.h"
#include "Keywords.h"
#include "PageFetch.h"
#include "PageFile.h"

namespace skimora {

namespace {

// Holds the flag up for the length of a scope and lowers it on an exception too. Otherwise a run
// ended by a throw would leave running_ set, and search() would ignore each later press.
class RunningScope {
public:
    explicit RunningScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningScope() { flag_ = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool& flag_;
};

std::int32_t raised(std::int32_t offset, std::int32_t step) {
    // An engine that is ticked again and again during a run keeps paging; never overflow.
    if (offset > std::numeric_limits<std::int32_t>::max() - step) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return offset + step;
}

}  // namespace

RunDriver::RunDriver(RunState& state, ResultGrid& grid, RunHost& host, HttpTransport& http,
                     std::string scratchPath)
    : state_(state), grid_(grid), host_(host), http_(http), scratchPath_(std::move(scratchPath)) {}

void RunDriver::search() {
    // Must come before the scope is made: a second scope's destructor would clear the flag of the
    // run still going.
    if (running_) {
        return;
    }
    RunningScope scope(running_);
    tally_ = {};
    host_.runStarted();

    // The proxy texts are read once, at the start of the run, unlike the ticks and the mode.
    http_.setProxy(host_.proxyHost());
    http_.setProxyPort(host_.proxyPort());
    host_.showSearchTab();
    state_.stopRequested = false;
    host_.setSearchEnabled(false);
    host_.setStopEnabled(true);
    const std::string searchText = host_.searchText();
    const std::vector<std::string> keywords = splitKeywords(searchText);

    HarvestState& h = state_.harvest;
    // engineHits is not reset here: it keeps its value from earlier runs until research() or
    // setUpStartState clears it, and stopTestHolds compares it with the limit.
    h.urlCount = 0;
    for (EngineId e : kAllEngines) {
        h.engineRunHits[e] = 0;
        h.engineTotal[e] = 0;
        state_.engineDone[e] = false;
    }
    try {
        runPasses(keywords);
    } catch (...) {
        // The tally is told before the exception goes on. "[FINISHED]" is shown only when the
        // passes return normally.
        host_.runEnded(tally_);
        throw;
    }
    host_.showStatus("[FINISHED]");
    host_.runEnded(tally_);
}

void RunDriver::runPasses(const std::vector<std::string>& keywords) {
    PerEngine<std::int32_t> pageOffset;
    // Every pass starts by showing the first engine as asked, whether it takes part or not.
    const EngineId first = kAllEngines.front();
    for (;;) {
        host_.markAskedEngine(first);
        state_.engineName = std::string(engineRow(first).statusName);
        for (EngineId e : kAllEngines) {
            const bool selected = host_.engineTicked(e) || host_.allEnginesTicked();
            // An engine left out counts as done, since the run ends only when every flag is set.
            // If its box is ticked during a later fetch, engineBoxTicked clears the flag and the
            // engine goes on from its kept offset.
            if (!selected) {
                state_.engineDone[e] = true;
                continue;
            }
            if (state_.engineDone[e]) {
                continue;
            }
            askEngine(e, keywords, pageOffset);
        }
        // Read again after the pass, because a box handler may have changed the flag of an engine
        // already passed.
        bool allDone = true;
        for (EngineId e : kAllEngines) {
            allDone = allDone && state_.engineDone[e];
        }
        if (allDone) {
            return;
        }
    }
}

void RunDriver::askEngine(EngineId e, const std::vector<std::string>& keywords,
                          PerEngine<std::int32_t>& pageOffset) {
    const EngineRow& info = engineRow(e);
    if (e != kAllEngines.front()) {  // the pass has shown the first engine already
        host_.markAskedEngine(e);
        state_.engineName = std::string(info.statusName);
    }
    const SearchMode mode = host_.searchMode();
    const std::string advanced = mode == SearchMode::Advanced ? host_.advancedQuery(e) : "";
    const EngineQuery q = composeQuery(e, mode, keywords, advanced);
    HarvestState& h = state_.harvest;
    state_.requestUrl =
        encodeUrl(q.query, info.key, q.mode, pageOffset[e], h.yahooCategoryCount, h.yahooSiteCount);
    if (info.addressJoinsHistory) {
        host_.addSearchHistory(state_.requestUrl);
    }
    // The hits count over the whole run, so a page's rows are the difference: 10 before and 18
    // after make 8.
    const std::int32_t rowsBefore = h.engineRunHits[e];
    // Comes before the fetch, so that outcomeOf and proxyNameUnknown judge this turn's get and not
    // an earlier one.
    http_.forget();
    // A Skip pressed during an earlier page must not count for this one.
    skipPressed_ = false;
    const auto tell = [&] {
        const PageOutcome outcome = outcomeOf(e, pageOffset[e], h.engineRunHits[e] - rowsBefore);
        count(outcome);
        host_.pageRead(outcome);
    };
    try {
        // The page is read while the fetch still holds the scratch file, so that no other
        // program's fetch rewrites it meanwhile. A fetch that never held it has no page.
        const ScratchHold scratch = fetchPage(state_, host_, http_, scratchPath_, skipPressed_);
        const PageText page = scratch.holdsPage() ? loadPageLines(scratchPath_) : PageText();
        Harvest harvest{h, grid_, host_};
        info.reader(harvest, page.lines());
    } catch (...) {
        tell();  // the page was asked for, also when reading it ends the run
        throw;
    }
    // Must come before the offset is raised, as the outcome carries the offset this page was asked
    // with.
    tell();
    if (proxyNameUnknown()) {
        // Every page of the run goes through the proxy, so every one would fail the same way,
        // each after a look-up that may take the resolver's whole time-out: the run asks no
        // more, and tells it once.
        state_.engineDone.fill(true);
        return;
    }
    pageOffset[e] = raised(pageOffset[e], info.pageStep);
    // Tested with the offset of the next page, and only after a page: an engine already over its
    // limit is still asked once per run.
    if (stopTestHolds(e, pageOffset[e])) {
        state_.engineDone[e] = true;
    }
}

PageOutcome RunDriver::outcomeOf(EngineId e, std::int32_t offset, std::int32_t rows) const {
    PageOutcome outcome{e, offset, PageOutcome::Result::Answered, {}, rows};
    switch (http_.lastGet()) {
        case WatchedTransport::LastGet::None:
            outcome.result = PageOutcome::Result::NotAsked;
            break;
        case WatchedTransport::LastGet::Failed:
            outcome.result = PageOutcome::Result::Failed;
            if (const HttpRequestFailure* failure = http_.failure()) {
                outcome.reason = failure->reason();
            }
            break;
        case WatchedTransport::LastGet::Returned:
            break;
    }
    return outcome;
}

void RunDriver::count(const PageOutcome& outcome) {
    if (outcome.result == PageOutcome::Result::NotAsked) {
        return;
    }
    ++tally_.requests;
    if (outcome.result == PageOutcome::Result::Failed) {
        // Only the first failure leaves its reason and gist; later ones just raise the number.
        if (tally_.failures++ == 0) {
            tally_.firstReason = outcome.reason;
            const HttpRequestFailure* failure = http_.failure();
            tally_.firstGist = failure ? failure->gist() : outcome.reason;
        }
    }
}

// Both tests are needed: an engine's own unknown host name concerns that engine alone, and the
// others can still be asked.
bool RunDriver::proxyNameUnknown() const {
    const HttpRequestFailure* failure = http_.failure();
    return failure != nullptr && failure->byProxy() &&
           failure->cause() == HttpRequestFailure::Cause::HostNotFound;
}

bool RunDriver::stopTestHolds(EngineId e, std::int32_t o) const {
    const HarvestState& h = state_.harvest;
    const std::int32_t limit = state_.engineLimit[e];
    // The limit itself is still allowed: with a limit of 200 and a step of 10, the page at 200 is
    // asked and 210 ends the engine.
    const bool bounds = o > limit || h.engineHits[e] > limit;
    switch (engineRow(e).stopTest) {
        case StopTest::LimitOnly:
            return bounds;
        case StopTest::PastSiteCount:
            return bounds || h.engineRunHits[e] > h.yahooSiteCount;
        case StopTest::PastTotal:
            break;
    }
    // With a total of 35 and a step of 10, the offsets 10, 20 and 30 go on and 40 ends the engine.
    // A total still at 0 ends it after the first page, for any step above 0.
    return bounds || o > h.engineTotal[e];
}

void RunDriver::research() {
    // running_ is tested here as well as in search(), because the grid and the hits would
    // otherwise be cleared under a run still going.
    if (!host_.searchEnabled() || running_) {
        return;
    }
    grid_.clear();
    host_.showCount("[0]");
    state_.harvest.engineHits.fill(0);
    search();
}

// The loops of the run do not test this flag; it reaches fetchPage through the shared state. A
// Search pressed before the run has returned is still ignored, by running_.
void RunDriver::stop() {
    state_.stopRequested = true;
    host_.setSearchEnabled(true);
}

void RunDriver::skip() {
    skipPressed_ = true;  // for a fetch that waits for the scratch file
    http_.abort();
}

void RunDriver::setUpStartState() {
    state_.stopRequested = false;
    state_.engineLimit.fill(RunState::kEngineLimit);
    state_.harvest.engineHits.fill(0);
    state_.harvest.maxUrls = kMaxUrls;
}

// Matters only to a run under way, as search() clears each flag when it starts.
void RunDriver::engineBoxTicked(EngineId e, bool ticked) {
    state_.engineDone[e] = !ticked;
}

// Engines that had reached their limit are cleared too, and if selected get at least one more
// page, since the stop test follows the page.
void RunDriver::allEnginesBoxTicked() {
    state_.engineDone.fill(false);
}

}  // namespace skimora
