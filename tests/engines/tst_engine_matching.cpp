// The search syntax the help teaches, and the corpus the engines search.
#include <QFile>
#include <QTest>
#include <set>
#include <string>

#include "Corpus.h"
#include "Query.h"

using namespace skimora::engines;

// Lets Qt Test keep these types in data table columns. The macro specialises a Qt template, so it
// stands outside any namespace.
Q_DECLARE_METATYPE(skimora::engines::Matching)
Q_DECLARE_METATYPE(std::set<int>)

namespace {

// The expected sets in the table below are positions in this list, counted from 0. Adding, moving
// or rewording a page means working those sets out again.
Corpus kitchen() {
    Corpus c;
    c.add("Apple pie recipes", "http://pie.example/", "Bake a red apple pie with cinnamon.");
    c.add("Pear tart", "http://tart.example/", "A green pear tart; no apple needed.");
    c.add("Red wine", "http://wine.example/", "Red wine goes with pie, apple or pear.");
    c.add("Green tea", "http://tea.example/", "Tea, green and hot.");
    c.add("Cinnamon apple", "http://spice.example/", "Apple red cinnamon spice.");
    return c;
}

}  // namespace

class EngineMatchingTest : public QObject {
    Q_OBJECT

private slots:
    void searchSyntax_data();
    void searchSyntax();
    void corpusKeepsOnlyPagesAResultPageCanList();
    void bundledCorpusLoadsWhole();
};

void EngineMatchingTest::searchSyntax_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<Matching>("matching");
    QTest::addColumn<std::set<int>>("pages");
    const Matching d = Matching::Default;
    // Page 3 is the one page without the word; page 1 counts although its text says "no apple
    // needed".
    QTest::newRow("one word") << "apple" << d << std::set<int>{0, 1, 2, 4};
    QTest::newRow("any of two words") << "apple tea" << d << std::set<int>{0, 1, 2, 3, 4};
    QTest::newRow("letter case and punctuation") << "APPLE," << d << std::set<int>{0, 1, 2, 4};
    QTest::newRow("plural finds singular") << "pies" << d << std::set<int>{0, 2};
    QTest::newRow("singular finds plural") << "+recipe" << d << std::set<int>{0};
    QTest::newRow("both required") << "+apple +red" << d << std::set<int>{0, 2, 4};
    QTest::newRow("required and optional") << "+tea apple" << d << std::set<int>{3};
    // Pages 0, 2 and 4 hold both words and drop out, which leaves page 1.
    QTest::newRow("excluded") << "apple -red" << d << std::set<int>{1};
    QTest::newRow("required, excluded") << "+apple -pear" << d << std::set<int>{0, 4};
    QTest::newRow("exclusions alone find nothing") << "-apple" << d << std::set<int>{};
    // Page 0 says "red apple" and page 4 "Apple red", so this row and the next tell the two orders
    // apart.
    QTest::newRow("phrase in order") << "\"red apple\"" << d << std::set<int>{0};
    QTest::newRow("phrase other order") << "\"apple red\"" << d << std::set<int>{4};
    QTest::newRow("required phrase") << "+\"green pear\" apple" << d << std::set<int>{1};
    QTest::newRow("unclosed phrase runs to the end") << "\"red apple" << d << std::set<int>{0};
    // On page 0 the title ends in "recipes" and the text begins with "Bake", yet the two must not
    // join into a phrase.
    QTest::newRow("phrase does not span title and text")
        << "\"recipes bake\"" << d << std::set<int>{};
    QTest::newRow("title") << "title:apple" << d << std::set<int>{0, 4};
    QTest::newRow("title in any letter case") << "TITLE:Pear" << d << std::set<int>{1};
    // Page 2 is the one with "red" in its title; pages 0 and 4 have it in their text, which is not
    // enough.
    QTest::newRow("title required") << "+title:red pie" << d << std::set<int>{2};
    QTest::newRow("title excluded") << "apple -title:apple" << d << std::set<int>{1, 2};
    QTest::newRow("title phrase") << "title:\"green tea\"" << d << std::set<int>{3};
    QTest::newRow("empty") << "" << d << std::set<int>{};
    QTest::newRow("marks without words") << "+ - \"\" title:" << d << std::set<int>{};
    QTest::newRow("all words") << "apple red" << Matching::AllWords << std::set<int>{0, 2, 4};
    QTest::newRow("all words, excluded") << "apple -red" << Matching::AllWords << std::set<int>{1};
    // Under AnyWord the plus marks lose their force: either word will do and all five pages match.
    // The next row sends the same text under Default, where no page has both words.
    QTest::newRow("plus marks, any word")
        << "+apple +tea" << Matching::AnyWord << std::set<int>{0, 1, 2, 3, 4};
    QTest::newRow("plus marks, default") << "+apple +tea" << d << std::set<int>{};
    // Pages 0 and 4 mention cinnamon. The minus still removes them, although the plus is ignored
    // in this mode.
    QTest::newRow("any word still excludes")
        << "+apple -cinnamon" << Matching::AnyWord << std::set<int>{1, 2};
}

void EngineMatchingTest::searchSyntax() {
    QFETCH(QString, query);
    QFETCH(Matching, matching);
    QFETCH(std::set<int>, pages);
    const Corpus corpus = kitchen();
    const Query parsed = Query::parse(query.toStdString(), matching);
    // Collects the positions of all matching pages, so a page too many fails the comparison just
    // like a missing one.
    std::set<int> found;
    for (std::size_t i = 0; i < corpus.pages().size(); ++i) {
        if (parsed.matches(corpus.pages()[i])) {
            found.insert(static_cast<int>(i));
        }
    }
    QCOMPARE(found, pages);
}

void EngineMatchingTest::corpusKeepsOnlyPagesAResultPageCanList() {
    const Corpus corpus = Corpus::parse(
        "# comment line\n"
        "\n"
        "Kept\thttp://kept.example/a\tplain page\r\n"
        "Secure\thttps://secure.example/\tlisted as http\n"
        "Same page again\tHTTP://KEPT.example/a/\tonly letter case and a slash differ\n"
        "Same page by https\thttps://secure.example\tonly the scheme differs\n"
        "Two fields\thttp://two.example/\n"
        "Percent\thttp://pc.example/a%20b\treader would drop it\n"
        "Quote\thttp://q.example/\"x\tbreaks the anchor\n"
        "Ftp\tftp://ftp.example/\tnot a web page\n"
        "No host\thttp:///path\tnothing to visit\n"
        "Pages: many\thttp://marker.example/\ta marker in the title\n"
        "Marker text\thttp://marker2.example/\tsays No Results Found\n"
        "Extra\thttp://extra.example/\tdescription\tsurplus field\n");
    // The comment and the blank line are not counted as skipped. Of the twelve lines left, "Kept",
    // "Secure" and "Extra" stay and nine go.
    QCOMPARE(corpus.skipped(), std::size_t{9});
    QCOMPARE(corpus.pages().size(), std::size_t{3});
    // The first of several equal addresses wins and keeps its own spelling; the later one in
    // capitals with a closing slash is dropped.
    QCOMPARE(corpus.pages()[0].address, std::string("http://kept.example/a"));
    // The scheme was rewritten from https, and the later line without the closing slash counted as
    // the same page.
    QCOMPARE(corpus.pages()[1].address, std::string("http://secure.example/"));
    QCOMPARE(corpus.pages()[1].title, std::string("Secure"));
    // The surplus fourth field is cut off rather than costing the page its place.
    QCOMPARE(corpus.pages()[2].description, std::string("description"));

    // A control character inside a field would end a page line early.
    Corpus flat;
    // A hex escape takes in every hex digit that follows. The "h" is not one, so the control
    // character ends where it should; a text beginning with a to f would be swallowed.
    flat.add("Title\rwith break", "http://flat.example/", "text\x01here");
    QCOMPARE(flat.pages().front().title, std::string("Title with break"));
    QCOMPARE(flat.pages().front().description, std::string("text here"));
}

void EngineMatchingTest::bundledCorpusLoadsWhole() {
    QFile file(QStringLiteral(SKIMORA_ENGINES_CORPUS));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray bytes = file.readAll();
    // An upper limit of 4 MiB on the bundled file.
    QVERIFY(bytes.size() < 4 * 1024 * 1024);
    const Corpus corpus = Corpus::parse(std::string_view(bytes.constData(), bytes.size()));
    // The build script writes only lines the stand-in keeps.
    QCOMPARE(corpus.skipped(), std::size_t{0});
    // The bounds are loose on purpose of growth: a corpus of 3000 to 6000 pages passes, both ends
    // included.
    QVERIFY(corpus.pages().size() >= 3000);
    QVERIFY(corpus.pages().size() <= 6000);
}

// No application object is created, so nothing in these tests may depend on one.
QTEST_APPLESS_MAIN(EngineMatchingTest)
#include "tst_engine_matching.moc"
