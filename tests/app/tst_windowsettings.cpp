// The window's settings file when a person or a fault has made it into something odd.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTest>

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

QTEST_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
