#include "EngineThread.h"

#include <QHash>
#include <QMetaObject>
#include <QSemaphore>
#include <memory>
#include <stdexcept>

#include "BenchPages.h"
#include "HostTable.h"

namespace skimora::bench {

EngineThread::EngineThread(test::FixtureEngines::PageSource pages) {
    QSemaphore ready;
    bool listening = false;
    // With no receiver object given, the function runs directly on the new thread. It uses the
    // constructor's locals by reference, which holds because the constructor waits for the
    // semaphore.
    QObject::connect(&thread_, &QThread::started, [&] {
        engines_ = new test::FixtureEngines(std::move(pages));
        listening = engines_->listen();
        port_ = engines_->port();
        ready.release();
    });
    QObject::connect(&thread_, &QThread::finished, [this] {
        delete engines_;
        engines_ = nullptr;
    });
    thread_.start();
    ready.acquire();
    if (!listening) {
        // The destructor will not run after the throw, and a QThread must not be destroyed while
        // running.
        thread_.quit();
        thread_.wait();
        throw std::runtime_error("the engine stand-in cannot listen on 127.0.0.1");
    }
}

EngineThread::~EngineThread() {
    thread_.quit();
    thread_.wait();
}

QStringList EngineThread::targets() {
    QStringList copy;
    // The caller sleeps until the server's thread has made the copy. Called from that thread
    // itself, this would deadlock.
    QMetaObject::invokeMethod(
        engines_, [&] { copy = engines_->targets(); }, Qt::BlockingQueuedConnection);
    return copy;
}

test::FixtureEngines::PageSource pagedSearch(int hitsPerPageOverride) {
    struct Pages {
        std::vector<engines::CorpusPage> pool;
        QHash<QString, QByteArray> byTarget;
        PerEngine<int> served;
    };
    auto pages = std::make_shared<Pages>();
    const int perEngine = hitsPerPageOverride > 0 ? hitsPerPageOverride * 2 : 700;
    pages->pool = benchHits(static_cast<std::size_t>(perEngine) * kEngineCount);
    return [pages, perEngine, hitsPerPageOverride](const QString& host,
                                                   const QString& target) -> QByteArray {
        const auto engine = engines::engineForHost(host.toStdString());
        if (!engine) {
            return {};
        }
        // A repeated target gets its first answer again and does not advance the page count.
        if (const auto known = pages->byTarget.constFind(target); known != pages->byTarget.cend()) {
            return *known;
        }
        const int perPage = hitsPerPageOverride > 0 ? hitsPerPageOverride : hitsPerPage(*engine);
        // Pages are numbered by the order in which new targets arrive, not by an offset in the
        // address.
        const int page = pages->served[*engine]++;
        std::vector<const engines::CorpusPage*> hits;
        for (int k = 0; k < perPage; ++k) {
            // Each engine has its own stretch of the pool. With 10 hits a page and 20 an engine,
            // hit 3 of page 1 for engine index 2 is 2 * 20 + 13 = 53; page 2 wraps round to the
            // hits of page 0.
            const std::size_t at =
                static_cast<std::size_t>(index(*engine)) * static_cast<std::size_t>(perEngine) +
                static_cast<std::size_t>((page * perPage + k) % perEngine);
            hits.push_back(&pages->pool[at]);
        }
        const std::string body = enginePage(*engine, hits, 1000, page * perPage);
        const QByteArray bytes(body.data(), static_cast<qsizetype>(body.size()));
        pages->byTarget.insert(target, bytes);
        return bytes;
    };
}

}  // namespace skimora::bench
