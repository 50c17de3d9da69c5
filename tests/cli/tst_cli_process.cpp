// skimora-cli as the user runs it: a child process against a loopback stand-in for the
// engines that the test starts, interrupted by Ctrl-C, given bad command lines and files.
#include <signal.h>

#include <QTest>

#include "CliProcess.h"
#include "ResultListFile.h"

using namespace skimora;
using namespace skimora::test;

namespace {

// A stand-in whose Infoseek pages after the first are not found: a run of Infoseek alone then
// gathers the first page's rows and nothing more.
QByteArray firstPageOnly(const QByteArray& head, int number) {
    return number == 0 ? standInAnswer(head) : QByteArray("HTTP/1.0 404 Not Found\r\n\r\n");
}

const QStringList kInfoseekSearch = {"search", "--engines", "infoseek", "game"};

QStringList tsvRows(const QByteArray& out) {
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class TestCliProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ctrlCOnceStopsAfterThePageInProgress();
    void ctrlCTwiceSkipsThePageInProgress();
    void secondSearchWaitsForTheScratchFile();
    void outputFileThatCannotBeWrittenLosesNoRows();
    void usageErrorsAskNothing_data();
    void usageErrorsAskNothing();
    void helpAndVersion();
    void showPrintsASavedList_data();
    void showPrintsASavedList();
    void showRefusesABadFile_data();
    void showRefusesABadFile();

private:
    QStringList firstPageRows_;  // Infoseek's first page for "game", as tsv lines
};

void TestCliProcess::initTestCase() {
    RecordingEngines server(firstPageOnly);
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const CliResult r = runCli(home, kInfoseekSearch);
    QCOMPARE(r.exitCode, 0);
    firstPageRows_ = tsvRows(r.out);
    QVERIFY(firstPageRows_.size() >= 10);
}

void TestCliProcess::ctrlCOnceStopsAfterThePageInProgress() {
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    server.holdAnswer(0);  // the first page stops halfway until released
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const std::unique_ptr<QProcess> p = home.start(kInfoseekSearch);
    QTRY_VERIFY_WITH_TIMEOUT(server.holding(), 30000);
    QCOMPARE(::kill(pid_t(p->processId()), SIGINT), 0);
    QTest::qWait(300);  // Stop does not cut the page short: the rest comes after it
    QVERIFY(p->state() == QProcess::Running);
    server.release();
    const CliResult r = finish(*p);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(server.requests().size(), 1);     // no request after Stop
    QCOMPARE(tsvRows(r.out), firstPageRows_);  // the whole page in progress was read
    const QStringList err = r.errLines();
    QCOMPARE(err.mid(0, 3),
             QStringList({"[Loading] Infoseek", "[Status]: ", "[Loading] Infoseek"}));
    QCOMPARE(err.value(3), QStringLiteral("Stopped!!"));
    QCOMPARE(err.last(), QStringLiteral("[FINISHED]"));
    QVERIFY(!err.contains("[Failed] "));
}

void TestCliProcess::ctrlCTwiceSkipsThePageInProgress() {
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    server.holdAnswer(0);  // never released: the engine is stuck halfway
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const std::unique_ptr<QProcess> p = home.start(kInfoseekSearch);
    QTRY_VERIFY_WITH_TIMEOUT(server.holding(), 30000);
    QCOMPARE(::kill(pid_t(p->processId()), SIGINT), 0);
    QTest::qWait(200);
    QVERIFY(p->state() == QProcess::Running);  // Stop alone waits for the page
    QCOMPARE(::kill(pid_t(p->processId()), SIGINT), 0);
    const CliResult r = finish(*p, 30000);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(server.requests().size(), 1);
    // The part of the page that had come is read: the first rows of the whole page.
    const QStringList rows = tsvRows(r.out);
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.size() < firstPageRows_.size());
    QCOMPARE(rows, firstPageRows_.mid(0, rows.size()));
    const QStringList err = r.errLines();
    QCOMPARE(err.mid(0, 3), QStringList({"[Loading] Infoseek", "[Failed] ", "[Loading] Infoseek"}));
    QCOMPARE(err.value(3), QStringLiteral("Stopped!!"));
    QCOMPARE(err.last(), QStringLiteral("[FINISHED]"));
}

void TestCliProcess::secondSearchWaitsForTheScratchFile() {
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    server.holdAnswer(0);
    CliHome home;  // one cache folder, so one scratch file, for both
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const std::unique_ptr<QProcess> first = home.start(kInfoseekSearch);
    QTRY_VERIFY_WITH_TIMEOUT(server.holding(), 30000);
    const std::unique_ptr<QProcess> second = home.start(kInfoseekSearch);
    QByteArray waiting;
    QTRY_VERIFY_WITH_TIMEOUT((waiting += second->readAllStandardError())
                                 .contains("Waiting for another skimora-cli search to end\n"),
                             30000);
    QTest::qWait(200);
    QCOMPARE(server.requests().size(), 1);  // the second asks nothing while the first runs
    server.release();
    const CliResult a = finish(*first);
    const CliResult b = finish(*second);
    QCOMPARE(a.exitCode, 0);
    QCOMPARE(b.exitCode, 0);
    QCOMPARE(b.out, a.out);
    QCOMPARE(server.requests().size() % 2, 0);
    QCOMPARE(server.requests().mid(server.requests().size() / 2),
             server.requests().mid(0, server.requests().size() / 2));
}

void TestCliProcess::outputFileThatCannotBeWrittenLosesNoRows() {
    RecordingEngines server(firstPageOnly);
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const QString target = home.path("no-such-folder/list.skz");
    const CliResult r = runCli(home, QStringList(kInfoseekSearch) << "--quiet"
                                                                  << "-o" << target);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(tsvRows(r.out), firstPageRows_);
    QCOMPARE(r.errLines(), QStringList{"skimora-cli: " + target + ": File not found"});
    QVERIFY(!QFile::exists(target));
}

void TestCliProcess::usageErrorsAskNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"find", "fish"} << "unknown command \"find\"";
    QTest::newRow("unknown option")
        << QStringList{"search", "--fast", "fish"} << "Unknown option 'fast'";
    QTest::newRow("two search types")
        << QStringList{"search", "--any", "--all", "fish"} << "choose one search type";
    QTest::newRow("advanced and all")
        << QStringList{"search", "--all", "--advanced", "lycos=a"} << "choose one search type";
    QTest::newRow("advanced without =")
        << QStringList{"search", "--advanced", "lycos"} << "--advanced needs ENGINE=QUERY";
    QTest::newRow("advanced, unknown engine") << QStringList{"search", "--advanced", "bing=fish"}
                                              << "unknown engine \"bing\" in --advanced";
    QTest::newRow("advanced twice for one engine")
        << QStringList{"search", "--advanced", "lycos=a", "--advanced", "LYCOS=b"}
        << "--advanced given twice for Lycos";
    QTest::newRow("engines, unknown engine")
        << QStringList{"search", "--engines", "lycos,bing", "fish"}
        << "unknown engine \"bing\" in --engines";
    QTest::newRow("engines, none")
        << QStringList{"search", "--engines", ",", "fish"} << "--engines needs at least one engine";
    QTest::newRow("no keywords") << QStringList{"search", "--all"} << "no keywords to search for";
    QTest::newRow("blank keywords") << QStringList{"search", " ", ""} << "no keywords";
    QTest::newRow("unknown format") << QStringList{"search", "--format", "xml", "fish"}
                                    << "unknown format \"xml\" (use tsv, json or skz)";
    QTest::newRow("option without its value")
        << QStringList{"search", "fish", "--proxy"} << "Missing value after '--proxy'";
    QTest::newRow("empty output name")
        << QStringList{"search", "-o", "", "fish"} << "-o needs a file name";
    QTest::newRow("show without file") << QStringList{"show"} << "show needs the FILE";
    QTest::newRow("show with two files")
        << QStringList{"show", "a.skz", "b.skz"} << "show takes one FILE";
    QTest::newRow("show as skz") << QStringList{"show", "--format", "skz", "a.skz"}
                                 << "unknown format \"skz\" (use tsv or json)";
    QTest::newRow("search option to show") << QStringList{"show", "--engines", "lycos", "a.skz"}
                                           << "--engines is an option of search, not of show";
}

void TestCliProcess::usageErrorsAskNothing() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const CliResult r = runCli(home, args, 30000);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    const QStringList err = r.errLines();
    QCOMPARE(err.size(), 2);
    QVERIFY2(err[0].startsWith("skimora-cli: " + message), qPrintable(err[0]));
    QCOMPARE(err[1], QStringLiteral("Try 'skimora-cli --help' for more."));
    QTest::qWait(50);
    QCOMPARE(server.requests().size(), 0);
}

void TestCliProcess::helpAndVersion() {
    CliHome home;
    const CliResult help = runCli(home, {"--help"}, 30000);
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith("Usage:\n  skimora-cli search "));
    QVERIFY(help.out.contains("skimora-cli show FILE"));
    QCOMPARE(help.err, QByteArray());
    const CliResult version = runCli(home, {"search", "--version"}, 30000);
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("skimora-cli 1.0\n"));
}

void TestCliProcess::showPrintsASavedList_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("expected");
    // The cells as the grid holds them: a tab inside a title (a list file cannot hold a line
    // end in a cell), a Latin-1 title and a UTF-8 one.
    QTest::newRow("tsv") << "tsv"
                         << QByteArray(
                                "Fish and chips\thttp://a.example/\tLycos\n"
                                "Caf\xc3\xa9 Latin\thttp://b.example/\tYahoo\n"
                                "Caf\xc3\xa9 UTF\thttp://c.example/\tHotBot\n");
    QTest::newRow("json")
        << "json"
        << QJsonDocument(
               QJsonObject{{"rows", QJsonArray{QJsonObject{{"title", "Fish\tand chips"},
                                                           {"address", "http://a.example/"},
                                                           {"engine", "Lycos"}},
                                               QJsonObject{{"title", QStringLiteral("Café Latin")},
                                                           {"address", "http://b.example/"},
                                                           {"engine", "Yahoo"}},
                                               QJsonObject{{"title", QStringLiteral("Café UTF")},
                                                           {"address", "http://c.example/"},
                                                           {"engine", "HotBot"}}}}})
               .toJson();
}

void TestCliProcess::showPrintsASavedList() {
    QFETCH(QString, format);
    QFETCH(QByteArray, expected);
    CliHome home;
    ResultGrid grid;
    grid.setCells(1, {"Fish\tand chips", "http://a.example/", "Lycos"});
    grid.appendRow();
    grid.setCells(2, {"Caf\xe9 Latin", "http://b.example/", "Yahoo"});
    grid.appendRow();
    grid.setCells(3, {"Caf\xc3\xa9 UTF", "http://c.example/", "HotBot"});
    grid.appendRow();
    const QString file = home.path("list.skz");
    writeResultList(grid, file.toStdString());
    const CliResult r = runCli(home, {"show", file, "--format", format}, 30000);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    if (format == QLatin1String("json")) {
        QCOMPARE(QJsonDocument::fromJson(r.out), QJsonDocument::fromJson(expected));
    } else {
        QCOMPARE(r.out, expected);
    }
}

void TestCliProcess::showRefusesABadFile_data() {
    QTest::addColumn<QByteArray>("content");  // null: no such file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QByteArray() << "File not found";
    QTest::newRow("letters for a count") << QByteArray("abc\r\n2\r\n") << "Invalid numeric input";
    QTest::newRow("row count beyond bounds")
        << QByteArray("3\r\n99999999999\r\n") << "Invalid numeric input";
}

void TestCliProcess::showRefusesABadFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    CliHome home;
    const QString file = home.path("list.skz");
    if (!content.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const CliResult r = runCli(home, {"show", file}, 30000);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines(), QStringList{"skimora-cli: " + file + ": " + message});
}

QTEST_MAIN(TestCliProcess)
#include "tst_cli_process.moc"
