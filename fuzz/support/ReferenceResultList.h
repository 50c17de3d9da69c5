#pragma once

#include <string_view>

#include "ResultListFormat.h"

namespace skimora::fuzz {

// The result list decoder written the plain way, one line after the other exactly as the file
// format reads (truncate at the first byte 26, two counts, then every cell's line): what the
// library's decoder, which looks at many bytes at once, must agree with on every input.
ResultListCells referenceDecode(std::string_view bytes);

}  // namespace skimora::fuzz
