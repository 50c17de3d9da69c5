// The settings file as a person may have edited it: values taken as they stand, names in any
// letter case, and every line that is not ours left as it was when Exit writes the proxy.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "ProfileText.h"
#include "Settings.h"
#include "support/AsOrdinaryUser.h"

using namespace skimora;
using skimora::test::AsOrdinaryUser;

namespace {

// Checks how the proxy host and port are read from an ini-like file and written back into it.
// Table rows supply file bytes with the expected values or the expected bytes afterwards; each
// test puts them in a temporary folder of its own, so no file passes from one row to the next.
// Most cases go through readProxySettings and writeProxySettings on real files, while the tests of
// piece sizes and long lines drive ProfileRewriter directly in memory. Expected results are
// compared as raw bytes, so a changed blank, line end or comment counts as a failure.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A file that cannot be opened gives a marker rather than empty bytes, so a comparison tells it
// apart from an empty file.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What the rewriter makes of `before`, fed in pieces of `piece` bytes.
QByteArray rewritten(const QByteArray& before, const QString& host, const QString& port,
                     int piece) {
    std::string out;
    // The order of the pairs matters: when both keys are absent, the expected files show the host
    // line added before the port line.
    ProfileRewriter r("Data",
                      {{"KeyProxyHost", host.toStdString()}, {"KeyProxyPort", port.toStdString()}},
                      [&](std::string_view b) { out.append(b); });
    // The last piece may be shorter: 10 bytes in pieces of 4 are fed as 4, 4 and 2. Empty input
    // feeds nothing and goes straight to finish(). A piece must be at least 1, or the loop would
    // not advance.
    for (qsizetype at = 0; at < before.size(); at += piece) {
        r.feed(std::string_view(before.constData() + at,
                                std::size_t(std::min<qsizetype>(piece, before.size() - at))));
    }
    // Must come before `out` is used: only at the end of the input is it known that a key or the
    // whole section is missing and has to be added.
    r.finish();
    return QByteArray::fromStdString(out);
}

}  // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table, so the two names must stay paired.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void readsValuesAsTheyStand_data();
    void readsValuesAsTheyStand();
    void leavesLargeAndSpecialFilesUnread();
    void exitRewritesOnlyItsKeys_data();
    void exitRewritesOnlyItsKeys();
    void rewriteIsTheSameInAnyPieces();
    void longLinesPassUnread();
    void largeFileIsRewrittenWhole();
    void linkStaysALink();
    void fileProtectionIsHonoured_data();
    void fileProtectionIsHonoured();
};

void TestSettings::readsValuesAsTheyStand_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::newRow("as written") << QByteArray(
                                       "[Data]\nKeyProxyHost=proxy.example\nKeyProxyPort=3128\n")
                                << "proxy.example"
                                << "3128";
    // QSettings would split such a value into a list at the comma; here the whole text is the
    // value.
    QTest::newRow("commas are text")
        << QByteArray("[Data]\nKeyProxyHost=proxy.example, second\nKeyProxyPort=80, 81\n")
        << "proxy.example, second"
        << "80, 81";
    QTest::newRow("quotes and @ are text")
        << QByteArray("[Data]\nKeyProxyHost=\"quoted host\"\nKeyProxyPort=@Rect(1 2 3 4)\n")
        << "\"quoted host\""
        << "@Rect(1 2 3 4)";
    // After the C++ escapes are resolved, the host holds a literal backslash-t and backslash-x41,
    // not a tab and an A. The port is a single backslash just before the line end, which it must
    // not escape.
    QTest::newRow("backslashes are text")
        << QByteArray("[Data]\nKeyProxyHost=a\\tb\\x41\nKeyProxyPort=\\\n") << "a\\tb\\x41"
        << "\\";
    QTest::newRow("names in any case")
        << QByteArray("[data]\nkeyproxyhost=lower.example\nKEYPROXYPORT=8080\n") << "lower.example"
        << "8080";
    QTest::newRow("blanks around names and values")
        << QByteArray("  [ Data ]  \n\t KeyProxyHost \t=  spaced.example \t\nKeyProxyPort= 1 \n")
        << "spaced.example"
        << "1";
    QTest::newRow("CR LF lines") << QByteArray(
                                        "[Data]\r\nKeyProxyHost=crlf.example\r\nKeyProxyPort=9\r\n")
                                 << "crlf.example"
                                 << "9";
    QTest::newRow("no final line end") << QByteArray("[Data]\nKeyProxyPort=77") << ""
                                       << "77";
    // The port stays empty although the second [Data] has one: reading does not carry on into a
    // repeated section.
    QTest::newRow("the first key and the first section count")
        << QByteArray("[Data]\nKeyProxyHost=first\nKeyProxyHost=second\n[Data]\nKeyProxyPort=2\n")
        << "first"
        << "";
    QTest::newRow("other sections and comments")
        << QByteArray(
               "KeyProxyHost=before.example\n[Other]\nKeyProxyHost=other.example\n[Data]\n"
               ";KeyProxyHost=comment.example\n#KeyProxyPort=1\nKeyProxyPort=2\n")
        << ""
        << "2";
    QTest::newRow("an empty value") << QByteArray("[Data]\nKeyProxyHost=\nKeyProxyPort=   \n") << ""
                                    << "";
    // The byte E9 followed by a dot is not valid UTF-8, so it is expected to be taken as Latin-1.
    // The next row spells the same letter as the UTF-8 pair C3 A9 and must give the same text.
    QTest::newRow("a Latin-1 byte") << QByteArray("[Data]\nKeyProxyHost=caf\xe9.example\n")
                                    << QString::fromLatin1("caf\xe9.example") << "";
    QTest::newRow("UTF-8") << QByteArray("[Data]\nKeyProxyHost=caf\xc3\xa9.example\n")
                           << QString::fromUtf8("caf\xc3\xa9.example") << "";
    // "[Data" without its bracket must not count as the first section, or the real [Data] after it
    // would be passed over. The value is split off at the first equals sign only, so "x=y"
    // survives.
    QTest::newRow("lines the ini reader refuses")
        << QByteArray("[Data\n=\n\x01\x02\n[Data]\n==\nKeyProxyHost=x=y\n\"\n") << "x=y"
        << "";
}

void TestSettings::readsValuesAsTheyStand() {
    QFETCH(QByteArray, file);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    writeBytes(path, file);
    const ProxySettings read = readProxySettings(path);
    QCOMPARE(read.host, host);
    QCOMPARE(read.port, port);
}

void TestSettings::leavesLargeAndSpecialFilesUnread() {
    QTemporaryDir dir;
    // Over the limit, with the keys right at its start.
    const QString large = dir.filePath("large");
    QByteArray bytes("[Data]\nKeyProxyHost=large.example\n");
    // The two lines before the filler make the file 34 bytes larger than the limit; the filler
    // itself is one long comment line. Cutting the same bytes to the limit later leaves the host
    // line whole, so only the size differs between the two checks.
    bytes.append(QByteArray(kMaxSettingsFileSize, ';'));
    writeBytes(large, bytes);
    QCOMPARE(readProxySettings(large).host, QString());
    // Exactly at the limit is still read.
    writeBytes(large, bytes.left(kMaxSettingsFileSize));
    QCOMPARE(readProxySettings(large).host, QStringLiteral("large.example"));
    // A pipe nobody writes to would hold the program for ever (the test would time out).
    const QString fifo = dir.filePath("fifo");
    // Mode 0600 grants the test's user both reading and writing, so permissions are not what keeps
    // the pipe from being used.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(readProxySettings(fifo).host, QString());
    // Reading a special file quietly gives empty values, but writing to one must throw, so that
    // the caller learns nothing was saved.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, writeProxySettings(fifo, {"h", "p"}));
    // A folder.
    QCOMPARE(readProxySettings(dir.path()).host, QString());
}

void TestSettings::exitRewritesOnlyItsKeys_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("after");
    // The marker is not file content: the test sees it and creates neither the file nor its
    // folder.
    QTest::newRow("no file") << QByteArray("<missing>") << "proxy.example"
                             << "3128"
                             << QByteArray(
                                    "[Data]\nKeyProxyHost=proxy.example\nKeyProxyPort=3128\n");
    QTest::newRow("empty boxes") << QByteArray("") << ""
                                 << "" << QByteArray("[Data]\nKeyProxyHost=\nKeyProxyPort=\n");
    QTest::newRow("values replaced in place")
        << QByteArray("[Data]\nKeyProxyPort=1\nKeyProxyHost=old\n") << "new"
        << "2" << QByteArray("[Data]\nKeyProxyPort=2\nKeyProxyHost=new\n");
    // Everything up to and including the equals sign is kept, the indent and letter case too; what
    // follows is replaced, so "  keyproxyhost = old" becomes "  keyproxyhost =h.example" without
    // the blank. The port under [After] does not count as ours, so a new line is added at the end
    // of [Data].
    QTest::newRow("other sections, comments and order kept")
        << QByteArray(
               "; my proxies\n[Before]\nx = 1\n\n[Data]\nColour=red\n  keyproxyhost = old\n"
               "Other=2\n[After]\nKeyProxyPort=keep\n")
        << "h.example"
        << "80"
        << QByteArray(
               "; my proxies\n[Before]\nx = 1\n\n[Data]\nColour=red\n  keyproxyhost =h.example\n"
               "Other=2\nKeyProxyPort=80\n[After]\nKeyProxyPort=keep\n");
    QTest::newRow("a missing key goes to the end of its section, before its blank lines")
        << QByteArray("[data]\nKeyProxyHost=h\n\n\n[Next]\na=b\n") << "h"
        << "1" << QByteArray("[data]\nKeyProxyHost=h\nKeyProxyPort=1\n\n\n[Next]\na=b\n");
    QTest::newRow("a missing section goes to the end")
        << QByteArray("[Other]\na=b\n") << "h"
        << "1" << QByteArray("[Other]\na=b\n[Data]\nKeyProxyHost=h\nKeyProxyPort=1\n");
    // The last line must first be given a line end, or the new header would run on as "a=b[Data]".
    QTest::newRow("no final line end")
        << QByteArray("[Other]\na=b") << "h"
        << "1" << QByteArray("[Other]\na=b\n[Data]\nKeyProxyHost=h\nKeyProxyPort=1\n");
    // Both keys are replaced in place, so the file still ends without a line end.
    QTest::newRow("no final line end, nothing added")
        << QByteArray("[Data]\nKeyProxyPort=1\nKeyProxyHost=old") << "new"
        << "2" << QByteArray("[Data]\nKeyProxyPort=2\nKeyProxyHost=new");
    // The added port line takes the file's CR LF, not a bare LF.
    QTest::newRow("CR LF file")
        << QByteArray("[Data]\r\nKeyProxyHost=old\r\n[Other]\r\n") << "new"
        << "5" << QByteArray("[Data]\r\nKeyProxyHost=new\r\nKeyProxyPort=5\r\n[Other]\r\n");
    QTest::newRow("only the first section and key")
        << QByteArray("[Data]\nKeyProxyHost=a\nKeyProxyHost=b\n[DATA]\nKeyProxyPort=c\n") << "n"
        << "p"
        << QByteArray(
               "[Data]\nKeyProxyHost=n\nKeyProxyHost=b\nKeyProxyPort=p\n[DATA]\nKeyProxyPort=c\n");
    QTest::newRow("lines the ini reader refuses")
        << QByteArray("[Data\n\x01\x02\n=\n[Data]\n\"\nKeyProxyHost=x\n") << "h"
        << "1" << QByteArray("[Data\n\x01\x02\n=\n[Data]\n\"\nKeyProxyHost=h\nKeyProxyPort=1\n");
    QTest::newRow("commas and quotes written as typed")
        << QByteArray("") << "a, b"
        << "\"80\"" << QByteArray("[Data]\nKeyProxyHost=a, b\nKeyProxyPort=\"80\"\n");
}

void TestSettings::exitRewritesOnlyItsKeys() {
    QFETCH(QByteArray, before);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("config/skimini");
    // Without the file, the "config" folder is missing as well, so writeProxySettings has to
    // create both.
    if (before != "<missing>") {
        QDir().mkpath(dir.filePath("config"));
        writeBytes(path, before);
    }
    writeProxySettings(path, {host, port});
    QCOMPARE(readBytes(path), after);
    // Reading back shows that reader and writer agree on which line counts, for example when a key
    // or section is repeated.
    const ProxySettings read = readProxySettings(path);
    QCOMPARE(read.host, host);
    QCOMPARE(read.port, port);
}

void TestSettings::rewriteIsTheSameInAnyPieces() {
    const QByteArray before("; c\r\n[Data]\r\nkeyproxyport = 7\r\n\r\n[Other]\r\nKeyProxyHost=x");
    const QByteArray whole = rewritten(before, "h", "p", int(before.size()));
    // Pins the result of the single feed to known bytes; otherwise the loop below could pass with
    // every run equally wrong.
    QCOMPARE(whole,
             QByteArray("; c\r\n[Data]\r\nkeyproxyport =p\r\nKeyProxyHost=h\r\n\r\n[Other]\r\n"
                        "KeyProxyHost=x"));
    // Every size from 1 to one less than the whole is tried, so cuts fall inside names, values and
    // between a CR and its LF.
    for (int piece = 1; piece < before.size(); ++piece) {
        QCOMPARE(rewritten(before, "h", "p", piece), whole);
    }
}

void TestSettings::longLinesPassUnread() {
    // A line too long to be ours, even one that starts like our key, goes through untouched.
    const QByteArray longLine = "KeyProxyHost=" + QByteArray(ProfileRewriter::kLongLine + 10, 'x');
    const QByteArray before = "[Data]\n" + longLine + "\nKeyProxyPort=1\n";
    // With pieces of 7 the first is exactly "[Data]" and its line end, and the long line then
    // arrives in many parts. As that line does not count as the host key, a new host line is
    // expected after the port.
    for (int piece : {7, 4096, int(before.size())}) {
        QCOMPARE(rewritten(before, "h", "2", piece),
                 "[Data]\n" + longLine + "\nKeyProxyPort=2\nKeyProxyHost=h\n");
    }
}

void TestSettings::largeFileIsRewrittenWhole() {
    // Too large to be read at start, yet Exit keeps every byte of it.
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    QByteArray filler;
    // The numbered lines all differ, so a block lost, doubled or moved would show in the
    // comparison. The section comes after them, which means the whole filler has to be passed
    // through before the first change.
    for (int i = 0; filler.size() <= 3 * kMaxSettingsFileSize; ++i) {
        filler += "line" + QByteArray::number(i) + "=value\n";
    }
    writeBytes(path, filler + "[Data]\nKeyProxyHost=old\n");
    writeProxySettings(path, {"new", "1"});
    QCOMPARE(readBytes(path), filler + "[Data]\nKeyProxyHost=new\nKeyProxyPort=1\n");
}

void TestSettings::linkStaysALink() {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.ini");
    const QString link = dir.filePath("skimini");
    writeBytes(real, "[Data]\nKeyProxyHost=old\n");
    QVERIFY(QFile::link(real, link));
    writeProxySettings(link, {"new", "2"});
    // Both checks are needed: replacing the link by a plain file would leave the real file old,
    // and the link test alone would not show whether the real file was updated.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(real), QByteArray("[Data]\nKeyProxyHost=new\nKeyProxyPort=2\n"));
}

void TestSettings::fileProtectionIsHonoured_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("written");
    // The folder takes no new file: the file is rewritten in place.
    QTest::newRow("locked folder, writable file") << false << true << true;
    // The folder takes new files, so only the file's own protection stands in the way.
    QTest::newRow("writable folder, read-only file") << true << false << false;
}

void TestSettings::fileProtectionIsHonoured() {
    QFETCH(bool, folderWritable);
    QFETCH(bool, fileWritable);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString folder = dir.filePath("config");
    QDir().mkpath(folder);
    const QString path = folder + "/skimini";
    writeBytes(path, "[Data]\nKeyProxyHost=old\n");
    // Owner and other bits are set alike, so the outcome is the same whether the writer owns the
    // files or has become another user.
    const auto everyone = [](bool write) {
        QFileDevice::Permissions p = QFile::ReadOwner | QFile::ReadOther;
        return write ? p | QFile::WriteOwner | QFile::WriteOther : p;
    };
    // The execute bits let another user pass through the outer folder to reach "config"; without
    // them the write would fail for a reason the row does not test.
    QVERIFY(QFile::setPermissions(
        dir.path(), everyone(false) | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(folder,
                                  everyone(folderWritable) | QFile::ExeOwner | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(path, everyone(fileWritable)));
    QString failure;
    {
        // Lives only in this inner block, so that the permission changes and file checks below run
        // with the test's own rights again. The failure text is declared outside to outlast it.
        const AsOrdinaryUser user;
        if (!user.bound()) {
            QSKIP("cannot leave root's rights, which pass every permission");
        }
        try {
            writeProxySettings(path, {"new", "3"});
        } catch (const std::runtime_error& e) {
            failure = QString::fromStdString(e.what());
        }
    }
    // Entries can be removed only from a writable folder, so this lets the temporary folder be
    // cleaned up.
    QFile::setPermissions(folder, everyone(true) | QFile::ExeOwner);
    if (written) {
        QCOMPARE(failure, QString());
        QCOMPARE(readBytes(path), QByteArray("[Data]\nKeyProxyHost=new\nKeyProxyPort=3\n"));
    } else {
        QVERIFY2(failure.startsWith("Unable to write to "), qPrintable(failure));
        QCOMPARE(readBytes(path), QByteArray("[Data]\nKeyProxyHost=old\n"));
    }
    // Hidden files are listed too, so a temporary file left behind by either a successful or a
    // refused write would be found.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"skimini"});
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
