/*
 * Checks the text tools that page reading rests on: searches that return 1-based positions, cuts
 * by position or delimiter, number conversion and the walk over a page's lines. Where a table of
 * examples is not enough, results are compared with plain character-by-character definitions, over
 * texts of many lengths with a marker or a break at every place. Those definitions must stay
 * independent of the functions they judge, or a shared error would pass. Tables hold QByteArray
 * values, which can carry NUL and high bytes, and the tests turn them into std::string for the
 * calls.
 */
#include <QTest>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "PageLines.h"
#include "ReaderDesk.h"
#include "TextCuts.h"
#include "support/PageText.h"

using namespace skimora;
using skimora::test::bytes;
using skimora::test::latin1;
using skimora::test::linesOf;

namespace {

// Markers of several lengths, one longer than 32 bytes, exact and in any letter case,
// with letters and other bytes at their ends.
struct Marker {
    std::string_view text;
    // With this set, text must hold no lower-case letter: posOfAny raises the line but not the
    // marker, so a marker letter from a to z could never match.
    bool anyCase = false;
};
// The order is part of the tests, since the position lists in lineMarks_data give one place per
// entry in this order. The lengths are 16, 6, 16 and 43 characters.
constexpr std::array<Marker, 4> kProbe = {{
    {"No Results Found"},
    {"Pages:"},
    {"<A HREF=\"HTTP://", true},
    {"SITE MATCHES FOR ALL OF THE WORDS, IN ORDER", true},
}};

// What the two searches say of the line, for every marker of kProbe.
QList<Pos> searched(std::string_view line) {
    QList<Pos> at;
    for (const Marker& m : kProbe) {
        at << (m.anyCase ? posOfAny(m.text, line) : posOf(m.text, line));
    }
    return at;
}

// The definition of the searches, start by start and character by character: the C library's
// toupper raises the letters a to z alone in the "C" locale the tests run in.
Pos definedPos(std::string_view x, std::string_view t, bool anyCase) {
    // Adding to i avoids the unsigned wrap that subtracting the sizes would give for a longer x:
    // for "ABCD" in "ABC" the loop ends at once, as 4 <= 3 is false. An empty x fits at i = 0 even
    // in an empty text and gives 1.
    for (std::size_t i = 0; i + x.size() <= t.size(); ++i) {
        std::size_t k = 0;
        // Only the character of t is raised; x is taken as it stands. The casts are needed because
        // toupper is undefined for negative values other than EOF, and bytes above 0x7f are
        // negative where char is signed.
        while (k < x.size() && (anyCase ? std::toupper(static_cast<unsigned char>(t[i + k])) ==
                                              static_cast<unsigned char>(x[k])
                                        : t[i + k] == x[k])) {
            ++k;
        }
        if (k == x.size()) {
            // Positions count from 1, which leaves 0 free to mean absent.
            return static_cast<Pos>(i) + 1;
        }
    }
    return 0;
}

QList<Pos> defined(std::string_view line) {
    QList<Pos> at;
    for (const Marker& m : kProbe) {
        at << definedPos(m.text, line, m.anyCase);
    }
    return at;
}

// Lines around the one examined, holding every marker, so that an occurrence ahead of it or
// behind it would show if a search of the line looked past its ends.
const std::string kBefore = "Pages: No Results Found <a href=\"http://x/\">\r\n";
const std::string kAfter =
    "\nSITE MATCHES FOR ALL OF THE WORDS, IN ORDER Pages:<A HREF=\"HTTP://\rNo Results Found";

// The searches of `line` as the readers meet it: walked from a page between kBefore and
// kAfter. -2 stands in when another line's searches differ from their definition.
QList<Pos> searchedOnItsPage(std::string_view line) {
    // kBefore is one line with its CR LF and kAfter starts with LF, so the examined line is the
    // second one walked, even when it is empty. This holds only for a line without CR, LF or NUL,
    // which would split it or end the page.
    const std::string page = kBefore + std::string(line) + kAfter;
    QList<Pos> at;
    int n = 0;
    for (const std::string_view l : PageLines(page)) {
        const QList<Pos> found = searched(l);
        if (n++ == 1) {
            at = found;
        } else if (found != defined(l)) {
            at << -2;
        }
    }
    return at;
}

// The extreme starts and counts show whether a cut adds or subtracts without overflowing.
constexpr Pos kHuge = std::numeric_limits<Pos>::max();
constexpr Pos kLowest = std::numeric_limits<Pos>::min();

}  // namespace

class TestTextCuts : public QObject {
    Q_OBJECT

private slots:
    void searches_data();
    void searches();
    void searchInLongText();
    void upperAsciiRaisesOnlyAsciiLetters();
    void lineMarks_data();
    void lineMarks();
    void lineMarksAtEveryPlaceAndLength();
    void cuts_data();
    void cuts();
    void noCommasAndTrimmed_data();
    void noCommasAndTrimmed();
    void toNumberAccepts_data();
    void toNumberAccepts();
    void toNumberRefuses_data();
    void toNumberRefuses();
    void pageLinesSplit_data();
    void pageLinesSplit();
    void pageLinesSplitAtEveryPlace();
    void walkedLinesAreViewsOfTheText();
};

void TestTextCuts::searches_data() {
    QTest::addColumn<QByteArray>("x");
    QTest::addColumn<QByteArray>("t");
    QTest::addColumn<int>("exact");  // posOf
    QTest::addColumn<int>("any");    // posOfAny

    QTest::newRow("at start") << QByteArray("AB") << QByteArray("ABC") << 1 << 1;
    QTest::newRow("at end") << QByteArray("BC") << QByteArray("ABC") << 2 << 2;
    QTest::newRow("whole text") << QByteArray("ABC") << QByteArray("ABC") << 1 << 1;
    QTest::newRow("absent") << QByteArray("X") << QByteArray("ABC") << 0 << 0;
    QTest::newRow("longer than text") << QByteArray("ABCD") << QByteArray("ABC") << 0 << 0;
    QTest::newRow("in empty text") << QByteArray("A") << QByteArray() << 0 << 0;
    QTest::newRow("first of several") << QByteArray("AB") << QByteArray("xABxAB") << 2 << 2;
    QTest::newRow("after a partial match") << QByteArray("AAB") << QByteArray("AAAB") << 2 << 2;
    QTest::newRow("case decides for posOf only")
        << QByteArray("HREF") << QByteArray("a href") << 0 << 3;
    QTest::newRow("mixed case") << QByteArray("</B>") << QByteArray("x</b></B>") << 6 << 2;
    // At character 3 the raised text reads SITS, which fails on its last letter; the match begins
    // at 6. A search that jumps ahead after a partial match must not pass it.
    QTest::newRow("upper and lower first letters interleaved")
        << QByteArray("SITE") << QByteArray("sSsitSite") << 0 << 6;
    QTest::newRow("only a to z are raised") << QByteArray("\xc9") << QByteArray("\xe9") << 0 << 0;
    // The two brackets differ by 0x20, just as a letter's two cases do, so raising by clearing
    // that bit without a range check would match them.
    QTest::newRow("brackets are not letters") << QByteArray("[") << QByteArray("{") << 0 << 0;
    QTest::newRow("high bytes match themselves")
        << QByteArray("\xe9X") << QByteArray("a\xe9x") << 0 << 2;
    QTest::newRow("a lower-case letter sought matches in no case")
        << QByteArray("href") << QByteArray("a href HREF") << 3 << 0;
    QTest::newRow("the empty text stands at the start")
        << QByteArray() << QByteArray("abc") << 1 << 1;
    QTest::newRow("the empty text in the empty text") << QByteArray() << QByteArray() << 1 << 1;
}

void TestTextCuts::searches() {
    QFETCH(QByteArray, x);
    QFETCH(QByteArray, t);
    QFETCH(int, exact);
    QFETCH(int, any);
    // The temporaries made by toStdString live until the end of the full expression, long enough
    // for searches that take views.
    QCOMPARE(posOf(x.toStdString(), t.toStdString()), Pos{exact});
    QCOMPARE(posOfAny(x.toStdString(), t.toStdString()), Pos{any});
    // posOfAny is posOf on the upper-cased text.
    QCOMPARE(posOfAny(x.toStdString(), t.toStdString()),
             posOf(x.toStdString(), upperAscii(t.toStdString())));
}

void TestTextCuts::searchInLongText() {
    // One letter case of the first character on every position, the other nowhere: the search
    // must still find the one match at the very end.
    std::string t(1 << 20, 'S');
    t += "site matches for";
    // Every S ahead of the end begins a match that fails on its second letter. The lower-case text
    // starts after 1,048,576 of them, so its position is 1,048,577.
    QCOMPARE(posOfAny("SITE MATCHES FOR", t), Pos{(1 << 20) + 1});
    std::string lower(1 << 20, 's');
    // Here each character is a candidate once raised, yet none leads to a match, so the search has
    // to run to the end and give 0.
    QCOMPARE(posOfAny("SITE MATCHES FOR", lower), Pos{0});
}

void TestTextCuts::lineMarks_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<Pos>>("at");  // of kNothing, kPages, kAnchor, kLong

    // Forty dots share no character with the markers and put what follows at position 41, beyond
    // the first 32 bytes.
    const QByteArray pad(40, '.');
    QTest::newRow("empty") << QByteArray() << QList<Pos>{0, 0, 0, 0};
    QTest::newRow("shorter than every marker") << QByteArray("Pages") << QList<Pos>{0, 0, 0, 0};
    QTest::newRow("the marker alone") << QByteArray("Pages:") << QList<Pos>{0, 1, 0, 0};
    QTest::newRow("first of two occurrences")
        << pad + "Pages:" + pad + "Pages:" << QList<Pos>{0, 41, 0, 0};
    QTest::newRow("first of two in one block")
        << pad + "Pages:Pages:<a href=\"http://<A HREF=\"HTTP://" + pad << QList<Pos>{0, 41, 53, 0};
    QTest::newRow("exact marker in other case")
        << pad + "no results found" + pad << QList<Pos>{0, 0, 0, 0};
    QTest::newRow("any-case marker in lower case")
        << pad + "<a href=\"http://x/\">" + pad << QList<Pos>{0, 0, 41, 0};
    // The first and last characters of both markers are right and one in between is wrong, so a
    // search that compares the ends alone would report them.
    QTest::newRow("ends in place, middle wrong")
        << pad + "No Results Fou d<A HREF=\"HTTX://" + pad << QList<Pos>{0, 0, 0, 0};
    QTest::newRow("markers overlapping")
        << QByteArray("<A HREF=\"HTTP://No Results Found/Pages:") << QList<Pos>{17, 34, 1, 0};
    QTest::newRow("cut by the line's end")
        << pad + pad + "No Results Foun" << QList<Pos>{0, 0, 0, 0};
    QTest::newRow("at the very end of a long line")
        << pad + pad + pad + "site matches for all of the words, in order"
        << QList<Pos>{0, 0, 0, 121};
    // The places add up from the lengths: 41, then 41 + 16 + 40 = 97, 97 + 6 = 103 and 103 + 16 +
    // 40 = 159.
    QTest::newRow("all four, long line")
        << pad + "No Results Found" + pad + "Pages:" + "<A HREF=\"HTTP://" + pad +
               "SITE MATCHES FOR ALL OF THE WORDS, IN ORDER" + pad
        << QList<Pos>{41, 97, 103, 159};
}

void TestTextCuts::lineMarks() {
    QFETCH(QByteArray, line);
    QFETCH(QList<Pos>, at);
    const std::string text = line.toStdString();
    QCOMPARE(searchedOnItsPage(text), at);
    QCOMPARE(searched(text), at);
    // The definition is held against the hand-written positions too, which the exhaustive test
    // below relies on when it uses it as the yardstick.
    QCOMPARE(defined(text), at);
}

void TestTextCuts::lineMarksAtEveryPlaceAndLength() {
    // Lines of every length up to several blocks, each marker at every place, in a filler full
    // of the markers' first and last characters; a near miss ahead of it where there is room.
    const std::string filler = "N dP<:S/Ex:R ";
    for (std::size_t length = 0; length <= 160; ++length) {
        std::string base;
        for (std::size_t i = 0; i < length; ++i) {
            // The filler has 13 characters. Since 7 and 13 share no divisor, any 13 places in a
            // row use all of them, and length shifts where the pattern starts.
            base += filler[(i * 7 + length) % filler.size()];
        }
        QCOMPARE(searchedOnItsPage(base), defined(base));
        for (std::size_t k = 0; k < kProbe.size(); ++k) {
            const Marker& m = kProbe[k];
            std::string marker(m.text);
            if (m.anyCase) {
                // In the 43-character marker, index 21 is the O of OF, so the line holds a
                // mixed-case occurrence that an exact search would miss.
                marker[marker.size() / 2] =
                    static_cast<char>(std::tolower(marker[marker.size() / 2]));
            }
            std::string miss = marker;
            // The near miss keeps the marker's length and its first and last characters. No marker
            // holds a #, so it can't match.
            miss[1] = '#';
            // The marker replaces filler and does not lengthen the line, so its last place ends
            // exactly at the line's end.
            for (std::size_t at = 0; at + marker.size() <= length; ++at) {
                std::string line = base;
                line.replace(at, marker.size(), marker);
                if (at >= miss.size()) {
                    line.replace(at - miss.size(), miss.size(), miss);
                }
                const QList<Pos> expected = defined(line);
                // The definition is tested as well: at counts from 0, so the marker must be
                // reported at at + 1. This also fails if filler or near miss ever formed an
                // earlier match.
                if (searchedOnItsPage(line) != expected || searched(line) != expected ||
                    expected[static_cast<qsizetype>(k)] != static_cast<Pos>(at) + 1) {
                    QFAIL(qPrintable(QString("length %1, \"%2\" at %3: %4")
                                         .arg(length)
                                         .arg(QString::fromStdString(marker))
                                         .arg(at)
                                         .arg(QString::fromStdString(line))));
                }
            }
        }
    }
}

void TestTextCuts::upperAsciiRaisesOnlyAsciiLetters() {
    // The backquote and the brace are the neighbours of a and z, the at sign and the bracket those
    // of A and Z. A range check off by one would change them.
    const std::string in = "az AZ 09 `{@[ \xe0\xff\x7f mIxEd";
    QCOMPARE(bytes(upperAscii(in)), QByteArray("AZ AZ 09 `{@[ \xe0\xff\x7f MIXED"));
    QCOMPARE(bytes(upperAscii("")), QByteArray());
}

// The cuts are made while the table is filled, and cuts() only compares the results. A cut that
// throws or crashes therefore does so in this slot and not under its row's name.
void TestTextCuts::cuts_data() {
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("expected");

    const std::string_view t = "abcdef";
    QTest::newRow("from: start 1") << bytes(textFrom(t, 1)) << QByteArray("abcdef");
    QTest::newRow("from: start 3") << bytes(textFrom(t, 3)) << QByteArray("cdef");
    QTest::newRow("from: last") << bytes(textFrom(t, 6)) << QByteArray("f");
    QTest::newRow("from: below 1 counts as 1") << bytes(textFrom(t, -5)) << QByteArray("abcdef");
    QTest::newRow("from: 0 counts as 1") << bytes(textFrom(t, 0)) << QByteArray("abcdef");
    QTest::newRow("from: lowest start") << bytes(textFrom(t, kLowest)) << QByteArray("abcdef");
    QTest::newRow("from: one beyond the end") << bytes(textFrom(t, 7)) << QByteArray();
    QTest::newRow("from: far beyond the end") << bytes(textFrom(t, kHuge)) << QByteArray();
    QTest::newRow("from: empty text") << bytes(textFrom("", 1)) << QByteArray();

    QTest::newRow("count: within") << bytes(textFrom(t, 2, 3)) << QByteArray("bcd");
    QTest::newRow("count: past the end") << bytes(textFrom(t, 4, 10)) << QByteArray("def");
    // Adding the start of 4 to the largest count would overflow, so the count has to be limited by
    // the characters left.
    QTest::newRow("count: largest") << bytes(textFrom(t, 4, kHuge)) << QByteArray("def");
    QTest::newRow("count: 0") << bytes(textFrom(t, 2, 0)) << QByteArray();
    QTest::newRow("count: negative") << bytes(textFrom(t, 2, -3)) << QByteArray();
    QTest::newRow("count: lowest") << bytes(textFrom(t, 2, kLowest)) << QByteArray();
    // The count applies from the raised start: two characters from 1 on give "ab". Counted from -9
    // they would end before the text begins.
    QTest::newRow("count: start below 1") << bytes(textFrom(t, -9, 2)) << QByteArray("ab");
    QTest::newRow("count: start beyond") << bytes(textFrom(t, 9, 2)) << QByteArray();

    const std::string_view q = "http://x/\">Title</a>";
    QTest::newRow("before: first delimiter") << bytes(textBefore("a-b-c", "-")) << QByteArray("a");
    QTest::newRow("before: quote") << bytes(textBefore(q, "\"")) << QByteArray("http://x/");
    // A missing delimiter gives an empty text and not the whole one. A delimiter at the start
    // gives the same, so callers can't tell the two apart.
    QTest::newRow("before: delimiter missing gives empty")
        << bytes(textBefore("abc", "\"")) << QByteArray();
    QTest::newRow("before: delimiter at start") << bytes(textBefore("\"abc", "\"")) << QByteArray();
    QTest::newRow("before: case decides") << bytes(textBefore(q, "</A>")) << QByteArray();
    QTest::newRow("before: multi-character delimiter")
        << bytes(textBefore(q, "</a>")) << QByteArray("http://x/\">Title");

    QTest::newRow("before any: other case")
        << bytes(textBeforeAny("Bold</b> more</B>", "</B>")) << QByteArray("Bold");
    QTest::newRow("before any: missing gives empty")
        << bytes(textBeforeAny("Bold", "</B>")) << QByteArray();
}

void TestTextCuts::cuts() {
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, expected);
    QCOMPARE(result, expected);
}

void TestTextCuts::noCommasAndTrimmed_data() {
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("commas: thousands") << bytes(noCommas("1,234,567")) << QByteArray("1234567");
    QTest::newRow("commas: only commas") << bytes(noCommas(",,,")) << QByteArray();
    QTest::newRow("commas: none") << bytes(noCommas("a b")) << QByteArray("a b");
    // Blanks and control characters go at both ends only; the blank between 12 and 3 stays.
    QTest::newRow("trim: blanks and controls")
        << bytes(trimmed(" \t\r\x01 12 3\n\x1f ")) << QByteArray("12 3");
    QTest::newRow("trim: all blank") << bytes(trimmed("  \t ")) << QByteArray();
    // Where char is signed, 0xa0 is negative, and a plain comparison with the blank would trim it
    // as a control character.
    QTest::newRow("trim: DEL and high bytes stay") << bytes(trimmed("\x7f"
                                                                    "x\xa0"))
                                                   << QByteArray("\x7fx\xa0");
}

void TestTextCuts::noCommasAndTrimmed() {
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, expected);
    QCOMPARE(result, expected);
}

void TestTextCuts::toNumberAccepts_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("digits") << QByteArray("1234") << 1234;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("leading blanks") << QByteArray("   42") << 42;
    QTest::newRow("plus") << QByteArray("+8") << 8;
    QTest::newRow("minus") << QByteArray("-8") << -8;
    QTest::newRow("blanks then sign") << QByteArray("  -0") << 0;
    QTest::newRow("largest") << QByteArray("2147483647") << std::numeric_limits<int>::max();
    // The lowest value has no positive counterpart in 32 bits, so reading the digits first and
    // negating them afterwards would overflow.
    QTest::newRow("lowest") << QByteArray("-2147483648") << std::numeric_limits<int>::min();
    QTest::newRow("lowest with zeros")
        << QByteArray("-0002147483648") << std::numeric_limits<int>::min();
}

void TestTextCuts::toNumberAccepts() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(toNumber(text.toStdString()), std::int32_t{value});
}

void TestTextCuts::toNumberRefuses_data() {
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blanks only") << QByteArray("   ");
    QTest::newRow("sign only") << QByteArray("-");
    // Blanks are accepted ahead of a number but not behind it, so text cut from a page has to be
    // trimmed before conversion.
    QTest::newRow("trailing blank") << QByteArray("12 ");
    QTest::newRow("leading tab") << QByteArray("\t12");
    QTest::newRow("blank after sign") << QByteArray("- 1");
    QTest::newRow("two signs") << QByteArray("+-1");
    QTest::newRow("comma") << QByteArray("1,234");
    QTest::newRow("word after") << QByteArray("1234 pages");
    QTest::newRow("letters") << QByteArray("lots");
    QTest::newRow("hex") << QByteArray("0x10");
    QTest::newRow("decimal point") << QByteArray("1.5");
    QTest::newRow("one above largest") << QByteArray("2147483648");
    QTest::newRow("one below lowest") << QByteArray("-2147483649");
    QTest::newRow("far too long") << QByteArray("99999999999999999999999");
    QTest::newRow("high byte") << QByteArray("12\xb2");
}

void TestTextCuts::toNumberRefuses() {
    QFETCH(QByteArray, text);
    try {
        toNumber(text.toStdString());
        QFAIL("the text was accepted");
    } catch (const ConversionError& e) {
        // The message quotes the whole text, unchanged, in single quotes. It is read back as a C
        // string, so a row holding a NUL would be cut short here.
        QCOMPARE(QByteArray(e.what()), "'" + text + "' is not a valid integer value");
    }
}

void TestTextCuts::pageLinesSplit_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("lines");

    using L = QByteArrayList;
    QTest::newRow("empty text") << QByteArray() << L{};
    QTest::newRow("no break") << QByteArray("abc") << L{"abc"};
    QTest::newRow("LF") << QByteArray("a\nb") << L{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb") << L{"a", "b"};
    QTest::newRow("CR LF is one break") << QByteArray("a\r\nb") << L{"a", "b"};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << L{"a", "", "b"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << L{"a", "", "b"};
    QTest::newRow("final break adds no line") << QByteArray("a\r\n") << L{"a"};
    QTest::newRow("lone break") << QByteArray("\n") << L{""};
    QTest::newRow("blank lines kept") << QByteArray("\n\na") << L{"", "", "a"};
    // The explicit length of 7 is needed, as the constructor would otherwise stop at the NUL and
    // the row would test nothing behind it.
    QTest::newRow("NUL ends the text") << QByteArray("a\nb\0c\nd", 7) << L{"a", "b"};
    QTest::newRow("NUL first") << QByteArray("\0abc", 4) << L{};
    QTest::newRow("NUL after a break") << QByteArray("a\n\0b", 4) << L{"a"};
    QTest::newRow("other controls stay") << QByteArray("a\tb\x0c") << L{"a\tb\x0c"};
    QTest::newRow("no final break") << QByteArray("a\r\nb\nc") << L{"a", "b", "c"};
    QTest::newRow("final CR") << QByteArray("a\nb\r") << L{"a", "b"};
    QTest::newRow("final CR CR") << QByteArray("a\r\r") << L{"a", ""};
    // The six characters make four breaks: CR LF, CR, CR LF and LF. Each ends an empty line, and
    // nothing follows the last.
    QTest::newRow("breaks only") << QByteArray("\r\n\r\r\n\n") << L{"", "", "", ""};
    const QByteArray longLine(70, 'x');  // longer than any break or marker
    QTest::newRow("long lines, every break")
        << longLine + "\r\n" + longLine + "\n" + longLine + "\r" + longLine
        << L{longLine, longLine, longLine, longLine};
    QTest::newRow("NUL in a long line")
        << longLine + "\n" + longLine + QByteArray("\0", 1) + longLine << L{longLine, longLine};
    // The first CR is at index 31 and its LF at 32, the second pair at 63 and 64. Both straddle a
    // 32-byte boundary, where a split working in blocks could take them for two breaks.
    QTest::newRow("CR LF across a block's end")
        << QByteArray(31, 'a') + "\r\n" + QByteArray(30, 'b') + "\r\n"
        << L{QByteArray(31, 'a'), QByteArray(30, 'b')};
}

void TestTextCuts::pageLinesSplit() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, lines);
    // The page needs a name: the lines are views into it and must not outlive it.
    const std::string page = text.toStdString();
    QCOMPARE(linesOf(PageLines(page)), lines);
}

namespace {

// The definition of the split, a character at a time: the text up to its first NUL, each
// line ended by CR LF, CR or LF.
QByteArrayList splitOneByOne(std::string_view text) {
    // With no NUL, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    QByteArrayList lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n') {
            ++j;
        }
        lines << bytes(text.substr(i, j - i));
        // Only a CR takes a following LF with it; LF CR remains two breaks with an empty line
        // between them.
        if (j < text.size() && text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') {
            ++j;
        }
        // After a final break i equals the size, so no empty line is added. Without one, j is
        // already the size and i ends one beyond it, which also stops the loop.
        i = j + 1;
    }
    return lines;
}

}  // namespace

void TestTextCuts::pageLinesSplitAtEveryPlace() {
    // Texts of every length over several vector blocks, each with a CR, a LF, a CR LF, a LF CR
    // or a NUL at every place, on a filler that holds the other breaks too.
    const std::array<std::string_view, 5> breaks = {"\r", "\n", "\r\n", "\n\r", {"\0", 1}};
    for (std::size_t length = 0; length <= 100; ++length) {
        std::string base;
        for (std::size_t i = 0; i < length; ++i) {
            // In a base of 100 characters LF stands at indexes 36 and 73 and CR at 52, with
            // letters elsewhere.
            base += i % 37 == 36 ? '\n' : i % 53 == 52 ? '\r' : static_cast<char>('a' + i % 26);
        }
        QCOMPARE(linesOf(PageLines(base)), splitOneByOne(base));
        for (std::string_view br : breaks) {
            for (std::size_t at = 0; at <= length; ++at) {
                std::string text = base;
                // The break is inserted and not written over the base, so it can join one already
                // there: an LF put at 53 follows the CR at 52, and the two must count as one
                // break.
                text.insert(at, br);
                if (linesOf(PageLines(text)) != splitOneByOne(text)) {
                    // The break is reported by the code of its first character, so 13 stands for
                    // CR and for CR LF alike.
                    QFAIL(qPrintable(
                        QString("length %1, break %2 at %3").arg(length).arg(int(br[0])).arg(at)));
                }
            }
        }
    }
}

void TestTextCuts::walkedLinesAreViewsOfTheText() {
    const std::string text = "one\r\ntwo\rthree";
    const PageLines lines(text);
    QVERIFY(lines.begin() != lines.end());
    const PageLines none(std::string_view("\0a", 2));
    QVERIFY(none.begin() == none.end());
    auto it = lines.begin();
    // Equal addresses, not just equal characters, show that a line is a view into the text and no
    // copy.
    QCOMPARE((*it).data(), text.data());
    const auto second = ++it;
    // The second line starts at offset 5, behind the three letters of "one" and its CR LF.
    QCOMPARE((*second).data(), text.data() + 5);
    QCOMPARE(bytes(*it++), QByteArray("two"));  // the iterator copied before the step
    QCOMPARE(bytes(*it), QByteArray("three"));
    QVERIFY(++it == lines.end());
    // The iterator copied earlier still stands at the second line although the other one has
    // walked to the end.
    QVERIFY(second != lines.end());
}

QTEST_APPLESS_MAIN(TestTextCuts)
#include "tst_textcuts.moc"
