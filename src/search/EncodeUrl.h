#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace skimora {

// Escapes "+", ",", " ", "(" and ")" as if each kind were replaced wholly before the next:
// "+" becomes "%2B" before blanks become "+". Every other character passes unchanged.
std::string escapeQuery(std::string_view query);

// The request address of one engine page, at the engine table's hosts. EngineKey is compared
// without regard to letter case (ASCII letters only). An unknown key, and a Mode or an offset
// the engine has no form for, give the empty address (the forms say which, in EncodeUrl.cpp).
std::string encodeUrl(std::string_view query, std::string_view engineKey, int mode,
                      std::int32_t offset, std::int32_t yahooCategoryCount,
                      std::int32_t yahooSiteCount);

}  // namespace skimora
