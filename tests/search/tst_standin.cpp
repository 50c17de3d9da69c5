// Reaching the user's own stand-in: a program started detached shares nothing with its starter;
// when the proxy names the stand-in, the request goes, byte for byte as to that proxy, to the
// socket in the user's private folder and never to its loopback port; a folder or socket that
// is not the user's own fails the get with a reason that names it, before a byte is sent; the
// transport starts the stand-in only when nothing listens there, waits for it a bounded time
// with the loop turning (Skip ends the wait), and asks again once; the real stand-in started
// this way serves the page and is ended again by the id it keeps in its file.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <optional>

#include "DetachedStart.h"
#include "HttpClient.h"
#include "OwnSocket.h"
#include "StandInLauncher.h"
#include "StandInTransport.h"
#include "http_test_server.h"
#include "support/AsOrdinaryUser.h"

using skimora::HttpRequestFailure;
using skimora::HttpTransport;
using skimora::StandInLauncher;
using skimora::StandInTransport;
using skimora::test::AsOrdinaryUser;
using skimora::test::HttpTestAnswer;
using skimora::test::HttpTestServer;
using Cause = HttpRequestFailure::Cause;

namespace {

constexpr int kWaitMs = 20000;  // a bound for every wait, never a measure

// A transport whose first gets are refused, recording the settings each get saw.
struct RefusingTransport : HttpTransport {
    struct Seen {
        std::string proxy, port, url, socket;
        QIODevice* sink;
    };
    int refusals = 1;               // the first gets that are refused
    std::optional<Cause> failWith;  // after the refusals; none: the get succeeds
    std::vector<Seen> gets;
    std::string proxy, port, url, socket;
    QIODevice* sink = nullptr;

    void setProxy(const std::string& p) override { proxy = p; }
    void setProxySocket(const std::string& path) override { socket = path; }
    void setProxyPort(const std::string& p) override { port = p; }
    void setUrl(const std::string& u) override { url = u; }
    void setReceiveSink(QIODevice* s) override { sink = s; }
    bool busy() const override { return false; }
    void abort() override {}
    void get() override {
        gets.push_back({proxy, port, url, socket, sink});
        if (static_cast<int>(gets.size()) <= refusals) {
            throw HttpRequestFailure(0, "connection refused", Cause::Refused);
        }
        if (failWith) {
            throw HttpRequestFailure(0, "failed", *failWith);
        }
    }
};

std::optional<HttpRequestFailure> failureOf(const std::function<void()>& get) {
    try {
        get();
    } catch (const HttpRequestFailure& e) {
        return e;
    }
    return std::nullopt;
}

// A stand-in of the test's own on a socket: records each request's head and answers it with a
// page, or holds it unanswered.
struct SocketStandIn {
    QLocalServer server;
    QList<QByteArray> requests;
    bool answer = true;

    bool listen(const QString& path) {
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this] {
            while (QLocalSocket* socket = server.nextPendingConnection()) {
                const qsizetype index = requests.size();
                requests.append(QByteArray());
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, index] {
                    requests[index] += socket->readAll();
                    if (answer && requests[index].endsWith("\r\n\r\n")) {
                        socket->write("HTTP/1.0 200 OK\r\n\r\nInfoseek found it");
                        socket->disconnectFromServer();
                    }
                });
                QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                 &QObject::deleteLater);
            }
        });
        return server.listen(path);
    }
};

// A loopback port that records whoever connects to it: the stand-in's name in the settings,
// which must never be connected to.
struct WatchedPort {
    QTcpServer server;
    int connections = 0;
    WatchedPort() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->deleteLater();
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
};

// A process that has ended but waits for a parent that never reaps (as in some containers)
// counts as gone.
bool processExists(qint64 pid) {
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = stat.readAll();
    const qsizetype afterName = text.lastIndexOf(')');
    return afterName < 0 || text.mid(afterName + 2, 1) != "Z";
}

QList<QByteArray> fields(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().simplified().split(' ') : QList<QByteArray>{};
}

}  // namespace

class TestStandIn : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void detachedProgramSharesNothing();
    void detachedStartOfAMissingProgram();
    void proxyNamesStandIn_data();
    void proxyNamesStandIn();
    void theSocketGetsTheProxysRequestBytes();
    void startedOnlyWhenNothingListens_data();
    void startedOnlyWhenNothingListens();
    void aStartThatFailsSaysWhy();
    void aFolderNotTheUsersOwnIsNotUsed_data();
    void aFolderNotTheUsersOwnIsNotUsed();
    void aSocketOfAnotherUserIsSentNothing_data();
    void aSocketOfAnotherUserIsSentNothing();
    void skipEndsTheWait();
    void skipEndsAGetTheSocketHolds();
    void theRetryUsesTheGetsOwnSettings();
    void installedProgramBesideTheRunningOne();
    void realStandInStartedAndEnded();

private:
    // A program that ends at once: started, it never listens.
    QString endingProgram() const;
    // In the private folder "run" of the test's folder, named by the port.
    StandInLauncher::Program program(const QString& path, quint16 port, int waitMs) const;
    QString folder() const { return dir_->filePath("run"); }
    // The folder made as the stand-in makes it, for a stand-in of the test's.
    bool makeFolder() const { return ::mkdir(QFile::encodeName(folder()).constData(), 0700) == 0; }
    QString socket() const { return folder() + "/skimora-engines.socket"; }

    std::unique_ptr<QTemporaryDir> dir_;
    std::optional<qint64> standInPid_;
};

void TestStandIn::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// A stand-in a test started is ended whatever the test's outcome.
void TestStandIn::cleanup() {
    if (standInPid_) {
        ::kill(static_cast<pid_t>(*standInPid_), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!processExists(*standInPid_), kWaitMs);
        standInPid_.reset();
    }
    dir_.reset();
}

QString TestStandIn::endingProgram() const {
    const QString path = dir_->filePath("ends-at-once");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("#!/bin/sh\nexit 0\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

StandInLauncher::Program TestStandIn::program(const QString& path, quint16 port, int waitMs) const {
    StandInLauncher::Program p;
    p.path = path;
    p.port = port;
    p.waitMs = waitMs;
    p.folder = folder();
    return p;
}

// The program gets a session of its own, the null device as its standard files, none of our
// other descriptors, no blocked or ignored signal of ours, and another parent. A shell tells
// its id and becomes a program that opens nothing of its own, which is then looked at.
void TestStandIn::detachedProgramSharesNothing() {
    const int leaked = ::open("/dev/null", O_RDONLY);  // not close-on-exec
    QVERIFY(leaked >= 3);
    const auto closeLeaked = qScopeGuard([leaked] { ::close(leaked); });
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    ::sigprocmask(SIG_BLOCK, &blocked, &previous);
    const auto unblock = qScopeGuard([&] { ::sigprocmask(SIG_SETMASK, &previous, nullptr); });
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR1, &ignore, &before);
    const auto restore = qScopeGuard([&] { ::sigaction(SIGUSR1, &before, nullptr); });

    const QString idFile = dir_->filePath("id");
    QString error;
    QVERIFY2(
        skimora::startDetached(
            "/bin/sh",
            {"-c", "echo $$ > \"$1.new\" && mv \"$1.new\" \"$1\" && exec sleep 60", "sh", idFile},
            &error),
        qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(idFile), kWaitMs);
    QFile f(idFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const qint64 pid = f.readAll().trimmed().toLongLong();
    QVERIFY(pid > 0);
    const auto end = qScopeGuard([pid] { ::kill(static_cast<pid_t>(pid), SIGKILL); });
    const QString proc = "/proc/" + QString::number(pid);
    QTRY_COMPARE_WITH_TIMEOUT(fields(proc + "/comm"), QList<QByteArray>{"sleep"}, kWaitMs);

    // pid (comm) state ppid pgrp session ...
    const QList<QByteArray> stat = fields(proc + "/stat");
    QVERIFY(stat.size() > 5);
    QVERIFY(stat[3].toLongLong() != ::getpid());
    QVERIFY(stat[5].toLongLong() != ::getsid(0));
    QFile status(proc + "/status");
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray statusText = status.readAll();
    QVERIFY(statusText.contains("\nSigBlk:\t0000000000000000\n"));
    QVERIFY(statusText.contains("\nSigIgn:\t0000000000000000\n"));
    QStringList descriptors;
    for (const QFileInfo& fd :
         QDir(proc + "/fd").entryInfoList(QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        descriptors << fd.fileName() + " " + fd.symLinkTarget();
    }
    QCOMPARE(descriptors, (QStringList{"0 /dev/null", "1 /dev/null", "2 /dev/null"}));
}

void TestStandIn::detachedStartOfAMissingProgram() {
    QString error;
    QVERIFY(!skimora::startDetached(dir_->filePath("no-such-program"), {}, &error));
    QVERIFY2(error.contains("No such file"), qPrintable(error));
    QVERIFY(!skimora::startDetached(dir_->path(), {}, &error));  // a folder
    QVERIFY(!error.isEmpty());
}

void TestStandIn::proxyNamesStandIn_data() {
    QTest::addColumn<QByteArray>("proxy");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<bool>("names");
    QTest::newRow("address and port box") << QByteArray("127.0.0.1") << QByteArray("28461") << true;
    QTest::newRow("localhost") << QByteArray("localhost") << QByteArray("28461") << true;
    QTest::newRow("port in the proxy text")
        << QByteArray("127.0.0.1:28461") << QByteArray("80") << true;
    QTest::newRow("localhost with its port")
        << QByteArray("localhost:28461") << QByteArray("") << true;
    QTest::newRow("another port") << QByteArray("127.0.0.1") << QByteArray("28462") << false;
    QTest::newRow("another port in the text")
        << QByteArray("127.0.0.1:8080") << QByteArray("28461") << false;
    QTest::newRow("another loopback address")
        << QByteArray("127.0.0.2") << QByteArray("28461") << false;
    QTest::newRow("a host elsewhere")
        << QByteArray("proxy.example") << QByteArray("28461") << false;
    QTest::newRow("no proxy") << QByteArray("") << QByteArray("28461") << false;
    QTest::newRow("port with a leading zero")
        << QByteArray("127.0.0.1") << QByteArray("028461") << false;
    QTest::newRow("empty port in the text")
        << QByteArray("127.0.0.1:") << QByteArray("28461") << false;
}

void TestStandIn::proxyNamesStandIn() {
    QFETCH(QByteArray, proxy);
    QFETCH(QByteArray, port);
    QFETCH(bool, names);
    QCOMPARE(skimora::namesStandIn(proxy.toStdString(), port.toStdString(), 28461), names);
}

// The request the stand-in's socket gets is the one a proxy at its address would get, byte for
// byte (a control byte of a search text included), and its answer is the page.
void TestStandIn::theSocketGetsTheProxysRequestBytes() {
    const std::string url =
        "http://www.infoseek.com/Titles?qt=+a\x01"
        "b&nh=25";
    HttpTestServer proxy;
    QVERIFY(proxy.listen());
    proxy.setAnswers({HttpTestAnswer{{"HTTP/1.0 200 OK\r\n\r\npage"}}});
    skimora::HttpClient client;
    client.setProxy("127.0.0.1");
    client.setProxyPort(std::to_string(proxy.port()));
    client.setUrl(url);
    QVERIFY(!failureOf([&] { client.get(); }));

    QVERIFY(makeFolder());
    SocketStandIn standIn;
    QVERIFY(standIn.listen(socket()));
    WatchedPort named;
    QBuffer page;
    page.open(QIODevice::WriteOnly);
    client.setProxyPort(std::to_string(named.port()));
    client.setProxySocket(QFile::encodeName(socket()).toStdString());
    client.setReceiveSink(&page);
    const std::optional<HttpRequestFailure> failure = failureOf([&] { client.get(); });
    QVERIFY2(!failure, failure ? failure->what() : "");
    QCOMPARE(standIn.requests, QList<QByteArray>{proxy.requests().value(0)});
    QCOMPARE(standIn.requests.value(0),
             QByteArray("GET http://www.infoseek.com/Titles?qt=+a%01b&nh=25 HTTP/1.0\r\n"
                        "Host: www.infoseek.com\r\n\r\n"));
    QCOMPARE(page.data(), QByteArray("Infoseek found it"));
    QCOMPARE(named.connections, 0);
}

void TestStandIn::startedOnlyWhenNothingListens_data() {
    QTest::addColumn<bool>("proxyIsStandIn");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("gets");  // the inner transport's
    QTest::addColumn<bool>("fails");
    QTest::newRow("nothing listens: started, asked again") << true << 1 << 2 << false;
    QTest::newRow("nothing again: asked only once more") << true << 2 << 2 << true;
    QTest::newRow("the stand-in answers: nothing started") << true << 0 << 1 << false;
    QTest::newRow("another proxy refuses: nothing started") << false << 1 << 1 << true;
}

// The launcher's socket is a server of the test's, so a started program "listens" at once.
// Every get through the stand-in names its socket to the client; one through another proxy
// names none, so that it goes to that proxy's host and port as typed.
void TestStandIn::startedOnlyWhenNothingListens() {
    QFETCH(bool, proxyIsStandIn);
    QFETCH(int, refusals);
    QFETCH(int, gets);
    QFETCH(bool, fails);
    QVERIFY(makeFolder());
    SocketStandIn standIn;
    QVERIFY(standIn.listen(socket()));
    RefusingTransport inner;
    inner.refusals = refusals;
    StandInLauncher launcher(program(endingProgram(), 28461, kWaitMs));
    StandInTransport http(inner, launcher);
    http.setProxy(proxyIsStandIn ? "127.0.0.1" : "127.0.0.1:1");
    http.setProxyPort("28461");
    http.setUrl("http://www.infoseek.com/");

    const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
    QCOMPARE(static_cast<int>(inner.gets.size()), gets);
    QCOMPARE(failure.has_value(), fails);
    if (failure) {
        QCOMPARE(failure->cause(), Cause::Refused);
    }
    const std::string expected = proxyIsStandIn ? QFile::encodeName(socket()).toStdString() : "";
    for (const RefusingTransport::Seen& seen : inner.gets) {
        QCOMPARE(seen.socket, expected);
    }
    QVERIFY(!http.busy());
}

// A program that is not there, or that never listens, fails the get with the reason; the next
// get within a minute does not wait for another start, and tells the same reason.
void TestStandIn::aStartThatFailsSaysWhy() {
    const QString missing = dir_->filePath("not-installed");
    const QList<std::pair<QString, std::string>> cases{
        {missing, "the engine stand-in " + missing.toStdString() + " is not installed"},
        {endingProgram(), "the engine stand-in did not answer within 0.3 s"}};
    for (const auto& [path, reason] : cases) {
        RefusingTransport inner;
        inner.refusals = 99;
        StandInLauncher launcher(program(path, 28461, 300));
        StandInTransport http(inner, launcher);
        http.setProxy("localhost:28461");
        for (int get = 1; get <= 2; ++get) {
            const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
            QVERIFY(failure.has_value());
            QCOMPARE(failure->cause(), Cause::Refused);
            QCOMPARE(failure->reason(), reason);
            QCOMPARE(static_cast<int>(inner.gets.size()), get);
            QCOMPARE(launcher.start(socket()), StandInLauncher::Start::Failed);  // not yet again
        }
    }
}

void TestStandIn::aFolderNotTheUsersOwnIsNotUsed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");  // after "the engine stand-in has no private folder: "
    QTest::newRow("open to others") << "0755"
                                    << "run is open to other users (mode 0755)";
    QTest::newRow("a link") << "link"
                            << "run is a link, not a folder";
    QTest::newRow("another user's") << "nobody's"
                                    << "run belongs to user nobody, not to user ";
    QTest::newRow("a socket path too long for a socket") << "long"
                                                         << "bytes long";
}

// The get fails with the reason before the client is asked for anything.
void TestStandIn::aFolderNotTheUsersOwnIsNotUsed() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    StandInLauncher::Program p = program(endingProgram(), 28461, kWaitMs);
    const QByteArray run = QFile::encodeName(folder());
    if (kind == "0755") {
        QCOMPARE(::mkdir(run.constData(), 0755), 0);
        QCOMPARE(::chmod(run.constData(), 0755), 0);
    } else if (kind == "link") {
        QVERIFY(QDir().mkpath(dir_->filePath("real")));
        QVERIFY(QFile::link(dir_->filePath("real"), folder()));
    } else if (kind == "nobody's") {
        if (::geteuid() != 0) {
            QSKIP("only root can make a folder another user's");
        }
        QCOMPARE(::mkdir(run.constData(), 0700), 0);
        QCOMPARE(::chown(run.constData(), 65534, 65534), 0);
    } else {
        p.folder = dir_->filePath(QString(120, 'f'));
    }
    RefusingTransport inner;
    StandInLauncher launcher(p);
    StandInTransport http(inner, launcher);
    http.setProxy("127.0.0.1:28461");
    const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
    QVERIFY(failure.has_value());
    QVERIFY2(QString::fromStdString(failure->reason()).contains(reason), failure->what());
    QCOMPARE(failure->cause(), Cause::Other);
    QVERIFY(inner.gets.empty());
}

void TestStandIn::aSocketOfAnotherUserIsSentNothing_data() {
    QTest::addColumn<bool>("fileIsTheirs");  // else only the program that listens
    QTest::newRow("a socket file of another user") << true;
    QTest::newRow("the user's socket file, another user's listener") << false;
}

// With the real client: the get fails at once, names the socket and its user, starts nothing,
// and the listener reads no byte.
void TestStandIn::aSocketOfAnotherUserIsSentNothing() {
    QFETCH(bool, fileIsTheirs);
    if (::geteuid() != 0) {
        QSKIP("only root can make a socket another user's");
    }
    QVERIFY(makeFolder());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto closeListener = qScopeGuard([listener] { ::close(listener); });
    sockaddr_un address{};
    QString why;
    QVERIFY(skimora::socketAddress(socket(), address, &why));
    QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (fileIsTheirs) {
        QCOMPARE(::chown(address.sun_path, 65534, 65534), 0);
        QCOMPARE(::listen(listener, 4), 0);
    } else {
        const AsOrdinaryUser nobody;  // the kernel records who called listen()
        QCOMPARE(::listen(listener, 4), 0);
    }
    skimora::HttpClient client;
    StandInLauncher launcher(program(endingProgram(), 28461, kWaitMs));
    StandInTransport http(client, launcher);
    http.setProxy("127.0.0.1");
    http.setProxyPort("28461");
    http.setUrl("http://www.infoseek.com/Titles?qt=secret");

    const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
    QVERIFY(failure.has_value());
    const QString expected =
        fileIsTheirs ? "the socket " + socket() + " belongs to user nobody: nothing was sent to it"
                     : "the socket " + socket() +
                           " is served by a program of user nobody: nothing "
                           "was sent to it";
    QCOMPARE(QString::fromStdString(failure->reason()), expected);
    QCOMPARE(failure->cause(), Cause::Other);
    QVERIFY(!launcher.starting());
    if (!fileIsTheirs) {
        const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        QVERIFY(accepted >= 0);
        char byte = 0;
        QCOMPARE(::recv(accepted, &byte, 1, 0), ssize_t(0));
        ::close(accepted);
    }
}

// Skip while the stand-in starts ends the get as an abort does; meanwhile the transport is busy
// and a second get fails at once.
void TestStandIn::skipEndsTheWait() {
    RefusingTransport inner;
    StandInLauncher launcher(program(endingProgram(), 28461, kWaitMs));
    StandInTransport http(inner, launcher);
    http.setProxy("127.0.0.1");
    http.setProxyPort("28461");
    bool busyDuringWait = false;
    std::optional<HttpRequestFailure> secondGet;
    QTimer::singleShot(100, [&] {
        busyDuringWait = http.busy();
        secondGet = failureOf([&] { http.get(); });
        http.abort();
    });

    const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
    QVERIFY(failure.has_value());
    QCOMPARE(failure->cause(), Cause::Aborted);
    QVERIFY(busyDuringWait);
    QVERIFY(secondGet.has_value());
    QCOMPARE(secondGet->cause(), Cause::Other);
    QCOMPARE(static_cast<int>(inner.gets.size()), 1);
    QVERIFY(!http.busy());
}

// A stand-in of the user's own that takes the request and never answers holds the get only
// until Skip.
void TestStandIn::skipEndsAGetTheSocketHolds() {
    QVERIFY(makeFolder());
    SocketStandIn standIn;
    standIn.answer = false;
    QVERIFY(standIn.listen(socket()));
    skimora::HttpClient client;
    StandInLauncher launcher(program(endingProgram(), 28461, kWaitMs));
    StandInTransport http(client, launcher);
    http.setProxy("127.0.0.1:28461");
    http.setUrl("http://www.infoseek.com/");
    QTimer::singleShot(200, &client, [&http] { http.abort(); });
    const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
    QVERIFY(failure.has_value());
    QCOMPARE(failure->cause(), Cause::Aborted);
    QCOMPARE(standIn.requests.size(), 1);
}

// Settings changed while the stand-in starts are for the next get, as with the client itself.
void TestStandIn::theRetryUsesTheGetsOwnSettings() {
    QVERIFY(makeFolder());
    SocketStandIn standIn;
    QVERIFY(standIn.listen(socket()));
    RefusingTransport inner;
    StandInLauncher launcher(program(endingProgram(), 28461, kWaitMs));
    StandInTransport http(inner, launcher);
    QBuffer first, second;
    http.setProxy("127.0.0.1:28461");
    http.setUrl("http://www.lycos.com/first");
    http.setReceiveSink(&first);
    // A handler that runs while the stand-in starts changes them.
    QTimer::singleShot(0, &standIn.server, [&] {
        http.setUrl("http://www.lycos.com/second");
        http.setReceiveSink(&second);
    });

    QVERIFY(!failureOf([&] { http.get(); }));
    QCOMPARE(static_cast<int>(inner.gets.size()), 2);
    QCOMPARE(inner.gets[1].url, std::string("http://www.lycos.com/first"));
    QCOMPARE(inner.gets[1].sink, &first);
    QCOMPARE(inner.gets[1].socket, QFile::encodeName(socket()).toStdString());
    // Afterwards the client holds the newest settings again.
    QCOMPARE(inner.url, std::string("http://www.lycos.com/second"));
    QCOMPARE(inner.sink, &second);
}

void TestStandIn::installedProgramBesideTheRunningOne() {
    const StandInLauncher::Program installed = StandInLauncher::installed();
    QCOMPARE(installed.path, QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             "/../libexec/skimora/skimora-engines"));
    QCOMPARE(installed.port, quint16(28461));
    QCOMPARE(installed.arguments.value(0), QString("--idle-exit"));
    QVERIFY(installed.arguments.value(1).toInt() > 0);
    QCOMPARE(installed.arguments.size(), 2);
    QCOMPARE(installed.folder, QString());  // the user's own, found at each get
}

// The whole way with the real client and the real stand-in in a folder of the test's: the page
// arrives, the stand-in runs on detached, a second get finds it running, and its id file ends
// it. Its loopback name is never connected to.
void TestStandIn::realStandInStartedAndEnded() {
    WatchedPort named;
    QVERIFY(named.port() != 0);
    StandInLauncher::Program p = program(SKIMORA_ENGINES_PROGRAM, named.port(), kWaitMs);
    p.arguments = {"--idle-exit", "5"};
    StandInLauncher launcher(p);
    skimora::HttpClient client;
    StandInTransport http(client, launcher);
    QBuffer page;
    page.open(QIODevice::WriteOnly);
    http.setReceiveSink(&page);
    http.setProxy("127.0.0.1");
    http.setProxyPort(std::to_string(named.port()));
    http.setUrl("http://www.infoseek.com/Titles?qt=+game&col=WW&sv=IS&lk=ip-noframes&nh=25");

    const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
    const QString pidFile = folder() + "/skimora-engines.pid";
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), kWaitMs);
    QFile f(pidFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    standInPid_ = f.readAll().trimmed().toLongLong();
    QVERIFY(*standInPid_ > 0);
    QVERIFY2(!failure, failure ? failure->what() : "");
    QVERIFY(page.data().contains("Infoseek found"));

    page.buffer().clear();
    page.seek(0);
    QVERIFY(!failureOf([&] { http.get(); }));
    QVERIFY(page.data().contains("Infoseek found"));
    QVERIFY(processExists(*standInPid_));
    QCOMPARE(named.connections, 0);
    // Ended by its id, it takes its socket and its file with it.
    ::kill(static_cast<pid_t>(*standInPid_), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!processExists(*standInPid_), kWaitMs);
    standInPid_.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(pidFile), kWaitMs);
    QVERIFY(!QFileInfo::exists(socket()));
}

QTEST_GUILESS_MAIN(TestStandIn)
#include "tst_standin.moc"
