#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace skimora::engines {

// A text for the body of a result page: "&", "<", ">" and '"' become entities, and any of the
// readers' marker texts inside it is broken by writing its first letter as a character
// reference, so that a query or a title cannot steer the readers.
std::string htmlText(std::string_view text);

// 1234567 as "1,234,567".
std::string withCommas(std::int32_t n);

// "Results 1 - 10" style range: the first and the last rank shown, from 1.
std::string rankRange(std::int32_t offset, std::size_t count);

}  // namespace skimora::engines
