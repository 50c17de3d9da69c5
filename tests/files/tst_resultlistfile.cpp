/*
 * Saves and loads result lists in a temporary folder and compares the files' bytes, the grids'
 * cells and the error texts with what each data row expects. Grids come from gridOf, go to disk
 * through writeResultList and come back through readResultList, while contents and folderState
 * look at the disk without the code under test. The program also defines its own fsync, fdatasync
 * and fallocate, and static switches in FlushWatch and NoReservedRoom decide whether a call is
 * recorded, failed or passed on. Those switches are shared, so one holder of each kind may live at
 * a time. Tests about permissions set the modes first, save under AsOrdinaryUser in an inner
 * block, and put the folder's mode back behind it.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Acceptance.h"
#include "FileError.h"
#include "HarvestState.h"
#include "ResultGrid.h"
#include "ResultListFile.h"
#include "ResultListFormat.h"
#include "SaveFile.h"
#include "support/AsOrdinaryUser.h"
#include "support/PipeWriterLater.h"

using namespace skimora;
using skimora::test::AsOrdinaryUser;
using skimora::test::PipeWriterLater;

namespace {

// One result, its members in the order of the grid's columns 0, 1 and 2.
struct Row {
    std::string title;
    std::string address;
    std::string engine;
};

// A grid as the accept step leaves it: header, one row per result, the empty last row.
ResultGrid gridOf(const std::vector<Row>& rows) {
    ResultGrid grid;
    for (const Row& row : rows) {
        // The last row is filled and a fresh empty one added behind it, so this counts on a new
        // grid having its header and one empty row already. Two results take the row count from 2
        // to 3 to 4, which is the count their file carries.
        const int r = grid.rowCount() - 1;
        grid.setCell(0, r, row.title);
        grid.setCell(1, r, row.address);
        grid.setCell(2, r, row.engine);
        grid.appendRow();
    }
    return grid;
}

// The whole length is taken over, so 8-bit and control bytes survive and a failed comparison shows
// the bytes themselves.
QByteArray bytesOf(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// Column by column, the order in which the file holds its cells: a file with counts 2 and 2 and
// the lines a, b, c, d gives the list a, b, c, d.
QByteArrayList cellsOf(const ResultGrid& grid) {
    QByteArrayList cells;
    for (int c = 0; c < grid.colCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            cells << bytesOf(grid.cell(c, r));
        }
    }
    return cells;
}

// Notes every change the grid announces.
class ChangeCounter : public ResultGridObserver {
public:
    // One sum for all the announcements, since the refusal test asks only whether there was any. A
    // 0 shows that the grid was left alone, not changed and then put back.
    int changes = 0;
    void cellChanged(int, int) override { ++changes; }
    void rowsAboutToBeAppended(int, int) override { ++changes; }
    void rowsAppended() override { ++changes; }
    void aboutToReset() override { ++changes; }
    void reset() override { ++changes; }
};

// Lowers the largest file this process may write, and restores it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);  // a too long write then fails with EFBIG
        // Just the soft limit goes down. The hard limit stays as it was, because a process without
        // root's rights could not raise that one again in the destructor.
        rlimit lower = saved_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    // The limit goes back first, while SIGXFSZ is still ignored. In the other order a write
    // between the two calls could end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// A file system of 64 KiB mounted on a folder while it lives, where the test may mount one.
class SmallDisk {
public:
    explicit SmallDisk(std::string folder) : folder_(std::move(folder)) {
        // True only when both steps worked. A folder that exists already makes mkdir fail, and
        // then nothing is mounted over it; a refused mount leaves an empty folder, and callers
        // must ask mounted() before they rely on the size.
        mounted_ = ::mkdir(folder_.c_str(), 0700) == 0 &&
                   ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=64k,mode=0700") == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount out of the folder tree even while a file on it is open, so
        // that the temporary folder around it can be removed later. Nothing is unmounted that was
        // not mounted here.
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// Every flush to the disk while it lives, and what stood on disk at that moment: the flushed
// file's bytes (or that it was a folder) and the target's bytes. The saves' own fsync and Qt's
// fdatasync both come here first (see the definitions below); a `result` other than 0 fails
// each flush with that errno value, as a failing disk would.
class FlushWatch {
public:
    // One flush. For a folder `file` stays empty and `folder` tells it from an empty file; a file
    // or target that cannot be opened reads as "<unreadable>".
    struct Seen {
        bool folder = false;
        QByteArray file;
        QByteArray target;
    };

    explicit FlushWatch(std::string target, int result = 0) {
        // All of this is static because the fsync and fdatasync below are plain functions with no
        // object to ask. A new watch therefore drops what the one before it saw, and two at once
        // would share one target and one list. active_ comes last, when the rest is ready.
        target_ = std::move(target);
        result_ = result;
        seen_.clear();
        active_ = true;
    }
    ~FlushWatch() { active_ = false; }
    const std::vector<Seen>& seen() const { return seen_; }

    // Records first and flushes afterwards, so an entry shows the disk as it stood when the caller
    // asked for the flush. Without a live watch the call goes straight to the C library.
    static int flush(int fd, const char* name) {
        using Flush = int (*)(int);
        // In this program the plain names mean the definitions at the end, so calling fsync here
        // would come back to this function without end. RTLD_NEXT finds the next definition in the
        // search order; each is looked up once.
        static const auto realFsync = reinterpret_cast<Flush>(::dlsym(RTLD_NEXT, "fsync"));
        static const auto realFdatasync = reinterpret_cast<Flush>(::dlsym(RTLD_NEXT, "fdatasync"));
        const Flush real = std::strcmp(name, "fsync") == 0 ? realFsync : realFdatasync;
        if (!active_) {
            return real(fd);
        }
        active_ = false;  // reading the files below flushes nothing, but never comes back here
        struct stat st {};
        ::fstat(fd, &st);
        Seen s;
        s.folder = S_ISDIR(st.st_mode);
        if (!s.folder) {
            // The descriptor may be open for writing only, and the file may have no name in its
            // folder yet. Opening it again through /proc/self/fd works for both and has a read
            // position of its own, so the position of the save does not move.
            s.file = read(QStringLiteral("/proc/self/fd/%1").arg(fd));
        }
        s.target = read(QString::fromStdString(target_));
        seen_.push_back(s);
        active_ = true;
        // The flush is recorded even when it is made to fail, and the real one is then left out.
        // errno is set last, since the reads above could change it before the caller looks.
        if (result_ != 0) {
            errno = result_;
            return -1;
        }
        return real(fd);
    }

private:
    // The marker keeps a target that does not exist yet apart from one that exists and is empty.
    static QByteArray read(const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    static inline bool active_ = false;
    static inline std::string target_;
    static inline int result_ = 0;
    static inline std::vector<Seen> seen_;
};

// While it lives, reserving room in a file fails as it does on a file system that cannot
// reserve (see the definition of fallocate below).
class NoReservedRoom {
public:
    NoReservedRoom() { active_ = true; }
    ~NoReservedRoom() { active_ = false; }
    // A copy would switch the shared flag off at its own end while the first holder still lives,
    // so copies are forbidden. Tests that want it for some rows hold it in a unique_ptr, null for
    // the others.
    NoReservedRoom(const NoReservedRoom&) = delete;
    NoReservedRoom& operator=(const NoReservedRoom&) = delete;

    static bool active() { return active_; }

private:
    static inline bool active_ = false;
};

// The folder's contents, and each file's bytes, inode and mode.
QStringList folderState(const std::string& folder) {
    // Two calls can be compared line by line, since QDir sorts the names. The inode shows a file
    // replaced by one with the same bytes. Files are opened to be read, so the folder must hold no
    // pipe: opening one waits for a writer.
    QStringList state;
    const QDir dir(QString::fromStdString(folder));
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // lstat describes a link itself and not what it points to, so a link exchanged for its
        // target would show in inode and mode.
        struct stat st {};
        const QByteArray local = QFile::encodeName(dir.filePath(name));
        ::lstat(local.constData(), &st);
        QFile f(dir.filePath(name));
        // Folders and files that cannot be read get "-" in place of their bytes, which is 2d once
        // in hex. An empty file leaves that place blank.
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
        state << QStringLiteral("%1 %2 %3 %4")
                     .arg(name)
                     .arg(st.st_ino)
                     .arg(st.st_mode, 0, 8)
                     .arg(QString::fromLatin1(bytes.toHex()));
    }
    return state;
}

std::vector<Row> manyResults(int count) {
    std::vector<Row> many;
    for (int i = 0; i < count; ++i) {
        // The number stands in title and address, so rows that are lost, doubled or left over from
        // a longer list show up in a comparison of bytes.
        many.push_back(
            {"Title " + std::to_string(i), "http://x.example/" + std::to_string(i), "Excite"});
    }
    return many;
}

// What a save says when it fails; `saved` when it does not.
QString saveFailure(const ResultGrid& grid, const std::string& name, const QString& saved = {}) {
    // Catches FileError alone; an exception of another kind goes through and fails the test. By
    // default success gives a null string, which compares equal to the empty message a data row
    // uses for "saved". A test that expects a failure passes a sentence, so that an unexpected
    // success can be read in the report.
    try {
        writeResultList(grid, name);
        return saved;
    } catch (const FileError& e) {
        return QString::fromStdString(e.what());
    }
}

// gridOf makes five rows of these: the header in row 0, the results in rows 1 to 3 and the empty
// row 4. Several tests count on these numbers.
const std::vector<Row> kThreeResults = {
    {"First", "http://one.example/", "Infoseek"},
    {"Second", "http://two.example/", "Lycos"},
    {"Third", "http://three.example/", "Yahoo"},
};

}  // namespace

// The tests share nothing but dir_, which is new for each run of a test, and the static switches
// above, which their holders turn off again. They can therefore run alone or in any order.
class TestResultListFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void writesTheFileByteForByte_data();
    void writesTheFileByteForByte();
    void savedListLoadsBackWhole();
    void cellsAroundTheLongSizeComeBackWhole_data();
    void cellsAroundTheLongSizeComeBackWhole();
    void readsCountsAndLines_data();
    void readsCountsAndLines();
    void engineCellsCountForTheirEngine_data();
    void engineCellsCountForTheirEngine();
    void derivedStateStaysInsideTheAcceptanceList_data();
    void derivedStateStaysInsideTheAcceptanceList();
    void acceptsListsUpToTheBounds_data();
    void acceptsListsUpToTheBounds();
    void refusedFileLeavesTheGridAsItWas_data();
    void refusedFileLeavesTheGridAsItWas();
    void failedSaveLeavesNoTrace_data();
    void failedSaveLeavesNoTrace();
    void failedSaveKeepsTheEarlierFile_data();
    void failedSaveKeepsTheEarlierFile();
    void saveInPlaceWritesOverTheOldList_data();
    void saveInPlaceWritesOverTheOldList();
    void saveReplacesTheEarlierFile();
    void savedListKeepsItsModeAndOwner_data();
    void savedListKeepsItsModeAndOwner();
    void checkTriesWhatTheSaveWouldDo_data();
    void checkTriesWhatTheSaveWouldDo();
    void saveThroughALinkReplacesItsTarget();
    void saveHonoursTheFilesProtection_data();
    void saveHonoursTheFilesProtection();
    void saveFlushesTheFileBeforeTheRename_data();
    void saveFlushesTheFileBeforeTheRename();
    void failedFlushFailsTheSave_data();
    void failedFlushFailsTheSave();
    void saveIntoWhatIsNoPlainFile_data();
    void saveIntoWhatIsNoPlainFile();
    void errorTexts_data();
    void errorTexts();

private:
    std::string path(const QString& name) const { return dir_->filePath(name).toStdString(); }
    QByteArray contents(const std::string& file) const;
    void put(const std::string& file, const QByteArray& bytes) const;

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestResultListFile::init() {
    // Runs before each data row too, not just once per test. Assigning the new folder removes the
    // one before it with whatever was left inside, which is why no cleanup slot is needed; the
    // last one goes with the test object.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

QByteArray TestResultListFile::contents(const std::string& file) const {
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) {
        // A text instead of a failed check, so that tests can also expect a file to be missing. It
        // would be mistaken for a file holding just this text, which no test writes.
        return "<unreadable>";
    }
    return f.readAll();
}

void TestResultListFile::put(const std::string& file, const QByteArray& bytes) const {
    // WriteOnly cuts an existing file to nothing but keeps its inode and mode. A failed check in
    // here marks the test as failed and leaves put alone; the calling test goes on to its next
    // line.
    QFile f(QString::fromStdString(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

void TestResultListFile::writesTheFileByteForByte_data() {
    QTest::addColumn<int>("results");
    QTest::addColumn<QByteArray>("expected");
    // The second count is the number of rows, not of results: header and empty last row make 2 for
    // an empty list and 4 for two results. Each cell ends in CR LF, so the empty last row shows as
    // a blank line behind each column.
    QTest::newRow("empty list") << 0
                                << QByteArray(
                                       "3\r\n2\r\nPage Title\r\n\r\nAddress\r\n\r\n"
                                       "Engine\r\n\r\n");
    QTest::newRow("two results") << 2
                                 << QByteArray(
                                        "3\r\n4\r\n"
                                        "Page Title\r\nFirst\r\nSecond\r\n\r\n"
                                        "Address\r\nhttp://one.example/\r\n"
                                        "http://two.example/\r\n\r\n"
                                        "Engine\r\nInfoseek\r\nLycos\r\n\r\n");
}

void TestResultListFile::writesTheFileByteForByte() {
    QFETCH(int, results);
    QFETCH(QByteArray, expected);
    const ResultGrid grid = gridOf(
        {kThreeResults.begin(), kThreeResults.begin() + static_cast<std::ptrdiff_t>(results)});
    writeResultList(grid, path("list.skz"));
    QCOMPARE(contents(path("list.skz")), expected);

    // The load goes into a grid that already holds three results. A reader that added to it or
    // left old rows standing would not arrive at results + 2 rows.
    ResultGrid loaded = gridOf(kThreeResults);
    readResultList(path("list.skz"), loaded);
    QCOMPARE(loaded.rowCount(), results + 2);
    QCOMPARE(cellsOf(loaded), cellsOf(grid));
}

void TestResultListFile::savedListLoadsBackWhole() {
    // Cells as pages give them: long ones, blanks at both ends, 8-bit bytes, empty titles;
    // more rows than one run may accept, so the acceptance list's bound is reached too.
    std::vector<Row> rows;
    PerEngine<int> perEngine;
    for (int i = 0; i < 6000; ++i) {
        // 5 and 7 have no common factor, so seven rows in turn give the indexes 0, 5, 3, 1, 6, 4,
        // 2. With 6000 = 7 * 857 + 1 rows, index 0 comes up 858 times and the other six 857 times:
        // a hit counted for the wrong engine can show in the totals.
        const EngineId e = kAllEngines[static_cast<std::size_t>(i * 5 % 7)];
        std::string title;
        switch (i % 4) {
            case 0:
                // Lengths grow with the row, from 300 to 6296 characters, so the line ends fall at
                // ever different places in the file.
                title = std::string(300 + i, 'T');
                break;
            case 1:
                title = "  blanks at both ends\t ";
                break;
            case 2:
                title = "caf\xe9 \x01\x7f\xff";
                break;
            default:
                break;
        }
        rows.push_back(
            {title, "http://host.example/" + std::to_string(i) + " ", std::string(gridName(e))});
        perEngine[e] += 1;
    }
    rows[7].address = std::string(70000, 'a');  // longer than any read buffer
    const ResultGrid saved = gridOf(rows);
    writeResultList(saved, path("big.skz"));

    ResultGrid loaded;
    readResultList(path("big.skz"), loaded);
    QCOMPARE(loaded.colCount(), 3);
    // The 6000 results with the header and the empty last row.
    QCOMPARE(loaded.rowCount(), 6002);
    QCOMPARE(cellsOf(loaded), cellsOf(saved));

    HarvestState state;
    state.engineHits.fill(9);  // left from before: a load recounts, it does not add
    rebuildFromGrid(loaded, state);
    for (EngineId e : kAllEngines) {
        QCOMPARE(state.engineHits[e], perEngine[e]);
    }
    QCOMPARE(state.urlList.size(), std::size_t(kUrlListSlots));
    // The addresses of 6002 rows do not fit in the list, so it ends up full and no more is stored.
    // The engine hits above still count the results beyond that point.
    QCOMPARE(state.urlCount, kUrlListSlots);
    // Slot i holds the address cell of row i, so slot 0 has the header's text and not the first
    // result's address.
    for (int i = 0; i < state.urlCount; ++i) {
        QCOMPARE(bytesOf(state.urlList[std::size_t(i)]), bytesOf(loaded.cell(1, i)));
    }

    // Saving the loaded list writes the same file again.
    writeResultList(loaded, path("again.skz"));
    QCOMPARE(contents(path("again.skz")), contents(path("big.skz")));
}

void TestResultListFile::cellsAroundTheLongSizeComeBackWhole_data() {
    // Cells around 64 KiB, where a 16-bit size would end, and far beyond.
    QTest::addColumn<int>("size");
    QTest::newRow("65534") << 65534;
    QTest::newRow("65535") << 65535;
    QTest::newRow("65536") << 65536;
    QTest::newRow("1 MiB") << (1 << 20);
}

void TestResultListFile::cellsAroundTheLongSizeComeBackWhole() {
    QFETCH(int, size);
    const std::string longText(static_cast<std::size_t>(size), 'x');
    // The long texts go into three different columns and rows, so the reading of each is followed
    // by short cells that would be shifted if a size were cut to 16 bits.
    ResultGrid grid = gridOf(kThreeResults);
    grid.setCell(0, 2, longText);
    grid.setCell(1, 3, longText);
    // Shorter again, in the same place, and long once more: each size is the latest one.
    grid.setCell(1, 3, std::string_view(grid.cell(1, 3)).substr(0, 5));
    grid.setCell(2, 1, longText + "y");
    QCOMPARE(grid.cell(0, 2).size(), longText.size());
    QCOMPARE(grid.cell(1, 3).size(), std::size_t(5));
    // c_str() must still end where the text does. The cell is longText and one "y": for size 65535
    // it is 65536 characters long, and index 65536 is the NUL behind them.
    QCOMPARE(grid.cell(2, 1).c_str()[longText.size() + 1], '\0');

    writeResultList(grid, path("long.skz"));
    // The file must be what encodeResultList gives, which lets the other tests take their expected
    // bytes from there.
    QCOMPARE(contents(path("long.skz")), bytesOf(encodeResultList(grid)));
    ResultGrid loaded;
    readResultList(path("long.skz"), loaded);
    QCOMPARE(cellsOf(loaded), cellsOf(grid));
    QCOMPARE(loaded.cell(2, 1).c_str()[longText.size() + 1], '\0');
    QCOMPARE(bytesOf(encodeResultList(loaded)), contents(path("long.skz")));
}

void TestResultListFile::readsCountsAndLines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArrayList>("cells");

    // Column by column: a and b are the two rows of the first column, c and d those of the second.
    const QByteArrayList twoByTwo = {"a", "b", "c", "d"};
    QTest::newRow("plain") << QByteArray("2\r\n2\r\na\r\nb\r\nc\r\nd\r\n") << 2 << 2 << twoByTwo;
    QTest::newRow("blank lines and blanks before the counts")
        << QByteArray("\r\n \t\r\n  2\r\n\r\n\t 2\r\na\r\nb\r\nc\r\nd\r\n") << 2 << 2 << twoByTwo;
    QTest::newRow("text after the counts")
        << QByteArray("2 columns\r\n2\tand so on \r\na\r\nb\r\nc\r\nd\r\n") << 2 << 2 << twoByTwo;
    QTest::newRow("sign and leading zeros")
        << QByteArray("+2\r\n0002\r\na\r\nb\r\nc\r\nd\r\n") << 2 << 2 << twoByTwo;
    // The count word has 32 zeros and then a 7, so it is 33 characters long. The 7 is cut off and
    // the column count is 0, not 7; with one row that makes a grid without cells.
    QTest::newRow("count word cut after 32 characters")
        << QByteArray(std::string(32, '0').append("7\r\n1\r\n").c_str()) << 0 << 1
        << QByteArrayList{};
    // Counts far into the file, and line ends and a byte 26 far into a long one, read as
    // anywhere else.
    QTest::newRow("counts behind 10000 blank lines")
        << QByteArray(std::string(10000, '\n').append("2\r\n2\r\na\r\nb\r\nc\r\nd\r\n").c_str())
        << 2 << 2 << twoByTwo;
    // The counts take 64 bytes, so that the first cell's line end falls at 256 KiB.
    constexpr int kFar = 256 * 1024;
    // The counts line up as 4 bytes "1 CR LF 2", 58 blanks and CR LF, 64 in all. The blanks behind
    // the 2 are ignored like other text after a count.
    const QByteArray counts = "1\r\n2" + QByteArray(58, ' ') + "\r\n";
    // 262144 - 64 - 1 = 262079 characters, which fill the bytes 65 to 262143. The CR is byte
    // 262144 and its LF the one after; a reader that takes 256 KiB at a time gets them in two
    // pieces and must still see one line end.
    const QByteArray longCell(kFar - 64 - 1, 'x');  // its CR is the 256 KiBth byte
    QTest::newRow("CR as the 256 KiBth byte, its LF behind it")
        << (counts + longCell + "\r\nb\r\n") << 1 << 2 << QByteArrayList{longCell, "b"};
    // One character less, so CR and LF are the bytes 262143 and 262144 and byte 26 is the first
    // one of the next 256 KiB. The text ends there, and the two cells still missing are empty.
    const QByteArray shorterCell = longCell.chopped(1);  // its CR LF end the first 256 KiB
    QTest::newRow("byte 26 right behind the first 256 KiB")
        << ("1\r\n3" + QByteArray(58, ' ') + "\r\n" + shorterCell + "\r\n\x1a" + "c\r\n") << 1 << 3
        << QByteArrayList{shorterCell, "", ""};
    QTest::newRow("blanks inside cells kept")
        << QByteArray("1\r\n3\r\n  lead\r\ntrail \t\r\n \r\n") << 1 << 3
        << QByteArrayList{"  lead", "trail \t", " "};
    QTest::newRow("empty lines are empty cells")
        << QByteArray("1\r\n3\r\n\r\n\r\nx\r\n") << 1 << 3 << QByteArrayList{"", "", "x"};
    QTest::newRow("lone CR ends a line") << QByteArray("2\r2\ra\rb\r\nc\rd") << 2 << 2 << twoByTwo;
    QTest::newRow("lone LF ends a line")
        << QByteArray("2\n2\na\nb\r\nc\nd\n") << 2 << 2 << twoByTwo;
    // The first CR is not followed by LF and ends "a" by itself. The CR LF behind it then ends an
    // empty line, which becomes a cell.
    QTest::newRow("CR CR LF: two line ends")
        << QByteArray("1\r\n3\r\na\r\r\nb\r\n") << 1 << 3 << QByteArrayList{"a", "", "b"};
    QTest::newRow("last line without line end")
        << QByteArray("1\r\n2\r\na\r\nb") << 1 << 2 << QByteArrayList{"a", "b"};
    // Cells the file has no line for are empty and no error: 3 columns of 4 rows give 12 of them.
    QTest::newRow("file stops after the counts")
        << QByteArray("3\r\n4\r\n") << 3 << 4 << QByteArrayList(12, QByteArray());
    QTest::newRow("file stops inside the cells")
        << QByteArray("2\r\n2\r\na\r\nb\r\n") << 2 << 2 << QByteArrayList{"a", "b", "", ""};
    // A missing count is 0 while the column count already read is kept, so the grid has 3 columns
    // and no rows.
    QTest::newRow("file stops before the row count")
        << QByteArray("3\r\n") << 3 << 0 << QByteArrayList{};
    QTest::newRow("empty file") << QByteArray() << 0 << 0 << QByteArrayList{};
    // The literal is split behind \x1a because the c that follows is a hex digit and would be
    // taken into the escape. The "b" ahead of byte 26 still counts as a cell, and the lines behind
    // it are not read.
    QTest::newRow("byte 26 inside a cell ends the file")
        << QByteArray(
               "2\r\n2\r\na\r\nb\x1a"
               "c\r\nc\r\nd\r\n")
        << 2 << 2 << QByteArrayList{"a", "b", "", ""};
    QTest::newRow("byte 26 far into the file")
        << QByteArray("1\r\n3\r\n" + QByteArray(100, 'a') + "\r\n" + QByteArray(30, 'b') + "\x1a" +
                      "c\r\n" + QByteArray(100, 'd') + "\r\n")
        << 1 << 3 << QByteArrayList{QByteArray(100, 'a'), QByteArray(30, 'b'), ""};
    // The CR is followed by byte 26 and not by LF, so it ends the first line alone. Nothing after
    // it is text any more, neither the LF nor the "b", and the other two cells are empty.
    QTest::newRow("byte 26 right behind a CR, far into the file")
        << QByteArray("1\r\n3\r\n" + QByteArray(200, 'a') + "\r\x1a\nb\r\n" + QByteArray(100, 'd'))
        << 1 << 3 << QByteArrayList{QByteArray(200, 'a'), "", ""};
    QTest::newRow("byte 26 before the row count") << QByteArray(
                                                         "2\r\n\x1a"
                                                         "2\r\na\r\n")
                                                  << 2 << 0 << QByteArrayList{};
    // The text ends at the byte 26, so what stands behind it is no count that could fail.
    QTest::newRow("byte 26 ahead of a column count that is no number")
        << QByteArray(
               "\x1a"
               "abc\r\n2\r\n")
        << 0 << 0 << QByteArrayList{};
    QTest::newRow("byte 26 ahead of a row count that is no number") << QByteArray(
                                                                           "3\x1a"
                                                                           "abc\r\nx\r\n")
                                                                    << 3 << 0 << QByteArrayList{};
    QTest::newRow("lines behind the last cell are ignored")
        << QByteArray("1\r\n1\r\na\r\nb\r\nc\r\n") << 1 << 1 << QByteArrayList{"a"};
}

void TestResultListFile::readsCountsAndLines() {
    QFETCH(QByteArray, file);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(QByteArrayList, cells);
    put(path("in.skz"), file);
    // Starts from 3 columns and 5 rows, so a file with smaller counts, down to 0 and 0, must
    // shrink the grid and not just fill in its cells.
    ResultGrid grid = gridOf(kThreeResults);
    readResultList(path("in.skz"), grid);
    QCOMPARE(grid.colCount(), cols);
    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(cellsOf(grid), cells);
}

void TestResultListFile::engineCellsCountForTheirEngine_data() {
    QTest::addColumn<QByteArray>("engine");
    // A cell counts when the whole of it is an engine's name, whatever the case of its letters.
    // Blanks at the ends or inside, further characters and 8-bit letters keep it from counting.
    QTest::addColumn<int>("counted");  // index of the engine, -1 for none
    QTest::newRow("grid name") << QByteArray("AltaVista") << int(EngineId::AltaVista);
    QTest::newRow("lower case") << QByteArray("hotbot") << int(EngineId::HotBot);
    QTest::newRow("mixed case") << QByteArray("Webcrawler") << int(EngineId::WebCrawler);
    QTest::newRow("key") << QByteArray("YAHOO") << int(EngineId::Yahoo);
    QTest::newRow("blank before") << QByteArray(" HotBot") << -1;
    QTest::newRow("blank behind") << QByteArray("Lycos ") << -1;
    QTest::newRow("blank inside") << QByteArray("Web Crawler") << -1;
    QTest::newRow("longer name") << QByteArray("Excite2") << -1;
    QTest::newRow("8-bit letter") << QByteArray("Excit\xe9") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestResultListFile::engineCellsCountForTheirEngine() {
    QFETCH(QByteArray, engine);
    QFETCH(int, counted);
    put(path("in.skz"),
        "3\r\n3\r\nPage Title\r\nt\r\n\r\nAddress\r\nhttp://a.example/\r\n\r\n"
        "Engine\r\n" +
            engine + "\r\n\r\n");
    ResultGrid grid;
    readResultList(path("in.skz"), grid);
    HarvestState state;
    rebuildFromGrid(grid, state);
    for (EngineId e : kAllEngines) {
        // A -1 in the row equals no engine's number, so all hits must then be 0. The header
        // "Engine" and the empty last cell stand in the same column and must add nothing in any
        // row.
        QCOMPARE(state.engineHits[e], int(e) == counted ? 1 : 0);
    }
}

void TestResultListFile::derivedStateStaysInsideTheAcceptanceList_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    // One less than the rows, but not below 0 and not above the 5001 slots: 4 rows give 3, 5001
    // give 5000, 7000 give 5001. The columns do not matter, so a grid without addresses gives the
    // same count.
    QTest::addColumn<int>("urlCount");
    QTest::newRow("no rows") << 3 << 0 << 0;
    QTest::newRow("header only") << 3 << 1 << 0;
    QTest::newRow("empty list") << 3 << 2 << 1;
    QTest::newRow("fills all but the last slot") << 3 << 5001 << 5000;
    QTest::newRow("fills every slot") << 3 << 5002 << 5001;
    QTest::newRow("more rows than slots") << 3 << 7000 << 5001;
    QTest::newRow("no address column") << 1 << 4 << 3;
    QTest::newRow("no engine column") << 2 << 4 << 3;
    QTest::newRow("wider grid") << 6 << 4 << 3;
    QTest::newRow("no columns") << 0 << 4 << 3;
}

void TestResultListFile::derivedStateStaysInsideTheAcceptanceList() {
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, urlCount);
    std::vector<std::string> cells;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            // Each row has "Lycos" in column 2, the first and the last included, which is why the
            // hits expected below equal the number of rows and not the number of results.
            cells.push_back(c == 2 ? "Lycos" : "http://row" + std::to_string(r) + ".example/");
        }
    }
    ResultGrid grid;
    grid.assign(cols, rows, cells);

    HarvestState state;
    // A count left from an earlier list. The rebuild must set it anew; adding to it, or keeping it
    // for a grid without rows, would show in the next comparison.
    state.urlCount = 4999;
    rebuildFromGrid(grid, state);
    QCOMPARE(state.urlCount, urlCount);
    QCOMPARE(state.urlList.size(), std::size_t(kUrlListSlots));
    // Goes one slot beyond urlCount where the list has room: with 4 rows the slots 0 to 3 are
    // filled and the count is 3. The last row's address is stored but does not count as taken.
    for (int i = 0; i < std::min(rows, kUrlListSlots); ++i) {
        QCOMPARE(bytesOf(state.urlList[std::size_t(i)]), bytesOf(grid.cell(1, i)));
    }
    QCOMPARE(state.engineHits[EngineId::Lycos], cols > 2 ? rows : 0);

    // The duplicate test only scans what was stored, and a new address still finds no room
    // once the list is full.
    const bool full = urlCount >= state.maxUrls;
    // Must come after the comparisons above, since a list that is not full takes the new address
    // and changes.
    QCOMPARE(addUrl(state, "http://new.example/"), !full);
    // With a single row slot 0 is filled but urlCount is 0, so a scan of the counted slots would
    // not find that address. Without a second column there is no address to repeat.
    if (rows > 1 && cols > 1) {
        QVERIFY(!addUrl(state, grid.cell(1, 0)));
    }
}

void TestResultListFile::acceptsListsUpToTheBounds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    // 3 * 1000000 and 1000 * 3000 both make 3000000 cells, so these two rows reach the bound on
    // cells together with the bound on rows or on columns.
    QTest::newRow("most rows") << QByteArray("3\r\n1000000\r\n") << 3 << 1000000;
    QTest::newRow("most cells") << QByteArray("1000\r\n3000\r\n") << 1000 << 3000;
    QTest::newRow("most columns, no rows") << QByteArray("1000\r\n0\r\n") << 1000 << 0;
}

void TestResultListFile::acceptsListsUpToTheBounds() {
    QFETCH(QByteArray, file);
    QFETCH(int, cols);
    QFETCH(int, rows);
    put(path("in.skz"), file + "last\r\n");
    ResultGrid grid;
    readResultList(path("in.skz"), grid);
    QCOMPARE(grid.colCount(), cols);
    QCOMPARE(grid.rowCount(), rows);
    // The file has a single cell line, so the first cell is "last" and the others are empty.
    // Without rows there is no such cell, and one outside the grid reads as empty; the next line
    // then even asks for row -1.
    QCOMPARE(bytesOf(grid.cell(0, 0)), QByteArray(rows > 0 ? "last" : ""));
    QCOMPARE(bytesOf(grid.cell(cols - 1, rows - 1)), QByteArray());
}

void TestResultListFile::refusedFileLeavesTheGridAsItWas_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");  // exact text, or its beginning when it ends in "..."
    const QString invalid = "Invalid numeric input";
    QTest::newRow("letters for the column count") << QByteArray("abc\r\n2\r\n") << invalid;
    QTest::newRow("letters for the row count") << QByteArray("3\r\nabc\r\nx\r\n") << invalid;
    QTest::newRow("digits then letters") << QByteArray("3x\r\n2\r\n") << invalid;
    QTest::newRow("sign alone") << QByteArray("-\r\n2\r\n") << invalid;
    // 2147483648 is one more than a signed 32-bit number can hold, so it is refused as a number.
    // The two billion further down do fit and are refused as a size, with another message.
    QTest::newRow("beyond 32 bits") << QByteArray("3\r\n2147483648\r\n") << invalid;
    QTest::newRow("far beyond 32 bits") << QByteArray("99999999999999999999\r\n2\r\n") << invalid;
    QTest::newRow("negative column count")
        << QByteArray("-3\r\n2\r\n") << "Invalid result list: ...";
    QTest::newRow("negative row count") << QByteArray("3\r\n-1\r\n") << "Invalid result list: ...";
    QTest::newRow("two billion rows")
        << QByteArray("3\r\n2000000000\r\n") << "Result list too large: ...";
    QTest::newRow("one row too many")
        << QByteArray("1\r\n1000001\r\n") << "Result list too large: ...";
    QTest::newRow("one column too many")
        << QByteArray("1001\r\n0\r\n") << "Result list too large: ...";
    // Each count is allowed by itself, but 1000 * 3001 = 3001000 cells are more than the 3000000
    // that the test of the bounds accepts.
    QTest::newRow("too many cells")
        << QByteArray("1000\r\n3001\r\n") << "Result list too large: ...";
    // From here on the file's bytes are empty because the test builds the target itself, choosing
    // it by the row's name.
    QTest::newRow("missing file") << QByteArray() << "File not found";
    QTest::newRow("path under a file") << QByteArray() << "File not found";
    QTest::newRow("folder") << QByteArray() << "File access denied";
    QTest::newRow("pipe") << QByteArray() << "Invalid result list: a pipe, not a file";
    QTest::newRow("device") << QByteArray()
                            << "Result list too large: a device, not a file (at most 512 MiB)";
    // The size in the message is rounded up. One byte over 512 MiB would otherwise read as "512
    // MiB (at most 512 MiB)".
    QTest::newRow("one byte over 512 MiB")
        << QByteArray() << "Result list too large: 513 MiB (at most 512 MiB)";
}

void TestResultListFile::refusedFileLeavesTheGridAsItWas() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    std::string name = path("in.skz");
    // These names must match the data rows letter for letter. A row renamed in one place falls
    // through to the last branch, which writes its empty bytes to a plain file and so tests
    // something else.
    const QByteArray tag = QTest::currentDataTag();
    if (tag == "missing file") {
        name = path("nothing.skz");
    } else if (tag == "path under a file") {
        put(path("plain"), "x");
        name = path("plain/in.skz");
    } else if (tag == "folder") {
        name = dir_->path().toStdString();
    } else if (tag == "pipe") {
        QCOMPARE(::mkfifo(name.c_str(), 0600), 0);
    } else if (tag == "device") {
        // Reading this device has no end, so the refusal has to come from what kind of file it is
        // and not from the amount read.
        name = "/dev/zero";
    } else if (tag == "one byte over 512 MiB") {
        // Sparse: the size is there, the data is not.
        put(name, "3\r\n2\r\n");
        QCOMPARE(::truncate(name.c_str(), off_t{512} * 1024 * 1024 + 1), 0);
    } else {
        put(name, file);
    }

    ResultGrid grid = gridOf(kThreeResults);
    const QByteArrayList before = cellsOf(grid);
    // Attached once the grid is filled, so that building it is not counted.
    ChangeCounter changes;
    grid.setObserver(&changes);
    // Matters for the pipe: opening one for reading normally waits until a writer opens it too,
    // and the test would then hang where it should fail.
    const PipeWriterLater unblock(name);
    try {
        readResultList(name, grid);
        QFAIL("the load was not refused");
    } catch (const ResultListError& e) {
        const QString what = QString::fromStdString(e.what());
        if (message.endsWith("...")) {
            // Without the three dots the rest of the message must be the beginning of what was
            // thrown; what follows it is left open.
            QVERIFY2(what.startsWith(message.chopped(3)), qPrintable(what));
        } else {
            QCOMPARE(what, message);
        }
    }
    // No announcement at all, so the counts and the cells must have been checked before the grid
    // was touched. Comparing the cells alone would miss a grid that was cleared and filled again.
    QCOMPARE(changes.changes, 0);
    QCOMPARE(grid.rowCount(), 5);
    QCOMPARE(cellsOf(grid), before);
}

void TestResultListFile::failedSaveLeavesNoTrace_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder as target") << "folder"
                                      << "File access denied";
    QTest::newRow("under a file") << "plain/list.skz"
                                  << "File not found";
    QTest::newRow("missing folder") << "none/list.skz"
                                    << "File not found";
    QTest::newRow("empty name") << ""
                                << "File not found";
}

void TestResultListFile::failedSaveLeavesNoTrace() {
    QFETCH(QString, target);
    QFETCH(QString, message);
    QVERIFY(QDir(dir_->path()).mkdir("folder"));
    put(path("plain"), "x");
    const QStringList before = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden);

    // An empty target stays empty: path("") would name the temporary folder, and the row would
    // repeat the one with a folder as target.
    const std::string name = target.isEmpty() ? std::string() : path(target);
    try {
        writeResultList(gridOf(kThreeResults), name);
        QFAIL("the save did not fail");
    } catch (const FileError& e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
    // Hidden entries are listed as well, so a temporary file left by the failed save would show
    // here, or in the folder looked at next.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QCOMPARE(QDir(dir_->filePath("folder"))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
    QCOMPARE(contents(path("plain")), QByteArray("x"));
}

void TestResultListFile::failedSaveKeepsTheEarlierFile_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("inPlace");    // the folder takes no new file
    QTest::addColumn<bool>("noReserve");  // the file system cannot reserve room
    QTest::addColumn<QString>("message");
    // The text comes from the C library, so the expected one is asked for in the same way and not
    // spelled out.
    const QString tooLarge = QString::fromStdString(std::strerror(EFBIG));
    const QString kept = ": the earlier list is kept";
    QTest::newRow("file size limit") << "size" << false << false << tooLarge + kept;
    QTest::newRow("disk full") << "disk" << false << false << "Disk full" + kept;
    QTest::newRow("in place, file size limit") << "size" << true << false << tooLarge + kept;
    QTest::newRow("in place, disk full") << "disk" << true << false << "Disk full" + kept;
    QTest::newRow("in place, disk full, no room reserved")
        << "disk" << true << true << "Disk full" + kept;
}

// The new content does not fit: the save fails, the earlier list stays whole, and nothing is
// left beside it; also where the list is written in place, which must find that out before it
// changes the first byte. Permissions bind the in-place save: as root it runs as nobody.
void TestResultListFile::failedSaveKeepsTheEarlierFile() {
    QFETCH(QString, limit);
    QFETCH(bool, inPlace);
    QFETCH(bool, noReserve);
    QFETCH(QString, message);
    // Declared ahead of the checks so that the small disk stays mounted until the test returns;
    // the earlier list is read from it after the failed save.
    std::unique_ptr<SmallDisk> disk;
    std::string folder = path("lists");
    if (limit == "disk") {
        disk = std::make_unique<SmallDisk>(folder);
        if (!disk->mounted()) {
            QSKIP("cannot mount a small file system here (mounting needs root)");
        }
    } else {
        QVERIFY(QDir(dir_->path()).mkdir("lists"));
    }
    const std::string name = folder + "/list.skz";
    writeResultList(gridOf(kThreeResults), name);
    const QByteArray earlier = contents(name);
    QCOMPARE(::chmod(name.c_str(), 0666), 0);
    // QTemporaryDir makes its folder for its owner alone. Without this nobody could not even reach
    // the list, and the save would fail for another reason than the one tested.
    QCOMPARE(::chmod(dir_->path().toStdString().c_str(), 0755), 0);
    // Mode 0555 forbids a new file beside the list, which leaves writing over the old one, allowed
    // by the list's own 0666. With 0777 a new file can be made and renamed over it.
    QCOMPARE(::chmod(folder.c_str(), inPlace ? 0555 : 0777), 0);
    const QStringList before = folderState(folder);

    const ResultGrid many = gridOf(manyResults(2000));
    // 2000 rows come to 83824 bytes, more than the 65536 of the small disk. The earlier list of
    // three results has 152 and fits.
    QVERIFY(encodeResultList(many).size() > 64 * 1024);
    QString failure;
    {
        // The limit holds for the whole process, the test's own log included, so the block ends it
        // before a check can report anything. Leaving the block gives back the rights first and
        // the limit last.
        std::unique_ptr<FileSizeLimit> sizeLimit;
        if (limit == "size") {
            // 152 + 100 = 252 bytes: the earlier list stays below the limit and the new one goes
            // far beyond it.
            sizeLimit = std::make_unique<FileSizeLimit>(std::size_t(earlier.size()) + 100);
        }
        const std::unique_ptr<NoReservedRoom> noRoom =
            noReserve ? std::make_unique<NoReservedRoom>() : nullptr;
        const AsOrdinaryUser user;
        if (inPlace && !user.bound()) {
            QSKIP("cannot leave root's rights, which pass every permission");
        }
        failure = saveFailure(many, name, "the save did not fail");
    }
    // Ahead of the checks, because a failed check returns at once and a folder left at 0555 would
    // keep an ordinary user from removing what is in it.
    QCOMPARE(::chmod(folder.c_str(), 0755), 0);
    QCOMPARE(failure, message);
    QCOMPARE(contents(name), earlier);
    // Compares inode, mode and bytes of what is in the folder, so it also finds a list that was
    // replaced by an equal copy and files left beside it.
    QCOMPARE(folderState(folder), before);
}

void TestResultListFile::saveInPlaceWritesOverTheOldList_data() {
    QTest::addColumn<int>("oldRows");
    QTest::addColumn<int>("newRows");
    QTest::addColumn<bool>("noReserve");
    QTest::newRow("longer list") << 3 << 300 << false;
    // The old list is the longer one, so its end must be cut off; otherwise rows of it would stand
    // behind the new last cell.
    QTest::newRow("shorter list") << 300 << 3 << false;
    // No results still leaves a header and an empty row to write, so the file does not become
    // empty.
    QTest::newRow("empty grid over a list") << 300 << 0 << false;
    QTest::newRow("longer list, no room reserved") << 3 << 300 << true;
    QTest::newRow("shorter list, no room reserved") << 300 << 3 << true;
}

// In place, the new list ends up exactly where the old one was: every byte, its length, the
// same file.
void TestResultListFile::saveInPlaceWritesOverTheOldList() {
    QFETCH(int, oldRows);
    QFETCH(int, newRows);
    QFETCH(bool, noReserve);
    QVERIFY(QDir(dir_->path()).mkdir("lists"));
    const std::string folder = path("lists");
    const std::string name = path("lists/list.skz");
    writeResultList(gridOf(manyResults(oldRows)), name);
    QCOMPARE(::chmod(name.c_str(), 0666), 0);
    QCOMPARE(::chmod(dir_->path().toStdString().c_str(), 0755), 0);
    // Set once the old list is there, since an ordinary user could not make it in a folder that
    // takes no new file.
    QCOMPARE(::chmod(folder.c_str(), 0555), 0);
    struct stat before {};
    QCOMPARE(::stat(name.c_str(), &before), 0);

    const ResultGrid grid = gridOf(manyResults(newRows));
    QString failure;
    {
        const std::unique_ptr<NoReservedRoom> noRoom =
            noReserve ? std::make_unique<NoReservedRoom>() : nullptr;
        const AsOrdinaryUser user;
        if (!user.bound()) {
            QSKIP("cannot leave root's rights, which pass every permission");
        }
        failure = saveFailure(grid, name);
    }
    QCOMPARE(::chmod(folder.c_str(), 0755), 0);
    QCOMPARE(failure, QString());
    QCOMPARE(contents(name), bytesOf(encodeResultList(grid)));
    struct stat after {};
    QCOMPARE(::stat(name.c_str(), &after), 0);
    // The same inode proves that the old file was written over. A file renamed into its place
    // would have the right bytes too, but another inode.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden),
             QStringList{"list.skz"});
}

void TestResultListFile::saveReplacesTheEarlierFile() {
    // Fifty copies of one row, so the earlier file is longer than the new one and any remainder of
    // it would show.
    std::vector<Row> many(50, kThreeResults[1]);
    writeResultList(gridOf(many), path("list.skz"));
    QVERIFY(QFile::setPermissions(QString::fromStdString(path("list.skz")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const ResultGrid shorter = gridOf({kThreeResults[0]});
    writeResultList(shorter, path("list.skz"));

    QCOMPARE(contents(path("list.skz")), bytesOf(encodeResultList(shorter)));
    // Qt reports the rights of the owner and those of the current user separately. The test owns
    // the file, so the two bits set above come back as four flags.
    QCOMPARE(QFile::permissions(QString::fromStdString(path("list.skz"))),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.skz"});
}

void TestResultListFile::savedListKeepsItsModeAndOwner_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("othersList");  // the list belongs to nobody, not to root
    QTest::addColumn<bool>("byRoot");      // root saves it, else its owner does
    // No one has the right to write this list. Root passes that check, so the save goes ahead, and
    // the new file must still end up at 0444.
    QTest::newRow("0444 list, saved by root") << 0444 << false << true;
    QTest::newRow("another's 0444 list, saved by root") << 0444 << true << true;
    QTest::newRow("another's 0640 list, saved by root") << 0640 << true << true;
    QTest::newRow("0604 list, saved by its owner") << 0604 << true << false;
}

// A list saved over is a new file, yet it keeps the old one's permission bits, and its owner
// and group where the saving process may give them: root always may.
void TestResultListFile::savedListKeepsItsModeAndOwner() {
    QFETCH(int, mode);
    QFETCH(bool, othersList);
    QFETCH(bool, byRoot);
    if (::geteuid() != 0) {
        QSKIP("only root gives a list to another user and saves as either");
    }
    QVERIFY(QDir(dir_->path()).mkdir("lists"));
    const std::string folder = path("lists");
    const std::string name = path("lists/list.skz");
    QCOMPARE(::chmod(dir_->path().toStdString().c_str(), 0755), 0);
    // The owner in the last data row saves as nobody and needs to make a new file here, which the
    // folder's usual mode would not allow.
    QCOMPARE(::chmod(folder.c_str(), 0777), 0);
    writeResultList(gridOf({kThreeResults[0]}), name);
    if (othersList) {
        QCOMPARE(::chown(name.c_str(), 65534, 65534), 0);
    }
    QCOMPARE(::chmod(name.c_str(), static_cast<mode_t>(mode)), 0);
    struct stat before {};
    QCOMPARE(::stat(name.c_str(), &before), 0);

    const ResultGrid grid = gridOf(kThreeResults);
    {
        // Null keeps root's rights for the rows saved by root. In the other row the list belongs
        // to nobody, so nobody is its owner.
        const std::unique_ptr<AsOrdinaryUser> user =
            byRoot ? nullptr : std::make_unique<AsOrdinaryUser>();
        writeResultList(grid, name);
    }
    QCOMPARE(contents(name), bytesOf(encodeResultList(grid)));
    struct stat after {};
    QCOMPARE(::stat(name.c_str(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);  // replaced, not written in place
    QCOMPARE(after.st_mode & 07777, static_cast<mode_t>(mode));
    // A file made by root belongs to root at first. That the owner is still 65534 in the rows with
    // another's list shows that the save gave it away again.
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void TestResultListFile::checkTriesWhatTheSaveWouldDo_data() {
    QTest::addColumn<QString>("target");   // {dir}: the test's folder
    QTest::addColumn<bool>("asNobody");    // as root, tried and saved as nobody
    QTest::addColumn<QString>("message");  // empty: the save goes ahead
    const QString kernel = "Not saved: the target is a kernel interface, not a file";
    QTest::newRow("a list") << "{dir}/open/old.skz" << false << QString();
    QTest::newRow("a new list") << "{dir}/open/new.skz" << false << QString();
    QTest::newRow("a list in a folder that takes no file")
        << "{dir}/locked/old.skz" << true << QString();
    // The list cannot be made and there is none to write over, so the same folder that lets
    // old.skz pass refuses this one.
    QTest::newRow("a new list in a folder that takes no file")
        << "{dir}/locked/new.skz" << true << "File access denied";
    QTest::newRow("a read-only list") << "{dir}/open/protected.skz" << true << "File access denied";
    QTest::newRow("a folder") << "{dir}/open" << false << "File access denied";
    QTest::newRow("a missing folder") << "{dir}/none/new.skz" << false << "File not found";
    // Written by its own process, yet no list's place; under /proc nothing new is made.
    QTest::newRow("a kernel setting") << "/proc/self/comm" << false << kernel;
    QTest::newRow("a new file under /proc") << "/proc/list.skz" << false << "File not found";
}

// The check before a save fails as the save would fail and passes where it succeeds, and
// changes nothing either way.
void TestResultListFile::checkTriesWhatTheSaveWouldDo() {
    QFETCH(QString, target);
    QFETCH(bool, asNobody);
    QFETCH(QString, message);
    QCOMPARE(::chmod(dir_->path().toStdString().c_str(), 0755), 0);
    for (const char* folder : {"open", "locked"}) {
        QVERIFY(QDir(dir_->path()).mkdir(folder));
        put(path(QStringLiteral("%1/old.skz").arg(folder)), "3\r\n1\r\nPage Title\r\n");
        QCOMPARE(::chmod(path(QStringLiteral("%1/old.skz").arg(folder)).c_str(), 0666), 0);
    }
    put(path("open/protected.skz"), "kept");
    QCOMPARE(::chmod(path("open/protected.skz").c_str(), 0444), 0);
    // The folders get their modes after their files are made, because the locked one would refuse
    // these to an ordinary user.
    QCOMPARE(::chmod(path("open").c_str(), 0777), 0);
    QCOMPARE(::chmod(path("locked").c_str(), 0555), 0);
    // Targets under /proc have no {dir} in them and stay as they are.
    const std::string name = target.replace("{dir}", dir_->path()).toStdString();
    const QStringList before = folderState(path("open")) + folderState(path("locked"));
    // No row expects "-", so it cannot pass for a result. It is cleared only when the check
    // returns without an exception.
    QString checked = "-";
    QString saved;
    const QByteArray list = bytesOf(encodeResultList(gridOf(kThreeResults)));
    {
        const std::unique_ptr<AsOrdinaryUser> user =
            asNobody ? std::make_unique<AsOrdinaryUser>() : nullptr;
        if (user && !user->bound()) {
            QSKIP("cannot leave root's rights, which pass every permission");
        }
        try {
            checkSaveTarget(name);
            checked.clear();
        } catch (const FileError& e) {
            checked = QString::fromStdString(e.what());
        }
        // Compared before the save, so that a difference can come only from the check, such as a
        // trial file left behind or a list cut short.
        QCOMPARE(folderState(path("open")) + folderState(path("locked")), before);
        // Saved by the same user into the same folders, and both outcomes are compared with one
        // message below: that is how the check is held to what the save really does.
        saved = saveFailure(gridOf(kThreeResults), name);
    }
    QCOMPARE(::chmod(path("locked").c_str(), 0755), 0);
    QCOMPARE(checked, message);
    QCOMPARE(saved, message);
    if (message.isEmpty()) {
        QCOMPARE(contents(name), list);
    }
}

void TestResultListFile::saveThroughALinkReplacesItsTarget() {
    QVERIFY(QDir(dir_->path()).mkdir("lists"));
    put(path("lists/real.skz"), "old");
    QVERIFY(QFile::link(QString::fromStdString(path("lists/real.skz")),
                        QString::fromStdString(path("link.skz"))));
    const ResultGrid grid = gridOf(kThreeResults);
    writeResultList(grid, path("link.skz"));

    // A rename onto the link's own name would have put a plain file in its place and left real.skz
    // with its old text. The new file has to be made beside the target, where nothing may remain
    // either.
    QVERIFY(QFileInfo(QString::fromStdString(path("link.skz"))).isSymLink());
    QCOMPARE(contents(path("lists/real.skz")), bytesOf(encodeResultList(grid)));
    QCOMPARE(QDir(dir_->filePath("lists")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"real.skz"});
}

void TestResultListFile::saveHonoursTheFilesProtection_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<int>("fileMode");     // -1: no file yet
    QTest::addColumn<QString>("message");  // empty: saved
    // A rename needs just the folder's permission and would replace this list despite its mode.
    // The refusal must come from looking at the list itself.
    QTest::newRow("read-only list") << true << 0444 << "File access denied";
    QTest::newRow("read-only list, locked folder") << false << 0444 << "File access denied";
    // No new file can be made here, but the list may be written, so the save goes through in
    // place; the test then expects the same inode.
    QTest::newRow("writable list, locked folder") << false << 0666 << QString();
    QTest::newRow("new list, locked folder") << false << -1 << "File access denied";
    QTest::newRow("writable list, open folder") << true << 0666 << QString();
}

void TestResultListFile::saveHonoursTheFilesProtection() {
    QFETCH(bool, folderWritable);
    QFETCH(int, fileMode);
    QFETCH(QString, message);
    QVERIFY(QDir(dir_->path()).mkdir("lists"));
    const std::string folder = path("lists");
    const std::string name = path("lists/list.skz");
    const QByteArray earlier = "3\r\n2\r\nPage Title\r\nkept\r\nAddress\r\n\r\nEngine\r\n\r\n";
    ino_t inode = 0;
    if (fileMode >= 0) {
        put(name, earlier);
        QCOMPARE(::chmod(name.c_str(), static_cast<mode_t>(fileMode)), 0);
        struct stat st {};
        QCOMPARE(::stat(name.c_str(), &st), 0);
        inode = st.st_ino;
    }
    QCOMPARE(::chmod(dir_->path().toStdString().c_str(), 0755), 0);
    QCOMPARE(::chmod(folder.c_str(), folderWritable ? 0777 : 0555), 0);

    const ResultGrid grid = gridOf(kThreeResults);
    QString failure;
    {
        const AsOrdinaryUser user;
        if (!user.bound()) {
            // Root may write to a 0444 file and into a 0555 folder, so with its rights the rows
            // that expect a refusal would be saved.
            QSKIP("cannot leave root's rights, which pass every permission");
        }
        failure = saveFailure(grid, name);
    }
    QCOMPARE(::chmod(folder.c_str(), 0755), 0);

    QCOMPARE(failure, message);
    const QStringList expectedEntries = fileMode >= 0 ? QStringList{"list.skz"} : QStringList{};
    QCOMPARE(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden),
             expectedEntries);
    // A new list that was refused leaves nothing to look at; the empty folder was checked above.
    if (fileMode < 0) {
        return;
    }
    struct stat st {};
    QCOMPARE(::stat(name.c_str(), &st), 0);
    // Holds for saved and refused rows alike: a list that was replaced gets the old mode back.
    QCOMPARE(st.st_mode & 07777, static_cast<mode_t>(fileMode));
    if (message.isEmpty()) {
        QCOMPARE(contents(name), bytesOf(encodeResultList(grid)));
        if (!folderWritable) {
            QCOMPARE(st.st_ino, inode);  // written in place
        }
    } else {
        QCOMPARE(contents(name), earlier);
    }
}

void TestResultListFile::saveFlushesTheFileBeforeTheRename_data() {
    QTest::addColumn<bool>("earlierFile");
    QTest::newRow("new list") << false;
    QTest::newRow("replacing a list") << true;
}

void TestResultListFile::saveFlushesTheFileBeforeTheRename() {
    QFETCH(bool, earlierFile);
    const std::string name = path("list.skz");
    const QByteArray earlier = "1\r\n1\r\nearlier\r\n";
    if (earlierFile) {
        put(name, earlier);
    }
    const ResultGrid grid = gridOf(kThreeResults);
    const QByteArray saved = bytesOf(encodeResultList(grid));
    const FlushWatch watch(name);
    writeResultList(grid, name);

    // The new file is flushed whole while the target still is what it was (the save's own
    // flush, then QSaveFile's), before the rename makes it the target.
    const std::vector<FlushWatch::Seen>& seen = watch.seen();
    // Without this check the loop would pass when the save flushes nothing at all.
    QVERIFY(!seen.empty());
    for (const FlushWatch::Seen& s : seen) {
        QVERIFY(!s.folder);
        QCOMPARE(s.file, saved);
        // The target must still be the earlier list, or be missing where there was none. Were the
        // rename done first, the new bytes would already stand here.
        QCOMPARE(s.target, earlierFile ? earlier : QByteArray("<unreadable>"));
    }
    QCOMPARE(contents(name), saved);
}

void TestResultListFile::failedFlushFailsTheSave_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QString>("message");
    const QString failed = QString::fromStdString(std::strerror(EIO));
    // The flush fails on the new file while the list is still untouched, so the message can
    // promise that it is kept.
    QTest::newRow("beside the list") << false << failed + ": the earlier list is kept";
    // Flushed once written over the old list: that one is gone.
    QTest::newRow("in place") << true << failed;
}

void TestResultListFile::failedFlushFailsTheSave() {
    QFETCH(bool, inPlace);
    QFETCH(QString, message);
    QVERIFY(QDir(dir_->path()).mkdir("lists"));
    const std::string folder = path("lists");
    const std::string name = path("lists/list.skz");
    const QByteArray earlier = "1\r\n1\r\nearlier\r\n";
    put(name, earlier);
    QCOMPARE(::chmod(name.c_str(), 0666), 0);
    QCOMPARE(::chmod(dir_->path().toStdString().c_str(), 0755), 0);
    QCOMPARE(::chmod(folder.c_str(), inPlace ? 0555 : 0777), 0);
    QString failure;
    std::vector<FlushWatch::Seen> flushes;
    {
        const FlushWatch watch(name, EIO);
        const AsOrdinaryUser user;
        if (inPlace && !user.bound()) {
            QSKIP("cannot leave root's rights, which pass every permission");
        }
        failure = saveFailure(gridOf(kThreeResults), name);
        // Taken out of the block because the watch ends with it and the check follows after the
        // folder's mode is back.
        flushes = watch.seen();
    }
    QCOMPARE(::chmod(folder.c_str(), 0755), 0);
    QCOMPARE(failure, message);
    // Shows that the save did reach a flush, and did not fail with the same text before it.
    QVERIFY(!flushes.empty());
    QCOMPARE(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden),
             QStringList{"list.skz"});
    // In place the bytes on disk are not compared, as the old list has been written over by the
    // time the flush fails.
    if (!inPlace) {
        QCOMPARE(contents(name), earlier);  // the new file never replaced it
    }
}

void TestResultListFile::saveIntoWhatIsNoPlainFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");  // empty: the list was written into it
    QTest::newRow("pipe with a reader") << "fifo" << QString();
    QTest::newRow("link to a pipe with a reader") << "fifo link" << QString();
    QTest::newRow("pipe without a reader") << "fifo alone"
                                           << "Not saved: no program reads from the pipe";
    QTest::newRow("socket") << "socket"
                            << "Not saved: the target is a socket, not a file";
    // Private device nodes, made only where the test runs as root.
    QTest::newRow("null device") << "null" << QString();
    // This device refuses each write with ENOSPC, so the error comes from writing and not from
    // opening.
    QTest::newRow("full device") << "full"
                                 << "Disk full";
    QTest::newRow("block device") << "block"
                                  << "Not saved: the target is a disk device, not a file";
}

// An existing target that is no plain file is written into or refused, never replaced by a
// plain file renamed over it: what stands there stays what it was, and nothing is left beside
// it.
void TestResultListFile::saveIntoWhatIsNoPlainFile() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const std::string node = path("target.skz");
    // `node` is what stands on the disk and must survive; `name` is what the save is given, which
    // differs only for the link.
    std::string name = node;
    int reader = -1;
    int socketFd = -1;
    if (kind.startsWith("fifo")) {
        QCOMPARE(::mkfifo(node.c_str(), 0600), 0);
        if (kind != "fifo alone") {
            // With O_NONBLOCK the open returns at once although there is no writer yet. The reader
            // must exist before the save, since a pipe without one is what the "fifo alone" row
            // refuses.
            reader = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(reader >= 0);
        }
        if (kind == "fifo link") {
            name = path("link.skz");
            QCOMPARE(::symlink(node.c_str(), name.c_str()), 0);
        }
    } else if (kind == "socket") {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path and its NUL have to fit into the fixed array that strcpy fills next; a
        // temporary folder with a very long name fails here.
        QVERIFY(node.size() < sizeof address.sun_path);
        std::strcpy(address.sun_path, node.c_str());
        // Binding makes the socket file. Nothing listens on it, which makes no difference to its
        // kind.
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    } else {
        if (::geteuid() != 0) {
            QSKIP("only root makes device nodes");
        }
        // 1,3 and 1,7 are the null and the full device; no driver answers to block 60,0
        // (kept for local use), should the save ever open it.
        const bool block = kind == "block";
        const dev_t device = block ? ::makedev(60, 0) : ::makedev(1, kind == "null" ? 3 : 7);
        QCOMPARE(::mknod(node.c_str(), (block ? S_IFBLK : S_IFCHR) | 0600, device), 0);
    }
    struct stat before {};
    QCOMPARE(::lstat(node.c_str(), &before), 0);
    // Listed with the node and the link in place; QDir::System is needed for pipes, sockets and
    // devices to appear.
    const QStringList entries =
        QDir(dir_->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const ResultGrid grid = gridOf(kThreeResults);
    QString failure;
    failure = saveFailure(grid, name);
    QCOMPARE(failure, message);
    struct stat after {};
    QCOMPARE(::lstat(node.c_str(), &after), 0);
    // Type, device number and inode together show that the node is the same one. A plain file
    // renamed over it would differ in type and inode.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(QDir(dir_->path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             entries);
    if (name != node) {
        QVERIFY(QFileInfo(QString::fromStdString(name)).isSymLink());
    }
    if (reader >= 0) {
        // The 152 bytes fit into the pipe's buffer, so the save can finish before anyone reads,
        // and they wait there because the reader stayed open. 4096 leaves room for bytes written
        // too many, which would fail the comparison.
        QByteArray got(4096, '\0');
        const ssize_t n = ::read(reader, got.data(), size_t(got.size()));
        ::close(reader);
        QCOMPARE(got.left(n < 0 ? 0 : qsizetype(n)), bytesOf(encodeResultList(grid)));
    }
    if (socketFd >= 0) {
        ::close(socketFd);
    }
}

void TestResultListFile::errorTexts_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("text");
    QTest::newRow("ENOENT") << ENOENT << "File not found";
    QTest::newRow("ENOTDIR") << ENOTDIR << "File not found";
    QTest::newRow("EACCES") << EACCES << "File access denied";
    QTest::newRow("EPERM") << EPERM << "File access denied";
    QTest::newRow("EROFS") << EROFS << "File access denied";
    QTest::newRow("EISDIR") << EISDIR << "File access denied";
    QTest::newRow("ENOSPC") << ENOSPC << "Disk full";
    QTest::newRow("EDQUOT") << EDQUOT << "Disk full";
    // Stands for the codes without a text of their own, which get the C library's. The others
    // share three texts, and a missing folder on the way (ENOTDIR or ENOENT) reads like a missing
    // file.
    QTest::newRow("EIO") << EIO << QString::fromStdString(std::strerror(EIO));
}

void TestResultListFile::errorTexts() {
    QFETCH(int, err);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(fileErrorText(err)), text);
}

// The program's flushes to the disk, watched: these come before the C library's own, for the
// files library linked in and for Qt's QSaveFile alike.
extern "C" int fsync(int fd) {
    // Takes calls from the whole program, so without a live FlushWatch it must act just as the C
    // library's function does.
    return FlushWatch::flush(fd, "fsync");
}
extern "C" int fdatasync(int fd) {
    return FlushWatch::flush(fd, "fdatasync");
}

// Reserving room in a file, refused while a NoReservedRoom lives, as a file system that cannot
// reserve refuses it.
extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
    using Reserve = int (*)(int, int, off_t, off_t);
    // Looked up once with RTLD_NEXT, since the plain name would lead back to this function.
    static const auto realFallocate = reinterpret_cast<Reserve>(::dlsym(RTLD_NEXT, "fallocate"));
    if (NoReservedRoom::active()) {
        // Fails as the system call does, with -1 and the reason in errno. The file is left
        // untouched, so the save has to find another way to learn whether its bytes fit.
        errno = EOPNOTSUPP;
        return -1;
    }
    return realFallocate(fd, mode, offset, length);
}

QTEST_GUILESS_MAIN(TestResultListFile)
#include "tst_resultlistfile.moc"
