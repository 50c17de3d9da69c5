// The run's reading of the scratch file: its bytes as they stand, its first 32 MiB at most,
// and nothing that is no plain file.
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>

#include "PageFile.h"
#include "support/PageText.h"

using namespace skimora;
using skimora::test::bytes;
using skimora::test::linesOf;

class TestPageFile : public QObject {
    Q_OBJECT
private slots:
    void loadPageLinesKeepsTheBytes();
    void loadPageLinesReadsUpToTheLimit_data();
    void loadPageLinesReadsUpToTheLimit();
    void loadPageLinesOfTheDefaultLimit();
    void loadPageLinesRefusesWhatIsNoFile_data();
    void loadPageLinesRefusesWhatIsNoFile();
    void movedPageKeepsItsLines_data();
    void movedPageKeepsItsLines();
};

void TestPageFile::loadPageLinesKeepsTheBytes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath("page.tmp").toStdString();
    // The content has a CR LF, a lone CR, a lone LF and an 8-bit byte. The bytes must come back
    // unchanged, while each of the three line ends separates lines and is left out of them.
    const std::string content("one\r\ntwo\xe9\rthree\n", 16);
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is loaded. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << content;
    const PageText page = loadPageLines(path);
    QCOMPARE(bytes(page.bytes()), bytes(content));
    QCOMPARE(linesOf(page.lines()), (QByteArrayList{"one", "two\xe9", "three"}));
}

void TestPageFile::loadPageLinesReadsUpToTheLimit_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArrayList>("lines");

    using L = QByteArrayList;
    QTest::newRow("empty file") << QByteArray() << 10 << L{};
    QTest::newRow("shorter than the limit") << QByteArray("a\r\nb") << 10 << L{"a", "b"};
    QTest::newRow("exactly the limit") << QByteArray("a\r\nbcdef") << 8 << L{"a", "bcdef"};
    // The file has 10 bytes. The first 8 end with "bcdef", so the line end and the "g" behind it
    // are not read.
    QTest::newRow("longer: the first bytes") << QByteArray("a\r\nbcdef\ng") << 8 << L{"a", "bcdef"};
    QTest::newRow("cut inside a line") << QByteArray("a\nbcdef") << 4 << L{"a", "bc"};
    // The 3 bytes read are "ab" and the CR. That CR ends the line by itself and must not give an
    // empty second line.
    QTest::newRow("cut between CR and LF") << QByteArray("ab\r\nc") << 3 << L{"ab"};
    // The length is given because of the NUL inside. The lines stop at it, while the page's bytes
    // still hold all 7, as the test compares them separately.
    QTest::newRow("NUL in the part read") << QByteArray("ab\0cd\ne", 7) << 7 << L{"ab"};
}

void TestPageFile::loadPageLinesReadsUpToTheLimit() {
    QFETCH(QByteArray, content);
    QFETCH(int, limit);
    QFETCH(QByteArrayList, lines);
    QTemporaryDir dir;
    const std::string path = dir.filePath("page.tmp").toStdString();
    std::ofstream(path, std::ios::binary).write(content.constData(), content.size());
    const PageText page = loadPageLines(path, static_cast<std::size_t>(limit));
    QCOMPARE(bytes(page.bytes()), content.left(limit));
    QCOMPARE(linesOf(page.lines()), lines);
}

void TestPageFile::loadPageLinesOfTheDefaultLimit() {
    // A file one line of 16 bytes longer than the limit: the page is its first kPageByteLimit
    // bytes, the line that starts past them is not read.
    QTemporaryDir dir;
    const std::string path = dir.filePath("long.tmp").toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line = std::string(14, 'x') + "\r\n";
        // Each line has 16 bytes. With a limit of 32 MiB that makes 2097152 lines inside it and
        // one more behind. The limit has to be a multiple of 16 for the last line read to be
        // whole.
        for (std::size_t n = 0; n < kPageByteLimit / line.size() + 1; ++n) {
            out << line;
        }
        out << "beyond";
    }
    const PageText page = loadPageLines(path);
    QCOMPARE(page.bytes().size(), kPageByteLimit);
    std::size_t count = 0;
    bool allSame = true;
    for (const std::string_view line : page.lines()) {
        allSame = allSame && line == std::string(14, 'x');
        ++count;
    }
    QVERIFY(allSame);
    QCOMPARE(count, kPageByteLimit / 16);
}

void TestPageFile::loadPageLinesRefusesWhatIsNoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device") << "device";
}

// Missing files, folders, pipes and devices get the same message with the path in it, so a caller
// cannot tell the kinds apart by the text.
void TestPageFile::loadPageLinesRefusesWhatIsNoFile() {
    // A FIFO would hold the run at open(), a device such as /dev/zero never end.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    std::string path = dir.filePath("page.tmp").toStdString();
    if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("page.tmp"));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "device") {
        path = "/dev/zero";
    }
    try {
        loadPageLines(path);
        // QFAIL leaves the function by returning, so the catch below does not swallow it.
        QFAIL("it was loaded");
    } catch (const FileError& e) {
        QCOMPARE(QString::fromLatin1(e.what()), QString::fromStdString("Cannot open file " + path));
    }
}

void TestPageFile::movedPageKeepsItsLines_data() {
    QTest::addColumn<QByteArray>("content");
    // A short std::string commonly keeps its characters inside the object, so a move puts them at
    // another address. Lines that still pointed to the old place would be left dangling; the long
    // row covers text held outside the object.
    QTest::newRow("short, held inside the string") << QByteArray("one\ntwo");
    QTest::newRow("long") << QByteArray(100, 'x') + "\r\nthe last line";
}

void TestPageFile::movedPageKeepsItsLines() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const std::string path = dir.filePath("page.html").toStdString();
    std::ofstream(path, std::ios::binary).write(content.constData(), content.size());
    // The page is held by pointer so that it can be destroyed at a chosen moment, before the moved
    // page is read.
    auto source = std::make_unique<PageText>(loadPageLines(path));
    const QByteArrayList expected = linesOf(source->lines());
    PageText moved(std::move(*source));
    source.reset();  // the page moved from is gone
    QCOMPARE(linesOf(moved.lines()), expected);
    PageText assigned;
    // Move assignment is a separate path from move construction, and must likewise leave the lines
    // tied to the text they now belong to.
    assigned = std::move(moved);
    QCOMPARE(linesOf(assigned.lines()), expected);
}

QTEST_APPLESS_MAIN(TestPageFile)
#include "tst_pagefile.moc"
