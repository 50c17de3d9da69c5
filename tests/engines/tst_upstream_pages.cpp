// Answers of a searx instance (recorded from Debian's searx 1.1 with a JSON engine of the
// tests' own, see data/upstream/README.md) written as each slot's page and read back by the
// client's own page readers: every listable hit, its title exactly as a real page's entities
// give it, its address, and the total; and the answers that make a page fail.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "EngineProbe.h"
#include "EngineRequest.h"
#include "UpstreamAnswer.h"

using namespace skimora;
using namespace skimora::engines;
using probe::ReaderRun;

Q_DECLARE_METATYPE(skimora::EngineId)

namespace {

constexpr std::string_view kService = "http://127.0.0.1:8888/";
constexpr std::string_view kEngine = "localjson";

QByteArray recorded(const char* name) {
    QFile file(QStringLiteral(SKIMORA_TEST_DATA "/upstream/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read the recorded answer %s", name);
    }
    return file.readAll();
}

QJsonObject recordedObject(const char* name) {
    return QJsonDocument::fromJson(recorded(name)).object();
}

QByteArray withCount(const char* name, double count) {
    QJsonObject answer = recordedObject(name);
    answer.insert(QStringLiteral("number_of_results"), count);
    return QJsonDocument(answer).toJson();
}

// An answer of `engine` whose results have these titles, as an instance might send them that
// does not tidy its titles (searx 1.1 folds their white space, SearXNG need not).
QByteArray answerWithTitles(const QStringList& titles) {
    QJsonArray results;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        results.append(QJsonObject{
            {"url", QStringLiteral("http://titles.example/%1.html").arg(i)},
            {"title", titles[i]},
            {"content", titles[i]},
            {"engine", QString::fromLatin1(kEngine.data(), kEngine.size())},
        });
    }
    return QJsonDocument(QJsonObject{{"number_of_results", 0}, {"results", results}}).toJson();
}

EngineRequest firstPageOf(EngineId e) {
    return EngineRequest{e, "text editor", Matching::Default, 0, e == EngineId::Yahoo};
}

// The text a browser shows for the HTML text: the entities a page may hold undone.
std::string shownText(std::string_view html) {
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        const std::size_t end = html[i] == '&' ? html.find(';', i) : std::string_view::npos;
        if (end == std::string_view::npos) {
            out += html[i++];
            continue;
        }
        const std::string_view name = html.substr(i + 1, end - i - 1);
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name.starts_with('#')) {
            out += static_cast<char>(std::stoi(std::string(name.substr(1))));
        } else {
            out += html.substr(i, end - i + 1);
        }
        i = end + 1;
    }
    return out;
}

// A text as the page shows it on one line: each control character a blank, no blank around.
std::string oneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x85 || c.unicode() == 0x2028) {
            c = QLatin1Char(' ');
        }
    }
    return line.trimmed().toStdString();
}

// The titles and addresses of the answer's results, in order.
QList<std::pair<std::string, QString>> resultsOf(const QByteArray& body) {
    QList<std::pair<std::string, QString>> out;
    for (const QJsonValue& r :
         QJsonDocument::fromJson(body).object().value(QLatin1String("results")).toArray()) {
        out.append(
            {oneLine(r[QLatin1String("title")].toString()), r[QLatin1String("url")].toString()});
    }
    return out;
}

std::string caption(EngineId e, const std::string& total) {
    return e == EngineId::Yahoo ? "0/[" + total + "]" : "[" + total + "]";
}

}  // namespace

class TestUpstreamPages : public QObject {
    Q_OBJECT

private slots:
    void everySlotReadsBackTheResults_data();
    void everySlotReadsBackTheResults();
    void titlesAndAddressesCannotBreakThePage_data();
    void titlesAndAddressesCannotBreakThePage();
    void answersThatFailThePage_data();
    void answersThatFailThePage();
};

void TestUpstreamPages::everySlotReadsBackTheResults_data() {
    QTest::addColumn<EngineId>("engine");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("total");  // the slot's total as its label shows it
    for (const EngineRow& row : kEngineTable) {
        const QByteArray name(row.gridName.data(), row.gridName.size());
        QTest::newRow(name + ": a full page, no count")
            << row.id << recorded("full-page.json") << QString::number(kOpenTotal);
        QTest::newRow(name + ": a full page and the instance's count")
            << row.id << withCount("full-page.json", 12345) << "12345";
        QTest::newRow(name + ": a short page ends the list")
            << row.id << recorded("short-page.json") << (row.id == EngineId::Yahoo ? "-1" : "3");
        QTest::newRow(name + ": lines and markup in titles")
            << row.id
            << answerWithTitles({"two\nlines", "carriage\r\nreturn", "tab\there",
                                 QString("line") + QChar(0x2028) + "separator",
                                 "  <b>bold</b> &amp; </a>  ", QString(3000, 'x'),
                                 "caf\u00e9 \u65e5\u672c"})
            << QString::number(kOpenTotal);
    }
}

// Every listable result of the answer is a row, in order, with the title the JSON holds (one
// line, cut to its first 1000 characters) once the page's entities are undone.
void TestUpstreamPages::everySlotReadsBackTheResults() {
    QFETCH(EngineId, engine);
    QFETCH(QByteArray, answer);
    QFETCH(QString, total);
    const UpstreamAnswer read = readUpstreamAnswer(answer, kEngine, kService);
    QVERIFY2(read.failure.empty(), read.failure.c_str());
    ReaderRun run;
    probe::readPage(engine, upstreamPage(firstPageOf(engine), read), run);

    const QList<std::pair<std::string, QString>> results = resultsOf(answer);
    const auto rows = run.rows();
    QCOMPARE(rows.size(), static_cast<std::size_t>(results.size()));
    for (qsizetype i = 0; i < results.size(); ++i) {
        const auto& [title, address] = rows[static_cast<std::size_t>(i)];
        const std::string wanted =
            QString::fromStdString(results[i].first).left(1000).toStdString();
        QCOMPARE(shownText(title), wanted);
        QString http = results[i].second;
        http.replace(QStringLiteral("https://"), QStringLiteral("http://"));
        QCOMPARE(QString::fromStdString(address), http);
    }
    if (engine != EngineId::Lycos) {  // Lycos's reader takes no total
        QCOMPARE(run.view.totals[engine], caption(engine, total.toStdString()));
    }
}

void TestUpstreamPages::titlesAndAddressesCannotBreakThePage_data() {
    QTest::addColumn<EngineId>("engine");
    for (const EngineRow& row : kEngineTable) {
        QTest::newRow(row.gridName.data()) << row.id;
    }
}

// Titles with markup, quotes and every reader's marker texts, and addresses with quotes,
// angle brackets, blanks, marker texts, escapes and a host outside ASCII, as searx answered
// them: each listable hit reads back whole, its title exactly, and nothing after it is lost.
void TestUpstreamPages::titlesAndAddressesCannotBreakThePage() {
    QFETCH(EngineId, engine);
    const QByteArray answer = recorded("hostile-titles.json");
    const UpstreamAnswer read = readUpstreamAnswer(answer, kEngine, kService);
    QVERIFY2(read.failure.empty(), read.failure.c_str());
    QCOMPARE(read.results, 9);
    ReaderRun run;
    probe::readPage(engine, upstreamPage(firstPageOf(engine), read), run);

    // The javascript: and ftp: results cannot be listed; the rest are, as the same addresses
    // (escapes of letters and digits are the letters, as QUrl writes them).
    const QList<std::pair<int, std::string>> listed = {
        {0, "http://evil.example/one.html"},
        {1, "http://evil.example/two.html"},
        {2, "http://evil.example/%50ages:3/%42reakdown:4"},
        {3, "http://evil.example/a%22b%3Cc%3Ed%20e"},
        {4, "http://evil.example/AB.html"},
        {5, "http://xn--bcher-kva.example/%C3%BC"},
        {8, "http://evil.example/eight.html"},
    };
    const QList<std::pair<std::string, QString>> results = resultsOf(answer);
    std::vector<std::pair<std::string, std::string>> wanted;
    for (const auto& [i, address] : listed) {
        // AltaVista's reader leaves out every address with an escape in it.
        if (engine == EngineId::AltaVista && address.find('%') != std::string::npos) {
            continue;
        }
        wanted.emplace_back(results[i].first, address);
    }
    const auto rows = run.rows();
    QCOMPARE(rows.size(), wanted.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(shownText(rows[i].first), wanted[i].first);
        QCOMPARE(QString::fromStdString(rows[i].second), QString::fromStdString(wanted[i].second));
    }
    if (engine != EngineId::Lycos) {
        QCOMPARE(run.view.totals[engine], caption(engine, std::to_string(kOpenTotal)));
    }
}

void TestUpstreamPages::answersThatFailThePage_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("engine");
    QTest::addColumn<QByteArray>("failure");
    const QByteArray notJson =
        "the search service at http://127.0.0.1:8888/ sent no JSON results (json not in its "
        "formats?)";
    QTest::newRow("the engine timed out at the instance")
        << recorded("unresponsive-engine.json") << QByteArray("localjson")
        << QByteArray("engine localjson did not answer the search service: timeout");
    QTest::newRow("the engine's site failed")
        << recorded("engine-http-error.json") << QByteArray("localjson")
        << QByteArray("engine localjson did not answer the search service: HTTP error");
    QTest::newRow("another engine did not answer: no failure")
        << recorded("unresponsive-engine.json") << QByteArray("bing") << QByteArray();
    QTest::newRow("searx refused the search")
        << recorded("no-query.json") << QByteArray("localjson")
        << QByteArray("the search service at http://127.0.0.1:8888/ refused the search: No query");
    QTest::newRow("an engine name the instance does not know")
        << recorded("other-engines.json") << QByteArray("nosuchengine")
        << QByteArray("the search service at http://127.0.0.1:8888/ has no engine nosuchengine");
    QTest::newRow("an empty page: no failure")
        << recorded("empty-page.json") << QByteArray("localjson") << QByteArray();
    QTest::newRow("an HTML page") << QByteArray("<!DOCTYPE html>\n<html><body>searx</body></html>")
                                  << QByteArray("localjson") << notJson;
    QTest::newRow("a JSON list") << QByteArray("[1, 2]") << QByteArray("localjson") << notJson;
    QTest::newRow("results that are no list")
        << QByteArray(R"({"results": {"url": "http://x.example/"}})") << QByteArray("localjson")
        << notJson;
    QTest::newRow("nothing") << QByteArray() << QByteArray("localjson") << notJson;
    QTest::newRow("cut short") << recorded("full-page.json").left(700) << QByteArray("localjson")
                               << notJson;
}

void TestUpstreamPages::answersThatFailThePage() {
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, engine);
    QFETCH(QByteArray, failure);
    const UpstreamAnswer read = readUpstreamAnswer(answer, engine.toStdString(), kService);
    QCOMPARE(QByteArray::fromStdString(read.failure), failure);
    if (!failure.isEmpty()) {
        QVERIFY(read.hits.empty());
    }
}

QTEST_GUILESS_MAIN(TestUpstreamPages)
#include "tst_upstream_pages.moc"
