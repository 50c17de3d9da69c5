// The window program as a shell starts it: Qt's own options reach Qt, a missing display is
// told in one line, and closed standard streams are never taken by a file opened later.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "StandardStreams.h"
#include "WindowSystemStart.h"

using namespace skimora;

namespace {

QProcessEnvironment programEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run runProgram(const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SKIMORA_PROGRAM), arguments);
    Run r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// What a descriptor of a process is open on, or nothing when it is closed.
QString openOn(qint64 pid, int fd) {
    return QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd)).symLinkTarget();
}

}  // namespace

class TestProgramStart : public QObject {
    Q_OBJECT
private slots:
    void qtsOwnOptionsReachQt_data();
    void qtsOwnOptionsReachQt();
    void noDisplayIsToldInOneLine_data();
    void noDisplayIsToldInOneLine();
    void closedDescriptorsGetTheNullDevice_data();
    void closedDescriptorsGetTheNullDevice();
    void programStartedWithClosedStreams();
};

// Each of these would be read as a bundle of one-letter options holding -h or -v. With an
// unknown option of the program's own behind them, the program names that one alone: Qt has
// taken its own out.
void TestProgramStart::qtsOwnOptionsReachQt_data() {
    QTest::addColumn<QStringList>("qtOptions");
    QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "high-contrast.qss"};
    QTest::newRow("-reverse") << QStringList{"-reverse"};
    QTest::newRow("-session") << QStringList{"-session", "1234abcd_5"};
    QTest::newRow("-style") << QStringList{"-style", "fusion"};
    QTest::newRow("-style=") << QStringList{"-style=fusion"};
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen"};
    QTest::newRow("all at once") << QStringList{"-reverse", "-stylesheet", "x.qss",    "-session",
                                                "s1",       "-platform",   "offscreen"};
}

void TestProgramStart::qtsOwnOptionsReachQt() {
    QFETCH(QStringList, qtOptions);
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    const Run mistaken = runProgram(qtOptions + QStringList{"--not-an-option"}, env);
    QCOMPARE(mistaken.status, 1);
    QVERIFY(mistaken.out.isEmpty());  // neither the usage nor the version
    QVERIFY2(mistaken.err.contains("not-an-option"), mistaken.err.constData());
    for (const QString& option : qtOptions) {
        if (option.startsWith(u'-')) {
            QVERIFY2(!mistaken.err.contains(option.mid(1).toLatin1()), mistaken.err.constData());
        }
    }
    // The program's own short options still are its own.
    const Run version = runProgram(qtOptions + QStringList{"-v"}, env);
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("skimora " SKIMORA_VERSION "\n"));
}

void TestProgramStart::noDisplayIsToldInOneLine_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::newRow("X11, a display that is not there") << "xcb"
                                                      << ":97";
    QTest::newRow("X11, no display named") << "xcb"
                                           << "";
    QTest::newRow("a platform that is not there") << "no-such-platform"
                                                  << "";
}

void TestProgramStart::noDisplayIsToldInOneLine() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QTemporaryDir home;
    QProcessEnvironment env = programEnvironment(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display.isEmpty()) {
        env.remove(QStringLiteral("DISPLAY"));
    } else {
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    const Run run = runProgram({}, env);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QByteArray(WindowSystemStart::noDisplayLine()));
    QVERIFY(run.err.contains("skimora-cli"));
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.out.isEmpty());
    // What works without a display still does.
    const Run version = runProgram({QStringLiteral("--version")}, env);
    QCOMPARE(version.status, 0);
}

// In a child of this process: the given descriptors closed, then what the program does first.
// A file opened next must not be one of them, and what goes to standard error must not end up
// in it.
void TestProgramStart::closedDescriptorsGetTheNullDevice_data() {
    QTest::addColumn<QList<int>>("closed");
    QTest::newRow("standard error") << QList<int>{2};
    QTest::newRow("output and error") << QList<int>{1, 2};
    QTest::newRow("all three") << QList<int>{0, 1, 2};
    QTest::newRow("input only") << QList<int>{0};
    QTest::newRow("none") << QList<int>{};
}

void TestProgramStart::closedDescriptorsGetTheNullDevice() {
    QFETCH(QList<int>, closed);
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("opened later")));
    std::fflush(nullptr);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        for (int fd : closed) {
            close(fd);
        }
        ensureStandardDescriptors();
        int status = 0;
        for (int fd = 0; fd <= 2; ++fd) {
            status |= fcntl(fd, F_GETFD) == -1 ? 1 : 0;
        }
        const int later = open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        status |= later <= 2 ? 2 : 0;
        if (closed.contains(2)) {
            const char line[] = "a line for standard error\n";
            (void)!write(2, line, sizeof line - 1);
        }
        close(later);
        _exit(status);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QFile later(QString::fromLocal8Bit(file));
    QVERIFY(later.open(QIODevice::ReadOnly));
    QCOMPARE(later.readAll(), QByteArray());
}

// The program itself, started with all three closed, has them on the null device from its start.
void TestProgramStart::programStartedWithClosedStreams() {
    QTemporaryDir home;
    QProcess p;
    p.setProcessEnvironment(programEnvironment(home));
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" <&- >&- 2>&-"),
                                   QStringLiteral(SKIMORA_PROGRAM)});
    QVERIFY(p.waitForStarted());
    const qint64 pid = p.processId();
    const QString program = QFileInfo(QStringLiteral(SKIMORA_PROGRAM)).canonicalFilePath();
    // Once sh has become the program and the program has gone on to make its window.
    QTRY_COMPARE_WITH_TIMEOUT(
        QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath(), program, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).count() > 6, 20000);
    for (int fd = 0; fd <= 2; ++fd) {
        QCOMPARE(openOn(pid, fd), QStringLiteral("/dev/null"));
    }
    p.terminate();
    QVERIFY(p.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
