// The readers' searches against their definitions: posOf is the first exact occurrence,
// posOfAny the first in the text raised to upper case (ASCII letters only), the lines walked
// are those of the split's definition, and each line's marks, found through the whole page and
// asked on every line or only on some, are those the two searches find in the line one by one.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "PageLines.h"
#include "PageMarks.h"
#include "ReferenceLines.h"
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
    const std::vector<std::string_view> expected = fuzz::referenceLines(t);
    const PageLines lines = splitPageLines(t);
    PageMarks<kMarkers> everyLine(lines);
    PageMarks<kMarkers> someLines(lines);
    std::size_t n = 0;
    for (const std::string_view line : lines) {
        FUZZ_CHECK(n < expected.size() && line.data() == expected[n].data() &&
                       line.size() == expected[n].size(),
                   "the lines walked");
        everyLine.moveTo(line);
        // The other asks only now and then, marker by marker, as the readers' rules do.
        const bool ask = !line.empty() && (static_cast<unsigned char>(line[0]) + n) % 3 != 0;
        if (ask) {
            someLines.moveTo(line);
        }
        const std::string upperLine = upperAscii(line);
        for (std::size_t k = 0; k < kMarkers.size(); ++k) {
            const LineMarker& m = kMarkers[k];
            const Pos want = defined(m.text, m.anyCase ? std::string_view(upperLine) : line);
            FUZZ_CHECK(everyLine.at(k) == want, "a line's marks");
            if (ask && (k + n) % 2 == 0) {
                FUZZ_CHECK(someLines.at(k) == want, "a line's marks, asked now and then");
            }
        }
        ++n;
    }
    FUZZ_CHECK(n == expected.size(), "the number of lines walked");
    return 0;
}
