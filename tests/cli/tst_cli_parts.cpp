// The parts of skimora-cli in process: what its run host answers for a command line, how a
// list is printed in each format, and the progress line on a terminal and off it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "CliOptions.h"
#include "ConsoleHost.h"
#include "ListOutput.h"
#include "ResultListFormat.h"
#include "StatusLine.h"

using namespace skimora;
using namespace skimora::cli;

namespace {

// What the run host says for one command line: mode, engines asked (own box ticked, or "All
// Engines"), advanced texts, search text and proxy.
QString hostAnswers(const QStringList& args) {
    const SearchCommand c = std::get<SearchCommand>(parseCommandLine(args));
    StatusLine status(stderr, false, true);
    ConsoleHost host(c, c.proxy.value_or(QStringLiteral("<file>")).toStdString(), "8080", status);
    QStringList ticked;
    QStringList queries;
    for (EngineId e : kAllEngines) {
        const QString name = QString::fromLatin1(gridName(e).data(), qsizetype(gridName(e).size()));
        if (host.engineTicked(e)) {
            ticked << name;
        }
        if (!host.advancedQuery(e).empty()) {
            queries << name + "=" + QString::fromStdString(host.advancedQuery(e));
        }
    }
    const char* modes[] = {"any", "all", "advanced"};
    return QStringLiteral("%1 | all=%2 | %3 | %4 | \"%5\" | %6:%7")
        .arg(modes[int(host.searchMode())])
        .arg(host.allEnginesTicked())
        .arg(ticked.join(','), queries.join(','), QString::fromStdString(host.searchText()),
             QString::fromStdString(host.proxyHost()), QString::fromStdString(host.proxyPort()));
}

// Everything written to a stream while `body` runs.
template <typename F>
std::string captured(F&& body) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    body(stream);
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

ResultGrid sampleGrid() {
    ResultGrid g;
    g.setCells(1, {"Tab\there, CR\rLF\nend", "http://a.example/?q=1\t2", "Lycos"});
    g.appendRow();
    g.setCells(2, {"Caf\xe9 au lait", "http://b.example/", "Yahoo"});  // Latin-1
    g.appendRow();
    g.setCells(3, {"Caf\xc3\xa9 \xe2\x82\xac", "http://c.example/", "HotBot"});  // UTF-8
    g.appendRow();
    return g;
}

}  // namespace

class TestCliParts : public QObject {
    Q_OBJECT
private slots:
    void hostAnswersAsTheWindowsControls_data();
    void hostAnswersAsTheWindowsControls();
    void helpListsTheEngines();
    void tsvShowsCellsOnOneLine();
    void jsonCarriesRowsTotalsAndStatus();
    void skzIsTheResultListFile();
    void listEndsBeforeItsEmptyLastRowOnly_data();
    void listEndsBeforeItsEmptyLastRowOnly();
    void progressOnATerminalRewritesOneLine();
    void progressOffATerminalIsOneLineEach();
};

void TestCliParts::hostAnswersAsTheWindowsControls_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("answers");
    const QString cli = "skimora-cli";
    QTest::newRow("start state: any, All Engines")
        << QStringList{cli, "search", "red", "green"}
        << "any | all=1 |  |  | \"red green\" | <file>:8080";
    QTest::newRow("all keywords, keywords kept as given")
        << QStringList{cli, "search", "--all", " red", "", "gr\teen"}
        << "all | all=1 |  |  | \" red  gr\teen\" | <file>:8080";
    QTest::newRow("engine list unticks All Engines")
        << QStringList{cli,         "search",   "--engines", "LYCOS, webcrawler",
                       "--engines", "Infoseek", "x"}
        << "any | all=0 | Infoseek,Lycos,WebCrawler |  | \"x\" | <file>:8080";
    QTest::newRow("All in the engine list")
        << QStringList{cli, "search", "--engines", "all,yahoo", "x"}
        << "any | all=1 | Yahoo |  | \"x\" | <file>:8080";
    QTest::newRow("advanced asks the engines given a query")
        << QStringList{cli, "search", "--advanced", "hotbot= a  b", "--advanced", "Excite=c=d"}
        << "advanced | all=0 | Excite,HotBot | Excite=c=d,HotBot= a  b | \"\" | <file>:8080";
    QTest::newRow("advanced with an engine list")
        << QStringList{cli, "search", "--advanced", "hotbot=a", "--engines", "lycos"}
        << "advanced | all=0 | Lycos | HotBot=a | \"\" | <file>:8080";
    QTest::newRow("proxy given") << QStringList{cli, "search", "--proxy", "p.example:3128", "x"}
                                 << "any | all=1 |  |  | \"x\" | p.example:3128:8080";
    QTest::newRow("no proxy") << QStringList{cli, "search", "--proxy", "", "x"}
                              << "any | all=1 |  |  | \"x\" | :8080";
    QTest::newRow("keyword after --") << QStringList{cli, "search", "--", "-shell", "--all"}
                                      << "any | all=1 |  |  | \"-shell --all\" | <file>:8080";
}

void TestCliParts::hostAnswersAsTheWindowsControls() {
    QFETCH(QStringList, args);
    QFETCH(QString, answers);
    QCOMPARE(hostAnswers(args), answers);
}

void TestCliParts::helpListsTheEngines() {
    const QString help = std::get<HelpCommand>(parseCommandLine({"skimora-cli", "--help"})).text;
    // The names --engines takes, in turn order, under the option's description.
    QVERIFY(help.contains(
        "  --engines LIST         the engines to ask, comma-separated, in any letter case:\n"
        "                         Infoseek, AltaVista, Excite, HotBot, Lycos, WebCrawler, Yahoo,\n"
        "                         or All (the default: All, as \"All Engines\")\n"));
}

void TestCliParts::tsvShowsCellsOnOneLine() {
    QCOMPARE(tsvList(sampleGrid()),
             QByteArray("Tab here, CR LF end\thttp://a.example/?q=1 2\tLycos\n"
                        "Caf\xc3\xa9 au lait\thttp://b.example/\tYahoo\n"
                        "Caf\xc3\xa9 \xe2\x82\xac\thttp://c.example/\tHotBot\n"));
    QCOMPARE(tsvList(ResultGrid()), QByteArray());
}

void TestCliParts::jsonCarriesRowsTotalsAndStatus() {
    RunReport report;
    report.totals = {{"[30]", "[0]", "[0]", "[0]", "[0]", "[0]", "3/[\xe9]"}};
    report.status = "[Status]: ";
    report.error = "'12 thousand' is not a valid integer value";
    const QJsonObject doc = QJsonDocument::fromJson(jsonList(sampleGrid(), &report)).object();
    const QJsonArray rows = doc.value("rows").toArray();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].toObject().value("title").toString(), QString("Tab\there, CR\rLF\nend"));
    QCOMPARE(rows[1].toObject().value("title").toString(), QStringLiteral("Café au lait"));
    QCOMPARE(rows[2].toObject().value("title").toString(), QStringLiteral("Café €"));
    QCOMPARE(rows[2].toObject().value("engine").toString(), QString("HotBot"));
    const QJsonArray totals = doc.value("totals").toArray();
    QCOMPARE(totals.size(), 7);
    QCOMPARE(totals[0].toObject(), (QJsonObject{{"engine", "Infoseek"}, {"total", "[30]"}}));
    QCOMPARE(totals[6].toObject(),
             (QJsonObject{{"engine", "Yahoo"}, {"total", QStringLiteral("3/[é]")}}));
    QCOMPARE(doc.value("status").toString(), QString("[Status]: "));
    QCOMPARE(doc.value("error").toString(), QString::fromStdString(*report.error));

    report.error.reset();
    const QJsonObject finished = QJsonDocument::fromJson(jsonList(ResultGrid(), &report)).object();
    QVERIFY(!finished.contains("error"));
    QCOMPARE(finished.value("rows").toArray().size(), 0);
    // A saved list has no run: rows only.
    QCOMPARE(QJsonDocument::fromJson(jsonList(sampleGrid())).object().keys(), QStringList{"rows"});
}

void TestCliParts::skzIsTheResultListFile() {
    const ResultGrid g = sampleGrid();
    QCOMPARE(skzList(g), QByteArray::fromStdString(encodeResultList(g)));
    QVERIFY(skzList(g).startsWith("3\r\n5\r\nPage Title\r\nTab\there"));
}

void TestCliParts::listEndsBeforeItsEmptyLastRowOnly_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty list") << QByteArray(
                                       "3\r\n2\r\nPage Title\r\n\r\nAddress\r\n\r\nEngine\r\n\r\n")
                                << 0;
    QTest::newRow("last row holds a title")
        << QByteArray("3\r\n3\r\nPage Title\r\na\r\nb\r\nAddress\r\n\r\n\r\nEngine\r\n\r\n\r\n")
        << 2;
    QTest::newRow("header only") << QByteArray("3\r\n1\r\nPage Title\r\nAddress\r\nEngine\r\n")
                                 << 0;
    QTest::newRow("no rows at all") << QByteArray("3\r\n0\r\n") << 0;
    QTest::newRow("one column") << QByteArray("1\r\n3\r\nPage Title\r\nx\r\n\r\n") << 1;
}

void TestCliParts::listEndsBeforeItsEmptyLastRowOnly() {
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    const ResultListCells cells = decodeResultList(std::string_view(file.constData(), file.size()));
    ResultGrid g;
    g.assign(cells.cols, cells.rows, cells.cellsByColumn);
    QCOMPARE(tsvList(g).count('\n'), rows);
    QCOMPARE(QJsonDocument::fromJson(jsonList(g)).object().value("rows").toArray().size(), rows);
}

void TestCliParts::progressOnATerminalRewritesOneLine() {
    const std::string text = captured([](std::FILE* err) {
        StatusLine line(err, true, false);
        line.show("[Loading] Infoseek");
        line.show("[Status]: ");
        line.message("Stopping");
        line.show("[FINISHED]");
        line.finish();
        line.finish();
    });
    QCOMPARE(text, std::string("\r[Loading] Infoseek\x1b[K\r[Status]: \x1b[K\nStopping\n"
                               "\r[FINISHED]\x1b[K\n"));
}

void TestCliParts::progressOffATerminalIsOneLineEach() {
    const std::string text = captured([](std::FILE* err) {
        StatusLine line(err, false, false);
        line.show("[Loading] Lycos");
        line.show("[Failed] ");
        line.finish();
        line.message("Cannot create file x");
    });
    QCOMPARE(text, std::string("[Loading] Lycos\n[Failed] \nCannot create file x\n"));
    const std::string quiet = captured([](std::FILE* err) {
        StatusLine line(err, true, true);
        line.show("[Loading] Lycos");
        line.finish();
        line.message("Disk full");
    });
    QCOMPARE(quiet, std::string("Disk full\n"));
}

QTEST_MAIN(TestCliParts)
#include "tst_cli_parts.moc"
