#include "OpenUrl.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QString>

namespace skimora {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at` (no overlong forms, no surrogates, nothing
// beyond U+10FFFF), or 0 when the byte there starts none.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) {
        return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
    };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the byte after the lead
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!isContinuation(byte(k))) {
            return 0;
        }
    }
    return length;
}

// The address's bytes with every byte of 0x80 or above that is no part of valid UTF-8
// percent-encoded: QUrl reads its input as UTF-8 and would make such a byte U+FFFD.
QByteArray encodedBytes(std::string_view address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(static_cast<qsizetype>(address.size()));
    for (std::size_t i = 0; i < address.size();) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c < 0x80) {
            out.append(static_cast<char>(c));
            ++i;
        } else if (const std::size_t n = utf8SequenceAt(address, i)) {
            out.append(address.data() + i, static_cast<qsizetype>(n));
            i += n;
        } else {
            out.append('%').append(kHex[c >> 4]).append(kHex[c & 0x0F]);
            ++i;
        }
    }
    return out;
}

// The host as a reader sees it: from the "//" behind the scheme up to the first of "/", "\",
// "@", "?", "#" and ":" (a bracketed IPv6 address up to its "]"). Nothing when there is no
// "//" right behind the scheme.
std::optional<QString> shownHost(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//") {
        return std::nullopt;
    }
    std::string_view rest = address.substr(colon + 3);
    if (!rest.empty() && rest[0] == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        rest = rest.substr(1, close - 1);
    } else {
        rest = rest.substr(0, rest.find_first_of("/\\@?#:"));
    }
    return QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
}

// Host names alike once both are in their ASCII form (letter case, IDN); addresses that
// have no such form (IP literals) as they are, in lower case.
bool sameHost(const QString& shown, const QString& opened) {
    const QByteArray shownAce = QUrl::toAce(shown);
    const QByteArray openedAce = QUrl::toAce(opened);
    if (!shownAce.isEmpty() && !openedAce.isEmpty()) {
        return shownAce == openedAce;
    }
    return shown.compare(opened, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QUrl> urlToOpen(std::string_view address) {
    const QUrl url = QUrl::fromEncoded(encodedBytes(address), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return std::nullopt;
    }
    const std::optional<QString> shown = shownHost(address);
    if (!shown || !sameHost(*shown, url.host())) {
        return std::nullopt;
    }
    return url;
}

bool isOpenableAddress(std::string_view address) {
    return urlToOpen(address).has_value();
}

OpenResult openUrl(std::string_view address) {
    const std::optional<QUrl> url = urlToOpen(address);
    if (!url) {
        return OpenResult::Refused;
    }
    return QDesktopServices::openUrl(*url) ? OpenResult::Opened : OpenResult::Failed;
}

}  // namespace skimora
