// The settings file as a person may have edited it: values taken as they stand, names in any
// letter case, any line ends, and every byte that is not ours left as it was when Exit writes
// the proxy; a file that was not read is never written over.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "ProfileText.h"
#include "Settings.h"
#include "support/AsOrdinaryUser.h"

using namespace skimora;
using skimora::test::AsOrdinaryUser;

namespace {

// Truncating means a second call on the same path leaves none of the earlier bytes. A failed check
// marks the test as failed but returns only from this helper, so by default the calling test runs
// on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QFile buffers what is written; its destructor closes and flushes it, so the bytes are on
    // disk when the helper returns.
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives "".
// exitRewritesOnlyItsKeys_data uses the same text for "no file beforehand".
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A file of `size` bytes that starts with `start`; the rest takes no disk.
void writeSparse(const QString& path, const QByteArray& start, qint64 size) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(start), qint64(start.size()));
    // Growing the file past the written bytes fills the gap with zeros. The callers' `start` ends
    // in a line end, so the zeros form a line of their own and do not run into the last value.
    QVERIFY(f.resize(size));
}

// Exit as the window does it: the boxes filled from the file, then given these texts.
void exitWith(const QString& path, const QString& host, const QString& port) {
    // The file is read again on each call, so the writer compares the texts with what stands in
    // the file at that moment. Tests that need time to pass between reading and writing call the
    // two functions themselves.
    writeProxySettings(path, readSettingsFile(path), {host, port});
}

// The mark is joined to the text at run time; inside one literal, a hex digit right after \xBF
// would be taken into the escape.
const QByteArray kBom = "\xEF\xBB\xBF";
// The bound is inclusive: a file of kLimit bytes is read and one of kLimit + 1 is refused. It is
// signed to match the sizes QFile takes and returns.
constexpr qint64 kLimit = qint64(kMaxSettingsFileSize);

}  // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data fills the
// table for the slot of the same name. Each row works in its own temporary folder, so no row
// depends on what another left behind.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void readsValuesAsTheyStand_data();
    void readsValuesAsTheyStand();
    void whatIsNotReadIsNeverWritten_data();
    void whatIsNotReadIsNeverWritten();
    void exitRewritesOnlyItsKeys_data();
    void exitRewritesOnlyItsKeys();
    void unchangedValuesKeepTheirBytes_data();
    void unchangedValuesKeepTheirBytes();
    void valueNeverSpansLines_data();
    void valueNeverSpansLines();
    void largeFileIsReadAndRewrittenWhole();
    void linkStaysALink();
    void exitWritesOnlyTheUsersFileOrAChange_data();
    void exitWritesOnlyTheUsersFileOrAChange();
    void fileProtectionIsHonoured_data();
    void fileProtectionIsHonoured();
};

// An empty expected text stands both for a key that was not found and for one with an empty value;
// the boxes show the two alike.
void TestSettings::readsValuesAsTheyStand_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::newRow("as written") << QByteArray(
                                       "[Data]\nKeyProxyHost=proxy.example\nKeyProxyPort=3128\n")
                                << "proxy.example"
                                << "3128";
    // An ini reader such as QSettings would split these values into lists. The port is not parsed
    // as a number either: "80, 81" comes back as text.
    QTest::newRow("commas are text")
        << QByteArray("[Data]\nKeyProxyHost=proxy.example, second\nKeyProxyPort=80, 81\n")
        << "proxy.example, second"
        << "80, 81";
    // QSettings would strip the quotes and decode @Rect(...) into a rectangle; here both must
    // reach the boxes unchanged.
    QTest::newRow("quotes and @ are text")
        << QByteArray("[Data]\nKeyProxyHost=\"quoted host\"\nKeyProxyPort=@Rect(1 2 3 4)\n")
        << "\"quoted host\""
        << "@Rect(1 2 3 4)";
    // With the C++ escapes undone, the file holds a\tb\x41 with real backslashes, which must not
    // turn into a tab and an "A". The port is a single backslash at the end of its line and does
    // not continue that line.
    QTest::newRow("backslashes are text")
        << QByteArray("[Data]\nKeyProxyHost=a\\tb\\x41\nKeyProxyPort=\\\n") << "a\\tb\\x41"
        << "\\";
    QTest::newRow("names in any case")
        << QByteArray("[data]\nkeyproxyhost=lower.example\nKEYPROXYPORT=8080\n") << "lower.example"
        << "8080";
    // Blanks are dropped around the brackets, inside them, around the key and around the value,
    // tabs included.
    QTest::newRow("blanks around names and values")
        << QByteArray("  [ Data ]  \n\t KeyProxyHost \t=  spaced.example \t\nKeyProxyPort= 1 \n")
        << "spaced.example"
        << "1";
    QTest::newRow("CR LF lines") << QByteArray(
                                        "[Data]\r\nKeyProxyHost=crlf.example\r\nKeyProxyPort=9\r\n")
                                 << "crlf.example"
                                 << "9";
    // If a lone CR did not end a line, this whole file would be one line starting with [Other] and
    // neither value would be found. The host in [Other] comes first, so it also shows that
    // sections are told apart.
    QTest::newRow("lone CR lines")
        << QByteArray(
               "[Other]\rKeyProxyHost=other\r[Data]\rKeyProxyHost=cr.example\rKeyProxyPort=8")
        << "cr.example"
        << "8";
    QTest::newRow("mixed line ends")
        << QByteArray("; note\r\n[Data]\rKeyProxyHost=mixed.example\nKeyProxyPort=7\r\n")
        << "mixed.example"
        << "7";
    // Were the mark not skipped, the first line would not start with "[", the section would be
    // missed and the host would come out empty.
    QTest::newRow("byte-order mark") << kBom + "[Data]\r\nKeyProxyHost=bom.example\r\n"
                                     << "bom.example"
                                     << "";
    // After the first line the same three bytes are ordinary text: they become part of the key's
    // name, which then no longer matches.
    QTest::newRow("byte-order mark only at the start")
        << QByteArray("[Data]\n" + kBom + "KeyProxyHost=inside.example\n") << ""
        << "";
    QTest::newRow("no final line end") << QByteArray("[Data]\nKeyProxyPort=77") << ""
                                       << "77";
    // A second [Data] is not merged into the first. Its port 2 is therefore not seen, and the port
    // box stays empty.
    QTest::newRow("the first key and the first section count")
        << QByteArray("[Data]\nKeyProxyHost=first\nKeyProxyHost=second\n[Data]\nKeyProxyPort=2\n")
        << "first"
        << "";
    // The host appears before any section, in another section and behind a comment sign, and none
    // of these counts. The port skips its commented 1 and gives 2.
    QTest::newRow("other sections and comments")
        << QByteArray(
               "KeyProxyHost=before.example\n[Other]\nKeyProxyHost=other.example\n[Data]\n"
               ";KeyProxyHost=comment.example\n#KeyProxyPort=1\nKeyProxyPort=2\n")
        << ""
        << "2";
    QTest::newRow("an empty value") << QByteArray("[Data]\nKeyProxyHost=\nKeyProxyPort=   \n") << ""
                                    << "";
    // The byte E9 followed by "." is not valid UTF-8, so the value must fall back to Latin-1,
    // where E9 is the same letter that C3 A9 spells in the next row.
    QTest::newRow("a Latin-1 byte") << QByteArray("[Data]\nKeyProxyHost=caf\xe9.example\n")
                                    << QString::fromLatin1("caf\xe9.example") << "";
    QTest::newRow("UTF-8") << QByteArray("[Data]\nKeyProxyHost=caf\xc3\xa9.example\n")
                           << QString::fromUtf8("caf\xc3\xa9.example") << "";
    // "[Data" without its closing bracket opens no section, and lines with no usable name are
    // passed over. The key ends at the first "=", so KeyProxyHost=x=y gives "x=y".
    QTest::newRow("lines the ini reader refuses")
        << QByteArray("[Data\n=\n\x01\x02\n[Data]\n==\nKeyProxyHost=x=y\n\"\n") << "x=y"
        << "";
    // A person's file with a long comment is still a text file.
    QTest::newRow("a comment line of 2 MiB")
        << "; " + QByteArray(2 << 20, 'c') + "\n[Data]\nKeyProxyHost=proxy.lan\n"
        << "proxy.lan"
        << "";
}

void TestSettings::readsValuesAsTheyStand() {
    QFETCH(QByteArray, file);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    writeBytes(path, file);
    const SettingsFile read = readSettingsFile(path);
    // Empty boxes are a valid result in several rows, so the state is checked first: it tells a
    // file that was read without finding a value from one that was refused.
    QCOMPARE(read.state, SettingsFile::State::Read);
    QCOMPARE(read.shown().host, host);
    QCOMPARE(read.shown().port, port);
    // The one-step function must agree with reading the file and then asking for what is shown.
    QCOMPARE(readProxySettings(path).host, host);
}

// `kind` selects how the test sets up the path. Both reasons are compared as exact text, so a
// change of wording in the messages has to be made here too.
void TestSettings::whatIsNotReadIsNeverWritten_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("state");           // SettingsFile::State at the start
    QTest::addColumn<QString>("reason");      // what Exit says after "Unable to write to <file>"
    QTest::addColumn<QString>("readReason");  // why it was not read, after the file's name
    const auto refused = int(SettingsFile::State::Refused);
    QTest::newRow("larger than 16 MiB") << "over" << refused << ": it is larger than 16 MiB"
                                        << "larger than 16 MiB";
    QTest::newRow("a FIFO") << "fifo" << refused << ": it is a pipe, not a file"
                            << "a pipe, not a file";
    QTest::newRow("a folder") << "folder" << refused << ": it is a folder, not a file"
                              << "a folder, not a file";
    QTest::newRow("unreadable") << "unreadable" << refused
                                << ": it cannot be read (Permission denied)"
                                << "cannot be read (Permission denied)";
    // Read at the start, then grown past the bound before Exit.
    QTest::newRow("grown past 16 MiB")
        << "grows" << int(SettingsFile::State::Read) << ": it is larger than 16 MiB" << QString();
}

// A file refused for its size or kind reads as empty boxes, and Exit leaves it untouched and
// says why, instead of writing the empty boxes over the user's proxy.
void TestSettings::whatIsNotReadIsNeverWritten() {
    QFETCH(QString, kind);
    QFETCH(int, state);
    QFETCH(QString, reason);
    QFETCH(QString, readReason);
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    const QByteArray keys = "[Data]\nKeyProxyHost=proxy.lan\nKeyProxyPort=3128\n";
    const QByteArray local = QFile::encodeName(path);
    // The last branch serves two kinds, "unreadable" and "grows": both begin as an ordinary file
    // holding the keys.
    if (kind == "over") {
        // The keys stand at the very start, so a reader that took only the first part of the file
        // would show proxy.lan, and the check for empty boxes would fail.
        writeSparse(path, keys, kLimit + 1);
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(local.constData(), 0600), 0);  // nobody writes: a blocking open hangs
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        writeBytes(path, keys);
    }
    if (kind == "unreadable") {
        // The owner may still write but not read. The mode therefore does not by itself stop an
        // owner from overwriting the file; the refused state has to. It is set only after the keys
        // are written.
        QCOMPARE(::chmod(local.constData(), 0200), 0);
    }
    QString failure;
    {
        // Only one row needs the change of user, hence the optional. It ends with this block,
        // before the chmod and the reads further down.
        std::optional<AsOrdinaryUser> user;
        if (kind == "unreadable") {
            // QTemporaryDir makes its folder for the owner alone. Without the search bit for
            // others, the failure would come from the folder and not from the file's own mode.
            // This must precede the change of user, since only the owner or root may change the
            // mode.
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
            user.emplace();
            if (!user->bound()) {
                QSKIP("cannot leave root's rights, which pass every permission");
            }
        }
        // This result is kept and handed to the writer later, as the window would do between start
        // and Exit.
        const SettingsFile read = readSettingsFile(path);
        QCOMPARE(int(read.state), state);
        QCOMPARE(read.reason, readReason);
        if (read.state == SettingsFile::State::Refused) {
            QCOMPARE(read.shown().host, QString());
            QCOMPARE(read.shown().port, QString());
        } else {
            QCOMPARE(read.shown().host, QStringLiteral("proxy.lan"));
        }
        // The file grows between the read and the write, so `read` still says Read. The writer
        // must look at the file again and not rely on that state. The same keys are written at the
        // start, which lets the check of the first bytes below serve this row too.
        if (kind == "grows") {
            writeSparse(path, keys, kLimit + 1);
        }
        // The typed values differ from those shown, so there is a real change to write. If nothing
        // is thrown, `failure` stays empty and the comparison after the block fails: each row
        // requires the exception.
        try {
            writeProxySettings(path, read, {"typed.example", "1"});
        } catch (const std::runtime_error& e) {
            failure = QString::fromStdString(e.what());
        }
    }
    QCOMPARE(failure, "Unable to write to " + QDir::toNativeSeparators(path) + reason);
    struct stat st {};
    // lstat looks at the entry itself and not through a link, so an object swapped for a link to
    // something similar would be noticed.
    QCOMPARE(::lstat(local.constData(), &st), 0);
    if (kind == "fifo") {
        QVERIFY(S_ISFIFO(st.st_mode));
    } else if (kind == "folder") {
        QVERIFY(S_ISDIR(st.st_mode));
    } else {
        QVERIFY(S_ISREG(st.st_mode));
        // The "unreadable" row needs its read permission back before the test can look at the
        // bytes.
        QCOMPARE(::chmod(local.constData(), 0600), 0);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the first bytes are compared, which avoids loading 16 MiB; the size is checked
        // separately.
        QCOMPARE(f.read(keys.size()), keys);
        QCOMPARE(f.size(), kind == "unreadable" ? qint64(keys.size()) : kLimit + 1);
    }
    // A temporary file left by a refused write would show up in this list. System is needed for
    // the FIFO to be listed at all, while Files leaves out folders, hence the empty list for that
    // kind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             kind == "folder" ? QStringList() : QStringList{"skimini"});
}

void TestSettings::exitRewritesOnlyItsKeys_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("after");
    // The folder around the file is missing as well, so the writer has to create both. With no
    // line end to copy from, it uses LF.
    QTest::newRow("no file") << QByteArray("<missing>") << "proxy.example"
                             << "3128"
                             << QByteArray(
                                    "[Data]\nKeyProxyHost=proxy.example\nKeyProxyPort=3128\n");
    // The boxes are unchanged here, yet both keys are written: a key missing from the section is
    // added even when its value is empty.
    QTest::newRow("empty boxes") << QByteArray("") << ""
                                 << "" << QByteArray("[Data]\nKeyProxyHost=\nKeyProxyPort=\n");
    QTest::newRow("values replaced in place")
        << QByteArray("[Data]\nKeyProxyPort=1\nKeyProxyHost=old\n") << "new"
        << "2" << QByteArray("[Data]\nKeyProxyPort=2\nKeyProxyHost=new\n");
    // The bytes up to and including "=" stay, and all that follows on the line is replaced, so "
    // keyproxyhost = old" becomes "  keyproxyhost =h.example". The port in [After] is not ours; a
    // new one goes in after Other=2.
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
    // The last line must first be given an end, or "[Data]" would be glued to "a=b".
    QTest::newRow("no final line end")
        << QByteArray("[Other]\na=b") << "h"
        << "1" << QByteArray("[Other]\na=b\n[Data]\nKeyProxyHost=h\nKeyProxyPort=1\n");
    // Both keys exist, so only their values change and the last line remains without an end.
    QTest::newRow("no final line end, nothing added")
        << QByteArray("[Data]\nKeyProxyPort=1\nKeyProxyHost=old") << "new"
        << "2" << QByteArray("[Data]\nKeyProxyPort=2\nKeyProxyHost=new");
    QTest::newRow("CR LF file")
        << QByteArray("[Data]\r\nKeyProxyHost=old\r\n[Other]\r\n") << "new"
        << "5" << QByteArray("[Data]\r\nKeyProxyHost=new\r\nKeyProxyPort=5\r\n[Other]\r\n");
    // The added host line ends in CR LF like the first line of the file, and goes above the blank
    // line. The file's own last line still gets no end.
    QTest::newRow("CR LF file, blank lines and a last line without end")
        << QByteArray("; c\r\n[Data]\r\nkeyproxyport = 7\r\n\r\n[Other]\r\nKeyProxyHost=x") << "h"
        << "p"
        << QByteArray(
               "; c\r\n[Data]\r\nkeyproxyport =p\r\nKeyProxyHost=h\r\n\r\n[Other]\r\n"
               "KeyProxyHost=x");
    QTest::newRow("CR file stays CR")
        << QByteArray("[Data]\rKeyProxyHost=old\r[Other]\ra=b\r") << "new"
        << "5" << QByteArray("[Data]\rKeyProxyHost=new\rKeyProxyPort=5\r[Other]\ra=b\r");
    QTest::newRow("CR file without the section")
        << QByteArray("; note\r") << "h"
        << "1" << QByteArray("; note\r[Data]\rKeyProxyHost=h\rKeyProxyPort=1\r");
    // The replaced host keeps its own LF. The added port takes CR LF from the first line, although
    // the line just above it ends in LF.
    QTest::newRow("mixed line ends kept, added lines end as the first")
        << QByteArray("[Data]\r\nKeyProxyHost=old\n[Other]\ra=b") << "new"
        << "5" << QByteArray("[Data]\r\nKeyProxyHost=new\nKeyProxyPort=5\r\n[Other]\ra=b");
    // The writer has to skip the mark when it looks for the section, as the reader does; otherwise
    // it would append a second [Data].
    QTest::newRow("byte-order mark kept, no second section")
        << kBom + "[Data]\r\nKeyProxyHost=old\r\n"
        << "new"
        << "5" << kBom + "[Data]\r\nKeyProxyHost=new\r\nKeyProxyPort=5\r\n";
    // The mark alone does not count as an unfinished line, so no line end is put between it and
    // the section.
    QTest::newRow("byte-order mark alone")
        << kBom << "h"
        << "1" << kBom + "[Data]\nKeyProxyHost=h\nKeyProxyPort=1\n";
    // The writer must edit the same key that the reader shows. The second host "b" and the port in
    // [DATA] stay as they are, and the new port goes to the end of the first section.
    QTest::newRow("only the first section and key")
        << QByteArray("[Data]\nKeyProxyHost=a\nKeyProxyHost=b\n[DATA]\nKeyProxyPort=c\n") << "n"
        << "p"
        << QByteArray(
               "[Data]\nKeyProxyHost=n\nKeyProxyHost=b\nKeyProxyPort=p\n[DATA]\nKeyProxyPort=c\n");
    QTest::newRow("lines the ini reader refuses")
        << QByteArray("[Data\n\x01\x02\n=\n[Data]\n\"\nKeyProxyHost=x\n") << "h"
        << "1" << QByteArray("[Data\n\x01\x02\n=\n[Data]\n\"\nKeyProxyHost=h\nKeyProxyPort=1\n");
    // No quotes or escapes are added, because the reader would show them as part of the value.
    QTest::newRow("commas and quotes written as typed")
        << QByteArray("") << "a, b"
        << "\"80\"" << QByteArray("[Data]\nKeyProxyHost=a, b\nKeyProxyPort=\"80\"\n");
    // The whole file is read and edited: a long line is a line like any other.
    const QByteArray longComment = "; " + QByteArray(200000, 'c');
    QTest::newRow("a long comment kept")
        << QByteArray(longComment + "\n[Data]\nKeyProxyHost=old\n") << "h"
        << "2" << QByteArray(longComment + "\n[Data]\nKeyProxyHost=h\nKeyProxyPort=2\n");
    QTest::newRow("a long value of ours replaced")
        << QByteArray("[Data]\nKeyProxyHost=" + QByteArray(200000, 'x') + "\nKeyProxyPort=1\n")
        << "h"
        << "2" << QByteArray("[Data]\nKeyProxyHost=h\nKeyProxyPort=2\n");
}

void TestSettings::exitRewritesOnlyItsKeys() {
    QFETCH(QByteArray, before);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("config/skimini");
    // For the marker neither the folder nor the file is made; an empty `before` does create an
    // empty file.
    if (before != "<missing>") {
        QDir().mkpath(dir.filePath("config"));
        writeBytes(path, before);
    }
    exitWith(path, host, port);
    QCOMPARE(readBytes(path), after);
    // What was typed must come back at the next start. This holds for rows whose texts have no
    // outer blanks and no line breaks, since reading trims the former and writing replaces the
    // latter.
    const ProxySettings read = readProxySettings(path);
    QCOMPARE(read.host, host);
    QCOMPARE(read.port, port);
}

void TestSettings::unchangedValuesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("host");  // "=" : the box as it was filled
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("after");
    // Neither E9 before "." nor B0 after "8" is valid UTF-8, so writing back the decoded text as
    // UTF-8 would change both values.
    const QByteArray latin1 = "[Data]\nKeyProxyHost=caf\xe9.lan\nKeyProxyPort=8\xb0\n";
    QTest::newRow("Latin-1 bytes, nothing changed") << latin1 << "="
                                                    << "=" << latin1;
    QTest::newRow("Latin-1 port kept, host changed")
        << latin1 << "new.lan"
        << "=" << QByteArray("[Data]\nKeyProxyHost=new.lan\nKeyProxyPort=8\xb0\n");
    // Values are compared as text and not as bytes. The typed letter equals the one shown, so the
    // single byte E9 stays and does not become C3 A9.
    QTest::newRow("the same text typed anew is the same value")
        << latin1 << QString::fromLatin1("caf\xe9.lan") << "=" << latin1;
    // Only the changed host is encoded anew. The port keeps its B0, so the file then holds both
    // encodings.
    QTest::newRow("a changed value is written as UTF-8")
        << latin1 << QString::fromLatin1("caf\xe9s.lan") << "="
        << QByteArray("[Data]\nKeyProxyHost=caf\xc3\xa9s.lan\nKeyProxyPort=8\xb0\n");
    const QByteArray utf8 = "[Data]\r\nKeyProxyHost=\xc3\xa9t\xc3\xa9.lan\r\nKeyProxyPort=1\r\n";
    QTest::newRow("UTF-8 bytes, nothing changed") << utf8 << "="
                                                  << "=" << utf8;
    // The literal is split because "b" is a hex digit and would otherwise be read as part of \x7f.
    // An unchanged value skips the replacing of characters that a typed one goes through.
    const QByteArray control =
        "[Data]\nKeyProxyHost=a\x01\x7f"
        "b\nKeyProxyPort=1\n";
    QTest::newRow("control bytes that stand in the file") << control << "="
                                                          << "=" << control;
}

// Exit without a change writes back every byte it read: a value is rewritten only when the
// user changed it.
void TestSettings::unchangedValuesKeepTheirBytes() {
    QFETCH(QByteArray, before);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    writeBytes(path, before);
    const SettingsFile read = readSettingsFile(path);
    const ProxySettings shown = read.shown();
    // "=" is swapped for the text shown from the same `read` that the writer gets, so it stands
    // for a box the user did not touch.
    writeProxySettings(path, read,
                       {host == "=" ? shown.host : host, port == "=" ? shown.port : port});
    QCOMPARE(readBytes(path), after);
}

void TestSettings::valueNeverSpansLines_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("LF") << "proxy.lan\n[Other]" << QByteArray("proxy.lan [Other]");
    QTest::newRow("CR") << "proxy.lan\r[Other]" << QByteArray("proxy.lan [Other]");
    // Characters are replaced one by one, so the CR LF pair leaves two blanks.
    QTest::newRow("CR LF") << "proxy.lan\r\n[Other]" << QByteArray("proxy.lan  [Other]");
    // On a line of its own, the pasted 666 would come before the real port key or displace it, and
    // the first key in the section is the one that counts.
    QTest::newRow("a key pasted behind")
        << "proxy.lan\nKeyProxyPort=666" << QByteArray("proxy.lan KeyProxyPort=666");
    // The NUL is added as a QChar because inside the literal it would end the string early.
    QTest::newRow("vertical tab, form feed, NUL")
        << QString::fromLatin1("a\vb\fc") + QChar(0) + "d" << QByteArray("a b c d");
    // These are U+0085, U+2028 and U+2029, each replaced by one blank; the last leaves a blank at
    // the end of the written value. The literal is split so that "b" and "c" are not read as hex
    // digits of the escapes before them.
    QTest::newRow("Unicode line ends") << QString::fromUtf8(
                                              "a\xc2\x85"
                                              "b\xe2\x80\xa8"
                                              "c\xe2\x80\xa9")
                                       << QByteArray("a b c ");
    QTest::newRow("a tab stays") << "a\tb" << QByteArray("a\tb");
}

// Line breaks typed or pasted into a box become blanks: the port key stays in its section,
// where the next start finds it.
void TestSettings::valueNeverSpansLines() {
    QFETCH(QString, host);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    // The port in [Other] must still be 9 afterwards, which shows that the edit stayed within
    // [Data].
    writeBytes(path, "[Data]\nKeyProxyHost=old\nKeyProxyPort=1\n[Other]\nKeyProxyPort=9\n");
    exitWith(path, host, "3128");
    QCOMPARE(readBytes(path),
             "[Data]\nKeyProxyHost=" + written + "\nKeyProxyPort=3128\n[Other]\nKeyProxyPort=9\n");
    QCOMPARE(readProxySettings(path).port, QStringLiteral("3128"));
}

void TestSettings::largeFileIsReadAndRewrittenWhole() {
    // Far over a megabyte, yet read at the start, and Exit keeps every byte of it.
    QTemporaryDir dir;
    const QString path = dir.filePath("skimini");
    QByteArray filler;
    // The filler stands before [Data], so both the section and the key lie more than 3 MiB into
    // the file, and a reader that stopped early would miss them.
    for (int i = 0; filler.size() <= 3 * 1024 * 1024; ++i) {
        filler += "line" + QByteArray::number(i) + "=value\n";
    }
    writeBytes(path, filler + "[Data]\nKeyProxyHost=old\n");
    QCOMPARE(readProxySettings(path).host, QStringLiteral("old"));
    exitWith(path, "new", "1");
    QCOMPARE(readBytes(path), filler + "[Data]\nKeyProxyHost=new\nKeyProxyPort=1\n");
    // At the bound itself, still read.
    writeSparse(path, "[Data]\nKeyProxyHost=edge\n", kLimit);
    // The state is checked apart from the value because a refused file would only show an empty
    // host.
    QCOMPARE(readSettingsFile(path).state, SettingsFile::State::Read);
    QCOMPARE(readProxySettings(path).host, QStringLiteral("edge"));
}

void TestSettings::linkStaysALink() {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.ini");
    const QString link = dir.filePath("skimini");
    writeBytes(real, "[Data]\nKeyProxyHost=old\n");
    QVERIFY(QFile::link(real, link));
    exitWith(link, "new", "2");
    // Renaming a new file over the link's path would leave a regular file there and the old text
    // in real.ini. This check and the next one catch each half of that.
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
    // Owner and others get the same rights, so the result does not depend on whether the test's
    // user owns the files or has stepped down from root.
    const auto everyone = [](bool write) {
        QFileDevice::Permissions p = QFile::ReadOwner | QFile::ReadOther;
        return write ? p | QFile::WriteOwner | QFile::WriteOther : p;
    };
    // The outer folder needs the execute bit for others, or a different user could not reach the
    // inner folder at all. The files are already in place when the rights are narrowed.
    QVERIFY(QFile::setPermissions(
        dir.path(), everyone(false) | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(folder,
                                  everyone(folderWritable) | QFile::ExeOwner | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(path, everyone(fileWritable)));
    QString failure;
    {
        // The lowered rights last for this block only; the permissions below are changed and the
        // file is read after it ends.
        const AsOrdinaryUser user;
        if (!user.bound()) {
            QSKIP("cannot leave root's rights, which pass every permission");
        }
        try {
            exitWith(path, "new", "3");
        } catch (const std::runtime_error& e) {
            failure = QString::fromStdString(e.what());
        }
    }
    // The folder becomes writable again so that QTemporaryDir can remove the file inside it.
    QFile::setPermissions(folder, everyone(true) | QFile::ExeOwner);
    if (written) {
        QCOMPARE(failure, QString());
        QCOMPARE(readBytes(path), QByteArray("[Data]\nKeyProxyHost=new\nKeyProxyPort=3\n"));
    } else {
        // The old text must survive even though the folder would allow a new file to be renamed
        // over it. No reason follows the path here, unlike in the rows of
        // whatIsNotReadIsNeverWritten.
        QCOMPARE(failure, "Unable to write to " + QDir::toNativeSeparators(path));
        QCOMPARE(readBytes(path), QByteArray("[Data]\nKeyProxyHost=old\n"));
    }
    // Neither the write in place nor the failed one may leave a temporary file behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"skimini"});
}

void TestSettings::exitWritesOnlyTheUsersFileOrAChange_data() {
    QTest::addColumn<QString>("own");   // what stands at the user's path
    QTest::addColumn<QString>("port");  // the port box; the host box stays as filled
    QTest::addColumn<bool>("writes");
    // 28461 is the port the test puts into the installed file, so here the boxes are unchanged and
    // the user has nothing at their path: no file should appear.
    QTest::newRow("no file, the default unchanged") << "none"
                                                    << "28461" << false;
    QTest::newRow("no file, the port changed") << "none"
                                               << "8080" << true;
    // Emptying a box is a change like any other, not a sign that there is nothing to save.
    QTest::newRow("no file, the port emptied") << "none"
                                               << "" << true;
    QTest::newRow("the user's file, unchanged") << "file"
                                                << "28461" << true;
    // A plain test for existence follows the link and reports nothing there; the link itself must
    // count as the user's.
    QTest::newRow("a link to nowhere at the user's path") << "dangling link"
                                                          << "28461" << true;
    QTest::newRow("a FIFO at the user's path") << "fifo"
                                               << "28461" << true;
}

// The boxes were filled from the installed default; what the user has at their own path, or
// a change, decides. A FIFO there is the user's file too: Exit then says why it is refused.
void TestSettings::exitWritesOnlyTheUsersFileOrAChange() {
    QFETCH(QString, own);
    QFETCH(QString, port);
    QFETCH(bool, writes);
    QTemporaryDir dir;
    const QString installed = dir.filePath("installed");
    writeBytes(installed, "[Data]\nKeyProxyHost=127.0.0.1\nKeyProxyPort=28461\n");
    const QString path = dir.filePath("skimini");
    if (own == "file") {
        // The bytes equal those of the installed file, so only the presence of the user's own file
        // separates this row from the first.
        writeBytes(path, "[Data]\nKeyProxyHost=127.0.0.1\nKeyProxyPort=28461\n");
    } else if (own == "dangling link") {
        QVERIFY(QFile::link(dir.filePath("nowhere"), path));
    } else if (own == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    const SettingsFile read = readSettingsFile(own == "none" ? installed : path);
    // Only the returned decision is checked; the test does not look at the files afterwards.
    QCOMPARE(skimora::exitWritesSettings(path, read, {QStringLiteral("127.0.0.1"), port}), writes);
}

// This main function creates a QCoreApplication, so the tests run without a display. The moc
// include after it is needed because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
