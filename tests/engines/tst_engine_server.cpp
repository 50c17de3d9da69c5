// The stand-in as a program and as a server: bad requests are refused over a real loopback
// socket, it keeps answering, and it ends when told to, when its parent is gone or when no
// request has come for a while. One serves a port: a second start for it ends quietly.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "Corpus.h"
#include "EngineServer.h"

using namespace skimora::engines;

namespace {

constexpr int kWaitMs = 20000;  // a bound for every wait, never a measure

// Starts the program and reads the port it prints.
quint16 startEngines(QProcess& process, const QStringList& extra = {}) {
    process.start(QStringLiteral(SKIMORA_ENGINES_PROGRAM), QStringList{"--port", "0"} + extra);
    if (!process.waitForStarted(kWaitMs)) {
        return 0;
    }
    QByteArray out;
    // The line can arrive in pieces, so they are gathered until a line end shows up. The loop also
    // ends when the wait fails, because the program ended or the time ran out; the text is then
    // incomplete and the match below gives 0.
    while (!out.contains('\n') && process.waitForReadyRead(kWaitMs)) {
        out += process.readAllStandardOutput();
    }
    const QRegularExpressionMatch m = QRegularExpression("^listening on 127\\.0\\.0\\.1:(\\d+)\\n$")
                                          .match(QString::fromLatin1(out));
    return m.hasMatch() ? static_cast<quint16>(m.captured(1).toUInt()) : 0;
}

// Sends the bytes, then reads until the server closes the connection.
QByteArray exchange(quint16 port, const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(kWaitMs)) {
        return "no connection";
    }
    socket.write(request);
    QByteArray answer;
    // The wait fails once the server closes or the time runs out. Bytes that came together with
    // the close are still in the socket's buffer then, which is why the return reads once more.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(kWaitMs)) {
        answer += socket.readAll();
    }
    return answer + socket.readAll();
}

}  // namespace

class EngineServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void badRequestsAreRefused_data();
    void badRequestsAreRefused();
    void answersAsEveryEngineAfterwards_data();
    void answersAsEveryEngineAfterwards();
    void idleConnectionIsClosed();
    void endsWhenItsParentIsGone();
    void endsWhenIdle();
    void openConnectionKeepsItAwake();
    void secondStartOnTheSamePortEndsQuietly();
    void portHeldByAnotherProgram();
    void pidFileWhileItServes();
    void cleanupTestCase();

private:
    // The program that the tests using port_ share, from initTestCase() to cleanupTestCase().
    // Tests that must see a program end, or need other options, start one of their own.
    QProcess engines_;
    quint16 port_ = 0;
};

void EngineServerTest::initTestCase() {
    port_ = startEngines(engines_);
    // A failure here keeps the test functions from running, so they need not check port_
    // themselves.
    QVERIFY2(port_ != 0, engines_.readAllStandardError().constData());
}

void EngineServerTest::badRequestsAreRefused_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("why");  // what the refusal page says
    const QByteArray host = "Host: www.infoseek.com\r\n";
    const QByteArray shape = "METHOD target HTTP/version";
    // Line ends alone, with or without CR, never make up a request line; both rows expect the same
    // reason.
    QTest::newRow("no request line") << QByteArray("\r\n\r\n") << QByteArray("no request line");
    QTest::newRow("only blank lines") << QByteArray("\n\n\n\n") << QByteArray("no request line");
    QTest::newRow("POST") << "POST /Titles?qt=x HTTP/1.0\r\n" + host + "\r\n"
                          << QByteArray("Only GET");
    QTest::newRow("HEAD") << "HEAD /Titles?qt=x HTTP/1.0\r\n" + host + "\r\n"
                          << QByteArray("Only GET");
    QTest::newRow("unknown host") << QByteArray(
                                         "GET http://www.example.com/Titles?qt=x HTTP/1.0\r\n\r\n")
                                  << QByteArray("No search engine answers here as www.example.com");
    // The same unknown host as in the row before, now in the header instead of the target: both
    // ways of naming it lead to the same refusal.
    QTest::newRow("unknown Host header")
        << QByteArray("GET /Titles?qt=x HTTP/1.0\r\nHost: www.example.com\r\n\r\n")
        << QByteArray("No search engine answers here as www.example.com");
    QTest::newRow("no host at all")
        << QByteArray("GET /Titles?qt=x HTTP/1.0\r\n\r\n") << QByteArray("names no host");
    QTest::newRow("https target") << QByteArray("GET https://www.infoseek.com/ HTTP/1.0\r\n\r\n")
                                  << QByteArray("neither a path nor an http:// address");
    // This row has two words, the next has four, and the one after has three but does not end in
    // an HTTP version. One message about the shape covers the three cases.
    QTest::newRow("no version") << "GET /Titles?qt=x\r\n" + host + "\r\n" << shape;
    QTest::newRow("too many words") << "GET /a b HTTP/1.0\r\n" + host + "\r\n" << shape;
    QTest::newRow("not HTTP") << "GET /Titles?qt=x FTP/1.0\r\n" + host + "\r\n" << shape;
    QTest::newRow("header without colon")
        << QByteArray("GET /Titles?qt=x HTTP/1.0\r\nHost www.infoseek.com\r\n\r\n")
        << QByteArray("Name: value");
    QTest::newRow("control characters") << "GET /Titles?qt=\x01\x7f HTTP/1.0\r\n" + host + "\r\n"
                                        << QByteArray("control characters");
    // The length is given because the first byte is NUL, at which a plain C string would end. It
    // counts 9 bytes of garbage and 4 of line ends.
    QTest::newRow("garbage") << QByteArray("\x00\xff\xfe\x10 \x80\x81 \x02\r\n\r\n", 13)
                             << QByteArray("control characters");
    // The head is complete and well formed, but its one long value has 17408 bytes, more than the
    // 16384 allowed for the whole head.
    QTest::newRow("header over 16 KiB") << "GET /Titles?qt=x HTTP/1.0\r\n" + host +
                                               "X-Long: " + QByteArray(17 * 1024, 'a') + "\r\n\r\n"
                                        << QByteArray("longer than 16 KiB");
    // No empty line ever ends this head, so the server has to refuse it by its length while it is
    // still arriving. Waiting for the end would hold the connection instead.
    QTest::newRow("endless head without its empty line")
        << "GET /Titles?qt=x HTTP/1.0\r\n" + QByteArray(1024 * 1024, 'b')
        << QByteArray("longer than 16 KiB");
}

// Each row opens a new connection to the same running program, so a row also shows that the
// program outlived the rows before it.
void EngineServerTest::badRequestsAreRefused() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, why);
    const QByteArray answer = exchange(port_, request);
    QVERIFY2(answer.startsWith("HTTP/1.0 400 Bad Request\r\n"), answer.left(200).constData());
    QVERIFY(answer.contains("\r\nContent-Type: text/html"));
    QVERIFY(answer.contains("<h1>400 Bad Request</h1>"));
    // The status is the same for all rows; the reason on the page tells that the request was
    // refused for the fault meant here and not for another one.
    QVERIFY2(answer.contains(why), answer.constData());
}

void EngineServerTest::answersAsEveryEngineAfterwards_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("marker");
    QTest::newRow("Infoseek by proxy")
        << QByteArray(
               "GET http://www.infoseek.com/Titles?qt=+game&col=WW&sv=IS&lk=ip-noframes&nh=25 "
               "HTTP/1.0\r\nHost: www.infoseek.com\r\n\r\n")
        << QByteArray("Infoseek found ");
    QTest::newRow("Yahoo direct") << QByteArray(
                                         "GET /search?o=1&p=%2Bgame&d=y&za=or&h=c&g=0&n=20 "
                                         "HTTP/1.0\r\nHost: search.yahoo.com\r\n\r\n")
                                  << QByteArray("Site Matches for");
    // Bytes behind the head are read and dropped; the answer still arrives whole.
    QTest::newRow("WebCrawler with a megabyte behind the head")
        << "GET /cgi-bin/WebQuery?search=game&src=wc_results&showSummary=false HTTP/1.0\r\n"
           "Host: www.webcrawler.com\r\n\r\n" +
               QByteArray(1024 * 1024, 'x')
        << QByteArray("</HTML>");
    // There is no Host header here, so the host can come from the target alone, and it is not the
    // engine's full public name.
    QTest::newRow("Lycos by a host holding its name")
        << QByteArray(
               "GET "
               "http://lycos.localhost/cgi-bin/"
               "pursuit?matchmode=and&cat=lycos&query=%2Bgame&x=49&y=7 HTTP/1.0\r\n\r\n")
        << QByteArray("Next Page</A>");
}

// Qt Test runs the slots in the order they are declared, so these requests reach the program after
// it has refused the bad ones.
void EngineServerTest::answersAsEveryEngineAfterwards() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, marker);
    const QByteArray answer = exchange(port_, request);
    QVERIFY2(answer.startsWith("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"),
             answer.left(200).constData());
    // The bundled corpus holds real pages for a common word.
    QVERIFY(answer.contains(marker));
    // Counts attribute values that start with an http address. A page with the right frame but no
    // results would pass the marker check and fail here.
    QVERIFY(answer.count("=\"http://") >= 10);
}

// Server and client live in this one thread, so both need the event loop to turn. That is why this
// test reads by signal and waits with QTRY macros, where exchange() would block the server as
// well.
void EngineServerTest::idleConnectionIsClosed() {
    const Corpus corpus = Corpus::parse("Page\thttp://page.example/\ttext\n");
    EngineServer server(corpus, 1);
    QVERIFY(server.listen(0));
    QTcpSocket socket;
    QByteArray answer;
    connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::ConnectedState, kWaitMs);
    // The head lacks its closing empty line, so the request stays unfinished and the server can
    // neither answer nor refuse it by its content.
    socket.write("GET /Titles?qt=x HTTP/1.0\r\n");  // and then nothing more
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, kWaitMs);
    QVERIFY2(answer.startsWith("HTTP/1.0 408 Request Timeout\r\n"), answer.constData());
}

// The "parent" is just a second instance of the program whose process id is handed over; the child
// is not its child for the system. Thus the end must come from watching that id.
void EngineServerTest::endsWhenItsParentIsGone() {
    QProcess parent;
    QVERIFY(startEngines(parent) != 0);
    QProcess child;
    QVERIFY(startEngines(child, {"--parent-pid", QString::number(parent.processId())}) != 0);
    parent.terminate();
    // On Unix an ended process keeps its id until it has been waited for, so this wait also makes
    // the parent really disappear.
    QVERIFY(parent.waitForFinished(kWaitMs));
    QVERIFY(child.waitForFinished(kWaitMs));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void EngineServerTest::endsWhenIdle() {
    QProcess engines;
    QVERIFY(startEngines(engines, {"--idle-exit", "0.01"}) != 0);  // 0.6 seconds
    QVERIFY(engines.waitForFinished(kWaitMs));
    QCOMPARE(engines.exitStatus(), QProcess::NormalExit);
    QCOMPARE(engines.exitCode(), 0);

    QProcess refused;
    // An idle time of zero is refused as an argument: the program ends with status 1, and its
    // message names the option.
    refused.start(QStringLiteral(SKIMORA_ENGINES_PROGRAM), {"--idle-exit", "0"});
    QVERIFY(refused.waitForFinished(kWaitMs));
    QCOMPARE(refused.exitCode(), 1);
    QVERIFY(refused.readAllStandardError().contains("--idle-exit"));
}

// However long a connection stays open, the server is not idle; the idle time counts from the
// end of the last one.
void EngineServerTest::openConnectionKeepsItAwake() {
    const Corpus corpus = Corpus::parse("Page\thttp://page.example/\ttext\n");
    EngineServer server(corpus, 30);
    QVERIFY(server.listen(0));
    // The spy is connected before the limit is set, so no signal can slip by uncounted.
    QSignalSpy idle(&server, &EngineServer::idle);
    server.setIdleLimit(200);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    // This blocks the thread the server lives in and still succeeds, because the system completes
    // connections to a listening socket by itself. The server takes the connection once qWait()
    // runs the event loop.
    QVERIFY(socket.waitForConnected(kWaitMs));
    // The wait of 1000 is five times the limit of 200, so a server that took the quiet connection
    // for idleness would have given its signal by now.
    QTest::qWait(1000);
    QCOMPARE(idle.count(), 0);
    socket.abort();
    QTRY_COMPARE_WITH_TIMEOUT(idle.count(), 1, kWaitMs);
}

// The port is held by the shared program, so the second start finds one of its own kind there. It
// must end with status 0 and print nothing at all, not even the listening line.
void EngineServerTest::secondStartOnTheSamePortEndsQuietly() {
    QProcess second;
    second.start(QStringLiteral(SKIMORA_ENGINES_PROGRAM), {"--port", QString::number(port_)});
    QVERIFY(second.waitForFinished(kWaitMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(second.readAllStandardError(), QByteArray());
    // The first goes on serving.
    QVERIFY(exchange(port_, "GET /Titles?qt=game HTTP/1.0\r\nHost: www.infoseek.com\r\n\r\n")
                .startsWith("HTTP/1.0 200 OK\r\n"));
    QCOMPARE(engines_.state(), QProcess::Running);
}

// Another program on the port is no stand-in: that is a failure, said on standard error.
void EngineServerTest::portHeldByAnotherProgram() {
    // This server speaks valid HTTP and answers with 200, so an answer alone must not be enough
    // for the program to take it for one of its own.
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    connect(&other, &QTcpServer::newConnection, [&] {
        // Several connections may wait behind one signal, so the queue is emptied each time.
        while (QTcpSocket* s = other.nextPendingConnection()) {
            s->write("HTTP/1.0 200 OK\r\n\r\nsomething else\n");
            s->disconnectFromHost();
        }
    });
    QProcess engines;
    engines.start(QStringLiteral(SKIMORA_ENGINES_PROGRAM),
                  {"--port", QString::number(other.serverPort())});
    // The other server answers from this thread's event loop. A blocking waitForFinished() would
    // keep it silent while the program is waiting for its answer.
    QTRY_VERIFY_WITH_TIMEOUT(engines.state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(engines.exitCode(), 1);
    QVERIFY(engines.readAllStandardError().contains("cannot listen on 127.0.0.1:"));
}

// Its id is in the file while it serves, and the file goes with it.
void EngineServerTest::pidFileWhileItServes() {
    QTemporaryDir dir;
    // The folder "run" does not exist in the new temporary folder, so the program has to make it.
    const QString pidFile = dir.filePath("run/skimora-engines.pid");
    QProcess engines;
    // startEngines() returns once the listening line is there, and the file is read right after
    // it. The id therefore has to be written before that line is printed.
    QVERIFY(startEngines(engines, {"--pid-file", pidFile}) != 0);
    QFile f(pidFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray::number(engines.processId()) + "\n");
    f.close();
    engines.terminate();
    QVERIFY(engines.waitForFinished(kWaitMs));
    QCOMPARE(engines.exitCode(), 0);
    QVERIFY(!QFile::exists(pidFile));
}

void EngineServerTest::cleanupTestCase() {
    // SIGTERM ends it cleanly, with exit status 0.
    engines_.terminate();
    QVERIFY(engines_.waitForFinished(kWaitMs));
    QCOMPARE(engines_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(engines_.exitCode(), 0);
}

// Sockets and processes need an event loop but no display, hence the core application without a
// GUI.
QTEST_GUILESS_MAIN(EngineServerTest)
#include "tst_engine_server.moc"
