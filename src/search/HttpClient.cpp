#include "HttpClient.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <string_view>

#include "HttpResponseParser.h"
#include "ProxySetting.h"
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

bool isScheme(std::string_view s) {
    return !s.empty() && isAlpha(s.front()) && std::all_of(s.begin(), s.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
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
        const std::optional<std::uint16_t> port = parsePort(*hostPort->port);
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

// Control bytes, which a search text may hold, cannot stand in a request line: they go out
// percent-encoded. Every other byte goes out as it is.
std::string requestFor(const Address& address, bool viaProxy) {
    const std::string path = percentEncoded(address.path, isControl);
    const std::string target = viaProxy ? address.scheme + "://" + address.authority + path : path;
    return "GET " + target + " HTTP/1.0\r\nHost: " + address.authority + "\r\n\r\n";
}

// At most this many bytes of a word a server chose (a reason phrase, a coding's name) stand in
// a failure's reason: more than any real one needs, and a hostile one cannot fill a screen.
constexpr std::size_t kMaxServerWord = 80;

std::string clipped(std::string_view word) {
    if (word.size() <= kMaxServerWord) {
        return std::string(word);
    }
    // Cut before a character, not inside one: UTF-8 text stays UTF-8.
    std::size_t cut = kMaxServerWord;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(word.substr(0, cut)) + "...";
}

// "HTTP 404 Not Found": the status and the reason phrase the answer gave with it.
std::string statusText(const HttpResponseParser& answer) {
    std::string text = "HTTP " + std::to_string(answer.statusCode());
    if (!answer.reason().empty()) {
        text += " " + clipped(answer.reason());
    }
    return text;
}

// Whether a refused answer that came through the proxy is the proxy's own rather than the
// engine's, passed on. A 407 always is: only a proxy asks for its own password. So is an answer
// that says so: squid marks each of its own with X-Squid-Error, and one that asks for a proxy
// password carries Proxy-Authenticate. A proxy adds a Via field to every answer it passes on
// (squid and tinyproxy both do), so the statuses a proxy gives when it cannot or will not get
// the page (403, 500, 502, 503, 504) are its own when they carry none: tinyproxy's "500
// Unable to connect", "502 Unable to connect to upstream proxy" and "403 Access denied".
// Squid's own answers carry Via too, and X-Squid-Error with it.
bool madeByProxy(const HttpResponseParser& answer) {
    const int status = answer.statusCode();
    if (status == 407 || answer.field("X-Squid-Error") || answer.field("Proxy-Authenticate")) {
        return true;
    }
    const bool gatewayStatus =
        status == 403 || status == 500 || status == 502 || status == 503 || status == 504;
    return gatewayStatus && answer.field("Via") == nullptr;
}

// ": " and the answer's reason phrase where it says more than its status's stock phrase
// does: tinyproxy's "Unable to connect to upstream proxy", or the stand-in's word on the search
// service it could not ask; "" otherwise.
std::string ownWords(const HttpResponseParser& answer) {
    static constexpr std::pair<int, std::string_view> kStock[] = {{500, "Internal Server Error"},
                                                                  {502, "Bad Gateway"},
                                                                  {503, "Service Unavailable"},
                                                                  {504, "Gateway Timeout"}};
    const std::string& reason = answer.reason();
    for (const auto& [status, stock] : kStock) {
        if (status == answer.statusCode() && equalsIgnoringCase(reason, stock)) {
            return {};
        }
    }
    return reason.empty() ? std::string() : ": " + clipped(reason);
}

// The proxy's own refusal in the fewest plain words.
std::string proxyRefusalGist(const HttpResponseParser& answer, const std::string& proxy,
                             const std::string& page) {
    const std::string named = "the proxy " + proxy;
    switch (answer.statusCode()) {
        case 407:
            return named + " asks for a password";
        case 403:
            return named + " denies access";
        case 500:
        case 502:
        case 503:
        case 504:
            return named + " could not reach " + page + ownWords(answer);
        default:
            return named + " answered " + statusText(answer);
    }
}

// The codings of the body that the request never asked for, as the answer names them: every
// Content-Encoding but identity (the request sends no Accept-Encoding), and every
// Transfer-Encoding but chunked (it is HTTP/1.0 and sends no TE). "gzip", "gzip- and br";
// empty when the body is the page itself.
std::string unaskedCodings(const HttpResponseParser& answer) {
    std::string codings;
    for (const auto& [name, value] : answer.fields()) {
        const bool transfer = equalsIgnoringCase(name, "Transfer-Encoding");
        if (!transfer && !equalsIgnoringCase(name, "Content-Encoding")) {
            continue;
        }
        std::string_view items(value);
        while (!items.empty()) {
            const std::size_t comma = std::min(items.find(','), items.size());
            std::string_view item = items.substr(0, comma);
            items.remove_prefix(std::min(comma + 1, items.size()));
            item.remove_prefix(std::min(item.find_first_not_of(" \t"), item.size()));
            item = item.substr(0, item.find_last_not_of(" \t") + 1);
            if (item.empty() || equalsIgnoringCase(item, "identity") ||
                (transfer && equalsIgnoringCase(item, "chunked"))) {
                continue;
            }
            codings += (codings.empty() ? "" : "- and ") + clipped(item);
        }
    }
    return codings;
}

// The failure of an answer whose status is 400 or more, for the page at `page`; through a
// proxy (`proxy`, "host:port"), an answer the proxy made itself is told as the proxy's.
HttpRequestFailure refusal(const HttpResponseParser& answer, const std::string& page,
                           const std::optional<std::string>& proxy) {
    const std::string status = statusText(answer);
    if (!proxy || !madeByProxy(answer)) {
        return HttpRequestFailure(answer.statusCode(), status + " from " + page,
                                  HttpRequestFailure::Cause::HttpStatus);
    }
    return HttpRequestFailure(
        answer.statusCode(), status + " from the proxy " + *proxy + " (asking for " + page + ")",
        HttpRequestFailure::Cause::HttpStatus, true, proxyRefusalGist(answer, *proxy, page));
}

}  // namespace

// The state of one request and its answer, shared by the socket's handlers and abort().
struct HttpClient::Exchange {
    QEventLoop* loop = nullptr;
    TcpConnection* connection = nullptr;
    std::string host;
    quint16 port = 0;
    std::string socketPath;  // the Unix-domain socket the proxy is reached by, if any
    std::string authority;   // the page's host as its address names it
    bool viaProxy = false;   // host and port are the proxy's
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
    std::optional<HttpRequestFailure> failure;  // what a request failure throws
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
    const ProxyCheck checked = checkProxy(proxy_, proxyPort_);
    if (checked.mistake) {
        throw HttpRequestFailure(0, checked.mistake->message, HttpRequestFailure::Cause::Other,
                                 true);
    }
    const std::optional<ProxyEndpoint>& proxy = checked.proxy;
    const std::string proxySocket = proxy ? proxySocket_ : std::string();
    const QPointer<QIODevice> sink = sink_;
    Address address = splitAddress(url_);

    for (int relocations = 0;; ++relocations) {
        Exchange ex;
        ex.host = proxy ? proxy->host : address.host;
        ex.port = proxy ? proxy->port : address.port;
        ex.socketPath = proxySocket;
        ex.authority = address.authority;
        ex.viaProxy = proxy.has_value();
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
                if (ex.failure) {
                    throw *ex.failure;
                }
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
        ex.failure = connectionFailure(ex, TcpConnection::Failure::HostNotFound, {});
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
    if (ex.socketPath.empty()) {
        connection.open(ex.host, ex.port, ex.request);
    } else {
        connection.openLocal(ex.socketPath, ex.request);
    }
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
            const std::optional<std::string> proxy =
                ex.viaProxy ? std::optional(hostAndPort(ex.host, ex.port)) : std::nullopt;
            fail(ex, refusal(parser, ex.authority, proxy));
            return;
        }
        if (const std::string* location = parser.field("Location")) {
            finish(ex, End::Relocated, parser.statusCode(), *location);
            return;
        }
        // The request asks for the page as it is: bytes of another coding are not the page,
        // and read as one they would give no rows and pass for an answer.
        if (const std::string codings = unaskedCodings(parser); !codings.empty()) {
            fail(ex, HttpRequestFailure(
                         0, "the page came " + codings + "-compressed, which was not asked for"));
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
    fail(ex, connectionFailure(ex, failure, detail));
}

HttpRequestFailure HttpClient::connectionFailure(const Exchange& ex, TcpConnection::Failure failure,
                                                 const std::string& detail) {
    using Cause = HttpRequestFailure::Cause;
    const std::string where = ex.socketPath.empty() ? hostAndPort(ex.host, ex.port) : ex.socketPath;
    // Through a proxy, the connection is the proxy's.
    const bool proxy = ex.viaProxy;
    switch (failure) {
        case TcpConnection::Failure::HostNotFound:
            if (proxy) {
                return HttpRequestFailure(
                    0, "host not found: the proxy " + ex.host, Cause::HostNotFound, true,
                    "the proxy " + where + " is not found: its name does not resolve");
            }
            return HttpRequestFailure(0, "host not found: " + ex.host, Cause::HostNotFound);
        case TcpConnection::Failure::Refused:
            return HttpRequestFailure(0, "connection refused by " + where, Cause::Refused, proxy,
                                      proxy ? "the proxy " + where + " refuses connections" : "");
        case TcpConnection::Failure::Reset: {
            // Whatever had arrived is in the sink; the page is cut short.
            const std::string reset = "connection reset by " + where;
            return HttpRequestFailure(0, ex.headerSeen ? cutOff(ex, reset) : reset, Cause::CutOff,
                                      proxy);
        }
        case TcpConnection::Failure::NotOwn:
            // The listener is another user's: the detail names it and its owner.
            return HttpRequestFailure(0, detail, Cause::Other, proxy);
        case TcpConnection::Failure::Other:
            // A detail that names the peer already (a local socket's) stands on its own.
            if (detail.find(where) != std::string::npos) {
                return HttpRequestFailure(0, detail, Cause::Other, proxy);
            }
            break;
    }
    return HttpRequestFailure(0, "network error with " + where + ": " + detail, Cause::Other,
                              proxy);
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

void HttpClient::fail(Exchange& ex, const HttpRequestFailure& failure) {
    if (ex.end != End::None) {
        return;
    }
    ex.failure = failure;
    finish(ex, End::RequestFailure, failure.statusCode(), failure.reason(), failure.cause());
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
    if (end == End::RequestFailure && !ex.failure) {
        ex.failure.emplace(statusCode, message, cause);
    }
    // No more of this connection's news: the get decides from here. Closed at once, so the
    // body of a refused answer or of a relocation is never read.
    ex.connection->close();
    ex.loop->quit();
}

}  // namespace skimora
