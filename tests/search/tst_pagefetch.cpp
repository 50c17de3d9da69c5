// The page fetch around a scripted client: the scratch file, the status texts, Stop, and
// which failures it handles and which it passes on.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "PageFetch.h"
#include "PageFile.h"
#include "support/ScriptedRun.h"

using namespace skimora;
using namespace skimora::test;

namespace {

std::string readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return f.readAll().toStdString();
}

struct Fixture {
    QTemporaryDir dir;
    QString scratch = dir.path() + "/cache/dizorer.tmp";
    RunState state;
    ScriptedHost host;
    ScriptedHttp http;

    Fixture() {
        state.engineName = "Excite";
        state.requestUrl = "http://excite.example/search.gw?search=+fish";
        host.proxy = "proxy.example";
        host.port = "3128";
        host.searchOn = false;
    }
    void fetch() { fetchPage(state, host, http, scratch.toStdString()); }
};

struct FailingHttp : ScriptedHttp {
    void get() override {
        sink->write("part", 4);
        throw std::runtime_error("Disk full");
    }
};

}  // namespace

class TestPageFetch : public QObject {
    Q_OBJECT
private slots:
    void pageArrives();
    void requestFailureKeepsWhatArrived();
    void stopMakesNoRequest();
    void everyFetchEmptiesTheFileFirst();
    void otherFailurePassesOn();
    void scratchFileThatCannotBeCreated();
};

void TestPageFetch::pageArrives() {
    Fixture f;
    f.http.pageFor = [](const std::string&) { return std::string("line one\r\nline two\r\n"); };
    f.fetch();
    QCOMPARE(f.http.requests.size(), std::size_t(1));
    QCOMPARE(f.http.requests[0].url, f.state.requestUrl);
    QCOMPARE(f.http.requests[0].proxy, std::string("proxy.example"));
    QCOMPARE(f.http.requests[0].port, std::string("3128"));
    QCOMPARE(f.host.statuses, (std::vector<std::string>{"[Loading] Excite", "[Status]: "}));
    QCOMPARE(readAll(f.scratch), std::string("line one\r\nline two\r\n"));
    QVERIFY(f.http.sink == nullptr);
    QCOMPARE(f.host.busy, 0);
    QCOMPARE(f.host.busyCalls, 1);
    QVERIFY(!f.host.searchOn);
}

void TestPageFetch::requestFailureKeepsWhatArrived() {
    Fixture f;
    f.http.pageFor = [](const std::string&) { return std::string("0123456789"); };
    f.http.duringFetch = [&](const std::string&) { f.http.abort(); };
    f.fetch();
    QCOMPARE(f.host.statuses.back(), std::string("[Failed] "));
    QCOMPARE(readAll(f.scratch), std::string("01234"));
    QCOMPARE(f.host.busy, 0);
}

void TestPageFetch::stopMakesNoRequest() {
    Fixture f;
    f.state.stopMark = "STOP";
    f.fetch();
    QVERIFY(f.http.requests.empty());
    QCOMPARE(f.host.statuses, (std::vector<std::string>{"[Loading] Excite", "Stopped!!"}));
    QCOMPARE(readAll(f.scratch), std::string());
    QVERIFY(f.host.searchOn);
    QCOMPARE(f.host.busy, 0);

    // The mark is compared exactly.
    Fixture g;
    g.state.stopMark = "stop";
    g.fetch();
    QCOMPARE(g.http.requests.size(), std::size_t(1));
}

void TestPageFetch::everyFetchEmptiesTheFileFirst() {
    Fixture f;
    f.http.pageFor = [](const std::string&) { return std::string("an old page"); };
    f.fetch();
    f.http.pageFor = [](const std::string&) { return std::string("xy"); };
    f.http.duringFetch = [&](const std::string&) { f.http.abort(); };
    f.fetch();
    QCOMPARE(readAll(f.scratch), std::string("x"));
    f.state.stopMark = "STOP";
    f.fetch();
    QCOMPARE(readAll(f.scratch), std::string());
}

void TestPageFetch::otherFailurePassesOn() {
    Fixture f;
    FailingHttp http;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             fetchPage(f.state, f.host, http, f.scratch.toStdString()));
    QCOMPARE(f.host.statuses.back(), std::string("[Loading] Excite"));
    QCOMPARE(readAll(f.scratch), std::string("part"));
    QVERIFY(http.sink == nullptr);
    QCOMPARE(f.host.busy, 0);
}

void TestPageFetch::scratchFileThatCannotBeCreated() {
    Fixture f;
    // A folder where the file should be.
    QVERIFY(QDir().mkpath(f.scratch));
    try {
        f.fetch();
        QFAIL("the fetch should have failed");
    } catch (const FileError& e) {
        QVERIFY(std::string(e.what()).find("dizorer.tmp") != std::string::npos);
    }
    QVERIFY(f.host.statuses.empty());
    QVERIFY(f.http.requests.empty());
    QCOMPARE(f.host.busy, 0);
}

QTEST_GUILESS_MAIN(TestPageFetch)
#include "tst_pagefetch.moc"
