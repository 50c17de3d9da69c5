#include "PageFetch.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "PageFile.h"

namespace skimora {

namespace {

// The busy cursor for the length of one fetch, put back on every path out.
class BusyScope {
public:
    explicit BusyScope(RunHost& host) : host_(host) { host_.setBusy(true); }
    ~BusyScope() { host_.setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    RunHost& host_;
};

// The scratch file for one fetch, created anew when the fetch starts: whenever the fetch
// ends, or the program with it, the file holds nothing but the bytes of this page received
// so far. Anew rather than truncated: on ext4, a file truncated to nothing is written out to
// the disk when it is next closed, which made every page cost a quarter of a millisecond more.
// Its folder is made only when the file cannot be opened, not for every page. The client is
// detached from the file on every path out, before the file closes.
class ScratchSink {
public:
    ScratchSink(HttpTransport& http, const std::string& path)
        : http_(http), file_(QString::fromStdString(path)) {
        // Unbuffered: a failing write (a full disk) surfaces inside the get, not at close.
        constexpr QIODevice::OpenMode kMode =
            QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;
        // A path that is missing, or a folder, is left for open() to report.
        ::unlink(QFile::encodeName(file_.fileName()).constData());
        if (!file_.open(kMode) &&
            !(QDir().mkpath(QFileInfo(file_.fileName()).absolutePath()) && file_.open(kMode))) {
            throw FileError("Cannot create file " + path);
        }
        http_.setReceiveSink(&file_);
    }
    ~ScratchSink() {
        http_.setReceiveSink(nullptr);
        file_.close();
    }
    ScratchSink(const ScratchSink&) = delete;
    ScratchSink& operator=(const ScratchSink&) = delete;

private:
    HttpTransport& http_;
    QFile file_;
};

}  // namespace

void fetchPage(RunState& state, RunHost& host, HttpTransport& http,
               const std::string& scratchPath) {
    BusyScope busy(host);
    http.setProxy(host.proxyHost());
    http.setProxyPort(host.proxyPort());
    http.setUrl(state.requestUrl);

    ScratchSink sink(http, scratchPath);

    host.showStatus("[Loading] " + state.engineName);
    if (state.stopMark == "STOP") {
        host.showStatus("Stopped!!");
        host.setSearchEnabled(true);
        return;
    }
    try {
        http.get();
        host.showStatus("[Status]: ");
    } catch (const HttpRequestFailure&) {
        host.showStatus("[Failed] ");
    }
}

}  // namespace skimora
