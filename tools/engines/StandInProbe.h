#pragma once

#include <QtGlobal>

#include "Corpus.h"

namespace skimora::engines {

// Whether a stand-in like this one answers at 127.0.0.1:port: it is sent a request that names
// no engine, and must answer it byte for byte as this program's own responder does. Waits at
// most timeoutMs in all, without an event loop (it runs before the server's loop starts).
bool standInAnswersAt(quint16 port, const Corpus& corpus, int timeoutMs);

// The same probe on a connected socket, which it takes over and closes: a connection to the
// user's own stand-in socket.
bool standInAnswersOn(int fd, const Corpus& corpus, int timeoutMs);

}  // namespace skimora::engines
