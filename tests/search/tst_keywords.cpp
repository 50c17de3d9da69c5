/*
 * Checks keyword splitting, query normalizing, the blank and plus forms, and the query composed
 * for each engine. A slot ending in _data fills a table, and Qt Test runs the slot of the same
 * name without the suffix once per row, with QFETCH reading the cells by column name. Texts sit in
 * the tables as QByteArray, go to the tested functions as std::string and come back for QCOMPARE.
 * Two tests have no table: one compares normalizeQuery with a slow model, the other splits a
 * generated text.
 */
#include <QTest>

#include <string>
#include <vector>

#include "Keywords.h"

using namespace skimora;

// addColumn and QFETCH handle cells through Qt's meta-type system, so both enums are declared to
// it. The macro must stand outside any namespace, hence the qualified names.
Q_DECLARE_METATYPE(skimora::EngineId)
Q_DECLARE_METATYPE(skimora::SearchMode)

namespace {

// Copies by length, so a NUL inside the text survives into the comparison.
QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// Keeps order and empty entries, so a list holding one empty keyword stays different from an empty
// list.
QByteArrayList list(const std::vector<std::string>& v) {
    QByteArrayList out;
    for (const std::string& s : v) {
        out << bytes(s);
    }
    return out;
}

std::vector<std::string> strings(const QByteArrayList& l) {
    std::vector<std::string> out;
    for (const QByteArray& b : l) {
        out.push_back(b.toStdString());
    }
    return out;
}

// The blank collapse as the search text is known to be cleaned: delete one blank of the first
// pair of blanks, then look again from the start.
std::string collapseOneByOne(std::string t) {
    // Each pass shortens the text by one, so the loop ends: three blanks become two, then one.
    for (std::size_t at = t.find("  "); at != std::string::npos; at = t.find("  ")) {
        t.erase(at, 1);
    }
    return t;
}

}  // namespace

// Qt Test finds the tests as private slots and pairs each with its table by name, so a test and
// its _data slot must be renamed together.
class TestKeywords : public QObject {
    Q_OBJECT

private slots:
    void splitsKeywords_data();
    void splitsKeywords();
    void normalizesQuery_data();
    void normalizesQuery();
    void collapseMatchesPairByPairDeletion();
    void keepsEveryKeyword();
    void buildsForms_data();
    void buildsForms();
    void composesPerEngine_data();
    void composesPerEngine();
};

void TestKeywords::splitsKeywords_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("keywords");

    QTest::newRow("blank runs") << QByteArray("  red   green  ") << QByteArrayList{"red", "green"};
    QTest::newRow("one keyword") << QByteArray("fish") << QByteArrayList{"fish"};
    // A text without keywords gives one empty keyword, not an empty list. The empty-text rows of
    // composesPerEngine build on this.
    QTest::newRow("empty") << QByteArray() << QByteArrayList{""};
    QTest::newRow("only blanks and controls") << QByteArray(" \t\r\n  \x01") << QByteArrayList{""};
    QTest::newRow("controls trimmed at the ends")
        << QByteArray("\t\n red green\r\n") << QByteArrayList{"red", "green"};
    // A tab is trimmed at the ends of the text but does not separate keywords inside it.
    QTest::newRow("tab inside stays")
        << QByteArray("red\tgreen blue") << QByteArrayList{"red\tgreen", "blue"};
    // Trimming applies to the whole text and not to each piece, so a lone tab between blanks
    // survives.
    QTest::newRow("tab between blanks is a keyword")
        << QByteArray("red \t green") << QByteArrayList{"red", "\t", "green"};
    // The explicit lengths are needed because a literal passed without one would end at the NUL.
    QTest::newRow("NUL inside stays")
        << QByteArray("a\0b c", 5) << QByteArrayList{QByteArray("a\0b", 3), "c"};
    // These bytes are negative where char is signed, so a plain signed comparison with the blank
    // would wrongly trim the final \xa0.
    QTest::newRow("bytes above 127 are not trimmed")
        << QByteArray("\xc3\xa9t\xc3\xa9 \xa0") << QByteArrayList{"\xc3\xa9t\xc3\xa9", "\xa0"};
    // Quotes do not group: the blank between b and c still splits.
    QTest::newRow("plus and quotes kept")
        << QByteArray("+a \"b c\"") << QByteArrayList{"+a", "\"b", "c\""};
}

void TestKeywords::splitsKeywords() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, keywords);
    QCOMPARE(list(splitKeywords(text.toStdString())), keywords);
}

void TestKeywords::normalizesQuery_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("normal");

    QTest::newRow("advanced box") << QByteArray("  a  +b ") << QByteArray("a +b");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("only blanks") << QByteArray("     ") << QByteArray();
    QTest::newRow("long run") << QByteArray("a          b") << QByteArray("a b");
    // Here " \t " holds no two adjacent blanks, so nothing collapses.
    QTest::newRow("tabs inside untouched")
        << QByteArray("a\t\tb \t c") << QByteArray("a\t\tb \t c");
    // \x1f and the newline go, but \x7f stays although it is a control character too.
    QTest::newRow("controls trimmed")
        << QByteArray("\x1f(a OR b)\x7f\n") << QByteArray("(a OR b)\x7f");
}

void TestKeywords::normalizesQuery() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, normal);
    QCOMPARE(bytes(normalizeQuery(text.toStdString())), normal);
}

void TestKeywords::collapseMatchesPairByPairDeletion() {
    // Every text of up to seven characters over blank, tab and a letter, framed by letters
    // so that trimming leaves the inside to the collapse.
    const std::string alphabet = " \ta";
    // One buffer shared by the whole recursion; each level pushes a character and pops it again,
    // so its length equals depth.
    std::string inside;
    // The lambda receives itself as self because it cannot use its own name while its type is
    // being deduced. Depths 0 to 7 over three characters give 3280 texts.
    const auto visit = [&](auto&& self, int depth) -> void {
        const std::string text = "x" + inside + "y";
        QCOMPARE(bytes(normalizeQuery(text)), bytes(collapseOneByOne(text)));
        if (depth == 7) {
            return;
        }
        for (char c : alphabet) {
            inside.push_back(c);
            self(self, depth + 1);
            inside.pop_back();
            // A failed QCOMPARE returns from just one call of the lambda, so each level checks the
            // flag to unwind instead of trying further texts.
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    };
    visit(visit, 0);
}

void TestKeywords::keepsEveryKeyword() {
    std::string text;
    QByteArrayList expected;
    // Two blanks precede each keyword, the first included, so the split must skip a leading run
    // and keep k1 to k60 in order.
    for (int i = 1; i <= 60; ++i) {
        const std::string keyword = std::string("k").append(std::to_string(i));
        text.append("  ").append(keyword);
        expected << bytes(keyword);
    }
    QCOMPARE(list(splitKeywords(text)), expected);
}

void TestKeywords::buildsForms_data() {
    QTest::addColumn<QByteArrayList>("keywords");
    QTest::addColumn<QByteArray>("spaced");
    QTest::addColumn<QByteArray>("plus");

    // The separator goes before every keyword, the first too, which gives the spaced form its
    // leading blank.
    QTest::newRow("two") << QByteArrayList{"red", "green"} << QByteArray(" red green")
                         << QByteArray("+red +green");
    QTest::newRow("one") << QByteArrayList{"fish"} << QByteArray(" fish") << QByteArray("+fish");
    QTest::newRow("one empty") << QByteArrayList{""} << QByteArray(" ") << QByteArray("+");
    // A plus already in the keyword is kept, so "+b" becomes "++b".
    QTest::newRow("three") << QByteArrayList{"a", "+b", "c\td"} << QByteArray(" a +b c\td")
                           << QByteArray("+a ++b +c\td");
}

void TestKeywords::buildsForms() {
    QFETCH(QByteArrayList, keywords);
    QFETCH(QByteArray, spaced);
    QFETCH(QByteArray, plus);
    QCOMPARE(bytes(spacedForm(strings(keywords))), spaced);
    QCOMPARE(bytes(plusForm(strings(keywords))), plus);
}

// Rows fill both text and advanced, mostly with different content, so a query built from the wrong
// input for the mode shows up.
void TestKeywords::composesPerEngine_data() {
    QTest::addColumn<EngineId>("engine");
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("advanced");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("modeNumber");

    using E = EngineId;
    const SearchMode any = SearchMode::Any;
    const SearchMode all = SearchMode::All;
    const SearchMode adv = SearchMode::Advanced;
    const QByteArray rg = "red green";
    const QByteArray spaced = " red green";
    const QByteArray plus = "+red +green";
    const QByteArray box = "  a  +b ";

    QTest::newRow("any infoseek") << E::Infoseek << any << rg << box << spaced << 0;
    QTest::newRow("any altavista") << E::AltaVista << any << rg << box << spaced << 0;
    QTest::newRow("any excite") << E::Excite << any << rg << box << spaced << 0;
    QTest::newRow("any hotbot") << E::HotBot << any << rg << box << spaced << 0;
    QTest::newRow("any lycos") << E::Lycos << any << rg << box << spaced << 0;
    // For Any, WebCrawler and Yahoo expect the plus form where the other five expect the spaced
    // form.
    QTest::newRow("any webcrawler") << E::WebCrawler << any << rg << box << plus << 0;
    QTest::newRow("any yahoo") << E::Yahoo << any << rg << box << plus << 0;

    QTest::newRow("all infoseek fish")
        << E::Infoseek << all << QByteArray("fish") << box << QByteArray("+fish") << 0;
    // HotBot takes the spaced form even for All and carries the choice in mode number 1; Lycos and
    // Yahoo pair 1 with the plus form.
    QTest::newRow("all hotbot fish")
        << E::HotBot << all << QByteArray("fish") << box << QByteArray(" fish") << 1;
    QTest::newRow("all lycos fish")
        << E::Lycos << all << QByteArray("fish") << box << QByteArray("+fish") << 1;
    QTest::newRow("all yahoo fish")
        << E::Yahoo << all << QByteArray("fish") << box << QByteArray("+fish") << 1;
    QTest::newRow("all altavista") << E::AltaVista << all << rg << box << plus << 0;
    QTest::newRow("all excite") << E::Excite << all << rg << box << plus << 0;
    QTest::newRow("all webcrawler") << E::WebCrawler << all << rg << box << plus << 0;
    // The single empty keyword from splitKeywords still gets its prefix, leaving a bare plus.
    QTest::newRow("all empty text")
        << E::Infoseek << all << QByteArray() << box << QByteArray("+") << 0;
    QTest::newRow("any empty text")
        << E::Excite << any << QByteArray() << box << QByteArray(" ") << 0;

    QTest::newRow("advanced infoseek")
        << E::Infoseek << adv << rg << box << QByteArray("a +b") << 0;
    // An empty advanced text gives an empty query; the keywords are not used in its place.
    QTest::newRow("advanced infoseek empty")
        << E::Infoseek << adv << rg << QByteArray() << QByteArray() << 0;
    QTest::newRow("advanced altavista")
        << E::AltaVista << adv << rg << box << QByteArray("a +b") << 0;
    QTest::newRow("advanced excite") << E::Excite << adv << rg << box << QByteArray("a +b") << 0;
    QTest::newRow("advanced webcrawler")
        << E::WebCrawler << adv << rg << box << QByteArray("a +b") << 0;
    // HotBot, Lycos and Yahoo expect mode number 2 for Advanced, the other four 0.
    QTest::newRow("advanced hotbot") << E::HotBot << adv << rg << box << QByteArray("a +b") << 2;
    QTest::newRow("advanced lycos") << E::Lycos << adv << rg << box << QByteArray("a +b") << 2;
    QTest::newRow("advanced yahoo")
        << E::Yahoo << adv << rg << QByteArray("\tx  (y)\n") << QByteArray("x (y)") << 2;
}

void TestKeywords::composesPerEngine() {
    QFETCH(EngineId, engine);
    QFETCH(SearchMode, mode);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, advanced);
    QFETCH(QByteArray, query);
    QFETCH(int, modeNumber);
    // Keywords are split in every mode, while the advanced text is passed raw and comes back
    // trimmed and collapsed.
    const EngineQuery q =
        composeQuery(engine, mode, splitKeywords(text.toStdString()), advanced.toStdString());
    QCOMPARE(bytes(q.query), query);
    QCOMPARE(q.mode, modeNumber);
}

// Generates a main without an application object. The moc include below is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestKeywords)
#include "tst_keywords.moc"
