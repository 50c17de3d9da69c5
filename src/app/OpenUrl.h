#pragma once

#include <string_view>

namespace skimora {

// Hands an address to the desktop's default handler. Only http and https addresses are
// handed over: rows can come from loaded files, and a local file, a program or a script
// address must never be started from a double-click. Anything else is ignored silently.
void openUrl(std::string_view address);

// True when openUrl would hand the address over.
bool isOpenableAddress(std::string_view address);

}  // namespace skimora
