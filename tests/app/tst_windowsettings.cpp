// The window's settings file when a person or a fault has made it into something odd.
#include <unistd.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

class TestWindowSettings : public QObject {
    Q_OBJECT
private slots:
    void exitWritesAFileTheIniReaderRefuses();
    void hugeFileIsNotRead();
};

void TestWindowSettings::exitWritesAFileTheIniReaderRefuses() {
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Data\n\"unclosed\n\x01\x02=\x03\n[Data]\nKeyProxyHost = kept.example\n");
    }
    WindowFixture f(path);
    QCOMPARE(f.find<QLineEdit>("ProxyHostEdit")->text(), QStringLiteral("kept.example"));
    f.find<QLineEdit>("ProxyPortEdit")->setText("8080");
    f.form->onExitClicked();
    QCOMPARE(f.errors, QStringList());
    QCOMPARE(f.endedWith, std::optional<int>(0));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("[Data\n\"unclosed\n\x01\x02=\x03\n[Data]\n"
                                           "KeyProxyHost =kept.example\nKeyProxyPort=8080\n"));
}

void TestWindowSettings::hugeFileIsNotRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Data]\nKeyProxyHost=huge.example\nKeyProxyPort=1\n");
        QVERIFY(f.resize(qint64(2) << 30));  // sparse: 2 GiB that take no disk
    }
    WindowFixture f(path);
    QCOMPARE(f.find<QLineEdit>("ProxyHostEdit")->text(), QString());
    QCOMPARE(f.find<QLineEdit>("ProxyPortEdit")->text(), QString());
}

QTEST_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
