#pragma once

#include <QString>
#include <vector>

#include "EngineId.h"
#include "HarvestState.h"
#include "ListOutput.h"
#include "RunHost.h"

namespace skimora::cli {

// What a search run came to, page by page: the requests made and those that failed, for the
// progress lines, the last line, the json report and the exit status.
class RunRecord {
public:
    void pageRead(const PageOutcome& page);
    // A page of the engine reported its total in this run.
    void totalShown(EngineId e) { reported_[e] = true; }

    int requests() const;
    int failures() const;
    // The engines asked (those a request was made for), in turn order, with what their pages
    // reported (read from `h`, the run's state) and their requests.
    std::vector<EngineReport> engines(const HarvestState& h) const;

private:
    PerEngine<bool> reported_;
    PerEngine<int> pages_;
    PerEngine<std::vector<FailedRequest>> failed_;
};

// The engine's page at that offset, counted from 1.
int pageNumber(EngineId e, std::int32_t offset);

// The progress line of a page: "Infoseek page 3: 10 rows", "Infoseek page 3: failed: connection
// refused by 127.0.0.1:1".
QString pageLine(const PageOutcome& page);

// The last line of a search that was not ended by a failure: "22 requests answered", "3 of 22
// requests failed", "stopped by Ctrl-C after 5 requests, 1 failed".
QString summaryLine(RunEnd end, int requests, int failures);

// A search's exit status. In this order: 1 when a failure ended the run or the list could not
// be written (`outputFailed`); 130 when Ctrl-C stopped it; 1 when not one request was
// answered; 3 when some failed; 0 when every one was answered.
int searchExitStatus(RunEnd end, int requests, int failures, bool outputFailed);

// Whether the summary line explains the search's exit status (1 or 3 for its requests), and so
// is printed even when quiet.
bool summaryExplainsStatus(RunEnd end, int requests, int failures);

}  // namespace skimora::cli
