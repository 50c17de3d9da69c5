// Query bytes through EncodeURL: the five escaped characters never stand raw in the query
// part, and undoing the escapes gives the query back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "EncodeUrl.h"

using namespace skimora;

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

std::string unescape(std::string_view q) {
    std::string out;
    for (std::size_t i = 0; i < q.size(); ++i) {
        const std::string_view rest = q.substr(i);
        if (rest.starts_with("%2B")) {
            out += '+';
            i += 2;
        } else if (rest.starts_with("%2C")) {
            out += ',';
            i += 2;
        } else if (rest.starts_with("%28")) {
            out += '(';
            i += 2;
        } else if (rest.starts_with("%29")) {
            out += ')';
            i += 2;
        } else if (q[i] == '+') {
            out += ' ';
        } else {
            out += q[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const int engine = data[0] % 7;
    const int mode = data[1] % 3;
    const std::int32_t offset = (data[2] % 12) * 10;
    const std::string query(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::string q = escapeQuery(query);
    for (char c : q) {
        check(c != ',' && c != ' ' && c != '(' && c != ')');
    }
    // "%" passes through raw, so a query holding "%2B" itself reads back ambiguously; the
    // round trip holds for every query without a "%".
    if (query.find('%') == std::string::npos) {
        check(unescape(q) == query);
    }
    static const char* const keys[] = {"INFOSEEK", "ALTAVISTA", "EXCITE", "HOTBOT",
                                       "LYCOS",    "WEBCRAWLER", "yahoo"};
    const std::string url = EncodeURL(query, keys[engine], mode, offset, data[2], size);
    if (!url.empty()) {
        check(url.starts_with("http://"));
        check(url.find(q) != std::string::npos);
        check(url.find(' ') == std::string::npos);
    }
    return 0;
}
