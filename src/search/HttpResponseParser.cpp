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

bool isLocation(std::string_view name) {
    return equalsIgnoringCase(name, "Location");
}

int hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Calls take(item) for each comma-separated item of a field value, blanks trimmed.
template <typename Take>
void forEachItem(std::string_view value, Take take) {
    for (;;) {
        const std::size_t comma = value.find(',');
        take(trimBlanks(value.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return;
        }
        value.remove_prefix(comma + 1);
    }
}

// A chunk-size line holds at most a size and short extensions; longer is not a chunk.
constexpr std::size_t kMaxChunkLineBytes = 4096;

}  // namespace

HttpResponseParser::HttpResponseParser(std::size_t maxHeaderBytes, std::size_t maxBodyBytes)
    : maxHeaderBytes_(maxHeaderBytes), maxBodyBytes_(maxBodyBytes) {}

bool HttpResponseParser::readsLines() const {
    return state_ == State::StatusLine || state_ == State::Fields || state_ == State::ChunkSize ||
           state_ == State::ChunkDataEnd;
}

void HttpResponseParser::feed(std::string_view bytes) {
    while (!bytes.empty() && !failed() && state_ != State::Done) {
        if (!readsLines()) {
            takeBodyBytes(bytes);
            continue;
        }
        // Up to and including the next line feed, so the limit is checked before the line
        // is read: which error wins then does not depend on where the input was split.
        const std::size_t lf = bytes.find('\n');
        const std::size_t take = lf == std::string_view::npos ? bytes.size() : lf + 1;
        if (headerComplete_) {
            if (take > kMaxChunkLineBytes - chunkLineBytes_) {
                fail(Error::Chunk);
                return;
            }
            chunkLineBytes_ += take;
        } else {
            if (take > maxHeaderBytes_ - headerBytes_) {
                fail(Error::HeaderTooLarge);
                return;
            }
            headerBytes_ += take;
        }
        line_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (lf != std::string_view::npos) {
            chunkLineBytes_ = 0;
            std::string line;
            line.swap(line_);
            takeLine(line);
        }
    }
}

void HttpResponseParser::finish() {
    if (failed() || state_ == State::Done) {
        return;
    }
    if (!headerComplete_) {
        fail(Error::Truncated);
    } else if (state_ == State::Body && framing_ == Framing::UntilClose) {
        state_ = State::Done;
    } else {
        fail(Error::BodyTruncated);
    }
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
        case Error::ContentLength:
            return "Content-Length header lines that disagree";
        case Error::Chunk:
            return "malformed chunk in the body";
        case Error::BodyTruncated:
            return "connection closed before the body ended";
        case Error::BodyTooLarge:
            return "body larger than the page size limit";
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
    // A CR anywhere else stays in the line: some read a bare CR as a line end, some do not.
    line.remove_suffix(1);  // the line feed
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    switch (state_) {
        case State::StatusLine:
            if (!parseStatusLine(line)) {
                fail(Error::StatusLine);
            }
            return;
        case State::Fields:
            if (line.empty()) {
                endHeader();
            } else if (isBlank(line.front())) {
                takeFold(line);
            } else {
                takeFieldLine(line);
            }
            return;
        case State::ChunkSize:
            takeChunkSize(line);
            return;
        case State::ChunkDataEnd:
            if (line.empty()) {
                state_ = State::ChunkSize;
            } else {
                fail(Error::Chunk);
            }
            return;
        case State::Body:
        case State::ChunkData:
        case State::Done:
            return;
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

// A line that is not "<token>:<value>" with a clean value is skipped, as browsers do, so a
// page is not lost to one odd line. A Location line is held to more: if it is malformed, or
// a line break hides in it, the target is ambiguous, and following a guess is unsafe.
void HttpResponseParser::takeFieldLine(std::string_view line) {
    skippingFolds_ = false;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        skippingFolds_ = true;
        return;
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimBlanks(line.substr(colon + 1));
    const bool cleanName = std::all_of(name.begin(), name.end(), isTokenChar);
    if (isLocation(trimBlanks(name))) {
        // Other control bytes are percent-encoded when the target is requested.
        if (!cleanName || value.find('\r') != std::string_view::npos) {
            fail(Error::FieldLine);
            return;
        }
    } else if (name.empty() || !cleanName || !allText(value)) {
        skippingFolds_ = true;
        return;
    }
    fields_.emplace_back(std::string(name), std::string(value));
}

void HttpResponseParser::takeFold(std::string_view line) {
    if (skippingFolds_ || fields_.empty()) {
        skippingFolds_ = true;
        return;
    }
    const std::string_view more = trimBlanks(line);
    Field& last = fields_.back();
    if (isLocation(last.first)) {
        if (more.find('\r') != std::string_view::npos) {
            fail(Error::FieldLine);
            return;
        }
    } else if (!allText(more)) {
        // The field is malformed as a whole.
        fields_.pop_back();
        skippingFolds_ = true;
        return;
    }
    if (!more.empty()) {
        if (!last.second.empty()) {
            last.second += ' ';
        }
        last.second.append(more);
    }
}

void HttpResponseParser::endHeader() {
    skippingFolds_ = false;
    if (statusCode_ < 200) {
        // An interim answer: the real one follows.
        state_ = State::StatusLine;
        statusCode_ = 0;
        reason_.clear();
        fields_.clear();
        return;
    }
    // The same target twice is harmless; two targets are not.
    const std::string* location = field("Location");
    for (const Field& f : fields_) {
        if (isLocation(f.first) && f.second != *location) {
            fail(Error::DuplicateLocation);
            return;
        }
    }
    headerComplete_ = true;
    if (statusCode_ == 204 || statusCode_ == 304) {
        // These never have a body, whatever their fields say.
        state_ = State::Done;
    } else if (chooseFraming()) {
        state_ = framing_ == Framing::Chunked                     ? State::ChunkSize
                 : framing_ == Framing::Length && remaining_ == 0 ? State::Done
                                                                  : State::Body;
    }
}

// Chunked when the last transfer coding is "chunked"; any other transfer coding runs until
// the connection closes; else Content-Length bytes when every Content-Length item is a
// number. Numbers that disagree are a failure; a length that is no number is ignored.
bool HttpResponseParser::chooseFraming() {
    bool transferCoded = false;
    std::string_view lastCoding;
    bool lengthValid = true;
    bool lengthSeen = false;
    std::uint64_t length = 0;
    for (const Field& f : fields_) {
        if (equalsIgnoringCase(f.first, "Transfer-Encoding")) {
            transferCoded = true;
            forEachItem(f.second, [&](std::string_view item) {
                if (!item.empty()) {
                    lastCoding = item;
                }
            });
        } else if (equalsIgnoringCase(f.first, "Content-Length")) {
            forEachItem(f.second, [&](std::string_view item) {
                std::uint64_t value = 0;
                if (item.empty() || item.size() > 18 ||
                    !std::all_of(item.begin(), item.end(), isDigit)) {
                    lengthValid = false;
                    return;
                }
                for (char c : item) {
                    value = value * 10 + static_cast<std::uint64_t>(c - '0');
                }
                if (lengthSeen && value != length) {
                    fail(Error::ContentLength);
                }
                lengthSeen = true;
                length = value;
            });
        }
    }
    if (failed()) {
        return false;
    }
    if (transferCoded) {
        framing_ =
            equalsIgnoringCase(lastCoding, "chunked") ? Framing::Chunked : Framing::UntilClose;
    } else if (lengthSeen && lengthValid) {
        framing_ = Framing::Length;
        remaining_ = length;
    } else {
        framing_ = Framing::UntilClose;
    }
    return true;
}

// chunk-size [ blanks ] [ ";" extensions ]: the extensions are of no use here.
void HttpResponseParser::takeChunkSize(std::string_view line) {
    std::uint64_t size = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && hexValue(line[digits]) >= 0; ++digits) {
        if (size > (UINT64_MAX >> 4)) {
            fail(Error::Chunk);
            return;
        }
        size = size * 16 + static_cast<std::uint64_t>(hexValue(line[digits]));
    }
    const std::string_view rest = trimBlanks(line.substr(digits));
    if (digits == 0 || (!rest.empty() && rest.front() != ';')) {
        fail(Error::Chunk);
        return;
    }
    if (size == 0) {
        // The last chunk: the body is whole; trailer fields are of no use here.
        state_ = State::Done;
        return;
    }
    remaining_ = size;
    state_ = State::ChunkData;
}

void HttpResponseParser::takeBodyBytes(std::string_view& bytes) {
    if (framing_ == Framing::UntilClose) {
        appendBody(bytes);
        bytes = {};
        return;
    }
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>(remaining_, static_cast<std::uint64_t>(bytes.size())));
    appendBody(bytes.substr(0, n));
    bytes.remove_prefix(n);
    remaining_ -= n;
    if (!failed() && remaining_ == 0) {
        state_ = state_ == State::Body ? State::Done : State::ChunkDataEnd;
    }
}

void HttpResponseParser::appendBody(std::string_view bytes) {
    const std::size_t room = maxBodyBytes_ - bodyBytes_;
    if (bytes.size() > room) {
        body_.append(bytes.substr(0, room));
        bodyBytes_ += room;
        fail(Error::BodyTooLarge);
        return;
    }
    body_.append(bytes);
    bodyBytes_ += bytes.size();
}

void HttpResponseParser::fail(Error error) {
    error_ = error;
    line_.clear();
    if (!headerComplete_) {
        body_.clear();
    }
}

}  // namespace skimora
