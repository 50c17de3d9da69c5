/*
 * Finds where a request head ends and splits it into method, target, version and host.
 * requestHeadLength() tells how many of the received bytes form the head, and parseRequestHead()
 * takes just those. Parsing stops at the first fault and returns its reason in place of a request.
 */
#include "HttpRequest.h"

#include <vector>

#include "Words.h"

namespace skimora::engines {

namespace {

bool isTokenChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '#' ||
           c == '$' || c == '%' || c == '&' || c == '^' || c == '`' || c == '|' || c == '+';
}

bool hasControl(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < ' ' || u == 0x7f) {
            return true;
        }
    }
    return false;
}

// The lines are views into head, which must outlive them. Empty lines at the end are dropped; one
// further up stays, so that parseRequestHead() refuses it.
std::vector<std::string_view> headLines(std::string_view head) {
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        const std::size_t lf = head.find('\n');
        std::string_view line = head.substr(0, lf);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (lf == std::string_view::npos) {
            break;
        }
        head.remove_prefix(lf + 1);
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

std::string_view trimBlanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) {
        t.remove_prefix(1);
    }
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) {
        t.remove_suffix(1);
    }
    return t;
}

ParsedRequest refused(std::string why) {
    return ParsedRequest{std::nullopt, std::move(why)};
}

}  // namespace

// Each call scans from the first byte, so an ending split between two reads is still found. In
// "G\r\n\r\n" the LF at index 2 is followed by CR LF, which gives 2 + 3 = 5.
std::optional<std::size_t> requestHeadLength(std::string_view received) {
    for (std::size_t i = 0; i < received.size(); ++i) {
        if (received[i] != '\n') {
            continue;
        }
        if (i + 1 < received.size() && received[i + 1] == '\n') {
            return i + 2;
        }
        if (i + 2 < received.size() && received[i + 1] == '\r' && received[i + 2] == '\n') {
            return i + 3;
        }
    }
    return std::nullopt;
}

ParsedRequest parseRequestHead(std::string_view head) {
    const std::vector<std::string_view> lines = headLines(head);
    if (lines.empty() || lines.front().empty()) {
        return refused("The request has no request line.");
    }
    const std::string_view line = lines.front();
    if (hasControl(line)) {
        return refused("The request line holds control characters.");
    }
    const std::size_t sp1 = line.find(' ');
    // Without a first blank sp2 is npos too, so the next test covers both cases and also refuses a
    // third blank. "GET /a HTTP/1.0" has blanks at 3 and 6, so the target is 6 - 3 - 1 = 2
    // characters long.
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
        return refused("The request line is not \"METHOD target HTTP/version\".");
    }
    HttpRequest request;
    request.method = std::string(line.substr(0, sp1));
    request.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    request.version = std::string(line.substr(sp2 + 1));
    if (request.method.empty() || request.target.empty() || !request.version.starts_with("HTTP/")) {
        return refused("The request line is not \"METHOD target HTTP/version\".");
    }
    for (const char c : request.method) {
        if (!isTokenChar(c)) {
            return refused("The request method is not a word.");
        }
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view field = lines[i];
        const std::size_t colon = field.find(':');
        if (colon == 0 || colon == std::string_view::npos || hasControl(field.substr(0, colon))) {
            return refused("A header line is not \"Name: value\".");
        }
        // The first Host header with a value wins; later ones are ignored.
        if (lowerAscii(field.substr(0, colon)) == "host" && request.host.empty()) {
            request.host = std::string(trimBlanks(field.substr(colon + 1)));
        }
    }
    return ParsedRequest{std::move(request), {}};
}

}  // namespace skimora::engines
