#pragma once

#include <string>

#include "EngineId.h"
#include "Harvest.h"
#include "SearchMode.h"

namespace skimora {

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
};

}  // namespace skimora
