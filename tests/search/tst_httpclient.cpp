/*
 * Runs blocking gets of HttpClient against scripted servers on the loopback interface and checks
 * how each get ended, what landed in the sink and, where it matters, which bytes the server
 * received. Client and scripted server live in one thread, so the server can accept and answer
 * only while the get runs the event loop as it waits. The usual order is fixed by the ports: the
 * server listens first, the table row's placeholders are then filled in, and only then is the
 * client built and its get run. Whatever has to happen in the middle of a get (abort, release,
 * reset, deletion) is hung on a timer or signal beforehand and runs inside that same loop.
 */
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "HttpClient.h"
#include "http_test_server.h"

using skimora::HttpClient;
using skimora::HttpRequestFailure;
using skimora::test::HttpTestAnswer;
using skimora::test::HttpTestServer;

namespace {

// How one get ended.
struct Outcome {
    // The order doubles as the index into the names in describe(), so a new kind needs its name at
    // the same position there. Returned is the default because runGet() changes the kind only in
    // its catch blocks.
    enum class Kind { Returned, RequestFailure, OtherFailure };
    Kind kind = Kind::Returned;
    // Copied from the exception of a request failure. It stays 0 when the get returned or failed
    // in another way, and the tests also expect 0 from request failures that are not about a
    // status, such as a refused connection or a body cut short.
    int status = 0;
    QByteArray reason;
    // Kept apart from the kind because the guard's abort itself ends the get with a request
    // failure: without this flag, a hung get would pass in a test that expects RequestFailure.
    bool guardFired = false;

    QByteArray describe() const {
        static const char* const names[] = {"returned", "request failure", "other failure"};
        return QByteArray(names[static_cast<int>(kind)]) + " " + QByteArray::number(status) +
               " \"" + reason + "\"" + (guardFired ? " (stopped by the guard)" : "");
    }
};

// Runs one get, aborted by a guard when it has not ended within a generous time, so a fault
// shows as a failed check rather than a hung test.
Outcome runGet(HttpClient* client) {
    // A handler may delete the client while its get waits, as clientDestroyedDuringGet() does. The
    // pointer then turns null, so the guard does not call abort() on a deleted object.
    const QPointer<HttpClient> guarded(client);
    Outcome outcome;
    // The guard fires from the event loop that runs during the get, so it can end a get that waits
    // for ever but not one that blocks the thread. It is declared after the two variables its
    // handler refers to and is therefore destroyed before them; once this function returns it can
    // no longer fire.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        outcome.guardFired = true;
        if (guarded) {
            guarded->abort();
        }
    });
    // Ten seconds, in milliseconds: far longer than a loopback exchange takes, so that a slow
    // machine does not trip it.
    guard.start(10000);
    // The request failure has the first handler, so it is told apart from other runtime errors
    // whatever its base class is. An exception that fits neither handler passes on to the caller.
    try {
        client->get();
    } catch (const HttpRequestFailure& e) {
        // From here on only the exception is read, not the client, which may no longer exist.
        outcome.kind = Outcome::Kind::RequestFailure;
        outcome.status = e.statusCode();
        outcome.reason = QByteArray::fromStdString(e.reason());
    } catch (const std::runtime_error& e) {
        outcome.kind = Outcome::Kind::OtherFailure;
        outcome.reason = e.what();
    }
    return outcome;
}

// The request failure a get ends with, whole; none when it returns.
std::optional<HttpRequestFailure> failureOfGet(HttpClient& client) {
    // Serves the tests that look at byProxy(), gist() and cause(), which an Outcome does not
    // carry. There is no guard here, so the scripted answers used with it close their connection
    // after the last part, and failures of other types pass through to the caller.
    try {
        client.get();
    } catch (const HttpRequestFailure& e) {
        return e;
    }
    return std::nullopt;
}

// Takes a variable: the outcome is looked at more than once.
#define VERIFY_OUTCOME(outcome, expectedKind)                                        \
    QVERIFY2((outcome).kind == Outcome::Kind::expectedKind && !(outcome).guardFired, \
             (outcome).describe().constData())

// A port on which nothing listens: opened and closed again.
quint16 closedPort() {
    // Port 0 lets the system choose a free one. The number has to be read while the server still
    // listens, and the server's destructor closes it on return. A result of 0 means that listening
    // failed, which callers must check. Tinyproxy also takes its own listening port from here.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return server.serverPort();
}

QByteArray withPorts(QByteArray text, quint16 port, quint16 other = 0) {
    return text.replace("{port}", QByteArray::number(port))
        .replace("{other}", QByteArray::number(other));
}

// A device that refuses every write, like a file on a full disk.
class RefusingDevice : public QIODevice {
public:
    // The device must be open, or QIODevice would turn the write away before it got to
    // writeData(). The error text is set after open(), since opening clears it.
    RefusingDevice() {
        open(QIODevice::WriteOnly);
        setErrorString("no room left");
    }

protected:
    // Needed only because the base class declares it pure virtual; the device is opened for
    // writing alone.
    qint64 readData(char*, qint64) override { return -1; }
    // QIODevice takes -1 for an error, and write() hands it on to its caller; a return of 0 would
    // merely say that no byte was taken this time.
    qint64 writeData(const char*, qint64) override { return -1; }
};

// A client and a sink for the body, wired together.
struct Fetch {
    // The client holds the address of the sink beside it, so both have to stay where they are. A
    // QBuffer cannot be copied, which makes a Fetch uncopyable as well; the tests keep it as a
    // local variable for the length of the get.
    HttpClient cli;
    QBuffer sink;

    // An empty proxy means a direct connection. The port is passed as text, not as a number, so
    // that rows can hand the client unusable ports such as "80a" or an empty one.
    explicit Fetch(const QByteArray& url, const QByteArray& proxy = {},
                   const QByteArray& proxyPort = "80") {
        // Opened once and not emptied between gets, so the bodies of several gets line up behind
        // each other: two pages "one" and "two" leave "onetwo".
        sink.open(QIODevice::WriteOnly);
        cli.setReceiveSink(&sink);
        cli.setUrl(url.toStdString());
        cli.setProxy(proxy.toStdString());
        cli.setProxyPort(proxyPort.toStdString());
    }
    Outcome get() { return runGet(&cli); }
};

// A complete answer in one part, with no length given and the connection not held: the server's
// close is what marks the end of the body. The outer braces build the answer, the inner ones its
// list of parts.
HttpTestAnswer page(const QByteArray& body) {
    return HttpTestAnswer{{"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body}};
}

// An answer whose header arrives but whose remaining bytes only come on release().
HttpTestAnswer held(const QByteArray& head, const QByteArray& rest = "never read") {
    // The second argument, true, keeps the connection open after the head. A test that never calls
    // release() thereby proves that the client ended the exchange by itself, since no close from
    // the server could have helped it.
    return HttpTestAnswer{{head}, true, rest};
}

}  // namespace

// Qt Test calls the private slots one after another. A slot whose name ends in _data is not a
// test: it fills the table for the slot of the same name, which then runs once per row. Each test
// builds its own servers and clients, so rows and tests do not depend on what ran before them.
class TestHttpClient : public QObject {
    Q_OBJECT

private slots:
    void requestBytes_data();
    void requestBytes();
    void answers_data();
    void answers();
    void framedBody_data();
    void framedBody();
    void cutBody_data();
    void cutBody();
    void refusedStatus_data();
    void refusedStatus();
    void proxysOwnAnswer_data();
    void proxysOwnAnswer();
    void unaskedCoding_data();
    void unaskedCoding();
    void ipv6Proxy_data();
    void ipv6Proxy();
    void malformedAnswer_data();
    void malformedAnswer();
    void relocation_data();
    void relocation();
    void relocationToUnusableHost_data();
    void relocationToUnusableHost();
    void relocationLimit_data();
    void relocationLimit();
    void noConnection_data();
    void noConnection();
    void eventLoopRunsDuringGet();
    void abortWhileBodyArrives();
    void abortWithNothingUnderWay();
    void secondGetFailsAtOnce();
    void sinkFailure_data();
    void sinkFailure();
    void sinkDestroyedDuringGet();
    void clientDestroyedDuringGet();
    void throughRealProxy();
    void realProxysOwnAnswers_data();
    void realProxysOwnAnswers();
};

// Where the proxy column is empty, the server is the addressed host and must see only path and
// query. In the other rows the server plays the proxy and must see the whole address; the made-up
// engine host is then just text in the request and is not looked up here.
void TestHttpClient::requestBytes_data() {
    QTest::addColumn<QByteArray>("proxy");  // {port}: the test server's port
    QTest::addColumn<QByteArray>("proxyPort");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("request");

    // The port setting is no number here, which makes a get through a proxy fail in
    // noConnection_data(). Without a proxy it must not matter.
    QTest::newRow("direct, path and query")
        << QByteArray() << QByteArray("not used when direct")
        << QByteArray("http://127.0.0.1:{port}/search?q=a+b&n=10")
        << QByteArray("GET /search?q=a+b&n=10 HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    QTest::newRow("direct, no path")
        << QByteArray() << QByteArray("80") << QByteArray("http://127.0.0.1:{port}")
        << QByteArray("GET / HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    // A query straight after the host gets the missing slash: "?q=1" is asked for as "/?q=1".
    QTest::newRow("direct, query without path")
        << QByteArray() << QByteArray("80") << QByteArray("http://127.0.0.1:{port}?q=1")
        << QByteArray("GET /?q=1 HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    // Without a scheme the address is taken as http, and the colon after the host still introduces
    // a port, not a scheme.
    QTest::newRow("direct, no scheme")
        << QByteArray() << QByteArray("80") << QByteArray("127.0.0.1:{port}/x/y.html")
        << QByteArray("GET /x/y.html HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    QTest::newRow("proxy host, port from the setting")
        << QByteArray("127.0.0.1") << QByteArray("{port}")
        << QByteArray("http://engine.example/search?q=a+b&n=10")
        << QByteArray(
               "GET http://engine.example/search?q=a+b&n=10 HTTP/1.0\r\n"
               "Host: engine.example\r\n\r\n");
    // A port in the proxy text wins over the setting. The setting is unusable on purpose: if it
    // were read, the get would fail.
    QTest::newRow("proxy host:port, setting ignored")
        << QByteArray("127.0.0.1:{port}") << QByteArray("no number")
        << QByteArray("http://engine.example/cgi?x=%2B")
        << QByteArray(
               "GET http://engine.example/cgi?x=%2B HTTP/1.0\r\nHost: engine.example\r\n\r\n");
    QTest::newRow("proxy, address without path")
        << QByteArray("127.0.0.1:{port}") << QByteArray("80") << QByteArray("http://engine.example")
        << QByteArray("GET http://engine.example/ HTTP/1.0\r\nHost: engine.example\r\n\r\n");
    // The page's own port belongs in the request line and in the Host line, while the connection
    // goes to the proxy's port.
    QTest::newRow("proxy, address with its own port")
        << QByteArray("127.0.0.1:{port}") << QByteArray("80")
        << QByteArray("http://engine.example:8080/a")
        << QByteArray(
               "GET http://engine.example:8080/a HTTP/1.0\r\n"
               "Host: engine.example:8080\r\n\r\n");
    // The colons inside the brackets are part of the address; only the one after the closing
    // bracket starts the port. The brackets stay in both lines.
    QTest::newRow("proxy, IPv6 literal address")
        << QByteArray("127.0.0.1:{port}") << QByteArray("80")
        << QByteArray("http://[2001:db8::1]:8080/a?b")
        << QByteArray(
               "GET http://[2001:db8::1]:8080/a?b HTTP/1.0\r\n"
               "Host: [2001:db8::1]:8080\r\n\r\n");
    // Tab, 01, 1F and 7F turn into %09, %01, %1F and %7F, with capital hex digits, while the plus
    // sign is left alone. When editing such literals, mind that a C++ hex escape swallows every
    // hex digit that follows it, so the next character must not be one.
    QTest::newRow("direct, control bytes percent-encoded")
        << QByteArray() << QByteArray("80")
        << QByteArray("http://127.0.0.1:{port}/search?q=a\tb\x01\x1f\x7f+c")
        << QByteArray("GET /search?q=a%09b%01%1F%7F+c HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    // CR and LF become %0D%0A, so "X:y" remains part of the path and does not become a header
    // line. The similar address in noConnection_data() has a blank after the colon and is refused
    // for it.
    QTest::newRow("direct, a line break cannot end the request line")
        << QByteArray() << QByteArray("80") << QByteArray("http://127.0.0.1:{port}/a\r\nX:y")
        << QByteArray("GET /a%0D%0AX:y HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    // An address given to the client keeps its bytes beyond ASCII, its quotes and its fragment.
    // This differs from the target of a relocation, where such bytes are encoded and the fragment
    // is dropped; see relocation_data().
    QTest::newRow("direct, other bytes as they are")
        << QByteArray() << QByteArray("80")
        << QByteArray("http://127.0.0.1:{port}/s?q=caf\xC3\xA9\xE9%20\"<>#f")
        << QByteArray(
               "GET /s?q=caf\xC3\xA9\xE9%20\"<>#f HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    QTest::newRow("proxy, control bytes percent-encoded")
        << QByteArray("127.0.0.1:{port}") << QByteArray("80")
        << QByteArray("http://engine.example/s?q=\tfish")
        << QByteArray(
               "GET http://engine.example/s?q=%09fish HTTP/1.0\r\nHost: engine.example\r\n\r\n");
    // The scheme is recognised in capitals too, yet nothing is converted to lower case on the way
    // out.
    QTest::newRow("proxy, scheme and host as written")
        << QByteArray("127.0.0.1:{port}") << QByteArray("80")
        << QByteArray("HTTP://Engine.Example/A")
        << QByteArray("GET HTTP://Engine.Example/A HTTP/1.0\r\nHost: Engine.Example\r\n\r\n");
}

// The server receives exactly the request line and the Host line, nothing else.
void TestHttpClient::requestBytes() {
    QFETCH(QByteArray, proxy);
    QFETCH(QByteArray, proxyPort);
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, request);
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({page("the page")});
    // Known only after listen(), hence the late filling of the row's texts. The expected request
    // goes through the same replacement below, so both sides carry the same port.
    const quint16 port = server.port();
    Fetch fetch(withPorts(url, port), withPorts(proxy, port), withPorts(proxyPort, port));

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, Returned);
    QCOMPARE(fetch.sink.data(), QByteArray("the page"));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first(), withPorts(request, port));
    // Checked after the get has ended: a client that still counted as busy would refuse its next
    // get, as secondGetFailsAtOnce() shows.
    QVERIFY(!fetch.cli.busy());
}

void TestHttpClient::answers_data() {
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<QByteArray>("body");
    // All 256 values, among them NUL, CR and LF, so that any handling of the body as text or as a
    // C string shows up as a difference.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) {
        allBytes += static_cast<char>(i);
    }
    QTest::newRow("HTTP/1.0") << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\nbody"}
                              << QByteArray("body");
    QTest::newRow("HTTP/1.1") << QList<QByteArray>{"HTTP/1.1 200 OK\r\nServer: x\r\n\r\nbody"}
                              << QByteArray("body");
    // The header's lines end in LF alone, and so does its empty line. The CR LF in the body
    // belongs to the page and must arrive untouched.
    QTest::newRow("bare LF header")
        << QList<QByteArray>{"HTTP/1.0 200 OK\nServer: x\n\nline\r\n"} << QByteArray("line\r\n");
    // The cuts fall inside the protocol name and inside both line breaks that end the header. The
    // part "\nbo" carries the last byte of the header together with the first two of the body, so
    // the remainder of a packet after the header must not be lost.
    QTest::newRow("many small packets")
        << QList<QByteArray>{"HTT", "P/1.0 200 OK\r", "\n\r", "\nbo", "dy", " and more"}
        << QByteArray("body and more");
    QTest::newRow("no body") << QList<QByteArray>{"HTTP/1.0 204 No Content\r\n\r\n"}
                             << QByteArray();
    // The 100 answer has a header of its own, ending in its own empty line. It has to be passed
    // over, or the second status line would end up in the sink as body.
    QTest::newRow("interim answer first")
        << QList<QByteArray>{"HTTP/1.1 100 Continue\r\n\r\n", "HTTP/1.1 200 OK\r\n\r\nreal"}
        << QByteArray("real");
    // This row and the next two show that one unusable field line does not spoil a page. A
    // Location line is the exception: when that is malformed the get fails, see
    // malformedAnswer_data().
    QTest::newRow("header line without a colon skipped")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nServer: x\r\nnot a field\r\n\r\npage"}
        << QByteArray("page");
    QTest::newRow("blank in a field name skipped")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nX Powered By: y\r\n\r\npage"}
        << QByteArray("page");
    QTest::newRow("control byte in a value skipped")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nSet-Cookie: a\x01\x02\r\n\r\npage"}
        << QByteArray("page");
    QTest::newRow("every byte value")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\n" + allBytes} << allBytes;
    // Far more than the 64 KiB at which a header is refused, which shows that this limit does not
    // count the body. The short last part reveals whether the tail still arrives after many reads.
    QTest::newRow("large body") << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\n",
                                                     QByteArray(300000, 'x'), "end"}
                                << QByteArray(300000, 'x') + "end";
}

// Every byte after the header's empty line lands in the sink, unchanged, until the server
// closes.
void TestHttpClient::answers() {
    QFETCH(QList<QByteArray>, parts);
    QFETCH(QByteArray, body);
    HttpTestServer server;
    QVERIFY(server.listen());
    // The answer is not held, so the server closes after the last part. None of the rows gives a
    // length, which leaves that close as the only sign that the body is complete.
    server.setAnswers({HttpTestAnswer{parts}});
    Fetch fetch(server.url("/"));

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, Returned);
    QCOMPARE(fetch.sink.data(), body);
}

void TestHttpClient::framedBody_data() {
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<QByteArray>("body");
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Five bytes are announced and "hello" fills them; the second packet lies beyond the end and
    // must not reach the sink.
    QTest::newRow("bytes beyond Content-Length")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", " and more"}
        << QByteArray("hello");
    // The parts bring 3, 5 and 4 bytes, 12 in all, for a length of 11: the last packet is taken
    // only as far as "rld" and its "!" is dropped.
    QTest::newRow("Content-Length over several packets")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\nhel", "lo wo", "rld!"}
        << QByteArray("hello world");
    // The second chunk is "/p>" followed by CR LF, five bytes in all. Those two are page data; the
    // CR LF after them is the one that closes the chunk. A reader that looked for line ends and
    // did not count bytes would lose them.
    QTest::newRow("chunked") << QList<QByteArray>{chunked +
                                                  "5\r\n<p>a<\r\n5\r\n/p>\r\n\r\n0\r\n\r\n"}
                             << QByteArray("<p>a</p>\r\n");
    // The size B is hexadecimal for 11, the length of " world, and", and the ";x=1" behind it is
    // an extension to be ignored. The cuts fall between size and line break, within the data,
    // between CR and LF, and inside the closing empty chunk.
    QTest::newRow("chunked, lines split over packets")
        << QList<QByteArray>{chunked + "5", "\r\nhel", "lo\r", "\nB;x=1\r\n world, and",
                             "\r\n0\r",     "\n\r\n"}
        << QByteArray("hello world, and");
}

// The body ends where the answer says, not where the connection closes: the server here
// holds the connection open after the answer, and the get returns all the same, with the page
// and nothing after it.
void TestHttpClient::framedBody() {
    QFETCH(QList<QByteArray>, parts);
    QFETCH(QByteArray, body);
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({HttpTestAnswer{parts, true, "never read"}});
    Fetch fetch(server.url("/"));

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, Returned);
    QCOMPARE(fetch.sink.data(), body);
    // The server learns of the client's close only when its own socket is served by the event
    // loop, which may be after the get has returned. The check is therefore repeated for a while
    // and not made just once; the other tests do the same.
    QTRY_COMPARE(server.closedByClient(), 1);
}

void TestHttpClient::cutBody_data() {
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<bool>("reset");  // reset the held connection once the part has arrived
    QTest::addColumn<QByteArray>("kept");
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Without a length, an orderly close would mean a complete page, as in answers(). Only the
    // reset tells the client that something is missing.
    QTest::newRow("reset in the middle of the body")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\n<p>first hit</p>"} << true << true
        << QByteArray("<p>first hit</p>");
    // A reset acts on held connections only, so each row that asks for one also sets hold.
    QTest::newRow("reset in the middle of a Content-Length body")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n<p>first"} << true
        << true << QByteArray("<p>first");
    // The server closes in the orderly way after 16 of the 100 announced bytes, so the reason must
    // begin with "the page was cut off after 16 bytes (".
    QTest::newRow("closed before Content-Length bytes")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n", "<p>first hit</p>"}
        << false << false << QByteArray("<p>first hit</p>");
    // "zz" is no chunk size. The connection is neither closed nor reset here, so the client must
    // give up on its own, keeping the chunk it had already taken.
    QTest::newRow("malformed chunk") << QList<QByteArray>{chunked + "5\r\nhello\r\nzz\r\nnot read"}
                                     << true << false << QByteArray("hello");
    // The second chunk has its three bytes, " wo", but neither its closing line break nor the
    // empty last chunk follows. Eight bytes are kept, and the page still counts as cut.
    QTest::newRow("chunked, closed before the last chunk")
        << QList<QByteArray>{chunked + "5\r\nhello\r\n", "3\r\n wo"} << false << false
        << QByteArray("hello wo");
}

// A page cut short is a request failure, not a whole page; what arrived of it stays in the
// sink, as after an abort.
void TestHttpClient::cutBody() {
    QFETCH(QList<QByteArray>, parts);
    QFETCH(bool, hold);
    QFETCH(bool, reset);
    QFETCH(QByteArray, kept);
    HttpTestServer server;
    QVERIFY(server.listen());
    // The second answer is bait: a client that tried again after the failure would fetch it, and
    // the number of requests would show it.
    server.setAnswers({HttpTestAnswer{parts, hold, "never sent"}, page("must not be asked for")});
    Fetch fetch(server.url("/"));
    // Looks every 5 ms, from the loop inside the get, whether the expected part is in the sink.
    // The reset has to wait for that, because a reset can discard bytes that the client's socket
    // has received but not yet passed on, and the kept part would then differ from run to run.
    // Stopping the timer first limits it to one reset.
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (fetch.sink.data() == kept) {
            watch.stop();
            server.resetHeld();
        }
    });
    if (reset) {
        watch.start(5);
    }

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, RequestFailure);
    // The status line said 200, yet the failure reports no status: what went wrong is the
    // transfer, not the server's verdict.
    QCOMPARE(outcome.status, 0);
    // How much of the page came, and how it ended.
    QVERIFY2(outcome.reason.startsWith("the page was cut off after " +
                                       QByteArray::number(kept.size()) + " bytes ("),
             outcome.reason.constData());
    QCOMPARE(fetch.sink.data(), kept);
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(!fetch.cli.busy());
}

void TestHttpClient::refusedStatus_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");  // {port}: the server's
    // The error page sits in the same packet as the header, so it has already been received when
    // the status is judged; it must still be kept out of the sink.
    QTest::newRow("404, body in the same packet")
        << QByteArray("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<p>missing</p>")
        << 404 << QByteArray("HTTP 404 Not Found from 127.0.0.1:{port}");
    QTest::newRow("500, body held back")
        << QByteArray("HTTP/1.1 500 Internal Server Error\r\n\r\n") << 500
        << QByteArray("HTTP 500 Internal Server Error from 127.0.0.1:{port}");
    // A Location beside a status of 400 is not followed; a second request to the server would give
    // it away.
    QTest::newRow("400 with a relocation")
        << QByteArray("HTTP/1.0 400 Bad Request\r\nLocation: /elsewhere\r\n\r\n") << 400
        << QByteArray("HTTP 400 Bad Request from 127.0.0.1:{port}");
    QTest::newRow("bare LF header") << QByteArray("HTTP/1.0 403 Forbidden\n\nno") << 403
                                    << QByteArray("HTTP 403 Forbidden from 127.0.0.1:{port}");
    // With no phrase, the reason must not show a gap where it would stand: "HTTP 410 from ...",
    // with a single blank.
    QTest::newRow("no reason phrase") << QByteArray("HTTP/1.0 410\r\n\r\n") << 410
                                      << QByteArray("HTTP 410 from 127.0.0.1:{port}");
    QTest::newRow("a phrase of the server's own words, as it gave them")
        << QByteArray("HTTP/1.0 503 Zu viele Anfragen \xE2\x80\x93 sp\xC3\xA4ter\r\n\r\n") << 503
        << QByteArray(
               "HTTP 503 Zu viele Anfragen \xE2\x80\x93 sp\xC3\xA4ter from 127.0.0.1:{port}");
    // 79 ASCII bytes, then a character of two across the 80 kept: the cut comes before it.
    QTest::newRow("a phrase too long for a line, cut before a character")
        << "HTTP/1.0 500 " + QByteArray(79, 'x') + "\xC3\xA4" + QByteArray(50, 'y') + "\r\n\r\n"
        << 500 << "HTTP 500 " + QByteArray(79, 'x') + "... from 127.0.0.1:{port}";
}

// A status of 400 or more fails at once: nothing is written, the rest is not waited for. The
// reason keeps the status's phrase.
void TestHttpClient::refusedStatus() {
    QFETCH(QByteArray, head);
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    HttpTestServer server;
    QVERIFY(server.listen());
    // The head comes on a held connection, so a client that waited for the end of the error page
    // would be stopped by the guard.
    server.setAnswers({held(head), page("must not be asked for")});
    Fetch fetch(server.url("/page"));

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, RequestFailure);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.reason, withPorts(reason, server.port()));
    QCOMPARE(fetch.sink.data(), QByteArray());
    QCOMPARE(server.requests().size(), 1);
    QTRY_COMPARE(server.closedByClient(), 1);
    QVERIFY(!fetch.cli.busy());
}

// Through a proxy, an error answer the proxy made itself is told as the proxy's, with the
// page's host it was asked for; one it passed on from the engine is the engine's. The heads are
// those squid 5.7 and tinyproxy 1.11 send.
void TestHttpClient::proxysOwnAnswer_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("viaProxy");
    QTest::addColumn<bool>("byProxy");
    QTest::addColumn<QByteArray>("reason");  // {proxy}: the proxy's host and port
    QTest::addColumn<QByteArray>("gist");    // empty: the reason
    // Squid puts these same fields, Via included, on answers of its own and on those it passes on.
    // The rows below differ in the X-Squid-Error line: with it a 503 is the proxy's, without it
    // the engine's.
    const QByteArray squid =
        "Server: squid/5.7\r\nMime-Version: 1.0\r\nContent-Type: text/html;charset=utf-8\r\n"
        "Content-Length: 0\r\nVary: Accept-Language\r\nX-Cache: MISS from vm\r\n"
        "Via: 1.1 vm (squid/5.7)\r\nConnection: close\r\n";
    // Tinyproxy works the other way round: its own answers carry no Via line, while an answer it
    // passed on does.
    const QByteArray tinyproxy =
        "Server: tinyproxy/1.11.1\r\nContent-Type: text/html\r\nConnection: close\r\n";
    // Added only where the proxy is named as the source. Otherwise the reader could not tell which
    // page was wanted; an engine's answer names its host already.
    const QByteArray askedFor = " (asking for www.webcrawler.com)";
    QTest::newRow("squid asks for a password")
        << "HTTP/1.1 407 Proxy Authentication Required\r\n" + squid +
               "X-Squid-Error: ERR_CACHE_ACCESS_DENIED 0\r\n"
               "Proxy-Authenticate: Basic realm=\"proxy\"\r\n\r\n"
        << true << true
        << "HTTP 407 Proxy Authentication Required from the proxy {proxy}" + askedFor
        << QByteArray("the proxy {proxy} asks for a password");
    // Through a proxy, the status 407 decides by itself; no field is needed to identify the
    // sender.
    QTest::newRow("a 407 with nothing more is the proxy's")
        << QByteArray("HTTP/1.0 407 Proxy Authentication Required\r\n\r\n") << true << true
        << "HTTP 407 Proxy Authentication Required from the proxy {proxy}" + askedFor
        << QByteArray("the proxy {proxy} asks for a password");
    QTest::newRow("squid cannot connect")
        << "HTTP/1.1 503 Service Unavailable\r\n" + squid +
               "X-Squid-Error: ERR_CONNECT_FAIL 111\r\n\r\n"
        << true << true << "HTTP 503 Service Unavailable from the proxy {proxy}" + askedFor
        << QByteArray("the proxy {proxy} could not reach www.webcrawler.com");
    QTest::newRow("squid cannot read the engine's answer")
        << "HTTP/1.1 502 Bad Gateway\r\n" + squid + "X-Squid-Error: ERR_READ_ERROR 0\r\n\r\n"
        << true << true << "HTTP 502 Bad Gateway from the proxy {proxy}" + askedFor
        << QByteArray("the proxy {proxy} could not reach www.webcrawler.com");
    // An answer that is the proxy's own but is neither a demand for a password, nor a failed
    // connection, nor a denial gets the general wording with status and phrase.
    QTest::newRow("squid refuses the address")
        << "HTTP/1.1 400 Bad Request\r\n" + squid + "X-Squid-Error: ERR_INVALID_URL 0\r\n\r\n"
        << true << true << "HTTP 400 Bad Request from the proxy {proxy}" + askedFor
        << QByteArray("the proxy {proxy} answered HTTP 400 Bad Request");
    QTest::newRow("the engine's 503, passed on by squid")
        << "HTTP/1.1 503 Service Unavailable\r\n" + squid + "\r\n"
        << true << false << QByteArray("HTTP 503 Service Unavailable from www.webcrawler.com")
        << QByteArray();
    // Here the gist also quotes the phrase, since tinyproxy says in it what went wrong. For
    // squid's 503 and 502 the standard phrase adds nothing and is left out.
    QTest::newRow("tinyproxy cannot connect")
        << "HTTP/1.0 500 Unable to connect\r\n" + tinyproxy + "\r\n"
        << true << true << "HTTP 500 Unable to connect from the proxy {proxy}" + askedFor
        << QByteArray("the proxy {proxy} could not reach www.webcrawler.com: Unable to connect");
    QTest::newRow("tinyproxy cannot reach its upstream proxy")
        << "HTTP/1.0 502 Unable to connect to upstream proxy\r\n" + tinyproxy + "\r\n"
        << true << true
        << "HTTP 502 Unable to connect to upstream proxy from the proxy {proxy}" + askedFor
        << QByteArray(
               "the proxy {proxy} could not reach www.webcrawler.com: Unable to connect to "
               "upstream proxy");
    QTest::newRow("tinyproxy denies access")
        << "HTTP/1.0 403 Access denied\r\n" + tinyproxy + "\r\n"
        << true << true << "HTTP 403 Access denied from the proxy {proxy}" + askedFor
        << QByteArray("the proxy {proxy} denies access");
    QTest::newRow("the engine's 504, passed on by tinyproxy")
        << QByteArray("HTTP/1.0 504 Gateway Timeout\r\nVia: 1.0 vm (tinyproxy/1.11.1)\r\n\r\n")
        << true << false << QByteArray("HTTP 504 Gateway Timeout from www.webcrawler.com")
        << QByteArray();
    // A missing Via line is not enough to make an answer the proxy's; this 404 has none and still
    // counts as the engine's.
    QTest::newRow("a 404 is the engine's, Via or none")
        << QByteArray("HTTP/1.0 404 Not Found\r\n\r\n") << true << false
        << QByteArray("HTTP 404 Not Found from www.webcrawler.com") << QByteArray();
    // The same head as in the 407 row above. Without a proxy in use there is nobody else to blame,
    // so it is told as the server's.
    QTest::newRow("no proxy: a 407 is the server's")
        << QByteArray("HTTP/1.0 407 Proxy Authentication Required\r\n\r\n") << false << false
        << QByteArray("HTTP 407 Proxy Authentication Required from {server}") << QByteArray();
    QTest::newRow("no proxy: a 503 without Via is the server's")
        << QByteArray("HTTP/1.0 503 Service Unavailable\r\n\r\n") << false << false
        << QByteArray("HTTP 503 Service Unavailable from {server}") << QByteArray();
}

void TestHttpClient::proxysOwnAnswer() {
    QFETCH(QByteArray, head);
    QFETCH(bool, viaProxy);
    QFETCH(bool, byProxy);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, gist);
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({HttpTestAnswer{{head}}});
    // One server takes either part, so {proxy} and {server} are filled with the same address; only
    // the wording around it differs.
    const QByteArray where = "127.0.0.1:" + QByteArray::number(server.port());
    HttpClient client;
    // Through the proxy, the engine's name is merely sent to the test server, so the test needs
    // neither a name lookup nor a connection to the outside.
    client.setUrl(viaProxy ? "http://www.webcrawler.com/cgi-bin/WebQuery?searchText=fish"
                           : server.url("/cgi-bin/WebQuery").toStdString());
    client.setProxy(viaProxy ? where.toStdString() : "");
    const std::optional<HttpRequestFailure> failure = failureOfGet(client);
    QVERIFY(failure.has_value());
    // Works on a copy of the row's text and returns a std::string, the type it is compared with
    // below.
    const auto named = [&](QByteArray text) {
        return text.replace("{proxy}", where).replace("{server}", where).toStdString();
    };
    QCOMPARE(failure->reason(), named(reason));
    QCOMPARE(failure->byProxy(), byProxy);
    // An empty gist column means that the short form equals the full reason, as for all answers
    // that are not the proxy's.
    QCOMPARE(failure->gist(), named(gist.isEmpty() ? reason : gist));
    QCOMPARE(failure->cause(), HttpRequestFailure::Cause::HttpStatus);
    QCOMPARE(server.requests().size(), 1);
}

void TestHttpClient::unaskedCoding_data() {
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QByteArray>("coding");  // empty: the page is read
    QTest::newRow("gzip") << QByteArray("Content-Encoding: gzip\r\n") << QByteArray("gzip");
    QTest::newRow("the coding's own name, as written")
        << QByteArray("Content-Encoding: X-GZip\r\n") << QByteArray("X-GZip");
    QTest::newRow("br") << QByteArray("content-encoding: br\r\n") << QByteArray("br");
    // The hyphen after the first name is part of the expected text, which then reads "the page
    // came deflate- and br-compressed".
    QTest::newRow("two codings") << QByteArray("Content-Encoding: deflate, br\r\n")
                                 << QByteArray("deflate- and br");
    // Identity means no coding and is not named. The blank before the comma must not stick to a
    // name either.
    QTest::newRow("identity beside gzip")
        << QByteArray("Content-Encoding: identity ,gzip\r\n") << QByteArray("gzip");
    // Of the two transfer codings, chunked is mere framing that the client undoes itself. Only
    // gzip makes the page unreadable, so only gzip is reported.
    QTest::newRow("gzip as a transfer coding")
        << QByteArray("Transfer-Encoding: gzip, chunked\r\n") << QByteArray("gzip");
    QTest::newRow("identity") << QByteArray("Content-Encoding: identity\r\n") << QByteArray();
    QTest::newRow("an empty coding") << QByteArray("Content-Encoding: \r\n") << QByteArray();
    QTest::newRow("chunked alone") << QByteArray("Transfer-Encoding: chunked\r\n") << QByteArray();
}

// The request asks for no coding: a body in one (nginx's gzip_static always) is not the page.
// It fails, naming the coding, and nothing of it reaches the sink.
void TestHttpClient::unaskedCoding() {
    QFETCH(QByteArray, fields);
    QFETCH(QByteArray, coding);
    // The body has to match its header: wherever chunked is named, "page" is sent as one chunk of
    // 4 bytes and the closing empty chunk. That includes the gzip row, whose body is not really
    // compressed, as the names in the fields alone must decide.
    const QByteArray body = fields.contains("chunked") ? "4\r\npage\r\n0\r\n\r\n" : "page";
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({HttpTestAnswer{{"HTTP/1.1 200 OK\r\n" + fields + "\r\n" + body}}});
    Fetch fetch(server.url("/"));
    const Outcome outcome = fetch.get();
    if (coding.isEmpty()) {
        VERIFY_OUTCOME(outcome, Returned);
        QCOMPARE(fetch.sink.data(), QByteArray("page"));
        return;
    }
    VERIFY_OUTCOME(outcome, RequestFailure);
    QCOMPARE(outcome.reason, "the page came " + coding + "-compressed, which was not asked for");
    QCOMPARE(fetch.sink.data(), QByteArray());
}

// A bare IPv6 address in the proxy box, its port in the port box, reaches the proxy; so does one
// in brackets, with or without its port.
void TestHttpClient::ipv6Proxy_data() {
    QTest::addColumn<QByteArray>("proxy");  // {port}: the proxy's
    QTest::addColumn<QByteArray>("proxyPort");
    // The colons of a bare IPv6 address must not be read as host:port, which would leave a wrong
    // host and a wrong port.
    QTest::newRow("bare") << QByteArray("::1") << QByteArray("{port}");
    QTest::newRow("in brackets") << QByteArray("[::1]") << QByteArray("{port}");
    // The port box says 1, so a client that preferred the box to the port after the bracket would
    // not reach the server.
    QTest::newRow("in brackets with its port") << QByteArray("[::1]:{port}") << QByteArray("1");
    QTest::newRow("written out in full") << QByteArray("0:0:0:0:0:0:0:1") << QByteArray("{port}");
}

void TestHttpClient::ipv6Proxy() {
    QFETCH(QByteArray, proxy);
    QFETCH(QByteArray, proxyPort);
    HttpTestServer server;
    // Not every machine has IPv6 on its loopback interface. The test is then skipped, since
    // failing to listen says nothing about the client.
    if (!server.listen(QHostAddress(QHostAddress::LocalHostIPv6))) {
        QSKIP("no IPv6 loopback here");
    }
    server.setAnswers({page("through the IPv6 proxy")});
    Fetch fetch("http://www.lycos.com/cgi-bin/pursuit?query=fish", withPorts(proxy, server.port()),
                withPorts(proxyPort, server.port()));
    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, Returned);
    QCOMPARE(fetch.sink.data(), QByteArray("through the IPv6 proxy"));
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(server.requests().first().startsWith(
        "GET http://www.lycos.com/cgi-bin/pursuit?query=fish HTTP/1.0\r\n"));
}

// In the held rows the fault is visible in what was sent, so the client must fail without waiting
// for a close. In the others the close itself is what leaves the answer incomplete.
void TestHttpClient::malformedAnswer_data() {
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<bool>("hold");
    QTest::newRow("malformed status line") << QList<QByteArray>{"HTTP/1.0 OK\r\n\r\nbody"} << true;
    QTest::newRow("not HTTP") << QList<QByteArray>{"<html>hello</html>\n"} << true;
    QTest::newRow("closed in the status line") << QList<QByteArray>{"HTTP/1.0 200"} << false;
    QTest::newRow("closed in the header")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\nA: b\r\n"} << false;
    // An empty list of parts: the server closes as soon as the request is in, without sending a
    // byte.
    QTest::newRow("closed without a byte") << QList<QByteArray>{} << false;
    // Two targets that contradict each other leave no sound choice, so neither is followed.
    QTest::newRow("two different Location lines")
        << QList<QByteArray>{"HTTP/1.0 302 Found\r\nLocation: /a\r\nLocation: /b\r\n\r\n"} << true;
    QTest::newRow("CR inside a Location")
        << QList<QByteArray>{"HTTP/1.0 302 Found\r\nLocation: /a\rSet-Cookie: x\r\n\r\n"} << true;
    // The blank before the colon makes the line malformed. In an unrelated field that would just
    // be skipped, but skipping a Location would lose the target.
    QTest::newRow("malformed Location line")
        << QList<QByteArray>{"HTTP/1.0 302 Found\r\nLocation : /a\r\n\r\n"} << true;
    // More than 70,000 bytes arrive and no empty line ever does. With the connection held open,
    // only a limit on the header's size can end the get.
    QTest::newRow("header larger than 64 KiB")
        << QList<QByteArray>{"HTTP/1.0 200 OK\r\n", "X-Filler: " + QByteArray(70000, 'a')} << true;
}

// An answer that is not a well-formed HTTP answer is a request failure; nothing is written.
void TestHttpClient::malformedAnswer() {
    QFETCH(QList<QByteArray>, parts);
    QFETCH(bool, hold);
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({HttpTestAnswer{parts, hold, "\r\n\r\nlate body"}});
    Fetch fetch(server.url("/"));

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, RequestFailure);
    // Holds for the 302 rows too: the failure is about the form of the answer, so their status is
    // not reported.
    QCOMPARE(outcome.status, 0);
    QVERIFY(!outcome.reason.isEmpty());
    QCOMPARE(fetch.sink.data(), QByteArray());
    QVERIFY(!fetch.cli.busy());
}

// The first request goes to server A in every row. The column secondOnA tells at which server the
// second one must arrive, and secondRequest what it must be, byte for byte.
void TestHttpClient::relocation_data() {
    QTest::addColumn<bool>("viaProxy");  // server A is then the proxy
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("location");  // {port}: A, {other}: B
    QTest::addColumn<bool>("secondOnA");
    QTest::addColumn<QByteArray>("secondRequest");

    QTest::newRow("absolute, to another server")
        << false << QByteArray("http://127.0.0.1:{port}/start")
        << QByteArray("http://127.0.0.1:{other}/final?x=1") << false
        << QByteArray("GET /final?x=1 HTTP/1.0\r\nHost: 127.0.0.1:{other}\r\n\r\n");
    QTest::newRow("from the root, same server")
        << false << QByteArray("http://127.0.0.1:{port}/dir/start?q=1") << QByteArray("/final?x=1")
        << true << QByteArray("GET /final?x=1 HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    // The folder is taken from the path alone: "/dir/start" gives "/dir/", and "next?p=2" is put
    // behind it. The slash in the old query must not count, or the folder would come out wrong.
    QTest::newRow("from the folder, same server")
        << false << QByteArray("http://127.0.0.1:{port}/dir/start?q=/1") << QByteArray("next?p=2")
        << true << QByteArray("GET /dir/next?p=2 HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    QTest::newRow("fragment dropped")
        << false << QByteArray("http://127.0.0.1:{port}/start") << QByteArray("/final?x=1#frag")
        << true << QByteArray("GET /final?x=1 HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    QTest::newRow("fragment of an absolute target dropped")
        << false << QByteArray("http://127.0.0.1:{port}/start")
        << QByteArray("http://127.0.0.1:{other}/final#top") << false
        << QByteArray("GET /final HTTP/1.0\r\nHost: 127.0.0.1:{other}\r\n\r\n");
    // The two bytes of the accented letter become %C3%A9 and each blank %20. The %41 is already
    // encoded and stays: encoding its percent sign again would ask for a different page.
    QTest::newRow("blanks and bytes beyond ASCII percent-encoded")
        << false << QByteArray("http://127.0.0.1:{port}/start")
        << QByteArray("/a b/caf\xC3\xA9?q=x y&r=%41") << true
        << QByteArray(
               "GET /a%20b/caf%C3%A9?q=x%20y&r=%41 HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    // The byte E9 standing alone is not valid UTF-8. It becomes %E9 all the same, so the encoding
    // goes byte by byte and does not depend on a character set.
    QTest::newRow("absolute target percent-encoded")
        << false << QByteArray("http://127.0.0.1:{port}/start")
        << QByteArray("http://127.0.0.1:{other}/\xE9t\xE9 x") << false
        << QByteArray("GET /%E9t%E9%20x HTTP/1.0\r\nHost: 127.0.0.1:{other}\r\n\r\n");
    QTest::newRow("control bytes in the target percent-encoded")
        << false << QByteArray("http://127.0.0.1:{port}/dir/start") << QByteArray("next\x01\tpage")
        << true << QByteArray("GET /dir/next%01%09page HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    // A target given from the root is completed with the scheme and host of the page, not with
    // those of the proxy the connection goes to.
    QTest::newRow("percent-encoded through the proxy")
        << true << QByteArray("http://engine.example/start") << QByteArray("/a b#x") << true
        << QByteArray("GET http://engine.example/a%20b HTTP/1.0\r\nHost: engine.example\r\n\r\n");
    QTest::newRow("from the root, through the proxy")
        << true << QByteArray("http://engine.example/start") << QByteArray("/final") << true
        << QByteArray("GET http://engine.example/final HTTP/1.0\r\nHost: engine.example\r\n\r\n");
    // A move to another host changes only the request text; the second connection goes to the
    // proxy again.
    QTest::newRow("absolute, through the proxy")
        << true << QByteArray("http://engine.example/start")
        << QByteArray("http://other.example:81/x") << true
        << QByteArray("GET http://other.example:81/x HTTP/1.0\r\nHost: other.example:81\r\n\r\n");
}

// Only the page at the new location reaches the sink; the relocating answer's body is never
// waited for: its connection is closed as soon as its header ends.
void TestHttpClient::relocation() {
    QFETCH(bool, viaProxy);
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, location);
    QFETCH(bool, secondOnA);
    QFETCH(QByteArray, secondRequest);
    HttpTestServer a;
    HttpTestServer b;
    QVERIFY(a.listen());
    QVERIFY(b.listen());
    const QByteArray moved = withPorts(location, a.port(), b.port());
    // The first answer is held, so the get can go on only by leaving it. The second one serves the
    // rows that stay on A, including those through the proxy.
    a.setAnswers({held("HTTP/1.0 302 Found\r\nLocation: " + moved + "\r\n\r\n", "moved body"),
                  page("final page")});
    b.setAnswers({page("final page")});
    Fetch fetch(withPorts(url, a.port()), viaProxy ? a.url("").mid(7) : QByteArray());

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, Returned);
    QCOMPARE(fetch.sink.data(), QByteArray("final page"));
    // Both servers offer the same final page, so the body cannot show who served it. The sum rules
    // out extra requests, and the next check looks at the right server.
    QCOMPARE(a.requests().size() + b.requests().size(), 2);
    // value() gives an empty array when there was no such request, so a missing one shows as a
    // failed comparison and not as an access out of range.
    const QByteArray second = secondOnA ? a.requests().value(1) : b.requests().value(0);
    QCOMPARE(second, withPorts(secondRequest, a.port(), b.port()));
    QTRY_COMPARE(a.closedByClient(), 1);
}

void TestHttpClient::relocationToUnusableHost_data() {
    QTest::addColumn<QByteArray>("location");
    QTest::newRow("byte beyond ASCII in the host") << QByteArray("http://caf\xC3\xA9.example/x");
    QTest::newRow("blank in the host") << QByteArray("http://a b.example/x");
    // A target that starts with two slashes names a new host and takes over only the scheme, so
    // this host must pass the same check as in a full address.
    QTest::newRow("blank in a scheme-relative host") << QByteArray("//a b.example/x");
}

// Only the path and query of a target are percent-encoded: a host that cannot be asked for
// as written is refused, not sent to the resolver encoded.
void TestHttpClient::relocationToUnusableHost() {
    QFETCH(QByteArray, location);
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({HttpTestAnswer{{"HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"}},
                       page("must not be asked for")});
    Fetch fetch(server.url("/start"));

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, RequestFailure);
    QVERIFY2(outcome.reason.contains("invalid address"), outcome.reason.constData());
    QCOMPARE(fetch.sink.data(), QByteArray());
    QCOMPARE(server.requests().size(), 1);
}

void TestHttpClient::relocationLimit_data() {
    QTest::addColumn<int>("relocations");
    QTest::addColumn<bool>("arrives");
    // Both rows sit right at the limit, so they must be changed together with
    // HttpClient::kMaxRelocations.
    QTest::newRow("20 relocations are followed") << 20 << true;
    QTest::newRow("the 21st is not") << 21 << false;
}

void TestHttpClient::relocationLimit() {
    QFETCH(int, relocations);
    QFETCH(bool, arrives);
    HttpTestServer server;
    QVERIFY(server.listen());
    // Each connection below the given number is sent on to the next hop, numbered from 0:
    // connection 0 answers with /hop/1, connection 1 with /hop/2.
    server.setAnswerer([relocations](int connection, const QByteArray&) {
        if (connection < relocations) {
            return HttpTestAnswer{{"HTTP/1.0 301 Moved Permanently\r\nLocation: /hop/" +
                                   QByteArray::number(connection + 1) + "\r\n\r\n"}};
        }
        return page("arrived");
    });
    Fetch fetch(server.url("/hop/0"));

    const Outcome outcome = fetch.get();
    if (arrives) {
        VERIFY_OUTCOME(outcome, Returned);
        QCOMPARE(fetch.sink.data(), QByteArray("arrived"));
    } else {
        VERIFY_OUTCOME(outcome, RequestFailure);
        QCOMPARE(fetch.sink.data(), QByteArray());
    }
    // The first request plus one per followed relocation, 21 for a limit of 20, in both rows. With
    // 20 relocations, request /hop/20 gets the page; with 21 it gets one more Location, to
    // /hop/21, which must not be asked for. The last request is thus /hop/20 either way.
    const int asked = HttpClient::kMaxRelocations + 1;
    QCOMPARE(server.requests().size(), asked);
    QVERIFY(server.requests().last().startsWith("GET /hop/" + QByteArray::number(asked - 1) + " "));
    QVERIFY(!fetch.cli.busy());
}

void TestHttpClient::noConnection_data() {
    QTest::addColumn<QByteArray>("proxy");  // {port}: a listening server, {other}: a closed port
    QTest::addColumn<QByteArray>("proxyPort");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("reasonPart");

    const QByteArray live = "http://127.0.0.1:{port}/";
    // Takes the columns as byte arrays so that the rows can be written with plain literals.
    auto row = [](const char* name, const QByteArray& proxy, const QByteArray& proxyPort,
                  const QByteArray& url, const QByteArray& reasonPart) {
        QTest::newRow(name) << proxy << proxyPort << url << reasonPart;
    };
    row("connection refused", "", "80", "http://127.0.0.1:{other}/", "refused");
    row("proxy refuses", "127.0.0.1:{other}", "80", live, "refused");
    // Names under .invalid are reserved and do not exist, so the lookup has to fail on every
    // machine.
    row("unresolvable host", "", "80", "http://no-such-engine.invalid/search?q=1", "not found");
    row("unresolvable proxy", "proxy.invalid", "{port}", live, "not found");
    row("proxy port not a number", "127.0.0.1", "80a", live, "port");
    row("proxy port empty", "127.0.0.1", "", live, "port");
    row("proxy port zero", "127.0.0.1", "0", live, "port");
    // One more than 65535, the largest port. Cut down to 16 bits it would become 0.
    row("proxy port too large", "127.0.0.1", "65536", live, "port");
    // The port setting is a good one here and in the next row, and a server listens there. A
    // broken port in the proxy text must fail nevertheless and not fall back to the setting.
    row("port in the proxy text not a number", "127.0.0.1:x{port}", "{port}", live, "port");
    row("empty port in the proxy text", "127.0.0.1:", "{port}", live, "port");
    // The blank at the end is not trimmed away silently; the text is refused.
    row("blank in the proxy text", "127.0.0.1 ", "{port}", live, "proxy");
    row("port in the address not a number", "", "80", "http://127.0.0.1:{port}x/", "address");
    row("address without host", "", "80", "http:///search", "address");
    row("blank in the address", "", "80", "http://127.0.0.1:{port}/a b", "address");
    row("line break in the address", "", "80", "http://127.0.0.1:{port}/a\r\nX: y", "address");
    // The port belongs to a listening server, so a client that ignored the scheme would connect,
    // and the request count would show it.
    row("other scheme", "", "80", "https://127.0.0.1:{port}/", "scheme");
}

// No request reaches any server, and the get fails as a request failure.
void TestHttpClient::noConnection() {
    QFETCH(QByteArray, proxy);
    QFETCH(QByteArray, proxyPort);
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, reasonPart);
    HttpTestServer server;
    QVERIFY(server.listen());
    const quint16 closed = closedPort();
    QVERIFY(closed != 0);
    Fetch fetch(withPorts(url, server.port(), closed), withPorts(proxy, server.port(), closed),
                withPorts(proxyPort, server.port(), closed));

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, RequestFailure);
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.reason.contains(reasonPart), outcome.reason.constData());
    QCOMPARE(fetch.sink.data(), QByteArray());
    QVERIFY(!fetch.cli.busy());
    // Gives the event loop one turn, so that a connection still waiting at the server would be
    // accepted and counted before the check below.
    QTest::qWait(0);
    QCOMPARE(server.requests().size(), 0);
}

// The answer is completed only by a timer of the caller's loop: the get can return only if
// that loop kept running. The first part is in the sink before the rest is sent.
void TestHttpClient::eventLoopRunsDuringGet() {
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({held("HTTP/1.0 200 OK\r\n\r\nstart ", "end")});
    Fetch fetch(server.url("/"));
    bool sawStart = false;
    // Waits until the first part has reached the sink and only then releases the rest. If the
    // client kept the body back until the end, release() would not be called and the guard would
    // stop the get. The timer stops itself, so the release happens once.
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] {
        if (fetch.sink.data() == "start ") {
            sawStart = true;
            tick.stop();
            server.release();
        }
    });
    tick.start(5);

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, Returned);
    QVERIFY(sawStart);
    QCOMPARE(fetch.sink.data(), QByteArray("start end"));
}

// Abort from a handler while the body arrives: the get ends with the request failure, the
// part received stays in the sink, and the connection is closed.
void TestHttpClient::abortWhileBodyArrives() {
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({held("HTTP/1.0 200 OK\r\n\r\n<p>first hit</p>", "<p>second hit</p>")});
    Fetch fetch(server.url("/"));
    bool busyWhenAborted = false;
    // The sink's own signal is the hook into the running get. The comparison waits for the whole
    // first part, so a body that came in smaller pieces would not be cut too soon.
    connect(&fetch.sink, &QIODevice::bytesWritten, [&] {
        if (fetch.sink.data() == "<p>first hit</p>") {
            // Noted here and checked after the get, because a failed QVERIFY inside the handler
            // would only return from the handler, not from the test.
            busyWhenAborted = fetch.cli.busy();
            fetch.cli.abort();
        }
    });

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, RequestFailure);
    QVERIFY(busyWhenAborted);
    QCOMPARE(fetch.sink.data(), QByteArray("<p>first hit</p>"));
    QTRY_COMPARE(server.closedByClient(), 1);
    QVERIFY(!fetch.cli.busy());
}

// An abort with nothing under way leaves no trace: the next get completes.
void TestHttpClient::abortWithNothingUnderWay() {
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({page("one"), page("two")});
    Fetch fetch(server.url("/"));
    fetch.cli.abort();
    QVERIFY(!fetch.cli.busy());
    const Outcome first = fetch.get();
    VERIFY_OUTCOME(first, Returned);
    // This time a get has been completed before the abort. If either abort were remembered, the
    // get after it would fail.
    fetch.cli.abort();
    const Outcome second = fetch.get();
    VERIFY_OUTCOME(second, Returned);
    QCOMPARE(fetch.sink.data(), QByteArray("onetwo"));
    QCOMPARE(server.requests().size(), 2);
}

// A get started by a handler while one waits fails at once, without a connection, and the
// first get goes on with its own settings.
void TestHttpClient::secondGetFailsAtOnce() {
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({held("HTTP/1.0 200 OK\r\n\r\nbegin ", "end")});
    Fetch fetch(server.url("/"));
    QBuffer otherSink;
    otherSink.open(QIODevice::WriteOnly);
    bool secondFailed = false;
    bool stillBusy = false;
    // Runs inside the loop of the first get, once the server has sent its part and holds the
    // connection. Address and sink are changed on purpose while that get is under way: its
    // remaining bytes must still go to the old sink.
    connect(&server, &HttpTestServer::holding, [&] {
        fetch.cli.setUrl(server.url("/other").toStdString());
        fetch.cli.setReceiveSink(&otherSink);
        // The exception has to be caught in the handler, as Qt does not support exceptions that
        // leave a slot and pass through its event loop.
        try {
            fetch.cli.get();
        } catch (const HttpRequestFailure&) {
            secondFailed = true;
        }
        // The refused get must not clear the busy state that belongs to the first. Only after this
        // is noted is the server released, which lets the first get finish.
        stillBusy = fetch.cli.busy();
        server.release();
    });

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, Returned);
    QVERIFY(secondFailed);
    QVERIFY(stillBusy);
    QCOMPARE(fetch.sink.data(), QByteArray("begin end"));
    QCOMPARE(otherSink.data(), QByteArray());
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(!fetch.cli.busy());
}

void TestHttpClient::sinkFailure_data() {
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("device refuses writes") << false;
    QTest::newRow("file on a full disk") << true;
}

// A sink that cannot take the body is not a request failure: the get ends with another
// failure, the connection is closed and the client can fetch again.
void TestHttpClient::sinkFailure() {
    QFETCH(bool, fullDisk);
    // Declared before the Fetch, so it is destroyed after the client that holds its address.
    std::unique_ptr<QIODevice> sink;
    if (fullDisk) {
        // On Linux this device opens normally and fails each write for lack of space. QFile
        // buffers, so a short body may be accepted by write() and the error appear only when the
        // buffer is flushed; the other row covers a write that is refused directly.
        auto file = std::make_unique<QFile>("/dev/full");
        if (!file->open(QIODevice::WriteOnly)) {
            QSKIP("no /dev/full on this system");
        }
        sink = std::move(file);
    } else {
        sink = std::make_unique<RefusingDevice>();
    }
    HttpTestServer server;
    QVERIFY(server.listen());
    // The first answer is held so that the close seen by the server must come from the client. The
    // second is for the get that follows with a working sink.
    server.setAnswers({held("HTTP/1.0 200 OK\r\n\r\nbody"), page("again")});
    Fetch fetch(server.url("/"));
    fetch.cli.setReceiveSink(sink.get());

    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, OtherFailure);
    QVERIFY2(outcome.reason.contains("cannot write"), outcome.reason.constData());
    QVERIFY(!fetch.cli.busy());
    QTRY_COMPARE(server.closedByClient(), 1);

    fetch.cli.setReceiveSink(&fetch.sink);
    const Outcome again = fetch.get();
    VERIFY_OUTCOME(again, Returned);
    QCOMPARE(fetch.sink.data(), QByteArray("again"));
}

void TestHttpClient::sinkDestroyedDuringGet() {
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({held("HTTP/1.0 200 OK\r\n\r\nfirst ", "second")});
    HttpClient cli;
    // On the heap because a handler deletes it in the middle of the get. For the same reason the
    // test wires client and sink itself and does not use a Fetch.
    auto* sink = new QBuffer;
    sink->open(QIODevice::WriteOnly);
    cli.setReceiveSink(sink);
    cli.setUrl(server.url("/").toStdString());
    connect(sink, &QIODevice::bytesWritten, sink, [&] {
        // The deletion is put off to a later turn of the loop, so the sink is not destroyed while
        // it is still emitting its signal.
        QTimer::singleShot(0, [&] {
            // Several such timers may be pending when the body comes in pieces. The first one
            // deletes the sink and clears the pointer; the others then find nothing to do.
            if (sink != nullptr) {
                delete sink;
                sink = nullptr;
                // Sends the second part now, so that the client has bytes to deliver to a sink
                // that no longer exists.
                server.release();
            }
        });
    });

    const Outcome outcome = runGet(&cli);
    VERIFY_OUTCOME(outcome, OtherFailure);
    QVERIFY2(outcome.reason.contains("destroyed"), outcome.reason.constData());
    QVERIFY(!cli.busy());
}

// The client deleted by a handler while its get waits: the get unwinds with the request
// failure, touching nothing of the deleted client, and the connection is closed.
void TestHttpClient::clientDestroyedDuringGet() {
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({held("HTTP/1.0 200 OK\r\n\r\nfirst ")});
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    auto* cli = new HttpClient;
    cli->setReceiveSink(&sink);
    cli->setUrl(server.url("/").toStdString());
    // The zero timer lets the server finish emitting its signal before the client goes. The
    // pointer held in runGet() turns null at that moment, so the guard has nothing left to abort.
    connect(&server, &HttpTestServer::holding, [&] { QTimer::singleShot(0, [&] { delete cli; }); });

    const Outcome outcome = runGet(cli);
    VERIFY_OUTCOME(outcome, RequestFailure);
    QTRY_COMPARE(server.closedByClient(), 1);
}

// A real HTTP proxy, tinyproxy, on loopback for one test: its configuration the few lines it
// needs and `extra`. Not started when tinyproxy is not installed.
struct Tinyproxy {
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;
    // Empty means the proxy runs and accepts connections. The constructor reports trouble here and
    // does not throw, so each test must look at this before it uses the port.
    QString problem;  // why it does not run

    explicit Tinyproxy(const QByteArray& extra = {}) {
        QString program = QStandardPaths::findExecutable("tinyproxy");
        if (program.isEmpty()) {
            // The first search covers the PATH only, and on many systems an ordinary user's PATH
            // leaves out the sbin folder.
            program = QStandardPaths::findExecutable("tinyproxy", {"/usr/bin", "/usr/sbin"});
        }
        if (program.isEmpty()) {
            // The tests compare the beginning of this text to tell a skip from a failure, so it
            // must change together with them.
            problem = "tinyproxy is not installed (Debian package tinyproxy-bin)";
            return;
        }
        port = closedPort();
        QFile conf(dir.filePath("tinyproxy.conf"));
        if (port == 0 || !conf.open(QIODevice::WriteOnly)) {
            problem = "no port or configuration for tinyproxy";
            return;
        }
        conf.write("Port " + QByteArray::number(port) +
                   "\nListen 127.0.0.1\nTimeout 20\nMaxClients 4\nLogLevel Info\n" + extra);
        // Closing writes out what QFile has buffered; the process started next must find the
        // complete configuration.
        conf.close();
        // Both output channels end up in one, so whatever tinyproxy prints is included in the
        // problem text below.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // With -d tinyproxy stays in the foreground. Otherwise the started process would hand over
        // to a background one and exit, and its state and termination here would say nothing about
        // the proxy.
        process.start(program, {"-d", "-c", conf.fileName()});
        if (!process.waitForStarted(5000)) {
            problem = process.errorString();
            return;
        }
        // A started process does not listen at once, so the port is tried about every 50 ms until
        // it answers, the process ends or ten seconds have passed. Waiting with qWait() keeps the
        // event loop going, through which QProcess notices an exit.
        QElapsedTimer waited;
        waited.start();
        while (!listening() && process.state() == QProcess::Running && waited.elapsed() < 10000) {
            QTest::qWait(50);
        }
        // The process must be alive as well as the port answering, since an answer on the port
        // could come from another program.
        if (process.state() != QProcess::Running || !listening()) {
            problem = "tinyproxy does not listen: " + QString::fromLocal8Bit(process.readAll());
        }
    }
    // Asks the process to end and kills it if it has not done so within five seconds. Waiting for
    // the end comes before the members are destroyed, so the configuration folder is removed after
    // its user is gone. A process that was not started needs nothing.
    ~Tinyproxy() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
    // Tries a connection with a new socket each time and drops it on return. It blocks for up to
    // 200 ms, and ignores any proxy set for the application, which would otherwise answer in place
    // of the port itself.
    bool listening() const {
        QTcpSocket probe;
        probe.setProxy(QNetworkProxy::NoProxy);
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    }
};

// A page of a local server fetched through a real HTTP proxy, started for this test.
void TestHttpClient::throughRealProxy() {
    HttpTestServer server;
    QVERIFY(server.listen());
    server.setAnswers({page("page through the proxy")});
    Tinyproxy proxy("Allow 127.0.0.1\n");
    // A machine without tinyproxy skips the test. An installed one that does not come up is a
    // failure, which the next check reports with its cause.
    if (proxy.problem.startsWith("tinyproxy is not installed")) {
        QSKIP(qPrintable(proxy.problem + ": no test through a real proxy"));
    }
    QVERIFY2(proxy.problem.isEmpty(), qPrintable(proxy.problem));

    Fetch fetch(server.url("/page?q=a+b"), "127.0.0.1", QByteArray::number(proxy.port));
    const Outcome outcome = fetch.get();
    VERIFY_OUTCOME(outcome, Returned);
    QCOMPARE(fetch.sink.data(), QByteArray("page through the proxy"));
    QCOMPARE(server.requests().size(), 1);
    // The client sends the proxy the whole address, and the proxy asks the server for the path
    // alone. Only the start is compared, as the version and the header lines are the proxy's
    // choice.
    QVERIFY2(server.requests().first().startsWith("GET /page?q=a+b HTTP/1."),
             server.requests().first().constData());
}

// tinyproxy's own answers, and one it passes on, as a real tinyproxy gives them.
void TestHttpClient::realProxysOwnAnswers_data() {
    QTest::addColumn<QByteArray>("conf");  // {closed}: a port where nothing listens
    QTest::addColumn<QByteArray>("path");  // on the engine's server; "{closed}": none there
    QTest::addColumn<bool>("byProxy");
    QTest::addColumn<QByteArray>("reason");  // {proxy}, {page}: host and port of each
    // The one address allowed is reserved for documentation, so a client on the loopback interface
    // is turned away.
    QTest::newRow("this computer not allowed")
        << QByteArray("Allow 192.0.2.1\n") << QByteArray("/page") << true
        << QByteArray("HTTP 403 Access denied from the proxy {proxy} (asking for {page})");
    QTest::newRow("the engine cannot be reached")
        << QByteArray("Allow 127.0.0.1\n") << QByteArray("{closed}") << true
        << QByteArray("HTTP 500 Unable to connect from the proxy {proxy} (asking for {page})");
    // The page's server does run here; the request fails one step earlier, at the next proxy,
    // where nothing listens.
    QTest::newRow("its upstream proxy cannot be reached")
        << QByteArray("Allow 127.0.0.1\nUpstream http 127.0.0.1:{closed}\n") << QByteArray("/page")
        << true
        << QByteArray(
               "HTTP 502 Unable to connect to upstream proxy from the proxy {proxy} (asking for "
               "{page})");
    QTest::newRow("the engine's own 503, passed on")
        << QByteArray("Allow 127.0.0.1\n") << QByteArray("/busy") << false
        << QByteArray("HTTP 503 Service Unavailable from {page}");
}

void TestHttpClient::realProxysOwnAnswers() {
    QFETCH(QByteArray, conf);
    QFETCH(QByteArray, path);
    QFETCH(bool, byProxy);
    QFETCH(QByteArray, reason);
    HttpTestServer server;
    QVERIFY(server.listen());
    // A single answer serves every row. Its body shows up only in the row whose request gets as
    // far as this server; in the others the proxy answers before that.
    server.setAnswers({HttpTestAnswer{{"HTTP/1.0 503 Service Unavailable\r\n\r\nbusy"}}});
    const quint16 closed = closedPort();
    QVERIFY(closed != 0);
    Tinyproxy proxy(conf.replace("{closed}", QByteArray::number(closed)));
    if (proxy.problem.startsWith("tinyproxy is not installed")) {
        QSKIP(qPrintable(proxy.problem + ": no test through a real proxy"));
    }
    QVERIFY2(proxy.problem.isEmpty(), qPrintable(proxy.problem));
    // The host the reason must name: the closed port where the engine is meant to be missing, the
    // running server otherwise.
    const QByteArray page =
        "127.0.0.1:" + QByteArray::number(path == "{closed}" ? closed : server.port());
    HttpClient client;
    // The marker "{closed}" is no path, so those rows ask for an ordinary one at the closed port.
    client.setUrl(("http://" + page + (path == "{closed}" ? "/page" : path)).toStdString());
    client.setProxy("127.0.0.1:" + std::to_string(proxy.port));
    const std::optional<HttpRequestFailure> failure = failureOfGet(client);
    QVERIFY(failure.has_value());
    QCOMPARE(failure->reason(),
             reason.replace("{proxy}", "127.0.0.1:" + QByteArray::number(proxy.port))
                 .replace("{page}", page)
                 .toStdString());
    QCOMPARE(failure->byProxy(), byProxy);
}

// Runs the tests with a QCoreApplication, which gives timers, sockets and processes their event
// loop without needing a display. The include below is required because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
