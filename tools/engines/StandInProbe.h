#pragma once

#include <QtGlobal>

#include "Corpus.h"

namespace skimora::engines {

// Whether a stand-in like this one answers at 127.0.0.1:port: it is sent a request that names
// no engine, and must answer it byte for byte as this program's own responder does. Waits at
// most timeoutMs in all, without an event loop (it runs before the server's loop starts).
bool standInAnswersAt(quint16 port, const Corpus& corpus, int timeoutMs);

}  // namespace skimora::engines
