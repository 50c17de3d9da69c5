// The parts of skimora-cli in process: what its run host answers for a command line, the
// formats' table, how a list is printed in each format (hostile text included), what a run's
// pages come to on standard error, in the json report and in the exit status.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CliOptions.h"
#include "ConsoleHost.h"
#include "CoreText.h"
#include "ListOutput.h"
#include "OutputFormats.h"
#include "OutputStream.h"
#include "ResultListFormat.h"
#include "RunRecord.h"
#include "ShownPath.h"
#include "StatusLine.h"
#include "TerminalBytes.h"
#include "TerminalText.h"

using namespace skimora;
using namespace skimora::cli;
using skimora::test::holdsTerminalControl;

namespace {

// What the run host says for one command line: mode, engines asked (own box ticked, or "All
// Engines"), advanced texts, search text and proxy.
QString hostAnswers(const QStringList& args) {
    // std::get throws when the command line parses to anything but a search, so the arguments must
    // always spell a search command.
    const SearchCommand c = std::get<SearchCommand>(parseCommandLine(args));
    // The arguments are stream, terminal and quiet. A quiet line off a terminal keeps the host's
    // progress out of the test's own output.
    StatusLine status(stderr, false, true);
    ConsoleHost host(c, c.proxy.value_or(QStringLiteral("<file>")).toStdString(), "8080", status);
    QStringList ticked;
    QStringList queries;
    // Walking the table fixes the order of both lists. "LYCOS, webcrawler" followed by "Infoseek"
    // is therefore reported as Infoseek,Lycos,WebCrawler, whatever order the options had.
    for (EngineId e : kAllEngines) {
        const QString name = QString::fromLatin1(gridName(e).data(), qsizetype(gridName(e).size()));
        if (host.engineTicked(e)) {
            ticked << name;
        }
        if (!host.advancedQuery(e).empty()) {
            queries << name + "=" + QString::fromStdString(host.advancedQuery(e));
        }
    }
    // Indexed by the enum's number, so the words must stay in the order of the mode's enumerators,
    // with the first at 0. A new mode needs a word here too.
    const char* modes[] = {"any", "all", "advanced"};
    // The five texts go in through one arg() call, which fills %3 to %7 in a single pass. With a
    // call for each, a "%5" inside a query would be taken for a place to fill.
    return QStringLiteral("%1 | all=%2 | %3 | %4 | \"%5\" | %6:%7")
        .arg(modes[int(host.searchMode())])
        .arg(host.allEnginesTicked())
        .arg(ticked.join(','), queries.join(','), QString::fromStdString(host.searchText()),
             QString::fromStdString(host.proxyHost()), QString::fromStdString(host.proxyPort()));
}

// Everything written to a stream while `body` runs.
template <typename F>
std::string captured(F&& body) {
    // open_memstream allocates the buffer and keeps both variables up to date, but they hold valid
    // values only after a flush or a close.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    body(stream);
    // Closing flushes the last bytes and settles buffer and size, so it has to come before the
    // text is read. The body must not close the stream itself.
    std::fclose(stream);
    // Built from the size and not up to the first NUL, so a NUL written by the body stays in the
    // text.
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The list as the format prints it, all its rows at once.
QByteArray printed(const char* format, const ResultGrid& grid, const RunReport* run = nullptr) {
    // The name must be one the table holds, because the pointer found for it is dereferenced at
    // once. With no run given, the printer gets null and writes the rows without a report.
    return QByteArray::fromStdString(captured([&](std::FILE* stream) {
        OutputStream out(stream);
        ListPrinter printer(*outputFormatNamed(QString::fromLatin1(format)), out);
        // A failed QVERIFY returns from this lambda only. The failure is recorded, and the caller
        // still gets whatever was written up to then.
        QVERIFY(printer.finish(grid, run));
    }));
}

// What a stream holds so far: open_memstream's buffer is brought up to date by each flush.
struct MemoryStream {
    // Buffer and size are declared before the stream because members are initialised in that order
    // and open_memstream takes the addresses of both. The stream keeps writing through those
    // addresses, so the struct has to stay where it was made.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    ~MemoryStream() {
        // The close may still flush and move the buffer, so it comes before the free.
        std::fclose(stream);
        std::free(buffer);
    }
    // Copies what the last flush left. Bytes still waiting in the stream are not counted, which is
    // how a test can tell whether a printer flushed its rows.
    QByteArray text() const { return QByteArray(buffer, qsizetype(size)); }
};

// Three results in a grid of five rows: row 0 holds the column headings, rows 1 to 3 the results,
// and the last row is the empty one each appendRow leaves for the next result. The titles cover
// control characters, a Latin-1 byte and UTF-8.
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

// Lets a test's data column hold a RunEnd. The macro specialises a Qt template, so it must stand
// outside every namespace and ahead of the first use, which is why the unnamed namespace is closed
// and opened again around it.
Q_DECLARE_METATYPE(skimora::cli::RunEnd)

namespace {

// The length is passed along because a string_view need not end in NUL.
QString latin(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// A grid of one row whose title holds `title`.
ResultGrid gridWithTitle(const QByteArray& title) {
    ResultGrid g;
    // The view takes the title's full length, so a NUL in the middle of a hostile title reaches
    // the grid instead of cutting the title short.
    g.setCells(1, {std::string_view(title.constData(), std::size_t(title.size())),
                   "http://a.example/", "Lycos"});
    // Adds the empty last row that a list ends with, so the title's row counts as a finished one.
    g.appendRow();
    return g;
}

// Takes the row count ahead of the reason, so that the reason can be left out. The outcome itself
// holds them the other way round.
PageOutcome page(EngineId e, std::int32_t offset, PageOutcome::Result result, int rows,
                 std::string reason = {}) {
    return PageOutcome{e, offset, result, std::move(reason), rows};
}

}  // namespace

// Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data,
// which fills the table of cases. The two names must therefore change together. The tests share no
// members: each one builds its own grid, stream and host, so they can be run singly.
class TestCliParts : public QObject {
    Q_OBJECT
private slots:
    void hostAnswersAsTheWindowsControls_data();
    void hostAnswersAsTheWindowsControls();
    void helpListsTheEnginesAndFormats();
    void formatsComeFromTheTable_data();
    void formatsComeFromTheTable();
    void tsvShowsCellsOnOneLine();
    void hostileTextIsShownNotObeyed_data();
    void hostileTextIsShownNotObeyed();
    void everyByteIsShownAsItsRuleSays();
    void jsonCarriesRowsEnginesAndEnd();
    void skzIsTheResultListFile();
    void rowsArePrintedAsTheyBecomeFinal_data();
    void rowsArePrintedAsTheyBecomeFinal();
    void outputThatFailsIsToldAndEnds();
    void dashForOutputIsTheListOnStandardOutput();
    void listEndsBeforeItsEmptyLastRowOnly_data();
    void listEndsBeforeItsEmptyLastRowOnly();
    void pagesAreRecordedAndReported_data();
    void pagesAreRecordedAndReported();
    void exitStatusFollowsTheRun_data();
    void exitStatusFollowsTheRun();
    void progressOnATerminalRewritesOneLine();
    void progressOffATerminalIsOneLineEach();
    void scratchWaitIsToldOnATerminalAndOff_data();
    void scratchWaitIsToldOnATerminalAndOff();
    void filesFoundByTheProgramAreShownFromTheHome_data();
    void filesFoundByTheProgramAreShownFromTheHome();
    void progressRewritesOnlyATerminalThatTakesIt_data();
    void progressRewritesOnlyATerminalThatTakesIt();
};

void TestCliParts::hostAnswersAsTheWindowsControls_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("answers");
    const QString cli = "skimora-cli";
    // With no engine named, only "All Engines" is ticked and the list of single engines stays
    // empty. The keywords are joined by one space.
    QTest::newRow("start state: any, All Engines")
        << QStringList{cli, "search", "red", "green"}
        << "any | all=1 |  |  | \"red green\" | <file>:8080";
    // One space goes between keywords and nothing is trimmed. The empty keyword in the middle
    // leaves two spaces in a row, and the leading space and the tab stay as given.
    QTest::newRow("all keywords, keywords kept as given")
        << QStringList{cli, "search", "--all", " red", "", "gr\teen"}
        << "all | all=1 |  |  | \" red  gr\teen\" | <file>:8080";
    // A repeated --engines adds to the list. Spaces after a comma and letter case make no
    // difference.
    QTest::newRow("engine list unticks All Engines")
        << QStringList{cli,         "search",   "--engines", "LYCOS, webcrawler",
                       "--engines", "Infoseek", "x"}
        << "any | all=0 | Infoseek,Lycos,WebCrawler |  | \"x\" | <file>:8080";
    // "all" in a list sets "All Engines" without dropping the engines named beside it, so both
    // answers hold at once.
    QTest::newRow("All in the engine list")
        << QStringList{cli, "search", "--engines", "all,yahoo", "x"}
        << "any | all=1 | Yahoo |  | \"x\" | <file>:8080";
    // The name ends at the first "=", so "Excite=c=d" gives Excite the query "c=d". Spaces in a
    // query are kept, and the engines that have a query are ticked in place of "All Engines".
    QTest::newRow("advanced asks the engines given a query")
        << QStringList{cli, "search", "--advanced", "hotbot= a  b", "--advanced", "Excite=c=d"}
        << "advanced | all=0 | Excite,HotBot | Excite=c=d,HotBot= a  b | \"\" | <file>:8080";
    // An explicit engine list decides what is ticked. HotBot keeps its query, but only Lycos is
    // asked.
    QTest::newRow("advanced with an engine list")
        << QStringList{cli, "search", "--advanced", "hotbot=a", "--engines", "lycos"}
        << "advanced | all=0 | Lycos | HotBot=a | \"\" | <file>:8080";
    // The host keeps the proxy text whole, "p.example:3128", because it does not split off a port.
    // The 8080 after it is the one hostAnswers passes.
    QTest::newRow("proxy given") << QStringList{cli, "search", "--proxy", "p.example:3128", "x"}
                                 << "any | all=1 |  |  | \"x\" | p.example:3128:8080";
    QTest::newRow("no proxy") << QStringList{cli, "search", "--proxy", "", "x"}
                              << "any | all=1 |  |  | \"x\" | :8080";
    // After "--" everything is a keyword, so "--all" lands in the search text and the mode stays
    // "any".
    QTest::newRow("keyword after --") << QStringList{cli, "search", "--", "-shell", "--all"}
                                      << "any | all=1 |  |  | \"-shell --all\" | <file>:8080";
}

void TestCliParts::hostAnswersAsTheWindowsControls() {
    QFETCH(QStringList, args);
    QFETCH(QString, answers);
    QCOMPARE(hostAnswers(args), answers);
}

void TestCliParts::helpListsTheEnginesAndFormats() {
    const QString help = std::get<HelpCommand>(parseCommandLine({"skimora-cli", "--help"})).text;
    // The names --engines takes, in turn order, under the option's description.
    QStringList names;
    for (const EngineId e : kAllEngines) {
        names << latin(gridName(e));
    }
    const qsizetype engines = help.indexOf("  --engines LIST         the engines to ask");
    QVERIFY(engines > 0);
    // simplified() turns each run of spaces and line breaks into one space, so the check holds
    // wherever the help wraps its lines.
    QVERIFY(help.mid(engines).simplified().startsWith(
        "--engines LIST the engines to ask, comma-separated, in any letter case: " +
        names.join(", ") + ", or All (the default: All, as \"All Engines\")"));
    // Each format of the table, in its order, with what it prints; show's without skz.
    QStringList all;
    QStringList shown;
    // Marks where the format descriptions begin. It moves on with each format found, so a format
    // listed out of the table's order is not found after it and fails the test.
    qsizetype at = help.indexOf("  --format FORMAT        ");
    QVERIFY(at > 0);
    for (const OutputFormat& f : outputFormats()) {
        all << latin(f.name);
        if (f.show) {
            shown << latin(f.name);
        }
        const qsizetype line = help.indexOf(latin(f.name) + ": ", at);
        QVERIFY2(line > at, f.name.data());
        // Both sides are simplified because the help may wrap a description, while the table holds
        // it in one piece.
        QVERIFY(help.mid(line).simplified().startsWith(
            (latin(f.name) + ": " + latin(f.help)).simplified()));
        at = line;
    }
    // The usage lines must name the same formats as the table: all of them for search, and for
    // show just the ones whose row allows it.
    QVERIFY(help.contains("[--format " + all.join('|') + "]"));
    QVERIFY(help.contains("skimora-cli show [--format " + shown.join('|') + "] FILE\n"));
    for (const char* status : {"\n  0    ", "\n  1    ", "\n  2    ", "\n  3    ", "\n  130  "}) {
        QVERIFY2(help.contains(QString::fromLatin1(status)), status);
    }
    QVERIFY(help.contains("\n  --                     ends the options"));
    QVERIFY(help.contains("-V, -v, --version"));
    // No line wider than the help's width.
    for (const QString& line : help.split('\n')) {
        // The size counts UTF-16 units, which equals columns as long as the help is plain ASCII.
        QVERIFY2(line.size() <= 88, qPrintable(line));
    }
}

void TestCliParts::formatsComeFromTheTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("show");
    // The cases come from the table itself, so a new format is tested without a change here.
    // newRow takes a C string, so a name in the table must be followed by a NUL.
    for (const OutputFormat& f : outputFormats()) {
        QTest::newRow(f.name.data()) << latin(f.name) << true << f.show;
    }
    QTest::newRow("unknown") << "xml" << false << false;
    // Format names must match exactly, unlike engine names, which are taken in any letter case.
    QTest::newRow("letter case counts") << "TSV" << false << false;
}

// Each format the table holds is taken by search, and by show where the table says so; the
// command carries the table's row, so it prints with that row's writer.
void TestCliParts::formatsComeFromTheTable() {
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(bool, show);
    // Either way out is a check. If parsing succeeds, the name must be a known one; if it throws
    // UsageError, the name must be unknown.
    try {
        const auto search = std::get<SearchCommand>(
            parseCommandLine({"skimora-cli", "search", "--format", name, "x"}));
        QVERIFY(known);
        QCOMPARE(latin(search.format->name), name);
    } catch (const UsageError& e) {
        QVERIFY2(!known, e.what());
        // Only the beginning is compared, so the message may go on after the list of formats. The
        // messages for show below are compared in full.
        QVERIFY(
            QString(e.what()).startsWith("unknown format \"" + name + "\" (use tsv, json or skz)"));
    }
    try {
        const auto shown =
            std::get<ShowCommand>(parseCommandLine({"skimora-cli", "show", "--format", name, "a"}));
        QVERIFY(show);
        QCOMPARE(latin(shown.format->name), name);
    } catch (const UsageError& e) {
        QVERIFY2(!show, e.what());
        // show has two ways to refuse. For skz, which is known but not shown, it says that show
        // does not print that format; for "xml" it says the format is unknown. Both name just tsv
        // and json as choices.
        QCOMPARE(QString(e.what()),
                 known ? "show does not print the " + name + " format (use tsv or json)"
                       : "unknown format \"" + name + "\" (use tsv or json)");
    }
}

void TestCliParts::tsvShowsCellsOnOneLine() {
    // Tab, CR and LF inside a cell each become one space, so a line break always ends a row and a
    // tab always ends a cell. The lone byte e9 is read as Latin-1 and comes out as UTF-8 c3 a9,
    // while the title already in UTF-8 is left as it is.
    QCOMPARE(printed("tsv", sampleGrid()),
             QByteArray("Tab here, CR LF end\thttp://a.example/?q=1 2\tLycos\n"
                        "Caf\xc3\xa9 au lait\thttp://b.example/\tYahoo\n"
                        "Caf\xc3\xa9 \xe2\x82\xac\thttp://c.example/\tHotBot\n"));
    // An empty grid gives no output at all, not even a line of column headings.
    QCOMPARE(printed("tsv", ResultGrid()), QByteArray());
}

void TestCliParts::hostileTextIsShownNotObeyed_data() {
    QTest::addColumn<QByteArray>("title");  // the cell's bytes
    QTest::addColumn<QString>("shown");     // in tsv and on the status line
    QTest::addColumn<QString>("decoded");   // what json holds: the cell as the window shows it
    // Control characters are shown in caret notation: the byte plus 0x40 gives the letter, so ESC
    // (1b) becomes "^[" (5b) and BEL (07) becomes "^G" (47). The printable rest of a sequence
    // stays as harmless text.
    QTest::newRow("clear screen") << QByteArray("a\x1b[2Jb") << "a^[[2Jb"
                                  << "a\x1b[2Jb";
    QTest::newRow("OSC 52 writes the clipboard")
        << QByteArray("x\x1b]52;c;cHduZWQ=\x07y") << "x^[]52;c;cHduZWQ=^Gy"
        << "x\x1b]52;c;cHduZWQ=\x07y";
    QTest::newRow("OSC 8 hides a link's target")
        << QByteArray("\x1b]8;;http://evil.example/\x1b\\safe\x1b]8;;\x1b\\")
        << "^[]8;;http://evil.example/^[\\safe^[]8;;^[\\"
        << "\x1b]8;;http://evil.example/\x1b\\safe\x1b]8;;\x1b\\";
    QTest::newRow("retitle, bell, colour")
        << QByteArray("fish\x1b]0;pwned\x07\x1b[31m shell") << "fish^[]0;pwned^G^[[31m shell"
        << "fish\x1b]0;pwned\x07\x1b[31m shell";
    // The literal is split because a \x escape takes in every hex digit that follows it: "\xaeexe"
    // would swallow the "e". The same goes for the other split literals below.
    QTest::newRow("BiDi override (UTF-8)") << QByteArray(
                                                  "txt.\xe2\x80\xae"
                                                  "exe")
                                           << "txt.<U+202E>exe" << QStringLiteral("txt.\u202eexe");
    QTest::newRow("BiDi isolate (UTF-8)")
        << QByteArray(
               "a\xe2\x81\xa6"
               "b\xe2\x81\xa9")
        << "a<U+2066>b<U+2069>" << QStringLiteral("a\u2066b\u2069");
    // A lone 9b is not valid UTF-8, so the cell is read as Latin-1 and the byte becomes U+009B.
    // Characters in this range have no caret form and are shown by their code point.
    QTest::newRow("lone C1 byte (Latin-1 CSI)") << QByteArray(
                                                       "a\x9b"
                                                       "31mb")
                                                << "a<U+009B>31mb" << QStringLiteral("a\u009b31mb");
    // The same range reached through valid UTF-8: c2 9d decodes to U+009D and must be shown the
    // same way as the lone byte.
    QTest::newRow("C1 in UTF-8") << QByteArray(
                                        "a\xc2\x9d"
                                        "b")
                                 << "a<U+009D>b" << QStringLiteral("a\u009db");
    // The length of 5 is given because the constructor would otherwise stop at the NUL. The
    // expected text is joined from single QChars for the same reason. DEL lies outside the caret
    // rule for low bytes and is shown as "^?".
    QTest::newRow("NUL, backspace and DEL")
        << QByteArray(
               "a\0\x08\x7f"
               "b",
               5)
        << "a^@^H^?b" << QString("a") + QChar(0) + QChar(8) + QChar(0x7f) + QString("b");
    // Only characters that steer the direction of text are replaced. Letters that are themselves
    // written right to left pass unchanged.
    QTest::newRow("right-to-left letters stay") << QByteArray("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d")
                                                << QStringLiteral("שלום") << QStringLiteral("שלום");
    QTest::newRow("Latin-1 letters stay")
        << QByteArray("Caf\xe9") << QStringLiteral("Café") << QStringLiteral("Café");
}

// A title from someone else's list or a server's page: tsv and the status line show its
// control characters as visible escapes, json escapes them as JSON does and reads back as the
// cell, skz keeps the cell's own bytes.
void TestCliParts::hostileTextIsShownNotObeyed() {
    QFETCH(QByteArray, title);
    QFETCH(QString, shown);
    QFETCH(QString, decoded);
    const ResultGrid grid = gridWithTitle(title);

    const QByteArray tsv = printed("tsv", grid);
    // The tab and the line end come from the format, not from the title, so exactly two tabs and
    // one line break are expected.
    QCOMPARE(tsv, (shown + "\thttp://a.example/\tLycos\n").toUtf8());
    QVERIFY(!holdsTerminalControl(tsv));

    const QByteArray json = printed("json", grid);
    QVERIFY(!holdsTerminalControl(json));
    // These are the raw UTF-8 bytes of U+202E and U+2066. They may appear in the json only as
    // escapes, and the parse below shows that the escapes still read back as the same characters.
    QVERIFY(!json.contains("\xe2\x80\xae") && !json.contains("\xe2\x81\xa6"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.object().value("rows").toArray()[0].toObject().value("title").toString(), decoded);

    QCOMPARE(printed("skz", grid), QByteArray::fromStdString(encodeResultList(grid)));
    // Holds because none of the titles is altered on its way into the list file: it is meant for
    // reading back, not for a terminal, so the raw control bytes have to be in it.
    QVERIFY(printed("skz", grid).contains(title));

    // The same text as a status and as a message: only the status line's own sequences.
    const std::string err = captured([&](std::FILE* stream) {
        StatusLine line(stream, true, false);
        // show takes the cell's raw bytes, while message takes text already decoded. Both ways in
        // must end in the same escapes.
        line.show(title.toStdString());
        line.message(fromCoreText(title.toStdString()));
    });
    // The status is drawn with CR, text and erase-to-end-of-line and has no line break. The
    // message then overwrites that same line and ends it, so there is just one newline.
    QCOMPARE(QByteArray::fromStdString(err),
             "\r" + shown.toUtf8() + "\x1b[K\r" + shown.toUtf8() + "\x1b[K\n");
}

// Every byte value inside a title, in tsv and json: a cell copied as it is (plain printable
// ASCII) and a cell decoded and escaped come out by the same rules, terminalSafe's and JSON's.
void TestCliParts::everyByteIsShownAsItsRuleSays() {
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        // The byte sits between two letters, so anything lost, added or cut at a NUL shows up in
        // the comparison.
        const QByteArray title = QByteArray("a") + char(b) + "b";
        const ResultGrid grid = gridWithTitle(title);
        const std::string_view cell(title.constData(), std::size_t(title.size()));
        const QByteArray byte = QByteArray::number(b);
        // The expected text comes from terminalSafeCore, so a shortcut in the printer for plain
        // cells cannot drift away from it. For tab, CR and LF this means that the function gives
        // the same single space tsv needs.
        QCOMPARE(printed("tsv", grid),
                 terminalSafeCore(cell).toUtf8() + "\thttp://a.example/\tLycos\n");
        const QByteArray json = printed("json", grid);
        QVERIFY2(!holdsTerminalControl(json), byte.constData());
        QJsonParseError error{};
        const QJsonObject doc = QJsonDocument::fromJson(json, &error).object();
        // The byte's number is the failure message, since a loop over 256 values would otherwise
        // not say which one broke.
        QVERIFY2(error.error == QJsonParseError::NoError, byte.constData());
        QCOMPARE(doc.value("rows").toArray()[0].toObject().value("title").toString(),
                 fromCoreText(cell));
    }
}

void TestCliParts::jsonCarriesRowsEnginesAndEnd() {
    RunReport report;
    // The fields are engine, total, categories, sites, pages and failed pages. The three engines
    // cover a plain total, no total with two failed pages, and a total that comes with categories
    // and sites.
    report.engines = {
        {EngineId::Infoseek, 30, {}, {}, 2, {}},
        {EngineId::Lycos,
         {},
         {},
         {},
         3,
         {{2, 10, "connection refused by 127.0.0.1:1"},
          {3, 20, "HTTP 404 Not Found from www.lycos.com"}}},
        {EngineId::Yahoo, 12, 3, 12, 1, {}},
    };
    report.end = RunEnd::Failed;
    report.status = "[Status]: ";
    report.error = "'12 thousand' is not a valid integer value";
    const QJsonObject doc =
        QJsonDocument::fromJson(printed("json", sampleGrid(), &report)).object();
    // QJsonObject sorts its keys, so this shows which keys exist and not the order they were
    // written in. The order is checked on the raw text further down.
    QCOMPARE(doc.keys(), (QStringList{"end", "engines", "error", "rows", "status"}));
    const QJsonArray rows = doc.value("rows").toArray();
    QCOMPARE(rows.size(), 3);
    // Unlike tsv, json keeps the tab, CR and LF of a cell: they are escaped on the way out and
    // come back whole.
    QCOMPARE(rows[0].toObject().value("title").toString(), QString("Tab\there, CR\rLF\nend"));
    QCOMPARE(rows[1].toObject().value("title").toString(), QStringLiteral("Café au lait"));
    QCOMPARE(rows[2].toObject().value("title").toString(), QStringLiteral("Café €"));
    QCOMPARE(rows[2].toObject().value("engine").toString(), QString("HotBot"));
    const QJsonArray engines = doc.value("engines").toArray();
    QCOMPARE(engines.size(), 3);
    // Categories and sites are left out altogether when the engine has none. The list of failed
    // pages is there even when empty, so a reader need not test for it.
    QCOMPARE(engines[0].toObject(),
             (QJsonObject{
                 {"engine", "Infoseek"}, {"total", 30}, {"pages", 2}, {"failed", QJsonArray()}}));
    // A missing total is written as null, not left out and not given as 0, so "unknown" and "no
    // matches" stay apart.
    QCOMPARE(engines[1].toObject(),
             (QJsonObject{{"engine", "Lycos"},
                          {"total", QJsonValue::Null},
                          {"pages", 3},
                          {"failed", QJsonArray{QJsonObject{{"page", 2},
                                                            {"offset", 10},
                                                            {"reason",
                                                             "connection refused by "
                                                             "127.0.0.1:1"}},
                                                QJsonObject{{"page", 3},
                                                            {"offset", 20},
                                                            {"reason",
                                                             "HTTP 404 Not Found from "
                                                             "www.lycos.com"}}}}}));
    QCOMPARE(engines[2].toObject(), (QJsonObject{{"engine", "Yahoo"},
                                                 {"total", 12},
                                                 {"categories", 3},
                                                 {"sites", 12},
                                                 {"pages", 1},
                                                 {"failed", QJsonArray()}}));
    QCOMPARE(doc.value("end").toString(), QString("failed"));
    QCOMPARE(doc.value("status").toString(), QString("[Status]: "));
    QCOMPARE(doc.value("error").toString(), QString::fromStdString(*report.error));
    // Written so that the rows can stream: they come first, a line each, and what needs the
    // whole run follows them.
    const QByteArray text = printed("json", sampleGrid(), &report);
    QVERIFY(text.startsWith("{\n  \"rows\": [\n    {\"title\": \"Tab\\there"));
    // "HotBot" occurs in the last row only, because the report names other engines. Finding
    // "engines" after it means that all rows are out before the report starts.
    QVERIFY(text.indexOf("\"engines\"") > text.lastIndexOf("\"HotBot\""));
    QCOMPARE(text.count("\n    {\"title\": "), 3);

    // Without an error the key disappears from the object instead of being empty or null.
    report.error.reset();
    report.engines.clear();  // stopped before the first request
    for (const auto& [end, word] :
         {std::pair{RunEnd::Finished, "finished"}, std::pair{RunEnd::Stopped, "stopped"}}) {
        report.end = end;
        // With no rows and no engines the text must still parse, and both must come out as empty
        // arrays.
        const QJsonObject d =
            QJsonDocument::fromJson(printed("json", ResultGrid(), &report)).object();
        QVERIFY(!d.contains("error"));
        QCOMPARE(d.value("end").toString(), QString(word));
        QCOMPARE(d.value("rows").toArray().size(), 0);
        QCOMPARE(d.value("engines"), QJsonValue(QJsonArray()));
    }
    // A saved list has no run: rows only.
    QCOMPARE(QJsonDocument::fromJson(printed("json", sampleGrid())).object().keys(),
             QStringList{"rows"});
}

void TestCliParts::skzIsTheResultListFile() {
    const ResultGrid g = sampleGrid();
    QCOMPARE(printed("skz", g), QByteArray::fromStdString(encodeResultList(g)));
    // The file starts with the number of columns and the number of rows, then holds the cells
    // column by column with each heading first. Five rows are the heading, three results and the
    // empty last row.
    QVERIFY(printed("skz", g).startsWith("3\r\n5\r\nPage Title\r\nTab\there"));
}

void TestCliParts::rowsArePrintedAsTheyBecomeFinal_data() {
    QTest::addColumn<QString>("format");
    for (const OutputFormat& f : outputFormats()) {
        QTest::newRow(f.name.data()) << latin(f.name);
    }
}

// A search's rows, printed as each page brings them: each step's output is there at once (a
// reader of a pipe gets it while the search goes on), each row comes once, and the whole is
// the list printed at one go. The list file's bytes come whole at the end.
void TestCliParts::rowsArePrintedAsTheyBecomeFinal() {
    QFETCH(QString, format);
    const OutputFormat& f = *outputFormatNamed(format);
    const ResultGrid whole = sampleGrid();
    const QByteArray expected = printed(f.name.data(), whole);
    MemoryStream stream;
    OutputStream out(stream.stream);
    ListPrinter printer(f, out);
    ResultGrid grid;
    QByteArray before;
    // Starts after the heading in row 0 and stops before the empty last row, so with five rows it
    // copies rows 1, 2 and 3.
    for (int r = 1; r < whole.rowCount() - 1; ++r) {
        grid.setCells(r, {whole.cell(0, r), whole.cell(1, r), whole.cell(2, r)});
        grid.appendRow();
        // The second pass prints the same grid again and must add nothing, which shows that the
        // printer remembers how far it has come.
        for (int again = 0; again < 2; ++again) {
            // The number passed is the first row that is not final yet. After the first result the
            // grid has three rows, so 2 is passed and just row 1 is printed.
            QVERIFY(printer.printRows(grid, grid.rowCount() - 1));
            const QByteArray now = stream.text();
            // What is out so far must always be the beginning of the complete output, because
            // bytes already sent down a pipe cannot be taken back.
            QVERIFY2(expected.startsWith(now), now.constData());
            if (f.writtenWhole()) {
                QCOMPARE(now, QByteArray());
            } else if (again == 0) {
                // Growth is visible here only if the printer flushed, as the memory stream shows
                // its bytes no earlier.
                QVERIFY(now.size() > before.size());
            } else {
                QCOMPARE(now, before);
            }
            before = now;
        }
    }
    // Adds whatever is still owed: the closing part of json, or the whole file for a format that
    // is written in one piece.
    QVERIFY(printer.finish(grid, nullptr));
    QCOMPARE(stream.text(), expected);
}

// A full device takes no byte, a closed standard output none either: the first failure is
// kept with its reason, and nothing more is tried.
void TestCliParts::outputThatFailsIsToldAndEnds() {
    // Linux opens this device without complaint and refuses the bytes with ENOSPC once they are
    // really written. stdio buffers, so the error comes to light at a flush.
    std::FILE* full = std::fopen("/dev/full", "w");
    QVERIFY(full != nullptr);
    {
        OutputStream out(full);
        ListPrinter printer(*outputFormatNamed(u"tsv"), out);
        // printRows itself must report the failure, so a search learns while it is running that
        // its output is gone and need not wait for finish.
        QVERIFY(!printer.printRows(sampleGrid(), 3));
        QVERIFY(out.failed());
        QCOMPARE(out.failure(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
        // A later call fails as well, since the first failure is kept. The inner scope ends the
        // printer and its output before the stream beneath them is closed.
        QVERIFY(!printer.finish(sampleGrid(), nullptr));
    }
    std::fclose(full);

    MemoryStream stream;
    // The second argument says that the output was closed from the start. The stream beneath would
    // take bytes, so the empty text at the end shows that the flag alone keeps them back.
    OutputStream closed(stream.stream, true);
    ListPrinter printer(*outputFormatNamed(u"json"), closed);
    QVERIFY(!printer.finish(sampleGrid(), nullptr));
    QCOMPARE(closed.failure(), QString("it is closed"));
    QCOMPARE(stream.text(), QByteArray());
}

// "-o -" is standard output, as show's "-" is standard input: the list file's bytes there in
// place of the rows, so no other format; "./-" is a file of that name.
void TestCliParts::dashForOutputIsTheListOnStandardOutput() {
    const auto search = [](const QStringList& args) {
        return std::get<SearchCommand>(
            parseCommandLine(QStringList{"skimora-cli", "search"} + args));
    };
    const SearchCommand dash = search({"-o", "-", "x"});
    QVERIFY(dash.listToOutput);
    QCOMPARE(dash.outputFile, QString());
    // Compares addresses: the command must point at the table's own row for the list file, not at
    // a copy of it.
    QCOMPARE(dash.format, &listFileFormat());
    QVERIFY(dash.format->writtenWhole());
    const SearchCommand file = search({"--output", "./-", "x"});
    QVERIFY(!file.listToOutput);
    QCOMPARE(file.outputFile, QString("./-"));
    // A named output file does not change the format of the rows. That stays the default, the
    // first row of the table, so the order of the table matters.
    QCOMPARE(latin(file.format->name), latin(outputFormats().front().name));
    QVERIFY_THROWS_EXCEPTION(UsageError, search({"-o", "-", "--format", "tsv", "x"}));
}

void TestCliParts::listEndsBeforeItsEmptyLastRowOnly_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows");
    // Each file gives its column and row counts, then each column from its heading down. Two rows
    // here are the heading and the empty last row, so nothing is printed.
    QTest::newRow("empty list") << QByteArray(
                                       "3\r\n2\r\nPage Title\r\n\r\nAddress\r\n\r\nEngine\r\n\r\n")
                                << 0;
    // The last row is dropped only when it is empty. Here it holds "b", so both "a" and "b" are
    // printed.
    QTest::newRow("last row holds a title")
        << QByteArray("3\r\n3\r\nPage Title\r\na\r\nb\r\nAddress\r\n\r\n\r\nEngine\r\n\r\n\r\n")
        << 2;
    QTest::newRow("header only") << QByteArray("3\r\n1\r\nPage Title\r\nAddress\r\nEngine\r\n")
                                 << 0;
    // There is not even a heading, so the number of results must not be worked out as rows minus
    // two and come out negative.
    QTest::newRow("no rows at all") << QByteArray("3\r\n0\r\n") << 0;
    // A list from a file may have fewer columns than the three a search fills, so the printers
    // must cope with missing addresses and engines.
    QTest::newRow("one column") << QByteArray("1\r\n3\r\nPage Title\r\nx\r\n\r\n") << 1;
}

void TestCliParts::listEndsBeforeItsEmptyLastRowOnly() {
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    const ResultListCells cells = decodeResultList(std::string_view(file.constData(), file.size()));
    ResultGrid g;
    g.assign(cells.cols, cells.rows, cells.cellsByColumn);
    // Counting line breaks counts rows, because tsv turns a break inside a cell into a space.
    QCOMPARE(printed("tsv", g).count('\n'), rows);
    QCOMPARE(QJsonDocument::fromJson(printed("json", g)).object().value("rows").toArray().size(),
             rows);
}

void TestCliParts::pagesAreRecordedAndReported_data() {
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QString>("err");
    // The page number follows from the offset and not from the count of requests: Yahoo's only
    // request, at offset 20, is page 2. Rows read before a page was cut off are still told, with
    // "row" in the singular for one.
    QTest::newRow("off a terminal: a line a page")
        << false
        << "Infoseek page 1: 10 rows\n"
           "Lycos page 1: failed: connection refused by 127.0.0.1:1\n"
           "Infoseek page 2: failed: the page was cut off after 512 bytes (connection reset by "
           "127.0.0.1:80); 1 row\n"
           "Yahoo page 2: 0 rows\n";
    // No status text is on show when these lines are written, so they carry no CR and no erase
    // sequence even on a terminal.
    QTest::newRow("on a terminal: the failures only")
        << true
        << "Lycos page 1: failed: connection refused by 127.0.0.1:1\n"
           "Infoseek page 2: failed: the page was cut off after 512 bytes (connection reset by "
           "127.0.0.1:80); 1 row\n";
}

// The pages of a run, as the run tells the command line's host: a line for each (on a
// terminal for each failure), and the record the json report and the exit status are made of.
void TestCliParts::pagesAreRecordedAndReported() {
    QFETCH(bool, terminal);
    QFETCH(QString, err);
    const SearchCommand c =
        std::get<SearchCommand>(parseCommandLine({"skimora-cli", "search", "x"}));
    // Made inside the lambda, where the captured stream exists, but owned out here so that its
    // record can be read later. By then the status line is gone, so nothing that prints may be
    // asked of the host.
    std::unique_ptr<ConsoleHost> host;
    const std::string text = captured([&](std::FILE* stream) {
        StatusLine status(stream, terminal, false);
        host = std::make_unique<ConsoleHost>(c, "", "80", status);
        using R = PageOutcome::Result;
        host->pageRead(page(EngineId::Infoseek, 0, R::Answered, 10));
        host->showEngineTotal(EngineId::Infoseek, "[30]");
        host->pageRead(page(EngineId::Lycos, 0, R::Failed, 0, "connection refused by 127.0.0.1:1"));
        host->pageRead(page(EngineId::Infoseek, 25, R::Failed, 1,
                            "the page was cut off after 512 bytes (connection reset by "
                            "127.0.0.1:80)"));
        host->pageRead(page(EngineId::Yahoo, 20, R::Answered, 0));
        host->showEngineTotal(EngineId::Yahoo, "3/[12]");
        // This outcome leaves no trace: it adds neither to the requests nor to the failures, and
        // Excite is missing from the engines reported below.
        host->pageRead(page(EngineId::Excite, 0, R::NotAsked, 0));  // after Stop: no line
    });
    QCOMPARE(QString::fromStdString(text), err);

    const RunRecord& record = host->record();
    // A failed request counts as a request too: two for Infoseek, one for Lycos and one for Yahoo
    // make 4, and 2 of them failed.
    QCOMPARE(record.requests(), 4);
    QCOMPARE(record.failures(), 2);
    HarvestState h;
    h.engineTotal[EngineId::Infoseek] = 30;
    h.engineTotal[EngineId::Excite] = 7;  // a total of an earlier run: not reported by this one
    // Yahoo gets no entry in engineTotal, so the total of 12 expected for it below matches the
    // site count, with the categories given beside it.
    h.yahooCategoryCount = 3;
    h.yahooSiteCount = 12;
    // The engines asked, in turn order: not Excite, whose turn after Stop made no request.
    const std::vector<EngineReport> engines = record.engines(h);
    QCOMPARE(engines.size(), std::size_t(3));
    QCOMPARE(engines[0].engine, EngineId::Infoseek);
    QCOMPARE(engines[0].total, std::optional<std::int32_t>(30));
    // Pages include the failed one: one answered and one cut off make 2.
    QCOMPARE(engines[0].pages, 2);
    QCOMPARE(engines[0].failed.size(), std::size_t(1));
    QCOMPARE(engines[0].failed[0].page, 2);
    QCOMPARE(engines[0].failed[0].offset, 25);
    QCOMPARE(engines[1].engine, EngineId::Lycos);
    // Lycos was asked but never gave a total, so the value stays absent instead of becoming 0.
    QCOMPARE(engines[1].total, std::nullopt);
    QCOMPARE(engines[1].failed[0].reason, std::string("connection refused by 127.0.0.1:1"));
    QCOMPARE(engines[2].engine, EngineId::Yahoo);
    QCOMPARE(engines[2].total, std::optional<std::int32_t>(12));
    QCOMPARE(engines[2].categories, std::optional<std::int32_t>(3));
    QCOMPARE(engines[2].sites, std::optional<std::int32_t>(12));
    QCOMPARE(engines[2].failed.size(), std::size_t(0));
}

void TestCliParts::exitStatusFollowsTheRun_data() {
    QTest::addColumn<RunEnd>("end");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("outputFailed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("explains");  // printed even with --quiet
    const auto F = RunEnd::Finished;
    const auto S = RunEnd::Stopped;
    // The status is settled in steps: output that failed gives 1 whatever else happened, a stop
    // gives 130, and otherwise the failures decide. None gives 0, some give 3, and all of them
    // give 1.
    QTest::newRow("every request answered")
        << F << 22 << 0 << false << 0 << "22 requests answered" << false;
    QTest::newRow("one request answered")
        << F << 1 << 0 << false << 0 << "1 request answered" << false;
    QTest::newRow("some failed") << F << 22 << 3 << false << 3 << "3 of 22 requests failed" << true;
    QTest::newRow("none answered")
        << F << 37 << 37 << false << 1 << "37 of 37 requests failed" << true;
    // The noun agrees with the number of requests, not with the number of failures.
    QTest::newRow("the one request failed")
        << F << 1 << 1 << false << 1 << "1 of 1 request failed" << true;
    // The summary says that all went well, so it does not account for the status 1 and is not
    // forced out under --quiet.
    QTest::newRow("list not written")
        << F << 22 << 0 << true << 1 << "22 requests answered" << false;
    QTest::newRow("some failed, list not written")
        << F << 22 << 3 << true << 1 << "3 of 22 requests failed" << true;
    QTest::newRow("stopped") << S << 5 << 0 << false << 130 << "stopped by Ctrl-C after 5 requests"
                             << false;
    // Every request failed, yet the stop wins and gives 130. The failures are only mentioned at
    // the end of the summary.
    QTest::newRow("stopped, the page skipped")
        << S << 1 << 1 << false << 130 << "stopped by Ctrl-C after 1 request, 1 failed" << false;
    QTest::newRow("stopped before a request")
        << S << 0 << 0 << false << 130 << "stopped by Ctrl-C after 0 requests" << false;
    QTest::newRow("stopped, list not written")
        << S << 5 << 0 << true << 1 << "stopped by Ctrl-C after 5 requests" << false;
    // A null text marks a case without a summary to compare; the test skips that check and looks
    // at the status alone.
    QTest::newRow("a failure ended the run")
        << RunEnd::Failed << 2 << 0 << false << 1 << QString() << false;
}

void TestCliParts::exitStatusFollowsTheRun() {
    QFETCH(RunEnd, end);
    QFETCH(int, requests);
    QFETCH(int, failures);
    QFETCH(bool, outputFailed);
    QFETCH(int, status);
    QFETCH(QString, summary);
    QFETCH(bool, explains);
    QCOMPARE(searchExitStatus(end, requests, failures, outputFailed), status);
    QCOMPARE(summaryExplainsStatus(end, requests, failures), explains);
    // Tests for null and not for empty, so a case could still expect an empty summary and have it
    // compared.
    if (!summary.isNull()) {
        QCOMPARE(summaryLine(end, requests, failures), summary);
    }
}

// A shown status has no line break, so the next one overwrites it. A line meant to stay takes its
// place and ends with a newline, and the status after it starts on a fresh line.
void TestCliParts::progressOnATerminalRewritesOneLine() {
    const std::string text = captured([](std::FILE* err) {
        StatusLine line(err, true, false);
        line.show("[Loading] Infoseek");
        line.show("[Status]: ");
        line.line("Lycos page 1: failed: skipped");
        line.show("[FINISHED]");
        line.finish();
        // The second finish must add nothing, since the shown status was already ended by the
        // first. The message after it then finds no status to overwrite and is printed plainly.
        line.finish();
        line.message("3 of 22 requests failed");
    });
    QCOMPARE(text, std::string("\r[Loading] Infoseek\x1b[K\r[Status]: \x1b[K"
                               "\rLycos page 1: failed: skipped\x1b[K\n"
                               "\r[FINISHED]\x1b[K\n3 of 22 requests failed\n"));
}

void TestCliParts::progressOffATerminalIsOneLineEach() {
    const std::string text = captured([](std::FILE* err) {
        StatusLine line(err, false, false);
        line.show("[Loading] Lycos");  // the window's status texts: not off a terminal
        line.show("[Failed] ");
        line.line("Lycos page 1: failed: skipped");
        line.finish();
        line.message("Cannot create file x");
    });
    QCOMPARE(text, std::string("Lycos page 1: failed: skipped\nCannot create file x\n"));
    // Quiet wins over the terminal: status texts and page lines vanish, and finish has nothing to
    // end. Only a message still comes through.
    const std::string quiet = captured([](std::FILE* err) {
        StatusLine line(err, true, true);
        line.show("[Loading] Lycos");
        line.line("Lycos page 1: failed: skipped");
        line.finish();
        line.message("Disk full");
    });
    QCOMPARE(quiet, std::string("Disk full\n"));
}

void TestCliParts::scratchWaitIsToldOnATerminalAndOff_data() {
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QByteArray>("shown");
    const QByteArray wait = "waiting for another search to finish with /cache/dizorer.tmp";
    // The wait is told before any status is on show, so its line is plain and ends in a newline.
    // The status then appears below it, and finish adds the last line break.
    QTest::newRow("on a terminal, above the status line")
        << true << false << wait + "\n\r[Loading] Lycos\x1b[K\n";
    QTest::newRow("off a terminal") << false << false << wait + "\n";
    // Nothing at all is expected, so the wait goes out as progress, which quiet drops, and not as
    // a message, which quiet lets through.
    QTest::newRow("quiet") << true << true << QByteArray();
}

// The wait for another program's hold on the scratch file begins with a line that says so, as
// the page fetch tells its host.
void TestCliParts::scratchWaitIsToldOnATerminalAndOff() {
    QFETCH(bool, terminal);
    QFETCH(bool, quiet);
    QFETCH(QByteArray, shown);
    const SearchCommand c =
        std::get<SearchCommand>(parseCommandLine({"skimora-cli", "search", "x"}));
    const std::string text = captured([&](std::FILE* err) {
        StatusLine status(err, terminal, quiet);
        ConsoleHost host(c, "", "", status);
        host.scratchFileBusy("/cache/dizorer.tmp");
        host.showStatus("[Loading] Lycos");
        status.finish();
    });
    QCOMPARE(QByteArray::fromStdString(text), shown);
}

void TestCliParts::filesFoundByTheProgramAreShownFromTheHome_data() {
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("under the home") << "/home/al"
                                    << "/home/al/.config/skimini"
                                    << "~/.config/skimini";
    // A slash at the end of HOME must not lead to a doubled or missing slash after the "~".
    QTest::newRow("home with a slash at its end") << "/home/al/"
                                                  << "/home/al/.config/skimini"
                                                  << "~/.config/skimini";
    // The home has to match up to a slash. Comparing just the leading letters would turn
    // /home/alice into "~ice".
    QTest::newRow("a name that begins as the home's") << "/home/al"
                                                      << "/home/alice/.config/skimini"
                                                      << "/home/alice/.config/skimini";
    QTest::newRow("outside the home") << "/home/al"
                                      << "/etc/xdg/skimini"
                                      << "/etc/xdg/skimini";
    // With the root as home every absolute path lies under it, so the "~" would say nothing and
    // the path stays as it is.
    QTest::newRow("the root as the home") << "/"
                                          << "/etc/xdg/skimini"
                                          << "/etc/xdg/skimini";
}

void TestCliParts::filesFoundByTheProgramAreShownFromTheHome() {
    QFETCH(QString, home);
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // HOME belongs to the whole process, so the old value is kept and put back before the
    // comparison: a failing QCOMPARE leaves the function at once and would skip anything after it.
    const QByteArray before = qgetenv("HOME");
    qputenv("HOME", home.toLocal8Bit());
    const QString got = shownPath(path);
    qputenv("HOME", before);
    QCOMPARE(got, shown);
}

void TestCliParts::progressRewritesOnlyATerminalThatTakesIt_data() {
    QTest::addColumn<QByteArray>("term");  // null: TERM unset
    QTest::addColumn<bool>("rewrites");
    // A default-made QByteArray is null, while the next case is empty but not null. The two stand
    // for a variable that is not set and one set to nothing.
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("dumb") << QByteArray("dumb") << false;
    QTest::newRow("xterm-256color") << QByteArray("xterm-256color") << true;
    QTest::newRow("linux console") << QByteArray("linux") << true;
    QTest::newRow("screen") << QByteArray("screen") << true;
}

void TestCliParts::progressRewritesOnlyATerminalThatTakesIt() {
    QFETCH(QByteArray, term);
    QFETCH(bool, rewrites);
    // constData() of a null array points at an empty string and is never a null pointer, so the
    // unset case has to be passed as nullptr explicitly.
    QCOMPARE(lineRewritingTerminal(term.isNull() ? nullptr : term.constData()), rewrites);
}

// Supplies main and runs every test slot. The class is declared in a source file, not in a header,
// so the moc output has to be included after it for its slots to be found.
QTEST_MAIN(TestCliParts)
#include "tst_cli_parts.moc"
