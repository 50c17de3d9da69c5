#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "HttpTransport.h"

class QIODevice;

namespace skimora {

class StandInLauncher;

// The HTTP transport the programs use: their HTTP client, and when the proxy set is the
// installed stand-in (namesStandIn), the request sent as to that proxy, byte for byte, over the
// user's own stand-in socket instead of its loopback port (which any local user may take);
// when nothing listens there, the stand-in started (StandInLauncher) and the request made once
// more. When it cannot be started the get fails, Refused, with the launcher's reason; a socket
// that is not the user's own fails the get without a byte sent. Skip (abort) during the
// start's wait ends the get as an abort ends it.
class StandInTransport : public HttpTransport {
public:
    // Our own HTTP client and the installed stand-in.
    StandInTransport();
    // Another transport and launcher, which must outlive this one.
    StandInTransport(HttpTransport& inner, StandInLauncher& launcher);
    ~StandInTransport() override;
    StandInTransport(const StandInTransport&) = delete;
    StandInTransport& operator=(const StandInTransport&) = delete;

    void setProxy(const std::string& proxy) override;
    void setProxyPort(const std::string& port) override;
    void setUrl(const std::string& url) override;
    void setReceiveSink(QIODevice* sink) override;
    void get() override;
    void abort() override;
    bool busy() const override;

private:
    struct Settings {
        std::string proxy;
        std::string proxyPort;
        std::string url;
        QPointer<QIODevice> sink;
        bool hasSink = false;
    };
    void apply(const Settings& settings);

    std::unique_ptr<HttpTransport> ownInner_;
    std::unique_ptr<StandInLauncher> ownLauncher_;
    HttpTransport& inner_;
    StandInLauncher& launcher_;
    Settings settings_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace skimora
