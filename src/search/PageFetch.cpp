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

// Detaches the client from the file on every path out, before the file closes.
class SinkScope {
public:
    SinkScope(HttpTransport& http, QFile& file) : http_(http), file_(file) {
        http_.setReceiveSink(&file_);
    }
    ~SinkScope() {
        http_.setReceiveSink(nullptr);
        file_.close();
    }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;

private:
    HttpTransport& http_;
    QFile& file_;
};

}  // namespace

void StartEngines(RunState& state, RunHost& host, HttpTransport& http,
                  const std::string& scratchPath) {
    BusyScope busy(host);
    http.setProxy(host.proxyHost());
    http.setProxyPort(host.proxyPort());
    http.setUrl(state.RequestUrl);

    const QString path = QString::fromStdString(scratchPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Unbuffered: a failing write (a full disk) surfaces inside the get, not at close.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        throw FileError("Cannot create file " + scratchPath);
    }
    SinkScope sink(http, file);

    host.showStatus("[Loading] " + state.EngineName);
    if (state.StopMark == "STOP") {
        host.showStatus("Stopped!!");
        host.setSearchEnabled(true);
        return;
    }
    try {
        http.get();
        host.showStatus("[Status]: ");
    } catch (const EHttpException&) {
        host.showStatus("[Failed] ");
    }
}

}  // namespace skimora
