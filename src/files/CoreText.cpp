/*
 * Converts between the core's bytes and Qt strings: a lone byte 0xE9 shows as é and returns as C3
 * A9.
 */
#include "CoreText.h"

#include "Utf8.h"

namespace skimora {

QString fromCoreText(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    return isUtf8(bytes) ? QString::fromUtf8(bytes.data(), size)
                         : QString::fromLatin1(bytes.data(), size);
}

std::string toCoreText(const QString& text) {
    return text.toStdString();
}

}  // namespace skimora
