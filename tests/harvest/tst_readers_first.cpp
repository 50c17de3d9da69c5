/*
 * Feeds small hand-made result pages to the page readers of three search engines and checks the
 * hits, the stored total and the total captions that come out. A data slot fills a table, and its
 * one-line test slot passes the reader and the engine id on to a shared check. A row holds the
 * page, the total stored beforehand, for failures the expected message, then the expected hits,
 * total and captions, in that order. Hits are written as title, bar, address. The order of a
 * page's lines matters, since some lines switch reading on or end it.
 */
#include <QTest>

#include "ReaderDesk.h"

using namespace skimora;
using namespace skimora::test;

namespace {

using Rows = QStringList;
using Captions = QStringList;

// AltaVista indents its hit lines by at least seven characters.
const QByteArray kIndent = "       ";

}  // namespace

// Qt Test pairs a slot with the one of the same name plus _data and runs the test slot once per
// row of that table. Rename both together, or the test loses its table.
class TestReadersFirst : public QObject {
    Q_OBJECT

private slots:
    void infoseek_data();
    void infoseek() { checkRead(&readInfoseekPage, EngineId::Infoseek); }
    void infoseekFailure_data();
    void infoseekFailure() { checkFailure(&readInfoseekPage, EngineId::Infoseek); }
    void altaVista_data();
    void altaVista() { checkRead(&readAltaVistaPage, EngineId::AltaVista); }
    void altaVistaFailure_data();
    void altaVistaFailure() { checkFailure(&readAltaVistaPage, EngineId::AltaVista); }
    void excite_data();
    void excite() { checkRead(&readExcitePage, EngineId::Excite); }
    void exciteFailure_data();
    void exciteFailure() { checkFailure(&readExcitePage, EngineId::Excite); }
};

void TestReadersFirst::infoseek_data() {
    addReadColumns();

    // The line that opens the window is read itself, so First counts. The second "Hide summaries"
    // line ends the reading before its own link is looked at.
    QTest::newRow("hits between the two Hide summaries")
        << pageOf({R"(<a href="http://before.example/">Before</a>)",
                   R"(Hide summaries <a href="http://first.example/">First</a>)",
                   R"(<a href="http://second.example/">Second</a>)",
                   R"(Hide summaries <a href="http://after.example/">After</a>)",
                   R"(<a href="http://later.example/">Later</a>)"})
        << 0 << Rows{"First | http://first.example/", "Second | http://second.example/"} << 0
        << Captions{};
    // The title starts two characters after the start of the line's first quote-and-bracket pair
    // and ends before a lower-case closing anchor. In the first line that pair closes the font
    // tag, so the anchor stays in the title. In the second a blank parts quote and bracket, the
    // search gives 0 and the cut starts at character 2. An upper-case closing anchor leaves the
    // title empty, and an address without its closing quote makes no hit.
    QTest::newRow("title cuts")
        << pageOf({"Hide summaries",
                   R"(<font face="arial">Top <a href="http://x.example/p">Page</a>)",
                   R"(<a href="http://y.example/q" >Q</a>)",
                   R"(<a href="http://z.example/u">Upper</A>)",
                   R"(<a href="http://open.example/>Open</a>)"})
        << 0
        << Rows{R"(Top <a href="http://x.example/p">Page | http://x.example/p)",
                R"(a href="http://y.example/q" >Q | http://y.example/q)", " | http://z.example/u"}
        << 0 << Captions{};
    // The address area stops ten characters short of the line's end, so a quote in the last
    // place is out of reach when the anchor opens the line.
    QTest::newRow("address area ends ten short")
        << pageOf({"Hide summaries", R"(<a href="http://edge.example/a")",
                   R"( <a href="http://edge.example/b")"})
        << 0 << Rows{" | http://edge.example/b"} << 0 << Captions{};
    QTest::newRow("total shows the converted number")
        << pageOf({"Infoseek found  +0,012\t"}) << 0 << Rows{} << 12 << Captions{"[12]"};
    QTest::newRow("total cut starts 15 after the text")
        << pageOf({"Infoseek foundX-7"}) << 0 << Rows{} << -7 << Captions{"[-7]"};
    QTest::newRow("first total kept on the page")
        << pageOf({"Infoseek found 1,000", "Infoseek found 20"}) << 0 << Rows{} << 1000
        << Captions{"[1000]"};
    QTest::newRow("a zero total lets the next line count")
        << pageOf({"Infoseek found 0", "Infoseek found 30"}) << 0 << Rows{} << 30
        << Captions{"[0]", "[30]"};
    // The word "plenty" would be refused if it were converted, so this row passes only while the
    // stored 5 keeps the line from being read.
    QTest::newRow("a stored total skips the line")
        << pageOf({"Infoseek found plenty", "Infoseek found 9"}) << 5 << Rows{} << 5 << Captions{};
    QTest::newRow("a stored negative total skips the line too")
        << pageOf({"Infoseek found plenty"}) << -3 << Rows{} << -3 << Captions{};
    QTest::newRow("nothing found first")
        << pageOf({"No Results Found", "Infoseek found 9", "Hide summaries",
                   R"(<a href="http://x.example/a">A</a>)"})
        << 0 << Rows{} << 0 << Captions{};
    QTest::newRow("nothing found ends the hits")
        << pageOf({"Hide summaries", R"(<a href="http://x.example/a">A</a>)",
                   R"(No Results Found <a href="http://x.example/b">B</a>)",
                   R"(<a href="http://x.example/c">C</a>)"})
        << 0 << Rows{"A | http://x.example/a"} << 0 << Captions{};
    QTest::newRow("empty page") << QByteArray() << 4 << Rows{} << 4 << Captions{};
}

void TestReadersFirst::infoseekFailure_data() {
    addFailureColumns();

    // The number is refused before it is stored or shown, so the total stays 0 without a caption.
    // The hit found earlier remains, and the message quotes the text with its comma already
    // removed.
    QTest::newRow("words after the number")
        << pageOf({"Hide summaries", R"(<a href="http://kept.example/">Kept</a>)",
                   "Infoseek found 1,234 pages", R"(<a href="http://lost.example/">Lost</a>)"})
        << 0 << notANumber("1234 pages") << Rows{"Kept | http://kept.example/"} << 0 << Captions{};
    // The search text has 14 characters and the cut starts at the 16th, beyond the end, so
    // conversion gets an empty text.
    QTest::newRow("nothing after the text")
        << pageOf({"Infoseek found"}) << 0 << notANumber("") << Rows{} << 0 << Captions{};
    QTest::newRow("beyond 32 bits") << pageOf({"Infoseek found 2,147,483,648"}) << 0
                                    << notANumber("2147483648") << Rows{} << 0 << Captions{};
}

void TestReadersFirst::altaVista_data() {
    addReadColumns();

    // The total line switches reading on, and the "Pages:" line ends it before its own link is
    // read. Between them, the address with %7E and the line indented by six blanks give no hit,
    // which leaves One as the only row.
    QTest::newRow("total switches on, Pages: ends")
        << pageOf({kIndent + R"(<a href="http://a.example/early"><b>Early</b></a>)",
                   "About <b>1,234</b> matches were found",
                   kIndent + R"(<a href="http://a.example/1"><b>One</b></a>)",
                   kIndent + R"(<a href="http://a.example/%7Eme"><b>Tilde</b></a>)",
                   R"(      <a href="http://a.example/six"><b>Six</b></a>)",
                   R"(Pages: <a href="http://a.example/pages"><b>P</b></a>)",
                   kIndent + R"(<a href="http://a.example/after"><b>After</b></a>)"})
        << 0 << Rows{"One | http://a.example/1"} << 1234 << Captions{"[1234]"};
    // The word "matches" starts at character 24, so the piece begins at 9, right on the bold tag,
    // and the 9 after "Found" stays out of the number.
    QTest::newRow("total without About") << pageOf({"Found 9 <b>77</b> docs matches were found"})
                                         << 0 << Rows{} << 77 << Captions{"[77]"};
    // The piece starts exactly 15 characters ahead; without "<b>" its number starts at the
    // piece's third character.
    QTest::newRow("total piece starts 15 ahead") << pageOf({"zab345</i> four matches were found"})
                                                 << 0 << Rows{} << 345 << Captions{"[345]"};
    QTest::newRow("total line that also ends the page")
        << pageOf({R"(About <b>5</b> matches were found <a href="http://a.example/s"><b>S</b></a>)"
                   " Pages: 1 2",
                   kIndent + R"(<a href="http://a.example/n"><b>N</b></a>)"})
        << 0 << Rows{} << 5 << Captions{"[5]"};
    // Neither the stored 3 nor the 10 just read stops the next total line, unlike with Infoseek,
    // where a total other than 0 does.
    QTest::newRow("every total line counts")
        << pageOf({"About <b>10</b> matches were found", "About <b>20</b> matches were found"}) << 3
        << Rows{} << 20 << Captions{"[10]", "[20]"};
    QTest::newRow("title cuts")
        << pageOf({"About <b>1</b> matches were found",
                   kIndent + R"(<b>Ahead</b> <a href="http://a.example/t">Text</a> tail)",
                   kIndent + R"(<a href="http://a.example/c"><B>Caps</b></a>)",
                   kIndent + R"(<a href="http://a.example/u"><b>Unclosed</B></a>)",
                   kIndent + R"(<a href="http://a.example/noquote><b>N</b></a>)"})
        << 0
        << Rows{" | http://a.example/t", R"(tp://a.example/c"><B>Caps | http://a.example/c)",
                " | http://a.example/u"}
        << 1 << Captions{"[1]"};
    QTest::newRow("nothing found first")
        << pageOf({"No Results Found", "About <b>3</b> matches were found",
                   kIndent + R"(<a href="http://a.example/1"><b>One</b></a>)"})
        << 8 << Rows{} << 8 << Captions{};
}

void TestReadersFirst::altaVistaFailure_data() {
    addFailureColumns();

    QTest::newRow("a later total line")
        << pageOf({"About <b>10</b> matches were found",
                   kIndent + R"(<a href="http://a.example/kept"><b>Kept</b></a>)",
                   "About <b>many</b> matches were found",
                   kIndent + R"(<a href="http://a.example/lost"><b>Lost</b></a>)"})
        << 0 << notANumber("many") << Rows{"Kept | http://a.example/kept"} << 10
        << Captions{"[10]"};
    // Fewer than 15 characters of the bold number stand ahead of the text here, so the
    // piece cut holds no "<b>".
    QTest::newRow("bold number too close") << pageOf({"Results: 1 <b>42</b> matches were found"})
                                           << 6 << notANumber("") << Rows{} << 6 << Captions{};
}

void TestReadersFirst::excite_data() {
    addReadColumns();

    // The "Try Your Search" line ends the page only after "by Web site" has switched reading on,
    // and the switching line is read itself. The total does not switch, so Early is left out. Once
    // reading is on, total lines are no longer converted, or "oops" would fail. The lower-case
    // closing anchor leaves the second title empty.
    QTest::newRow("total, switch, end")
        << pageOf({"<small><a href=/search.gw?layout=about&num=1,234&c=web>About</a></small>",
                   R"(<a href="http://e.example/early">Early</A>)", "Try Your Search on WebCrawler",
                   R"(<b>by Web site</a></b> <a href="http://e.example/1">One</A>)",
                   R"(<a href="http://e.example/2">Two</a>)",
                   "<small><a href=/search.gw?layout=about&num=oops&c=web>",
                   R"(Try Your Search on WebCrawler <a href="http://e.example/3">Three</A>)",
                   R"(<a href="http://e.example/4">Four</A>)"})
        << 0 << Rows{"One | http://e.example/1", " | http://e.example/2"} << 1234
        << Captions{"[1234]"};
    // The search for "m=" meets the end of "term=" first, so 55 is taken and not the 10 behind
    // "num=".
    QTest::newRow("first m= of the line")
        << pageOf({"<a href=/go?term=55&x=1> <small><a href=/search.gw?layout=about&num=10&c=w>"})
        << 0 << Rows{} << 55 << Captions{"[55]"};
    QTest::newRow("every total line before the switch")
        << pageOf({"<small><a href=/search.gw?layout=about&num=10&c=web>",
                   "<small><a href=/search.gw?layout=about&num=2,000&c=web>"})
        << 7 << Rows{} << 2000 << Captions{"[10]", "[2000]"};
    QTest::newRow("nothing found first")
        << pageOf({"No Results Found", "<small><a href=/search.gw?layout=about&num=3&c=web>",
                   "by Web site</a>", R"(<a href="http://e.example/1">One</A>)"})
        << 0 << Rows{} << 0 << Captions{};
}

void TestReadersFirst::exciteFailure_data() {
    addFailureColumns();

    QTest::newRow("word for a number")
        << pageOf({"<small><a href=/search.gw?layout=about&num=lots&c=web>"}) << 4
        << notANumber("lots") << Rows{} << 4 << Captions{};
    // The number runs from behind "m=" to the next ampersand. The one ahead of "num" does not
    // count, so the cut is empty.
    QTest::newRow("no & after the number")
        << pageOf({"<small><a href=/search.gw?layout=about&num=12>"}) << 0 << notANumber("")
        << Rows{} << 0 << Captions{};
}

// The macro builds a main without an application object. The .moc include behind it supplies the
// meta-object code that a Q_OBJECT class declared in a .cpp file needs to link.
QTEST_APPLESS_MAIN(TestReadersFirst)
#include "tst_readers_first.moc"
