#include "HttpClient.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <string_view>

#include "HttpResponseParser.h"
#include "TcpConnection.h"

namespace skimora {

namespace {

[[noreturn]] void requestFailure(const std::string& reason) {
    throw HttpRequestFailure(0, reason);
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (lowerAscii(c) >= 'a' && lowerAscii(c) <= 'f');
}

bool isScheme(std::string_view s) {
    return !s.empty() && isAlpha(s.front()) && std::all_of(s.begin(), s.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

// A registered name or IPv4 address, or an IPv6 literal in brackets. Nothing that could end
// the request line or the Host line early.
bool isValidHost(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string_view inner = host.substr(1, host.size() - 2);
        return std::all_of(inner.begin(), inner.end(),
                           [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return isAlpha(c) || isDigit(c) ||
               std::string_view("-._~%!$&'()*+,;=").find(c) != std::string_view::npos;
    });
}

// A blank would end the request target early; control bytes are percent-encoded when the
// request line is written.
bool isValidTarget(std::string_view path) {
    return path.find(' ') == std::string_view::npos;
}

bool isControl(unsigned char u) {
    return u < 0x20 || u == 0x7f;
}

// Percent-encodes the bytes for which encode(byte) holds; every other byte stays as it is.
template <typename Encode>
std::string percentEncoded(std::string_view text, Encode encode) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (encode(u)) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0f];
        } else {
            out += c;
        }
    }
    return out;
}

// A relocation's target as browsers request it: blanks, control bytes and bytes beyond ASCII
// percent-encoded in its path and query; the host part is left for the checks of the address.
std::string encodedLocation(std::string_view location) {
    std::size_t authorityStart = std::string_view::npos;
    const std::size_t separator = location.find("://");
    if (separator != std::string_view::npos && isScheme(location.substr(0, separator))) {
        authorityStart = separator + 3;
    } else if (location.substr(0, 2) == "//") {
        authorityStart = 2;
    }
    std::size_t pathStart = 0;
    if (authorityStart != std::string_view::npos) {
        pathStart = std::min(location.find_first_of("/?", authorityStart), location.size());
    }
    return std::string(location.substr(0, pathStart)) +
           percentEncoded(location.substr(pathStart),
                          [](unsigned char u) { return u <= 0x20 || u >= 0x7f; });
}

std::optional<quint16> parsePort(std::string_view text) {
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), isDigit)) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<quint16>(value);
}

// "host" or "host:port"; the host may be an IPv6 literal in brackets.
struct HostPort {
    std::string_view host;
    std::optional<std::string_view> port;
};

std::optional<HostPort> splitHostPort(std::string_view text) {
    std::size_t hostEnd = 0;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        hostEnd = close + 1;
    } else {
        hostEnd = std::min(text.find(':'), text.size());
    }
    HostPort result{text.substr(0, hostEnd), std::nullopt};
    const std::string_view rest = text.substr(hostEnd);
    if (!rest.empty()) {
        if (rest.front() != ':') {
            return std::nullopt;
        }
        result.port = rest.substr(1);
    }
    if (!isValidHost(result.host)) {
        return std::nullopt;
    }
    return result;
}

// The name to hand to the socket: the brackets of an IPv6 literal removed.
std::string socketHost(std::string_view host) {
    if (!host.empty() && host.front() == '[') {
        return std::string(host.substr(1, host.size() - 2));
    }
    return std::string(host);
}

// Names under the reserved top-level name "invalid" never resolve; they are refused here
// without asking the resolver, as that name's reservation recommends.
bool isReservedInvalidName(std::string_view host) {
    if (!host.empty() && host.back() == '.') {
        host.remove_suffix(1);
    }
    constexpr std::string_view kInvalid = "invalid";
    if (host.size() < kInvalid.size() ||
        !equalsIgnoringCase(host.substr(host.size() - kInvalid.size()), kInvalid)) {
        return false;
    }
    return host.size() == kInvalid.size() || host[host.size() - kInvalid.size() - 1] == '.';
}

// One request address, split the way the request is built from it.
struct Address {
    std::string scheme;     // as written
    std::string authority;  // host and port as written: the Host line and the proxy target
    std::string host;       // what to connect to
    quint16 port = 80;
    std::string path;  // from the first "/" after the host, query included; at least "/"
};

Address splitAddress(std::string_view url) {
    const std::string invalid = "invalid address: " + std::string(url);
    Address address;
    address.scheme = "http";
    std::string_view rest = url;
    const std::size_t separator = url.find("://");
    if (separator != std::string_view::npos && separator < url.find_first_of("/?#")) {
        address.scheme.assign(url.substr(0, separator));
        rest = url.substr(separator + 3);
    }
    if (!equalsIgnoringCase(address.scheme, "http")) {
        requestFailure("unsupported scheme in address: " + std::string(url));
    }
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::optional<HostPort> hostPort = splitHostPort(rest.substr(0, authorityEnd));
    if (!hostPort) {
        requestFailure(invalid);
    }
    if (hostPort->port) {
        const std::optional<quint16> port = parsePort(*hostPort->port);
        if (!port) {
            requestFailure(invalid);
        }
        address.port = *port;
    }
    address.authority.assign(rest.substr(0, authorityEnd));
    address.host = socketHost(hostPort->host);
    const std::string_view target = rest.substr(authorityEnd);
    address.path.clear();
    if (target.empty() || target.front() != '/') {
        address.path.push_back('/');
    }
    address.path.append(target);
    if (!isValidTarget(address.path)) {
        requestFailure(invalid);
    }
    return address;
}

// The address a Location value points to, seen from the address that answered with it. Its
// fragment names a place in the page, not a page: it is not requested.
Address relocated(const Address& base, std::string_view locationValue) {
    if (locationValue.empty()) {
        requestFailure("relocation without a target");
    }
    const std::string encoded = encodedLocation(locationValue.substr(0, locationValue.find('#')));
    const std::string_view location(encoded);
    if (location.empty()) {
        // Only a fragment: the same resource again.
        Address same = base;
        same.path = base.path.substr(0, base.path.find('#'));
        return same;
    }
    const std::size_t delimiter = location.find_first_of(":/?#");
    if (delimiter != std::string_view::npos && location[delimiter] == ':' &&
        isScheme(location.substr(0, delimiter))) {
        if (location.substr(delimiter, 3) != "://") {
            requestFailure("unsupported relocation: " + std::string(location));
        }
        return splitAddress(location);
    }
    if (location.substr(0, 2) == "//") {
        return splitAddress(base.scheme + ":" + std::string(location));
    }
    Address next = base;
    if (location.front() == '/') {
        next.path.assign(location);
    } else {
        // Relative to the answering resource: its query for "?..." and "#...", else its
        // folder.
        const std::string_view basePath(base.path);
        std::string_view stem = basePath.substr(0, basePath.find_first_of("?#"));
        if (location.front() == '#') {
            stem = basePath.substr(0, basePath.find('#'));
        } else if (location.front() != '?') {
            stem = stem.substr(0, stem.rfind('/') + 1);
        }
        next.path = std::string(stem) + std::string(location);
    }
    if (!isValidTarget(next.path)) {
        requestFailure("invalid relocation: " + std::string(locationValue));
    }
    return next;
}

struct Proxy {
    std::string host;
    quint16 port = 0;
};

Proxy parseProxy(std::string_view text, std::string_view portSetting) {
    const std::optional<HostPort> hostPort = splitHostPort(text);
    if (!hostPort) {
        requestFailure("invalid proxy: " + std::string(text));
    }
    const std::string_view portText = hostPort->port ? *hostPort->port : portSetting;
    const std::optional<quint16> port = parsePort(portText);
    if (!port) {
        requestFailure("the proxy port is not a number from 1 to 65535: \"" +
                       std::string(portText) + "\"");
    }
    return Proxy{socketHost(hostPort->host), *port};
}

// "host:port" as a person writes it, an IPv6 address in brackets.
std::string hostAndPort(const std::string& host, quint16 port) {
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Control bytes, which a search text may hold, cannot stand in a request line: they go out
// percent-encoded. Every other byte goes out as it is.
std::string requestFor(const Address& address, bool viaProxy) {
    const std::string path = percentEncoded(address.path, isControl);
    const std::string target = viaProxy ? address.scheme + "://" + address.authority + path : path;
    return "GET " + target + " HTTP/1.0\r\nHost: " + address.authority + "\r\n\r\n";
}

}  // namespace

// The state of one request and its answer, shared by the socket's handlers and abort().
struct HttpClient::Exchange {
    QEventLoop* loop = nullptr;
    TcpConnection* connection = nullptr;
    std::string host;
    quint16 port = 0;
    std::string authority;  // the page's host as its address names it
    std::string request;
    QPointer<QIODevice> sink;
    bool hasSink = false;
    HttpResponseParser parser;
    bool headerSeen = false;
    std::size_t bodyBytes = 0;  // of the body, received so far
    End end = End::None;
    int statusCode = 0;
    std::string message;  // the reason of a failure, or the target of a relocation
    HttpRequestFailure::Cause cause = HttpRequestFailure::Cause::Other;
};

HttpClient::HttpClient(QObject* parent) : QObject(parent) {}

HttpClient::~HttpClient() {
    // Destroyed from a handler while a get waits: let that get unwind without us.
    if (current_ != nullptr) {
        finish(*current_, End::Interrupted);
    }
}

void HttpClient::get() {
    if (busy_) {
        throw HttpRequestFailure(0, "a get is already under way");
    }
    busy_ = true;
    abortRequested_ = false;
    const QPointer<HttpClient> self(this);
    const auto becomeIdle = qScopeGuard([self] {
        if (self) {
            self->busy_ = false;
            self->current_ = nullptr;
        }
    });

    // Settings changed by a handler during the get apply to the next one.
    std::optional<Proxy> proxy;
    if (!proxy_.empty()) {
        proxy = parseProxy(proxy_, proxyPort_);
    }
    const QPointer<QIODevice> sink = sink_;
    Address address = splitAddress(url_);

    for (int relocations = 0;; ++relocations) {
        Exchange ex;
        ex.host = proxy ? proxy->host : address.host;
        ex.port = proxy ? proxy->port : address.port;
        ex.authority = address.authority;
        ex.request = requestFor(address, proxy.has_value());
        ex.sink = sink;
        ex.hasSink = sink != nullptr;
        if (!exchange(ex)) {
            throw HttpRequestFailure(0, "the HTTP client was destroyed during the get");
        }
        switch (ex.end) {
            case End::Done:
                return;
            case End::Relocated:
                break;
            case End::RequestFailure:
                throw HttpRequestFailure(ex.statusCode, ex.message, ex.cause);
            case End::OtherFailure:
                throw std::runtime_error(ex.message);
            case End::None:
            case End::Interrupted:
                throw HttpRequestFailure(0, "the wait for the answer was interrupted");
        }
        if (abortRequested_) {
            throw HttpRequestFailure::skipped();
        }
        if (relocations == kMaxRelocations) {
            throw HttpRequestFailure(
                0, "more than " + std::to_string(kMaxRelocations) + " relocations");
        }
        address = relocated(address, ex.message);
    }
}

void HttpClient::abort() {
    if (!busy_) {
        return;
    }
    abortRequested_ = true;
    if (current_ != nullptr) {
        const HttpRequestFailure skipped = HttpRequestFailure::skipped();
        finish(*current_, End::RequestFailure, 0, skipped.reason(), skipped.cause());
    }
}

bool HttpClient::exchange(Exchange& ex) {
    if (isReservedInvalidName(ex.host)) {
        ex.end = End::RequestFailure;
        ex.message = "host not found: " + ex.host;
        ex.cause = HttpRequestFailure::Cause::HostNotFound;
        return true;
    }
    const QPointer<HttpClient> self(this);
    QEventLoop loop;
    TcpConnection connection({
        [this, &ex](std::string_view bytes) { readAnswer(ex, bytes); },
        [this, &ex] { answerEnded(ex); },
        [this, &ex](TcpConnection::Failure failure, const std::string& detail) {
            connectionFailed(ex, failure, detail);
        },
    });
    ex.loop = &loop;
    ex.connection = &connection;
    current_ = &ex;
    connection.open(ex.host, ex.port, ex.request);
    if (ex.end == End::None) {
        loop.exec();
    }
    if (!self) {
        return false;
    }
    current_ = nullptr;
    return true;
}

void HttpClient::readAnswer(Exchange& ex, std::string_view bytes) {
    if (ex.end != End::None) {
        return;
    }
    ex.parser.feed(bytes);
    takeParsed(ex);
}

// Acts on what the parser has made of the answer so far.
void HttpClient::takeParsed(Exchange& ex) {
    HttpResponseParser& parser = ex.parser;
    if (!parser.headerComplete()) {
        if (parser.failed()) {
            finish(ex, End::RequestFailure, 0, HttpResponseParser::describe(parser.error()));
        }
        return;
    }
    if (!ex.headerSeen) {
        ex.headerSeen = true;
        if (parser.statusCode() >= 400) {
            finish(ex, End::RequestFailure, parser.statusCode(),
                   "HTTP " + std::to_string(parser.statusCode()) + " from " + ex.authority,
                   HttpRequestFailure::Cause::HttpStatus);
            return;
        }
        if (const std::string* location = parser.field("Location")) {
            finish(ex, End::Relocated, parser.statusCode(), *location);
            return;
        }
    }
    // What was decoded before a failure in the body is kept, as after an abort.
    writeBody(ex, parser.takeBody());
    if (ex.end != End::None) {
        return;
    }
    if (parser.failed()) {
        // Only the size limit is not a body cut short.
        const std::string what = HttpResponseParser::describe(parser.error());
        if (parser.error() == HttpResponseParser::Error::BodyTooLarge) {
            finish(ex, End::RequestFailure, 0, what);
        } else {
            finish(ex, End::RequestFailure, 0, cutOff(ex, what), HttpRequestFailure::Cause::CutOff);
        }
    } else if (parser.complete()) {
        // The answer has said where its body ends: what follows is not part of the page, and
        // the connection need not stay open for it.
        finish(ex, End::Done);
    }
}

void HttpClient::answerEnded(Exchange& ex) {
    if (ex.end != End::None) {
        return;
    }
    ex.parser.finish();
    takeParsed(ex);
    if (ex.end == End::None) {
        finish(ex, End::Done);
    }
}

void HttpClient::connectionFailed(Exchange& ex, TcpConnection::Failure failure,
                                  const std::string& detail) {
    const std::string where = hostAndPort(ex.host, ex.port);
    switch (failure) {
        case TcpConnection::Failure::HostNotFound:
            finish(ex, End::RequestFailure, 0, "host not found: " + ex.host,
                   HttpRequestFailure::Cause::HostNotFound);
            break;
        case TcpConnection::Failure::Refused:
            finish(ex, End::RequestFailure, 0, "connection refused by " + where,
                   HttpRequestFailure::Cause::Refused);
            break;
        case TcpConnection::Failure::Reset:
            // Whatever had arrived is in the sink; the page is cut short.
            finish(ex, End::RequestFailure, 0,
                   ex.headerSeen ? cutOff(ex, "connection reset by " + where)
                                 : "connection reset by " + where,
                   HttpRequestFailure::Cause::CutOff);
            break;
        case TcpConnection::Failure::Other:
            finish(ex, End::RequestFailure, 0, "network error with " + where + ": " + detail);
            break;
    }
}

void HttpClient::writeBody(Exchange& ex, const std::string& bytes) {
    ex.bodyBytes += bytes.size();
    if (bytes.empty() || !ex.hasSink) {
        return;
    }
    QIODevice* sink = ex.sink;
    if (sink == nullptr) {
        finish(ex, End::OtherFailure, 0, "the receive sink was destroyed during the get");
        return;
    }
    bool written = sink->write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                   static_cast<qint64>(bytes.size());
    // A file keeps what it has been given only once it is flushed; a full disk shows here.
    if (auto* file = qobject_cast<QFileDevice*>(sink); written && file != nullptr) {
        written = file->flush();
    }
    if (!written) {
        finish(ex, End::OtherFailure, 0,
               "cannot write the received page: " + sink->errorString().toStdString());
    }
}

std::string HttpClient::cutOff(const Exchange& ex, const std::string& how) {
    return "the page was cut off after " + std::to_string(ex.bodyBytes) + " bytes (" + how + ")";
}

void HttpClient::finish(Exchange& ex, End end, int statusCode, const std::string& message,
                        HttpRequestFailure::Cause cause) {
    if (ex.end != End::None) {
        return;
    }
    ex.end = end;
    ex.statusCode = statusCode;
    ex.message = message;
    ex.cause = cause;
    // No more of this connection's news: the get decides from here. Closed at once, so the
    // body of a refused answer or of a relocation is never read.
    ex.connection->close();
    ex.loop->quit();
}

}  // namespace skimora
