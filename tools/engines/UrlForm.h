#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skimora::engines {

// Undoes the escaping of a query-string value: "+" becomes a blank and "%XX" its byte; a "%"
// not followed by two hex digits stays as it is.
std::string formDecode(std::string_view value);

// Escapes a text for a query-string value: letters, digits and "-._" stay, a blank becomes "+",
// everything else "%XX".
std::string formEncode(std::string_view text);

// The parameters of a request target's query string, in order, values still escaped.
class UrlForm {
public:
    // `target` is the path with its query string; everything after the first "?" is split at
    // "&" into "name=value" (or a bare "name").
    explicit UrlForm(std::string_view target);

    // The path ahead of the "?".
    const std::string& path() const { return path_; }

    bool has(std::string_view name) const;
    // The decoded value of the first parameter of that name (names compare exactly).
    std::optional<std::string> value(std::string_view name) const;
    // The value read as a whole number from 0 to `ceiling`; missing or not a number gives
    // `fallback`, a larger one the ceiling.
    std::int32_t number(std::string_view name, std::int32_t fallback,
                        std::int32_t ceiling = 1000000) const;

private:
    std::string path_;
    std::vector<std::pair<std::string, std::string>> params_;
};

}  // namespace skimora::engines
