#include "SearchCommandRun.h"

#include <QFile>
#include <QStandardPaths>
#include <memory>
#include <optional>

#include "ConsoleHost.h"
#include "CoreText.h"
#include "InterruptSignals.h"
#include "ListTarget.h"
#include "OutputFormats.h"
#include "ProxySetting.h"
#include "RunDriver.h"
#include "RunRecord.h"
#include "SearchSettings.h"
#include "Settings.h"
#include "StandInTransport.h"

namespace skimora::cli {

namespace {

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

struct RunEnding {
    RunEnd end = RunEnd::Finished;
    std::optional<std::string> failure;  // the message of the failure that ended the run
};

// The whole run, Ctrl-C once as Stop and again as Skip on the page in progress.
RunEnding searchUntilDone(RunDriver& driver, ConsoleHost& host, StatusLine& status) {
    RunEnding ending;
    bool interrupted = false;
    InterruptSignals interrupts([&](int count) {
        interrupted = true;
        if (count == 1) {
            driver.stop();
            status.line(QStringLiteral("Stopping after this page (Ctrl-C again skips it)"));
        } else {
            driver.skip();
        }
    });
    host.setFetchStarting([&] { interrupts.take(); });
    try {
        driver.search();
    } catch (const std::exception& e) {
        ending.failure = e.what();
    } catch (...) {
        ending.failure = "An unexpected error occurred.";
    }
    host.setFetchStarting({});
    interrupts.take();  // one that came while the last page was read stopped the run too
    ending.end = ending.failure ? RunEnd::Failed : interrupted ? RunEnd::Stopped : RunEnd::Finished;
    return ending;
}

// The last line: the failure that ended the run, or what its requests came to. Shown when
// quiet too where it explains the exit status.
void sayHowItEnded(StatusLine& status, const RunEnding& ending, const RunRecord& record) {
    if (ending.failure) {
        status.message(fromCoreText(*ending.failure));
        return;
    }
    const QString summary = summaryLine(ending.end, record.requests(), record.failures());
    if (summaryExplainsStatus(ending.end, record.requests(), record.failures())) {
        status.message(summary);
    } else {
        status.line(summary);
    }
}

// What is wrong with the proxy the search would use, and where it is written: "--proxy: the
// proxy port "99999" is not a number from 1 to 65535"; empty when it is well written.
QString proxyMistake(const SearchCommand& command, const ProxySettings& settings,
                     const QString& settingsPath) {
    const ProxyCheck checked =
        checkProxy(toCoreText(command.proxy.value_or(settings.host)), toCoreText(settings.port));
    if (!checked.mistake) {
        return {};
    }
    const bool inHostText = checked.mistake->where == ProxyMistake::Where::HostText;
    const QString where =
        inHostText && command.proxy
            ? QStringLiteral("--proxy")
            : QStringLiteral("%1 in %2")
                  .arg(inHostText ? QStringLiteral("KeyProxyHost") : QStringLiteral("KeyProxyPort"),
                       settingsPath);
    return where + QStringLiteral(": ") + fromCoreText(checked.mistake->message);
}

// The rows each page brought, printed once it has been read: every row above the grid's empty
// last row is final. When they cannot be written and no -o file keeps them, the run stops
// after the page in progress, since no one would get its rows.
void printRowsAsTheyCome(ConsoleHost& host, RunDriver& driver, const ResultGrid& grid,
                         ListPrinter& printer, bool listKept) {
    host.setPageDone([&driver, &grid, &printer, listKept] {
        if (!printer.printRows(grid, grid.rowCount() - 1) && !listKept) {
            driver.stop();
        }
    });
}

QString resultsNotWritten(const OutputStream& out) {
    return QStringLiteral("cannot write the results to standard output: ") + out.failure();
}

}  // namespace

SearchPlaces defaultSearchPlaces() {
    // The window's file: its name is made from the window program's name, not from ours.
    // Without the user's own, the installed default is read.
    return {settingsPathToRead(makeIniName(QStringLiteral("skimora"))),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                QStringLiteral("/dizorer.tmp")};
}

int runSearchCommand(const SearchCommand& command, const Console& io, const SearchPlaces& places) {
    StatusLine status(io.err, io.errIsTerminal, command.quiet);
    // Before the first request: a proxy that is not written as a host and port would fail
    // every request the same way, and the command line is the place to mend it.
    const ProxySettings settings = readSearchSettings(places.settingsPath, command, io);
    if (const QString mistake = proxyMistake(command, settings, places.settingsPath);
        !mistake.isEmpty()) {
        complain(io, mistake);
        return 2;
    }
    // Before the first request: a list that cannot be written must not cost a whole search.
    std::unique_ptr<ListTarget> target;
    if (!command.outputFile.isEmpty()) {
        try {
            target = std::make_unique<ListTarget>(command.outputFile, [&] {
                status.line(QStringLiteral("waiting for a program to read from ") +
                            command.outputFile);
            });
        } catch (const ListTargetError& e) {
            complain(io,
                     command.outputFile + QStringLiteral(": ") + QString::fromStdString(e.what()));
            return 1;
        } catch (const ListTargetInterrupted&) {
            return searchExitStatus(RunEnd::Stopped, 0, 0, false);  // nothing written
        }
    }

    // Nothing would take the rows of a search: not one request is made for them.
    OutputStream out(io.out, io.outClosed);
    if (out.failed() && !target) {
        complain(io, resultsNotWritten(out));
        return 1;
    }

    ConsoleHost host(command, toCoreText(command.proxy.value_or(settings.host)),
                     toCoreText(settings.port), status);
    RunState state;
    ResultGrid grid;
    StandInTransport http;
    RunDriver driver(state, grid, host, http, localPath(places.scratchPath));
    ListPrinter printer(*command.format, out);
    printRowsAsTheyCome(host, driver, grid, printer, target != nullptr);
    const RunEnding ending = searchUntilDone(driver, host, status);
    host.setPageDone({});
    status.finish();
    const RunRecord& record = host.record();
    sayHowItEnded(status, ending, record);

    // Standard output first, so that a list written to /dev/stdout follows the rows.
    const RunReport report{record.engines(state.harvest), ending.end, host.status(),
                           ending.failure};
    bool outputFailed = false;
    if (!printer.finish(grid, &report)) {
        complain(io, resultsNotWritten(out));
        outputFailed = true;
    }
    if (target) {
        try {
            target->write(grid);
        } catch (const std::exception& e) {
            complain(io, command.outputFile + QStringLiteral(": ") + fromCoreText(e.what()));
            outputFailed = true;
        }
    }
    return searchExitStatus(ending.end, record.requests(), record.failures(), outputFailed);
}

}  // namespace skimora::cli
