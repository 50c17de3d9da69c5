#pragma once

#include <string>

#include "HttpTransport.h"
#include "ResultGrid.h"
#include "RunHost.h"
#include "RunState.h"
#include "WatchedTransport.h"

namespace skimora {

// The search run: asks the selected engines in turn, one page each per pass, until every
// engine is done. It runs on the window's thread; the window handles input only while a page
// is fetched, so Stop, Skip and the options act on the run at its next turn.
class RunDriver {
public:
    RunDriver(RunState& state, ResultGrid& grid, RunHost& host, HttpTransport& http,
              std::string scratchPath);

    // One whole run; returns when it has ended. A press while a run is going is ignored: the
    // run shares the client, the scratch file and the state, so two must never interleave.
    // A failure other than a request failure ends the run and is thrown to the caller.
    void search();
    // Clears the grid and the per-engine hits, then runs; does nothing while Search is disabled.
    void research();
    void stop();
    void skip();

    // The state as the window starts: no Stop pending, every engine's page limit and the
    // acceptance bound at their values, no engine's hits counted.
    void setUpStartState();
    // The engine's box was ticked or unticked. Ticked clears its finished state, so that a
    // run asks it again at its next turn; unticked marks it finished.
    void engineBoxTicked(EngineId e, bool ticked);
    // "All Engines" was ticked: every engine's finished state is cleared.
    void allEnginesBoxTicked();

    bool running() const { return running_; }

private:
    void runPasses(const std::vector<std::string>& keywords);
    void askEngine(EngineId e, const std::vector<std::string>& keywords,
                   PerEngine<std::int32_t>& pageOffset);
    bool stopTestHolds(EngineId e, std::int32_t offset) const;
    // What came of the page just fetched and read, from how its get ended.
    PageOutcome outcomeOf(EngineId e, std::int32_t offset, std::int32_t rows) const;
    // Adds the page's outcome to the run's tally.
    void count(const PageOutcome& outcome);
    // The last get failed because the proxy's name does not resolve.
    bool proxyNameUnknown() const;

    RunState& state_;
    ResultGrid& grid_;
    RunHost& host_;
    WatchedTransport http_;
    std::string scratchPath_;
    bool running_ = false;
    bool skipPressed_ = false;  // Skip during the fetch under way
    RunTally tally_;            // of the run under way
};

}  // namespace skimora
