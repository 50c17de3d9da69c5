// The page fetch around a scripted client: the scratch file, the status texts, Stop, which
// failures it handles and which it passes on, and a second program's fetch holding the file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "FileError.h"
#include "PageFetch.h"
#include "ResultGrid.h"
#include "RunDriver.h"
#include "support/AsOrdinaryUser.h"
#include "support/ScriptedRun.h"

using namespace skimora;
using namespace skimora::test;

namespace {

std::string readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return f.readAll().toStdString();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

struct Fixture {
    QTemporaryDir dir;
    QString scratch = dir.path() + "/cache/dizorer.tmp";
    RunState state;
    ScriptedHost host;
    ScriptedHttp http;
    bool skip = false;

    Fixture() {
        state.engineName = "Excite";
        state.requestUrl = "http://excite.example/search.gw?search=+fish";
        host.proxy = "proxy.example";
        host.port = "3128";
        host.searchOn = false;
    }
    ScratchHold fetch() { return fetchPage(state, host, http, scratch.toStdString(), skip); }
};

struct FailingHttp : ScriptedHttp {
    void get() override {
        sink->write("part", 4);
        throw std::runtime_error("Disk full");
    }
};

// Another program's fetch: the scratch file opened and locked on a descriptor of its own,
// as a second window would hold it, with that program's page in it.
class OtherFetch {
public:
    explicit OtherFetch(const QString& path, const QByteArray& page) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0 &&
                  ::write(fd_, page.constData(), size_t(page.size())) == page.size();
    }
    ~OtherFetch() { release(); }
    bool locked() const { return locked_; }
    void release() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Whether a program could lock the file now.
bool lockIsFree(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace

class TestPageFetch : public QObject {
    Q_OBJECT
private slots:
    void pageArrives();
    void requestFailureKeepsWhatArrived();
    void stopMakesNoRequest();
    void everyFetchEmptiesTheFileFirst();
    void otherFailurePassesOn();
    void scratchFileThatCannotBeCreated_data();
    void scratchFileThatCannotBeCreated();
    void linkIsFollowed_data();
    void linkIsFollowed();
    void fileStaysHeldUntilTheHoldEnds();
    void waitsForAnotherProgramsFetch();
    void skipOrStopEndTheWait_data();
    void skipOrStopEndTheWait();
    void runReadsNoForeignPage();
};

void TestPageFetch::pageArrives() {
    Fixture f;
    f.http.pageFor = [](const std::string&) { return std::string("line one\r\nline two\r\n"); };
    const ScratchHold hold = f.fetch();
    QVERIFY(hold.holdsPage());
    QCOMPARE(f.http.requests.size(), std::size_t(1));
    QCOMPARE(f.http.requests[0].url, f.state.requestUrl);
    QCOMPARE(f.http.requests[0].proxy, std::string("proxy.example"));
    QCOMPARE(f.http.requests[0].port, std::string("3128"));
    QCOMPARE(f.host.statuses, (std::vector<std::string>{"[Loading] Excite", "[Status]: "}));
    QCOMPARE(f.host.busyScratch, std::vector<std::string>{});  // a free file: no wait to tell
    QCOMPARE(readAll(f.scratch), std::string("line one\r\nline two\r\n"));
    QVERIFY(f.http.sink == nullptr);
    QCOMPARE(f.host.busy, 0);
    QCOMPARE(f.host.busyCalls, 1);
    QVERIFY(!f.host.searchOn);
}

void TestPageFetch::requestFailureKeepsWhatArrived() {
    Fixture f;
    f.http.pageFor = [](const std::string&) { return std::string("0123456789"); };
    f.http.duringFetch = [&](const std::string&) { f.http.abort(); };
    f.fetch();
    QCOMPARE(f.host.statuses.back(), std::string("[Failed] "));
    QCOMPARE(readAll(f.scratch), std::string("01234"));
    QCOMPARE(f.host.busy, 0);
}

void TestPageFetch::stopMakesNoRequest() {
    Fixture f;
    f.state.stopRequested = true;
    f.fetch();
    QVERIFY(f.http.requests.empty());
    QCOMPARE(f.host.statuses, (std::vector<std::string>{"[Loading] Excite", "Stopped!!"}));
    QCOMPARE(readAll(f.scratch), std::string());
    QVERIFY(f.host.searchOn);
    QCOMPARE(f.host.busy, 0);
}

void TestPageFetch::everyFetchEmptiesTheFileFirst() {
    Fixture f;
    f.http.pageFor = [](const std::string&) { return std::string("an old page"); };
    f.fetch();
    f.http.pageFor = [](const std::string&) { return std::string("xy"); };
    f.http.duringFetch = [&](const std::string&) { f.http.abort(); };
    f.fetch();
    QCOMPARE(readAll(f.scratch), std::string("x"));
    f.state.stopRequested = true;
    f.fetch();
    QCOMPARE(readAll(f.scratch), std::string());
}

void TestPageFetch::otherFailurePassesOn() {
    Fixture f;
    FailingHttp http;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             fetchPage(f.state, f.host, http, f.scratch.toStdString(), f.skip));
    QCOMPARE(f.host.statuses.back(), std::string("[Loading] Excite"));
    QCOMPARE(readAll(f.scratch), std::string("part"));
    QVERIFY(http.sink == nullptr);
    QCOMPARE(f.host.busy, 0);
    QVERIFY(lockIsFree(f.scratch));
}

void TestPageFetch::scratchFileThatCannotBeCreated_data() {
    QTest::addColumn<QString>("standing");  // what stands in the scratch file's place
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a write-protected file") << "protected";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a file where its folder belongs") << "file for folder";
}

// The run ends with "Cannot create file <path>" before anything is shown or asked, and what
// stands there stays as it was: a write-protected page keeps its bytes, its mode and its
// inode (it is not deleted and made anew).
void TestPageFetch::scratchFileThatCannotBeCreated() {
    QFETCH(QString, standing);
    Fixture f;
    const QString folder = QFileInfo(f.scratch).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(::chmod(QFile::encodeName(f.dir.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QByteArray path = QFile::encodeName(f.scratch);
    if (standing == "folder") {
        QVERIFY(QDir().mkpath(f.scratch));
    } else if (standing == "protected") {
        writeAll(f.scratch, "the last page");
        QCOMPARE(::chmod(path.constData(), 0444), 0);
    } else if (standing == "fifo") {
        QCOMPARE(::mkfifo(path.constData(), 0666), 0);
    } else {
        QVERIFY(QDir(folder).removeRecursively());
        writeAll(folder, "in the way");
    }
    struct stat before {};
    ::stat(path.constData(), &before);
    QString failure;
    {
        const AsOrdinaryUser user;
        if (standing == "protected" && !user.bound()) {
            QSKIP("cannot leave root's rights, which pass every permission");
        }
        try {
            f.fetch();
        } catch (const FileError& e) {
            failure = QString::fromStdString(e.what());
        }
    }
    QCOMPARE(failure, "Cannot create file " + f.scratch);
    QVERIFY(f.host.statuses.empty());
    QVERIFY(f.http.requests.empty());
    QCOMPARE(f.host.busy, 0);
    struct stat after {};
    ::stat(path.constData(), &after);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    if (standing == "protected") {
        QCOMPARE(readAll(f.scratch), std::string("the last page"));
    }
}

void TestPageFetch::linkIsFollowed_data() {
    QTest::addColumn<bool>("targetThere");
    QTest::newRow("to the last page") << true;
    QTest::newRow("to no file yet") << false;
}

// A link in the scratch file's place stays a link; the file it points at is emptied and then
// holds the page.
void TestPageFetch::linkIsFollowed() {
    QFETCH(bool, targetThere);
    Fixture f;
    const QString target = f.dir.filePath("pages/real.tmp");
    QVERIFY(QDir().mkpath(f.dir.filePath("pages")));
    QVERIFY(QDir().mkpath(QFileInfo(f.scratch).absolutePath()));
    if (targetThere) {
        writeAll(target, "a much longer page from an earlier fetch");
    }
    QVERIFY(QFile::link(target, f.scratch));
    f.http.pageFor = [](const std::string&) { return std::string("new"); };
    f.fetch();
    QVERIFY(QFileInfo(f.scratch).isSymLink());
    QCOMPARE(QFileInfo(f.scratch).symLinkTarget(), target);
    QCOMPARE(readAll(target), std::string("new"));

    f.state.stopRequested = true;
    f.fetch();
    QVERIFY(QFileInfo(f.scratch).isSymLink());
    QCOMPARE(readAll(target), std::string());
}

// The file stays locked from the fetch to the end of the hold, the page's reading; then it
// is free for the next program's fetch.
void TestPageFetch::fileStaysHeldUntilTheHoldEnds() {
    Fixture f;
    f.http.pageFor = [](const std::string&) { return std::string("page"); };
    {
        ScratchHold hold = f.fetch();
        QVERIFY(!lockIsFree(f.scratch));
        const ScratchHold moved = std::move(hold);
        QVERIFY(moved.holdsPage());
        QVERIFY(!hold.holdsPage());
        QVERIFY(!lockIsFree(f.scratch));
    }
    QVERIFY(lockIsFree(f.scratch));
}

// While another program's fetch holds the file, this one tells its host and shows its own
// "[Loading] ", asks nothing and leaves that program's page alone, with the window's input
// handled; once the file is free it empties it and fetches as ever.
void TestPageFetch::waitsForAnotherProgramsFetch() {
    Fixture f;
    OtherFetch other(f.scratch, "the other window's page");
    QVERIFY(other.locked());
    f.http.pageFor = [](const std::string&) { return std::string("our page"); };
    std::vector<std::string> statusesWhileWaiting;
    std::vector<std::string> toldWhileWaiting;
    std::string fileWhileWaiting;
    std::size_t requestsWhileWaiting = 99;
    int busyWhileWaiting = 0;
    QTimer::singleShot(150, [&] {
        statusesWhileWaiting = f.host.statuses;
        toldWhileWaiting = f.host.busyScratch;
        fileWhileWaiting = readAll(f.scratch);
        requestsWhileWaiting = f.http.requests.size();
        busyWhileWaiting = f.host.busy;
        other.release();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { f.skip = true; });
    guard.start(10000);
    const ScratchHold hold = f.fetch();
    QVERIFY(guard.isActive());
    QCOMPARE(statusesWhileWaiting, std::vector<std::string>{"[Loading] Excite"});
    // The host is told once, as the wait begins, which file it waits for.
    QCOMPARE(toldWhileWaiting, std::vector<std::string>{f.scratch.toStdString()});
    QCOMPARE(f.host.busyScratch, toldWhileWaiting);
    QCOMPARE(fileWhileWaiting, std::string("the other window's page"));
    QCOMPARE(requestsWhileWaiting, std::size_t(0));
    QCOMPARE(busyWhileWaiting, 1);
    QVERIFY(hold.holdsPage());
    QCOMPARE(f.host.statuses, (std::vector<std::string>{"[Loading] Excite", "[Status]: "}));
    QCOMPARE(readAll(f.scratch), std::string("our page"));
    QCOMPARE(f.host.busy, 0);
}

void TestPageFetch::skipOrStopEndTheWait_data() {
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QString>("status");
    QTest::newRow("Skip") << true << "[Failed] ";
    QTest::newRow("Stop") << false << "Stopped!!";
}

// Skip or Stop while the fetch waits end it at once, without a page: nothing is asked, the
// other program's page stays as it is and is not this fetch's to read.
void TestPageFetch::skipOrStopEndTheWait() {
    QFETCH(bool, skip);
    QFETCH(QString, status);
    Fixture f;
    OtherFetch other(f.scratch, "the other window's page");
    QVERIFY(other.locked());
    QTimer::singleShot(100, [&] {
        if (skip) {
            f.skip = true;
        } else {
            f.state.stopRequested = true;
        }
    });
    QElapsedTimer clock;
    clock.start();
    const ScratchHold hold = f.fetch();
    QVERIFY2(clock.elapsed() < 2000, "the wait did not end at once");
    QVERIFY(!hold.holdsPage());
    QVERIFY(f.http.requests.empty());
    QCOMPARE(f.host.statuses, (std::vector<std::string>{"[Loading] Excite", status.toStdString()}));
    QCOMPARE(f.host.searchOn, !skip);
    QCOMPARE(readAll(f.scratch), std::string("the other window's page"));
    QCOMPARE(f.host.busy, 0);
}

// A whole run while another program holds the scratch file with a page full of hits: the
// run's readers read nothing of it, whether Skip ends the wait (Infoseek's page) or Stop
// (Excite's, the next).
void TestPageFetch::runReadsNoForeignPage() {
    Fixture f;
    ResultGrid grid;
    RunDriver driver(f.state, grid, f.host, f.http, f.scratch.toStdString());
    f.host.text = "fish";
    f.host.tickOnly({EngineId::Infoseek, EngineId::Excite});
    OtherFetch other(f.scratch,
                     "<html>\r\nInfoseek found 500\r\nHide summaries\r\n"
                     "<a href=\"http://foreign.example/1\">Foreign 1</a>\r\n"
                     "<a href=\"http://foreign.example/2\">Foreign 2</a>\r\nHide summaries\r\n");
    QVERIFY(other.locked());
    QTimer::singleShot(100, [&] { driver.skip(); });
    QTimer::singleShot(300, [&] { driver.stop(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        driver.stop();
        other.release();
    });
    guard.start(10000);
    driver.search();
    QVERIFY(guard.isActive());
    QVERIFY(f.http.requests.empty());
    QCOMPARE(grid.rowCount(), 2);  // the header and the empty row
    QVERIFY(grid.cell(1, 1).empty());
    QCOMPARE(f.host.statuses.back(), std::string("[FINISHED]"));
    QVERIFY(std::find(f.host.statuses.begin(), f.host.statuses.end(), "[Failed] ") !=
            f.host.statuses.end());
    QVERIFY(std::find(f.host.statuses.begin(), f.host.statuses.end(), "Stopped!!") !=
            f.host.statuses.end());
}

QTEST_GUILESS_MAIN(TestPageFetch)
#include "tst_pagefetch.moc"
