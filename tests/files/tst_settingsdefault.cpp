// Which settings file a program reads: the user's own wins, the installed system-wide default
// stands in for a missing one, and the first XDG configuration folder that has one is taken.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Settings.h"

using skimora::defaultSettingsPath;
using skimora::readProxySettings;
using skimora::settingsPathToRead;

class TestSettingsDefault : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileRead_data();
    void fileRead();

private:
    // Writes a settings file whose proxy host names the folder it lies in.
    void place(const QString& folder, const QString& iniName, const QString& host) const;

    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray savedHome_, savedDirs_;
};

void TestSettingsDefault::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    savedHome_ = qgetenv("XDG_CONFIG_HOME");
    savedDirs_ = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_->filePath("home")));
    qputenv("XDG_CONFIG_DIRS",
            QFile::encodeName(dir_->filePath("first") + ":" + dir_->filePath("second")));
}

void TestSettingsDefault::cleanup() {
    qputenv("XDG_CONFIG_HOME", savedHome_);
    qputenv("XDG_CONFIG_DIRS", savedDirs_);
    dir_.reset();
}

void TestSettingsDefault::place(const QString& folder, const QString& iniName,
                                const QString& host) const {
    QVERIFY(QDir().mkpath(dir_->filePath(folder)));
    QFile f(dir_->filePath(folder + "/" + iniName));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(host.isEmpty() ? QByteArray("[Data]\n")
                           : "[Data]\nKeyProxyHost=" + host.toUtf8() + "\nKeyProxyPort=1\n");
}

void TestSettingsDefault::fileRead_data() {
    QTest::addColumn<QStringList>("present");  // folders holding a skimini
    QTest::addColumn<QString>("readFrom");     // the folder of the file read
    QTest::addColumn<QString>("host");         // the proxy host read
    QTest::newRow("only the user's") << QStringList{"home"} << "home"
                                     << "home";
    QTest::newRow("the user's wins over the installed")
        << QStringList{"home", "first", "second"} << "home"
        << "home";
    QTest::newRow("none of the user's: the installed") << QStringList{"second"} << "second"
                                                       << "second";
    QTest::newRow("the first folder that has one") << QStringList{"first", "second"} << "first"
                                                   << "first";
    // An empty proxy a person saved is a choice too: it is not replaced by the default.
    QTest::newRow("the user's with no proxy still wins")
        << QStringList{"home:empty", "first"} << "home"
        << "";
    QTest::newRow("none at all: the user's path, read as empty") << QStringList{} << "home"
                                                                 << "";
    QTest::newRow("another program's name is not taken") << QStringList{"first:other"} << "home"
                                                         << "";
}

void TestSettingsDefault::fileRead() {
    QFETCH(QStringList, present);
    QFETCH(QString, readFrom);
    QFETCH(QString, host);
    for (const QString& entry : present) {
        const QString folder = entry.section(':', 0, 0);
        const QString how = entry.section(':', 1);
        place(folder, how == "other" ? "otherini" : "skimini", how == "empty" ? "" : folder);
    }
    const QString path = settingsPathToRead("skimini");
    QCOMPARE(path, dir_->filePath(readFrom + "/skimini"));
    QCOMPARE(readProxySettings(path).host, host);
    // Where Exit writes stays the user's own file, whatever was read.
    QCOMPARE(defaultSettingsPath("skimini"), dir_->filePath("home/skimini"));
}

QTEST_GUILESS_MAIN(TestSettingsDefault)
#include "tst_settingsdefault.moc"
