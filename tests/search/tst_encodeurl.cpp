/*
 * Tests escapeQuery and encodeUrl, which turn a search text into an engine's request address. The
 * _data slots fill tables, and Qt Test runs the slot of the same name once per row. One further
 * test compares escapeQuery with a slow reference over a large set of short texts. Expected hosts
 * are read from engineRow, so the rows pin down paths and parameters while the host names stay in
 * the engine table.
 */
#include <QTest>

#include <cstdint>
#include <limits>
#include <string>

#include "EncodeUrl.h"
#include "EngineId.h"

using namespace skimora;

namespace {

// The ends of the 32-bit offset range. Rows using them expect results outside that range or close
// to its edge, which shows whether the arithmetic is wide enough.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// QCOMPARE shows the content of a QByteArray when a comparison fails, so results are converted
// before comparing.
QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// "http://" and a host of the engine table: every address goes to its engine's own host.
std::string at(std::string_view host) {
    return "http://" + std::string(host);
}

std::string at(EngineId e) {
    return at(engineRow(e).host);
}

// The five replacements as the address builder is known to make them: find the first
// occurrence from the start, replace it, search again; one kind after the other.
std::string escapeOneByOne(std::string t) {
    // The order matters: plus must come before blank, because a blank turns into a plus. "a+b c"
    // becomes "a%2Bb c" and then "a%2Bb+c"; with blank first, both would end up as %2B.
    const std::pair<char, const char*> kinds[] = {
        {'+', "%2B"}, {',', "%2C"}, {' ', "+"}, {'(', "%28"}, {')', "%29"}};
    for (const auto& [c, with] : kinds) {
        // Searching from the start again still ends, because no replacement contains the character
        // it stands for.
        for (std::size_t at = t.find(c); at != std::string::npos; at = t.find(c)) {
            t.erase(at, 1);
            t.insert(at, with);
        }
    }
    return t;
}

}  // namespace

class TestEncodeUrl : public QObject {
    Q_OBJECT

private slots:
    void escapesQuery_data();
    void escapesQuery();
    void escapeMatchesKindByKindReplacement();
    void buildsAddress_data();
    void buildsAddress();
};

void TestEncodeUrl::escapesQuery_data() {
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("escaped");

    QTest::newRow("plus before blank")
        << QByteArray("+apple +pie (baked)") << QByteArray("%2Bapple+%2Bpie+%28baked%29");
    QTest::newRow("leading blank, comma") << QByteArray(" red,green") << QByteArray("+red%2Cgreen");
    QTest::newRow("plus stays a plus") << QByteArray("a+b c") << QByteArray("a%2Bb+c");
    // Percent, ampersand and equals sign are expected to pass unchanged, so they reach the address
    // as typed.
    QTest::newRow("percent amp equals pass") << QByteArray("50%&x=1") << QByteArray("50%&x=1");
    QTest::newRow("others pass") << QByteArray("?#\"'\t\xc3\xa9") << QByteArray("?#\"'\t\xc3\xa9");
    // A typed %2B stays as it is while the real plus becomes %2B, so the two look alike in the
    // result.
    QTest::newRow("an escape typed by the user") << QByteArray("%2B +") << QByteArray("%2B+%2B");
    QTest::newRow("only replaced characters")
        << QByteArray("++,, ()") << QByteArray("%2B%2B%2C%2C+%28%29");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestEncodeUrl::escapesQuery() {
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, escaped);
    QCOMPARE(bytes(escapeQuery(query.toStdString())), escaped);
}

void TestEncodeUrl::escapeMatchesKindByKindReplacement() {
    // Every text of up to five characters over the replaced ones and a few neighbours.
    const std::string alphabet = "+, ()%2Ba";
    std::string text;
    // A lambda cannot refer to itself by name here, so it receives itself as the first argument.
    const auto visit = [&](auto&& self, int depth) -> void {
        // Runs before the depth check, so every prefix is tested too, starting with the empty
        // text.
        QCOMPARE(bytes(escapeQuery(text)), bytes(escapeOneByOne(text)));
        if (depth == 5) {
            return;
        }
        for (char c : alphabet) {
            text.push_back(c);
            self(self, depth + 1);
            text.pop_back();
            // A failed QCOMPARE returns only from the innermost call. This check unwinds the outer
            // levels, which would otherwise go on and report further failures.
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    };
    visit(visit, 0);
}

void TestEncodeUrl::buildsAddress_data() {
    // The names and types here must match the QFETCH lines in buildsAddress, and the order must
    // match the values streamed in row.
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("categoryCount");
    QTest::addColumn<int>("siteCount");
    QTest::addColumn<QByteArray>("address");

    // Contains all five replaced characters, so each address also shows that the query was
    // escaped.
    const QByteArray text = "+red (hot),green";
    const std::string q = "%2Bred+%28hot%29%2Cgreen";
    // The two counts come last so that they can be left out; only Yahoo rows set them. An empty
    // address means that encodeUrl is expected to return nothing for that input.
    const auto row = [&](const char* name, const char* key, int mode, int offset,
                         const std::string& address, int categoryCount = 0, int siteCount = 0) {
        QTest::newRow(name) << text << QByteArray(key) << mode << offset << categoryCount
                            << siteCount << bytes(address);
    };

    // Infoseek: the later-page start number is the offset.
    const std::string is = at(EngineId::Infoseek);
    row("infoseek first", "INFOSEEK", 0, 0,
        is + "/Titles?qt=" + q + "&col=WW&sv=IS&lk=ip-noframes&nh=25");
    row("infoseek 25", "INFOSEEK", 0, 25,
        is + "/Titles?sv=IS&lk=ip-noframes&nh=25&st=25&qt=" + q + "&col=WW");
    row("infoseek mode unused", "INFOSEEK", 7, 50,
        is + "/Titles?sv=IS&lk=ip-noframes&nh=25&st=50&qt=" + q + "&col=WW");
    // Any offset other than 0 takes the later-page form here, even a negative one, and the number
    // is passed on with its sign.
    row("infoseek negative", "INFOSEEK", 0, -25,
        is + "/Titles?sv=IS&lk=ip-noframes&nh=25&st=-25&qt=" + q + "&col=WW");
    row("infoseek lower-case key", "infoseek", 0, 0,
        is + "/Titles?qt=" + q + "&col=WW&sv=IS&lk=ip-noframes&nh=25");

    // AltaVista: later pages go to their own host.
    row("altavista first", "ALTAVISTA", 0, 0,
        at(EngineId::AltaVista) + "/cgi-bin/query?pg=q&kl=XX&q=" + q + "&search=Search");
    row("altavista 10", "ALTAVISTA", 0, 10,
        at(engineRow(EngineId::AltaVista).laterPageHost) + "/cgi-bin/query?pg=q&q=" + q +
            "&stq=10&c9k");
    row("altavista negative", "AltaVista", 2, -10,
        at(engineRow(EngineId::AltaVista).laterPageHost) + "/cgi-bin/query?pg=q&q=" + q +
            "&stq=-10&c9k");

    // Excite: start is ten below the offset.
    const std::string ex = at(EngineId::Excite) + "/search.gw?";
    row("excite first", "EXCITE", 0, 0, ex + "search=" + q);
    row("excite 10", "EXCITE", 0, 10,
        ex + "c=web&s=" + q + "&showSummary=true&start=0&perPage=10&next=Next+Results");
    row("excite 30", "EXCITE", 1, 30,
        ex + "c=web&s=" + q + "&showSummary=true&start=20&perPage=10&next=Next+Results");
    // -2147483648 minus 10 is -2147483658, which does not fit in 32 bits, so the subtraction has
    // to be done in a wider type.
    row("excite lowest offset", "EXCITE", 0, kMin,
        ex + "c=web&s=" + q + "&showSummary=true&start=-2147483658&perPage=10&next=Next+Results");

    // WebCrawler.
    const std::string wc = at(EngineId::WebCrawler) + "/cgi-bin/WebQuery?search=" + q;
    row("webcrawler first", "WEBCRAWLER", 0, 0, wc + "&src=wc_results&showSummary=false");
    // Unlike Excite, start is the offset itself.
    row("webcrawler 25", "WEBCRAWLER", 0, 25,
        wc + "&src=wc_more&start=25&showSummary=false&perPage=25");

    // Lycos: first is one above the offset, in every mode.
    const std::string ly = at(EngineId::Lycos) + "/cgi-bin/pursuit?";
    row("lycos any first", "LYCOS", 0, 0,
        ly + "adv=0&cat=lycos&npl=matchmode%3Dor%26adv%3D1&query=" + q +
            "&npl1=ignore%3Dpq&x=28&y=12");
    // Besides the match mode, br changes on later pages: 2 for mode 0, 5 for mode 1 and 1 for mode
    // 2.
    row("lycos any 10", "LYCOS", 0, 10,
        ly + "cat=lycos&first=11&bq=0&br=2&query=" + q + "&matchmode=or&adv=1");
    row("lycos any 20", "LYCOS", 0, 20,
        ly + "cat=lycos&first=21&bq=0&br=2&query=" + q + "&matchmode=or&adv=1");
    row("lycos all first", "LYCOS", 1, 0, ly + "matchmode=and&cat=lycos&query=" + q + "&x=49&y=7");
    row("lycos all 10", "LYCOS", 1, 10,
        ly + "cat=lycos&first=11&bq=0&br=5&query=" + q + "&matchmode=and");
    row("lycos all 20", "LYCOS", 1, 20,
        ly + "cat=lycos&first=21&bq=0&br=5&query=" + q + "&matchmode=and");
    // Differs from the first page of mode 1 only in the x and y values.
    row("lycos advanced first", "LYCOS", 2, 0,
        ly + "matchmode=and&cat=lycos&query=" + q + "&x=45&y=14");
    row("lycos advanced 10", "LYCOS", 2, 10,
        ly + "cat=lycos&first=11&bq=0&br=1&query=" + q + "&matchmode=and");
    row("lycos advanced 20", "LYCOS", 2, 20,
        ly + "cat=lycos&first=21&bq=0&br=1&query=" + q + "&matchmode=and");
    // One above the highest offset is 2147483648, again past the 32-bit range.
    row("lycos highest offset", "lycos", 1, kMax,
        ly + "cat=lycos&first=2147483648&bq=0&br=5&query=" + q + "&matchmode=and");
    // Modes outside 0 to 2 give no address, on a first page as well as on a later one.
    row("lycos mode 3", "LYCOS", 3, 0, "");
    row("lycos mode -1", "LYCOS", -1, 10, "");

    // HotBot: every mode pages by base=, with its own SM value.
    const std::string hb = at(EngineId::HotBot);
    const std::string hbFirstTail = "&DV=7&RG=.com&DC=10&DE=2&_v=2&OPs=MDRTP";
    const std::string hbNext = "&act.next.x=1&act.next.y=1";
    row("hotbot any first", "HOTBOT", 0, 0,
        hb + "/default.asp?MT=" + q + "&submit=SEARCH&SM=SC" + hbFirstTail);
    row("hotbot all first", "HOTBOT", 1, 0,
        hb + "/default.asp?MT=" + q + "&submit=SEARCH&SM=MC" + hbFirstTail);
    row("hotbot advanced first", "HOTBOT", 2, 0,
        hb + "/default.asp?MT=" + q + "&submit=SEARCH&SM=B" + hbFirstTail);
    // base is the offset less ten and is left out when that gives 0. Offset 10 therefore has no
    // base, while 11 gives base=1 and 20 gives base=10.
    row("hotbot advanced 10", "HOTBOT", 2, 10, hb + "/?_v=2&OPs=MDRTP&MT=" + q + "&SM=B" + hbNext);
    row("hotbot advanced 20", "HOTBOT", 2, 20,
        hb + "/?_v=2&OPs=MDRTP&MT=" + q + "&SM=B&base=10" + hbNext);
    row("hotbot all 10", "HOTBOT", 1, 10, hb + "/?_v=2&OPs=MDRTP&MT=" + q + "&SM=MC" + hbNext);
    row("hotbot all 30", "HOTBOT", 1, 30,
        hb + "/?_v=2&OPs=MDRTP&MT=" + q + "&SM=MC&base=20" + hbNext);
    row("hotbot any 10", "HOTBOT", 0, 10, hb + "/?_v=2&OPs=MDRTP&MT=" + q + "&SM=SC" + hbNext);
    row("hotbot any 20", "HOTBOT", 0, 20,
        hb + "/?_v=2&OPs=MDRTP&MT=" + q + "&SM=SC&base=10" + hbNext);
    row("hotbot 11", "HOTBOT", 2, 11, hb + "/?_v=2&OPs=MDRTP&MT=" + q + "&SM=B&base=1" + hbNext);
    row("hotbot highest offset", "HotBot", 0, kMax,
        hb + "/?_v=2&OPs=MDRTP&MT=" + q + "&SM=SC&base=2147483637" + hbNext);
    // Offsets from 1 to 9 and negative ones would put base below zero; they give an empty address
    // instead.
    row("hotbot advanced 5", "HOTBOT", 2, 5, "");
    row("hotbot all 1", "HOTBOT", 1, 1, "");
    row("hotbot any 9", "HOTBOT", 0, 9, "");
    row("hotbot advanced negative", "HOTBOT", 2, -10, "");
    row("hotbot any lowest", "HOTBOT", 0, kMin, "");
    row("hotbot mode 3", "HOTBOT", 3, 0, "");
    row("hotbot mode -1", "HOTBOT", -1, 10, "");

    // Yahoo: match part by mode; later pages carry the counts and b=.
    const std::string ya = at(EngineId::Yahoo) + "/search?o=1&p=" + q + "&d=y&";
    // The counts 7 and 40 are passed in but must not show up, since a first page carries neither.
    row("yahoo any first", "YAHOO", 0, 0, ya + "za=or&h=c&g=0&n=20", 7, 40);
    row("yahoo all first", "YAHOO", 1, 0, ya + "za=AND&h=c&g=0&n=20");
    row("yahoo advanced first", "YAHOO", 2, 0, ya + "za=default&h=c&g=0&n=20");
    // An unknown mode still gives an address, only with an empty match part, which leaves two
    // ampersands in a row.
    row("yahoo mode 5 first", "YAHOO", 5, 0, ya + "&h=c&g=0&n=20");
    row("yahoo lower-case key", "yahoo", 1, 0, ya + "za=AND&h=c&g=0&n=20");
    // A negative offset gets the first-page form, not a later page.
    row("yahoo negative offset", "YAHOO", 0, -20, ya + "za=or&h=c&g=0&n=20", 5, 9);
    // za=default appears only at offset 0; at any other offset tested, mode 2 leaves the match
    // part empty.
    row("yahoo advanced negative", "YAHOO", 2, -20, ya + "&h=c&g=0&n=20");
    // Below 20 categories, b is the offset plus one less the category count: 20 + 1 - 5 = 16. From
    // 20 categories on nothing is subtracted, so the next row expects 21.
    row("yahoo any 20, 5 categories", "YAHOO", 0, 20, ya + "za=or&n=20&hc=5&hs=80&h=s&b=16", 5, 80);
    row("yahoo all 20, 25 categories", "YAHOO", 1, 20, ya + "za=AND&n=20&hc=25&hs=3&h=s&b=21", 25,
        3);
    // The two sides of the limit: 20 categories give 40 + 1 = 41, while 19 give 40 + 1 - 19 = 22.
    row("yahoo 20 categories", "YAHOO", 1, 40, ya + "za=AND&n=20&hc=20&hs=0&h=s&b=41", 20, 0);
    row("yahoo 19 categories", "YAHOO", 1, 40, ya + "za=AND&n=20&hc=19&hs=0&h=s&b=22", 19, 0);
    row("yahoo advanced 20", "YAHOO", 2, 20, ya + "&n=20&hc=0&hs=12&h=s&b=21", 0, 12);
    row("yahoo mode 9 later", "YAHOO", 9, 20, ya + "&n=20&hc=2&hs=12&h=s&b=19", 2, 12);
    // A negative count is subtracted like any other, which raises b: 2147483647 + 1 + 3 =
    // 2147483651.
    row("yahoo highest offset", "YAHOO", 0, kMax, ya + "za=or&n=20&hc=-3&hs=1&h=s&b=2147483651", -3,
        1);
    // The largest b possible: 2147483647 + 1 + 2147483648 = 4294967296, one more than an unsigned
    // 32-bit number can hold.
    row("yahoo lowest count", "YAHOO", 0, kMax,
        ya + "za=or&n=20&hc=-2147483648&hs=1&h=s&b=4294967296", kMin, 1);

    // Keys match whatever their case, as the lower-case rows above show, but they must match in
    // full: a trailing blank is not trimmed.
    row("unknown key", "GOOGLE", 0, 0, "");
    row("empty key", "", 0, 0, "");
    row("key with a blank", "YAHOO ", 0, 0, "");
}

void TestEncodeUrl::buildsAddress() {
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, key);
    QFETCH(int, mode);
    QFETCH(int, offset);
    QFETCH(int, categoryCount);
    QFETCH(int, siteCount);
    QFETCH(QByteArray, address);
    QCOMPARE(bytes(encodeUrl(query.toStdString(), key.toStdString(), mode, offset, categoryCount,
                             siteCount)),
             address);
}

// The functions under test need no event loop, so no application object is created. The moc
// include after this is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestEncodeUrl)
#include "tst_encodeurl.moc"
