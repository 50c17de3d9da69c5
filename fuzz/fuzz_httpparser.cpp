// An HTTP answer fed to the parser whole and in two pieces at a fuzzer-chosen split: both
// must end alike, with the same status, fields and body; the body never exceeds its limit,
// and a failure in the header delivers nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "HttpResponseParser.h"

using namespace skimora;

namespace {

struct Outcome {
    bool failed;
    bool completeBeforeEnd;
    HttpResponseParser::Error error;
    bool headerComplete;
    int statusCode;
    std::string reason;
    std::vector<HttpResponseParser::Field> fields;
    std::string body;
};

bool isBodyError(HttpResponseParser::Error error) {
    using Error = HttpResponseParser::Error;
    return error == Error::ContentLength || error == Error::Chunk ||
           error == Error::BodyTruncated || error == Error::BodyTooLarge;
}

Outcome parse(std::size_t maxHeader, std::size_t maxBody, std::string_view first,
              std::string_view second) {
    HttpResponseParser parser(maxHeader, maxBody);
    std::string body;
    parser.feed(first);
    body += parser.takeBody();
    parser.feed(second);
    body += parser.takeBody();
    const bool completeBeforeEnd = parser.complete();
    parser.finish();
    body += parser.takeBody();
    Outcome o{parser.failed(),
              completeBeforeEnd,
              parser.error(),
              parser.headerComplete(),
              0,
              {},
              {},
              body};
    if (o.headerComplete) {
        o.statusCode = parser.statusCode();
        o.reason = parser.reason();
        o.fields = parser.fields();
        FUZZ_CHECK(o.statusCode >= 200 && o.statusCode <= 599, "final status 200 to 599");
    }
    FUZZ_CHECK(!o.failed || o.headerComplete == isBodyError(o.error),
               "a header failure has no header, a body failure has one");
    FUZZ_CHECK(o.headerComplete || o.body.empty(), "no body without a header");
    FUZZ_CHECK(o.body.size() <= maxBody, "the body stays within its limit");
    FUZZ_CHECK(o.error != HttpResponseParser::Error::BodyTooLarge || o.body.size() == maxBody,
               "a body over the limit keeps exactly the limit");
    FUZZ_CHECK(o.failed != parser.complete(), "a parse ends failed or complete");
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // A small header limit now and then, so that the limit is met at every kind of split.
    const std::size_t maxHeader = input.ConsumeBool()
                                      ? input.ConsumeIntegralInRange<std::size_t>(1, 256)
                                      : HttpResponseParser::kMaxHeaderBytes;
    // A small body limit now and then, so that it too is met at every kind of split.
    const std::size_t maxBody = input.ConsumeBool()
                                    ? input.ConsumeIntegralInRange<std::size_t>(0, 256)
                                    : HttpResponseParser::kMaxBodyBytes;
    const std::size_t split = input.ConsumeIntegral<std::uint16_t>();
    const std::string answer = input.ConsumeRemainingBytesAsString();
    const std::size_t at = answer.empty() ? 0 : split % (answer.size() + 1);
    const std::string_view all(answer);
    const Outcome whole = parse(maxHeader, maxBody, all, {});
    const Outcome pieces = parse(maxHeader, maxBody, all.substr(0, at), all.substr(at));
    FUZZ_CHECK(whole.failed == pieces.failed && whole.error == pieces.error,
               "same failure whole and in pieces");
    FUZZ_CHECK(whole.headerComplete == pieces.headerComplete, "same header end");
    FUZZ_CHECK(whole.completeBeforeEnd == pieces.completeBeforeEnd, "same body end");
    FUZZ_CHECK(whole.statusCode == pieces.statusCode && whole.reason == pieces.reason,
               "same status line");
    FUZZ_CHECK(whole.fields == pieces.fields, "same fields");
    FUZZ_CHECK(whole.body == pieces.body, "same body");
    return 0;
}
