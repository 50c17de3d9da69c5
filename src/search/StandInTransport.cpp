#include "StandInTransport.h"

#include <QFile>
#include <QIODevice>
#include <QScopeGuard>

#include "HttpClient.h"
#include "StandInLauncher.h"

namespace skimora {

StandInTransport::StandInTransport()
    : ownInner_(std::make_unique<HttpClient>()),
      ownLauncher_(std::make_unique<StandInLauncher>()),
      inner_(*ownInner_),
      launcher_(*ownLauncher_) {}

StandInTransport::StandInTransport(HttpTransport& inner, StandInLauncher& launcher)
    : inner_(inner), launcher_(launcher) {}

StandInTransport::~StandInTransport() {
    *alive_ = false;
}

void StandInTransport::setProxy(const std::string& proxy) {
    settings_.proxy = proxy;
    inner_.setProxy(proxy);
}

void StandInTransport::setProxyPort(const std::string& port) {
    settings_.proxyPort = port;
    inner_.setProxyPort(port);
}

void StandInTransport::setUrl(const std::string& url) {
    settings_.url = url;
    inner_.setUrl(url);
}

// A QPointer turns null when its sink is deleted, which looks the same as no sink set; hasSink
// keeps the two apart for get().
void StandInTransport::setReceiveSink(QIODevice* sink) {
    settings_.sink = sink;
    settings_.hasSink = sink != nullptr;
    inner_.setReceiveSink(sink);
}

void StandInTransport::apply(const Settings& settings) {
    inner_.setProxy(settings.proxy);
    inner_.setProxyPort(settings.proxyPort);
    inner_.setUrl(settings.url);
    inner_.setReceiveSink(settings.sink);
}

// During a start the inner get has already ended with its refusal, so the launcher has to be asked
// as well.
bool StandInTransport::busy() const {
    return launcher_.starting() || inner_.busy();
}

void StandInTransport::abort() {
    if (launcher_.starting()) {
        launcher_.cancel();
    } else {
        inner_.abort();
    }
}

void StandInTransport::get() {
    if (launcher_.starting()) {
        throw HttpRequestFailure(0, "a get is already under way");
    }
    // The get's own settings, as they were when it started: a handler may change them while
    // the stand-in starts, and that change is for the next get.
    const Settings asked = settings_;
    if (!namesStandIn(asked.proxy, asked.proxyPort, launcher_.program().port)) {
        // Clears the socket an earlier get may have left, so this request follows its own proxy
        // settings.
        inner_.setProxySocket({});
        inner_.get();
        return;
    }
    // The stand-in's address in the settings is only its name: whatever listens there may be
    // anyone's. The request goes to the user's own socket, or nowhere.
    QString refusal;
    const QString socket = launcher_.socketPath(&refusal);
    if (socket.isEmpty()) {
        throw HttpRequestFailure(0, refusal.toStdString());
    }
    const std::string socketBytes = QFile::encodeName(socket).toStdString();
    inner_.setProxySocket(socketBytes);
    try {
        inner_.get();
        return;
    } catch (const HttpRequestFailure& failure) {
        if (failure.cause() != HttpRequestFailure::Cause::Refused) {
            throw;
        }
        const std::shared_ptr<bool> alive = alive_;
        const StandInLauncher::Start started = launcher_.start(socket);
        // Checked before any member is touched: the launcher may have been destroyed together with
        // this object. The local copy of the pointer keeps the flag itself readable.
        if (!*alive) {
            throw HttpRequestFailure(0, "the HTTP client was destroyed during the get");
        }
        if (started == StandInLauncher::Start::Cancelled) {
            throw HttpRequestFailure::skipped();
        }
        if (started == StandInLauncher::Start::Failed) {
            throw HttpRequestFailure(0, launcher_.failure().toStdString(),
                                     HttpRequestFailure::Cause::Refused);
        }
    }
    if (asked.hasSink && asked.sink == nullptr) {
        throw std::runtime_error("the receive sink was destroyed during the get");
    }
    apply(asked);
    inner_.setProxySocket(socketBytes);
    const auto restore = qScopeGuard([this, alive = alive_] {
        if (*alive) {
            apply(settings_);
        }
    });
    // Outside the try block, so a second refusal goes to the caller and starts nothing again.
    inner_.get();
}

}  // namespace skimora
