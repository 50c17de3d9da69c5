#pragma once

#include <cstdint>
#include <string>

#include "EngineId.h"
#include "Harvest.h"
#include "SearchMode.h"

namespace skimora {

// What came of one engine's turn at a page, told once the page has been read.
struct PageOutcome {
    enum class Result {
        Answered,  // the page came
        Failed,    // a request failure: `reason` says why, in its own plain words
        NotAsked,  // no request was made: Stop had been pressed
    };
    EngineId engine;
    std::int32_t offset = 0;  // the page's offset, as its address asked for it
    Result result = Result::Answered;
    std::string reason;
    std::int32_t rows = 0;  // the rows the page added to the grid
};

// What the requests of a run came to, told when the run ends.
struct RunTally {
    int requests = 0;  // made: answered or failed
    int failures = 0;
    // The first failed request's reason, as the client gave it ("HTTP 407 Proxy
    // Authentication Required from the proxy 127.0.0.1:3128 (asking for www.lycos.com)"), and
    // the same in the fewest plain words ("the proxy 127.0.0.1:3128 asks for a password").
    std::string firstReason;
    std::string firstGist;
};

// How a search run talks to its window. The run asks what the controls say at the moment it
// needs them (so a change made during a fetch is seen at the next turn) and tells the window
// what to show. The window implements it on its own controls; tests script it.
class RunHost : public HarvestView {
public:
    // What the controls say now.
    virtual std::string searchText() = 0;
    virtual bool engineTicked(EngineId e) = 0;
    virtual bool allEnginesTicked() = 0;
    virtual SearchMode searchMode() = 0;
    virtual std::string advancedQuery(EngineId e) = 0;
    virtual std::string proxyHost() = 0;
    virtual std::string proxyPort() = 0;
    virtual bool searchEnabled() = 0;

    // What to show.
    virtual void showStatus(const std::string& text) = 0;
    // The engine's total label turns red and the six others black.
    virtual void markAskedEngine(EngineId e) = 0;
    virtual void setSearchEnabled(bool enabled) = 0;
    virtual void setStopEnabled(bool enabled) = 0;
    virtual void showSearchTab() = 0;
    // A Yahoo request address, added to the search text's drop-down list.
    virtual void addSearchHistory(const std::string& address) = 0;
    // The busy cursor, on while a page is fetched.
    virtual void setBusy(bool busy) = 0;
    // An engine's page has been fetched and read. The window shows nothing of it; the command
    // line reports each page.
    virtual void pageRead(const PageOutcome& /*outcome*/) {}
    // Another program's fetch holds the scratch file at `path` (its local bytes), and this
    // fetch begins to wait for it. The window's status line shows "[Loading] " meanwhile, as
    // it does for any fetch; the command line says what it waits for.
    virtual void scratchFileBusy(const std::string& /*path*/) {}
    // A run starts: what was shown of the last run's requests goes.
    virtual void runStarted() {}
    // The run has ended, as it finishes or as a failure ends it: what its requests came to.
    virtual void runEnded(const RunTally& /*tally*/) {}
};

}  // namespace skimora
