#include "OpenUrl.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QString>

#include "Utf8.h"

namespace skimora {

namespace {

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

OpenResult openUrl(std::string_view address) {
    const std::optional<QUrl> url = urlToOpen(address);
    if (!url) {
        return OpenResult::Refused;
    }
    return QDesktopServices::openUrl(*url) ? OpenResult::Opened : OpenResult::Failed;
}

}  // namespace skimora
