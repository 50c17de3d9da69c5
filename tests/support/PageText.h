#pragma once

// A page's text and lines as byte arrays, which a failed comparison prints in full.
#include <QByteArray>
#include <QByteArrayList>
#include <string_view>

#include "PageLines.h"

namespace skimora::test {

inline QByteArray bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

inline QByteArrayList linesOf(const PageLines& lines) {
    QByteArrayList out;
    for (std::string_view line : lines) {
        out << bytes(line);
    }
    return out;
}

}  // namespace skimora::test
