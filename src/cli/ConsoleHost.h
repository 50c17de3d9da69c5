#pragma once

#include <QString>
#include <functional>
#include <string>

#include "CliOptions.h"
#include "RunHost.h"
#include "RunRecord.h"
#include "StatusLine.h"

namespace skimora::cli {

// The run's host for the command line: it answers every question as the window's controls
// would answer it with the same options, shows the status texts on the status line, and
// records and reports what came of each page. The options do not change during a run.
class ConsoleHost : public RunHost {
public:
    // proxyPort: the "Proxy Port" box, that is the settings file's port.
    ConsoleHost(const SearchCommand& options, std::string proxyHost, std::string proxyPort,
                StatusLine& status);

    // Called at the start of every fetch, before the run looks at Stop.
    void setFetchStarting(std::function<void()> hook) { fetchStarting_ = std::move(hook); }
    // Called once each page has been read and reported: its rows are final.
    void setPageDone(std::function<void()> hook) { pageDone_ = std::move(hook); }

    const std::string& status() const { return status_; }
    const RunRecord& record() const { return record_; }

    std::string searchText() override { return searchText_; }
    bool engineTicked(EngineId e) override { return options_.ticked[e]; }
    bool allEnginesTicked() override { return options_.allEngines; }
    SearchMode searchMode() override { return options_.mode; }
    std::string advancedQuery(EngineId e) override { return options_.advanced[e]; }
    std::string proxyHost() override { return proxyHost_; }
    std::string proxyPort() override { return proxyPort_; }
    bool searchEnabled() override { return searchEnabled_; }

    void showStatus(const std::string& text) override;
    void markAskedEngine(EngineId) override {}
    void setSearchEnabled(bool enabled) override { searchEnabled_ = enabled; }
    void setStopEnabled(bool) override {}
    void showSearchTab() override {}
    void addSearchHistory(const std::string&) override {}
    void setBusy(bool busy) override;
    void pageRead(const PageOutcome& page) override;
    void scratchFileBusy(const std::string& path) override;
    void showEngineTotal(EngineId e, const std::string&) override { record_.totalShown(e); }
    void showCount(const std::string&) override {}

private:
    const SearchCommand& options_;
    std::string searchText_;
    std::string proxyHost_;
    std::string proxyPort_;
    StatusLine& statusLine_;
    std::string status_ = "Ready";
    bool searchEnabled_ = true;
    RunRecord record_;
    std::function<void()> fetchStarting_;
    std::function<void()> pageDone_;
};

}  // namespace skimora::cli
