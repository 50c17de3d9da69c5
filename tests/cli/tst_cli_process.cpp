// skimora-cli as the user runs it: a child process against a loopback stand-in for the
// engines that the test starts, interrupted by Ctrl-C, given bad command lines and files,
// special files for its list, closed standard streams and a name look-up that never answers.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <cstring>
#include <map>
#include <optional>

#include "CliProcess.h"
#include "EngineId.h"
#include "PseudoTerminal.h"
#include "ResultListFile.h"
#include "TerminalBytes.h"

using namespace skimora;
using namespace skimora::test;

namespace {

const QByteArray kNotFound = "HTTP/1.0 404 Not Found\r\n\r\n";

// A stand-in whose Infoseek pages after the first are not found: a run of Infoseek alone then
// gathers the first page's rows and nothing more.
QByteArray firstPageOnly(const QByteArray& head, int number) {
    return number == 0 ? standInAnswer(head) : kNotFound;
}

const QStringList kInfoseekSearch = {"search", "--engines", "infoseek", "game"};

// What a search says when another one's fetch holds the scratch file (the home is a CliHome's).
const QString kScratchWait =
    "waiting for another search to finish with ~/cache/skimora-cli/dizorer.tmp";

QStringList tsvRows(const QByteArray& out) {
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString latin(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

bool isCharacterDevice(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A character device the test may write into: a private node as root (so that a fault
// cannot replace the machine's own), the machine's own otherwise (which an ordinary user
// cannot replace). `minor` is that of the memory devices: 3 null, 7 full.
QString characterDevice(const CliHome& home, const char* name, unsigned minor) {
    if (::geteuid() != 0) {
        return QStringLiteral("/dev/") + QLatin1String(name);
    }
    const QString node = home.path(QLatin1String(name));
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
        return {};
    }
    return node;
}

// Standard error of a running child, gathered until it holds `line` as a line of its own or
// `ms` have passed.
bool errShows(QProcess& p, QByteArray& err, const QString& line, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        err += p.readAllStandardError();
        if (QString::fromUtf8(err).split(QLatin1Char('\n')).contains(line)) {
            return true;
        }
        QTest::qWait(20);
    }
    return false;
}

bool isPipe(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A program that reads the pipe to its end, into `received`, from now on.
std::unique_ptr<QThread> readPipe(const QString& fifo, QByteArray& received) {
    std::unique_ptr<QThread> reader(QThread::create([fifo, &received] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly)) {
            received = f.readAll();
        }
    }));
    reader->start();
    return reader;
}

// In the child: standard output becomes a pipe whose reader has gone.
void outputIntoAPipeWithoutReader() {
    int ends[2];
    if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) != STDOUT_FILENO) {
        ::_exit(125);
    }
    ::close(ends[0]);
}

// The formats that print rows, as a test's data.
void rowFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("tsv") << "tsv";
    QTest::newRow("json") << "json";
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not read>");
}

// What the json list says of one engine, as a line to compare.
QString engineSummary(const QJsonObject& e) {
    QStringList failed;
    for (const QJsonValue& f : e.value("failed").toArray()) {
        const QJsonObject o = f.toObject();
        failed << QStringLiteral("%1@%2 %3")
                      .arg(o.value("page").toInt())
                      .arg(o.value("offset").toInt())
                      .arg(o.value("reason").toString());
    }
    return QStringLiteral("%1 pages=%2 failed=[%3]")
        .arg(e.value("engine").toString())
        .arg(e.value("pages").toInt())
        .arg(failed.join("; "));
}

}  // namespace

class TestCliProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ctrlCOnceStopsAfterThePageInProgress_data();
    void ctrlCOnceStopsAfterThePageInProgress();
    void ctrlCTwiceSkipsThePageInProgress();
    void twoSearchesAtOnceReadOnlyTheirOwnPages();
    void ctrlCEndsTheWaitForTheScratchFile();
    void unreadSettingsFileIsTold_data();
    void unreadSettingsFileIsTold();
    void rowsAreWrittenWhileTheSearchGoesOn_data();
    void rowsAreWrittenWhileTheSearchGoesOn();
    void exitStatusAndLastLineTellHowTheSearchWent_data();
    void exitStatusAndLastLineTellHowTheSearchWent();
    void jsonSaysWhatEachEngineCameTo();
    void failureMessageIsShownNotObeyed_data();
    void failureMessageIsShownNotObeyed();
    void outputIsCheckedBeforeTheFirstRequest_data();
    void outputIsCheckedBeforeTheFirstRequest();
    void outputIntoWhatIsNotAPlainFile_data();
    void outputIntoWhatIsNotAPlainFile();
    void outputIntoAPipe();
    void pipeWithoutAReaderIsWaitedFor_data();
    void pipeWithoutAReaderIsWaitedFor();
    void outputUnderProcFailsBeforeTheFirstRequest_data();
    void outputUnderProcFailsBeforeTheFirstRequest();
    void outputThatCannotBeWrittenLosesNoRows();
    void closedStandardStreamsCatchNothing();
    void resultsThatCannotBeWrittenAreTold_data();
    void resultsThatCannotBeWrittenAreTold();
    void readerGoneEndsTheProgramBySigpipe();
    void everyCommandTellsAFailedWrite_data();
    void everyCommandTellsAFailedWrite();
    void listOnStandardOutputInPlaceOfTheRows();
    void listBytesAreNotShownOnATerminal_data();
    void listBytesAreNotShownOnATerminal();
    void progressOnATerminalFollowsItsKind_data();
    void progressOnATerminalFollowsItsKind();
    void lookUpThatNeverAnswersIsNotWaitedFor();
    void usageErrorsAskNothing_data();
    void usageErrorsAskNothing();
    void proxyNotWrittenAsHostAndPort_data();
    void proxyNotWrittenAsHostAndPort();
    void bareIpv6ProxyIsAHost();
    void proxyNameThatDoesNotResolveIsToldOnce();
    void helpAndVersion_data();
    void helpAndVersion();
    void showPrintsASavedList_data();
    void showPrintsASavedList();
    void showPrintsAHostileListSafely();
    void showRefusesABadFile_data();
    void showRefusesABadFile();
    void showNamesWhatHoldsNoList_data();
    void showNamesWhatHoldsNoList();
    void showReadsAPipeNamedByItsPath_data();
    void showReadsAPipeNamedByItsPath();

private:
    QStringList firstPageRows_;  // Infoseek's first page for "game", as tsv lines
};

void TestCliProcess::initTestCase() {
    RecordingEngines server(firstPageOnly);
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const CliResult r = runCli(home, kInfoseekSearch);
    QCOMPARE(r.exitCode, 3);  // its later pages failed
    firstPageRows_ = tsvRows(r.out);
    QVERIFY(firstPageRows_.size() >= 10);
    QVERIFY(server.requests().size() >= 2);
}

void TestCliProcess::ctrlCOnceStopsAfterThePageInProgress_data() {
    rowFormats_data();
}

void TestCliProcess::ctrlCOnceStopsAfterThePageInProgress() {
    QFETCH(QString, format);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    server.holdAnswer(0);  // the first page stops halfway until released
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    // Lycos's turn comes after Stop: it makes no request, and the json lists it nowhere.
    const std::unique_ptr<QProcess> p =
        home.start({"search", "--engines", "infoseek,lycos", "--format", format, "game"});
    QTRY_VERIFY_WITH_TIMEOUT(server.holding(), 30000);
    QCOMPARE(::kill(pid_t(p->processId()), SIGINT), 0);
    QTest::qWait(300);  // Stop does not cut the page short: the rest comes after it
    QVERIFY(p->state() == QProcess::Running);
    server.release();
    const CliResult r = finish(*p);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 130);
    QCOMPARE(server.requests().size(), 1);  // no request after Stop
    // The whole page in progress was read, and printed in the format asked for.
    if (format == QLatin1String("json")) {
        const QJsonObject list = r.json();
        QCOMPARE(rowsOf(list), firstPageRows_);
        QCOMPARE(list.value("end").toString(), QString("stopped"));
        QCOMPARE(list.value("status").toString(), QString("[FINISHED]"));
        const QJsonArray engines = list.value("engines").toArray();
        QCOMPARE(engines.size(), 1);
        QCOMPARE(engineSummary(engines[0].toObject()), QString("Infoseek pages=1 failed=[]"));
    } else {
        QCOMPARE(tsvRows(r.out), firstPageRows_);
    }
    QCOMPARE(r.errLines(),
             QStringList({"Stopping after this page (Ctrl-C again skips it)",
                          QStringLiteral("Infoseek page 1: %1 rows").arg(firstPageRows_.size()),
                          "stopped by Ctrl-C after 1 request"}));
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
    QCOMPARE(r.exitCode, 130);
    QCOMPARE(server.requests().size(), 1);
    // The part of the page that had come is read: the first rows of the whole page.
    const QStringList rows = tsvRows(r.out);
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.size() < firstPageRows_.size());
    QCOMPARE(rows, firstPageRows_.mid(0, rows.size()));
    QCOMPARE(
        r.errLines(),
        QStringList({"Stopping after this page (Ctrl-C again skips it)",
                     QStringLiteral("Infoseek page 1: failed: skipped; %1 rows").arg(rows.size()),
                     "stopped by Ctrl-C after 1 request, 1 failed"}));
}

void TestCliProcess::twoSearchesAtOnceReadOnlyTheirOwnPages() {
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    server.holdAnswer(0);
    CliHome home;  // one cache folder, so one scratch file, for both
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const std::unique_ptr<QProcess> first = home.start(kInfoseekSearch);
    QTRY_VERIFY_WITH_TIMEOUT(server.holding(), 30000);
    const std::unique_ptr<QProcess> second = home.start(kInfoseekSearch);
    // The second waits for the scratch file that the first's fetch holds, asking nothing, and
    // says so off a terminal too.
    QByteArray waited;
    QVERIFY2(errShows(*second, waited, kScratchWait), waited.constData());
    QTest::qWait(300);
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(second->state() == QProcess::Running);
    server.release();
    const CliResult a = finish(*first);
    CliResult b = finish(*second);
    b.err.prepend(waited);
    QCOMPARE(b.errLines().first(), kScratchWait);
    QCOMPARE(a.exitCode, 0);
    QCOMPARE(b.exitCode, 0);
    QCOMPARE(b.out, a.out);  // neither found the other's page under its rows
    // The two asked the same pages, each once, in whatever turn their fetches took.
    std::map<QByteArray, int> asked;
    for (const QByteArray& request : server.requests()) {
        ++asked[request];
    }
    for (const auto& [request, times] : asked) {
        QVERIFY2(times == 2, request.constData());
    }
}

// Ctrl-C during the wait for another search's hold on the scratch file ends the wait at once:
// no request is made, and the status is 130.
void TestCliProcess::ctrlCEndsTheWaitForTheScratchFile() {
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    server.holdAnswer(0);
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const std::unique_ptr<QProcess> first = home.start(kInfoseekSearch);
    QTRY_VERIFY_WITH_TIMEOUT(server.holding(), 30000);
    const std::unique_ptr<QProcess> second = home.start(kInfoseekSearch);
    QByteArray waited;
    QVERIFY2(errShows(*second, waited, kScratchWait), waited.constData());
    QCOMPARE(::kill(pid_t(second->processId()), SIGINT), 0);
    CliResult r = finish(*second, 15000);
    QVERIFY2(r.finished, "still waiting after Ctrl-C");
    QCOMPARE(r.exitCode, 130);
    QCOMPARE(r.out, QByteArray());
    r.err.prepend(waited);
    QCOMPARE(r.errLines().first(), kScratchWait);
    QCOMPARE(r.errLines().last(), QString("stopped by Ctrl-C after 0 requests"));
    QCOMPARE(server.requests().size(), 1);  // the first search's alone
    server.release();
    QCOMPARE(finish(*first).exitCode, 0);
}

void TestCliProcess::unreadSettingsFileIsTold_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << "folder"
                              << "a folder, not a file";
    QTest::newRow("a pipe") << "fifo"
                            << "a pipe, not a file";
    QTest::newRow("larger than 16 MiB") << "large"
                                        << "larger than 16 MiB";
    QTest::newRow("one it may not read") << "unreadable"
                                         << "cannot be read (Permission denied)";
}

// A settings file that stands there but is not read is named, with why, in one line; the
// search then goes on without a proxy, asking the first engine's host itself (whose look-up
// is held here, so that nothing leaves the machine), and Ctrl-C ends it.
void TestCliProcess::unreadSettingsFileIsTold() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    CliHome home;
    home.writeSettings("127.0.0.1", "3128");
    const QByteArray settings = QFile::encodeName(home.settingsPath());
    if (kind == "folder" || kind == "fifo") {
        QVERIFY(QFile::remove(home.settingsPath()));
        QVERIFY(kind == "folder" ? QDir().mkdir(home.settingsPath())
                                 : ::mkfifo(settings.constData(), 0600) == 0);
    } else if (kind == "large") {
        QVERIFY(QFile::resize(home.settingsPath(), (qint64(16) << 20) + 1));
    } else {
        QCOMPARE(::chmod(settings.constData(), 0), 0);
    }
    const QString mark = home.path("looking-up");
    CliHome::Start how;
    how.env.insert("LD_PRELOAD", SKIMORA_STALLING_LOOKUP);
    how.env.insert("SKIMORA_STALL_EVERY_NAME", "1");
    how.env.insert("SKIMORA_STALL_MARK", mark);
    how.env.insert("ASAN_OPTIONS",
                   how.env.value("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
    if (kind == "unreadable") {
        QVERIFY(home.giveToNobody());
        const std::optional<CliHome::Start> asNobody = home.asNobody(how);
        QVERIFY(asNobody.has_value());
        how = *asNobody;
    }
    const std::unique_ptr<QProcess> p = home.start(kInfoseekSearch, how);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 30000);
    QTRY_COMPARE(fileBytes(mark), QByteArray("www.infoseek.com"));
    QCOMPARE(::kill(pid_t(p->processId()), SIGINT), 0);
    QTest::qWait(100);
    QCOMPARE(::kill(pid_t(p->processId()), SIGINT), 0);
    const CliResult r = finish(*p, 20000);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 130);
    const QStringList err = r.errLines();
    QVERIFY(!err.isEmpty());
    QCOMPARE(err.first(),
             "skimora-cli: ~/config/skimini: " + reason + "; searching without its proxy");
    QCOMPARE(err.filter("skimini").size(), 1);
}

void TestCliProcess::exitStatusAndLastLineTellHowTheSearchWent_data() {
    QTest::addColumn<int>("answers");  // 0 the stand-in's, 1 its first page only, 2 none found
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<int>("status");
    // The last line, with (?<n>) the requests made and (?<f>) those that failed.
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("reason");  // every failed page's
    const QStringList deadProxy = {"search", "--proxy", "127.0.0.1:1", "fish"};
    const QString answered = "^(?<n>\\d+) requests? answered$";
    const QString someFailed = "^(?<f>\\d+) of (?<n>\\d+) requests? failed$";
    const QString notFound = "HTTP 404 Not Found from www.infoseek.com";
    QTest::newRow("every request answered")
        << 0 << kInfoseekSearch << false << 0 << answered << QString();
    QTest::newRow("some requests failed")
        << 1 << kInfoseekSearch << false << 3 << someFailed << notFound;
    QTest::newRow("not one request answered")
        << 2 << kInfoseekSearch << false << 1 << someFailed << notFound;
    QTest::newRow("a dead proxy") << 0 << deadProxy << false << 1 << someFailed
                                  << "connection refused by 127.0.0.1:1";
    QTest::newRow("quiet: every request answered")
        << 0 << kInfoseekSearch << true << 0 << QString() << QString();
    QTest::newRow("quiet: some requests failed")
        << 1 << kInfoseekSearch << true << 3 << someFailed << notFound;
    QTest::newRow("quiet: a dead proxy")
        << 0 << deadProxy << true << 1 << someFailed << "connection refused by 127.0.0.1:1";
}

// Off a terminal a line for each page, a failed one with its reason, and a last line that sums
// up; the exit status tells a script the same. --quiet keeps only the line that explains a
// status of 1 or 3.
void TestCliProcess::exitStatusAndLastLineTellHowTheSearchWent() {
    QFETCH(int, answers);
    QFETCH(QStringList, args);
    QFETCH(bool, quiet);
    QFETCH(int, status);
    QFETCH(QString, last);
    QFETCH(QString, reason);
    const RecordingEngines::Answers noneFound = [](const QByteArray&, int) { return kNotFound; };
    RecordingEngines server(answers == 0   ? standInAnswers()
                            : answers == 1 ? RecordingEngines::Answers(firstPageOnly)
                                           : noneFound);
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const bool deadProxy = args.contains("127.0.0.1:1");
    if (quiet) {
        args << "--quiet";
    }
    const CliResult r = runCli(home, args);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, status);
    const QStringList err = r.errLines();
    if (last.isNull()) {
        QCOMPARE(err, QStringList());
        return;
    }
    QVERIFY(!err.isEmpty());
    const QRegularExpressionMatch sum = QRegularExpression(last).match(err.last());
    QVERIFY2(sum.hasMatch(), qPrintable(err.last()));
    const int made = sum.captured("n").toInt();
    const int failed = sum.captured("f").toInt();
    if (deadProxy) {
        QVERIFY(made >= int(kEngineTable.size()));  // every engine asked at least once
        QCOMPARE(failed, made);
        QCOMPARE(server.requests().size(), 0);
    } else {
        QCOMPARE(made, server.requests().size());
        QCOMPARE(failed, answers == 0 ? 0 : answers == 1 ? made - 1 : made);
    }
    if (quiet) {
        QCOMPARE(err.size(), 1);
    } else {
        QCOMPARE(err.size(), made + 1);  // a line a page
        const QRegularExpression pageLine("^(\\w+) page (\\d+): (\\d+ rows?|failed: (.*))$");
        int failedLines = 0;
        for (const QString& line : err.mid(0, made)) {
            const QRegularExpressionMatch m = pageLine.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            if (!m.captured(4).isNull()) {
                QCOMPARE(m.captured(4), reason);
                ++failedLines;
            }
        }
        QCOMPARE(failedLines, failed);
    }
    if (answers == 1) {
        QCOMPARE(tsvRows(r.out), firstPageRows_);  // the rows the answered page gave
    } else if (status == 1) {
        QCOMPARE(r.out, QByteArray());
    }
}

void TestCliProcess::jsonSaysWhatEachEngineCameTo() {
    // Infoseek's first page comes, its later ones are not found; every Lycos page comes.
    int infoseekPages = 0;
    RecordingEngines server([&infoseekPages](const QByteArray& head, int) {
        if (engineOf(head) == EngineId::Infoseek && ++infoseekPages > 1) {
            return kNotFound;
        }
        return standInAnswer(head);
    });
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const CliResult r =
        runCli(home, {"search", "--engines", "infoseek,lycos", "--format", "json", "game"});
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 3);
    QJsonParseError error{};
    const QJsonObject list = QJsonDocument::fromJson(r.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(list.keys(), (QStringList{"end", "engines", "rows", "status"}));
    QCOMPARE(list.value("end").toString(), QString("finished"));
    QCOMPARE(list.value("status").toString(), QString("[FINISHED]"));

    // Each engine asked, in turn order, with the requests the server saw for it; a failed
    // request with its page, the offset its address asked for and its reason.
    PerEngine<int> requests;
    PerEngine<QStringList> failed;
    for (const QByteArray& head : server.requests()) {
        const EngineId e = *engineOf(head);
        const int page = ++requests[e];
        if (e == EngineId::Infoseek && page > 1) {
            failed[e] << QStringLiteral("%1@%2 HTTP 404 Not Found from www.infoseek.com")
                             .arg(page)
                             .arg((page - 1) * engineRow(e).pageStep);
        }
    }
    const QJsonArray engines = list.value("engines").toArray();
    QCOMPARE(engines.size(), 2);
    int at = 0;
    for (EngineId e : {EngineId::Infoseek, EngineId::Lycos}) {
        const QJsonObject o = engines[at++].toObject();
        QCOMPARE(engineSummary(o), QStringLiteral("%1 pages=%2 failed=[%3]")
                                       .arg(latin(gridName(e)))
                                       .arg(requests[e])
                                       .arg(failed[e].join("; ")));
        QCOMPARE(o.keys(), (QStringList{"engine", "failed", "pages", "total"}));
    }
    QVERIFY(requests[EngineId::Infoseek] >= 2);
    // Infoseek's page reported its total as a number; Lycos reports none.
    QVERIFY(engines[0].toObject().value("total").isDouble());
    QVERIFY(engines[0].toObject().value("total").toInt() > 0);
    QVERIFY(engines[1].toObject().value("total").isNull());

    // The rows are those of the same search in tsv.
    infoseekPages = 0;
    const CliResult tsv = runCli(home, {"search", "--engines", "infoseek,lycos", "game"});
    QCOMPARE(rowsOf(list), tsvRows(tsv.out));
}

void TestCliProcess::failureMessageIsShownNotObeyed_data() {
    QTest::addColumn<bool>("quiet");
    QTest::newRow("with progress") << false;
    QTest::newRow("quiet: the one failure line") << true;
}

// A page whose total is no number ends the run, and the failure's message holds the page's
// text: its escape sequences are shown as escapes, even with --quiet.
void TestCliProcess::failureMessageIsShownNotObeyed() {
    QFETCH(bool, quiet);
    RecordingEngines server([](const QByteArray&, int) {
        return QByteArray(
            "HTTP/1.0 200 OK\r\n\r\n"
            "About <b>12\x1b]0;pwned\x07\x1b[2J</b> matches were found\n");
    });
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    QStringList args = {"search", "--engines", "altavista", "--format", "json", "game"};
    if (quiet) {
        args << "--quiet";
    }
    const CliResult r = runCli(home, args);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(!holdsTerminalControl(r.err), r.err.constData());
    QVERIFY(!holdsTerminalControl(r.out));
    const QString message = "'12^[]0;pwned^G^[[2J' is not a valid integer value";
    const QStringList expected =
        quiet ? QStringList{message} : QStringList{"AltaVista page 1: 0 rows", message};
    QCOMPARE(r.errLines(), expected);
    // The json list keeps the message as it is, escaped as JSON escapes it.
    const QJsonObject list = r.json();
    QCOMPARE(list.value("end").toString(), QString("failed"));
    QCOMPARE(list.value("error").toString(),
             QString("'12\x1b]0;pwned\x07\x1b[2J' is not a valid integer value"));
}

void TestCliProcess::outputIsCheckedBeforeTheFirstRequest_data() {
    QTest::addColumn<QString>("target");   // in the home
    QTest::addColumn<QString>("message");  // {target}, {home}
    QTest::newRow("no such folder") << "no-such-folder/list.skz"
                                    << "no such folder: {home}/no-such-folder";
    QTest::newRow("a folder") << "folder"
                              << "a folder, not a file";
    QTest::newRow("its folder a file") << "file/list.skz"
                                       << "{home}/file is not a folder";
    QTest::newRow("a folder that takes no file")
        << "locked/list.skz"
        << "cannot write in the folder {home}/locked: Permission denied";
    QTest::newRow("a write-protected list") << "protected.skz"
                                            << "cannot be written: Permission denied";
}

// -o is looked at before the first request: a list that cannot be written does not cost a
// whole search. Permissions bind the child: as root it runs as nobody.
void TestCliProcess::outputIsCheckedBeforeTheFirstRequest() {
    QFETCH(QString, target);
    QFETCH(QString, message);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    QVERIFY(QDir(home.dir.path()).mkpath("folder/inside"));
    QVERIFY(QDir(home.dir.path()).mkpath("locked"));
    QVERIFY(QFile::setPermissions(home.path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    for (const char* name : {"file", "protected.skz"}) {
        QFile f(home.path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QVERIFY(QFile::setPermissions(home.path("protected.skz"), QFile::ReadOwner));
    QVERIFY(home.giveToNobody());
    for (const char* name : {"folder", "folder/inside", "locked", "file", "protected.skz"}) {
        QVERIFY(::geteuid() != 0 || ::chown(QFile::encodeName(home.path(name)).constData(),
                                            CliHome::kNobody, CliHome::kNobody) == 0);
    }
    const QString path = home.path(target);
    const std::optional<CliHome::Start> asNobody = home.asNobody();
    QVERIFY(asNobody.has_value());
    const CliResult r =
        runCli(home, QStringList(kInfoseekSearch) << "-o" << path, 30000, *asNobody);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines(), QStringList{"skimora-cli: " + path + ": " +
                                       QString(message).replace("{home}", home.dir.path())});
    QCOMPARE(server.requests().size(), 0);
    QCOMPARE(fileBytes(home.path("protected.skz")), QByteArray("old"));
}

void TestCliProcess::outputIntoWhatIsNotAPlainFile_data() {
    QTest::addColumn<QString>("target");  // "null": a character device; else a path
    QTest::newRow("a character device") << "null";
    QTest::newRow("standard output by its name") << "/dev/stdout";
}

// A device or standard output named by a path is written into: the device stays a device,
// and standard output gets the list's bytes after the rows.
void TestCliProcess::outputIntoWhatIsNotAPlainFile() {
    QFETCH(QString, target);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    if (target == QLatin1String("null")) {
        target = characterDevice(home, "null", 3);
        QVERIFY(!target.isEmpty());
    }
    const CliResult r = runCli(home, QStringList(kInfoseekSearch) << "--quiet"
                                                                  << "-o" << target);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    const CliResult tsv = runCli(home, kInfoseekSearch);
    if (target == QLatin1String("/dev/stdout")) {
        const CliResult skz = runCli(home, QStringList(kInfoseekSearch) << "--format"
                                                                        << "skz");
        QCOMPARE(r.out, tsv.out + skz.out);  // the rows as they came, the list at the end
    } else {
        QVERIFY(isCharacterDevice(target));
        QCOMPARE(r.out, tsv.out);
    }
}

// A pipe with a reader gets the list's bytes and stays a pipe.
void TestCliProcess::outputIntoAPipe() {
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const QString fifo = home.path("list.fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    const std::unique_ptr<QThread> reader = readPipe(fifo, received);
    const CliResult r = runCli(home, QStringList(kInfoseekSearch) << "--quiet"
                                                                  << "-o" << fifo);
    QVERIFY(reader->wait(30000));
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    const CliResult skz = runCli(home, QStringList(kInfoseekSearch) << "--format"
                                                                    << "skz");
    QCOMPARE(received, skz.out);
    QVERIFY(isPipe(fifo));
}

void TestCliProcess::pipeWithoutAReaderIsWaitedFor_data() {
    QTest::addColumn<bool>("readerComes");
    QTest::newRow("Ctrl-C ends the wait") << false;
    QTest::newRow("a reader comes") << true;
}

// -o onto a pipe that no program reads waits for a reader as the shell does, and says so; one
// Ctrl-C ends the wait with nothing asked and nothing written, and a reader that comes gets
// the list.
void TestCliProcess::pipeWithoutAReaderIsWaitedFor() {
    QFETCH(bool, readerComes);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const QString fifo = home.path("list.fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString waitLine = "waiting for a program to read from " + fifo;
    const std::unique_ptr<QProcess> p = home.start(QStringList(kInfoseekSearch) << "-o" << fifo);
    QByteArray waited;
    QVERIFY2(errShows(*p, waited, waitLine), waited.constData());
    QTest::qWait(200);
    QCOMPARE(server.requests().size(), 0);
    QVERIFY(p->state() == QProcess::Running);
    QByteArray received;
    std::unique_ptr<QThread> reader;
    if (readerComes) {
        reader = readPipe(fifo, received);
    } else {
        QCOMPARE(::kill(pid_t(p->processId()), SIGINT), 0);
    }
    CliResult r = finish(*p, 60000);
    QVERIFY2(r.finished, "still waiting");
    r.err.prepend(waited);
    if (!readerComes) {
        QCOMPARE(r.exitCode, 130);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.errLines(), QStringList{waitLine});
        QCOMPARE(server.requests().size(), 0);
    } else {
        QVERIFY(reader->wait(30000));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.errLines().first(), waitLine);
        const CliResult skz = runCli(home, QStringList(kInfoseekSearch) << "--format"
                                                                        << "skz");
        QCOMPARE(received, skz.out);
    }
    QVERIFY(isPipe(fifo));
}

void TestCliProcess::outputUnderProcFailsBeforeTheFirstRequest_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("asRoot");  // the message
    QTest::addColumn<QString>("asUser");
    const QString kernel = "Not saved: the target is a kernel interface, not a file";
    QTest::newRow("a kernel report")
        << "/proc/version" << kernel << "cannot be written: Permission denied";
    QTest::newRow("the program's own name") << "/proc/self/comm" << kernel << kernel;
    QTest::newRow("a new file under /proc")
        << "/proc/list.skz"
        << "File not found"
        << "cannot write in the folder /proc: Permission denied";
}

// The kernel's files are no place for a list, though root may write into them: -o there
// fails before the first request, with the message the save would give.
void TestCliProcess::outputUnderProcFailsBeforeTheFirstRequest() {
    QFETCH(QString, target);
    QFETCH(QString, asRoot);
    QFETCH(QString, asUser);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const QByteArray before = fileBytes(target);
    const CliResult r = runCli(home, QStringList(kInfoseekSearch) << "-o" << target, 30000);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines(),
             QStringList{"skimora-cli: " + target + ": " + (::geteuid() == 0 ? asRoot : asUser)});
    QCOMPARE(server.requests().size(), 0);
    if (target != QLatin1String("/proc/self/comm")) {
        QCOMPARE(fileBytes(target), before);
    }
}

// A target that takes no bytes (a full device) fails after the search: the rows are printed
// all the same.
void TestCliProcess::outputThatCannotBeWrittenLosesNoRows() {
    RecordingEngines server(firstPageOnly);
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const QString full = characterDevice(home, "full", 7);
    QVERIFY(!full.isEmpty());
    const CliResult r = runCli(home, QStringList(kInfoseekSearch) << "-o" << full);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(tsvRows(r.out), firstPageRows_);
    QCOMPARE(r.errLines().last(),
             "skimora-cli: " + full + ": " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QVERIFY(isCharacterDevice(full));
}

// Started with standard output and error closed, the program opens them onto /dev/null: the
// scratch file and the list never become descriptor 1 or 2 and receive no status line. The
// list is kept with -o, and the status says that the rows were not written.
void TestCliProcess::closedStandardStreamsCatchNothing() {
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const QString list = home.path("list.skz");
    const CliResult r = runCli(home, QStringList(kInfoseekSearch) << "-o" << list, 120000,
                               {QProcessEnvironment::systemEnvironment(), [] {
                                    ::close(STDOUT_FILENO);
                                    ::close(STDERR_FILENO);
                                }});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 1);
    // The scratch file holds the last page, and nothing after it.
    const QByteArray last = standInAnswer(server.requests().last());
    QCOMPARE(fileBytes(home.scratchPath()), last.mid(last.indexOf("\r\n\r\n") + 4));
    const CliResult skz = runCli(home, QStringList(kInfoseekSearch) << "--format"
                                                                    << "skz");
    QCOMPARE(fileBytes(list), skz.out);
}

// Skip during a look-up that never answers ends the page at once, and the program ends with
// the run: nothing waits for the abandoned look-up.
void TestCliProcess::lookUpThatNeverAnswersIsNotWaitedFor() {
    CliHome home;
    home.writeSettings("proxy.stall.test", "3128");
    const QString mark = home.path("looking-up");
    CliHome::Start how;
    how.env.insert("LD_PRELOAD", SKIMORA_STALLING_LOOKUP);
    how.env.insert("SKIMORA_STALL_MARK", mark);
    // A library ahead of the sanitizers' runtime: they must not refuse to start for it.
    how.env.insert("ASAN_OPTIONS",
                   how.env.value("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
    const std::unique_ptr<QProcess> p = home.start(kInfoseekSearch, how);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 30000);
    QCOMPARE(::kill(pid_t(p->processId()), SIGINT), 0);
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::kill(pid_t(p->processId()), SIGINT), 0);
    const CliResult r = finish(*p, 20000);
    QVERIFY2(r.finished, "still running after Skip");
    // The look-up stalls for a minute; the program ends well before.
    QVERIFY2(clock.elapsed() < 15000, QByteArray::number(clock.elapsed()));
    QCOMPARE(r.exitCode, 130);
    QVERIFY2(r.errLines().contains("Infoseek page 1: failed: skipped"), r.err.constData());
}

void TestCliProcess::rowsAreWrittenWhileTheSearchGoesOn_data() {
    rowFormats_data();
}

// The first page's rows reach a reader while the second page is still coming: `search | head`
// does not wait for the whole search. The json's rows come first, so what has come is a
// document that lacks only its end.
void TestCliProcess::rowsAreWrittenWhileTheSearchGoesOn() {
    QFETCH(QString, format);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    server.holdAnswer(1);
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const std::unique_ptr<QProcess> p =
        home.start(QStringList(kInfoseekSearch) << "--quiet"
                                                << "--format" << format);
    QTRY_VERIFY_WITH_TIMEOUT(server.holding(), 30000);
    const auto rowsSoFar = [&](const QByteArray& out) {
        return format == QLatin1String("json")
                   ? rowsOf(QJsonDocument::fromJson(out + "]}").object())
                   : tsvRows(out);
    };
    QByteArray seen;
    QTRY_COMPARE_WITH_TIMEOUT(rowsSoFar(seen += p->readAllStandardOutput()), firstPageRows_, 30000);
    QVERIFY(p->state() == QProcess::Running);
    server.release();
    const CliResult r = finish(*p);
    QCOMPARE(r.exitCode, 0);
    const QByteArray whole = seen + r.out;
    const QStringList rows = format == QLatin1String("json")
                                 ? rowsOf(QJsonDocument::fromJson(whole).object())
                                 : tsvRows(whole);
    QVERIFY(rows.size() > firstPageRows_.size());
    QCOMPARE(rows.mid(0, firstPageRows_.size()), firstPageRows_);
}

void TestCliProcess::resultsThatCannotBeWrittenAreTold_data() {
    QTest::addColumn<QString>("output");  // closed, full, gone (the reader, SIGPIPE ignored)
    QTest::addColumn<bool>("keepList");   // with -o FILE
    QTest::addColumn<QString>("reason");
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString gone = QString::fromLocal8Bit(std::strerror(EPIPE));
    QTest::newRow("closed") << "closed" << false << "it is closed";
    QTest::newRow("closed, the list kept") << "closed" << true << "it is closed";
    QTest::newRow("a full device") << "full" << false << full;
    QTest::newRow("a full device, the list kept") << "full" << true << full;
    QTest::newRow("the reader gone") << "gone" << false << gone;
    QTest::newRow("the reader gone, the list kept") << "gone" << true << gone;
}

// Rows that cannot be written: one line says so, and the status is 1. A standard output that
// was closed costs no request; one that fails stops the search after the page in progress,
// since no one would get its rows, unless -o keeps the list, which then holds every row.
void TestCliProcess::resultsThatCannotBeWrittenAreTold() {
    QFETCH(QString, output);
    QFETCH(bool, keepList);
    QFETCH(QString, reason);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const QByteArray fullDevice = QFile::encodeName(characterDevice(home, "full", 7));
    QVERIFY(!fullDevice.isEmpty());
    CliHome::Start how;
    how.inChild = [output, fullDevice] {
        if (output == QLatin1String("closed")) {
            ::close(STDOUT_FILENO);
        } else if (output == QLatin1String("full")) {
            const int fd = ::open(fullDevice.constData(), O_WRONLY);
            if (fd < 0 || ::dup2(fd, STDOUT_FILENO) != STDOUT_FILENO) {
                ::_exit(125);
            }
        } else {
            outputIntoAPipeWithoutReader();
            ::signal(SIGPIPE, SIG_IGN);  // ignored across exec: the write fails instead
        }
    };
    QStringList args = QStringList(kInfoseekSearch) << "--quiet";
    const QString list = home.path("list.skz");
    if (keepList) {
        args << "-o" << list;
    }
    const CliResult r = runCli(home, args, 120000, how);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines(),
             QStringList{"skimora-cli: cannot write the results to standard output: " + reason});
    const qsizetype made = server.requests().size();
    const CliResult normal = runCli(home, QStringList(kInfoseekSearch) << "--format"
                                                                       << "skz");
    const qsizetype normalRequests = server.requests().size() - made;
    QVERIFY(normalRequests >= 2);
    if (keepList) {
        QCOMPARE(fileBytes(list), normal.out);
        QCOMPARE(made, normalRequests);
    } else {
        QVERIFY(!QFile::exists(list));
        QCOMPARE(made, output == QLatin1String("closed") ? 0 : 1);
    }
}

// With SIGPIPE's default action, the reader gone ends the program as it ends every other.
void TestCliProcess::readerGoneEndsTheProgramBySigpipe() {
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    CliHome::Start how;
    how.inChild = [] {
        outputIntoAPipeWithoutReader();
        ::signal(SIGPIPE, SIG_DFL);
    };
    const std::unique_ptr<QProcess> p = home.start(kInfoseekSearch, how);
    QVERIFY(finish(*p).finished);
    QCOMPARE(p->exitStatus(), QProcess::CrashExit);
    QCOMPARE(p->exitCode(), SIGPIPE);
    QCOMPARE(server.requests().size(), 1);
}

void TestCliProcess::everyCommandTellsAFailedWrite_data() {
    QTest::addColumn<QStringList>("args");  // {list}: a saved list
    QTest::addColumn<bool>("closed");       // else a full device
    QTest::addColumn<QString>("message");
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("show, a full device") << QStringList{"show", "{list}"} << false
                                         << "cannot write the list to standard output: " + full;
    QTest::newRow("show json, closed") << QStringList{"show", "--format", "json", "{list}"} << true
                                       << "cannot write the list to standard output: it is closed";
    QTest::newRow("an empty list, closed")
        << QStringList{"show", "{empty}"} << true
        << "cannot write the list to standard output: it is closed";
    QTest::newRow("--help, a full device")
        << QStringList{"--help"} << false << "cannot write to standard output: " + full;
    QTest::newRow("--version, closed")
        << QStringList{"--version"} << true << "cannot write to standard output: it is closed";
}

// show, --help and --version: a standard output that takes nothing is told, with status 1.
void TestCliProcess::everyCommandTellsAFailedWrite() {
    QFETCH(QStringList, args);
    QFETCH(bool, closed);
    QFETCH(QString, message);
    CliHome home;
    ResultGrid grid;
    writeResultList(grid, home.path("empty.skz").toStdString());
    grid.setCells(1, {"Fish and chips", "http://a.example/", "Lycos"});
    grid.appendRow();
    writeResultList(grid, home.path("list.skz").toStdString());
    args.replaceInStrings("{list}", home.path("list.skz"));
    args.replaceInStrings("{empty}", home.path("empty.skz"));
    const QByteArray fullDevice = QFile::encodeName(characterDevice(home, "full", 7));
    QVERIFY(!fullDevice.isEmpty());
    CliHome::Start how;
    how.inChild = [closed, fullDevice] {
        const int fd = closed ? -1 : ::open(fullDevice.constData(), O_WRONLY);
        if (closed ? ::close(STDOUT_FILENO) != 0 : ::dup2(fd, STDOUT_FILENO) != STDOUT_FILENO) {
            ::_exit(125);
        }
    };
    const CliResult r = runCli(home, args, 30000, how);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines(), QStringList{"skimora-cli: " + message});
}

// "-o -" writes the result list file's bytes to standard output, and no row.
void TestCliProcess::listOnStandardOutputInPlaceOfTheRows() {
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    const CliResult r = runCli(home, QStringList(kInfoseekSearch) << "--quiet"
                                                                  << "-o"
                                                                  << "-");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    QVERIFY(!QFile::exists(home.path("-")) && !QFile::exists("-"));
    const CliResult skz = runCli(home, QStringList(kInfoseekSearch) << "--format"
                                                                    << "skz");
    QVERIFY(skz.out.startsWith("3\r\n"));
    QCOMPARE(r.out, skz.out);
}

void TestCliProcess::listBytesAreNotShownOnATerminal_data() {
    QTest::addColumn<QStringList>("args");  // besides the search's
    QTest::addColumn<QString>("message");   // none: shown
    const QString notShown =
        " writes the result list file's bytes, which are not shown on a terminal: send standard "
        "output to a file or a pipe";
    QTest::newRow("--format skz") << QStringList{"--format", "skz"} << "--format skz" + notShown;
    QTest::newRow("-o -") << QStringList{"-o", "-"} << "-o -" + notShown;
    QTest::newRow("tsv is shown") << QStringList{} << QString();
}

// A list file's bytes hold the titles' own escape sequences: a terminal would obey them. On a
// terminal they are refused as show refuses that format, before a request is made.
void TestCliProcess::listBytesAreNotShownOnATerminal() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    PseudoTerminal terminal;
    QVERIFY(terminal.isOpen());
    CliHome::Start how;
    how.inChild = [&terminal] { terminal.becomeDescriptor(STDOUT_FILENO); };
    const CliResult r =
        runCli(home, QStringList(kInfoseekSearch) << "--quiet" << args, 120000, how);
    QVERIFY2(r.finished, r.err.constData());
    const QByteArray shown = terminal.shown();
    if (message.isNull()) {
        QCOMPARE(r.exitCode, 0);
        const CliResult tsv = runCli(home, kInfoseekSearch);
        QCOMPARE(shown, tsv.out);
        return;
    }
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(shown, QByteArray());
    QCOMPARE(r.errLines(), (QStringList{"skimora-cli: " + message,
                                        QStringLiteral("Try 'skimora-cli --help' for more.")}));
    QCOMPARE(server.requests().size(), 0);
}

void TestCliProcess::progressOnATerminalFollowsItsKind_data() {
    QTest::addColumn<QString>("term");  // none: TERM unset
    QTest::addColumn<bool>("rewrites");
    QTest::newRow("xterm") << "xterm" << true;
    QTest::newRow("dumb") << "dumb" << false;
    QTest::newRow("TERM unset") << QString() << false;
}

// A terminal whose kind takes ESC [ K gets one status line rewritten in place; a dumb one (or
// one of no known kind) gets plain lines, a line a page as off a terminal, with no carriage
// return and no escape sequence.
void TestCliProcess::progressOnATerminalFollowsItsKind() {
    QFETCH(QString, term);
    QFETCH(bool, rewrites);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings("127.0.0.1", QString::number(server.port()));
    PseudoTerminal terminal;
    QVERIFY(terminal.isOpen());
    CliHome::Start how;
    how.env.remove("TERM");
    if (!term.isNull()) {
        how.env.insert("TERM", term);
    }
    how.inChild = [&terminal] { terminal.becomeDescriptor(STDERR_FILENO); };
    const CliResult r = runCli(home, kInfoseekSearch, 120000, how);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    const QByteArray shown = terminal.shown();
    QVERIFY(shown.endsWith(" requests answered\n"));
    if (rewrites) {
        QVERIFY(shown.contains("\r[Loading] Infoseek\x1b[K"));
        return;
    }
    QVERIFY2(!shown.contains('\r') && !shown.contains('\x1b'), shown.constData());
    const QStringList lines = QString::fromUtf8(shown).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), server.requests().size() + 1);
    QCOMPARE(lines.first(), QStringLiteral("Infoseek page 1: %1 rows").arg(firstPageRows_.size()));
}

void TestCliProcess::usageErrorsAskNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"find", "fish"} << "unknown command \"find\"";
    QTest::newRow("unknown option")
        << QStringList{"search", "--fast", "fish"} << "Unknown option 'fast'";
    QTest::newRow("keyword that looks like an option")
        << QStringList{"search", "-shell", "fish"}
        << "Unknown option 'shell'. A keyword that begins with \"-\" goes after \"--\".";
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
    QTest::newRow("engine name with an escape")
        << QStringList{"search", "--engines", "ly\x1b[2Jcos", "fish"}
        << "unknown engine \"ly^[[2Jcos\" in --engines";
    QTest::newRow("no keywords") << QStringList{"search", "--all"} << "no keywords to search for";
    QTest::newRow("words besides advanced queries")
        << QStringList{"search", "--advanced", "lycos=x", "extra", "words"}
        << "--advanced searches with the engines' queries alone, not with \"extra words\"";
    QTest::newRow("-o - and a format")
        << QStringList{"search", "-o", "-", "--format", "json", "fish"}
        << "-o - writes the result list file to standard output in place of the rows";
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
                                 << "show does not print the skz format (use tsv or json)";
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
    QVERIFY(!holdsTerminalControl(r.err));
    const QStringList err = r.errLines();
    QCOMPARE(err.size(), 2);
    QVERIFY2(err[0].startsWith("skimora-cli: " + message), qPrintable(err[0]));
    QCOMPARE(err[1], QStringLiteral("Try 'skimora-cli --help' for more."));
    QTest::qWait(50);
    QCOMPARE(server.requests().size(), 0);
}

// A proxy not written as a host and port, in --proxy or in the settings file, ends the command
// before its first request with status 2 and one line: where it is written, what is wrong and
// how to write it. A password in it is never repeated.
void TestCliProcess::proxyNotWrittenAsHostAndPort_data() {
    QTest::addColumn<QStringList>("proxy");     // --proxy and its value, or none
    QTest::addColumn<QStringList>("settings");  // the settings file's host and port
    QTest::addColumn<QString>("line");          // {settings}: the settings file's path
    const QStringList good{"127.0.0.1", "3128"};
    QTest::newRow("an address")
        << QStringList{"--proxy", "http://127.0.0.1:3128"} << good
        << "skimora-cli: --proxy: the proxy host \"http://127.0.0.1:3128\" is an address: type the "
           "host name alone";
    QTest::newRow("a port out of range")
        << QStringList{"--proxy", "127.0.0.1:99999"} << good
        << "skimora-cli: --proxy: the proxy port \"99999\" is not a number from 1 to 65535";
    QTest::newRow("a user and password")
        << QStringList{"--proxy", "alice:s3cret@127.0.0.1:3128"} << good
        << "skimora-cli: --proxy: the proxy host \"...@127.0.0.1:3128\" holds a user name and "
           "password: type the host name alone (no password is sent to a proxy)";
    QTest::newRow("the settings file's host an address")
        << QStringList{} << QStringList{"http://127.0.0.1", "3128"}
        << "skimora-cli: KeyProxyHost in {settings}: the proxy host \"http://127.0.0.1\" is an "
           "address: type the host name alone";
    QTest::newRow("the settings file's port, for a --proxy without one")
        << QStringList{"--proxy", "127.0.0.1"} << QStringList{"127.0.0.1", "31 28"}
        << "skimora-cli: KeyProxyPort in {settings}: the proxy port \"31 28\" is not a number "
           "from 1 to 65535";
}

void TestCliProcess::proxyNotWrittenAsHostAndPort() {
    QFETCH(QStringList, proxy);
    QFETCH(QStringList, settings);
    QFETCH(QString, line);
    CliHome home;
    home.writeSettings(settings[0], settings[1]);
    const QString list = home.path("list.skz");
    const CliResult r =
        runCli(home, QStringList{"search"} + proxy + QStringList{"-o", list, "fish"}, 30000);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines(), QStringList{QString(line).replace("{settings}", home.settingsPath())});
    QVERIFY(!r.err.contains("s3cret"));
    QVERIFY(!QFile::exists(list));                // -o's target is not touched either
    QVERIFY(!QFile::exists(home.scratchPath()));  // no fetch began
}

// A bare IPv6 address is a host: the settings file's port goes with it.
void TestCliProcess::bareIpv6ProxyIsAHost() {
    RecordingEngines server(firstPageOnly);
    if (!server.listen(QHostAddress(QHostAddress::LocalHostIPv6))) {
        QSKIP("no IPv6 loopback here");
    }
    CliHome home;
    home.writeSettings("::1", QString::number(server.port()));
    const CliResult r = runCli(home, kInfoseekSearch);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 3);  // its later pages are not found, as in initTestCase
    QCOMPARE(tsvRows(r.out), firstPageRows_);
    QVERIFY(!server.requests().isEmpty());
}

// A proxy whose name does not resolve is told once: the search asks no more after the first
// page, which every other page would have followed to the same end.
void TestCliProcess::proxyNameThatDoesNotResolveIsToldOnce() {
    CliHome home;
    home.writeSettings("127.0.0.1", "1");
    const CliResult r = runCli(home, {"search", "--proxy", "proxy.invalid:3128", "fish"}, 60000);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.errLines(),
             QStringList({"Infoseek page 1: failed: host not found: the proxy proxy.invalid",
                          "1 of 1 request failed"}));
}

void TestCliProcess::helpAndVersion_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("help");
    QTest::newRow("--help") << QStringList{"--help"} << true;
    QTest::newRow("-h") << QStringList{"search", "-h"} << true;
    QTest::newRow("--version") << QStringList{"--version"} << false;
    QTest::newRow("-V") << QStringList{"-V"} << false;
    QTest::newRow("-v, after a command") << QStringList{"search", "-v"} << false;
}

void TestCliProcess::helpAndVersion() {
    QFETCH(QStringList, args);
    QFETCH(bool, help);
    CliHome home;
    const CliResult r = runCli(home, args, 30000);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    if (help) {
        QVERIFY(r.out.startsWith("Usage:\n  skimora-cli search "));
        QVERIFY(r.out.contains("\n  skimora-cli show [--format tsv|json] FILE\n"));
        QVERIFY(r.out.contains("\nExit status:\n"));
    } else {
        QCOMPARE(r.out, QByteArray("skimora-cli 1.0\n"));
    }
}

void TestCliProcess::showPrintsASavedList_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("fromInput");  // the list on standard input, FILE "-"
    QTest::addColumn<QByteArray>("expected");
    // The cells as the grid holds them: a tab inside a title (a list file cannot hold a line
    // end in a cell), a Latin-1 title and a UTF-8 one.
    const QByteArray tsv =
        "Fish and chips\thttp://a.example/\tLycos\n"
        "Caf\xc3\xa9 Latin\thttp://b.example/\tYahoo\n"
        "Caf\xc3\xa9 UTF\thttp://c.example/\tHotBot\n";
    const QByteArray json =
        QJsonDocument(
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
    QTest::newRow("tsv") << "tsv" << false << tsv;
    QTest::newRow("json") << "json" << false << json;
    QTest::newRow("tsv from standard input") << "tsv" << true << tsv;
    QTest::newRow("json from standard input") << "json" << true << json;
}

void TestCliProcess::showPrintsASavedList() {
    QFETCH(QString, format);
    QFETCH(bool, fromInput);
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
    const std::unique_ptr<QProcess> p =
        home.start({"show", fromInput ? "-" : file, "--format", format});
    if (fromInput) {
        p->write(fileBytes(file));
        p->closeWriteChannel();
    }
    const CliResult r = finish(*p, 30000);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    if (format == QLatin1String("json")) {
        QCOMPARE(QJsonDocument::fromJson(r.out), QJsonDocument::fromJson(expected));
    } else {
        QCOMPARE(r.out, expected);
    }
}

// A list from someone else whose titles hold escape sequences: nothing a terminal would obey
// reaches it, in either format.
void TestCliProcess::showPrintsAHostileListSafely() {
    CliHome home;
    ResultGrid grid;
    grid.setCells(1, {"fish - friendly\x1b]0;pwned\x07\x1b[31m interactive shell",
                      "http://a.example/", "Lycos"});
    grid.appendRow();
    grid.setCells(2, {"\x1b]52;c;cHduZWQ=\x07\x1b]8;;http://evil.example/\x1b\\x\x1b]8;;\x1b\\",
                      "http://b.example/", "Yahoo"});
    grid.appendRow();
    grid.setCells(3, {"a\x9b"
                      "2Jb \xe2\x80\xae"
                      "gpj.exe",
                      "http://c.example/", "HotBot"});
    grid.appendRow();
    const QString file = home.path("hostile.skz");
    writeResultList(grid, file.toStdString());
    for (const char* format : {"tsv", "json"}) {
        const CliResult r = runCli(home, {"show", "--format", format, file}, 30000);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!holdsTerminalControl(r.out), format);
        QVERIFY2(!r.out.contains("\xe2\x80\xae"), format);
    }
    const CliResult tsv = runCli(home, {"show", file}, 30000);
    QCOMPARE(
        tsvRows(tsv.out).first(),
        QString("fish - friendly^[]0;pwned^G^[[31m interactive shell\thttp://a.example/\tLycos"));
}

void TestCliProcess::showRefusesABadFile_data() {
    QTest::addColumn<QByteArray>("content");  // null: no such file
    QTest::addColumn<bool>("fromInput");
    QTest::addColumn<QString>("message");
    const QString notAList =
        "not a result list: it does not begin with a column count and a row count";
    QTest::newRow("missing file") << QByteArray() << false << "File not found";
    QTest::newRow("letters for a count") << QByteArray("abc\r\n2\r\n") << false << notAList;
    QTest::newRow("a password file")
        << QByteArray("root:x:0:0:root:/root:/bin/bash\n") << false << notAList;
    QTest::newRow("row count beyond bounds")
        << QByteArray("3\r\n99999999999\r\n") << false << notAList;
    QTest::newRow("standard input, not a list")
        << QByteArray("<html>\n") << true << "standard input: " + notAList;
}

void TestCliProcess::showRefusesABadFile() {
    QFETCH(QByteArray, content);
    QFETCH(bool, fromInput);
    QFETCH(QString, message);
    CliHome home;
    const QString file = home.path("list.skz");
    std::unique_ptr<QProcess> p;
    if (fromInput) {
        p = home.start({"show", "-"});
        p->write(content);
        p->closeWriteChannel();
    } else {
        if (!content.isNull()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        p = home.start({"show", file});
        message = file + ": " + message;
    }
    const CliResult r = finish(*p, 30000);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines(), QStringList{"skimora-cli: " + message});
}

void TestCliProcess::showNamesWhatHoldsNoList_data() {
    QTest::addColumn<QString>("what");  // in the home, or a path
    QTest::addColumn<QString>("message");
    QTest::newRow("a device") << "/dev/null"
                              << "a device, not a result list file";
    QTest::newRow("a folder") << "folder"
                              << "a folder, not a result list file";
    QTest::newRow("a socket") << "socket"
                              << "a socket, not a result list file";
    QTest::newRow("a file that may not be read")
        << "unreadable.skz"
        << "cannot be read: " + QString::fromLocal8Bit(std::strerror(EACCES));
    QTest::newRow("a folder on the way that may not be entered")
        << "locked/list.skz"
        << "cannot be read: " + QString::fromLocal8Bit(std::strerror(EACCES));
}

// What holds no list is named for what it is. Permissions bind the child: as root it runs as
// nobody.
void TestCliProcess::showNamesWhatHoldsNoList() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    CliHome home;
    ResultGrid grid;
    QVERIFY(QDir(home.dir.path()).mkpath("folder"));
    QVERIFY(QDir(home.dir.path()).mkpath("locked"));
    for (const char* name : {"unreadable.skz", "locked/list.skz"}) {
        writeResultList(grid, home.path(name).toStdString());
    }
    QVERIFY(QFile::setPermissions(home.path("unreadable.skz"), QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(home.path("locked"), QFile::WriteOwner));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(home.path("socket"));
    QVERIFY(socket >= 0 && std::size_t(socketPath.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    QCOMPARE(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QVERIFY(home.giveToNobody());
    const QString path = what.startsWith('/') ? what : home.path(what);
    const std::optional<CliHome::Start> asNobody = home.asNobody();
    QVERIFY(asNobody.has_value());
    const CliResult r = runCli(home, {"show", path}, 30000, *asNobody);
    ::close(socket);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errLines(), QStringList{"skimora-cli: " + path + ": " + message});
}

void TestCliProcess::showReadsAPipeNamedByItsPath_data() {
    QTest::addColumn<bool>("substituted");  // bash's <(...), else a named pipe
    QTest::newRow("a named pipe") << false;
    QTest::newRow("<(cat list.skz)") << true;
}

// A pipe named by its path is read as "show -" reads standard input: a named one is opened as
// a shell opens it, waiting for its writer.
void TestCliProcess::showReadsAPipeNamedByItsPath() {
    QFETCH(bool, substituted);
    CliHome home;
    ResultGrid grid;
    grid.setCells(1, {"Fish and chips", "http://a.example/", "Lycos"});
    grid.appendRow();
    const QString file = home.path("list.skz");
    writeResultList(grid, file.toStdString());
    const QByteArray expected = "Fish and chips\thttp://a.example/\tLycos\n";
    if (substituted) {
        QProcess bash;
        bash.start("bash", {"-c", "exec \"$0\" show <(cat \"$1\")", SKIMORA_CLI, file});
        QVERIFY(bash.waitForFinished(30000));
        QCOMPARE(bash.readAllStandardError(), QByteArray());
        QCOMPARE(bash.exitCode(), 0);
        QCOMPARE(bash.readAllStandardOutput(), expected);
        return;
    }
    const QString fifo = home.path("list.fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::unique_ptr<QProcess> p = home.start({"show", fifo});
    QTest::qWait(200);  // the program waits for a writer, asking nothing of it meanwhile
    QVERIFY(p->state() == QProcess::Running);
    QFile writer(fifo);
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.write(fileBytes(file));
    writer.close();
    const CliResult r = finish(*p, 30000);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);
}

QTEST_MAIN(TestCliProcess)
#include "tst_cli_process.moc"
