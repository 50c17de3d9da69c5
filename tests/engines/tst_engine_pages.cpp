// The stand-in's pages, read back by the client's own page readers.
#include <QTest>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EncodeUrl.h"
#include "EngineId.h"
#include "EngineProbe.h"
#include "EngineProfile.h"
#include "EngineRequest.h"
#include "EngineSearch.h"
#include "Keywords.h"
#include "StandInTable.h"
#include "support/EngineFixture.h"

using namespace skimora;
using namespace skimora::engines;
using probe::ReaderRun;

using Wanted = std::function<bool(int)>;
// Needed for the data table columns. Wanted is a function type: each row carries its own rule for
// which orchard numbers should be found.
Q_DECLARE_METATYPE(skimora::EngineId)
Q_DECLARE_METATYPE(skimora::SearchMode)
Q_DECLARE_METATYPE(Wanted)

namespace {

std::int32_t pageStep(EngineId e) {
    return engineRow(e).pageStep;
}

// Its reader keeps the total its pages report, which its stop test goes by.
bool reportsTotal(EngineId e) {
    return engineRow(e).stopTest == StopTest::PastTotal;
}

// Its reader keeps the site count of its counts line instead.
bool countsSites(EngineId e) {
    return engineRow(e).stopTest == StopTest::PastSiteCount;
}

// Must spell the address exactly as probe::fruitCorpus() does, because hasIndexed decides by the
// address whether an engine knows the page.
std::string orchardAddress(int i) {
    return "http://www.orchard" + std::to_string(i) + ".example/page.html";
}

// The orchards the engine has indexed that the query wants.
std::set<int> expectedOrchards(EngineId e, const Wanted& wanted) {
    std::set<int> out;
    // 150 is the size of the fruit corpus and has to change along with it.
    for (int i = 0; i < 150; ++i) {
        if (wanted(i) && hasIndexed(engineProfile(e), orchardAddress(i))) {
            out.insert(i);
        }
    }
    return out;
}

std::string targetOf(const std::string& url) {
    const std::size_t start = url.find("://") + 3;
    return url.substr(url.find('/', start));
}

// The results the stand-in means to list on the page at that address.
ResultsPage pageResults(const Corpus& corpus, EngineId e, const std::string& url) {
    const std::optional<EngineRequest> request = readEngineRequest(e, targetOf(url));
    return request ? searchEngine(corpus, *request) : ResultsPage{};
}

// Title first and address second, in the order of the hits, so that the result compares directly
// with ReaderRun::rows().
std::vector<std::pair<std::string, std::string>> rowsOf(const ResultsPage& page) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const CorpusPage* hit : page.hits) {
        rows.emplace_back(hit->title, hit->address);
    }
    return rows;
}

std::string nothingFoundText(EngineId e) {
    return test::engineFixture(e).standInNothingFound.toStdString();
}

// What its total label shows after a page; empty when it shows none.
std::string expectedCaption(EngineId e, std::size_t total, int categories) {
    return QString(test::engineFixture(e).standInTotal)
        .replace(QLatin1String("{total}"), QString::number(total))
        .replace(QLatin1String("{categories}"), QString::number(categories))
        .toStdString();
}

// Whether the engine asks for every word of an unmarked "pear plum" in that query form: the
// marks of a "+pear +plum" count unless the stand-in takes any word under its mode number.
bool wantsEveryWord(EngineId e, QueryForm form) {
    const QString matching = test::engineFixture(e).standInMatching.value(form.modeNumber);
    return matching == QLatin1String("all") ||
           (form.text == QueryText::Plus && matching != QLatin1String("any"));
}

// The client's stop test after a page, with the offset already raised.
bool engineDone(EngineId e, const ReaderRun& run, std::int32_t offset) {
    const HarvestState& s = run.state;
    const bool bound = offset > 200 || s.engineHits[e] > 200;
    switch (engineRow(e).stopTest) {
        case StopTest::LimitOnly:
            return bound;
        case StopTest::PastSiteCount:
            return s.engineRunHits[e] > s.yahooSiteCount || bound;
        case StopTest::PastTotal:
            return offset > s.engineTotal[e] || bound;
    }
    return true;
}

}  // namespace

class EnginePagesTest : public QObject {
    Q_OBJECT

private slots:
    void firstTwoPagesHarvestExactlyTheirHits_data();
    void firstTwoPagesHarvestExactlyTheirHits();
    void wholeRunHarvestsEveryMatchOnce_data();
    void wholeRunHarvestsEveryMatchOnce();
    void nothingFound_data();
    void nothingFound();
    void markerTextsInTheQueryDoNotSteerTheReader_data();
    void markerTextsInTheQueryDoNotSteerTheReader();
    void enginesRankDifferentlyAndOverlap();

private:
    // Built once for the whole test object and const, so no row can change what another one
    // searches.
    const Corpus corpus_ = probe::fruitCorpus();
};

void EnginePagesTest::firstTwoPagesHarvestExactlyTheirHits_data() {
    QTest::addColumn<EngineId>("engine");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<Wanted>("wanted");
    QTest::addColumn<int>("categories");
    for (const EngineId e : kAllEngines) {
        QTest::addRow("%s apple", engineKey(e).data())
            << e << QStringList{"apple"} << Wanted([](int i) { return i % 2 == 0; }) << 0;
    }
    // "games" names a directory category, listed ahead of the sites on page one.
    for (const StandInRow& row : kStandInTable) {
        if (row.listsCategories) {
            QTest::addRow("%s apple games", engineKey(row.id).data())
                << row.id << QStringList{"apple", "games"}
                << Wanted([](int i) { return i % 2 == 0 || i % 7 == 0; }) << 1;
        }
    }
}

void EnginePagesTest::firstTwoPagesHarvestExactlyTheirHits() {
    QFETCH(EngineId, engine);
    QFETCH(QStringList, keywords);
    QFETCH(Wanted, wanted);
    QFETCH(int, categories);
    std::vector<std::string> words;
    for (const QString& k : keywords) {
        words.push_back(k.toStdString());
    }
    const EngineQuery q = composeQuery(engine, SearchMode::Any, words, "");
    const std::size_t total = expectedOrchards(engine, wanted).size();
    QVERIFY(total > static_cast<std::size_t>(pageStep(engine)));

    ReaderRun run;
    std::size_t before = 0;
    for (const std::int32_t offset : {0, pageStep(engine)}) {
        const std::string url = encodeUrl(q.query, engineKey(engine), q.mode, offset,
                                          run.state.yahooCategoryCount, run.state.yahooSiteCount);
        const ResultsPage expected = pageResults(corpus_, engine, url);
        probe::readPage(engine, probe::fetchPage(corpus_, url), run);

        const auto rows = run.rows();
        const std::vector<std::pair<std::string, std::string>> added(
            rows.begin() + static_cast<std::ptrdiff_t>(before), rows.end());
        QCOMPARE(added, rowsOf(expected));
        const std::size_t room =
            static_cast<std::size_t>(pageStep(engine)) - (offset == 0 ? categories : 0);
        QCOMPARE(added.size(), std::min(room, total - before));
        for (const auto& [title, address] : added) {
            QVERIFY2(wanted(probe::fruitPageOf(address)), address.c_str());
        }
        before = rows.size();

        QCOMPARE(run.view.count, std::to_string(rows.size()));
        const std::string caption = expectedCaption(engine, total, categories);
        if (caption.empty()) {
            QVERIFY(run.view.totals.empty());
        } else {
            QCOMPARE(run.view.totals[engine], caption);
        }
        if (reportsTotal(engine)) {
            QCOMPARE(run.state.engineTotal[engine], static_cast<std::int32_t>(total));
        }
        if (countsSites(engine)) {
            QCOMPARE(run.state.yahooSiteCount, static_cast<std::int32_t>(total));
            QCOMPARE(run.state.yahooCategoryCount, categories);
        }
    }
}

void EnginePagesTest::wholeRunHarvestsEveryMatchOnce_data() {
    QTest::addColumn<EngineId>("engine");
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QString>("advanced");
    QTest::addColumn<Wanted>("wanted");
    QTest::addColumn<int>("categories");
    const QStringList pearPlum = {"pear", "plum"};
    const Wanted either = [](int i) { return i % 3 == 0 || i % 5 == 0; };
    const Wanted both = [](int i) { return i % 15 == 0; };
    for (const EngineRow& row : kEngineTable) {
        const EngineId e = row.id;
        const char* key = row.key.data();
        // An engine sent "+pear +plum" for any keyword takes the marks at their word, unless its
        // mode number tells it to take any word; one told to take all words wants both even
        // for an advanced query without marks.
        QTest::addRow("%s any", key) << e << SearchMode::Any << pearPlum << QString()
                                     << (wantsEveryWord(e, row.any) ? both : either) << 0;
        QTest::addRow("%s all", key) << e << SearchMode::All << pearPlum << QString() << both << 0;
        QTest::addRow("%s advanced bare words", key)
            << e << SearchMode::Advanced << pearPlum << QString("pear plum")
            << (wantsEveryWord(e, row.advanced) ? both : either) << 0;
        QTest::addRow("%s advanced excluded", key)
            << e << SearchMode::Advanced << pearPlum << QString("pear -plum")
            << Wanted([](int i) { return i % 3 == 0 && i % 5 != 0; }) << 0;
        QTest::addRow("%s advanced title", key)
            << e << SearchMode::Advanced << pearPlum << QString("title:plum -apple")
            << Wanted([](int i) { return i % 5 == 0 && i % 2 != 0; }) << 0;
        QTest::addRow("%s advanced phrase", key)
            << e << SearchMode::Advanced << pearPlum << QString("\"pear games\"")
            << Wanted([](int i) { return i % 3 == 0 && i % 5 != 0 && i % 7 == 0; }) << 0;
    }
    // The category on the first page moves where the sites of every later page begin.
    for (const StandInRow& row : kStandInTable) {
        if (row.listsCategories) {
            QTest::addRow("%s any with a category", engineKey(row.id).data())
                << row.id << SearchMode::Any << QStringList{"plum", "games"} << QString()
                << Wanted([](int i) { return i % 5 == 0 || i % 7 == 0; }) << 1;
        }
    }
}

void EnginePagesTest::wholeRunHarvestsEveryMatchOnce() {
    QFETCH(EngineId, engine);
    QFETCH(SearchMode, mode);
    QFETCH(QStringList, keywords);
    QFETCH(QString, advanced);
    QFETCH(Wanted, wanted);
    QFETCH(int, categories);
    const std::set<int> expected = expectedOrchards(engine, wanted);
    std::vector<std::string> words;
    for (const QString& k : keywords) {
        words.push_back(k.toStdString());
    }
    const EngineQuery q = composeQuery(engine, mode, words, advanced.toStdString());

    ReaderRun run;
    std::size_t shown = 0;  // results the pages so far held
    bool done = false;
    for (std::int32_t offset = 0; !done; offset += pageStep(engine)) {
        const std::string url = encodeUrl(q.query, engineKey(engine), q.mode, offset,
                                          run.state.yahooCategoryCount, run.state.yahooSiteCount);
        const std::size_t before = run.rows().size();
        probe::readPage(engine, probe::fetchPage(corpus_, url), run);
        // Every page brings as many results as it has room for, none an earlier page held.
        const auto room =
            static_cast<std::size_t>(pageStep(engine) - (offset == 0 ? categories : 0));
        const std::size_t fresh = std::min(room, expected.size() - shown);
        QCOMPARE(run.rows().size() - before, fresh);
        shown += fresh;
        done = engineDone(engine, run, offset + pageStep(engine));
    }
    std::set<int> found;
    for (const auto& [title, address] : run.rows()) {
        found.insert(probe::fruitPageOf(address));
    }
    QCOMPARE(found, expected);
    QCOMPARE(run.rows().size(), expected.size());
    if (reportsTotal(engine)) {
        QCOMPARE(run.state.engineTotal[engine], static_cast<std::int32_t>(expected.size()));
    }
    if (countsSites(engine)) {
        QCOMPARE(run.state.yahooCategoryCount, categories);
    }
}

void EnginePagesTest::nothingFound_data() {
    QTest::addColumn<EngineId>("engine");
    QTest::addColumn<QString>("query");
    for (const EngineId e : kAllEngines) {
        // Qt Test stores a plain string literal as a QString, so it fits the column type.
        QTest::addRow("%s unknown word", engineKey(e).data()) << e << "kiwi";
        // Pages such as 1 hold neither word, but a query made of exclusions alone selects nothing.
        QTest::addRow("%s exclusions only", engineKey(e).data()) << e << "-apple -pear";
        QTest::addRow("%s empty", engineKey(e).data()) << e << "";
    }
}

void EnginePagesTest::nothingFound() {
    QFETCH(EngineId, engine);
    QFETCH(QString, query);
    ReaderRun run;
    run.state.yahooCategoryCount = 2;  // from an earlier Yahoo page
    run.state.yahooSiteCount = 7;
    // Asked as an advanced query, whose signs every engine takes.
    const int mode = engineRow(engine).advanced.modeNumber;
    const std::string url = encodeUrl(query.toStdString(), engineKey(engine), mode, 0, 0, 0);
    const std::string page = probe::fetchPage(corpus_, url);
    QVERIFY(page.find(nothingFoundText(engine)) != std::string::npos);

    probe::readPage(engine, page, run);
    QVERIFY(run.rows().empty());
    QVERIFY(run.view.totals.empty());
    QCOMPARE(run.view.count, std::string("0"));
    QCOMPARE(run.state.engineTotal[engine], 0);
    QCOMPARE(run.state.yahooCategoryCount, 2);
    QCOMPARE(run.state.yahooSiteCount, 7);
}

void EnginePagesTest::markerTextsInTheQueryDoNotSteerTheReader_data() {
    QTest::addColumn<EngineId>("engine");
    for (const EngineId e : kAllEngines) {
        QTest::addRow("%s", engineKey(e).data()) << e;
    }
}

void EnginePagesTest::markerTextsInTheQueryDoNotSteerTheReader() {
    QFETCH(EngineId, engine);
    // Every text a reader steers by, echoed on the page ahead of the hits or among them.
    std::string query = "apple";
    for (const EngineId e : kAllEngines) {
        for (const QString& text : test::engineFixture(e).steeringTexts) {
            query += " " + text.toStdString();
        }
    }
    query += " <A HREF=\"http://evil.example/\">x</A>";
    const std::string url = encodeUrl(query, engineKey(engine), 0, 0, 0, 0);
    const ResultsPage expected = pageResults(corpus_, engine, url);
    QVERIFY(!expected.hits.empty());

    ReaderRun run;
    probe::readPage(engine, probe::fetchPage(corpus_, url), run);
    QCOMPARE(run.rows(), rowsOf(expected));
    if (reportsTotal(engine)) {
        QCOMPARE(run.state.engineTotal[engine], expected.total);
    }
    if (countsSites(engine)) {
        QCOMPARE(run.state.yahooSiteCount, expected.total);
    }
}

void EnginePagesTest::enginesRankDifferentlyAndOverlap() {
    // Each engine knows its own share of the pages and orders them its own way, so a merged
    // list has both duplicates to drop and hits only one engine found.
    std::vector<std::vector<std::string>> firstPages;
    // Holds each address once, while listed adds up the page lengths. Fewer distinct addresses
    // than listed ones means some page came from more than one engine.
    std::set<std::string> all;
    std::size_t listed = 0;
    for (const EngineId e : kAllEngines) {
        const std::string url = encodeUrl(" apple", engineKey(e), 0, 0, 0, 0);
        std::vector<std::string> addresses;
        for (const CorpusPage* hit : pageResults(corpus_, e, url).hits) {
            addresses.push_back(hit->address);
            all.insert(hit->address);
        }
        listed += addresses.size();
        firstPages.push_back(addresses);
    }
    QVERIFY(all.size() < listed);
    for (std::size_t a = 0; a < firstPages.size(); ++a) {
        for (std::size_t b = a + 1; b < firstPages.size(); ++b) {
            // Pages differ in length, so just the common front is compared: for 25 and 10 hits,
            // the first 10. This also keeps std::equal inside the second list, whose end it is not
            // told.
            const std::size_t n = std::min(firstPages[a].size(), firstPages[b].size());
            QVERIFY2(!std::equal(firstPages[a].begin(),
                                 firstPages[a].begin() + static_cast<std::ptrdiff_t>(n),
                                 firstPages[b].begin()),
                     (std::string(engineKey(kAllEngines[a])) + " and " +
                      std::string(engineKey(kAllEngines[b])) + " list the same")
                         .c_str());
        }
    }
}

QTEST_APPLESS_MAIN(EnginePagesTest)
#include "tst_engine_pages.moc"
