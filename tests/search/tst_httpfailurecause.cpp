// The cause each kind of request failure carries, which callers act on (a refused connection
// to the local stand-in starts it; nothing else does).
#include <QBuffer>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <optional>

#include "HttpClient.h"
#include "http_test_server.h"

using skimora::HttpClient;
using skimora::HttpRequestFailure;
using skimora::test::HttpTestAnswer;
using skimora::test::HttpTestServer;
using Cause = HttpRequestFailure::Cause;

Q_DECLARE_METATYPE(HttpRequestFailure::Cause)

class TestHttpFailureCause : public QObject {
    Q_OBJECT

private slots:
    void cause_data();
    void cause();
};

void TestHttpFailureCause::cause_data() {
    QTest::addColumn<QByteArray>("url");    // {port}: the test server, {closed}: nothing there
    QTest::addColumn<QByteArray>("proxy");  // as the Setup tab's box
    QTest::addColumn<QList<QByteArray>>("answer");
    QTest::addColumn<bool>("abortWhenHeld");  // abort once the answer's parts are sent
    QTest::addColumn<Cause>("cause");
    const QByteArray live = "http://127.0.0.1:{port}/";
    const QList<QByteArray> none;
    QTest::newRow("nothing listens") << QByteArray("http://127.0.0.1:{closed}/") << QByteArray()
                                     << none << false << Cause::Refused;
    QTest::newRow("the proxy refuses")
        << live << QByteArray("127.0.0.1:{closed}") << none << false << Cause::Refused;
    QTest::newRow("name that never resolves")
        << QByteArray("http://engine.invalid/") << QByteArray() << none << false
        << Cause::HostNotFound;
    QTest::newRow("404") << live << QByteArray()
                         << QList<QByteArray>{"HTTP/1.0 404 Not Found\r\n\r\n"} << false
                         << Cause::HttpStatus;
    QTest::newRow("fewer bytes than announced")
        << live << QByteArray()
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort"} << false
        << Cause::CutOff;
    QTest::newRow("broken chunk")
        << live << QByteArray()
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"} << false
        << Cause::CutOff;
    QTest::newRow("aborted") << live << QByteArray()
                             << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\nbegin"} << true
                             << Cause::Aborted;
    QTest::newRow("malformed answer")
        << live << QByteArray() << QList<QByteArray>{"<html>no status line</html>\n"} << false
        << Cause::Other;
    QTest::newRow("proxy port not a number")
        << live << QByteArray("127.0.0.1:x") << none << false << Cause::Other;
}

void TestHttpFailureCause::cause() {
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, proxy);
    QFETCH(QList<QByteArray>, answer);
    QFETCH(bool, abortWhenHeld);
    QFETCH(Cause, cause);
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({HttpTestAnswer{answer, abortWhenHeld}});
    quint16 closed = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    const auto ports = [&](QByteArray text) {
        return text.replace("{port}", QByteArray::number(server.port()))
            .replace("{closed}", QByteArray::number(closed))
            .toStdString();
    };
    HttpClient client;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    client.setReceiveSink(&sink);
    client.setUrl(ports(url));
    client.setProxy(ports(proxy));
    client.setProxyPort("80");
    connect(&server, &HttpTestServer::holding, &client, &HttpClient::abort);
    // A bound, so that a fault shows as a failed check rather than a hung test.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &client, &HttpClient::abort);
    guard.start(10000);

    std::optional<HttpRequestFailure> failure;
    try {
        client.get();
    } catch (const HttpRequestFailure& e) {
        failure = e;
    }
    QVERIFY(guard.isActive());
    QVERIFY(failure.has_value());
    QCOMPARE(failure->cause(), cause);
}

QTEST_GUILESS_MAIN(TestHttpFailureCause)
#include "tst_httpfailurecause.moc"
