// The cause each kind of request failure carries, which callers act on (a refused connection
// to the local stand-in starts it; a proxy whose name does not resolve ends the run), whether it
// is the proxy's, and its reason and gist, which say it in plain words for a person reading it.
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
    void causeAndReason_data();
    void causeAndReason();
};

void TestHttpFailureCause::causeAndReason_data() {
    QTest::addColumn<QByteArray>("url");    // {port}: the test server, {closed}: nothing there
    QTest::addColumn<QByteArray>("proxy");  // as the Setup tab's box
    QTest::addColumn<QList<QByteArray>>("answer");
    QTest::addColumn<bool>("abortWhenHeld");  // abort once the answer's parts are sent
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QByteArray>("reason");  // with {port} and {closed} as in the url
    QTest::addColumn<bool>("byProxy");
    QTest::addColumn<QByteArray>("gist");  // empty: the reason
    const QByteArray live = "http://127.0.0.1:{port}/";
    const QByteArray page = "http://www.webcrawler.com/cgi-bin/WebQuery?searchText=fish";
    const QList<QByteArray> none;
    QTest::newRow("nothing listens")
        << QByteArray("http://127.0.0.1:{closed}/") << QByteArray() << none << false
        << Cause::Refused << QByteArray("connection refused by 127.0.0.1:{closed}") << false
        << QByteArray();
    QTest::newRow("the proxy refuses")
        << live << QByteArray("127.0.0.1:{closed}") << none << false << Cause::Refused
        << QByteArray("connection refused by 127.0.0.1:{closed}") << true
        << QByteArray("the proxy 127.0.0.1:{closed} refuses connections");
    QTest::newRow("nothing listens on an IPv6 address")
        << QByteArray("http://[::1]:{closed}/") << QByteArray() << none << false << Cause::Refused
        << QByteArray("connection refused by [::1]:{closed}") << false << QByteArray();
    QTest::newRow("name that never resolves")
        << QByteArray("http://engine.invalid/") << QByteArray() << none << false
        << Cause::HostNotFound << QByteArray("host not found: engine.invalid") << false
        << QByteArray();
    QTest::newRow("the proxy's name never resolves")
        << page << QByteArray("proxy.invalid:3128") << none << false << Cause::HostNotFound
        << QByteArray("host not found: the proxy proxy.invalid") << true
        << QByteArray("the proxy proxy.invalid:3128 is not found: its name does not resolve");
    QTest::newRow("404") << live << QByteArray()
                         << QList<QByteArray>{"HTTP/1.0 404 Not Found\r\n\r\n"} << false
                         << Cause::HttpStatus
                         << QByteArray("HTTP 404 Not Found from 127.0.0.1:{port}") << false
                         << QByteArray();
    QTest::newRow("404 through a proxy: the page's host")
        << QByteArray("http://www.lycos.com/cgi-bin/pursuit?query=fish")
        << QByteArray("127.0.0.1:{port}") << QList<QByteArray>{"HTTP/1.0 404 Not Found\r\n\r\n"}
        << false << Cause::HttpStatus << QByteArray("HTTP 404 Not Found from www.lycos.com")
        << false << QByteArray();
    QTest::newRow("the proxy asks for a password")
        << page << QByteArray("127.0.0.1:{port}")
        << QList<QByteArray>{"HTTP/1.1 407 Proxy Authentication Required\r\n"
                             "Proxy-Authenticate: Basic realm=\"proxy\"\r\n\r\n"}
        << false << Cause::HttpStatus
        << QByteArray(
               "HTTP 407 Proxy Authentication Required from the proxy 127.0.0.1:{port} (asking "
               "for www.webcrawler.com)")
        << true << QByteArray("the proxy 127.0.0.1:{port} asks for a password");
    QTest::newRow("fewer bytes than announced")
        << live << QByteArray()
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort"} << false
        << Cause::CutOff
        << QByteArray(
               "the page was cut off after 5 bytes (connection closed before the body "
               "ended)")
        << false << QByteArray();
    QTest::newRow("broken chunk")
        << live << QByteArray()
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "3\r\nabc\r\nzz\r\n"}
        << false << Cause::CutOff
        << QByteArray("the page was cut off after 3 bytes (malformed chunk in the body)") << false
        << QByteArray();
    QTest::newRow("a compressed page")
        << live << QByteArray()
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n\x1f\x8b\x08"}
        << false << Cause::Other
        << QByteArray("the page came gzip-compressed, which was not asked for") << false
        << QByteArray();
    QTest::newRow("aborted") << live << QByteArray()
                             << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\nbegin"} << true
                             << Cause::Aborted << QByteArray("skipped") << false << QByteArray();
    QTest::newRow("malformed answer")
        << live << QByteArray() << QList<QByteArray>{"<html>no status line</html>\n"} << false
        << Cause::Other << QByteArray("malformed status line") << false << QByteArray();
    QTest::newRow("proxy port not a number")
        << live << QByteArray("127.0.0.1:x") << none << false << Cause::Other
        << QByteArray("the proxy port \"x\" is not a number from 1 to 65535") << true
        << QByteArray();
    QTest::newRow("proxy spelled as an address")
        << live << QByteArray("http://127.0.0.1:{port}") << none << false << Cause::Other
        << QByteArray(
               "the proxy host \"http://127.0.0.1:{port}\" is an address: type the host name "
               "alone")
        << true << QByteArray();
}

void TestHttpFailureCause::causeAndReason() {
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, proxy);
    QFETCH(QList<QByteArray>, answer);
    QFETCH(bool, abortWhenHeld);
    QFETCH(Cause, cause);
    QFETCH(QByteArray, reason);
    QFETCH(bool, byProxy);
    QFETCH(QByteArray, gist);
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
    if (QByteArray(QTest::currentDataTag()).contains("IPv6")) {
        QTcpServer probe6;
        if (!probe6.listen(QHostAddress::LocalHostIPv6, closed)) {
            QSKIP("no IPv6 loopback here");
        }
    }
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
    QCOMPARE(failure->reason(), ports(reason));
    QCOMPARE(std::string(failure->what()), ports(reason));
    QCOMPARE(failure->byProxy(), byProxy);
    QCOMPARE(failure->gist(), ports(gist.isEmpty() ? reason : gist));
    // A request the proxy setting or the name refuses never reaches a server.
    if (answer.isEmpty()) {
        QCOMPARE(server.requests().size(), 0);
    }
}

QTEST_GUILESS_MAIN(TestHttpFailureCause)
#include "tst_httpfailurecause.moc"
