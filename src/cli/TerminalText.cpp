#include "TerminalText.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "CoreText.h"

namespace skimora::cli {

namespace {

bool isBidiControl(char16_t c) {
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool isC1Control(char16_t c) {
    return c >= 0x80 && c <= 0x9f;
}

QString codePoint(char16_t c) {
    return QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString terminalSafe(QString text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Tested before the C0 range below, which holds these three as well: a tab would otherwise
        // come out as ^I.
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            out += QLatin1Char(' ');
        } else if (c < 0x20) {
            // Adding 0x40 gives the caret character: ESC, 0x1B, becomes 0x5B, which is [.
            out += QLatin1Char('^') + QChar(char16_t(c + 0x40));
        } else if (c == 0x7f) {
            out += QLatin1String("^?");
        } else if (isC1Control(c) || isBidiControl(c)) {
            out += codePoint(c);
        } else {
            out += ch;
        }
    }
    return out;
}

QString terminalSafeCore(std::string_view bytes) {
    return terminalSafe(fromCoreText(bytes));
}

bool isPrintableAscii(std::string_view bytes) {
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

std::string jsonStringContents(std::string_view bytes) {
    // The characters JSON writes with a short escape of their own.
    static constexpr std::pair<char16_t, const char*> kShort[] = {
        {u'"', "\\\""}, {u'\\', "\\\\"}, {u'\b', "\\b"}, {u'\f', "\\f"},
        {u'\n', "\\n"}, {u'\r', "\\r"},  {u'\t', "\\t"},
    };
    const QString text = fromCoreText(bytes);
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const auto* escape = std::find_if(std::begin(kShort), std::end(kShort),
                                          [c](const auto& e) { return e.first == c; });
        if (escape != std::end(kShort)) {
            out += QLatin1String(escape->second);
        } else if (c < 0x20 || c == 0x7f || isC1Control(c) || isBidiControl(c)) {
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    return out.toStdString();
}

}  // namespace skimora::cli
