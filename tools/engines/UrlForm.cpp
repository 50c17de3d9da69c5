/*
 * Splits a request target into path and parameters and converts values to and from their escaped
 * form. The constructor stores names and values as they were sent, and value() decodes on each
 * call. Splitting before decoding matters: an escaped "&" or "=" inside a value must not act as a
 * separator.
 */
#include "UrlForm.h"

namespace skimora::engines {

namespace {

// Returns -1 for anything but a hex digit, which formDecode relies on to leave a stray "%" alone.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string formDecode(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '+') {
            // Decoded bytes are not scanned again: "a%2Bb+c" gives "a+b c", and "%2541" gives
            // "%41".
            out.push_back(' ');
        } else if (c == '%' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 &&
                   hexValue(value[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string formEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte above 127 would be negative and the shift below would index
        // outside kHex. "&" is 0x26, so it becomes "%26"; multi-byte characters are escaped byte
        // by byte.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
            u == '-' || u == '.' || u == '_') {
            out.push_back(c);
        } else if (u == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out;
}

UrlForm::UrlForm(std::string_view target) {
    const std::size_t q = target.find('?');
    path_ = std::string(target.substr(0, q));
    if (q == std::string_view::npos) {
        return;
    }
    std::string_view rest = target.substr(q + 1);
    while (true) {
        const std::size_t amp = rest.find('&');
        const std::string_view item = rest.substr(0, amp);
        // Empty items are dropped, so "a=1&&b" yields "a" with "1" and "b" with an empty value.
        if (!item.empty()) {
            // Only the first "=" divides: "x=a=b" has the value "a=b".
            const std::size_t eq = item.find('=');
            if (eq == std::string_view::npos) {
                params_.emplace_back(std::string(item), std::string());
            } else {
                params_.emplace_back(std::string(item.substr(0, eq)),
                                     std::string(item.substr(eq + 1)));
            }
        }
        if (amp == std::string_view::npos) {
            break;
        }
        rest = rest.substr(amp + 1);
    }
}

bool UrlForm::has(std::string_view name) const {
    for (const auto& [n, v] : params_) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

// A parameter without a value gives an empty string, a missing one nullopt. Names are compared in
// their escaped form.
std::optional<std::string> UrlForm::value(std::string_view name) const {
    for (const auto& [n, v] : params_) {
        if (n == name) {
            return formDecode(v);
        }
    }
    return std::nullopt;
}

std::int32_t UrlForm::number(std::string_view name, std::int32_t fallback,
                             std::int32_t ceiling) const {
    const std::optional<std::string> text = value(name);
    // An empty value counts as missing here. The fallback is returned as given, without being held
    // to the ceiling.
    if (!text || text->empty()) {
        return fallback;
    }
    std::int64_t n = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9') {
            return fallback;
        }
        n = n * 10 + (c - '0');
        // Stopping at the ceiling keeps n from overflowing however many digits follow. The rest is
        // then not looked at: with a ceiling of 1000000, "2000000x" gives the ceiling, while "20x"
        // gives the fallback.
        if (n > ceiling) {
            return ceiling;
        }
    }
    return static_cast<std::int32_t>(n);
}

}  // namespace skimora::engines
