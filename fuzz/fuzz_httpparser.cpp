// An HTTP answer fed to the parser whole and in two pieces at a fuzzer-chosen split: both
// must end alike, with the same status, fields and body.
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
    HttpResponseParser::Error error;
    bool headerComplete;
    int statusCode;
    std::string reason;
    std::vector<HttpResponseParser::Field> fields;
    std::string body;
};

Outcome parse(std::size_t maxHeader, std::string_view first, std::string_view second) {
    HttpResponseParser parser(maxHeader);
    std::string body;
    parser.feed(first);
    body += parser.takeBody();
    parser.feed(second);
    body += parser.takeBody();
    parser.finish();
    body += parser.takeBody();
    Outcome o{parser.failed(), parser.error(), parser.headerComplete(), 0, {}, {}, body};
    if (o.headerComplete) {
        o.statusCode = parser.statusCode();
        o.reason = parser.reason();
        o.fields = parser.fields();
        FUZZ_CHECK(o.statusCode >= 200 && o.statusCode <= 599, "final status 200 to 599");
    }
    FUZZ_CHECK(!(o.failed && o.headerComplete), "a failed answer has no header");
    FUZZ_CHECK(!o.failed || o.body.empty(), "a failed answer delivers no body");
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // A small header limit now and then, so that the limit is met at every kind of split.
    const std::size_t maxHeader = input.ConsumeBool()
                                      ? input.ConsumeIntegralInRange<std::size_t>(1, 256)
                                      : HttpResponseParser::kMaxHeaderBytes;
    const std::size_t split = input.ConsumeIntegral<std::uint16_t>();
    const std::string answer = input.ConsumeRemainingBytesAsString();
    const std::size_t at = answer.empty() ? 0 : split % (answer.size() + 1);
    const std::string_view all(answer);
    const Outcome whole = parse(maxHeader, all, {});
    const Outcome pieces = parse(maxHeader, all.substr(0, at), all.substr(at));
    FUZZ_CHECK(whole.failed == pieces.failed && whole.error == pieces.error,
               "same failure whole and in pieces");
    FUZZ_CHECK(whole.headerComplete == pieces.headerComplete, "same header end");
    FUZZ_CHECK(whole.statusCode == pieces.statusCode && whole.reason == pieces.reason,
               "same status line");
    FUZZ_CHECK(whole.fields == pieces.fields, "same fields");
    FUZZ_CHECK(whole.body == pieces.body, "same body");
    return 0;
}
