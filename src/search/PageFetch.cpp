#include "PageFetch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "PageLines.h"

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

// The scratch file for one fetch. It is not truncated when it opens but cut behind the new
// page when the fetch ends: the file then holds this page alone, as if it had been emptied
// first, and the file system is spared emptying and refilling it for every page (truncating
// a file to nothing makes some of them write it out at once when it closes). The client is
// detached from the file on every path out, before the file closes.
class ScratchSink {
public:
    ScratchSink(HttpTransport& http, const std::string& path)
        : http_(http), path_(path), file_(QString::fromStdString(path)) {
        QDir().mkpath(QFileInfo(file_.fileName()).absolutePath());
        // Unbuffered: a failing write (a full disk) surfaces inside the get, not at close.
        // Opened for reading too, since for writing alone a file is truncated.
        if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            throw FileError("Cannot create file " + path_);
        }
        http_.setReceiveSink(&file_);
    }
    ~ScratchSink() {
        http_.setReceiveSink(nullptr);
        file_.resize(file_.pos());  // on a path that failed anyway, as far as it goes
        file_.close();
    }
    ScratchSink(const ScratchSink&) = delete;
    ScratchSink& operator=(const ScratchSink&) = delete;

    // Cuts the file behind what this fetch wrote.
    void end() {
        http_.setReceiveSink(nullptr);
        if (!file_.resize(file_.pos())) {
            throw FileError("Cannot write file " + path_ + ": " +
                            file_.errorString().toStdString());
        }
    }

private:
    HttpTransport& http_;
    std::string path_;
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
        sink.end();
        host.showStatus("Stopped!!");
        host.setSearchEnabled(true);
        return;
    }
    try {
        http.get();
        sink.end();
        host.showStatus("[Status]: ");
    } catch (const HttpRequestFailure&) {
        sink.end();
        host.showStatus("[Failed] ");
    }
}

}  // namespace skimora
