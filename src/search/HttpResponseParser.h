#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skimora {

// Reads one HTTP/1.x answer from bytes fed in arbitrary pieces: the status line, the header
// fields and, after the empty line that ends the header, the body. The body ends where the
// answer says: after Content-Length bytes, at the last chunk of a chunked body, or else when
// the input ends, which the caller announces with finish(). Any split of the same bytes gives
// the same result.
//
// Strict where a mistake could change the meaning, tolerant where servers commonly differ:
// lines may end with CR LF or LF alone; the status line must be well formed; a malformed
// header line is skipped, unless it is or could be a Location line, whose target must be
// unambiguous; interim 1xx answers are skipped; folded field lines are joined with one blank.
//
// A failure in the header delivers nothing. A failure in the body (a malformed chunk, a body
// cut short, one over the size limit) keeps the header and the body decoded before it.
class HttpResponseParser {
public:
    enum class Error {
        None,
        StatusLine,         // not "HTTP/1.<digit> <100..599>[ <reason>]"
        FieldLine,          // a malformed Location line, or a line break inside one
        DuplicateLocation,  // Location fields with different targets: which one is meant?
        HeaderTooLarge,     // the header section (all its lines) exceeds the limit
        Truncated,          // the input ended before the header did
        // The errors below come after the header.
        ContentLength,  // Content-Length fields with different numbers
        Chunk,          // a malformed chunk of a chunked body
        BodyTruncated,  // the input ended before the body the answer announced
        BodyTooLarge,   // the body exceeds the limit; the part up to the limit is kept
    };
    using Field = std::pair<std::string, std::string>;

    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
    // A result page is well under 100 KiB; nothing a reader wants is this large.
    static constexpr std::size_t kMaxBodyBytes = 32 * 1024 * 1024;

    explicit HttpResponseParser(std::size_t maxHeaderBytes = kMaxHeaderBytes,
                                std::size_t maxBodyBytes = kMaxBodyBytes);

    // Takes the next bytes of the answer. Ignored once failed or complete.
    void feed(std::string_view bytes);
    // The input has ended (the server closed the connection).
    void finish();

    // The final answer's header has ended; stays true after a failure in the body.
    bool headerComplete() const { return headerComplete_; }
    // The whole body has been fed, as its framing tells, and nothing failed.
    bool complete() const { return state_ == State::Done && !failed(); }
    bool failed() const { return error_ != Error::None; }
    Error error() const { return error_; }
    static const char* describe(Error error);

    // Valid once the header is complete.
    int statusCode() const { return statusCode_; }
    const std::string& reason() const { return reason_; }
    const std::vector<Field>& fields() const { return fields_; }
    // The value of the first field of that name (compared without regard to ASCII case).
    const std::string* field(std::string_view name) const;

    // The body bytes decoded since the last call.
    std::string takeBody();

private:
    enum class State { StatusLine, Fields, Body, ChunkSize, ChunkData, ChunkDataEnd, Done };
    enum class Framing { UntilClose, Length, Chunked };

    bool readsLines() const;
    void takeLine(std::string_view line);
    bool parseStatusLine(std::string_view line);
    void takeFieldLine(std::string_view line);
    void takeFold(std::string_view line);
    void endHeader();
    bool chooseFraming();
    void takeChunkSize(std::string_view line);
    void takeBodyBytes(std::string_view& bytes);
    void appendBody(std::string_view bytes);
    void fail(Error error);

    std::size_t maxHeaderBytes_;
    std::size_t maxBodyBytes_;
    std::size_t headerBytes_ = 0;
    std::size_t chunkLineBytes_ = 0;
    State state_ = State::StatusLine;
    Error error_ = Error::None;
    bool headerComplete_ = false;
    bool skippingFolds_ = false;  // the line these folds continue was skipped
    std::string line_;
    int statusCode_ = 0;
    std::string reason_;
    std::vector<Field> fields_;
    Framing framing_ = Framing::UntilClose;
    std::uint64_t remaining_ = 0;  // of the Content-Length, or of the current chunk
    std::size_t bodyBytes_ = 0;    // decoded so far
    std::string body_;
};

}  // namespace skimora
