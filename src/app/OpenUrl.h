#pragma once

#include <QUrl>
#include <optional>
#include <string_view>

namespace skimora {

// Hands an address to the desktop's default handler. Only http and https addresses are
// handed over: rows can come from loaded files, and a local file, a program or a script
// address must never be started from a double-click. An address is not handed over either
// when the browser would open another host than the one a reader sees in the text (as in
// "http://shown.example\@other.example/"). Anything refused is ignored silently.
enum class OpenResult {
    Opened,   // handed to the desktop, which took it
    Refused,  // not handed over
    Failed,   // handed over, but the desktop could start nothing for it (no browser)
};
OpenResult openUrl(std::string_view address);

// The address as openUrl hands it over, or nothing when it is refused. The address is 8-bit
// text: a byte of 0x80 or above that is no part of valid UTF-8 goes out percent-encoded as
// itself ("caf\xe9" as "caf%E9"), never as a replacement character.
std::optional<QUrl> urlToOpen(std::string_view address);

}  // namespace skimora
