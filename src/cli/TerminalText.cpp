#include "TerminalText.h"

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
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            out += QLatin1Char(' ');
        } else if (c < 0x20) {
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
    const QString text = fromCoreText(bytes);
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case u'"':
                out += QLatin1String("\\\"");
                continue;
            case u'\\':
                out += QLatin1String("\\\\");
                continue;
            case u'\b':
                out += QLatin1String("\\b");
                continue;
            case u'\f':
                out += QLatin1String("\\f");
                continue;
            case u'\n':
                out += QLatin1String("\\n");
                continue;
            case u'\r':
                out += QLatin1String("\\r");
                continue;
            case u'\t':
                out += QLatin1String("\\t");
                continue;
            default:
                break;
        }
        if (c < 0x20 || c == 0x7f || isC1Control(c) || isBidiControl(c)) {
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    return out.toStdString();
}

}  // namespace skimora::cli
