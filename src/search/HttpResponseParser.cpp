#include "HttpResponseParser.h"

#include <algorithm>

namespace skimora {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// token characters of a field name
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c)) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Visible bytes, blanks and anything above ASCII; no control byte.
bool isTextChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '\t' || (u >= 0x20 && u != 0x7f);
}

bool allText(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isTextChar);
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

HttpResponseParser::HttpResponseParser(std::size_t maxHeaderBytes)
    : maxHeaderBytes_(maxHeaderBytes) {}

void HttpResponseParser::feed(std::string_view bytes) {
    while (!bytes.empty() && !failed()) {
        if (state_ == State::Body) {
            body_.append(bytes);
            return;
        }
        if (state_ == State::Done) {
            return;
        }
        // Up to and including the next line feed, so the limit is checked before the line
        // is read: which error wins then does not depend on where the input was split.
        const std::size_t lf = bytes.find('\n');
        const std::size_t take = lf == std::string_view::npos ? bytes.size() : lf + 1;
        if (take > maxHeaderBytes_ - headerBytes_) {
            fail(Error::HeaderTooLarge);
            return;
        }
        headerBytes_ += take;
        line_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (lf != std::string_view::npos) {
            std::string line;
            line.swap(line_);
            takeLine(line);
        }
    }
}

void HttpResponseParser::finish() {
    if (failed()) {
        return;
    }
    if (state_ == State::StatusLine || state_ == State::Fields) {
        fail(Error::Truncated);
        return;
    }
    state_ = State::Done;
}

const char* HttpResponseParser::describe(Error error) {
    switch (error) {
        case Error::None:
            return "no error";
        case Error::StatusLine:
            return "malformed status line";
        case Error::FieldLine:
            return "malformed header line";
        case Error::DuplicateLocation:
            return "more than one Location header line";
        case Error::HeaderTooLarge:
            return "header section too large";
        case Error::Truncated:
            return "connection closed before the header ended";
    }
    return "unknown error";
}

const std::string* HttpResponseParser::field(std::string_view name) const {
    for (const Field& f : fields_) {
        if (equalsIgnoringCase(f.first, name)) {
            return &f.second;
        }
    }
    return nullptr;
}

std::string HttpResponseParser::takeBody() {
    std::string body;
    body.swap(body_);
    return body;
}

void HttpResponseParser::takeLine(std::string_view line) {
    // A CR anywhere else stays in the line and is refused there as a control byte: some
    // read a bare CR as a line end, some do not.
    line.remove_suffix(1);  // the line feed
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (state_ == State::StatusLine) {
        if (!parseStatusLine(line)) {
            fail(Error::StatusLine);
        }
        return;
    }
    if (line.empty()) {
        endHeader();
    } else if (isBlank(line.front()) ? !foldIntoLastField(line) : !parseFieldLine(line)) {
        if (!failed()) {
            fail(Error::FieldLine);
        }
    }
}

bool HttpResponseParser::parseStatusLine(std::string_view line) {
    // "HTTP/1.x" SP 3DIGIT [SP reason]
    constexpr std::string_view kVersion = "HTTP/1.";
    if (line.size() < 12 || line.substr(0, kVersion.size()) != kVersion || !isDigit(line[7]) ||
        line[8] != ' ' || !isDigit(line[9]) || !isDigit(line[10]) || !isDigit(line[11])) {
        return false;
    }
    const int code = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    if (code < 100 || code > 599) {
        return false;
    }
    std::string_view reason = line.substr(12);
    if (!reason.empty()) {
        if (reason.front() != ' ' || !allText(reason)) {
            return false;
        }
        reason.remove_prefix(1);
    }
    statusCode_ = code;
    reason_.assign(reason);
    state_ = State::Fields;
    return true;
}

bool HttpResponseParser::parseFieldLine(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) {
        return false;
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimBlanks(line.substr(colon + 1));
    if (!std::all_of(name.begin(), name.end(), isTokenChar) || !allText(value)) {
        return false;
    }
    if (equalsIgnoringCase(name, "Location") && field("Location") != nullptr) {
        fail(Error::DuplicateLocation);
        return false;
    }
    fields_.emplace_back(std::string(name), std::string(value));
    return true;
}

bool HttpResponseParser::foldIntoLastField(std::string_view line) {
    const std::string_view more = trimBlanks(line);
    if (fields_.empty() || !allText(more)) {
        return false;
    }
    std::string& value = fields_.back().second;
    if (!more.empty()) {
        if (!value.empty()) {
            value += ' ';
        }
        value.append(more);
    }
    return true;
}

void HttpResponseParser::endHeader() {
    if (statusCode_ < 200) {
        // An interim answer: the real one follows.
        state_ = State::StatusLine;
        statusCode_ = 0;
        reason_.clear();
        fields_.clear();
        return;
    }
    state_ = State::Body;
}

void HttpResponseParser::fail(Error error) {
    error_ = error;
    line_.clear();
    body_.clear();
}

}  // namespace skimora
