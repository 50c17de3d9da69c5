#pragma once

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <string>
#include <string_view>

#include "HttpTransport.h"
#include "TcpConnection.h"

namespace skimora {

// Our own HTTP/1.0 client over a plain TCP connection. get() is synchronous for the caller but
// runs a local event loop while it waits, so the window keeps handling input; an input
// handler may call abort() then. One request line and one Host line are sent, nothing else;
// relocations are followed up to kMaxRelocations times. The connection is never routed
// through the platform's proxy settings: the proxy is the one set here.
// A page that is cut short (a reset, fewer bytes than announced, a broken chunk) or that
// exceeds the page size limit is a request failure; what arrived of it stays in the sink. So is
// a page in a coding the request did not ask for (it asks for none: "gzip-compressed"), and a
// proxy setting that checkProxy refuses. A refused answer keeps its reason phrase, and one that
// the proxy made itself is told as the proxy's (madeByProxy in HttpClient.cpp).
class HttpClient : public QObject, public HttpTransport {
    Q_OBJECT

public:
    static constexpr int kMaxRelocations = 20;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    void setProxy(const std::string& proxy) override { proxy_ = proxy; }
    void setProxyPort(const std::string& port) override { proxyPort_ = port; }
    void setProxySocket(const std::string& path) override { proxySocket_ = path; }
    void setUrl(const std::string& url) override { url_ = url; }
    void setReceiveSink(QIODevice* sink) override { sink_ = sink; }
    void get() override;
    void abort() override;
    bool busy() const override { return busy_; }

private:
    struct Exchange;
    enum class End { None, Done, Relocated, RequestFailure, OtherFailure, Interrupted };

    // Runs one request to its end; false when the client was destroyed meanwhile.
    bool exchange(Exchange& ex);
    void readAnswer(Exchange& ex, std::string_view bytes);
    void takeParsed(Exchange& ex);
    void answerEnded(Exchange& ex);
    void connectionFailed(Exchange& ex, TcpConnection::Failure failure, const std::string& detail);
    // A connection that failed, told as the proxy's when it is the proxy's.
    static HttpRequestFailure connectionFailure(const Exchange& ex, TcpConnection::Failure failure,
                                                const std::string& detail);
    void writeBody(Exchange& ex, const std::string& bytes);
    // The reason of a page cut short: how much of it came, and how it ended.
    static std::string cutOff(const Exchange& ex, const std::string& how);
    // Ends the exchange with that request failure.
    void fail(Exchange& ex, const HttpRequestFailure& failure);
    void finish(Exchange& ex, End end, int statusCode = 0, const std::string& message = {},
                HttpRequestFailure::Cause cause = HttpRequestFailure::Cause::Other);

    std::string proxy_;
    std::string proxyPort_;
    std::string proxySocket_;
    std::string url_;
    QPointer<QIODevice> sink_;
    bool busy_ = false;
    bool abortRequested_ = false;
    Exchange* current_ = nullptr;
};

}  // namespace skimora
