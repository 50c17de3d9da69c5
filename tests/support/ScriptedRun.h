#pragma once

// A scripted window and a scripted HTTP client for driving a search run without widgets or a
// network. The client answers from a page function and can run "user input" in the middle of
// a fetch, as the real window does while the client waits.

#include <QIODevice>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EncodeUrl.h"
#include "HttpTransport.h"
#include "RunHost.h"

namespace skimora::test {

struct ScriptedHost : RunHost {
    std::string text;
    PerEngine<bool> ticked;
    bool allTicked = true;
    SearchMode mode = SearchMode::Any;
    PerEngine<std::string> advanced;
    std::string proxy;
    std::string port;
    bool searchOn = true;
    bool stopOn = false;

    std::vector<std::string> statuses;
    std::vector<EngineId> asked;  // every markAskedEngine call
    PerEngine<std::string> totals = PerEngine<std::string>::filledWith("[0]");
    std::string count = "[0]";
    std::vector<std::string> history;
    int busy = 0;
    int busyCalls = 0;
    std::vector<PageOutcome> pages;        // every pageRead call
    std::vector<std::string> busyScratch;  // every scratchFileBusy call
    int runsStarted = 0;
    std::vector<RunTally> runsEnded;  // every runEnded call

    // Ticks these engines alone, "All Engines" not.
    void tickOnly(std::initializer_list<EngineId> engines) {
        allTicked = false;
        ticked.fill(false);
        for (EngineId e : engines) {
            ticked[e] = true;
        }
    }

    std::string searchText() override { return text; }
    bool engineTicked(EngineId e) override { return ticked[e]; }
    bool allEnginesTicked() override { return allTicked; }
    SearchMode searchMode() override { return mode; }
    std::string advancedQuery(EngineId e) override { return advanced[e]; }
    std::string proxyHost() override { return proxy; }
    std::string proxyPort() override { return port; }
    bool searchEnabled() override { return searchOn; }
    void showStatus(const std::string& s) override { statuses.push_back(s); }
    void markAskedEngine(EngineId e) override { asked.push_back(e); }
    void setSearchEnabled(bool on) override { searchOn = on; }
    void setStopEnabled(bool on) override { stopOn = on; }
    void showSearchTab() override {}
    void addSearchHistory(const std::string& a) override { history.push_back(a); }
    void setBusy(bool b) override {
        busy += b ? 1 : -1;
        busyCalls += b ? 1 : 0;
    }
    void showEngineTotal(EngineId e, const std::string& caption) override { totals[e] = caption; }
    void showCount(const std::string& caption) override { count = caption; }
    void pageRead(const PageOutcome& page) override { pages.push_back(page); }
    void scratchFileBusy(const std::string& path) override { busyScratch.push_back(path); }
    void runStarted() override { ++runsStarted; }
    void runEnded(const RunTally& tally) override { runsEnded.push_back(tally); }
};

struct Request {
    std::string url;
    std::string proxy;
    std::string port;
};

struct ScriptedHttp : HttpTransport {
    // The page served for an address; an empty page by default.
    std::function<std::string(const std::string& url)> pageFor;
    // Runs inside get(), between the first and the second half of the page: what the user
    // does while the page arrives.
    std::function<void(const std::string& url)> duringFetch;
    // The request failure a get for the address ends with, before any of its page; none: the
    // page comes.
    std::function<std::optional<HttpRequestFailure>(const std::string& url)> failureFor;

    std::vector<Request> requests;
    std::string proxy;
    std::string port;
    std::string url;
    QIODevice* sink = nullptr;
    bool aborted = false;
    bool inGet = false;

    void setProxy(const std::string& p) override { proxy = p; }
    void setProxyPort(const std::string& p) override { port = p; }
    void setUrl(const std::string& u) override { url = u; }
    void setReceiveSink(QIODevice* s) override { sink = s; }
    bool busy() const override { return inGet; }
    void abort() override {
        if (inGet) {
            aborted = true;
        }
    }
    void get() override {
        requests.push_back({url, proxy, port});
        if (failureFor) {
            if (const std::optional<HttpRequestFailure> failure = failureFor(url)) {
                throw *failure;
            }
        }
        inGet = true;
        aborted = false;
        const std::string page = pageFor ? pageFor(url) : std::string();
        const std::size_t half = page.size() / 2;
        write(page.substr(0, half));
        if (duringFetch) {
            duringFetch(url);
        }
        inGet = false;
        if (aborted) {
            throw HttpRequestFailure(0, "Aborted");
        }
        write(page.substr(half));
    }

    // How many requests went to the host.
    int countFor(const std::string& host) const {
        int n = 0;
        for (const Request& r : requests) {
            n += r.url.find("//" + host + "/") != std::string::npos ? 1 : 0;
        }
        return n;
    }

private:
    void write(const std::string& bytes) {
        if (sink && !bytes.empty()) {
            sink->write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
    }
};

}  // namespace skimora::test
