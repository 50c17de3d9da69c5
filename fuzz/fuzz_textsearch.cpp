// The readers' searches against their definitions: posOf is the first exact occurrence,
// posOfAny the first in the text raised to upper case (ASCII letters only).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "TextCuts.h"

using namespace skimora;

namespace {

Pos defined(std::string_view x, std::string_view t) {
    const std::size_t at = t.find(x);
    return at == std::string_view::npos ? 0 : static_cast<Pos>(at) + 1;
}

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
    return 0;
}
