/*
 * Runs hand-made result pages through the readers of HotBot, Lycos, WebCrawler and Yahoo and
 * compares hits, stored counts and captions with tables. The pages mix near misses with real hits,
 * so an extra row betrays a window opened too early or closed too late. Words that cannot be
 * converted stand on lines that must be skipped, which turns a wrong read into a failure. A desk
 * holds both the state a reader changes and the view it writes to, and tests that read two pages
 * through one desk show what the second read makes of the first one's results.
 */
#include <QTest>

#include "ReaderDesk.h"

using namespace skimora;
using namespace skimora::test;

namespace {

using Rows = QStringList;
using Captions = QStringList;

// A HotBot total line: the number stands at the line's 66th character.
QByteArray hotBotTotal(const QByteArray& number, const QByteArray& lead = "<font><b><i>") {
    // leftJustified pads a short lead with blanks but does not shorten a long one, so the number
    // stands at character 66 only for leads of up to 65 bytes. The default lead has 12 and gets 53
    // blanks.
    return lead.leftJustified(65, ' ') + number + " Results</i></b></font>";
}

}  // namespace

// HotBot, Lycos and WebCrawler go through the shared checks. Yahoo has test bodies and columns of
// its own, because its pages carry two counts, categories and sites, in place of one total.
class TestReadersRest : public QObject {
    Q_OBJECT

private slots:
    void hotBot_data();
    void hotBot() { checkRead(&readHotBotPage, EngineId::HotBot); }
    void hotBotFailure_data();
    void hotBotFailure() { checkFailure(&readHotBotPage, EngineId::HotBot); }
    void lycos_data();
    void lycos() { checkRead(&readLycosPage, EngineId::Lycos); }
    void lycosNeverShowsATotal();
    void webCrawler_data();
    void webCrawler() { checkRead(&readWebCrawlerPage, EngineId::WebCrawler); }
    void webCrawlerFailure_data();
    void webCrawlerFailure() { checkFailure(&readWebCrawlerPage, EngineId::WebCrawler); }
    void yahoo_data();
    void yahoo();
    void yahooCountsPerPage();
    void yahooFailure_data();
    void yahooFailure();
};

void TestReadersRest::hotBot_data() {
    addReadColumns();

    // The first "Breakdown:" line opens the window and is read itself. Totals count ahead of it
    // too, hence [10]. The title lies behind the first upper-case closing anchor, between the next
    // quote-and-bracket pair and the next such anchor. The lower-case one after One does not
    // count, so Two ends the first link and Three becomes the title. Behind Only no closing anchor
    // follows, so its title is empty. Without the pair the cut starts at character 2 and turns
    // Tail into "ail".
    QTest::newRow("Breakdown window, totals, title behind the first link")
        << pageOf({R"(<b><a href="http://h.example/0">Zero</A></b> <a href="/x">Z</A><br>)",
                   hotBotTotal("10"),
                   R"(Breakdown: <b><a href="http://h.example/1">Link</A></b> - )"
                   R"(<a href="/more?x=1">First Title</A><br>)",
                   R"(<a href="http://h.example/2">Only</A><br>)",
                   // No quote-and-bracket after the first link: the title starts one in.
                   R"(<b><a href="http://h.example/4">Four</A>Tail</A><br>)",
                   R"(<b><a href="http://h.example/3">One</a></b> <a href="/y">Two</A> )"
                   R"(<a href="/z">Three</A><br>)",
                   hotBotTotal("2,000"),
                   // The second Breakdown: ends the page before its total is read.
                   hotBotTotal("many", R"(Breakdown: <a href="http://h.example/5">x</A>)"),
                   R"(<b><a href="http://h.example/6">Six</A></b> <a href="/s">Six</A><br>)"})
        << 0
        << Rows{"First Title | http://h.example/1", " | http://h.example/2",
                "ail | http://h.example/4", "Three | http://h.example/3"}
        << 2000 << Captions{"[10]", "[2000]"};
    QTest::newRow("total column counts from the line's start")
        << pageOf({hotBotTotal("345", "Breakdown:")}) << 0 << Rows{} << 345 << Captions{"[345]"};
    QTest::newRow("nothing found first")
        << pageOf({"No Results Found", hotBotTotal("10"), "Breakdown:",
                   R"(<b><a href="http://h.example/1">L</A></b> <a href="/m">T</A><br>)"})
        << 3 << Rows{} << 3 << Captions{};
}

void TestReadersRest::hotBotFailure_data() {
    addFailureColumns();

    // The line has 24 characters, so a cut at the 66th is empty and conversion refuses it. Kept
    // was found before that and stays.
    QTest::newRow("total line shorter than 66")
        << pageOf(
               {"Breakdown:", R"(<b><a href="http://h.example/k">K</A></b> <a href="/m">Kept</A>)",
                "5 Results</i></b></font>",
                R"(<b><a href="http://h.example/l">L</A></b> <a href="/m">Lost</A>)"})
        << 0 << notANumber("") << Rows{"Kept | http://h.example/k"} << 0 << Captions{};
    QTest::newRow("no number at column 66")
        << pageOf({hotBotTotal("n/a")}) << 8 << notANumber("n/a") << Rows{} << 8 << Captions{};
}

void TestReadersRest::lycos_data() {
    addReadColumns();

    // The first "Next Page" line opens the window and is read itself; the second ends the page
    // before Six. Bold tags match in any letter case, and the bold text may stand ahead of the
    // link or inside it. With no opening bold tag the title starts at the third character, so only
    // "xy" is dropped ahead of Four. Without a closing one the title is empty. The stored 7 must
    // come out unchanged.
    QTest::newRow("Next Page window, bold titles, definition terms skipped")
        << pageOf(
               {R"(<b>Before</b> <a href="http://l.example/0">Zero</a>)",
                R"(<a href="/next">Next Page</A> <B>First</B> <a href="http://l.example/1">x</a>)",
                R"(<b>Ahead</b> <a href="http://l.example/2">Two</a>)",
                R"(<a href="http://l.example/3"><B>Three</b></a>)",
                R"(<Dt><a href="http://l.example/dt"><b>Term</b></a>)",
                R"(xy<a href="http://l.example/4">Four</B> more)",
                R"(<a href="http://l.example/5"><b>Unclosed</a>)",
                R"(<a href="/next">Next Page</A> <a href="http://l.example/6"><b>Six</b></a>)",
                R"(<a href="http://l.example/7"><b>Seven</b></a>)"})
        << 7
        << Rows{"First | http://l.example/1", "Ahead | http://l.example/2",
                "Three | http://l.example/3",
                R"(<a href="http://l.example/4">Four | http://l.example/4)",
                " | http://l.example/5"}
        << 7 << Captions{};
    QTest::newRow("nothing found first")
        << pageOf({"No Results Found", "Next Page</A>", R"(<a href="http://l.example/1"><b>x</b>)"})
        << 0 << Rows{} << 0 << Captions{};
}

void TestReadersRest::lycosNeverShowsATotal() {
    // Pages carrying every other engine's total text still leave Lycos's total and label alone.
    const QByteArray page =
        pageOf({"Infoseek found 12", "About <b>7</b> matches were found", hotBotTotal("9"),
                "Top 10 of 99", "Next Page</A>", R"(<a href="http://l.example/1"><b>One</b></a>)"});
    // One desk serves both reads, so a total or a label left by either would show at the end. The
    // count shown is 1 both times, not 2 after the second page.
    ReaderDesk d;
    d.read(&readLycosPage, page);
    d.read(&readLycosPage, page);
    QCOMPARE(d.state.engineTotal[EngineId::Lycos], 0);
    QVERIFY(d.view.totals.empty());
    QCOMPARE(d.view.counts, (QStringList{"1", "1"}));
}

void TestReadersRest::webCrawler_data() {
    addReadColumns();

    // No link on a "Search Options" line becomes a hit, neither Opt nor Three. The form line ahead
    // of the first one does not end the page, while nothing from the later form line on is read.
    // The title runs from the tag's closing bracket to the next opening one, so Two keeps its
    // trailing blank and loses the bold word.
    QTest::newRow("Search Options window, options line skipped, form end")
        << pageOf({R"(<FORM ACTION="/cgi-bin/WebQuery" method=get>)",
                   R"(<a href="http://w.example/0">Zero</a>)",
                   R"(<a href="/opts">Search Options</a> <a href="http://w.example/opt">Opt</a>)",
                   R"(<a href="http://w.example/1">One</a><br>)",
                   R"(<a href="http://w.example/2" target=x>Two <b>bold</b></a>)",
                   R"(Search Options <a href="http://w.example/3">Three</a>)",
                   R"(<FORM ACTION="/cgi-bin/WebQuery"> <a href="http://w.example/4">Four</a>)",
                   R"(<a href="http://w.example/5">Five</a>)"})
        << 0 << Rows{"One | http://w.example/1", "Two  | http://w.example/2"} << 0 << Captions{};
    QTest::newRow("total after the third blank")
        << pageOf({"Top 10 of 1,234"}) << 0 << Rows{} << 1234 << Captions{"[1234]"};
    // Text up to and including the first blank is dropped three times over. Here "Top " and "of "
    // go, and the third step finds no blank and leaves 77 whole.
    QTest::newRow("a missing blank leaves the text")
        << pageOf({"Top of 77"}) << 0 << Rows{} << 77 << Captions{"[77]"};
    QTest::newRow("of ahead of Top")
        << pageOf({"x y of-Top 55"}) << 0 << Rows{} << 55 << Captions{"[55]"};
    // A total of 0 or less counts as not yet known: the stored -1 gives way to 0 and that to 12,
    // after which 13 is not read.
    QTest::newRow("read while the total is 0 or less")
        << pageOf({"Top 1 of 0", "Top 1 of 12", "Top 1 of 13"}) << -1 << Rows{} << 12
        << Captions{"[0]", "[12]"};
    QTest::newRow("a positive total is no longer converted")
        << pageOf({"Top 1 of lots"}) << 40 << Rows{} << 40 << Captions{};
    QTest::newRow("letter case of Top and of counts")
        << pageOf({"TOP 1 OF lots", "top 1 of lots"}) << 0 << Rows{} << 0 << Captions{};
    QTest::newRow("nothing found first")
        << pageOf({"No Results Found", "Top 1 of 5", "Search Options",
                   R"(<a href="http://w.example/1">One</a>)"})
        << 0 << Rows{} << 0 << Captions{};
}

void TestReadersRest::webCrawlerFailure_data() {
    addFailureColumns();

    QTest::newRow("words after the number")
        << pageOf({"Search Options", R"(<a href="http://w.example/k">Kept</a>)",
                   "Top 10 of 1,234 pages", R"(<a href="http://w.example/l">Lost</a>)"})
        << 0 << notANumber("1234 pages") << Rows{"Kept | http://w.example/k"} << 0 << Captions{};
    // The three steps take off "Top ", "stories " and "of ", and the rest goes to conversion
    // because the stored -2 is no total yet.
    QTest::newRow("any line with both words while no total")
        << pageOf({"Top stories of the day"}) << -2 << notANumber("the day") << Rows{} << -2
        << Captions{};
}

void TestReadersRest::yahoo_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("categories");
    QTest::addColumn<int>("sites");
    QTest::addColumn<QStringList>("captions");

    // "No Results Found" does not end a Yahoo page. The counts line switches reading on and is
    // read itself; a second one is ignored, or its x would be refused. The address ends one
    // character before the tag's bracket, which drops the quote of a plain link but here turns
    // _top into _to. The title loses the opening P and both UL tags and keeps the closing P.
    // Without a closing anchor it is empty, and without the tag's bracket there is no hit.
    QTest::newRow("counts, filtered titles, addresses up to the tag's end")
        << pageOf({R"(<a href="http://y.example/0">Before</a>)", "No Results Found",
                   R"(Found <b>3</b> Category and <b>1,234</b> Site Matches for <b>x</b> )"
                   R"(<a href="http://y.example/1"><B>One</b></a>)",
                   R"(<li><a href="http://y.example/2" target=_top><P>Two</P> <ul>more</UL></A>)",
                   R"(<a href="http://y.example/3">Three)", R"(<a href="http://y.example/4")",
                   R"(<a href="http://y.example/7">Seven</a>)",
                   R"(Found <b>9</b> Category and <b>x</b> Site Matches for)",
                   R"(<center>[<b><a href="/search?p=x&b=21">Next</a>]</center> )"
                   R"(<a href="http://y.example/5">Five</a>)",
                   R"(<a href="http://y.example/6">Six</a>)"})
        << Rows{"One | http://y.example/1", R"(Two</P> more | http://y.example/2" target=_to)",
                " | http://y.example/3", "Seven | http://y.example/7"}
        << 3 << 1234 << Captions{"3", "3/[1234]"};
    // This end text works even before the counts line has switched reading on, so the counts keep
    // the 5 and 6 set by the test.
    QTest::newRow("end text before the switch")
        << pageOf({R"(<CENTER>[<B><A HREF="/SEARCH?p=1">)",
                   R"(Found <b>1</b> Category and <b>2</b> Site Matches for)",
                   R"(<a href="http://y.example/1">One</a>)"})
        << Rows{} << 5 << 6 << Captions{};
    QTest::newRow("sorry first") << pageOf(
                                        {"Sorry, no matches were found containing <b>x</b>",
                                         R"(Found <b>1</b> Category and <b>2</b> Site Matches for)",
                                         R"(<a href="http://y.example/1">One</a>)"})
                                 << Rows{} << 5 << 6 << Captions{};
    QTest::newRow("counts in any letter case")
        << pageOf({R"(FOUND <B>0</B> CATEGORY AND <B>40</B> SITE MATCHES FOR)"}) << Rows{} << 0
        << 40 << Captions{"0", "0/[40]"};
}

void TestReadersRest::yahoo() {
    QFETCH(QByteArray, page);
    QFETCH(QStringList, rows);
    QFETCH(int, categories);
    QFETCH(int, sites);
    QFETCH(QStringList, captions);

    ReaderDesk d;
    // Values other than 0 make an untouched count visible: rows whose page ends early expect 5 and
    // 6 again.
    d.state.yahooCategoryCount = 5;
    d.state.yahooSiteCount = 6;
    QCOMPARE(d.failure(&readYahooPage, page), QString());
    QCOMPARE(d.rows(), rowsOf(EngineId::Yahoo, rows));
    QCOMPARE(d.state.yahooCategoryCount, categories);
    QCOMPARE(d.state.yahooSiteCount, sites);
    QCOMPARE(d.state.engineTotal[EngineId::Yahoo], 0);
    QCOMPARE(d.view.captions(EngineId::Yahoo), captions);
    // The whole list of labels is no longer than Yahoo's own, so none was written for another
    // engine.
    QCOMPARE(d.view.totals.size(), static_cast<std::size_t>(captions.size()));
    QCOMPARE(d.view.counts, QStringList{QString::number(rows.size())});
    verifyDiscipline(d);
}

void TestReadersRest::yahooCountsPerPage() {
    ReaderDesk d;
    d.read(&readYahooPage, pageOf({"Found <b>2</b> Category and <b>30</b> Site Matches for"}));
    d.read(&readYahooPage, pageOf({"Found <b>4</b> Category and <b>50</b> Site Matches for"}));
    QCOMPARE(d.state.yahooCategoryCount, 4);
    QCOMPARE(d.state.yahooSiteCount, 50);
    QCOMPARE(d.view.captions(EngineId::Yahoo), (QStringList{"2", "2/[30]", "4", "4/[50]"}));
}

void TestReadersRest::yahooFailure_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("categories");
    QTest::addColumn<int>("sites");
    QTest::addColumn<QStringList>("captions");

    // The text sought has 9 characters. Not found means position 0, so the cut starts at 0 + 9,
    // the c of "Matches", and runs to the closing bold tag. The refusal comes before either count
    // or any label changes.
    QTest::newRow("no FOUND <B>") << pageOf({"Site Matches for <b>x</b>"})
                                  << notANumber("ches for <b>x") << 5 << 6 << Captions{};
    // The label is written before the site count is converted, so the refused word shows in it. By
    // then the 4 is stored, while the site count keeps its 6.
    QTest::newRow("site count refused after its label")
        << pageOf({"Found <b>4</b> Category and <b>many</b> Site Matches for",
                   R"(<a href="http://y.example/1">One</a>)"})
        << notANumber("many") << 4 << 6 << Captions{"4", "4/[many]"};
    QTest::newRow("no CATEGORY AND <B>") << pageOf({"Found <b>2</b> Site Matches for"})
                                         << notANumber("") << 2 << 6 << Captions{"2", "2/[]"};
}

void TestReadersRest::yahooFailure() {
    QFETCH(QByteArray, page);
    QFETCH(QString, message);
    QFETCH(int, categories);
    QFETCH(int, sites);
    QFETCH(QStringList, captions);

    ReaderDesk d;
    d.state.yahooCategoryCount = 5;
    d.state.yahooSiteCount = 6;
    QCOMPARE(d.failure(&readYahooPage, page), message);
    QCOMPARE(d.rows(), QStringList());
    QCOMPARE(d.state.yahooCategoryCount, categories);
    QCOMPARE(d.state.yahooSiteCount, sites);
    QCOMPARE(d.view.captions(EngineId::Yahoo), captions);
    // A read broken off by a refused number shows no hit count, whereas yahoo() expects exactly
    // one.
    QCOMPARE(d.view.counts, QStringList());
    verifyDiscipline(d);
}

QTEST_APPLESS_MAIN(TestReadersRest)
#include "tst_readers_rest.moc"
