// File > Open and File > Save As through the real dialogs, and what a double-click on a row,
// often one loaded from a file, hands to the browser.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "OpenUrl.h"
#include "ResultListFile.h"
#include "support/PipeWriterLater.h"
#include "support/UrlCatcher.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

namespace {

// Answers the next modal file dialog: types the name and accepts, or cancels.
void answerDialog(const QString& name, bool accept = true) {
    // The zero timer fires only when an event loop runs, which is the dialog's own loop once it is
    // open. The answer therefore has to be queued before the call that opens the dialog, since
    // that call does not return until the dialog closes. The name is captured by copy because the
    // lambda runs after answerDialog() has returned.
    QTimer::singleShot(0, [name, accept] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failed check here leaves the lambda, not the test function that queued it; the test is
        // still marked as failed.
        QVERIFY(dialog);
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->selectFile(name);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object,
        // which ignores access. This runs the dialog's own handling of the typed name, as pressing
        // its button would.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one, so a failed
    // comparison shows which of the two it was.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Cells are addressed as (column, row), and row 0 holds the headings. A new grid has the heading
// row and one blank row; each appendRow() adds a fresh blank row below the one just filled. The
// result is 4 rows: headings, two results and a blank. Only the grid is touched, so the count
// label and the harvest state stay as they were.
void fillTwoRows(ResultGrid& g) {
    g.setCell(0, 1, "Fish & Chips");
    g.setCell(1, 1, "http://fish.example/");
    g.setCell(2, 1, "Lycos");
    g.appendRow();
    g.setCell(0, 2, "  spaced  ");
    g.setCell(1, 2, "http://chips.example/");
    g.setCell(2, 2, "HotBot");
    g.appendRow();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from its namesake
// ending in _data, once per row. The tests build their own WindowFixture, so none depends on a
// grid or an error list left by another.
class TestWindowFiles : public QObject {
    Q_OBJECT
private slots:
    void dialogsAreSetUp();
    void saveAppendsSkz_data();
    void saveAppendsSkz();
    void saveThenOpenGivesEverythingBack();
    void cancelledDialogsChangeNothing();
    void missingFileReachesErrorBox();
    void badCountReachesErrorBoxAndKeepsGrid();
    void listGivenAtStartLoadsAsOpenDoes();
    void badListGivenAtStartReportsAsOpenDoes_data();
    void badListGivenAtStartReportsAsOpenDoes();
    void saveAsWritesIntoAPipe_data();
    void saveAsWritesIntoAPipe();
    void fileThatIsNoListIsRefusedAtOnce_data();
    void fileThatIsNoListIsRefusedAtOnce();
    void addressGoesOutAsItsBytes_data();
    void addressGoesOutAsItsBytes();
    void doubleClickOnLoadedRows();
};

void TestWindowFiles::dialogsAreSetUp() {
    WindowFixture f;
    QFileDialog* open = f.form->openDialog();
    QFileDialog* save = f.form->saveDialog();
    QCOMPARE(open->nameFilters(), QStringList{"Skimora (*.skz)"});
    QCOMPARE(save->nameFilters(), QStringList{"Skimora (*.skw)"});
    // With the details hidden, the user sees the filter's name without its pattern, while
    // nameFilters() still returns the full text.
    QVERIFY(open->testOption(QFileDialog::HideNameFilterDetails));
    QVERIFY(save->testOption(QFileDialog::HideNameFilterDetails));
    QCOMPARE(open->defaultSuffix(), QStringLiteral("skw"));
    // With no default suffix the save dialog hands back the name as typed, so the ending that
    // saveAppendsSkz() expects is added after the dialog closes.
    QCOMPARE(save->defaultSuffix(), QString());
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
}

// The ending is added whatever the name already ends in: "list.skz" becomes "list.skz.skz". A
// dialog's default suffix would not do this, as it applies only to names without one.
void TestWindowFiles::saveAppendsSkz_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "results"
                           << "results.skz";
    QTest::newRow("skw") << "results.skw"
                         << "results.skw.skz";
    QTest::newRow("skz") << "list.skz"
                         << "list.skz.skz";
}

void TestWindowFiles::saveAppendsSkz() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    WindowFixture f;
    answerDialog(f.dir.filePath(typed));
    f.find<QAction>("SaveAs1")->trigger();
    QVERIFY(f.errors.isEmpty());
    // This is a list without results: 3 columns, 2 rows, then the cells column by column. Each
    // column gives its heading and one empty line for the blank row, so six cells follow the two
    // counts.
    QCOMPARE(readFile(f.dir.filePath(written)),
             QByteArray("3\r\n2\r\nPage Title\r\n\r\nAddress\r\n\r\nEngine\r\n\r\n"));
    // Nothing may be left under the bare name, which would mean the list was written before the
    // ending was added.
    QVERIFY(!QFile::exists(f.dir.filePath(typed)));
}

void TestWindowFiles::saveThenOpenGivesEverythingBack() {
    // The directory belongs to the test and not to a fixture, because the file must outlive the
    // first window and be read by the second.
    QTemporaryDir files;
    const QString name = files.filePath("two");
    {
        WindowFixture f;
        fillTwoRows(f.form->grid());
        answerDialog(name);
        f.form->onSaveAsChosen();
        // Saving again under the same name replaces the file.
        f.form->grid().setCell(0, 1, "Changed");
        // The dialog is given "two", while the file on disk is "two.skz". It finds no file of that
        // name and so has no reason to ask about overwriting, a question the single queued answer
        // would not cover.
        answerDialog(name);
        f.form->onSaveAsChosen();
        QVERIFY(f.errors.isEmpty());
    }
    // A second window starts with nothing loaded, so whatever is found below must have come from
    // the file.
    WindowFixture f;
    answerDialog(name + ".skz");
    f.find<QAction>("Open1")->trigger();
    QVERIFY(f.errors.isEmpty());
    const ResultGrid& g = f.form->grid();
    QCOMPARE(g.rowCount(), 4);
    QCOMPARE(g.cell(0, 1), std::string("Changed"));
    QCOMPARE(g.cell(0, 2), std::string("  spaced  "));
    QCOMPARE(g.cell(1, 2), std::string("http://chips.example/"));
    // The label counts results, without the heading row and the trailing blank one: 4 - 2 = 2.
    QCOMPARE(f.label("ECount")->text(), QStringLiteral("2"));
    const HarvestState& s = f.form->runState().harvest;
    // The hits per engine are worked out again from the names in the Engine column, as the file
    // holds nothing but the grid's cells.
    QCOMPARE(s.engineHits[EngineId::Lycos], 1);
    QCOMPARE(s.engineHits[EngineId::HotBot], 1);
    QCOMPARE(s.engineHits[EngineId::Yahoo], 0);
    // urlList is used from index 1, in step with the grid rows, and urlCount is the next free
    // index. Two addresses at 1 and 2 therefore give 3.
    QCOMPARE(s.urlCount, 3);
    QCOMPARE(s.urlList[1], std::string("http://fish.example/"));
    auto* view = f.find<QTableView>("StringGrid1");
    // The view's model leaves out the heading row but keeps the blank one, giving 4 - 1 = 3 rows.
    // Model row 0 is grid row 1.
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("Changed"));
}

void TestWindowFiles::cancelledDialogsChangeNothing() {
    WindowFixture f;
    fillTwoRows(f.form->grid());
    const QString name = f.dir.filePath("kept");
    answerDialog(name);
    f.form->onSaveAsChosen();
    const QByteArray before = readFile(name + ".skz");
    // The grid now differs from the file, so a save that went ahead in spite of the cancel would
    // change the bytes compared below.
    f.form->grid().setCell(0, 1, "Changed");
    answerDialog(QString(), false);
    f.form->onSaveAsChosen();
    QCOMPARE(readFile(name + ".skz"), before);

    answerDialog(name + ".skz");
    f.form->onOpenChosen();
    // This edit exists only in memory. If the cancelled dialog loaded the earlier file again, the
    // edit would be lost and the check below would fail.
    f.form->grid().setCell(0, 1, "Edited after load");
    answerDialog(QString(), false);
    f.form->onOpenChosen();
    QCOMPARE(f.form->grid().cell(0, 1), std::string("Edited after load"));
    QVERIFY(f.errors.isEmpty());
}

void TestWindowFiles::missingFileReachesErrorBox() {
    WindowFixture f;
    fillTwoRows(f.form->grid());
    answerDialog(f.dir.filePath("nothing-here.skz"));
    f.form->onOpenChosen();
    QCOMPARE(f.errors, QStringList{"File not found"});
    QCOMPARE(f.form->grid().rowCount(), 4);
    // "[0]" is the label's text before a list has been loaded. fillTwoRows() does not change it,
    // so finding it here shows that the failed load did not reach the point of updating the count.
    QCOMPARE(f.label("ECount")->text(), QStringLiteral("[0]"));
}

void TestWindowFiles::badCountReachesErrorBoxAndKeepsGrid() {
    WindowFixture f;
    fillTwoRows(f.form->grid());
    const QString name = f.dir.filePath("bad.skz");
    QFile bad(name);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The letters stand where the column count belongs, so reading fails at the first line, before
    // any cell.
    bad.write("abc\r\n4\r\n");
    // QFile buffers its writes; closing puts the bytes on disk before the window reads the file.
    bad.close();
    answerDialog(name);
    f.form->onOpenChosen();
    QCOMPARE(f.errors, QStringList{"Invalid numeric input"});
    QCOMPARE(f.form->grid().rowCount(), 4);
    QCOMPARE(f.form->grid().cell(0, 1), std::string("Fish & Chips"));
}

// A list named on the command line goes through openList(); File > Open through the dialog.
// Both must leave the window in the same state.
void TestWindowFiles::listGivenAtStartLoadsAsOpenDoes() {
    ResultGrid saved;
    fillTwoRows(saved);
    WindowFixture atStart;
    const QString file = atStart.dir.filePath("two.skz");
    // The file is written directly from a grid, so this test does not depend on the Save As path.
    // It lies in the first fixture's directory, which lives until the end of the test and so is
    // still there for the second window.
    writeResultList(saved, file.toStdString());
    atStart.form->openList(file);

    WindowFixture opened;
    answerDialog(file);
    opened.find<QAction>("Open1")->trigger();

    QVERIFY(atStart.errors.isEmpty());
    QVERIFY(opened.errors.isEmpty());
    const ResultGrid& a = atStart.form->grid();
    const ResultGrid& b = opened.form->grid();
    QCOMPARE(a.rowCount(), 4);
    QCOMPARE(b.rowCount(), a.rowCount());
    // The loop takes in the headings and the trailing blank row as well, so a difference in the
    // frame around the results also shows.
    for (int r = 0; r < a.rowCount(); ++r) {
        for (int c = 0; c < ResultGrid::kColumns; ++c) {
            QCOMPARE(a.cell(c, r), b.cell(c, r));
        }
    }
    // Two windows that agree could still both be wrong, so some values are also compared with what
    // fillTwoRows() put in. The spaces around the title must survive the load.
    QCOMPARE(a.cell(0, 2), std::string("  spaced  "));
    QCOMPARE(atStart.label("ECount")->text(), QStringLiteral("2"));
    QCOMPARE(opened.label("ECount")->text(), atStart.label("ECount")->text());
    const HarvestState& sa = atStart.form->runState().harvest;
    const HarvestState& sb = opened.form->runState().harvest;
    QCOMPARE(sa.engineHits[EngineId::Lycos], 1);
    QCOMPARE(sa.engineHits[EngineId::HotBot], 1);
    for (EngineId e : kAllEngines) {
        QCOMPARE(sa.engineHits[e], sb.engineHits[e]);
    }
    QCOMPARE(sa.urlCount, 3);
    QCOMPARE(sb.urlCount, sa.urlCount);
    QCOMPARE(sa.urlList[2], std::string("http://chips.example/"));
    auto* view = atStart.find<QTableView>("StringGrid1");
    QCOMPARE(view->model()->rowCount(), 3);
    // Model row 1 is grid row 2, and column 1 holds the address.
    QCOMPARE(view->model()->index(1, 1).data().toString(), QStringLiteral("http://chips.example/"));
}

void TestWindowFiles::badListGivenAtStartReportsAsOpenDoes_data() {
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "File not found";
    QTest::newRow("letters for the column count")
        << QByteArray("abc\r\n4\r\n") << "Invalid numeric input";
    QTest::newRow("letters for the row count")
        << QByteArray("3\r\nmany\r\n") << "Invalid numeric input";
}

void TestWindowFiles::badListGivenAtStartReportsAsOpenDoes() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir files;
    const QString name = files.filePath("bad.skz");
    // For the "missing" row nothing is created and the name points to no file. Otherwise the QFile
    // goes out of scope at the end of the block, which flushes and closes it before either window
    // reads it.
    if (!content.isEmpty()) {
        QFile bad(name);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(content);
    }
    WindowFixture atStart;
    // Both grids are filled first, so that a load that cleared or half replaced the list would be
    // noticed.
    fillTwoRows(atStart.form->grid());
    atStart.form->openList(name);
    WindowFixture opened;
    fillTwoRows(opened.form->grid());
    answerDialog(name);
    opened.find<QAction>("Open1")->trigger();

    // The whole error list is compared, so a second message for the same failure would fail the
    // test too.
    QCOMPARE(atStart.errors, QStringList{message});
    QCOMPARE(opened.errors, atStart.errors);
    // The program goes on with the list it had.
    QCOMPARE(atStart.form->grid().rowCount(), 4);
    QCOMPARE(atStart.form->grid().cell(0, 1), std::string("Fish & Chips"));
    QCOMPARE(atStart.label("ECount")->text(), QStringLiteral("[0]"));
}

void TestWindowFiles::saveAsWritesIntoAPipe_data() {
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("a program reads it") << true << QStringList();
    QTest::newRow("nobody reads it")
        << false << QStringList{"Not saved: no program reads from the pipe"};
}

// Save As onto a pipe writes the list into it, as skimora-cli's -o does, and never replaces
// it with a plain file; a pipe without a reader is refused at once instead of holding the
// window.
void TestWindowFiles::saveAsWritesIntoAPipe() {
    QFETCH(bool, reader);
    QFETCH(QStringList, errors);
    WindowFixture f;
    fillTwoRows(f.form->grid());
    const QByteArray pipe = QFile::encodeName(f.dir.filePath("out.skz"));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    // The reader has to be in place before the save, because a pipe without one is refused.
    // O_NONBLOCK lets this open return at once; a blocking one would wait for a writer, which is
    // this same thread further down.
    const int in = reader ? ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    // The name is given without its ending: "out" becomes "out.skz", which is the pipe made above.
    answerDialog(f.dir.filePath("out"));
    f.find<QAction>("SaveAs1")->trigger();
    QCOMPARE(f.errors, errors);
    struct stat st {};
    // lstat() looks at the name itself and does not follow a link, so both a plain file and a link
    // put in the pipe's place would be caught.
    QCOMPARE(::lstat(pipe.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    if (in >= 0) {
        // The written bytes wait in the pipe's buffer for as long as the read end is open, even
        // after the writer has closed. The list is two short rows, so one read into 4096 bytes
        // takes it whole. A failed read gives -1 and is compared as empty data.
        QByteArray got(4096, '\0');
        const ssize_t n = ::read(in, got.data(), size_t(got.size()));
        ::close(in);
        QCOMPARE(got.left(n < 0 ? 0 : qsizetype(n)),
                 QByteArray::fromStdString(encodeResultList(f.form->grid())));
    }
}

void TestWindowFiles::fileThatIsNoListIsRefusedAtOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("pipe") << "pipe"
                          << "Invalid result list: a pipe, not a file";
    QTest::newRow("/dev/zero") << "device"
                               << "Result list too large: a device, not a file (at most 512 MiB)";
    // The size in the message is the file's own, 600 against the limit of 512, so the refusal can
    // be made without reading any content.
    QTest::newRow("600 MiB file") << "large"
                                  << "Result list too large: 600 MiB (at most 512 MiB)";
}

void TestWindowFiles::fileThatIsNoListIsRefusedAtOnce() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    WindowFixture f;
    fillTwoRows(f.form->grid());
    QString name = f.dir.filePath("in.skz");
    if (kind == "pipe") {
        // Creating the pipe does not wait for another program; only opening it can.
        QCOMPARE(::mkfifo(name.toLocal8Bit().constData(), 0600), 0);
    } else if (kind == "device") {
        // A link with the list's suffix: the dialog adds its suffix to a name without one.
        QVERIFY(QFile::link("/dev/zero", name));
    } else {
        // Sparse: the size is there, the data is not.
        QFile big(name);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(qint64{600} * 1024 * 1024));
    }
    // Opening a pipe for reading normally waits for a writer, and trigger() would then not return.
    // Whatever is to end such a wait has to be in place before the dialog runs.
    const PipeWriterLater unblock(name.toStdString());
    answerDialog(name);
    f.find<QAction>("Open1")->trigger();
    QCOMPARE(f.errors, QStringList{message});
    QCOMPARE(f.form->grid().rowCount(), 4);
    QCOMPARE(f.form->grid().cell(0, 1), std::string("Fish & Chips"));
    QCOMPARE(f.label("ECount")->text(), QStringLiteral("[0]"));
}

void TestWindowFiles::addressGoesOutAsItsBytes_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("handedOver");  // empty: refused
    // E9 alone is not valid UTF-8. It must go out as that one byte, %E9, and be neither converted
    // to C3 A9 nor swapped for a replacement character.
    QTest::newRow("Latin-1 byte") << QByteArray("http://x.example/caf\xe9")
                                  << QByteArray("http://x.example/caf%E9");
    QTest::newRow("UTF-8 letter") << QByteArray("http://x.example/caf\xc3\xa9")
                                  << QByteArray("http://x.example/caf%C3%A9");
    // E2 82 is the start of a three-byte sequence whose last byte is absent. The two bytes are
    // kept one by one.
    QTest::newRow("UTF-8 cut short")
        << QByteArray("http://x.example/?q=\xe2\x82") << QByteArray("http://x.example/?q=%E2%82");
    // A lenient decoder would read C0 AF as a slash and so change the path; here both bytes stay
    // as they are.
    QTest::newRow("overlong form")
        << QByteArray("http://x.example/\xc0\xaf") << QByteArray("http://x.example/%C0%AF");
    QTest::newRow("surrogate") << QByteArray("http://x.example/\xed\xa0\x80")
                               << QByteArray("http://x.example/%ED%A0%80");
    // An existing escape is not encoded again, which would turn %E9 into %25E9.
    QTest::newRow("already encoded")
        << QByteArray("http://x.example/caf%E9") << QByteArray("http://x.example/caf%E9");
    // A host cannot carry percent-encoded bytes as a path can, so its UTF-8 letters are turned
    // into the xn-- form. The lone E9 in the "Latin-1 host" row is not UTF-8, and that address is
    // refused.
    QTest::newRow("IDN host") << QByteArray("http://caf\xc3\xa9.example/")
                              << QByteArray("http://xn--caf-dma.example/");
    // Scheme and host do not depend on case and come out in small letters; the port is kept.
    QTest::newRow("host in capitals, port")
        << QByteArray("HTTP://Good.Example:8080/a") << QByteArray("http://good.example:8080/a");
    QTest::newRow("IPv6 host") << QByteArray("http://[::1]:8080/")
                               << QByteArray("http://[::1]:8080/");
    QTest::newRow("backslash in the path")
        << QByteArray("http://good.example/a\\b") << QByteArray("http://good.example/a%5Cb");
    // The question mark ends the host, so this @ is part of the query and the address is accepted.
    QTest::newRow("@ in the query") << QByteArray("https://good.example?to=@evil.example")
                                    << QByteArray("https://good.example?to=@evil.example");
    // Programs disagree on this address. One that treats the backslash as a slash goes to
    // evil.example, while one that takes the text before the @ as a user name goes to
    // good.example. It is refused instead of being settled one way.
    QTest::newRow("backslash then @")
        << QByteArray("http://evil.example\\@good.example/") << QByteArray();
    QTest::newRow("encoded backslash then @")
        << QByteArray("http://evil.example%5C@good.example/") << QByteArray();
    QTest::newRow("user before @")
        << QByteArray("http://good.example@evil.example/") << QByteArray();
    QTest::newRow("port before @")
        << QByteArray("http://good.example:80@evil.example/") << QByteArray();
    QTest::newRow("encoded host") << QByteArray("http://%65vil.example/") << QByteArray();
    QTest::newRow("Latin-1 host") << QByteArray("http://caf\xe9.example/") << QByteArray();
    QTest::newRow("no slashes") << QByteArray("http:good.example") << QByteArray();
}

void TestWindowFiles::addressGoesOutAsItsBytes() {
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, handedOver);
    // The view takes its length from the array and does not own the bytes; address stays alive for
    // the whole test.
    const std::string_view text(address.constData(), static_cast<std::size_t>(address.size()));
    const std::optional<QUrl> url = urlToOpen(text);
    // A refused address gives no URL and is compared as an empty array, matching the empty column
    // in the data.
    QCOMPARE(url ? url->toEncoded() : QByteArray(), handedOver);
    // The catcher must exist before openUrl() is called, as it collects what would otherwise go to
    // the desktop's browser.
    UrlCatcher catcher;
    openUrl(text);
    QCOMPARE(catcher.opened.size(), handedOver.isEmpty() ? 0 : 1);
    if (!handedOver.isEmpty()) {
        QCOMPARE(catcher.opened[0].toEncoded(), handedOver);
    }
}

void TestWindowFiles::doubleClickOnLoadedRows() {
    WindowFixture f;
    const QString name = f.dir.filePath("loaded.skz");
    QFile list(name);
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The counts announce 3 columns of 4 rows, so each column lists its heading, two values and an
    // empty line. The title and the first address hold a raw E9 byte, and the second address is
    // one that addressGoesOutAsItsBytes() expects to be refused.
    list.write(
        "3\r\n4\r\nPage Title\r\nCaf\xe9\r\nTrap\r\n\r\n"
        "Address\r\nhttp://x.example/caf\xe9\r\nhttp://evil.example\\@good.example/\r\n\r\n"
        "Engine\r\nLycos\r\nExcite\r\n\r\n");
    list.close();
    answerDialog(name);
    f.form->onOpenChosen();
    QVERIFY(f.errors.isEmpty());

    UrlCatcher catcher;
    // The view needs to be shown and laid out for visualRect() to give positions that can be
    // clicked.
    f.form->show();
    auto* view = f.find<QTableView>("StringGrid1");
    for (int row : {0, 1}) {
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        // Qt's item views accept a double-click only on the cell that was pressed last and treat
        // it as a plain press otherwise, so the cell is clicked once first.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Two rows were double-clicked but one address went out. The refused one is dropped without an
    // error message, as the last check shows.
    QCOMPARE(catcher.opened.size(), 1);
    QCOMPARE(catcher.opened[0].toEncoded(), QByteArray("http://x.example/caf%E9"));
    QVERIFY(f.errors.isEmpty());
}

// QTEST_MAIN creates a QApplication when Qt Widgets is in use, which the windows and dialogs need.
// The moc file is included below because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(TestWindowFiles)
#include "tst_windowfiles.moc"
