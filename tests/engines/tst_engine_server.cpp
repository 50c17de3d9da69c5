// The stand-in as a program and as a server: bad requests are refused over a real loopback
// socket, it keeps answering, and it ends when told to, when its parent is gone or when no
// request has come for a while. One serves a port or a socket: a second start for it ends
// quietly. On a socket, in a private folder of its user's own, it serves its user's programs
// alone; its socket and id file are made and removed without following a link or taking
// anyone else's.
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "Corpus.h"
#include "EngineServer.h"
#include "OwnSocket.h"
#include "support/AsOrdinaryUser.h"

using namespace skimora::engines;
using skimora::test::AsOrdinaryUser;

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

// Starts the program on a socket and reads the path it prints.
QString startOnSocket(QProcess& process, const QString& path, const QStringList& extra = {},
                      const QString& program = QStringLiteral(SKIMORA_ENGINES_PROGRAM)) {
    process.start(program, QStringList{"--socket", path} + extra);
    if (!process.waitForStarted(kWaitMs)) {
        return {};
    }
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(kWaitMs)) {
        out += process.readAllStandardOutput();
    }
    return out.startsWith("listening on ") && out.endsWith('\n')
               ? QString::fromLocal8Bit(out.mid(13).chopped(1))
               : QString();
}

// Sends the bytes over a socket connection made (and only made) with the given identity, then
// reads until the server closes it: "" when it closes without a word.
QByteArray exchangeAt(const QString& path, const QByteArray& request, bool asNobody = false) {
    sockaddr_un address{};
    QString why;
    if (!skimora::socketAddress(path, address, &why)) {
        return why.toUtf8();
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval bound{kWaitMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    int connected = -1;
    {
        std::optional<AsOrdinaryUser> nobody;
        if (asNobody) {
            nobody.emplace();
        }
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    QByteArray answer;
    if (connected != 0) {
        answer = "no connection";
    } else if (::send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) ==
               request.size()) {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, got);
        }
    }
    ::close(fd);
    return answer;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

const QByteArray kInfoseekRequest =
    "GET /Titles?qt=game HTTP/1.0\r\nHost: www.infoseek.com\r\n\r\n";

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
    void servesItsSocket();
    void socketNothingListensOnIsReplaced();
    void startsThatMeetLeaveOneServing();
    void socketRefused_data();
    void socketRefused();
    void otherUsersAreNotServed();
    void pidFileIsNeverWrittenThroughALink();
    void pidFileOfALaterStandInIsLeft();
    void cleanupTestCase();

private:
    QTemporaryDir configHome_;
    // The program that the tests using port_ share, from initTestCase() to cleanupTestCase().
    // Tests that must see a program end, or need other options, start one of their own.
    QProcess engines_;
    quint16 port_ = 0;
};

void EngineServerTest::initTestCase() {
    // The stand-ins started here answer from their corpus, whoever runs them and whatever
    // search service the person running the tests has set up: their configuration folder is
    // an empty one that any user may pass through.
    QVERIFY(configHome_.isValid());
    QVERIFY(QFile::setPermissions(configHome_.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                      QFileDevice::ExeOther));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome_.path()));
    port_ = startEngines(engines_);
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

// On a socket: its folder made private, the user's programs served, a second start for the
// socket ended quietly, and at its end its socket and id file gone with it.
void EngineServerTest::servesItsSocket() {
    QTemporaryDir dir;
    const QString socket = dir.filePath("run/skimora-engines.socket");
    const QString pidFile = dir.filePath("run/skimora-engines.pid");
    QProcess engines;
    QCOMPARE(startOnSocket(engines, socket, {"--pid-file", pidFile}), socket);
    QCOMPARE(modeOf(dir.filePath("run")), mode_t(S_IFDIR | 0700));
    QVERIFY(S_ISSOCK(modeOf(socket)));
    QCOMPARE(contents(pidFile), QByteArray::number(engines.processId()) + "\n");
    QVERIFY(exchangeAt(socket, kInfoseekRequest).startsWith("HTTP/1.0 200 OK\r\n"));

    QProcess second;
    second.start(QStringLiteral(SKIMORA_ENGINES_PROGRAM), {"--socket", socket});
    QVERIFY(second.waitForFinished(kWaitMs));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput() + second.readAllStandardError(), QByteArray());
    QVERIFY(exchangeAt(socket, kInfoseekRequest).startsWith("HTTP/1.0 200 OK\r\n"));

    engines.terminate();
    QVERIFY(engines.waitForFinished(kWaitMs));
    QCOMPARE(engines.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(socket));
    QVERIFY(!QFileInfo::exists(pidFile));
}

// A socket of the user's own that nothing listens on, as a stand-in killed outright leaves it.
void EngineServerTest::socketNothingListensOnIsReplaced() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("run"));
    QVERIFY(QFile::setPermissions(dir.filePath("run"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString socket = dir.filePath("run/s");
    sockaddr_un address{};
    QString why;
    QVERIFY(skimora::socketAddress(socket, address, &why));
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QCOMPARE(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(left);  // its file stays
    QVERIFY(S_ISSOCK(modeOf(socket)));
    QProcess engines;
    QCOMPARE(startOnSocket(engines, socket), socket);
    QVERIFY(exchangeAt(socket, kInfoseekRequest).startsWith("HTTP/1.0 200 OK\r\n"));
    engines.terminate();
    QVERIFY(engines.waitForFinished(kWaitMs));
}

// Programs that find no stand-in may start one each at the same moment: one serves, the others
// end quietly, and none takes the socket from under another (the one that serves keeps it).
void EngineServerTest::startsThatMeetLeaveOneServing() {
    QTemporaryDir dir;
    const QString socket = dir.filePath("run/skimora-engines.socket");
    constexpr int kStarts = 4;
    std::vector<std::unique_ptr<QProcess>> starts;
    std::vector<QByteArray> printed(kStarts);
    for (int i = 0; i < kStarts; ++i) {
        starts.push_back(std::make_unique<QProcess>());
        starts.back()->start(QStringLiteral(SKIMORA_ENGINES_PROGRAM), {"--socket", socket});
    }
    // Each has either ended or said that it listens.
    const auto settled = [&] {
        bool all = true;
        for (int i = 0; i < kStarts; ++i) {
            printed[i] += starts[i]->readAllStandardOutput();
            all = all && (starts[i]->state() == QProcess::NotRunning ||
                          printed[i].contains("listening on"));
        }
        return all;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kWaitMs);
    QProcess* serving = nullptr;
    for (int i = 0; i < kStarts; ++i) {
        if (starts[i]->state() != QProcess::NotRunning) {
            QVERIFY2(serving == nullptr, "two stand-ins serve the socket");
            serving = starts[i].get();
            QCOMPARE(printed[i], "listening on " + QFile::encodeName(socket) + "\n");
            continue;
        }
        QCOMPARE(starts[i]->exitCode(), 0);
        QCOMPARE(printed[i] + starts[i]->readAllStandardError(), QByteArray());
    }
    QVERIFY(serving != nullptr);
    QVERIFY(exchangeAt(socket, kInfoseekRequest).startsWith("HTTP/1.0 200 OK\r\n"));
    serving->terminate();
    QVERIFY(serving->waitForFinished(kWaitMs));
    QVERIFY(!QFileInfo::exists(socket));
}

void EngineServerTest::socketRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");  // a part of its one line on standard error
    QTest::newRow("its folder open to others") << "open folder"
                                               << "is open to other users";
    QTest::newRow("its folder a link") << "linked folder"
                                       << "is a link, not a folder";
    QTest::newRow("its folder another user's") << "nobody's folder"
                                               << "belongs to user nobody, not to user root";
    QTest::newRow("a plain file at the path") << "file"
                                              << "is not a socket";
    QTest::newRow("another user's socket at the path") << "nobody's socket"
                                                       << "belongs to user nobody";
    QTest::newRow("another program of the user's on it") << "other program"
                                                         << "another program listens on ";
    QTest::newRow("a path too long for a socket") << "long"
                                                  << "bytes long; a socket's address";
    QTest::newRow("with --port") << "port"
                                 << "--port and --socket exclude each other";
}

// Nothing is taken over, changed or removed: one line on standard error says why, status 1.
void EngineServerTest::socketRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    if (kind.startsWith("nobody's") && ::geteuid() != 0) {
        QSKIP("only root can give a file to another user");
    }
    QTemporaryDir dir;
    const QString run = dir.filePath("run");
    QString socket = run + "/s";
    QStringList extra;
    QLocalServer other;
    const auto privateFolder = [&] {
        return QDir(dir.path()).mkdir("run") &&
               QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    if (kind == "open folder") {
        QVERIFY(QDir(dir.path()).mkdir("run"));
        QVERIFY(QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther));
    } else if (kind == "linked folder") {
        QVERIFY(QDir(dir.path()).mkdir("real"));
        QVERIFY(QFile::link(dir.filePath("real"), run));
    } else if (kind == "nobody's folder") {
        QVERIFY(privateFolder());
        QCOMPARE(::chown(QFile::encodeName(run).constData(), 65534, 65534), 0);
    } else if (kind == "file") {
        QVERIFY(privateFolder());
        QFile f(socket);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == "nobody's socket" || kind == "other program") {
        QVERIFY(privateFolder());
        QVERIFY(other.listen(socket));
        connect(&other, &QLocalServer::newConnection, [&] {
            while (QLocalSocket* s = other.nextPendingConnection()) {
                s->write("HTTP/1.0 200 OK\r\n\r\nsomething else\n");
                s->disconnectFromServer();
            }
        });
        if (kind == "nobody's socket") {
            QCOMPARE(::chown(QFile::encodeName(socket).constData(), 65534, 65534), 0);
        }
    } else if (kind == "long") {
        socket = dir.filePath(QString(110, 's'));
    } else {
        extra = QStringList{"--port", "0"};
    }
    const mode_t before = modeOf(socket);
    QProcess engines;
    engines.start(QStringLiteral(SKIMORA_ENGINES_PROGRAM), QStringList{"--socket", socket} + extra);
    // The loop turns meanwhile: the test's own program on the socket answers the probe.
    QTRY_VERIFY_WITH_TIMEOUT(engines.state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(engines.exitCode(), 1);
    const QByteArray err = engines.readAllStandardError();
    QVERIFY2(
        err.startsWith("skimora-engines: ") && err.contains(said.toUtf8()) && err.count('\n') == 1,
        err.constData());
    QCOMPARE(modeOf(socket), before);
}

// Run as nobody, in nobody's folder: root, whom no permission stops at the folder, connects and
// is closed on without a byte, however often; nobody's programs are served all the while.
void EngineServerTest::otherUsersAreNotServed() {
    if (::geteuid() != 0) {
        QSKIP("only root can run the stand-in as another user");
    }
    QTemporaryDir dir;
    QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), 65534, 65534), 0);
    // Nobody may not reach the build folder (a checkout in a folder only root may enter): the
    // stand-in runs from a copy in nobody's folder.
    const QString program = dir.filePath("skimora-engines");
    QVERIFY(QFile::copy(QStringLiteral(SKIMORA_ENGINES_PROGRAM), program));
    QVERIFY(QFile::setPermissions(
        program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const QString socket = dir.filePath("run/skimora-engines.socket");
    QProcess engines;
    engines.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(125);
        }
    });
    QCOMPARE(startOnSocket(engines, socket, {}, program), socket);
    // More than the stand-in serves at once: none of them counts against nobody's own.
    for (int i = 0; i < EngineServer::kMaxConnections + 6; ++i) {
        QCOMPARE(exchangeAt(socket, kInfoseekRequest), QByteArray());
    }
    QVERIFY(exchangeAt(socket, kInfoseekRequest, true).startsWith("HTTP/1.0 200 OK\r\n"));
    engines.terminate();
    QVERIFY(engines.waitForFinished(kWaitMs));
    QCOMPARE(engines.exitCode(), 0);
}

// A link at the id file's name is replaced, never written through: the file it points to
// keeps its bytes.
void EngineServerTest::pidFileIsNeverWrittenThroughALink() {
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim");
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("precious\n");
    v.close();
    QVERIFY(QDir(dir.path()).mkdir("run"));
    QVERIFY(QFile::setPermissions(dir.filePath("run"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString pidFile = dir.filePath("run/skimora-engines.pid");
    QVERIFY(QFile::link(victim, pidFile));
    QProcess engines;
    QVERIFY(startOnSocket(engines, dir.filePath("run/s"), {"--pid-file", pidFile}) != QString());
    QCOMPARE(contents(victim), QByteArray("precious\n"));
    QVERIFY(S_ISREG(modeOf(pidFile)));
    QCOMPARE(modeOf(pidFile) & 07777, mode_t(0600));
    QCOMPARE(contents(pidFile), QByteArray::number(engines.processId()) + "\n");
    engines.terminate();
    QVERIFY(engines.waitForFinished(kWaitMs));
    QVERIFY(!QFileInfo::exists(pidFile));
    QCOMPARE(contents(victim), QByteArray("precious\n"));
}

// An id file that no longer holds its id is another stand-in's now: left as it is.
void EngineServerTest::pidFileOfALaterStandInIsLeft() {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("run/skimora-engines.pid");
    QProcess engines;
    QVERIFY(startEngines(engines, {"--pid-file", pidFile}) != 0);
    QFile later(pidFile + ".later");
    QVERIFY(later.open(QIODevice::WriteOnly));
    later.write("1\n");
    later.close();
    QVERIFY(QFile::rename(pidFile + ".later", pidFile) ||
            (QFile::remove(pidFile) && QFile::rename(pidFile + ".later", pidFile)));
    engines.terminate();
    QVERIFY(engines.waitForFinished(kWaitMs));
    QCOMPARE(contents(pidFile), QByteArray("1\n"));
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
