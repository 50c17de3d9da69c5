// File > Open and File > Save As through the real dialogs.
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "ResultListFile.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

namespace {

// Answers the next modal file dialog: types the name and accepts, or cancels.
void answerDialog(const QString& name, bool accept = true) {
    QTimer::singleShot(0, [name, accept] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->selectFile(name);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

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
};

void TestWindowFiles::dialogsAreSetUp() {
    WindowFixture f;
    QFileDialog* open = f.form->openDialog();
    QFileDialog* save = f.form->saveDialog();
    QCOMPARE(open->nameFilters(), QStringList{"Skimora (*.skz)"});
    QCOMPARE(save->nameFilters(), QStringList{"Skimora (*.skw)"});
    QVERIFY(open->testOption(QFileDialog::HideNameFilterDetails));
    QVERIFY(save->testOption(QFileDialog::HideNameFilterDetails));
    QCOMPARE(open->defaultSuffix(), QStringLiteral("skw"));
    QCOMPARE(save->defaultSuffix(), QString());
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
}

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
    QCOMPARE(readFile(f.dir.filePath(written)),
             QByteArray("3\r\n2\r\nPage Title\r\n\r\nAddress\r\n\r\nEngine\r\n\r\n"));
    QVERIFY(!QFile::exists(f.dir.filePath(typed)));
}

void TestWindowFiles::saveThenOpenGivesEverythingBack() {
    QTemporaryDir files;
    const QString name = files.filePath("two");
    {
        WindowFixture f;
        fillTwoRows(f.form->grid());
        answerDialog(name);
        f.form->onSaveAsChosen();
        // Saving again under the same name replaces the file.
        f.form->grid().setCell(0, 1, "Changed");
        answerDialog(name);
        f.form->onSaveAsChosen();
        QVERIFY(f.errors.isEmpty());
    }
    WindowFixture f;
    answerDialog(name + ".skz");
    f.find<QAction>("Open1")->trigger();
    QVERIFY(f.errors.isEmpty());
    const ResultGrid& g = f.form->grid();
    QCOMPARE(g.rowCount(), 4);
    QCOMPARE(g.cell(0, 1), std::string("Changed"));
    QCOMPARE(g.cell(0, 2), std::string("  spaced  "));
    QCOMPARE(g.cell(1, 2), std::string("http://chips.example/"));
    QCOMPARE(f.label("ECount")->text(), QStringLiteral("2"));
    const HarvestState& s = f.form->runState().harvest;
    QCOMPARE(s.engineHits[EngineId::Lycos], 1);
    QCOMPARE(s.engineHits[EngineId::HotBot], 1);
    QCOMPARE(s.engineHits[EngineId::Yahoo], 0);
    QCOMPARE(s.urlCount, 3);
    QCOMPARE(s.urlList[1], std::string("http://fish.example/"));
    auto* view = f.find<QTableView>("StringGrid1");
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
    f.form->grid().setCell(0, 1, "Changed");
    answerDialog(QString(), false);
    f.form->onSaveAsChosen();
    QCOMPARE(readFile(name + ".skz"), before);

    answerDialog(name + ".skz");
    f.form->onOpenChosen();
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
    QCOMPARE(f.label("ECount")->text(), QStringLiteral("[0]"));
}

void TestWindowFiles::badCountReachesErrorBoxAndKeepsGrid() {
    WindowFixture f;
    fillTwoRows(f.form->grid());
    const QString name = f.dir.filePath("bad.skz");
    QFile bad(name);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("abc\r\n4\r\n");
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
    for (int r = 0; r < a.rowCount(); ++r) {
        for (int c = 0; c < ResultGrid::kColumns; ++c) {
            QCOMPARE(a.cell(c, r), b.cell(c, r));
        }
    }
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
    if (!content.isEmpty()) {
        QFile bad(name);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(content);
    }
    WindowFixture atStart;
    fillTwoRows(atStart.form->grid());
    atStart.form->openList(name);
    WindowFixture opened;
    fillTwoRows(opened.form->grid());
    answerDialog(name);
    opened.find<QAction>("Open1")->trigger();

    QCOMPARE(atStart.errors, QStringList{message});
    QCOMPARE(opened.errors, atStart.errors);
    // The program goes on with the list it had.
    QCOMPARE(atStart.form->grid().rowCount(), 4);
    QCOMPARE(atStart.form->grid().cell(0, 1), std::string("Fish & Chips"));
    QCOMPARE(atStart.label("ECount")->text(), QStringLiteral("[0]"));
}

QTEST_MAIN(TestWindowFiles)
#include "tst_windowfiles.moc"
