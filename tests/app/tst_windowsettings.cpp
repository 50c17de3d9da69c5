// The window's settings file when a person or a fault has made it into something odd.
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <optional>

#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

}  // namespace

class TestWindowSettings : public QObject {
    Q_OBJECT
private slots:
    void exitWritesAFileTheIniReaderRefuses();
    void exitLeavesAFileItDidNotReadUntouched_data();
    void exitLeavesAFileItDidNotReadUntouched();
    void exitKeepsTheFilesOwnBytes_data();
    void exitKeepsTheFilesOwnBytes();
    void exitPinsNoInstalledDefault_data();
    void exitPinsNoInstalledDefault();
    void setupBoxesTellTheWayBack();
};

void TestWindowSettings::exitWritesAFileTheIniReaderRefuses() {
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    writeBytes(path, "[Data\n\"unclosed\n\x01\x02=\x03\n[Data]\nKeyProxyHost = kept.example\n");
    WindowFixture f(path);
    QCOMPARE(f.find<QLineEdit>("ProxyHostEdit")->text(), QStringLiteral("kept.example"));
    f.find<QLineEdit>("ProxyPortEdit")->setText("8080");
    f.form->onExitClicked();
    QCOMPARE(f.errors, QStringList());
    QCOMPARE(f.endedWith, std::optional<int>(0));
    QCOMPARE(readBytes(path), QByteArray("[Data\n\"unclosed\n\x01\x02=\x03\n[Data]\n"
                                         "KeyProxyHost =kept.example\nKeyProxyPort=8080\n"));
}

void TestWindowSettings::exitLeavesAFileItDidNotReadUntouched_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("2 GiB") << "huge"
                           << ": it is larger than 16 MiB";
    QTest::newRow("a FIFO") << "fifo"
                            << ": it is a pipe, not a file";
}

// The boxes start empty, Exit says why it does not write, the program stays open as for an
// unwritable file, and the user's proxy in the file is not written over with empty boxes.
void TestWindowSettings::exitLeavesAFileItDidNotReadUntouched() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    const QByteArray keys = "[Data]\nKeyProxyHost=proxy.lan\nKeyProxyPort=1\n";
    const qint64 huge = qint64(2) << 30;
    if (kind == "huge") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(keys);
        QVERIFY(f.resize(huge));  // sparse: 2 GiB that take no disk
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    WindowFixture f(path);
    QCOMPARE(f.find<QLineEdit>("ProxyHostEdit")->text(), QString());
    QCOMPARE(f.find<QLineEdit>("ProxyPortEdit")->text(), QString());
    f.find<QLineEdit>("ProxyPortEdit")->setText("8080");
    const QString message = "Unable to write to " + path + reason;
    f.form->onExitClicked();
    QCOMPARE(f.errors, QStringList{message});
    QCOMPARE(f.endedWith, std::optional<int>());
    // Exit may be tried again, with the same answer.
    f.find<QAction>("Exit1")->trigger();
    QCOMPARE(f.errors, (QStringList{message, message}));
    QCOMPARE(f.endedWith, std::optional<int>());
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    if (kind == "huge") {
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(qint64(st.st_size), huge);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(keys.size()), keys);
    } else {
        QVERIFY(S_ISFIFO(st.st_mode));
    }
}

void TestWindowSettings::exitKeepsTheFilesOwnBytes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("host");  // "=": the box as it was filled
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("byte-order mark, CR lines, a Latin-1 value, nothing changed")
        << QByteArray("\xEF\xBB\xBF[Data]\rKeyProxyHost=caf\xe9.lan\r") << "="
        << QByteArray("\xEF\xBB\xBF[Data]\rKeyProxyHost=caf\xe9.lan\rKeyProxyPort=8080\r");
    QTest::newRow("a line break pasted into the host")
        << QByteArray("[Data]\r\nKeyProxyHost=old\r\n[Other]\r\nKeyProxyPort=9\r\n")
        << "proxy.lan\n[Other]"
        << QByteArray(
               "[Data]\r\nKeyProxyHost=proxy.lan [Other]\r\nKeyProxyPort=8080\r\n[Other]\r\n"
               "KeyProxyPort=9\r\n");
}

// Exit writes the port and leaves every other byte as the file had it: its byte-order mark,
// its line ends, a value the user did not change; a value typed with a line break stays on
// its line, and the next start reads the port back from its section.
void TestWindowSettings::exitKeepsTheFilesOwnBytes() {
    QFETCH(QByteArray, before);
    QFETCH(QString, host);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    writeBytes(path, before);
    {
        WindowFixture f(path);
        if (host != "=") {
            f.find<QLineEdit>("ProxyHostEdit")->setText(host);
        }
        f.find<QLineEdit>("ProxyPortEdit")->setText("8080");
        f.form->onExitClicked();
        QCOMPARE(f.errors, QStringList());
        QCOMPARE(f.endedWith, std::optional<int>(0));
    }
    QCOMPARE(readBytes(path), after);
    WindowFixture next(path);
    QCOMPARE(next.find<QLineEdit>("ProxyPortEdit")->text(), QStringLiteral("8080"));
}

void TestWindowSettings::exitPinsNoInstalledDefault_data() {
    QTest::addColumn<QString>("host");  // "=": the box as it was filled
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("written");  // the user's file after Exit; "" none
    QTest::newRow("nothing changed: no file of the user's") << "="
                                                            << "=" << QByteArray();
    QTest::newRow("changed and changed back: no file") << "127.0.0.1"
                                                       << "28461" << QByteArray();
    QTest::newRow("the port changed")
        << "="
        << "8080" << QByteArray("[Data]\nKeyProxyHost=127.0.0.1\nKeyProxyPort=8080\n");
    QTest::newRow("both emptied: no proxy, kept")
        << ""
        << "" << QByteArray("[Data]\nKeyProxyHost=\nKeyProxyPort=\n");
}

// Without a file of the user's own the boxes show the installed default; Exit ends the program
// in every case, and writes the user's file only when a box shows something else.
void TestWindowSettings::exitPinsNoInstalledDefault() {
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("etc/xdg")));
    writeBytes(dir.filePath("etc/xdg/skimini"),
               "; the installed default\n[Data]\nKeyProxyHost=127.0.0.1\nKeyProxyPort=28461\n");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray configDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath("etc/xdg")));
    const auto restore = qScopeGuard([&] {
        for (const auto& [name, value] :
             {std::pair{"XDG_CONFIG_HOME", configHome}, std::pair{"XDG_CONFIG_DIRS", configDirs}}) {
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        }
    });
    ScriptedHttp http;
    std::optional<int> endedWith;
    MainWindowOptions o;
    o.executablePath = dir.filePath("bin/skimora");
    o.scratchPath = dir.filePath("cache/dizorer.tmp");
    o.endProcess = [&](int status) { endedWith = status; };
    o.http = &http;
    MainWindow form(o);
    auto* hostBox = form.findChild<QLineEdit*>("ProxyHostEdit");
    auto* portBox = form.findChild<QLineEdit*>("ProxyPortEdit");
    QCOMPARE(hostBox->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(portBox->text(), QStringLiteral("28461"));
    if (host != "=") {
        hostBox->setText(host);
    }
    if (port != "=") {
        portBox->setText(port);
    }
    form.onExitClicked();
    QCOMPARE(endedWith, std::optional<int>(0));
    const QString own = dir.filePath("config/skimini");
    QCOMPARE(QFile::exists(own), !written.isEmpty());
    if (!written.isEmpty()) {
        QCOMPARE(readBytes(own), written);
    }
}

// Each box tells, as its tooltip and so as its description to assistive tools, what the
// installed default names and how to return to it.
void TestWindowSettings::setupBoxesTellTheWayBack() {
    WindowFixture f;
    const QString wayBack = QStringLiteral(
        "Empty for no proxy. The installed default, 127.0.0.1 with port 28461, is the engine "
        "stand-in that comes with Skimora: type those two back to return to it.");
    for (const char* name : {"ProxyHostEdit", "ProxyPortEdit"}) {
        QLineEdit* box = f.find<QLineEdit>(name);
        QCOMPARE(box->toolTip(), wayBack);
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description),
                 wayBack);
    }
}

QTEST_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
