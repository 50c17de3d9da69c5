// The stand-in understands every address the client builds, and finds the engine by host.
#include <QTest>
#include <string>

#include "EncodeUrl.h"
#include "EngineId.h"
#include "EngineProbe.h"
#include "EngineRequest.h"
#include "HostTable.h"
#include "Responder.h"
#include "StandInTable.h"
#include "support/EngineFixture.h"

using namespace skimora;
using namespace skimora::engines;

// Lets the data tables hold these types. The optional has a column of its own because a host may
// belong to no engine.
Q_DECLARE_METATYPE(skimora::EngineId)
Q_DECLARE_METATYPE(skimora::engines::Matching)
Q_DECLARE_METATYPE(std::optional<skimora::EngineId>)

namespace {

// Both counts go into every address built below. The categories shift Yahoo's later pages, so a
// value of 0 would leave that shift untested.
constexpr std::int32_t kCategories = 3;
constexpr std::int32_t kSites = 57;

std::string hostOf(const std::string& url) {
    const std::size_t start = url.find("://") + 3;
    return url.substr(start, url.find('/', start) - start);
}

std::string targetOf(const std::string& url) {
    const std::size_t start = url.find("://") + 3;
    return url.substr(url.find('/', start));
}

// How each engine is told about bare words, by the mode number it is sent (its fixture).
Matching expectedMatching(EngineId e, int mode) {
    const QString matching = test::engineFixture(e).standInMatching.value(mode);
    if (matching == QLatin1String("all")) {
        return Matching::AllWords;
    }
    if (matching == QLatin1String("any")) {
        return Matching::AnyWord;
    }
    if (matching != QLatin1String("default")) {
        qFatal("%s's fixture gives no matching for mode %d", gridName(e).data(), mode);
    }
    return Matching::Default;
}

std::int32_t pageStep(EngineId e) {
    return engineRow(e).pageStep;
}

}  // namespace

class EngineRequestTest : public QObject {
    Q_OBJECT

private slots:
    void everyClientAddressIsUnderstood_data();
    void everyClientAddressIsUnderstood();
    void hostNames_data();
    void hostNames();
    void proxyAndDirectFormsGiveTheSamePage_data();
    void proxyAndDirectFormsGiveTheSamePage();
    void otherPagesOfAnEngineAreNotFound();
    void anyBytesGetAnAnswer();
};

void EngineRequestTest::everyClientAddressIsUnderstood_data() {
    QTest::addColumn<EngineId>("engine");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("query");
    // The leading space, the plus signs, the punctuation and the empty text each have to survive
    // being encoded and read back.
    const QString queries[] = {" red green", "+red +green", "a+b (c),d \"e f\" -g title:h", ""};
    for (const EngineId e : kAllEngines) {
        for (int mode = 0; mode <= 2; ++mode) {
            // Each engine gets 3 modes, 4 offsets and 4 queries, which makes 48 rows.
            for (const std::int32_t offset : {0, pageStep(e), 2 * pageStep(e), 200}) {
                for (const QString& q : queries) {
                    QTest::addRow("%s mode %d offset %d [%s]", engineKey(e).data(), mode, offset,
                                  qPrintable(q))
                        << e << mode << offset << q;
                }
            }
        }
    }
}

void EngineRequestTest::everyClientAddressIsUnderstood() {
    QFETCH(EngineId, engine);
    QFETCH(int, mode);
    QFETCH(int, offset);
    QFETCH(QString, query);
    const std::string text = query.toStdString();
    const std::string url = encodeUrl(text, engineKey(engine), mode, offset, kCategories, kSites);
    QVERIFY(!url.empty());

    QCOMPARE(engineForHost(hostOf(url)), std::optional<EngineId>(engine));
    const std::optional<EngineRequest> request = readEngineRequest(engine, targetOf(url));
    QVERIFY2(request.has_value(), url.c_str());
    QCOMPARE(request->engine, engine);
    QCOMPARE(request->query, text);
    QCOMPARE(request->matching, expectedMatching(engine, mode));
    if (standInRow(engine).listsCategories) {
        // The categories fill the first page ahead of the sites; later pages start at the site
        // that follows the ones already shown.
        QCOMPARE(request->withCategories, offset == 0);
        QCOMPARE(request->offset, offset == 0 ? 0 : offset - kCategories);
    } else {
        QCOMPARE(request->offset, offset);
    }
}

void EngineRequestTest::hostNames_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<std::optional<EngineId>>("engine");
    for (const EngineRow& row : kEngineTable) {
        for (const std::string_view host : {row.host, row.laterPageHost}) {
            // An engine may have no separate host for later pages; an empty name would otherwise
            // be tested as belonging to it.
            if (host.empty()) {
                continue;
            }
            const QString name = QString::fromLatin1(host.data(), qsizetype(host.size()));
            // Typed as an optional so that the stored value has the type of the column.
            const std::optional<EngineId> e = row.id;
            QTest::addRow("%s", qPrintable(name)) << name << e;
            QTest::addRow("%s upper case", qPrintable(name)) << name.toUpper() << e;
            QTest::addRow("%s final dot", qPrintable(name)) << name + "." << e;
        }
    }
    // A host outside the table still counts when an engine's name is part of it, in any letter
    // case.
    QTest::newRow("engine name inside") << "search.LYCOS.example" << std::optional(EngineId::Lycos);
    QTest::newRow("webcrawler inside") << "webcrawler.local" << std::optional(EngineId::WebCrawler);
    QTest::newRow("foreign") << "www.example.com" << std::optional<EngineId>();
    QTest::newRow("empty") << "" << std::optional<EngineId>();
    QTest::newRow("dot only") << "." << std::optional<EngineId>();
}

void EngineRequestTest::hostNames() {
    QFETCH(QString, host);
    QFETCH(std::optional<EngineId>, engine);
    QCOMPARE(engineForHost(host.toStdString()), engine);
}

void EngineRequestTest::proxyAndDirectFormsGiveTheSamePage_data() {
    QTest::addColumn<EngineId>("engine");
    for (const EngineId e : kAllEngines) {
        QTest::addRow("%s", engineKey(e).data()) << e;
    }
}

void EngineRequestTest::proxyAndDirectFormsGiveTheSamePage() {
    QFETCH(EngineId, engine);
    const Corpus corpus = probe::fruitCorpus();
    // An offset of one step asks for the second page, so the offset has to come through in every
    // form of the request as well.
    const std::string url = encodeUrl(" apple", engineKey(engine), 0, pageStep(engine), 0, 0);
    const std::string host = hostOf(url);
    const std::string proxied =
        answerRequest(corpus, "GET " + url + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n");
    QVERIFY(proxied.starts_with("HTTP/1.0 200 OK\r\n"));
    // Makes sure the page lists hits, as two equal pages without results would prove little.
    QVERIFY(proxied.find("orchard") != std::string::npos);

    // Origin form, the engine picked by the Host header (with a port, in any letter case).
    const std::string direct = answerRequest(
        corpus, "GET " + targetOf(url) + " HTTP/1.0\r\nHOST:  " + host + ":8080 \r\n\r\n");
    QCOMPARE(direct, proxied);
    // The host of an absolute target wins over the Host header.
    const std::string crossed =
        answerRequest(corpus, "GET " + url + " HTTP/1.1\nHost: www.example.com\n\n");
    QCOMPARE(crossed, proxied);
}

void EngineRequestTest::otherPagesOfAnEngineAreNotFound() {
    const Corpus corpus = probe::fruitCorpus();
    // The host is a known engine, so it is the path that decides: none of these is a search
    // address there.
    for (const char* target : {"/", "/favicon.ico", "/Titles", "/cgi-bin/query?search=Search"}) {
        const std::string answer = answerRequest(
            corpus, std::string("GET http://www.infoseek.com") + target + " HTTP/1.0\r\n\r\n");
        QVERIFY2(answer.starts_with("HTTP/1.0 404 Not Found\r\n"), target);
    }
}

void EngineRequestTest::anyBytesGetAnAnswer() {
    // Client addresses cut, spliced and sprinkled with stray bytes, and bytes at random: each
    // gets a whole answer with a status of its own, never a crash (the sanitizers watch).
    const Corpus corpus = probe::fruitCorpus();
    std::vector<std::string> seeds;
    for (const EngineId e : kAllEngines) {
        for (int mode = 0; mode <= 2; ++mode) {
            seeds.push_back(
                "GET " +
                encodeUrl("+apple -\"pear plum\" title:x", engineKey(e), mode, pageStep(e), 2, 40) +
                " HTTP/1.0\r\nHost: x\r\n\r\n");
        }
    }
    // A fixed start value gives the same 3000 inputs on each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t bound) {
        // The unsigned arithmetic wraps by design. The lowest 8 bits are dropped because they
        // repeat soonest in such a generator. The bound must not be 0, as it is the divisor.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    const std::string alphabet = "%+&=?/: \r\n\"<>\t\x00\xff#-AaZz09";
    for (int round = 0; round < 3000; ++round) {
        std::string head = seeds[next(static_cast<std::uint32_t>(seeds.size()))];
        // Every fourth round, 750 in all, throws the seed away for 0 to 299 random bytes.
        if (round % 4 == 3) {
            head.assign(next(300), '\0');
            for (char& c : head) {
                c = static_cast<char>(next(256));
            }
        }
        // Makes up to five edits. The emptiness test is repeated before each one, since an erase
        // can remove the last byte and next(0) would divide by zero.
        for (std::uint32_t edits = next(6); edits > 0 && !head.empty(); --edits) {
            const std::size_t at = next(static_cast<std::uint32_t>(head.size()));
            switch (next(3)) {
                case 0:
                    head[at] = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
                    break;
                case 1:
                    // Removes up to 7 bytes; erase stops by itself at the end of the string.
                    head.erase(at, next(8));
                    break;
                default:
                    // Copies the tail from a random position into the text, which can repeat whole
                    // headers or nearly double the length.
                    head.insert(at, head.substr(next(static_cast<std::uint32_t>(head.size()))));
            }
        }
        const std::string answer = answerRequest(corpus, head);
        QVERIFY(answer.starts_with("HTTP/1.0 200 OK\r\n") ||
                answer.starts_with("HTTP/1.0 400 Bad Request\r\n") ||
                answer.starts_with("HTTP/1.0 404 Not Found\r\n"));
        // The blank line must be followed directly by markup, so error answers need a page of
        // their own too.
        QVERIFY(answer.find("\r\n\r\n<") != std::string::npos);
        // The result is dropped on purpose: this just runs the corpus parser over the same bytes.
        Corpus::parse(head);
    }
}

QTEST_APPLESS_MAIN(EngineRequestTest)
#include "tst_engine_requests.moc"
