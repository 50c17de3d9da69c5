// The readers' text cuts against their definitions, written out start by start and character
// by character: posOf is the first exact occurrence, posOfAny the first in the text raised to
// upper case (the C library's toupper, which in the "C" locale raises a to z alone), the cuts
// are the characters they name, the lines walked are those of the split's definition, and a
// title loses its tags as deleting each tag's first occurrence again and again would.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Acceptance.h"
#include "FuzzCheck.h"
#include "PageLines.h"
#include "ReferenceLines.h"
#include "TextCuts.h"

using namespace skimora;

namespace {

char raised(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string raisedText(std::string_view t) {
    std::string out;
    for (char c : t) {
        out += raised(c);
    }
    return out;
}

Pos definedPos(std::string_view x, std::string_view t, bool anyCase) {
    for (std::size_t i = 0; i + x.size() <= t.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < x.size() && match; ++k) {
            match = (anyCase ? raised(t[i + k]) : t[i + k]) == x[k];
        }
        if (match) {
            return static_cast<Pos>(i) + 1;
        }
    }
    return 0;
}

// The characters of t from position k on, at most n of them (no bound when n is negative and
// unbounded is set), one at a time.
std::string definedFrom(std::string_view t, Pos k, Pos n, bool bounded) {
    std::string out;
    for (Pos i = k < 1 ? 1 : k; i <= static_cast<Pos>(t.size()); ++i) {
        if (bounded && static_cast<Pos>(out.size()) >= n) {
            break;
        }
        out += t[static_cast<std::size_t>(i - 1)];
    }
    return out;
}

std::string definedBefore(std::string_view t, std::string_view x, bool anyCase) {
    const Pos at = definedPos(x, t, anyCase);
    return at == 0 ? std::string() : std::string(t.substr(0, static_cast<std::size_t>(at - 1)));
}

// Each tag in turn: find its first occurrence in an upper-cased copy, delete it, look again.
std::string definedFilter(std::string_view title) {
    std::string text(title);
    for (std::string_view tag : {"<B>", "</B>", "<P>", "<LI>", "<UL>", "</UL>"}) {
        for (;;) {
            const Pos at = definedPos(tag, raisedText(text), false);
            if (at == 0) {
                break;
            }
            text.erase(static_cast<std::size_t>(at - 1), tag.size());
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string x = input.ConsumeRandomLengthString(40);
    const Pos k = input.ConsumeIntegralInRange<Pos>(-3, 80);
    const Pos n = input.ConsumeIntegralInRange<Pos>(-3, 80);
    const std::string t = input.ConsumeRemainingBytesAsString();
    const std::string upperX = raisedText(x);

    FUZZ_CHECK(upperAscii(t) == raisedText(t), "upperAscii");
    FUZZ_CHECK(posOf(x, t) == definedPos(x, t, false), "posOf");
    FUZZ_CHECK(posOfAny(x, t) == definedPos(x, t, true), "posOfAny");
    FUZZ_CHECK(posOfAny(upperX, t) == definedPos(upperX, t, true), "posOfAny, upper-case x");
    FUZZ_CHECK(textFrom(t, k) == definedFrom(t, k, 0, false), "textFrom");
    FUZZ_CHECK(textFrom(t, k, n) == definedFrom(t, k, n, true), "textFrom with a count");
    FUZZ_CHECK(textBefore(t, x) == definedBefore(t, x, false), "textBefore");
    FUZZ_CHECK(textBeforeAny(t, upperX) == definedBefore(t, upperX, true), "textBeforeAny");

    std::string filtered = "<B>a title filtered before</B>";
    filterTitle(t, filtered);
    FUZZ_CHECK(filtered == definedFilter(t), "filterTitle");

    const std::vector<std::string_view> expected = fuzz::referenceLines(t);
    std::size_t lines = 0;
    for (const std::string_view line : PageLines(t)) {
        FUZZ_CHECK(lines < expected.size() && line.data() == expected[lines].data() &&
                       line.size() == expected[lines].size(),
                   "the lines walked");
        ++lines;
    }
    FUZZ_CHECK(lines == expected.size(), "the number of lines walked");
    return 0;
}
