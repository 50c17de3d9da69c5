// The stand-in's searches at a searx or SearXNG instance, played here by a loopback server of
// the test's own: what a search sends (and what not), every way one fails and the reason it
// names, a whole run of each slot against it (pages asked while they come back full, none
// after a short one), the end of a search whose asker is gone, https, the settings file, and
// the server answering a mapped slot later over a real connection.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <optional>

#include "Corpus.h"
#include "EncodeUrl.h"
#include "EngineServer.h"
#include "Keywords.h"
#include "Responder.h"
#include "RunDriver.h"
#include "RunState.h"
#include "UpstreamSearch.h"
#include "search/http_test_server.h"
#include "support/ScriptedRun.h"

using namespace skimora;
using namespace skimora::engines;
using skimora::test::HttpTestAnswer;
using skimora::test::HttpTestServer;

Q_DECLARE_METATYPE(skimora::EngineId)
Q_DECLARE_METATYPE(skimora::SearchMode)
Q_DECLARE_METATYPE(skimora::test::HttpTestAnswer)

namespace {

constexpr int kWaitMs = 20000;  // a bound for every wait, never a measure
const QString kEngine = QStringLiteral("localjson");

// The instance's JSON answer with `results` results of `engine`, their addresses made of the
// number of the request, so that no two searches share one.
QByteArray jsonAnswer(int results, int request, const QString& engine = kEngine) {
    QJsonArray list;
    for (int i = 0; i < results; ++i) {
        list.append(QJsonObject{
            {"url", QStringLiteral("https://instance.example/%1/%2.html").arg(request).arg(i)},
            {"title", QStringLiteral("Result %1 of search %2").arg(i).arg(request)},
            {"content", QStringLiteral("About it")},
            {"engine", engine},
        });
    }
    return QJsonDocument(QJsonObject{{"query", "q"},
                                     {"number_of_results", 0},
                                     {"results", list},
                                     {"unresponsive_engines", QJsonArray()}})
        .toJson(QJsonDocument::Compact);
}

QByteArray okJson(const QByteArray& body) {
    // A cookie the stand-in must never send back.
    return "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nSet-Cookie: session=secret\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

struct Asked {
    QByteArray line;                       // the request line
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QUrl url;
};

Asked askedOf(const QByteArray& request) {
    Asked asked;
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    asked.line = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        asked.headers.insert(lines[i].left(colon).trimmed().toLower(),
                             lines[i].mid(colon + 1).trimmed());
    }
    const QList<QByteArray> words = asked.line.split(' ');
    asked.url = QUrl::fromEncoded("http://instance" + words.value(1));
    return asked;
}

// The head the client sends for a page address, as to a proxy.
std::string headFor(const std::string& url) {
    return "GET " + url + " HTTP/1.0\r\n\r\n";
}

std::string clientUrl(EngineId e, const std::string& text, std::int32_t offset,
                      SearchMode mode = SearchMode::Any, const std::string& advanced = {}) {
    const EngineQuery q = composeQuery(e, mode, splitKeywords(text), advanced);
    return encodeUrl(q.query, engineKey(e), q.mode, offset, 0, 0);
}

// The whole answer the search gives to the head; "not mapped" when it leaves it to the corpus.
std::string answerOf(UpstreamSearch& search, const std::string& head) {
    std::optional<std::string> answer;
    QEventLoop loop;
    QObject asker;
    const bool later = search.answerLater(head, &asker, [&](const std::string& a) {
        answer = a;
        loop.quit();
    });
    if (!later) {
        return "not mapped";
    }
    if (!answer) {
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer.value_or("no answer");
}

std::string statusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

UpstreamSettings mapping(const QUrl& base, EngineId slot, const QString& engine = kEngine) {
    UpstreamSettings settings;
    settings.url = base;
    settings.engine[slot] = engine.toStdString();
    return settings;
}

UpstreamSettings mappingAll(const QUrl& base) {
    UpstreamSettings settings;
    settings.url = base;
    settings.engine.fill(kEngine.toStdString());
    return settings;
}

// A port nothing listens on.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

}  // namespace

class TestUpstreamSearch : public QObject {
    Q_OBJECT

private slots:
    void sendsOnlyTheQueryFormatEngineAndPage_data();
    void sendsOnlyTheQueryFormatEngineAndPage();
    void failuresNameTheService_data();
    void failuresNameTheService();
    void slotsAskWhileTheirPagesComeBackFull_data();
    void slotsAskWhileTheirPagesComeBackFull();
    void aSearchEndsWithItsAsker();
    void httpsTakesOnlyTrustedCertificates();
    void settingsFile_data();
    void settingsFile();
    void unreadableSettingsFailEverySlot();
    void baseAddresses_data();
    void baseAddresses();
    void serverAnswersMappedSlotsLater();
};

void TestUpstreamSearch::sendsOnlyTheQueryFormatEngineAndPage_data() {
    QTest::addColumn<EngineId>("slot");
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<QString>("advanced");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("q");
    QTest::addColumn<int>("pageno");
    QTest::newRow("Infoseek, first page")
        << EngineId::Infoseek << SearchMode::Any << QString() << 0 << "text editor" << 1;
    QTest::newRow("Infoseek, third page")
        << EngineId::Infoseek << SearchMode::Any << QString() << 50 << "text editor" << 3;
    QTest::newRow("AltaVista, all keywords plus-joined")
        << EngineId::AltaVista << SearchMode::All << QString() << 10 << "+text +editor" << 2;
    QTest::newRow("Excite, second page (start=0)")
        << EngineId::Excite << SearchMode::Any << QString() << 10 << "text editor" << 2;
    QTest::newRow("HotBot, third page (base=10)")
        << EngineId::HotBot << SearchMode::Any << QString() << 20 << "text editor" << 3;
    QTest::newRow("Lycos, fourth page (first=31)")
        << EngineId::Lycos << SearchMode::Any << QString() << 30 << "text editor" << 4;
    QTest::newRow("WebCrawler, spaced keywords plus-joined")
        << EngineId::WebCrawler << SearchMode::Any << QString() << 25 << "+text +editor" << 2;
    QTest::newRow("Yahoo, third page (b=41)")
        << EngineId::Yahoo << SearchMode::Any << QString() << 40 << "+text +editor" << 3;
    QTest::newRow("advanced text as typed")
        << EngineId::AltaVista << SearchMode::Advanced
        << QStringLiteral("(text AND editor) OR \"vi +co\" -emacs") << 0
        << "(text AND editor) OR \"vi +co\" -emacs" << 1;
}

// The search at the instance below its base address: GET search with q, format=json, engines
// and pageno, in that order and nothing else; no cookie (though the instance set one), no
// referrer, a plain user agent, no language of the system's.
void TestUpstreamSearch::sendsOnlyTheQueryFormatEngineAndPage() {
    QFETCH(EngineId, slot);
    QFETCH(SearchMode, mode);
    QFETCH(QString, advanced);
    QFETCH(int, offset);
    QFETCH(QString, q);
    QFETCH(int, pageno);
    HttpTestServer instance;
    QVERIFY(instance.listen());
    instance.setAnswers({HttpTestAnswer{{okJson(jsonAnswer(10, 1))}}});
    UpstreamSearch search(mapping(QUrl(QString::fromLatin1(instance.url("/searx/"))), slot));
    const std::string url = clientUrl(slot, "text editor", offset, mode, advanced.toStdString());
    for (int round = 0; round < 2; ++round) {  // the second after the cookie was set
        const std::string answer = answerOf(search, headFor(url));
        QCOMPARE(QString::fromStdString(statusLine(answer)), QStringLiteral("HTTP/1.0 200 OK"));
    }
    QCOMPARE(instance.requests().size(), 2);
    for (const QByteArray& request : instance.requests()) {
        const Asked asked = askedOf(request);
        QVERIFY2(asked.line.startsWith("GET /searx/search?"), asked.line.constData());
        QVERIFY2(asked.line.endsWith(" HTTP/1.1"), asked.line.constData());
        const QList<std::pair<QString, QString>> items =
            QUrlQuery(asked.url).queryItems(QUrl::FullyDecoded);
        const QList<std::pair<QString, QString>> wanted = {{"q", q},
                                                           {"format", "json"},
                                                           {"engines", kEngine},
                                                           {"pageno", QString::number(pageno)}};
        QCOMPARE(items, wanted);
        QVERIFY(!asked.headers.contains("cookie"));
        QVERIFY(!asked.headers.contains("referer"));
        QCOMPARE(asked.headers.value("user-agent"), QByteArray("skimora-engines"));
        QCOMPARE(asked.headers.value("accept-language"), QByteArray("*"));
    }
}

void TestUpstreamSearch::failuresNameTheService_data() {
    QTest::addColumn<QList<HttpTestAnswer>>("answers");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("status");  // {service}: the instance's address
    const QString at = QStringLiteral("HTTP/1.0 502 the search service at {service} ");
    QTest::newRow("nothing listens")
        << QList<HttpTestAnswer>() << false << at + "did not answer: connection refused";
    QTest::newRow("HTTP 500") << QList<HttpTestAnswer>{{{"HTTP/1.0 500 Internal Server Error\r\n"
                                                         "Content-Length: 0\r\n\r\n"}}}
                              << true << at + "answered HTTP 500 Internal Server Error";
    QTest::newRow("HTTP 403, as SearXNG answers without the json format")
        << QList<HttpTestAnswer>{{{"HTTP/1.0 403 Forbidden\r\nContent-Length: 0\r\n\r\n"}}} << true
        << at + "answered HTTP 403 (json not in its formats?)";
    QTest::newRow("searx's own refusal")
        << QList<HttpTestAnswer>{{{"HTTP/1.0 400 BAD REQUEST\r\nContent-Type: application/json\r\n"
                                   "Content-Length: 21\r\n\r\n{\"error\": \"No query\"}"}}}
        << true << at + "refused the search: No query";
    QTest::newRow("a move elsewhere")
        << QList<HttpTestAnswer>{{{"HTTP/1.0 301 Moved Permanently\r\n"
                                   "Location: https://elsewhere.example/\r\nContent-Length: 0\r\n"
                                   "\r\n"}}}
        << true << at + "moved to https://elsewhere.example/ (HTTP 301)";
    QTest::newRow("an HTML page")
        << QList<HttpTestAnswer>{{{"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                                   "<html><body>searx</body></html>"}}}
        << true << at + "sent no JSON results (json not in its formats?)";
    QTest::newRow("more than 4 MiB")
        << QList<HttpTestAnswer>{{{"HTTP/1.0 200 OK\r\n\r\n{\"results\": [\"" +
                                   QByteArray(5 << 20, 'x') + "\"]}"}}}
        << true << at + "sent more than 4 MiB";
    QTest::newRow("no answer in time")
        << QList<HttpTestAnswer>{{{"HTTP/1.0 200 OK\r\n\r\n{\"res"}, true}} << true
        << "HTTP/1.0 504 the search service at {service} did not answer within 1 second";
    QTest::newRow("its engine did not answer")
        << QList<HttpTestAnswer>{{{okJson(
               R"({"results": [], "unresponsive_engines": [["localjson", "timeout"]]})")}}}
        << true << "HTTP/1.0 502 engine localjson did not answer the search service: timeout";
}

// A search that fails is an error answer whose reason, on the status line that the client
// tells, names the service or the engine; never a page.
void TestUpstreamSearch::failuresNameTheService() {
    QFETCH(QList<HttpTestAnswer>, answers);
    QFETCH(bool, listening);
    QFETCH(QString, status);
    HttpTestServer instance;
    QVERIFY(instance.listen());
    if (!answers.isEmpty()) {
        instance.setAnswers(answers);
    }
    const quint16 port = listening ? instance.port() : closedPort();
    const QString service = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    UpstreamSearch search(mapping(QUrl(service), EngineId::Excite), 1000);
    const std::string answer =
        answerOf(search, headFor(clientUrl(EngineId::Excite, "text editor", 0)));
    QCOMPARE(QString::fromStdString(statusLine(answer)),
             QString(status).replace("{service}", service));
    instance.release();
}

void TestUpstreamSearch::slotsAskWhileTheirPagesComeBackFull_data() {
    QTest::addColumn<EngineId>("slot");
    QTest::addColumn<QList<int>>("pages");  // results on each page the instance has, then none
    QTest::addColumn<int>("asked");         // pages the instance is asked for, from the first
    for (const EngineRow& row : kEngineTable) {
        const QByteArray name(row.gridName.data(), row.gridName.size());
        QTest::newRow(name + ": two full pages, then a short one")
            << row.id << QList<int>{10, 10, 3} << 3;
        QTest::newRow(name + ": five is a full page, four a short one")
            << row.id << QList<int>{5, 5, 4} << 3;
        QTest::newRow(name + ": a short first page") << row.id << QList<int>{3} << 1;
        QTest::newRow(name + ": nothing found") << row.id << QList<int>{0} << 1;
        QTest::newRow(name + ": a full page after a full page after ...")
            << row.id << QList<int>(30, 10)
            << static_cast<int>(RunState::kEngineLimit / row.pageStep + 1);
    }
}

// The client's run, its stop tests and readers unchanged, against the stand-in's pages for
// one slot: the instance is asked page after page while they come back full, and never again
// after a short one (nor past the client's own page limit); every result is a row.
void TestUpstreamSearch::slotsAskWhileTheirPagesComeBackFull() {
    QFETCH(EngineId, slot);
    QFETCH(QList<int>, pages);
    QFETCH(int, asked);
    HttpTestServer instance;
    QVERIFY(instance.listen());
    QList<int> pagesAsked;
    instance.setAnswerer([&](int connection, const QByteArray& request) {
        const int pageno =
            QUrlQuery(askedOf(request).url).queryItemValue(QStringLiteral("pageno")).toInt();
        pagesAsked.append(pageno);
        return HttpTestAnswer{{okJson(jsonAnswer(pages.value(pageno - 1, 0), connection))}};
    });
    UpstreamSearch search(mappingAll(QUrl(QString::fromLatin1(instance.url("/")))));

    QTemporaryDir dir;
    RunState state;
    ResultGrid grid;
    test::ScriptedHost host;
    host.text = "text editor";
    host.tickOnly({slot});
    test::ScriptedHttp http;
    http.pageFor = [&](const std::string& url) {
        const std::string answer = answerOf(search, headFor(url));
        if (statusLine(answer) != "HTTP/1.0 200 OK") {
            qWarning("%s", statusLine(answer).c_str());
            return std::string();
        }
        return answer.substr(answer.find("\r\n\r\n") + 4);
    };
    RunDriver driver(state, grid, host, http, (dir.path() + "/dizorer.tmp").toStdString());
    driver.setUpStartState();
    driver.search();

    QList<int> wanted;
    int rows = 0;
    for (int p = 1; p <= asked; ++p) {
        wanted.append(p);
        rows += pages.value(p - 1, 0);
    }
    QCOMPARE(pagesAsked, wanted);
    QCOMPARE(state.harvest.engineRunHits[slot], rows);
}

// A connection that goes while its search runs takes the search with it: no answer is given to
// it, and the instance sees the stand-in close.
void TestUpstreamSearch::aSearchEndsWithItsAsker() {
    HttpTestServer instance;
    QVERIFY(instance.listen());
    instance.setAnswers({HttpTestAnswer{{"HTTP/1.0 200 OK\r\n\r\n{"}, true}});
    UpstreamSearch search(mapping(QUrl(QString::fromLatin1(instance.url("/"))), EngineId::Lycos));
    bool answered = false;
    auto* asker = new QObject;
    QVERIFY(search.answerLater(headFor(clientUrl(EngineId::Lycos, "fish", 0)), asker,
                               [&](const std::string&) { answered = true; }));
    QSignalSpy holding(&instance, &HttpTestServer::holding);
    QVERIFY(holding.wait(kWaitMs));
    delete asker;
    QTRY_COMPARE_WITH_TIMEOUT(instance.closedByClient(), 1, kWaitMs);
    QTest::qWait(100);
    QVERIFY(!answered);
}

// https goes through Qt's TLS with the system's certificates: an instance whose certificate
// nobody vouches for fails the page with the reason; one whose certificate is trusted answers.
void TestUpstreamSearch::httpsTakesOnlyTrustedCertificates() {
    QTemporaryDir dir;
    const QString key = dir.filePath("key.pem");
    const QString cert = dir.filePath("cert.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                              "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    QVERIFY2(openssl.waitForFinished(kWaitMs) && openssl.exitCode() == 0,
             openssl.readAllStandardError().constData());
    QFile keyFile(key);
    QFile certFile(cert);
    QVERIFY(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
    QSslServer server;
    server.setSslConfiguration(tls);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (socket->readAll().contains("\r\n\r\n")) {
                    socket->write(okJson(jsonAnswer(10, 1)));
                    socket->disconnectFromHost();
                }
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    const QString service = QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort());
    const std::string head = headFor(clientUrl(EngineId::HotBot, "text editor", 0));
    {
        UpstreamSearch search(mapping(QUrl(service), EngineId::HotBot));
        QCOMPARE(QString::fromStdString(statusLine(answerOf(search, head))),
                 "HTTP/1.0 502 the search service at " + service +
                     " did not answer: its certificate was refused (the certificate is "
                     "self-signed, and untrusted)");
    }
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    {
        UpstreamSearch search(mapping(QUrl(service), EngineId::HotBot));
        QCOMPARE(QString::fromStdString(statusLine(answerOf(search, head))),
                 QStringLiteral("HTTP/1.0 200 OK"));
    }
    QSslConfiguration::setDefaultConfiguration(before);
}

void TestUpstreamSearch::settingsFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("engines");  // "slot=engine" of each slot mapped, in turn order
    QTest::addColumn<QString>("problem");
    QTest::newRow("no section") << QByteArray("[Data]\nKeyProxyHost=x\n") << QString()
                                << QStringList() << QString();
    QTest::newRow("the suggested mapping")
        << QByteArray(
               "[Upstream]\nUrl=http://127.0.0.1:8888/\nInfoseek=duckduckgo\n"
               "AltaVista=bing\nExcite=brave\nHotBot=mojeek\nLycos=qwant\n"
               "WebCrawler=wikipedia\nYahoo=yahoo\n")
        << "http://127.0.0.1:8888/"
        << QStringList{"Infoseek=duckduckgo", "AltaVista=bing", "Excite=brave",
                       "HotBot=mojeek",       "Lycos=qwant",    "WebCrawler=wikipedia",
                       "Yahoo=yahoo"}
        << QString();
    QTest::newRow("some slots, keys in any case, blanks around, names with blanks")
        << QByteArray(
               "; mine\r\n[upstream]\r\nurl = https://searx.example/sub\r\n"
               "LYCOS=  google news  \r\nyahoo=\r\n")
        << "https://searx.example/sub/" << QStringList{"Lycos=google news"} << QString();
    QTest::newRow("a Url alone maps nothing")
        << QByteArray("[Upstream]\nUrl=http://127.0.0.1:8888/\n") << "http://127.0.0.1:8888/"
        << QStringList() << QString();
    QTest::newRow("slots without a Url")
        << QByteArray("[Upstream]\nExcite=bing\n") << QString() << QStringList{"Excite=bing"}
        << "skimora-engines.conf names engines but no Url";
    QTest::newRow("a Url that is none")
        << QByteArray("[Upstream]\nUrl=127.0.0.1:8888\nExcite=bing\n") << QString()
        << QStringList{"Excite=bing"}
        << "skimora-engines.conf: Url \"127.0.0.1:8888\" is not an http or https address";
    QTest::newRow("a name with a comma")
        << QByteArray("[Upstream]\nUrl=http://127.0.0.1:8888/\nHotBot=bing,google\n")
        << "http://127.0.0.1:8888/" << QStringList{"HotBot=bing,google"}
        << "skimora-engines.conf: \"bing,google\" (HotBot) is no engine name";
}

void TestUpstreamSearch::settingsFile() {
    QFETCH(QByteArray, text);
    QFETCH(QString, url);
    QFETCH(QStringList, engines);
    QFETCH(QString, problem);
    const UpstreamSettings settings = parseUpstreamSettings(text.toStdString());
    QCOMPARE(settings.url.toString(), url);
    QStringList got;
    for (EngineId e : kAllEngines) {
        QCOMPARE(settings.maps(e), !settings.engine[e].empty());
        if (settings.maps(e)) {
            got << QString::fromStdString(std::string(gridName(e)) + "=" + settings.engine[e]);
        }
    }
    QCOMPARE(got, engines);
    QCOMPARE(QString::fromStdString(settings.problem()), problem);
}

// A file that is there but cannot be read leaves no slot silently to the corpus.
void TestUpstreamSearch::unreadableSettingsFailEverySlot() {
    QTemporaryDir dir;
    const QString path = dir.filePath("skimora-engines.conf");
    QVERIFY(QDir().mkdir(path));
    const UpstreamSettings settings = readUpstreamSettings(path);
    UpstreamSearch search(settings);
    for (EngineId e : kAllEngines) {
        QCOMPARE(
            QString::fromStdString(statusLine(answerOf(search, headFor(clientUrl(e, "x", 0))))),
            QStringLiteral("HTTP/1.0 502 skimora-engines.conf is not read: it is a folder, "
                           "not a file"));
    }
    QVERIFY(!readUpstreamSettings(dir.filePath("missing.conf")).mapsAny());
}

void TestUpstreamSearch::baseAddresses_data() {
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("base");  // "" for a refusal
    QTest::addColumn<QString>("why");
    QTest::newRow("host and port")
        << QByteArray("http://127.0.0.1:8888") << "http://127.0.0.1:8888/" << QString();
    QTest::newRow("a path below the host") << QByteArray("HTTPS://searx.example/search/engine")
                                           << "https://searx.example/search/engine/" << QString();
    QTest::newRow("no scheme") << QByteArray("searx.example") << QString()
                               << "\"searx.example\" is not an http or https address";
    QTest::newRow("ftp") << QByteArray("ftp://searx.example/") << QString()
                         << "\"ftp://searx.example/\" is not an http or https address";
    QTest::newRow("a password") << QByteArray("http://me:secret@searx.example/") << QString()
                                << "\"http://me:secret@searx.example/\" holds a user name or "
                                   "password";
    QTest::newRow("a query") << QByteArray("http://searx.example/?q=x") << QString()
                             << "\"http://searx.example/?q=x\" holds a query or a fragment";
    QTest::newRow("a blank") << QByteArray("http://searx example/") << QString()
                             << "\"http://searx example/\" is not an http or https address";
}

void TestUpstreamSearch::baseAddresses() {
    QFETCH(QByteArray, written);
    QFETCH(QString, base);
    QFETCH(QString, why);
    std::string reason;
    QCOMPARE(upstreamBaseUrl(written.toStdString(), &reason).toString(), base);
    QCOMPARE(QString::fromStdString(reason), why);
}

// Over a real connection: a mapped slot's page comes from the instance once it has answered,
// the other slots' from the corpus at once, and the stand-in's probe is answered as always.
void TestUpstreamSearch::serverAnswersMappedSlotsLater() {
    HttpTestServer instance;
    QVERIFY(instance.listen());
    instance.setAnswers({HttpTestAnswer{{okJson(jsonAnswer(10, 7))}}});
    Corpus corpus;
    corpus.add("Text editors", "http://corpus.example/editors.html", "text editor pages");
    EngineServer server(corpus);
    UpstreamSearch search(
        mapping(QUrl(QString::fromLatin1(instance.url("/"))), EngineId::WebCrawler));
    server.setUpstream(&search);
    QVERIFY(server.listen(0));
    // Sends the head and reads to the end of the stream, the event loop turning meanwhile.
    const auto exchange = [&](const std::string& head) {
        QTcpSocket socket;
        QByteArray answer;
        connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        socket.write(head.data(), static_cast<qint64>(head.size()));
        if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                             kWaitMs)) {
            return QByteArray("no end of the answer");
        }
        return answer + socket.readAll();
    };
    const QByteArray mapped = exchange(headFor(clientUrl(EngineId::WebCrawler, "text editor", 0)));
    QVERIFY2(mapped.startsWith("HTTP/1.0 200 OK\r\n"), mapped.left(200).constData());
    QVERIFY(mapped.contains("<A HREF=\"http://instance.example/7/0.html\">"));
    QCOMPARE(instance.requests().size(), 1);
    const QByteArray fromCorpus =
        exchange(headFor(clientUrl(EngineId::AltaVista, "text editor", 0)));
    QVERIFY(fromCorpus.contains("http://corpus.example/editors.html"));
    QCOMPARE(instance.requests().size(), 1);
    const std::string probe = "GET / HTTP/1.0\r\n\r\n";
    QCOMPARE(exchange(probe).toStdString(), answerRequest(corpus, probe));
}

QTEST_GUILESS_MAIN(TestUpstreamSearch)
#include "tst_upstream_search.moc"
