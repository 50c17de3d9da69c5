// Starting the installed stand-in: a program started detached shares nothing with its starter;
// the transport starts the stand-in only when the proxy names it and it refuses, waits for it
// with the loop turning (Skip ends the wait), and asks again once; the real stand-in started
// this way serves the page and is ended again by the id it keeps in its file.
#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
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
#include "StandInLauncher.h"
#include "StandInTransport.h"

using skimora::HttpRequestFailure;
using skimora::HttpTransport;
using skimora::StandInLauncher;
using skimora::StandInTransport;
using Cause = HttpRequestFailure::Cause;

namespace {

constexpr int kWaitMs = 20000;  // a bound for every wait, never a measure

// A transport whose first gets are refused, recording the settings each get saw.
struct RefusingTransport : HttpTransport {
    struct Seen {
        std::string proxy, port, url;
        QIODevice* sink;
    };
    int refusals = 1;               // the first gets that are refused
    std::optional<Cause> failWith;  // after the refusals; none: the get succeeds
    std::vector<Seen> gets;
    std::string proxy, port, url;
    QIODevice* sink = nullptr;

    void setProxy(const std::string& p) override { proxy = p; }
    void setProxyPort(const std::string& p) override { port = p; }
    void setUrl(const std::string& u) override { url = u; }
    void setReceiveSink(QIODevice* s) override { sink = s; }
    bool busy() const override { return false; }
    void abort() override {}
    void get() override {
        gets.push_back({proxy, port, url, sink});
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

quint16 freePort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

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
    void startedOnlyWhenTheStandInRefuses_data();
    void startedOnlyWhenTheStandInRefuses();
    void aStartThatFailsFailsAsRefused();
    void skipEndsTheWait();
    void theRetryUsesTheGetsOwnSettings();
    void installedProgramBesideTheRunningOne();
    void realStandInStartedAndEnded();

private:
    // A program that ends at once: started, it never listens.
    QString endingProgram() const;
    StandInLauncher::Program program(const QString& path, quint16 port, int waitMs) const;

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

void TestStandIn::startedOnlyWhenTheStandInRefuses_data() {
    QTest::addColumn<bool>("proxyIsStandIn");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("gets");  // the inner transport's
    QTest::addColumn<bool>("fails");
    QTest::newRow("the stand-in refuses: started, asked again") << true << 1 << 2 << false;
    QTest::newRow("it refuses again: asked only once more") << true << 2 << 2 << true;
    QTest::newRow("the stand-in answers: nothing started") << true << 0 << 1 << false;
    QTest::newRow("another proxy refuses: nothing started") << false << 1 << 1 << true;
}

// The launcher's port is a server of the test's, so a started program "listens" at once.
void TestStandIn::startedOnlyWhenTheStandInRefuses() {
    QFETCH(bool, proxyIsStandIn);
    QFETCH(int, refusals);
    QFETCH(int, gets);
    QFETCH(bool, fails);
    QTcpServer standIn;
    QVERIFY(standIn.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(standIn.serverPort());
    RefusingTransport inner;
    inner.refusals = refusals;
    StandInLauncher launcher(program(endingProgram(), standIn.serverPort(), kWaitMs));
    StandInTransport http(inner, launcher);
    http.setProxy(proxyIsStandIn ? "127.0.0.1" : "127.0.0.1:1");
    http.setProxyPort(port.toStdString());
    http.setUrl("http://www.infoseek.com/");

    const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
    QCOMPARE(static_cast<int>(inner.gets.size()), gets);
    QCOMPARE(failure.has_value(), fails);
    if (failure) {
        QCOMPARE(failure->cause(), Cause::Refused);
    }
    QVERIFY(!http.busy());
}

// A program that is not there, or that never listens, ends the get as the refusal did; the
// next get within a minute does not wait for another start.
void TestStandIn::aStartThatFailsFailsAsRefused() {
    const quint16 port = freePort();
    for (const QString& path : {dir_->filePath("not-installed"), endingProgram()}) {
        RefusingTransport inner;
        inner.refusals = 99;
        StandInLauncher launcher(program(path, port, 300));
        StandInTransport http(inner, launcher);
        http.setProxy("localhost:" + std::to_string(port));
        for (int get = 1; get <= 2; ++get) {
            const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
            QVERIFY(failure.has_value());
            QCOMPARE(failure->cause(), Cause::Refused);
            QCOMPARE(failure->reason(), std::string("connection refused"));
            QCOMPARE(static_cast<int>(inner.gets.size()), get);
            QCOMPARE(launcher.start(), StandInLauncher::Start::Failed);  // not tried again yet
        }
    }
}

// Skip while the stand-in starts ends the get as an abort does; meanwhile the transport is busy
// and a second get fails at once.
void TestStandIn::skipEndsTheWait() {
    const quint16 port = freePort();
    RefusingTransport inner;
    StandInLauncher launcher(program(endingProgram(), port, kWaitMs));
    StandInTransport http(inner, launcher);
    http.setProxy("127.0.0.1");
    http.setProxyPort(std::to_string(port));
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

// Settings changed while the stand-in starts are for the next get, as with the client itself.
void TestStandIn::theRetryUsesTheGetsOwnSettings() {
    QTcpServer standIn;
    QVERIFY(standIn.listen(QHostAddress::LocalHost, 0));
    const std::string port = std::to_string(standIn.serverPort());
    RefusingTransport inner;
    StandInLauncher launcher(program(endingProgram(), standIn.serverPort(), kWaitMs));
    StandInTransport http(inner, launcher);
    QBuffer first, second;
    http.setProxy("127.0.0.1:" + port);
    http.setUrl("http://www.lycos.com/first");
    http.setReceiveSink(&first);
    // A handler that runs while the stand-in starts changes them.
    QTimer::singleShot(0, [&] {
        http.setUrl("http://www.lycos.com/second");
        http.setReceiveSink(&second);
    });

    QVERIFY(!failureOf([&] { http.get(); }));
    QCOMPARE(static_cast<int>(inner.gets.size()), 2);
    QCOMPARE(inner.gets[1].url, std::string("http://www.lycos.com/first"));
    QCOMPARE(inner.gets[1].sink, &first);
    // Afterwards the client holds the newest settings again.
    QCOMPARE(inner.url, std::string("http://www.lycos.com/second"));
    QCOMPARE(inner.sink, &second);
}

void TestStandIn::installedProgramBesideTheRunningOne() {
    const StandInLauncher::Program installed = StandInLauncher::installed();
    QCOMPARE(installed.path, QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             "/../libexec/skimora/skimora-engines"));
    QCOMPARE(installed.arguments.mid(0, 3),
             (QStringList{"--port", QString::number(installed.port), "--idle-exit"}));
    QVERIFY(installed.arguments.value(3).toInt() > 0);
    QCOMPARE(installed.arguments.value(4), QString("--pid-file"));
    QVERIFY(installed.arguments.value(5).endsWith("/skimora-engines.pid"));
}

// The whole way with the real client and the real stand-in on a port of the test's: the page
// arrives, the stand-in runs on detached, a second get finds it running, and its id file ends it.
void TestStandIn::realStandInStartedAndEnded() {
    const quint16 port = freePort();
    QVERIFY(port != 0);
    const QString pidFile = dir_->filePath("run/skimora-engines.pid");
    StandInLauncher::Program p = program(SKIMORA_ENGINES_PROGRAM, port, kWaitMs);
    p.arguments = {"--port", QString::number(port), "--idle-exit", "5", "--pid-file", pidFile};
    StandInLauncher launcher(p);
    skimora::HttpClient client;
    StandInTransport http(client, launcher);
    QBuffer page;
    page.open(QIODevice::WriteOnly);
    http.setReceiveSink(&page);
    http.setProxy("127.0.0.1");
    http.setProxyPort(std::to_string(port));
    http.setUrl("http://www.infoseek.com/Titles?qt=+game&col=WW&sv=IS&lk=ip-noframes&nh=25");

    const std::optional<HttpRequestFailure> failure = failureOf([&] { http.get(); });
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
    // Ended by its id, it takes its file with it.
    ::kill(static_cast<pid_t>(*standInPid_), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!processExists(*standInPid_), kWaitMs);
    standInPid_.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(pidFile), kWaitMs);
}

QTEST_GUILESS_MAIN(TestStandIn)
#include "tst_standin.moc"
