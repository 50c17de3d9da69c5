#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skimora::engines {

// The words of a text as the engines index them: runs of ASCII letters and digits and of
// bytes beyond ASCII (so UTF-8 letters stay inside their word), ASCII letters lowered, and a
// plural's final "s" dropped (not after another "s"), so that "games" finds "game" and back.
std::vector<std::string> indexWords(std::string_view text);

// ASCII letters lowered; every other byte unchanged.
std::string lowerAscii(std::string_view text);

// True when `needle` occurs in `text`, ASCII letters compared without regard to case.
bool containsNoCase(std::string_view text, std::string_view needle);

}  // namespace skimora::engines
