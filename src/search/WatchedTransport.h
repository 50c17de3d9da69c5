#pragma once

#include <optional>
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
        failure_.reset();
        try {
            http_.get();
        } catch (const HttpRequestFailure& failure) {
            failure_ = failure;
            throw;
        }
        last_ = LastGet::Returned;
    }
    void abort() override { http_.abort(); }
    bool busy() const override { return http_.busy(); }

    // No get since: called before each page.
    void forget() {
        last_ = LastGet::None;
        failure_.reset();
    }
    LastGet lastGet() const { return last_; }
    // The request failure when the last get failed with one; else none.
    const HttpRequestFailure* failure() const { return failure_ ? &*failure_ : nullptr; }

private:
    HttpTransport& http_;
    LastGet last_ = LastGet::None;
    std::optional<HttpRequestFailure> failure_;
};

}  // namespace skimora
