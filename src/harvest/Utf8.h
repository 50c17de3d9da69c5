#pragma once

#include <cstddef>
#include <string_view>

// The one test of UTF-8 for every layer: cells and pages are bytes, and whether they read as
// UTF-8 decides how they are shown and how an address is handed on.
namespace skimora {

// The length of the valid UTF-8 sequence at `at` (no overlong forms, no surrogates, nothing
// beyond U+10FFFF), or 0 when the byte there starts none. An ASCII byte is a sequence of 1.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at);

// True when the whole text is valid UTF-8.
bool isUtf8(std::string_view text);

}  // namespace skimora
