// Query bytes into the request addresses of every engine.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "EncodeUrl.h"
#include "EngineId.h"
#include "FuzzCheck.h"

using namespace skimora;

namespace {

// The escaping as the system states it: each kind in turn, the first occurrence from the
// start replaced again and again until none is left.
std::string escapedByPasses(std::string query) {
    const std::pair<char, std::string_view> passes[] = {
        {'+', "%2B"}, {',', "%2C"}, {' ', "+"}, {'(', "%28"}, {')', "%29"}};
    for (const auto& [from, to] : passes) {
        for (std::size_t at = query.find(from); at != std::string::npos; at = query.find(from)) {
            query.erase(at, 1);
            query.insert(at, to);
        }
    }
    return query;
}

// Reads an escaped text back: the four escapes give their characters, and with `blanks` a raw
// "+" gives a blank; everything else stands for itself.
std::string unescaped(std::string_view text, bool blanks) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i, 3);
        if (rest == "%2B" || rest == "%2C" || rest == "%28" || rest == "%29") {
            out += rest == "%2B" ? '+' : rest == "%2C" ? ',' : rest == "%28" ? '(' : ')';
            i += 2;
        } else if (blanks && text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// True when `address` is `empty` with `q` put in at one place.
bool holdsAt(std::string_view address, std::string_view empty, std::string_view q) {
    if (address.size() != empty.size() + q.size()) {
        return false;
    }
    for (std::size_t p = 0; p <= empty.size(); ++p) {
        if (address.substr(0, p) == empty.substr(0, p) && address.substr(p, q.size()) == q &&
            address.substr(p + q.size()) == empty.substr(p)) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int mode = input.ConsumeIntegralInRange<int>(-1, 3);
    const auto offset = input.ConsumeIntegral<std::int32_t>();
    const auto categories = input.ConsumeIntegral<std::int32_t>();
    const auto sites = input.ConsumeIntegral<std::int32_t>();
    const bool lowerKey = input.ConsumeBool();
    const std::string query = input.ConsumeRemainingBytesAsString();

    const std::string q = escapeQuery(query);
    FUZZ_CHECK(q == escapedByPasses(query), "escaping as the five passes do it");
    FUZZ_CHECK(q.find_first_of(",() ") == std::string::npos, "no raw , ( ) or blank left");
    std::size_t plus = 0;
    for (const char c : q) {
        plus += c == '+' ? 1 : 0;
    }
    std::size_t blanks = 0;
    for (const char c : query) {
        blanks += c == ' ' ? 1 : 0;
    }
    FUZZ_CHECK(plus == blanks, "a raw + only for a blank");
    FUZZ_CHECK(unescaped(q, true) == unescaped(query, false), "unescaping gives the query back");

    for (const EngineId e : kAllEngines) {
        std::string key(engineKey(e));
        if (lowerKey) {
            for (char& c : key) {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        const std::string address = encodeUrl(query, key, mode, offset, categories, sites);
        const std::string empty = encodeUrl("", key, mode, offset, categories, sites);
        if (address.empty()) {
            FUZZ_CHECK(empty.empty(), "no address for the form, whatever the query");
            continue;
        }
        FUZZ_CHECK(address.rfind("http://", 0) == 0, "an http address");
        FUZZ_CHECK(holdsAt(address, empty, q), "the escaped query, and only it, in the form");
    }
    return 0;
}
