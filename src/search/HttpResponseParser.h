#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skimora {

// Reads one HTTP/1.x answer from bytes fed in arbitrary pieces: the status line, the header
// fields and, after the empty line that ends the header, the body. The body has no framing
// of its own here: it is every byte up to the end of the input, which the caller announces
// with finish(). Any split of the same bytes gives the same result.
//
// Strict where a mistake could change the meaning, tolerant where servers commonly differ:
// lines may end with CR LF or LF alone; a bare CR, a control byte or a malformed line is an
// error; interim 1xx answers are skipped; folded field lines are joined with one blank.
class HttpResponseParser {
public:
    enum class Error {
        None,
        StatusLine,         // not "HTTP/1.<digit> <100..599>[ <reason>]"
        FieldLine,          // not "<token>:<value>", or a bad byte in it
        DuplicateLocation,  // more than one Location field: the target would be ambiguous
        HeaderTooLarge,     // the header section (all its lines) exceeds the limit
        Truncated,          // the input ended before the header did
    };
    using Field = std::pair<std::string, std::string>;

    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

    explicit HttpResponseParser(std::size_t maxHeaderBytes = kMaxHeaderBytes);

    // Takes the next bytes of the answer. Ignored once failed or finished.
    void feed(std::string_view bytes);
    // The input has ended (the server closed the connection).
    void finish();

    bool headerComplete() const { return state_ == State::Body || state_ == State::Done; }
    bool failed() const { return error_ != Error::None; }
    Error error() const { return error_; }
    static const char* describe(Error error);

    // Valid once the header is complete.
    int statusCode() const { return statusCode_; }
    const std::string& reason() const { return reason_; }
    const std::vector<Field>& fields() const { return fields_; }
    // The value of the first field of that name (compared without regard to ASCII case).
    const std::string* field(std::string_view name) const;

    // The body bytes fed since the last call.
    std::string takeBody();

private:
    enum class State { StatusLine, Fields, Body, Done };  // Done: finished after the header

    void takeLine(std::string_view line);
    bool parseStatusLine(std::string_view line);
    bool parseFieldLine(std::string_view line);
    bool foldIntoLastField(std::string_view line);
    void endHeader();
    void fail(Error error);

    std::size_t maxHeaderBytes_;
    std::size_t headerBytes_ = 0;
    State state_ = State::StatusLine;
    Error error_ = Error::None;
    std::string line_;
    int statusCode_ = 0;
    std::string reason_;
    std::vector<Field> fields_;
    std::string body_;
};

}  // namespace skimora
