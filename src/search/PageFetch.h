#pragma once

#include <string>

#include "HttpTransport.h"
#include "RunHost.h"
#include "RunState.h"

namespace skimora {

// Fetches the page at state.requestUrl into the scratch file, which it empties first. A
// request failure shows "[Failed] " and returns normally, as does a fetch after Stop, which
// makes no request. A scratch file that cannot be created, or any other failure, is thrown.
void fetchPage(RunState& state, RunHost& host, HttpTransport& http, const std::string& scratchPath);

}  // namespace skimora
