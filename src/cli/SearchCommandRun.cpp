#include "SearchCommandRun.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <optional>

#include "ConsoleHost.h"
#include "CoreText.h"
#include "InterruptSignals.h"
#include "ListOutput.h"
#include "ResultListFile.h"
#include "RunDriver.h"
#include "Settings.h"
#include "StandInTransport.h"

namespace skimora::cli {

namespace {

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// One search at a time uses the scratch file: a second skimora-cli search waits for the
// first instead of rewriting the page the first is reading. The lock is the system's on a
// file beside it, so it goes with its process however that ends, and costs no disk write.
class ScratchLock {
public:
    ScratchLock(const QString& scratchPath, StatusLine& status) {
        QDir().mkpath(QFileInfo(scratchPath).absolutePath());
        const QByteArray path = QFile::encodeName(scratchPath + QStringLiteral(".lock"));
        fd_ = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // A lock file that cannot be made: the fetch reports the folder's trouble.
        if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            status.show("Waiting for another skimora-cli search to end");
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~ScratchLock() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ScratchLock(const ScratchLock&) = delete;
    ScratchLock& operator=(const ScratchLock&) = delete;

private:
    int fd_ = -1;
};

QByteArray formatted(ListFormat format, const ResultGrid& grid, const RunReport& report) {
    switch (format) {
        case ListFormat::Json:
            return jsonList(grid, &report);
        case ListFormat::Skz:
            return skzList(grid);
        case ListFormat::Tsv:
            break;
    }
    return tsvList(grid);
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
    const ProxySettings settings = readProxySettings(places.settingsPath);
    StatusLine status(io.err, io.errIsTerminal, command.quiet);
    ConsoleHost host(command, toCoreText(command.proxy.value_or(settings.host)),
                     toCoreText(settings.port), status);
    RunState state;
    ResultGrid grid;
    StandInTransport http;
    RunDriver driver(state, grid, host, http, localPath(places.scratchPath));

    std::optional<std::string> failure;
    {
        const ScratchLock lock(places.scratchPath, status);
        // Ctrl-C once: Stop; again: Skip on the page in progress.
        InterruptSignals interrupts([&](int count) {
            if (count == 1) {
                driver.stop();
                if (status.terminal() && !command.quiet) {
                    status.message("Stopping after this page (Ctrl-C again skips it)");
                }
            } else {
                driver.skip();
            }
        });
        host.setFetchStarting([&] { interrupts.take(); });
        try {
            driver.search();
        } catch (const std::exception& e) {
            failure = fromCoreText(e.what()).toStdString();
        } catch (...) {
            failure = "An unexpected error occurred.";
        }
    }
    status.finish();
    if (failure) {
        status.message(*failure);
    }

    int exitStatus = failure ? 1 : 0;
    if (!command.outputFile.isEmpty()) {
        try {
            writeResultList(grid, localPath(command.outputFile));
        } catch (const std::exception& e) {
            complain(io, command.outputFile + QStringLiteral(": ") + fromCoreText(e.what()));
            exitStatus = 1;
        }
    }
    const RunReport report{host.totals(), host.status(), failure};
    if (!writeOutput(io, formatted(command.format, grid, report))) {
        complain(io, QStringLiteral("cannot write the results to standard output"));
        exitStatus = 1;
    }
    return exitStatus;
}

}  // namespace skimora::cli
