#pragma once

#include <QStringList>
#include <QThread>
#include <mutex>

#include "support/FixtureEngines.h"

namespace skimora::bench {

// The loopback stand-in for the engines on a thread of its own, so that it answers while the
// benchmark's own thread runs a search or waits for another program. Stopped and joined on
// destruction.
class EngineThread {
public:
    explicit EngineThread(test::FixtureEngines::PageSource pages);
    ~EngineThread();
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    quint16 port() const { return port_; }
    // Every request target so far, in order.
    QStringList targets();

private:
    QThread thread_;
    test::FixtureEngines* engines_ = nullptr;
    quint16 port_ = 0;
};

// Pages for a whole search: each request of an engine gets the next of that engine's pages,
// each page lists the engine's usual number of hits, distinct from every other page's, and
// reports so many matches that each engine pages to its bound (about a hundred pages in
// all). A target asked again gets the same page, so a second client asking the same
// addresses in the same order gets the same bytes. Safe to call from one thread at a time.
test::FixtureEngines::PageSource pagedSearch(int hitsPerPageOverride = 0);

}  // namespace skimora::bench
