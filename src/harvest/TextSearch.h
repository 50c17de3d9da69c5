#pragma once

#include <cstddef>
#include <string_view>

// The search behind posOf and posOfAny. Internal to the harvesting library.
namespace skimora::textsearch {

// Where x first starts in t, counted from 0, or npos. With foldCase a character of t matches
// x's when raised to upper case (ASCII a to z only) it is x's character. Needs
// 2 <= x.size() <= t.size().
std::size_t find(std::string_view x, std::string_view t, bool foldCase);

}  // namespace skimora::textsearch
