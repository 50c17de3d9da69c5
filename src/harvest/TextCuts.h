#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The text operations every page reader cuts with. Positions count from 1; 0 means "not found".
namespace skimora {

using Pos = std::ptrdiff_t;

// A text that toNumber could not read as a whole number.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
};

// Position of the first X in T, letter case significant; 0 when X does not occur.
Pos posOf(std::string_view x, std::string_view t);

// The character raised to upper case if it is one of the ASCII letters a to z: the one case
// fold of the whole program (engine keys, markers in any case, settings names).
constexpr char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// T with the ASCII letters a to z raised to A to Z.
std::string upperAscii(std::string_view t);

// posOf(X, upperAscii(T)), without the copy; X is written in upper case.
Pos posOfAny(std::string_view x, std::string_view t);

// The characters of T from position k to its end (k below 1 counts as 1).
std::string_view textFrom(std::string_view t, Pos k);

// At most n characters of T from position k; n of 0 or less gives the empty text.
std::string_view textFrom(std::string_view t, Pos k, Pos n);

// The part of T ahead of the first X; the empty text when X does not occur.
std::string_view textBefore(std::string_view t, std::string_view x);

// The same, with X found in any letter case.
std::string_view textBeforeAny(std::string_view t, std::string_view x);

// T without its commas (the engines' thousands separators).
std::string noCommas(std::string_view t);

// T without the characters at or below the blank at both ends.
std::string_view trimmed(std::string_view t);

// T as a 32-bit signed whole number: leading blanks, an optional sign, digits, nothing after.
// Anything else throws ConversionError.
std::int32_t toNumber(std::string_view t);

}  // namespace skimora
