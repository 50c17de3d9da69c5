// Answer bytes fed to the HTTP parser whole and in two pieces at a chosen split must give the
// same answer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "HttpResponseParser.h"

using namespace skimora;

namespace {

struct Outcome {
    bool failed = false;
    HttpResponseParser::Error error = HttpResponseParser::Error::None;
    bool header = false;
    int status = 0;
    std::string reason;
    std::vector<HttpResponseParser::Field> fields;
    std::string body;

    bool operator==(const Outcome&) const = default;
};

Outcome parse(std::string_view bytes, std::size_t split) {
    HttpResponseParser p;
    Outcome o;
    p.feed(bytes.substr(0, split));
    o.body += p.takeBody();
    p.feed(bytes.substr(split));
    o.body += p.takeBody();
    p.finish();
    o.body += p.takeBody();
    o.failed = p.failed();
    o.error = p.error();
    o.header = p.headerComplete();
    if (o.header) {
        o.status = p.statusCode();
        o.reason = p.reason();
        o.fields = p.fields();
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes choose the split; the rest is the answer.
    const std::size_t choice = static_cast<std::size_t>(data[0]) << 8 | data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t split = bytes.empty() ? 0 : choice % (bytes.size() + 1);
    const Outcome whole = parse(bytes, bytes.size());
    const Outcome pieces = parse(bytes, split);
    if (!(whole == pieces)) {
        std::abort();
    }
    if (whole.header && !whole.failed && (whole.status < 100 || whole.status > 599)) {
        std::abort();
    }
    return 0;
}
