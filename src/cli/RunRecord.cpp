/*
 * Counts the requests and failures of a run per engine as its pages come in, then words them for
 * the user. The counts feed the json report through engines(), and the summary line and exit
 * status through plain numbers. Pages that were not asked leave no trace in the record.
 */
#include "RunRecord.h"

#include "CoreText.h"

namespace skimora::cli {

namespace {

QString counted(int n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

}  // namespace

void RunRecord::pageRead(const PageOutcome& page) {
    if (page.result == PageOutcome::Result::NotAsked) {
        return;
    }
    // Failed pages count here too, so an engine's failures never exceed its pages.
    ++pages_[page.engine];
    if (page.result == PageOutcome::Result::Failed) {
        failed_[page.engine].push_back(
            {pageNumber(page.engine, page.offset), page.offset, page.reason});
    }
}

int RunRecord::requests() const {
    int n = 0;
    for (EngineId e : kAllEngines) {
        n += pages_[e];
    }
    return n;
}

int RunRecord::failures() const {
    int n = 0;
    for (EngineId e : kAllEngines) {
        n += int(failed_[e].size());
    }
    return n;
}

std::vector<EngineReport> RunRecord::engines(const HarvestState& h) const {
    std::vector<EngineReport> engines;
    for (EngineId e : kAllEngines) {
        // An engine whose turns after Stop made no request was not asked.
        if (pages_[e] == 0) {
            continue;
        }
        EngineReport report{e, {}, {}, {}, pages_[e], failed_[e]};
        // Without a reported total the numbers stay empty, and what the harvest state holds for
        // this engine is not passed on.
        if (reported_[e]) {
            switch (engineRow(e).stopTest) {
                case StopTest::PastTotal:
                    report.total = h.engineTotal[e];
                    break;
                case StopTest::PastSiteCount:
                    report.categories = h.yahooCategoryCount;
                    report.sites = h.yahooSiteCount;
                    report.total = h.yahooSiteCount;
                    break;
                case StopTest::LimitOnly:
                    break;
            }
        }
        engines.push_back(std::move(report));
    }
    return engines;
}

// Offset 0 is page 1; with a step of 10, offset 20 gives 20 / 10 + 1 = 3. The step must not be
// zero.
int pageNumber(EngineId e, std::int32_t offset) {
    return int(offset / engineRow(e).pageStep) + 1;
}

QString pageLine(const PageOutcome& page) {
    const std::string_view name = gridName(page.engine);
    QString line = QStringLiteral("%1 page %2: ")
                       .arg(QLatin1String(name.data(), qsizetype(name.size())))
                       .arg(pageNumber(page.engine, page.offset));
    if (page.result == PageOutcome::Result::Failed) {
        line += QStringLiteral("failed: ") + fromCoreText(page.reason);
        // A page can fail after some of its rows were read; those are named after the reason.
        if (page.rows > 0) {
            line += QStringLiteral("; ") + counted(page.rows, "row", "rows");
        }
        return line;
    }
    return line + counted(page.rows, "row", "rows");
}

// A run ended by a failure is worded like a finished one: 5 requests with 2 failures give "2 of 5
// requests failed".
QString summaryLine(RunEnd end, int requests, int failures) {
    if (end == RunEnd::Stopped) {
        QString line =
            QStringLiteral("stopped by Ctrl-C after ") + counted(requests, "request", "requests");
        return failures > 0 ? line + QStringLiteral(", %1 failed").arg(failures) : line;
    }
    if (failures == 0) {
        return counted(requests, "request", "requests") + QStringLiteral(" answered");
    }
    return QStringLiteral("%1 of ").arg(failures) + counted(requests, "request", "requests") +
           QStringLiteral(" failed");
}

// The order of the tests ranks the outcomes: a failed run or output outweighs a Ctrl-C, which
// outweighs failed requests. 130 is the shell's 128 plus SIGINT's 2.
int searchExitStatus(RunEnd end, int requests, int failures, bool outputFailed) {
    if (end == RunEnd::Failed || outputFailed) {
        return 1;
    }
    if (end == RunEnd::Stopped) {
        return 130;
    }
    // Also true for 0 of 0: a run that made no request returns 1. With 5 requests, 5 failures give
    // 1 and 2 give 3.
    if (failures >= requests) {
        return 1;
    }
    return failures > 0 ? 3 : 0;
}

// Matches the cases where searchExitStatus returns 1 or 3 for a finished run whose output did not
// fail.
bool summaryExplainsStatus(RunEnd end, int requests, int failures) {
    return end == RunEnd::Finished && (failures > 0 || requests == 0);
}

}  // namespace skimora::cli
