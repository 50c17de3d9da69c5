/*
 * Turns the head of one HTTP request into the whole answer as a string. readAskedPage checks the
 * head step by step and stops at the first failure with a finished error answer; otherwise it
 * hands on an engine request, which answerRequest takes through the search, the page writer and
 * pageAnswer. Pages and errors both get their headers from answer().
 */
#include "Responder.h"

#include "EngineRequest.h"
#include "EngineSearch.h"
#include "HostTable.h"
#include "HttpRequest.h"
#include "PageText.h"
#include "ResultsPage.h"
#include "Words.h"

namespace skimora::engines {

namespace {

// Content-Length is counted from body in bytes, so body must be final when it comes in.
std::string answer(std::string_view status, const std::string& body) {
    return "HTTP/1.0 " + std::string(status) +
           "\r\n"
           "Content-Type: text/html\r\n"
           "Content-Length: " +
           std::to_string(body.size()) +
           "\r\n"
           "Connection: close\r\n"
           "\r\n" +
           body;
}

// Drops a user part up to the last "@", then everything from the first ":", so "me@host:80" gives
// "host". Without a colon, find gives npos and substr keeps the rest.
std::string hostWithoutPort(std::string_view authority) {
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    return std::string(authority.substr(0, authority.find(':')));
}

struct Destination {
    std::string host;
    std::string target;  // origin form: path and query
};

// Nullopt when the target is neither "/..." nor "http://host...".
std::optional<Destination> destinationOf(const HttpRequest& request) {
    const std::string& target = request.target;
    if (target.front() == '/') {
        return Destination{hostWithoutPort(request.host), target};
    }
    if (lowerAscii(std::string_view(target).substr(0, 7)) != "http://") {
        return std::nullopt;
    }
    const std::string_view rest = std::string_view(target).substr(7);
    const std::size_t slash = rest.find_first_of("/?");
    const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
    Destination d{hostWithoutPort(rest.substr(0, slash)),
                  path.empty() || path.front() == '?' ? "/" : ""};
    d.target.append(path);
    return d;
}

}  // namespace

// The title goes as it is into the status line but escaped into the page. The detail is escaped as
// well, since it can repeat the request's method, host or target.
std::string errorAnswer(int status, std::string_view reason, std::string_view detail) {
    const std::string title = std::to_string(status) + " " + std::string(reason);
    const std::string shown = htmlText(title);
    return answer(title, "<html><head><title>" + shown + "</title></head>\n<body><h1>" + shown +
                             "</h1>\n<p>" + htmlText(detail) + "\n</body></html>\n");
}

AskedPage readAskedPage(std::string_view head) {
    // Checked first, so that the parser gets no head above the limit.
    if (head.size() > kMaxRequestHead) {
        return {{}, errorAnswer(400, "Bad Request", "The request head is longer than 16 KiB.")};
    }
    const ParsedRequest parsed = parseRequestHead(head);
    if (!parsed.request) {
        return {{}, errorAnswer(400, "Bad Request", parsed.error)};
    }
    const HttpRequest& request = *parsed.request;
    if (request.method != "GET") {
        return {{},
                errorAnswer(400, "Bad Request",
                            "Only GET is answered here, not " + request.method + ".")};
    }
    const std::optional<Destination> destination = destinationOf(request);
    if (!destination) {
        return {{},
                errorAnswer(400, "Bad Request",
                            "The request target is neither a path nor an http:// address.")};
    }
    if (destination->host.empty()) {
        return {{}, errorAnswer(400, "Bad Request", "The request names no host.")};
    }
    const std::optional<EngineId> engine = engineForHost(destination->host);
    if (!engine) {
        return {{},
                errorAnswer(400, "Bad Request",
                            "No search engine answers here as " + destination->host + ".")};
    }
    // The engine decides how the target is read, so the host had to be settled first. A target
    // that the engine does not take gets 404, while the checks above give 400.
    std::optional<EngineRequest> asked = readEngineRequest(*engine, destination->target);
    if (!asked) {
        return {{},
                errorAnswer(404, "Not Found",
                            std::string(gridName(*engine)) + " has no page " + destination->target +
                                "; it answers its search requests only.")};
    }
    return {std::move(asked), {}};
}

std::string pageAnswer(const std::string& page) {
    return answer("200 OK", page);
}

std::string answerRequest(const Corpus& corpus, std::string_view head) {
    const AskedPage asked = readAskedPage(head);
    // The refusal is already a whole answer, headers included, and goes out unchanged.
    if (!asked.request) {
        return asked.refusal;
    }
    return pageAnswer(renderResultsPage(searchEngine(corpus, *asked.request)));
}

}  // namespace skimora::engines
