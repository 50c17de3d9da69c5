#pragma once

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "EngineRequest.h"
#include "UpstreamSettings.h"

namespace skimora::engines {

// Answers the slots the settings map from the user's own searx or SearXNG instance: each
// request becomes one JSON search there, written as the slot's page, and a search that fails
// is an error answer whose reason names the service or its engine. Requests go out over Qt
// Network (the system's certificates for https, every certificate error a failure), carrying
// only the query, the format, the engine's name and the page number: no cookie, no referrer,
// no proxy, a plain user agent.
class UpstreamSearch : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const std::string& answer)>;

    // How long one search may take, and the most of an answer read.
    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kMaxAnswerBytes = qint64{4} << 20;
    // How long the end of a list is remembered, and for how many searches at most.
    static constexpr int kListEndMs = 10 * 60 * 1000;
    static constexpr std::size_t kListEnds = 256;

    explicit UpstreamSearch(UpstreamSettings settings, int timeoutMs = kTimeoutMs,
                            QObject* parent = nullptr);
    ~UpstreamSearch() override;

    const UpstreamSettings& settings() const { return settings_; }

    // When the head asks for a page of a slot the settings map, answers it through `done`,
    // later or at once, and returns true; otherwise returns false and leaves it to the corpus.
    // Once `context` is destroyed nothing more is called, and its search ends.
    bool answerLater(std::string_view head, QObject* context, const Done& done);

    // Answers one request of a mapped slot so.
    void ask(const EngineRequest& asked, QObject* context, const Done& done);

private:
    // A search whose list has ended: the pages past its last one are empty, and answered so
    // without asking the instance again (the client asks some slots for pages to its limit).
    struct ListEnd {
        std::string engine;
        std::string query;
        int lastPage = 0;
        QElapsedTimer since;
    };

    bool pastListEnd(const std::string& engine, const std::string& query, int page);
    void rememberListEnd(const std::string& engine, const std::string& query, int page);

    UpstreamSettings settings_;
    std::string service_;  // the instance's address as reasons name it
    int timeoutMs_;
    QNetworkAccessManager network_;
    std::vector<ListEnd> listEnds_;
};

// The whole error answer of a page the search service could not give; `reason` becomes the
// status line's reason, which the client tells. `timedOut` makes it a gateway time-out.
std::string upstreamFailureAnswer(const std::string& reason, bool timedOut = false);

}  // namespace skimora::engines
