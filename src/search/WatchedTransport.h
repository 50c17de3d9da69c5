#pragma once

#include <string>

#include "HttpTransport.h"

namespace skimora {

// The run's way to its HTTP client: every call passes through, and how the last get ended is
// kept, so that the run can tell its host what came of each page. The page fetch handles a
// request failure itself; this is where the run learns of it.
class WatchedTransport final : public HttpTransport {
public:
    enum class LastGet { None, Returned, Failed };

    explicit WatchedTransport(HttpTransport& http) : http_(http) {}

    void setProxy(const std::string& proxy) override { http_.setProxy(proxy); }
    void setProxyPort(const std::string& port) override { http_.setProxyPort(port); }
    void setUrl(const std::string& url) override { http_.setUrl(url); }
    void setReceiveSink(QIODevice* sink) override { http_.setReceiveSink(sink); }
    void get() override {
        last_ = LastGet::Failed;
        reason_.clear();
        try {
            http_.get();
        } catch (const HttpRequestFailure& failure) {
            reason_ = failure.reason();
            throw;
        }
        last_ = LastGet::Returned;
    }
    void abort() override { http_.abort(); }
    bool busy() const override { return http_.busy(); }

    // No get since: called before each page.
    void forget() {
        last_ = LastGet::None;
        reason_.clear();
    }
    LastGet lastGet() const { return last_; }
    // The request failure's reason when the last get failed with one.
    const std::string& failureReason() const { return reason_; }

private:
    HttpTransport& http_;
    LastGet last_ = LastGet::None;
    std::string reason_;
};

}  // namespace skimora
