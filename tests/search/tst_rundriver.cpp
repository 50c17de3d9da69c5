// The search run against a scripted window and a scripted HTTP client: turns, offsets, stop
// tests, Stop, Skip, changes made during a fetch, and failures.
#include <QTemporaryDir>
#include <QTest>

#include "EncodeUrl.h"
#include "GridColumn.h"
#include "Keywords.h"
#include "ResultGrid.h"
#include "RunDriver.h"
#include "RunState.h"
#include "support/EngineFixture.h"
#include "support/ScriptedRun.h"

using namespace skimora;
using namespace skimora::test;

namespace {

// Returns an owned string, so that it can be handed to find() and countFor() to tell which engine
// a request address belongs to.
std::string hostOf(EngineId e) {
    return std::string(engineRow(e).host);
}

// An Infoseek page reporting `total` matches, with `hits` hits numbered from `first`.
std::string infoseekPage(const std::string& total, int first, int hits) {
    // The total stands ahead of the first "Hide summaries" line, and the hits lie between that
    // line and the closing one. `total` is text rather than a number, and it need not agree with
    // `hits`: a page may report 1000 matches and list two.
    std::string page = "<html>\r\nInfoseek found " + total + "\r\nHide summaries\r\n";
    for (int i = 0; i < hits; ++i) {
        const std::string n = std::to_string(first + i);
        page += "<a href=\"http://infoseek.example/" + n + "\">Page " + n + "</a>\r\n";
    }
    return page + "Hide summaries\r\n";
}

// Carries no match count at all, so a run over these pages can't end on a total. Hits are numbered
// from `first`, which gives each page its own addresses as long as the caller passes a different
// offset.
std::string lycosPage(int first, int hits) {
    std::string page = "Next Page</A>\n";
    for (int i = 0; i < hits; ++i) {
        const std::string n = std::to_string(first + i);
        page += "<a href=\"http://lycos.example/" + n + "\"><B>Lycos " + n + "</B></a>\n";
    }
    return page + "Next Page</A>\n";
}

// The category count is fixed at 0 and only the site count varies, because that second number is
// the one the Yahoo stop test compares hits with.
std::string yahooPage(int sites, int first, int hits) {
    std::string page =
        "Found <b>0</b> Category and <b>" + std::to_string(sites) + "</b> Site Matches for fish\n";
    for (int i = 0; i < hits; ++i) {
        const std::string n = std::to_string(first + i);
        page += "<li><a href=\"http://yahoo.example/" + n + "\">Yahoo " + n + "</a>\n";
    }
    return page;
}

// The offset a request address carries after "key=".
int offsetIn(const std::string& url, const std::string& key) {
    const auto at = url.find(key);
    return at == std::string::npos ? 0 : std::stoi(url.substr(at + key.size()));
}

// The order of the members matters. They are built from top to bottom, and the driver's
// initialiser uses the directory's path and the four objects above it, so it has to stay last. It
// is then also the first to be destroyed, while everything it was given still exists.
struct Fixture {
    QTemporaryDir dir;
    RunState state;
    ResultGrid grid;
    ScriptedHost host;
    ScriptedHttp http;
    RunDriver driver{state, grid, host, http, (dir.path() + "/dizorer.tmp").toStdString()};

    Fixture() { host.text = "fish"; }
};

}  // namespace

class TestRunDriver : public QObject {
    Q_OBJECT
private slots:
    void noEngineSelected();
    void queriesReachEncodeUrl_data();
    void queriesReachEncodeUrl();
    void advancedQueryIsNormalised();
    void totalOf30AsksTwoPages();
    void engineWithoutTotalIsDoneAfterOnePage();
    void lycosIsAskedTwentyOneTimes();
    void yahooStopsOnItsSiteCount();
    void stopTestBoundary_data();
    void stopTestBoundary();
    void engineHitsAbove200CarryIntoNextRunUntilResearch();
    void stopDuringFetch();
    void stopOutsideARunOnlyEnablesSearch();
    void skipDuringFetch();
    void eachPageIsToldWhatCameOfIt();
    void runTellsWhatItsRequestsCameTo_data();
    void runTellsWhatItsRequestsCameTo();
    void proxyNameThatDoesNotResolveEndsTheRun_data();
    void proxyNameThatDoesNotResolveEndsTheRun();
    void untickDuringFetchDropsEngine();
    void tickDuringFetchBringsEngineIn();
    void proxyAndModeChangesActOnLaterTurns();
    void searchTextEditDuringRunChangesNothing();
    void conversionErrorEndsRun();
    void pressWhileRunningIsIgnored();
    void researchClearsGridAndHits();
    void researchDoesNothingWhileSearchDisabled();
    void secondSearchAppendsSameAddresses();
};

void TestRunDriver::noEngineSelected() {
    Fixture f;
    f.host.allTicked = false;
    // Set to true beforehand so that the check at the end shows the run itself switching Search
    // off.
    f.host.searchOn = true;
    f.driver.search();
    QVERIFY(f.http.requests.empty());
    QCOMPARE(f.host.statuses, std::vector<std::string>{"[FINISHED]"});
    // One pass: Infoseek's label marked red once, no other engine asked.
    QCOMPARE(f.host.asked, std::vector<EngineId>{EngineId::Infoseek});
    // Engines that were never ticked are also marked done, which is what lets the run end after a
    // single pass.
    for (EngineId e : kAllEngines) {
        QVERIFY(f.state.engineDone[e]);
    }
    QVERIFY(!f.host.searchOn);
    QVERIFY(f.host.stopOn);
}

// Each row pairs what the user typed with the query text and mode number that must reach
// encodeUrl. Both depend on the engine as well as the mode: for All, Infoseek gets 0 where the
// other engines listed get 1, and HotBot gets a leading space where they get a plus. Mode and
// engine travel as plain ints and are cast back in the test.
void TestRunDriver::queriesReachEncodeUrl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("modeNumber");

    const int all = int(SearchMode::All);
    const int any = int(SearchMode::Any);
    QTest::newRow("fish all infoseek") << "fish" << all << int(EngineId::Infoseek) << "+fish" << 0;
    QTest::newRow("fish all hotbot") << "fish" << all << int(EngineId::HotBot) << " fish" << 1;
    QTest::newRow("fish all lycos") << "fish" << all << int(EngineId::Lycos) << "+fish" << 1;
    QTest::newRow("fish all yahoo") << "fish" << all << int(EngineId::Yahoo) << "+fish" << 1;
    // Surrounding blanks go and inner runs shrink to one, yet one leading space remains, as each
    // word is put in with its own prefix.
    QTest::newRow("red green any altavista")
        << "  red   green  " << any << int(EngineId::AltaVista) << " red green" << 0;
    QTest::newRow("red green any excite")
        << "red green" << any << int(EngineId::Excite) << " red green" << 0;
    QTest::newRow("red green any hotbot")
        << "red green" << any << int(EngineId::HotBot) << " red green" << 0;
    QTest::newRow("red green any lycos")
        << "red green" << any << int(EngineId::Lycos) << " red green" << 0;
    // WebCrawler and Yahoo get a plus before each word even in Any mode.
    QTest::newRow("red green any webcrawler")
        << "red green" << any << int(EngineId::WebCrawler) << "+red +green" << 0;
    QTest::newRow("red green any yahoo")
        << "red green" << any << int(EngineId::Yahoo) << "+red +green" << 0;
    // Empty text still leads to a request, with a query of one space.
    QTest::newRow("empty any infoseek") << "" << any << int(EngineId::Infoseek) << " " << 0;
}

void TestRunDriver::queriesReachEncodeUrl() {
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(int, engine);
    QFETCH(QString, query);
    QFETCH(int, modeNumber);
    Fixture f;
    const auto e = EngineId(engine);
    f.host.tickOnly({e});
    f.host.text = text.toStdString();
    f.host.mode = SearchMode(mode);
    f.driver.search();
    // Lycos and Yahoo go on paging an empty answer; the first request is the one that counts.
    QVERIFY(!f.http.requests.empty());
    // The expected address comes from encodeUrl itself, so this checks the arguments the driver
    // passes and not the format of the address. The zeros after the mode number include the offset
    // of the first page and, in the last place, Yahoo's site count, which is still unknown before
    // a page has been read.
    const std::string expected = encodeUrl(query.toStdString(), engineKey(e), modeNumber, 0, 0, 0);
    QCOMPARE(f.http.requests[0].url, expected);
    if (e == EngineId::Yahoo) {
        // Only Yahoo's addresses are written to the host's history; for the other engines it has
        // to stay empty.
        QCOMPARE(f.host.history.front(), expected);
    } else {
        QVERIFY(f.host.history.empty());
    }
}

// In Advanced mode the query comes from the engine's own field and the Fixture's "fish" is
// ignored. Blanks are trimmed and collapsed, but no prefix is added to the words: "  a  +b "
// becomes "a +b", with the user's own plus kept.
void TestRunDriver::advancedQueryIsNormalised() {
    Fixture f;
    f.host.tickOnly({EngineId::Infoseek});
    f.host.mode = SearchMode::Advanced;
    f.host.advanced[EngineId::Infoseek] = "  a  +b ";
    f.driver.search();
    QCOMPARE(f.http.requests.size(), std::size_t(1));
    QCOMPARE(f.http.requests[0].url, encodeUrl("a +b", "INFOSEEK", 0, 0, 0, 0));
}

// Infoseek pages by 25. With a total of 30, offset 25 is still within the matches and offset 50 is
// not, so exactly two pages are asked for.
void TestRunDriver::totalOf30AsksTwoPages() {
    Fixture f;
    f.host.tickOnly({EngineId::Infoseek});
    f.http.pageFor = [](const std::string& url) {
        return infoseekPage("30", offsetIn(url, "st="), 3);
    };
    f.driver.search();
    QCOMPARE(f.http.requests.size(), std::size_t(2));
    QCOMPARE(f.http.requests[0].url, encodeUrl(" fish", "INFOSEEK", 0, 0, 0, 0));
    QCOMPARE(f.http.requests[1].url, encodeUrl(" fish", "INFOSEEK", 0, 25, 0, 0));
    QCOMPARE(f.state.harvest.engineTotal[EngineId::Infoseek], 30);
    QCOMPARE(f.host.totals[EngineId::Infoseek], std::string("[30]"));
    // The grid holds two rows beyond its hits: the heading in row 0 and one more at the end. Two
    // pages of three hits make six, hence eight rows.
    QCOMPARE(f.grid.rowCount(), 2 + 6);
    QCOMPARE(f.host.statuses.back(), std::string("[FINISHED]"));
}

void TestRunDriver::engineWithoutTotalIsDoneAfterOnePage() {
    Fixture f;
    f.host.allTicked = true;  // every engine, each answering with an empty page
    f.driver.search();
    // The engines with a total rule stop after one page when none was reported, before any
    // later page. One without a total, and one whose 0 run hits are not above its site count of
    // 0, page on to the page limit: offsets 0 to 200.
    for (const EngineRow& row : kEngineTable) {
        const int pages =
            row.stopTest == StopTest::PastTotal ? 1 : RunState::kEngineLimit / row.pageStep + 1;
        const int first = row.laterPageHost.empty() ? pages : 1;
        QVERIFY2(f.http.countFor(std::string(row.host)) == first, row.host.data());
        if (!row.laterPageHost.empty()) {
            QCOMPARE(f.http.countFor(std::string(row.laterPageHost)), pages - first);
        }
    }
    QCOMPARE(f.http.countFor(hostOf(EngineId::Lycos)), 21);
    QCOMPARE(f.host.statuses.back(), std::string("[FINISHED]"));
}

// Here the offset ends the run: 21 pages of two hits give only 42 hits, but the last page asked
// for is the one at 200. The label still reads "[0]", since the pages report no total.
void TestRunDriver::lycosIsAskedTwentyOneTimes() {
    Fixture f;
    f.host.tickOnly({EngineId::Lycos});
    f.http.pageFor = [](const std::string& url) { return lycosPage(offsetIn(url, "first="), 2); };
    f.driver.search();
    QCOMPARE(f.http.requests.size(), std::size_t(21));
    QCOMPARE(f.http.requests[20].url, encodeUrl(" fish", "LYCOS", 0, 200, 0, 0));
    QCOMPARE(f.host.totals[EngineId::Lycos], std::string("[0]"));
}

void TestRunDriver::yahooStopsOnItsSiteCount() {
    Fixture f;
    f.host.tickOnly({EngineId::Yahoo});
    f.http.pageFor = [](const std::string& url) {
        // offsetIn takes the first match, so the key is given as "&b=" to keep it from matching
        // the tail of a longer parameter name. Pages of 20 hits numbered from the offset give each
        // page new addresses.
        return yahooPage(25, url.find("b=") == std::string::npos ? 0 : offsetIn(url, "&b="), 20);
    };
    f.driver.search();
    // 20 hits are not above 25; 40 are.
    QCOMPARE(f.http.requests.size(), std::size_t(2));
    QCOMPARE(f.state.harvest.yahooSiteCount, 25);
    // The second request carries the offset 20 and also the site count 25 learnt from the first
    // page, so that count has to be stored before the next address is built.
    QCOMPARE(f.http.requests[1].url, encodeUrl("+fish", "YAHOO", 0, 20, 0, 25));
    QCOMPARE(f.host.history.size(), std::size_t(2));
}

// Each kind of stop test at its boundary: a page whose offset, or whose hits, land exactly on
// the bound is still asked (the test is "past", not "at"), and the page after it is not; the
// row one past the bound shows where it ends.
void TestRunDriver::stopTestBoundary_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("reported");  // the total (Infoseek) or the site count (Yahoo)
    QTest::addColumn<int>("hitsPerPage");
    QTest::addColumn<int>("hitsBefore");  // the engine's hits since the grid was last cleared
    QTest::addColumn<int>("requests");
    const int infoseek = int(EngineId::Infoseek);
    const int lycos = int(EngineId::Lycos);
    const int yahoo = int(EngineId::Yahoo);
    // Pages by 25: the second page's offset is 25.
    QTest::newRow("past its total: offset 25 on a total of 25") << infoseek << 25 << 3 << 0 << 2;
    QTest::newRow("past its total: offset 25 past a total of 24") << infoseek << 24 << 3 << 0 << 1;
    // Pages by 10 up to the page limit of 200: offsets 0 to 200.
    QTest::newRow("limit only: offset 200 on the limit of 200") << lycos << 0 << 2 << 0 << 21;
    QTest::newRow("any kind: hits 200 on the limit of 200") << lycos << 0 << 10 << 190 << 2;
    QTest::newRow("any kind: hits 201 past the limit of 200") << lycos << 0 << 10 << 191 << 1;
    // 20 hits a page: 40 after the second.
    QTest::newRow("past its site count: 40 hits on 40 sites") << yahoo << 40 << 20 << 0 << 3;
    QTest::newRow("past its site count: 40 hits past 39 sites") << yahoo << 39 << 20 << 0 << 2;
}

void TestRunDriver::stopTestBoundary() {
    QFETCH(int, engine);
    QFETCH(int, reported);
    QFETCH(int, hitsPerPage);
    QFETCH(int, hitsBefore);
    QFETCH(int, requests);
    const auto e = EngineId(engine);
    Fixture f;
    f.host.tickOnly({e});
    f.state.harvest.engineHits[e] = hitsBefore;
    f.http.pageFor = [e, reported, hitsPerPage](const std::string& url) {
        switch (e) {
            case EngineId::Infoseek:
                return infoseekPage(std::to_string(reported), offsetIn(url, "st="), hitsPerPage);
            case EngineId::Yahoo:
                return yahooPage(reported, offsetIn(url, "&b="), hitsPerPage);
            default:
                return lycosPage(offsetIn(url, "first="), hitsPerPage);
        }
    };
    f.driver.search();
    QCOMPARE(int(f.http.requests.size()), requests);
    QCOMPARE(f.host.statuses.back(), std::string("[FINISHED]"));
}

// search() keeps the hits an engine has gathered in earlier runs, and research() resets them. The
// first run collects 21 pages of 10, or 210 hits. The second starts from there, and since the
// bound is judged after a page has been read, it still makes one request before Lycos is done.
void TestRunDriver::engineHitsAbove200CarryIntoNextRunUntilResearch() {
    Fixture f;
    f.host.tickOnly({EngineId::Lycos});
    f.http.pageFor = [](const std::string& url) {
        return lycosPage(url.find("first=") == std::string::npos ? 0 : offsetIn(url, "first="), 10);
    };
    f.driver.search();
    QCOMPARE(f.http.requests.size(), std::size_t(21));
    QCOMPARE(f.state.harvest.engineHits[EngineId::Lycos], 210);

    f.http.requests.clear();
    f.host.searchOn = true;
    f.driver.search();
    QCOMPARE(f.http.requests.size(), std::size_t(1));  // already above its bound

    f.http.requests.clear();
    // The finished run left Search disabled, and research() does nothing in that state, so without
    // this line no request would be made.
    f.host.searchOn = true;
    f.driver.research();
    QCOMPARE(f.http.requests.size(), std::size_t(21));
}

void TestRunDriver::stopDuringFetch() {
    Fixture f;
    f.host.allTicked = true;
    f.http.pageFor = [](const std::string& url) {
        return infoseekPage("1000", int(url.size() % 1), 2);
    };
    f.http.duringFetch = [&](const std::string&) {
        // The request in progress is already in the list when this hook runs, so a size of 1 means
        // the first fetch.
        if (f.http.requests.size() == 1) {
            f.driver.stop();
        }
    };
    f.driver.search();
    QCOMPARE(f.http.requests.size(), std::size_t(1));
    QCOMPARE(f.grid.rowCount(), 4);  // the page in progress was still read
    // A run that ends by itself leaves Search disabled; after a Stop it stays enabled.
    QVERIFY(f.host.searchOn);
    // After the first fetch every turn shows "[Loading] " and the engine, then "Stopped!!".
    const std::vector<std::string>& s = f.host.statuses;
    QCOMPARE(s[0], std::string("[Loading] Infoseek"));
    QCOMPARE(s[1], std::string("[Status]: "));
    QCOMPARE(s[2], std::string("[Loading] AltaVista"));
    QCOMPARE(s[3], std::string("Stopped!!"));
    QCOMPARE(s[6], std::string("[Loading] Hotbot"));
    QCOMPARE(s.back(), std::string("[FINISHED]"));
    // Statuses come in pairs per turn, so the loading text sits at even indexes. The bound i + 1 <
    // size leaves out the closing "[FINISHED]", which has no partner.
    for (std::size_t i = 2; i + 1 < s.size(); i += 2) {
        QCOMPARE(s[i].rfind("[Loading] ", 0), std::size_t(0));
        QCOMPARE(s[i + 1], std::string("Stopped!!"));
    }
    QCOMPARE(f.host.busy, 0);
}

// With no run in progress, stop() only changes the two buttons. The second half guards against a
// stale stop flag: were it to survive into the next run, that run's first turn would show
// "Stopped!!" and make no request.
void TestRunDriver::stopOutsideARunOnlyEnablesSearch() {
    Fixture f;
    f.host.tickOnly({EngineId::Infoseek});
    f.host.searchOn = false;
    f.driver.stop();
    QVERIFY(f.host.searchOn);
    QVERIFY(!f.host.stopOn);
    QVERIFY(f.host.statuses.empty());
    QVERIFY(f.http.requests.empty());
    // The next run clears the earlier Stop: its page is asked for.
    f.driver.search();
    QCOMPARE(f.http.requests.size(), std::size_t(1));
    QCOMPARE(f.host.statuses[0], std::string("[Loading] Infoseek"));
    QCOMPARE(f.host.statuses[1], std::string("[Status]: "));
    QVERIFY(!f.host.searchOn);
}

void TestRunDriver::skipDuringFetch() {
    Fixture f;
    f.host.tickOnly({EngineId::Infoseek, EngineId::AltaVista});
    // A page whose first half holds the total and two hits.
    f.http.pageFor = [](const std::string& url) {
        if (url.find(hostOf(EngineId::Infoseek)) == std::string::npos) {
            return std::string();
        }
        std::string page = infoseekPage("500", 0, 2);
        // The padding is as long as the page itself, so a transfer cut off at the halfway point
        // still delivers the total and both hits whole.
        return page + std::string(page.size(), '\n');
    };
    f.http.duringFetch = [&](const std::string& url) {
        if (url.find(hostOf(EngineId::Infoseek)) != std::string::npos) {
            f.driver.skip();
        }
    };
    f.driver.search();
    QCOMPARE(f.host.statuses[0], std::string("[Loading] Infoseek"));
    QCOMPARE(f.host.statuses[1], std::string("[Failed] "));
    QCOMPARE(f.host.statuses[2], std::string("[Loading] AltaVista"));
    // All nine Infoseek pages list the same two addresses, yet the grid gains two rows and not
    // eighteen.
    QCOMPARE(f.grid.rowCount(), 4);  // the part that arrived was read
    // Skip only abandons the page: Infoseek keeps its turns up to its bound.
    QCOMPARE(f.http.countFor(hostOf(EngineId::Infoseek)), 9);
    QCOMPARE(f.host.statuses.back(), std::string("[FINISHED]"));
}

// After every page's reader the host hears what came of the page: answered with the rows it
// added, failed with the request failure's reason, or not asked after Stop.
void TestRunDriver::eachPageIsToldWhatCameOfIt() {
    Fixture f;
    f.host.tickOnly({EngineId::Infoseek, EngineId::AltaVista});
    f.http.pageFor = [&](const std::string& url) {
        if (url.find(hostOf(EngineId::Infoseek)) == std::string::npos) {
            return std::string();
        }
        // The request count grows between Infoseek's pages, so their hits get different addresses
        // and each page can add its two rows.
        return infoseekPage("1000", int(f.http.requests.size()) * 10, 2);
    };
    f.http.duringFetch = [&](const std::string& url) {
        if (f.http.requests.size() == 2) {
            QVERIFY(url.find(hostOf(EngineId::AltaVista)) != std::string::npos);
            f.driver.skip();
        } else if (f.http.requests.size() == 3) {
            f.driver.stop();
        }
    };
    f.driver.search();
    QCOMPARE(f.http.requests.size(), std::size_t(3));
    using R = PageOutcome::Result;
    const std::vector<PageOutcome>& p = f.host.pages;
    // Infoseek's pages by 25 up to 200 (its page limit), AltaVista's first only (no total).
    QCOMPARE(p.size(), std::size_t(10));
    const auto is = [](const PageOutcome& o, EngineId e, std::int32_t offset, R result, int rows) {
        return o.engine == e && o.offset == offset && o.result == result && o.rows == rows;
    };
    QVERIFY(is(p[0], EngineId::Infoseek, 0, R::Answered, 2));
    QVERIFY(p[0].reason.empty());
    QVERIFY(is(p[1], EngineId::AltaVista, 0, R::Failed, 0));
    QCOMPARE(p[1].reason, std::string("Aborted"));
    QVERIFY(is(p[2], EngineId::Infoseek, 25, R::Answered, 2));  // Stop: the page still read
    // After Stop the remaining turns are still gone through and reported, only without a request.
    // AltaVista's single page takes up one index, hence i - 1: index 3 is offset 50 and index 9 is
    // offset 200.
    for (std::size_t i = 3; i < p.size(); ++i) {
        QVERIFY(is(p[i], EngineId::Infoseek, std::int32_t(25 * (i - 1)), R::NotAsked, 0));
    }
}

// At its start the run tells its host it begins, and at its end what its requests came to:
// how many were made, how many failed, and the first failure's reason and gist.
void TestRunDriver::runTellsWhatItsRequestsCameTo_data() {
    QTest::addColumn<QList<int>>("failingOffsets");  // of Lycos's 21 pages
    QTest::addColumn<int>("failures");
    QTest::addColumn<QByteArray>("firstReason");
    QTest::addColumn<QByteArray>("firstGist");
    QList<int> all;
    for (int offset = 0; offset <= 200; offset += 10) {
        all << offset;
    }
    QTest::newRow("every request answered") << QList<int>{} << 0 << QByteArray() << QByteArray();
    QTest::newRow("two failed, the first told")
        << QList<int>{150, 30} << 2 << QByteArray("failure at 30") << QByteArray("gist of 30");
    QTest::newRow("every one failed")
        << all << 21 << QByteArray("failure at 0") << QByteArray("gist of 0");
}

void TestRunDriver::runTellsWhatItsRequestsCameTo() {
    QFETCH(QList<int>, failingOffsets);
    QFETCH(int, failures);
    QFETCH(QByteArray, firstReason);
    QFETCH(QByteArray, firstGist);
    Fixture f;
    f.host.tickOnly({EngineId::Lycos});
    int startedBeforeRequests = -1;
    f.http.failureFor = [&](const std::string& url) -> std::optional<HttpRequestFailure> {
        if (startedBeforeRequests < 0) {
            startedBeforeRequests = f.host.runsStarted;
        }
        // Lycos's later pages name their first hit, counted from 1.
        const int offset = std::max(offsetIn(url, "first=") - 1, 0);
        if (!failingOffsets.contains(offset)) {
            return std::nullopt;
        }
        const std::string at = std::to_string(offset);
        return HttpRequestFailure(0, "failure at " + at, HttpRequestFailure::Cause::Other, false,
                                  "gist of " + at);
    };
    f.http.pageFor = [](const std::string& url) { return lycosPage(offsetIn(url, "first="), 2); };
    f.driver.search();
    QCOMPARE(startedBeforeRequests, 1);
    QCOMPARE(f.host.runsStarted, 1);
    QCOMPARE(f.host.runsEnded.size(), std::size_t(1));
    const RunTally& tally = f.host.runsEnded.front();
    QCOMPARE(tally.requests, 21);
    QCOMPARE(tally.failures, failures);
    QCOMPARE(QByteArray::fromStdString(tally.firstReason), firstReason);
    QCOMPARE(QByteArray::fromStdString(tally.firstGist), firstGist);

    // The next run starts afresh.
    f.host.searchOn = true;
    f.http.failureFor = {};
    f.driver.search();
    QCOMPARE(f.host.runsStarted, 2);
    QCOMPARE(f.host.runsEnded.size(), std::size_t(2));
    QCOMPARE(f.host.runsEnded.back().requests, 21);
    QCOMPARE(f.host.runsEnded.back().failures, 0);
    QCOMPARE(f.host.runsEnded.back().firstReason, std::string());
}

// A proxy whose name does not resolve would fail every page of the run the same way, each after
// a look-up: the run asks no more after the first. Any other failure, of the proxy or of an
// engine's name, lets the run go on.
void TestRunDriver::proxyNameThatDoesNotResolveEndsTheRun_data() {
    QTest::addColumn<bool>("byProxy");
    QTest::addColumn<int>("cause");
    QTest::addColumn<int>("requests");
    // Every engine's pages, none with a total, as each engine's fixture counts them.
    const int all = failingRunRequests();
    QTest::newRow("the proxy's name") << true << int(HttpRequestFailure::Cause::HostNotFound) << 1;
    QTest::newRow("an engine's name")
        << false << int(HttpRequestFailure::Cause::HostNotFound) << all;
    QTest::newRow("the proxy refuses") << true << int(HttpRequestFailure::Cause::Refused) << all;
    QTest::newRow("the proxy's setting") << true << int(HttpRequestFailure::Cause::Other) << all;
}

void TestRunDriver::proxyNameThatDoesNotResolveEndsTheRun() {
    QFETCH(bool, byProxy);
    QFETCH(int, cause);
    QFETCH(int, requests);
    Fixture f;
    f.host.allTicked = true;
    f.host.proxy = "proxy.invalid";
    f.host.port = "3128";
    f.http.failureFor = [&](const std::string&) {
        return std::optional(
            HttpRequestFailure(0, "the failure", HttpRequestFailure::Cause(cause), byProxy));
    };
    f.driver.search();
    QCOMPARE(int(f.http.requests.size()), requests);
    QCOMPARE(int(f.host.pages.size()), requests);
    QCOMPARE(f.host.statuses.back(), std::string("[FINISHED]"));
    QCOMPARE(f.host.runsEnded.size(), std::size_t(1));
    QCOMPARE(f.host.runsEnded.front().failures, requests);
    for (EngineId e : kAllEngines) {
        QVERIFY(f.state.engineDone[e]);
    }
}

// The driver looks at the tick boxes during the run. Clearing the box while the third page is
// being fetched is enough to prevent a fourth request, and the run then finishes normally.
void TestRunDriver::untickDuringFetchDropsEngine() {
    Fixture f;
    f.host.tickOnly({EngineId::Lycos});
    f.http.duringFetch = [&](const std::string&) {
        if (f.http.requests.size() == 3) {
            f.host.ticked[EngineId::Lycos] = false;
        }
    };
    f.driver.search();
    QCOMPARE(f.http.requests.size(), std::size_t(3));
    QCOMPARE(f.host.statuses.back(), std::string("[FINISHED]"));
}

// Unlike unticking, where the test changes only the box, bringing an engine in also calls
// engineBoxTicked. The newcomer doesn't disturb the engine already running, so Lycos still gets
// its full 21 requests.
void TestRunDriver::tickDuringFetchBringsEngineIn() {
    Fixture f;
    f.host.tickOnly({EngineId::Lycos});
    f.http.duringFetch = [&](const std::string&) {
        if (f.http.requests.size() == 2) {
            // As the window does: the box is ticked, and the run is told.
            f.host.ticked[EngineId::AltaVista] = true;
            f.driver.engineBoxTicked(EngineId::AltaVista, true);
        }
    };
    f.driver.search();
    // AltaVista joins with its first page (offset 0), finds no total and is done.
    QCOMPARE(f.http.countFor(hostOf(EngineId::AltaVista)), 1);
    QCOMPARE(f.http.countFor(hostOf(EngineId::Lycos)), 21);
}

// Proxy, port and mode are read again for each turn, so a change made during the first fetch shows
// up in the second request. The query is rebuilt too: " fish" with mode number 0 becomes "+fish"
// with 1. A proxy written with its own port is passed on as typed, without being split.
void TestRunDriver::proxyAndModeChangesActOnLaterTurns() {
    Fixture f;
    f.host.tickOnly({EngineId::Lycos});
    f.host.proxy = "proxy.one";
    f.host.port = "8080";
    f.http.duringFetch = [&](const std::string&) {
        if (f.http.requests.size() == 1) {
            f.host.proxy = "proxy.two:3128";
            f.host.mode = SearchMode::All;
        }
    };
    f.driver.search();
    QCOMPARE(f.http.requests[0].proxy, std::string("proxy.one"));
    QCOMPARE(f.http.requests[0].port, std::string("8080"));
    QCOMPARE(f.http.requests[1].proxy, std::string("proxy.two:3128"));
    QCOMPARE(f.http.requests[1].url, encodeUrl("+fish", "LYCOS", 1, 10, 0, 0));
}

// The search text, unlike mode and proxy, is taken once when the run starts. Later pages therefore
// continue the same search even if the user types something else meanwhile.
void TestRunDriver::searchTextEditDuringRunChangesNothing() {
    Fixture f;
    f.host.tickOnly({EngineId::Lycos});
    f.http.duringFetch = [&](const std::string&) { f.host.text = "bird"; };
    f.driver.search();
    for (const Request& r : f.http.requests) {
        QVERIFY(r.url.find("fish") != std::string::npos);
    }
}

void TestRunDriver::conversionErrorEndsRun() {
    Fixture f;
    f.host.allTicked = true;
    f.http.pageFor = [](const std::string& url) {
        return url.find(hostOf(EngineId::AltaVista)) != std::string::npos
                   ? std::string("About <b>12x</b> matches were found\n")
                   : std::string();
    };
    try {
        f.driver.search();
        QFAIL("the run should have failed");
    } catch (const std::exception& e) {
        QVERIFY(std::string(e.what()).find("is not a valid integer value") != std::string::npos);
    }
    QVERIFY(!f.driver.running());
    QCOMPARE(f.http.requests.size(), std::size_t(2));  // Infoseek, then AltaVista
    // The host still heard of the page whose reading ended the run.
    QCOMPARE(f.host.pages.size(), std::size_t(2));
    QCOMPARE(f.host.pages.back().engine, EngineId::AltaVista);
    QCOMPARE(f.host.pages.back().result, PageOutcome::Result::Answered);
    QCOMPARE(f.host.statuses.back(), std::string("[Status]: "));
    QVERIFY(!f.host.searchOn);
    QVERIFY(f.host.stopOn);
    QCOMPARE(f.host.busy, 0);
    // The run's end is told with what its requests came to, though no "[FINISHED]" is shown.
    QCOMPARE(f.host.runsEnded.size(), std::size_t(1));
    QCOMPARE(f.host.runsEnded.front().requests, 2);
}

void TestRunDriver::pressWhileRunningIsIgnored() {
    Fixture f;
    f.host.tickOnly({EngineId::Infoseek});
    int nested = 0;
    f.http.duringFetch = [&](const std::string&) {
        // Stop comes first on purpose: with Search enabled, research() can't be held back by the
        // disabled button, so only the check for a run in progress can reject it. If a nested run
        // did start, its own fetch would call this hook again and `nested` would go past 1.
        f.driver.stop();  // enables Search during the run
        f.driver.search();
        f.driver.research();
        ++nested;
    };
    f.driver.search();
    QCOMPARE(nested, 1);
    QCOMPARE(f.http.requests.size(), std::size_t(1));
}

void TestRunDriver::researchClearsGridAndHits() {
    Fixture f;
    f.host.tickOnly({EngineId::Infoseek});
    f.http.pageFor = [](const std::string&) { return infoseekPage("2", 0, 2); };
    f.driver.search();
    f.driver.search();  // disabled in the window, but the driver itself allows it
    // Two runs of two hits plus the two extra rows make six; research() then empties the grid
    // before its run, which leaves four.
    QCOMPARE(f.grid.rowCount(), 6);
    f.host.searchOn = true;
    f.driver.research();
    QCOMPARE(f.grid.rowCount(), 4);
    // Clearing must not lose the heading, which has to be back in row 0.
    QCOMPARE(f.grid.cell(GridColumn::Title, 0), std::string("Page Title"));
    QCOMPARE(f.state.harvest.engineHits[EngineId::Infoseek], 2);
    QCOMPARE(f.host.count, std::string("2"));
}

// research() has to check the button before it clears anything, otherwise a press that starts no
// run would still wipe the user's results.
void TestRunDriver::researchDoesNothingWhileSearchDisabled() {
    Fixture f;
    f.host.searchOn = false;
    f.grid.setCell(GridColumn::Title, 1, "kept");
    f.driver.research();
    QVERIFY(f.http.requests.empty());
    QCOMPARE(f.grid.cell(GridColumn::Title, 1), std::string("kept"));
    QVERIFY(f.host.statuses.empty());
}

void TestRunDriver::secondSearchAppendsSameAddresses() {
    Fixture f;
    f.host.tickOnly({EngineId::Infoseek});
    f.http.pageFor = [](const std::string&) { return infoseekPage("1", 0, 2); };
    f.driver.search();
    f.driver.search();
    QCOMPARE(f.grid.rowCount(), 2 + 4);
    // The first run fills rows 1 and 2 and the second rows 3 and 4, so rows 1 and 3 hold the same
    // address. Repeats from an earlier run are kept.
    QCOMPARE(f.grid.cell(GridColumn::Address, 1), f.grid.cell(GridColumn::Address, 3));
    // The engine's hits add up over both runs, whereas urlCount stands at the two addresses of a
    // single run.
    QCOMPARE(f.state.harvest.engineHits[EngineId::Infoseek], 4);
    QCOMPARE(f.state.harvest.urlCount, 2);
}

// Runs the tests under a QCoreApplication, so no display is needed; the scripted host stands in
// for the window. The include below is required because the class with Q_OBJECT is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestRunDriver)
#include "tst_rundriver.moc"
