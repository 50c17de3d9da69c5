// The readers' searches against their definitions: posOf is the first exact occurrence,
// posOfAny the first in the text raised to upper case (ASCII letters only), and a line's marks
// found in one pass are those the two searches find one by one.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "LineMarks.h"
#include "TextCuts.h"

using namespace skimora;

namespace {

Pos defined(std::string_view x, std::string_view t) {
    const std::size_t at = t.find(x);
    return at == std::string_view::npos ? 0 : static_cast<Pos>(at) + 1;
}

// Short and long markers, exact and in any case, with letters and other bytes at their ends.
constexpr std::array<LineMarker, 5> kMarkers = {{
    {"ab"},
    {"No Results Found"},
    {"<A HREF=\"HTTP://", true},
    {"SITE MATCHES FOR", true},
    {"Sorry, no matches were found containing"},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string x = input.ConsumeRandomLengthString(40);
    // A text long enough for the vector blocks, often repeating the searched text's ends.
    std::string t = input.ConsumeRemainingBytesAsString();
    FUZZ_CHECK(posOf(x, t) == defined(x, t), "posOf");
    const std::string upper = upperAscii(t);
    FUZZ_CHECK(posOfAny(x, t) == defined(x, upper), "posOfAny");
    std::string upperX = upperAscii(x);
    FUZZ_CHECK(posOfAny(upperX, t) == defined(upperX, upper), "posOfAny, upper-case x");
    const LineMarks<kMarkers> marks(t);
    for (std::size_t k = 0; k < kMarkers.size(); ++k) {
        const LineMarker& m = kMarkers[k];
        FUZZ_CHECK(marks.at(k) == defined(m.text, m.anyCase ? std::string_view(upper) : t),
                   "a line's marks");
    }
    return 0;
}
