#pragma once

#include <stdexcept>
#include <string>

class QIODevice;

namespace skimora {

// The request failure of the HTTP client: a status of 400 or more, a name or connection
// failure, an abort, a malformed answer or proxy setting, a page in a coding that was not asked
// for, a body cut short (a reset, fewer bytes than announced, a broken chunk) or over the page
// size limit, or a get started while one is under way. Distinct from every other failure: the
// page fetch handles this one and nothing else.
// statusCode is the answer's status when the server refused the request, and 0 when no
// usable answer came. The reason says what happened in plain words, for a person reading it
// ("connection refused by 127.0.0.1:1", "HTTP 404 Not Found from www.example.com"), and is
// what() too. The cause sorts the failure for a caller that acts on some of them: a refused
// connection to the local stand-in starts it. byProxy tells a failure of the proxy (its
// setting, its name, its connection, an answer it made itself) from one of the page's own
// server or of the page; the gist says the failure in the fewest plain words, for a line that
// sums up a whole run ("the proxy 127.0.0.1:3128 asks for a password"), and is the reason
// where that says it plainly already.
class HttpRequestFailure : public std::runtime_error {
public:
    enum class Cause {
        Refused,       // nothing takes connections at the host and port
        HostNotFound,  // the name does not resolve
        HttpStatus,    // the answer's status is 400 or more
        CutOff,        // the body ended short: a reset, fewer bytes than announced, a broken chunk
        Aborted,       // abort() ended the get
        Other,         // every other failure: a malformed address, proxy or answer, ...
    };

    HttpRequestFailure(int statusCode, const std::string& reason, Cause cause = Cause::Other,
                       bool byProxy = false, const std::string& gist = {})
        : std::runtime_error(reason),
          statusCode_(statusCode),
          reason_(reason),
          cause_(cause),
          byProxy_(byProxy),
          gist_(gist.empty() ? reason : gist) {}
    // The failure of a get that abort() ended: Skip, as the person who pressed it calls it.
    static HttpRequestFailure skipped() { return HttpRequestFailure(0, "skipped", Cause::Aborted); }

    int statusCode() const { return statusCode_; }
    const std::string& reason() const { return reason_; }
    Cause cause() const { return cause_; }
    bool byProxy() const { return byProxy_; }
    const std::string& gist() const { return gist_; }

private:
    int statusCode_;
    std::string reason_;
    Cause cause_;
    bool byProxy_;
    std::string gist_;
};

// The operations the page fetch needs of an HTTP client.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // "" for a direct connection; else "host" or "host:port" (checkProxy, ProxySetting.h).
    virtual void setProxy(const std::string& proxy) = 0;
    // The proxy port when the proxy text carries none.
    virtual void setProxyPort(const std::string& port) = 0;
    // The Unix-domain socket of the user's own by which the proxy is reached instead of its host
    // and port, "" for none: the user's engine stand-in. The request is the one the proxy is
    // sent. A transport that cannot reach a proxy that way fails here rather than send the
    // request to the proxy's host and port.
    virtual void setProxySocket(const std::string& path) {
        if (!path.empty()) {
            throw HttpRequestFailure(0, "this transport cannot reach a proxy by a local socket");
        }
    }
    virtual void setUrl(const std::string& url) = 0;
    // Where the body of the final answer is written as it arrives, decoded from its chunks
    // when it is chunked; nullptr for none. After a request failure it keeps what arrived.
    virtual void setReceiveSink(QIODevice* sink) = 0;
    // Returns when the exchange is over; the window keeps handling input meanwhile.
    // Throws HttpRequestFailure on a request failure. A sink that cannot take the body ends
    // the get with std::runtime_error instead: that is not a request failure.
    // The settings are read when the get starts; changing them during a get affects the
    // next one.
    virtual void get() = 0;
    // Ends a get under way promptly with the request failure; no effect otherwise.
    virtual void abort() = 0;
    virtual bool busy() const = 0;
};

}  // namespace skimora
