// The user's own private folder: made 0700 under any umask, an existing one taken only when it
// is a folder of the user's own that no one else may enter, never mended; the runtime folder
// passed over for the cache folder only when the runtime folder itself is unfit. And the socket
// in it: a connection is kept only when the socket file and its listener are the user's own.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "OwnSocket.h"
#include "PrivateFolder.h"
#include "support/AsOrdinaryUser.h"

using skimora::connectOwnSocket;
using skimora::makePrivateFolder;
using skimora::ownRuntimeFolder;
using skimora::OwnSocketConnection;
using skimora::userName;
using skimora::test::AsOrdinaryUser;
using Outcome = OwnSocketConnection::Outcome;

namespace {

constexpr uid_t kNobody = 65534;

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool makeFolder(const QString& path, mode_t mode) {
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 &&
           ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A socket bound at path, listening unless told not to; closed (leaving its file) when the
// holder goes.
struct BoundSocket {
    int fd = -1;
    ~BoundSocket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool bind(const QString& path) {
        sockaddr_un address{};
        QString why;
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return skimora::socketAddress(path, address, &why) &&
               ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    bool listen() { return ::listen(fd, 4) == 0; }
};

// Sets an environment variable, or unsets it for a null value, until the test's end.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const QByteArray& value)
        : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvironmentVariable() { wasSet_ ? qputenv(name_, saved_) : qunsetenv(name_); }

private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_;
};

}  // namespace

class TestPrivateFolder : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void userNames();
    void privateFolder_data();
    void privateFolder();
    void anotherUsersFolderIsRefused();
    void runtimeFolder_data();
    void runtimeFolder();
    void socketPathLength();
    void connectionKeptOnlyForTheUsersOwn_data();
    void connectionKeptOnlyForTheUsersOwn();
    void listenerOfAnotherUserIsSentNothing();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestPrivateFolder::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestPrivateFolder::cleanup() {
    dir_.reset();
}

void TestPrivateFolder::userNames() {
    QCOMPARE(userName(0), QStringLiteral("root"));
    QCOMPARE(userName(4000000000u), QStringLiteral("4000000000"));  // no such account
}

void TestPrivateFolder::privateFolder_data() {
    QTest::addColumn<QString>("setUp");    // what stands at "f" first
    QTest::addColumn<QString>("refusal");  // "" when f is taken; else a part of the reason
    QTest::addColumn<int>("modeAfter");    // of "f"
    QTest::newRow("missing: made") << "missing"
                                   << "" << 0700;
    QTest::newRow("private: taken") << "0700"
                                    << "" << 0700;
    QTest::newRow("readable by others") << "0755"
                                        << "f is open to other users (mode 0755)" << 0755;
    QTest::newRow("open to the group only") << "0710"
                                            << "open to other users (mode 0710)" << 0710;
    QTest::newRow("a link to a private folder") << "link"
                                                << "f is a link, not a folder" << 0777;
    QTest::newRow("a file") << "file"
                            << "f is not a folder" << 0600;
    QTest::newRow("missing in a folder others may write")
        << "open parent"
        << "may be written by other users (mode 1777)" << 0;
}

// Made 0700 whatever the umask; an existing folder is taken or refused as it is, never mended.
void TestPrivateFolder::privateFolder() {
    QFETCH(QString, setUp);
    QFETCH(QString, refusal);
    QFETCH(int, modeAfter);
    QString folder = path("f");
    if (setUp == "link") {
        QVERIFY(makeFolder(path("target"), 0700));
        QVERIFY(QFile::link(path("target"), folder));
    } else if (setUp == "file") {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    } else if (setUp == "open parent") {
        QVERIFY(makeFolder(path("shared"), 01777));
        folder = path("shared/f");
    } else if (setUp != "missing") {
        QVERIFY(makeFolder(folder, static_cast<mode_t>(setUp.toUInt(nullptr, 8))));
    }
    // A umask that would leave the owner nothing either.
    const mode_t umaskBefore = ::umask(0777);
    const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });

    const QString why = makePrivateFolder(folder);
    QVERIFY2(refusal.isEmpty() ? why.isEmpty() : why.contains(refusal), qPrintable(why));
    if (!refusal.isEmpty()) {
        QVERIFY2(why.startsWith(dir_->path()), qPrintable(why));  // names the folder in full
    }
    QCOMPARE(static_cast<int>(modeOf(folder)), modeAfter);
}

// The owner is named in the reason; as root the folder is given to nobody, and as nobody (root
// being the only account that can make a folder another's) root's own folder is another's.
void TestPrivateFolder::anotherUsersFolderIsRefused() {
    const QString folder = path("f");
    QVERIFY(makeFolder(folder, 0700));
    if (::geteuid() == 0) {
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
        const QString why = makePrivateFolder(folder);
        QVERIFY2(why == folder + " belongs to user nobody, not to user root", qPrintable(why));
        QVERIFY(!skimora::ownFolderRefusal(folder).isEmpty());
    } else {
        const QString why = makePrivateFolder("/");
        QVERIFY2(why.startsWith("/ belongs to user root, not to user "), qPrintable(why));
    }
}

void TestPrivateFolder::runtimeFolder_data() {
    QTest::addColumn<QString>("runtime");   // XDG_RUNTIME_DIR: "-" unset; a name in the test's
                                            // folder, made first with the mode after the colon
    QTest::addColumn<QString>("folder");    // what is taken, "" none
    QTest::addColumn<QStringList>("said");  // parts of the refusal
    QTest::newRow("the runtime folder") << "run:0700"
                                        << "run/skimora" << QStringList{};
    QTest::newRow("the runtime folder readable by all (systemd's are not, but it is the user's)")
        << "run:0755"
        << "run/skimora" << QStringList{};
    QTest::newRow("unset: the cache folder") << "-"
                                             << "cache/skimora-private" << QStringList{};
    QTest::newRow("not absolute") << "relative/run"
                                  << "cache/skimora-private" << QStringList{};
    QTest::newRow("a shared folder such as /tmp") << "run:1777"
                                                  << "cache/skimora-private" << QStringList{};
    QTest::newRow("a link to the user's own folder") << "link"
                                                     << "cache/skimora-private" << QStringList{};
    QTest::newRow("its skimora folder open to others: refused, not passed over")
        << "run:0700 skimora:0755"
        << "" << QStringList{"run/skimora is open to other users (mode 0755)"};
    QTest::newRow("no runtime and no cache folder")
        << "-"
        << "" << QStringList{"XDG_RUNTIME_DIR is not set", "cache is not a folder"};
}

void TestPrivateFolder::runtimeFolder() {
    QFETCH(QString, runtime);
    QFETCH(QString, folder);
    QFETCH(QStringList, said);
    QByteArray runtimeValue;  // null: unset
    if (runtime == "link") {
        QVERIFY(makeFolder(path("real"), 0700));
        QVERIFY(QFile::link(path("real"), path("run")));
        runtimeValue = QFile::encodeName(path("run"));
    } else if (runtime.startsWith("run:")) {
        for (const QString& part : runtime.split(' ')) {
            const QStringList nameMode = part.split(':');
            const QString at = nameMode[0] == "run" ? path("run") : path("run/" + nameMode[0]);
            QVERIFY(makeFolder(at, static_cast<mode_t>(nameMode[1].toUInt(nullptr, 8))));
        }
        runtimeValue = QFile::encodeName(path("run"));
    } else if (runtime != "-") {
        runtimeValue = runtime.toUtf8();
    }
    if (said.contains("cache is not a folder")) {
        QFile blocker(path("cache"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const EnvironmentVariable runtimeDir("XDG_RUNTIME_DIR", runtimeValue);
    const EnvironmentVariable cacheHome("XDG_CACHE_HOME", QFile::encodeName(path("cache")));

    const skimora::PrivateFolder found = ownRuntimeFolder();
    QCOMPARE(found.path, folder.isEmpty() ? QString() : path(folder));
    if (!folder.isEmpty()) {
        QCOMPARE(static_cast<int>(modeOf(found.path)), 0700);
    }
    for (const QString& part : said) {
        QVERIFY2(found.refusal.contains(part), qPrintable(found.refusal));
    }
    QCOMPARE(found.refusal.isEmpty(), said.isEmpty());
}

void TestPrivateFolder::socketPathLength() {
    sockaddr_un address{};
    QString why;
    const QString longest = "/" + QString(106, 'a');
    QVERIFY(skimora::socketAddress(longest, address, &why));
    QCOMPARE(QByteArray(address.sun_path), QFile::encodeName(longest));
    QVERIFY(!skimora::socketAddress(longest + "a", address, &why));
    QVERIFY2(why.endsWith(" is 108 bytes long; a socket's address holds at most 107"),
             qPrintable(why));
    QVERIFY(!skimora::socketAddress(QString(), address, &why));
}

void TestPrivateFolder::connectionKeptOnlyForTheUsersOwn_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("reason");  // a part of it
    QTest::newRow("a listener of the user's own") << "listening" << int(Outcome::Connected) << "";
    QTest::newRow("nothing there") << "nothing" << int(Outcome::NotListening) << "no socket at";
    QTest::newRow("a socket nothing listens on")
        << "stale" << int(Outcome::NotListening) << "nothing listens at";
    QTest::newRow("a plain file") << "file" << int(Outcome::Failed) << "is not a socket";
    QTest::newRow("a link to a listening socket")
        << "link" << int(Outcome::Failed) << "is not a socket";
    QTest::newRow("a socket file of another user")
        << "other's file" << int(Outcome::NotOwn) << "belongs to user nobody: nothing was sent";
}

void TestPrivateFolder::connectionKeptOnlyForTheUsersOwn() {
    QFETCH(QString, kind);
    QFETCH(int, outcome);
    QFETCH(QString, reason);
    const QString socket = path("s");
    BoundSocket bound;
    if (kind == "listening" || kind == "stale" || kind == "other's file") {
        QVERIFY(bound.bind(socket));
        if (kind != "stale") {
            QVERIFY(bound.listen());
        }
        if (kind == "other's file") {
            if (::geteuid() != 0) {
                QSKIP("only root can give a socket file to another user");
            }
            QCOMPARE(::chown(QFile::encodeName(socket).constData(), kNobody, kNobody), 0);
        }
    } else if (kind == "file") {
        QFile f(socket);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == "link") {
        QVERIFY(bound.bind(path("real")));
        QVERIFY(bound.listen());
        QVERIFY(QFile::link(path("real"), socket));
    }
    const OwnSocketConnection connection = connectOwnSocket(socket);
    const auto close = qScopeGuard([&] {
        if (connection.fd >= 0) {
            ::close(connection.fd);
        }
    });
    QCOMPARE(int(connection.outcome), outcome);
    QCOMPARE(connection.fd >= 0, outcome == int(Outcome::Connected));
    QVERIFY2(connection.reason.contains(reason), qPrintable(connection.reason));
    if (!reason.isEmpty()) {
        QVERIFY2(connection.reason.contains(socket), qPrintable(connection.reason));
    }
}

// The file is the user's, but the program that listens on it is not: the kernel says so, and
// the connection is dropped before a byte goes either way. The listener's user is the one that
// called listen(): the test takes nobody's identity for that call alone.
void TestPrivateFolder::listenerOfAnotherUserIsSentNothing() {
    if (::geteuid() != 0) {
        QSKIP("only root can listen as another user");
    }
    const QString socket = path("s");
    BoundSocket bound;
    QVERIFY(bound.bind(socket));
    {
        const AsOrdinaryUser nobody;
        QVERIFY(nobody.bound());
        QVERIFY(bound.listen());
    }
    const OwnSocketConnection connection = connectOwnSocket(socket);
    QCOMPARE(int(connection.outcome), int(Outcome::NotOwn));
    QCOMPARE(connection.fd, -1);
    QCOMPARE(
        connection.reason,
        "the socket " + socket + " is served by a program of user nobody: nothing was sent to it");
    // The connection that was made is closed: the listener reads its end, and no byte.
    const int accepted = ::accept4(bound.fd, nullptr, nullptr, SOCK_CLOEXEC);
    QVERIFY(accepted >= 0);
    char byte = 0;
    QCOMPARE(::recv(accepted, &byte, 1, 0), ssize_t(0));
    ::close(accepted);
}

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
