// The cause each kind of request failure carries, which callers act on (a refused connection
// to the local stand-in starts it; nothing else does), and its reason, which says it in plain
// words for a person reading it.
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

// Lets the enum travel through QVariant, which addColumn<Cause>() and QFETCH need; it has to stand
// at global scope, before the first use of the column.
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
    const QByteArray live = "http://127.0.0.1:{port}/";
    const QList<QByteArray> none;
    QTest::newRow("nothing listens")
        << QByteArray("http://127.0.0.1:{closed}/") << QByteArray() << none << false
        << Cause::Refused << QByteArray("connection refused by 127.0.0.1:{closed}");
    // The url points at the live server, yet the reason must name the closed port: with a proxy
    // set, the refusal comes from the proxy's address and not from the page's.
    QTest::newRow("the proxy refuses")
        << live << QByteArray("127.0.0.1:{closed}") << none << false << Cause::Refused
        << QByteArray("connection refused by 127.0.0.1:{closed}");
    // causeAndReason() looks for "IPv6" in this row's name to decide whether the loopback must be
    // probed first, so renaming the row can lose the skip.
    QTest::newRow("nothing listens on an IPv6 address")
        << QByteArray("http://[::1]:{closed}/") << QByteArray() << none << false << Cause::Refused
        << QByteArray("connection refused by [::1]:{closed}");
    // The top-level name "invalid" is reserved and never registered, so the lookup fails without
    // depending on a real host.
    QTest::newRow("name that never resolves")
        << QByteArray("http://engine.invalid/") << QByteArray() << none << false
        << Cause::HostNotFound << QByteArray("host not found: engine.invalid");
    QTest::newRow("404") << live << QByteArray()
                         << QList<QByteArray>{"HTTP/1.0 404 Not Found\r\n\r\n"} << false
                         << Cause::HttpStatus << QByteArray("HTTP 404 from 127.0.0.1:{port}");
    QTest::newRow("404 through a proxy: the page's host")
        << QByteArray("http://www.lycos.com/cgi-bin/pursuit?query=fish")
        << QByteArray("127.0.0.1:{port}") << QList<QByteArray>{"HTTP/1.0 404 Not Found\r\n\r\n"}
        << false << Cause::HttpStatus << QByteArray("HTTP 404 from www.lycos.com");
    // 100 bytes are announced and only the 5 of "short" arrive, which gives the 5 in the reason.
    QTest::newRow("fewer bytes than announced")
        << live << QByteArray()
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort"} << false
        << Cause::CutOff
        << QByteArray(
               "the page was cut off after 5 bytes (connection closed before the body "
               "ended)");
    // The first chunk decodes to "abc", then "zz" stands where a hexadecimal size is due; the
    // count in the reason is of the 3 decoded bytes, without the chunk framing.
    QTest::newRow("broken chunk")
        << live << QByteArray()
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "3\r\nabc\r\nzz\r\n"}
        << false << Cause::CutOff
        << QByteArray("the page was cut off after 3 bytes (malformed chunk in the body)");
    QTest::newRow("aborted") << live << QByteArray()
                             << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\nbegin"} << true
                             << Cause::Aborted << QByteArray("skipped");
    QTest::newRow("malformed answer")
        << live << QByteArray() << QList<QByteArray>{"<html>no status line</html>\n"} << false
        << Cause::Other << QByteArray("malformed status line");
    // The port written in the proxy text is the one judged, even though causeAndReason() also sets
    // "80" with setProxyPort().
    QTest::newRow("proxy port not a number")
        << live << QByteArray("127.0.0.1:x") << none << false << Cause::Other
        << QByteArray("the proxy port is not a number from 1 to 65535: \"x\"");
}

void TestHttpFailureCause::causeAndReason() {
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, proxy);
    QFETCH(QList<QByteArray>, answer);
    QFETCH(bool, abortWhenHeld);
    QFETCH(Cause, cause);
    QFETCH(QByteArray, reason);
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({HttpTestAnswer{answer, abortWhenHeld}});
    // Port 0 makes the system pick a free port. The probe is destroyed at the end of the block,
    // which closes it again and leaves a port number where nothing listens.
    quint16 closed = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    // Fills in the ports known only at run time. The url, the proxy and the expected reason all
    // pass through here, so they name the same ports. The text is taken by value because replace()
    // changes it in place.
    const auto ports = [&](QByteArray text) {
        return text.replace("{port}", QByteArray::number(server.port()))
            .replace("{closed}", QByteArray::number(closed))
            .toStdString();
    };
    // The closed port was found on IPv4 only. Listening on the same number on ::1 shows both that
    // IPv6 loopback exists and that the port is free there; probe6 closes it again when the block
    // ends.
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
    // Connected for each row, but meant for the one whose answer sets abortWhenHeld: the abort
    // then comes after the body has begun.
    connect(&server, &HttpTestServer::holding, &client, &HttpClient::abort);
    // A bound, so that a fault shows as a failed check rather than a hung test.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &client, &HttpClient::abort);
    guard.start(10000);

    // Stays empty if get() returns normally, which the has_value() check below reports before
    // anything is dereferenced.
    std::optional<HttpRequestFailure> failure;
    try {
        client.get();
    } catch (const HttpRequestFailure& e) {
        failure = e;
    }
    // A single-shot timer is inactive once it has fired. Without this check a timeout in the
    // "aborted" row would pass, since the guard ends the request with the same abort() that the
    // row expects.
    QVERIFY(guard.isActive());
    QVERIFY(failure.has_value());
    QCOMPARE(failure->cause(), cause);
    QCOMPARE(failure->reason(), ports(reason));
    QCOMPARE(std::string(failure->what()), ports(reason));
}

// Sockets and timers need an application object for their events, but no GUI.
QTEST_GUILESS_MAIN(TestHttpFailureCause)
#include "tst_httpfailurecause.moc"
