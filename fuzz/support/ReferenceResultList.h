#pragma once

#include <string_view>

#include "ResultListFormat.h"

namespace skimora::fuzz {

// The result list file read straight from the format's rules, in steps of its own: the text is
// cut at its first byte 26, then split into lines by a state machine over its characters, the
// two counts are taken from those lines by a word scanner, and the lines after them are the
// cells. What the library's decoder, which reads the text in one pass, must agree with on every
// input, refusals and their messages included.
ResultListCells referenceDecode(std::string_view bytes);

// Its two counts alone, refusals included: cheap where the counts ask for millions of cells.
struct ReferenceCounts {
    int cols = 0;
    int rows = 0;
};
ReferenceCounts referenceCounts(std::string_view bytes);

}  // namespace skimora::fuzz
