#pragma once

#include <QByteArray>

namespace skimora::test {

// Whether the bytes hold anything a terminal acts on rather than shows: a C0 control other
// than tab and line feed, DEL, or a C1 control in its UTF-8 form.
inline bool holdsTerminalControl(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7f ||
            (b == 0xc2 && next >= 0x80 && next <= 0x9f)) {
            return true;
        }
    }
    return false;
}

}  // namespace skimora::test
