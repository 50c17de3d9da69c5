#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace skimora {

// The core keeps pages, cells and messages as 8-bit bytes. For display they are read as UTF-8
// when they are valid UTF-8 and as Latin-1 otherwise, so no byte is ever lost to a
// replacement character.
QString fromCoreText(std::string_view bytes);

// Text typed into a control enters the core as UTF-8.
std::string toCoreText(const QString& text);

}  // namespace skimora
