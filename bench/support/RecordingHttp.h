#pragma once

#include <QStringList>

#include "HttpClient.h"

namespace skimora::bench {

// The window's own HTTP client, which also notes each address it is asked for, in order, so
// that a baseline can fetch the very same addresses. The note is one string copy per page.
class RecordingHttp : public HttpTransport {
public:
    void setProxy(const std::string& proxy) override { client_.setProxy(proxy); }
    void setProxyPort(const std::string& port) override { client_.setProxyPort(port); }
    void setUrl(const std::string& url) override {
        url_ = url;
        client_.setUrl(url);
    }
    void setReceiveSink(QIODevice* sink) override { client_.setReceiveSink(sink); }
    void get() override {
        asked_ << QString::fromStdString(url_);
        client_.get();
    }
    void abort() override { client_.abort(); }
    bool busy() const override { return client_.busy(); }

    // Every address asked for since the last call, in order.
    QStringList takeAsked() { return std::exchange(asked_, {}); }

private:
    HttpClient client_;
    std::string url_;
    QStringList asked_;
};

}  // namespace skimora::bench
