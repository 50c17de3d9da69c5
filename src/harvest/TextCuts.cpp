/*
 * Searches and cuts 8-bit text by 1-based positions, 0 meaning not found, and converts digits to
 * 32-bit numbers. Search results feed the cuts: a marker's position less one is the length of the
 * text before it. Cuts that return views point into the caller's text, which must outlive them. A
 * count such as "1,234 " needs noCommas and trimmed before toNumber, which throws on commas and
 * trailing blanks.
 */
#include "TextCuts.h"

#include <algorithm>

namespace skimora {

namespace {

Pos positionOf(std::size_t at) {
    return at == std::string_view::npos ? 0 : static_cast<Pos>(at) + 1;
}

}  // namespace

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(std::string("'").append(text).append("' is not a valid integer value")) {}

Pos posOf(std::string_view x, std::string_view t) {
    return positionOf(t.find(x));
}

std::string upperAscii(std::string_view t) {
    std::string out(t);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return upperAscii(c); });
    return out;
}

Pos posOfAny(std::string_view x, std::string_view t) {
    // A character of t matches x's when raised to upper case it is x's: so a lower-case
    // letter of x matches nothing, as in the upper-cased text.
    const auto at = std::search(t.begin(), t.end(), x.begin(), x.end(),
                                [](char inText, char inX) { return upperAscii(inText) == inX; });
    // An empty x matches at once, even in an empty t where that match equals t.end(), and gives 1
    // as posOf does.
    if (at == t.end() && !x.empty()) {
        return 0;
    }
    return static_cast<Pos>(at - t.begin()) + 1;
}

std::string_view textFrom(std::string_view t, Pos k) {
    if (k < 1) {
        k = 1;
    }
    if (static_cast<std::size_t>(k) > t.size()) {
        return {};
    }
    return t.substr(static_cast<std::size_t>(k - 1));
}

std::string_view textFrom(std::string_view t, Pos k, Pos n) {
    if (n <= 0) {
        return {};
    }
    const std::string_view rest = textFrom(t, k);
    return rest.substr(0, std::min(rest.size(), static_cast<std::size_t>(n)));
}

std::string_view textBefore(std::string_view t, std::string_view x) {
    // With x at 4 the first 3 characters remain; with x missing the length is -1, so the result is
    // empty, not the whole text.
    return textFrom(t, 1, posOf(x, t) - 1);
}

std::string_view textBeforeAny(std::string_view t, std::string_view x) {
    return textFrom(t, 1, posOfAny(x, t) - 1);
}

std::string noCommas(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (char c : t) {
        if (c != ',') {
            out.push_back(c);
        }
    }
    return out;
}

std::string_view trimmed(std::string_view t) {
    std::size_t b = 0;
    std::size_t e = t.size();
    // Without the cast, bytes from 128 up would be negative where char is signed, and be stripped.
    while (b < e && static_cast<unsigned char>(t[b]) <= 32) {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(t[e - 1]) <= 32) {
        --e;
    }
    return t.substr(b, e - b);
}

std::int32_t toNumber(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    if (i == t.size()) {
        throw ConversionError(t);
    }
    // Accumulate as a negative number so that the lowest 32-bit value fits too.
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c < '0' || c > '9') {
            throw ConversionError(t);
        }
        value = value * 10 - (c - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the input.
        if (value < -2147483648LL) {
            throw ConversionError(t);
        }
    }
    if (!negative) {
        value = -value;
        // 2147483648 passes the loop as -2147483648 and is refused only here.
        if (value > 2147483647LL) {
            throw ConversionError(t);
        }
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace skimora
