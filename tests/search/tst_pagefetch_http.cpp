// The page fetch with the real HTTP client against loopback servers: what lands in the
// scratch file and on the status line, whatever the server does.
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "HttpClient.h"
#include "HttpResponseParser.h"
#include "PageFetch.h"
#include "ResultGrid.h"
#include "RunDriver.h"
#include "http_test_server.h"
#include "support/ScriptedRun.h"

using namespace skimora;
using namespace skimora::test;

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString scratch = dir.filePath("dizorer.tmp");
    RunState state;
    ScriptedHost host;
    HttpClient http;
    HttpTestServer server;
    bool skip = false;

    Fixture() {
        state.engineName = "Lycos";
        host.searchOn = false;
        if (!server.listen()) {
            qFatal("no loopback server");
        }
    }
    void fetch(const QByteArray& path) {
        state.requestUrl = server.url(path).toStdString();
        // No fetch in these tests may hang: Skip after ten seconds at the latest.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { http.abort(); });
        guard.start(10000);
        fetchPage(state, host, http, scratch.toStdString(), skip);
    }
    QByteArray file() const {
        QFile f(scratch);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

}  // namespace

class TestPageFetchHttp : public QObject {
    Q_OBJECT
private slots:
    void pageArrivesWhole();
    void notFoundLeavesFileEmpty();
    void relocationLandsOnlyTheFinalPage();
    void skipWhileBodyArrivesKeepsThePart();
    void stopMakesNoConnection();
    void refusedConnection();
    void windowHandlesInputDuringGet();
    void answerFaults_data();
    void answerFaults();
    void pageOverTheSizeLimit();
    void relocationTargetAsBrowsersRequestIt_data();
    void relocationTargetAsBrowsersRequestIt();
    void searchTextWithControlBytes();
    void interruptedFetchLeavesNoOldTail();
    void cutPageIsReadAndTheRunGoesOn();
};

void TestPageFetchHttp::pageArrivesWhole() {
    Fixture f;
    f.server.setAnswers({HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\nfirst\r\n", "second\r\n"})});
    f.fetch("/page?q=fish");
    QCOMPARE(f.host.statuses, (std::vector<std::string>{"[Loading] Lycos", "[Status]: "}));
    QCOMPARE(f.file(), QByteArray("first\r\nsecond\r\n"));
    QCOMPARE(f.server.requests().value(0),
             QByteArray("GET /page?q=fish HTTP/1.0\r\nHost: 127.0.0.1:") +
                 QByteArray::number(f.server.port()) + "\r\n\r\n");
}

void TestPageFetchHttp::notFoundLeavesFileEmpty() {
    Fixture f;
    f.server.setAnswers({HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\nold page"}),
                         HttpTestAnswer({"HTTP/1.0 404 Not Found\r\n\r\nsorry"})});
    f.fetch("/one");
    f.fetch("/two");
    QCOMPARE(f.host.statuses.back(), std::string("[Failed] "));
    QCOMPARE(f.file(), QByteArray());
}

void TestPageFetchHttp::relocationLandsOnlyTheFinalPage() {
    Fixture f;
    // The first answer is held open: its body must not be waited for, nor written.
    f.server.setAnswers(
        {HttpTestAnswer({"HTTP/1.0 302 Found\r\nLocation: /final\r\n\r\nmoved"}, true),
         HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\nthe final page"})});
    f.fetch("/start");
    QCOMPARE(f.host.statuses.back(), std::string("[Status]: "));
    QCOMPARE(f.file(), QByteArray("the final page"));
    QVERIFY(f.server.requests().value(1).startsWith("GET /final HTTP/1.0\r\n"));
}

void TestPageFetchHttp::skipWhileBodyArrivesKeepsThePart() {
    Fixture f;
    f.server.setAnswers(
        {HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\n<a href=\"http://x.example/\">"}, true)});
    QObject::connect(&f.server, &HttpTestServer::holding, [&] {
        QTimer::singleShot(50, [&] { f.http.abort(); });  // the user presses Skip
    });
    f.fetch("/slow");
    QCOMPARE(f.host.statuses.back(), std::string("[Failed] "));
    QCOMPARE(f.file(), QByteArray("<a href=\"http://x.example/\">"));
    QVERIFY(!f.http.busy());
}

void TestPageFetchHttp::stopMakesNoConnection() {
    Fixture f;
    f.state.stopRequested = true;
    f.fetch("/never");
    QTest::qWait(50);
    QVERIFY(f.server.requests().isEmpty());
    QCOMPARE(f.host.statuses.back(), std::string("Stopped!!"));
    QVERIFY(f.host.searchOn);
    QCOMPARE(f.file(), QByteArray());
}

void TestPageFetchHttp::refusedConnection() {
    Fixture f;
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    f.state.requestUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    fetchPage(f.state, f.host, f.http, f.scratch.toStdString(), f.skip);
    QCOMPARE(f.host.statuses.back(), std::string("[Failed] "));
    QCOMPARE(f.file(), QByteArray());
}

void TestPageFetchHttp::windowHandlesInputDuringGet() {
    Fixture f;
    f.server.setAnswers(
        {HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\npart one "}, true, QByteArray("part two"))});
    int ticks = 0;
    QTimer input;
    QObject::connect(&input, &QTimer::timeout, [&] {
        if (++ticks == 3) {
            f.server.release();
        }
    });
    input.start(20);
    f.fetch("/held");
    QVERIFY(ticks >= 3);  // timers ran while the fetch waited
    QCOMPARE(f.file(), QByteArray("part one part two"));
    QCOMPARE(f.host.statuses.back(), std::string("[Status]: "));
}

void TestPageFetchHttp::answerFaults_data() {
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QByteArray>("resetAt");  // once the file holds this, reset the connection
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("file");

    const QByteArray hit = "<a href=\"http://x.example/\">X</a>\r\n";
    const QByteArray ok = "HTTP/1.0 200 OK\r\n";
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray failed = "[Failed] ";
    const QByteArray arrived = "[Status]: ";
    auto row = [](const char* name, const QList<QByteArray>& parts, bool hold,
                  const QByteArray& resetAt, const QByteArray& status, const QByteArray& file) {
        QTest::newRow(name) << parts << hold << resetAt << status << file;
    };
    row("reset in the middle of the body", {ok + "\r\n" + hit}, true, hit, failed, hit);
    row("closed before Content-Length bytes", {ok + "Content-Length: 500\r\n\r\n" + hit}, false, {},
        failed, hit);
    row("bytes beyond Content-Length", {ok + "Content-Length: 10\r\n\r\n0123456789", "ABCDEF"},
        true, {}, arrived, "0123456789");
    row("chunked",
        {chunked + "5\r\n<a hr\r\n", "1E\r\nef=\"http://x.example/\">X</a>\r\n\r\n0\r\n\r\n"}, true,
        {}, arrived, hit);
    row("malformed chunk", {chunked + "23\r\n" + hit + "\r\nnot a size\r\n"}, true, {}, failed,
        hit);
    row("header line without a colon", {ok + "Server: x\r\nnonsense\r\n\r\n" + hit}, false, {},
        arrived, hit);
    row("blank in a field name", {ok + "X Cache: hit\r\n\r\n" + hit}, false, {}, arrived, hit);
    row("control byte in a value", {ok + "Set-Cookie: \x01\r\n\r\n" + hit}, false, {}, arrived,
        hit);
    row("two different Location lines",
        {"HTTP/1.0 302 Found\r\nLocation: /a\r\nLocation: /b\r\n\r\n" + hit}, false, {}, failed,
        {});
    row("CR inside a Location", {"HTTP/1.0 302 Found\r\nLocation: /a\rX: y\r\n\r\n" + hit}, false,
        {}, failed, {});
}

// What a hostile or broken server or proxy sends ends as the right column says: a page cut
// short is a request failure whose received part stays in the file for the reader, as after
// Skip; a page framed by its answer ends where the answer says; an odd header line costs
// nothing but itself; an ambiguous relocation is refused.
void TestPageFetchHttp::answerFaults() {
    QFETCH(QList<QByteArray>, parts);
    QFETCH(bool, hold);
    QFETCH(QByteArray, resetAt);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, file);
    Fixture f;
    f.server.setAnswers({HttpTestAnswer(parts, hold, "never sent")});
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (f.file() == resetAt) {
            watch.stop();
            f.server.resetHeld();
        }
    });
    if (!resetAt.isEmpty()) {
        watch.start(5);
    }
    f.fetch("/page");
    QCOMPARE(QByteArray::fromStdString(f.host.statuses.back()), status);
    QCOMPARE(f.file(), file);
    QCOMPARE(f.server.requests().size(), 1);
    QVERIFY(!f.http.busy());
}

// A body without end is cut at the page size limit: the file holds exactly the first 32 MiB
// and the fetch ends as a request failure.
void TestPageFetchHttp::pageOverTheSizeLimit() {
    Fixture f;
    const qsizetype limit = qsizetype(HttpResponseParser::kMaxBodyBytes);
    QByteArray body(limit + 64 * 1024, 'x');
    for (qsizetype i = 0; i < body.size(); i += 4096) {
        body[i] = '\n';  // a position mark every 4 KiB shows where the kept part ends
        body.replace(i + 1, 8, QByteArray::number(i / 4096).rightJustified(8, '0'));
    }
    f.server.setAnswers({HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\n", body})});
    f.fetch("/endless");
    QCOMPARE(f.host.statuses.back(), std::string("[Failed] "));
    const QByteArray kept = f.file();
    QCOMPARE(kept.size(), limit);
    QVERIFY(kept == body.left(limit));
}

void TestPageFetchHttp::relocationTargetAsBrowsersRequestIt_data() {
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::newRow("fragment dropped")
        << QByteArray("/path?q=1#frag") << QByteArray("GET /path?q=1 HTTP/1.0");
    QTest::newRow("blanks and bytes beyond ASCII")
        << QByteArray("/search results/f\xFCr?q=a b")
        << QByteArray("GET /search%20results/f%FCr?q=a%20b HTTP/1.0");
}

// A relocation is followed to the address a browser would ask for.
void TestPageFetchHttp::relocationTargetAsBrowsersRequestIt() {
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, requestLine);
    Fixture f;
    f.server.setAnswers(
        {HttpTestAnswer({"HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"}),
         HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\nthe final page"})});
    f.fetch("/start");
    QCOMPARE(f.host.statuses.back(), std::string("[Status]: "));
    QCOMPARE(f.file(), QByteArray("the final page"));
    QCOMPARE(f.server.requests().size(), 2);
    const QByteArray second = f.server.requests().value(1);
    QCOMPARE(second.left(second.indexOf("\r\n")), requestLine);
}

// A search text may hold a tab or another control byte: the request still goes out, with
// those bytes percent-encoded; the address as built stays as it was.
void TestPageFetchHttp::searchTextWithControlBytes() {
    Fixture f;
    f.server.setAnswers({HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\nfound"})});
    const std::string address = f.server.url("/search?q=fish\tchips\x01+caf\xC3\xA9").toStdString();
    f.state.requestUrl = address;
    fetchPage(f.state, f.host, f.http, f.scratch.toStdString(), f.skip);
    QCOMPARE(f.host.statuses.back(), std::string("[Status]: "));
    QCOMPARE(f.state.requestUrl, address);
    QCOMPARE(f.file(), QByteArray("found"));
    QVERIFY2(f.server.requests().value(0).startsWith(
                 "GET /search?q=fish%09chips%01+caf\xC3\xA9 HTTP/1.0\r\n"),
             f.server.requests().value(0).constData());
}

// While a fetch runs, the file holds the bytes of this page alone, never the tail of an
// earlier, longer page: what an Exit in the middle of the fetch would leave on disk.
void TestPageFetchHttp::interruptedFetchLeavesNoOldTail() {
    Fixture f;
    f.server.setAnswers({HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\n" + QByteArray(5000, 'o')}),
                         HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\nnew"}, true)});
    f.fetch("/long");
    QCOMPARE(f.file().size(), 5000);

    QByteArray duringFetch;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (f.file().startsWith("new")) {
            watch.stop();
            duringFetch = f.file();
            f.http.abort();  // Skip, or the program's end
        }
    });
    watch.start(5);
    f.fetch("/cut");
    QCOMPARE(duringFetch, QByteArray("new"));
    QCOMPARE(f.host.statuses.back(), std::string("[Failed] "));
    QCOMPARE(f.file(), QByteArray("new"));
}

// A whole run through the real client: the engine's page is cut by a reset after its hits
// have arrived; the run shows "[Failed] ", reads the part that arrived, and goes on.
void TestPageFetchHttp::cutPageIsReadAndTheRunGoesOn() {
    Fixture f;
    ResultGrid grid;
    RunDriver driver(f.state, grid, f.host, f.http, f.scratch.toStdString());
    f.host.text = "fish";
    f.host.tickOnly({EngineId::Infoseek});
    f.host.proxy = "127.0.0.1";
    f.host.port = std::to_string(f.server.port());
    const QByteArray page =
        "<html>\r\nInfoseek found 500\r\nHide summaries\r\n"
        "<a href=\"http://infoseek.example/1\">Page 1</a>\r\n"
        "<a href=\"http://infoseek.example/2\">Page 2</a>\r\n";
    f.server.setAnswers({HttpTestAnswer({"HTTP/1.0 200 OK\r\n\r\n" + page}, true),
                         HttpTestAnswer({"HTTP/1.0 404 Not Found\r\n\r\n"})});
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (f.file() == page) {
            watch.stop();
            f.server.resetHeld();
        }
    });
    watch.start(5);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        driver.stop();
        f.http.abort();
    });
    guard.start(10000);

    driver.search();
    QVERIFY(guard.isActive());
    QCOMPARE(f.host.statuses.at(1), std::string("[Failed] "));
    QCOMPARE(f.host.statuses.back(), std::string("[FINISHED]"));
    std::vector<std::string> addresses;
    for (int row = 1; row < grid.rowCount(); ++row) {  // below the heading row
        const std::string address = grid.cell(1, row);
        if (!address.empty()) {
            addresses.push_back(address);
        }
    }
    QCOMPARE(addresses,
             (std::vector<std::string>{"http://infoseek.example/1", "http://infoseek.example/2"}));
    QVERIFY(f.server.requests().size() > 1);
}

QTEST_GUILESS_MAIN(TestPageFetchHttp)
#include "tst_pagefetch_http.moc"
