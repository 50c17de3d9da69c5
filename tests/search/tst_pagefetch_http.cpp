// The page fetch with the real HTTP client against loopback servers: what lands in the
// scratch file and on the status line, whatever the server does.
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "HttpClient.h"
#include "PageFetch.h"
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
        fetchPage(state, host, http, scratch.toStdString());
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
    f.state.stopMark = "STOP";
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
    fetchPage(f.state, f.host, f.http, f.scratch.toStdString());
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

QTEST_GUILESS_MAIN(TestPageFetchHttp)
#include "tst_pagefetch_http.moc"
