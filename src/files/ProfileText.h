#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skimora {

// The settings file is a profile as people edit it by hand: "[Section]" lines, "key=value"
// lines and anything else (comments, blank lines, stray text) kept as it stands. A line ends
// at CR LF, CR or LF; a UTF-8 byte-order mark at the start is no part of the first line.
// Section and key names compare without regard to ASCII letter case, the first matching
// section and the first matching key in it count, and a value is the text after the first "="
// up to the line end with blanks and tabs trimmed from both ends, taken literally (no quotes,
// lists or escapes).

// The value of `key` in `section`, or "" where either is missing.
std::string profileValue(std::string_view text, std::string_view section, std::string_view key);

// The profile with each key of `values` set in `section`, every other byte left as it was (a
// byte-order mark included): a key that is there keeps its line's place and its spelling, a
// key that is missing is added at the end of its section (ahead of the section's trailing
// blank lines), and a missing section at the end of the text. Added lines end as the text's
// first line does (LF in a text without line ends). A value must hold no line end.
std::string rewriteProfile(std::string_view text, std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace skimora
