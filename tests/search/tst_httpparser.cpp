#include <QTest>
#include <string>
#include <vector>

#include "HttpResponseParser.h"

using skimora::HttpResponseParser;
using Error = HttpResponseParser::Error;

Q_DECLARE_METATYPE(HttpResponseParser::Error)

namespace {

// Everything the parser tells about one answer, for comparing two ways of feeding it.
struct Parsed {
    Error error = Error::None;
    bool headerComplete = false;
    int statusCode = 0;
    std::string reason;
    std::vector<HttpResponseParser::Field> fields;
    std::string location;
    bool hasLocation = false;
    std::string body;

    bool operator==(const Parsed&) const = default;
};

Parsed conclude(HttpResponseParser& parser, std::string body) {
    parser.finish();
    Parsed p;
    p.error = parser.error();
    p.headerComplete = parser.headerComplete();
    if (!parser.failed()) {
        p.statusCode = parser.statusCode();
        p.reason = parser.reason();
        p.fields = parser.fields();
        if (const std::string* location = parser.field("location")) {
            p.hasLocation = true;
            p.location = *location;
        }
    }
    p.body = std::move(body) + parser.takeBody();
    return p;
}

Parsed parseInTwo(const std::string& bytes, std::size_t split, std::size_t limit) {
    HttpResponseParser parser(limit);
    parser.feed(std::string_view(bytes).substr(0, split));
    std::string body = parser.takeBody();
    parser.feed(std::string_view(bytes).substr(split));
    return conclude(parser, std::move(body));
}

Parsed parseBytewise(const std::string& bytes, std::size_t limit) {
    HttpResponseParser parser(limit);
    std::string body;
    for (char c : bytes) {
        parser.feed(std::string_view(&c, 1));
        body += parser.takeBody();
    }
    return conclude(parser, std::move(body));
}

std::string str(const QByteArray& b) {
    return b.toStdString();
}

// A literal with its NUL bytes, without the terminating one.
template <std::size_t N>
QByteArray raw(const char (&s)[N]) {
    return QByteArray(s, N - 1);
}

}  // namespace

class TestHttpParser : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void headerEndsAtChunkEdge_data();
    void headerEndsAtChunkEdge();
    void headerLimit_data();
    void headerLimit();
};

void TestHttpParser::answers_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("limit");  // 0: the standard limit
    QTest::addColumn<Error>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("location");  // null: no Location field
    QTest::addColumn<QByteArray>("body");

    const QByteArray none;
    auto good = [&](const char* name, const QByteArray& in, int status, const QByteArray& reason,
                    const QByteArray& location, const QByteArray& body) {
        QTest::newRow(name) << in << 0 << Error::None << status << reason << location << body;
    };
    auto bad = [&](const char* name, const QByteArray& in, Error error, int limit = 0) {
        QTest::newRow(name) << in << limit << error << 0 << QByteArray() << none << QByteArray();
    };

    good("1.0 page", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>hit</p>\n", 200, "OK",
         none, "<p>hit</p>\n");
    good("1.1 page", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nbody", 200, "OK", none, "body");
    good("no reason", "HTTP/1.1 204\r\n\r\n", 204, "", none, "");
    good("empty reason", "HTTP/1.0 200 \r\n\r\nx", 200, "", none, "x");
    good("reason with blanks and high bytes", "HTTP/1.0 404 Not \xE9 Found\r\n\r\ngone", 404,
         "Not \xE9 Found", none, "gone");
    good("relocation absolute",
         "HTTP/1.0 302 Found\r\nLocation: http://b.example/x?q=1\r\n\r\nmoved", 302, "Found",
         "http://b.example/x?q=1", "moved");
    good("relocation name in any case, value trimmed",
         "HTTP/1.1 301 Moved\r\nlOcAtIoN: \t/next \r\n\r\n", 301, "Moved", "/next", "");
    good("relocation with empty value", "HTTP/1.0 302 Found\r\nLocation:\r\n\r\n", 302, "Found", "",
         "");
    good("bare LF lines", "HTTP/1.0 200 OK\nA: 1\nLocation: /l\n\nline1\r\nline2\n", 200, "OK",
         "/l", "line1\r\nline2\n");
    good("mixed line ends", "HTTP/1.0 200 OK\r\nA: 1\n\r\nbody", 200, "OK", none, "body");
    good("folded field", "HTTP/1.0 302 Found\r\nLocation: /a\r\n  b\r\n\r\n", 302, "Found", "/a b",
         "");
    good("interim answer skipped",
         "HTTP/1.1 100 Continue\r\nX: y\r\n\r\nHTTP/1.1 200 OK\r\n\r\nreal", 200, "OK", none,
         "real");
    good("body looks like a header",
         "HTTP/1.0 200 OK\r\n\r\nHTTP/1.0 404 No\r\nLocation: /x\r\n\r\n", 200, "OK", none,
         "HTTP/1.0 404 No\r\nLocation: /x\r\n\r\n");
    good("body with NUL and CR", raw("HTTP/1.0 200 OK\r\n\r\na\0b\rc"), 200, "OK", none,
         raw("a\0b\rc"));
    QTest::newRow("header exactly at a small limit")
        << QByteArray("HTTP/1.0 200 OK\r\nA: 12\r\n\r\nbody beyond the limit") << 26 << Error::None
        << 200 << QByteArray("OK") << none << QByteArray("body beyond the limit");

    bad("lower-case version", "http/1.0 200 OK\r\n\r\n", Error::StatusLine);
    bad("version 2", "HTTP/2 200 OK\r\n\r\n", Error::StatusLine);
    bad("version 0.9", "HTTP/0.9 200 OK\r\n\r\n", Error::StatusLine);
    bad("no blank before code", "HTTP/1.0200 OK\r\n\r\n", Error::StatusLine);
    bad("two blanks before code", "HTTP/1.0  200 OK\r\n\r\n", Error::StatusLine);
    bad("two-digit code", "HTTP/1.0 20 OK\r\n\r\n", Error::StatusLine);
    bad("four-digit code", "HTTP/1.0 2000 OK\r\n\r\n", Error::StatusLine);
    bad("code below 100", "HTTP/1.0 099 Low\r\n\r\n", Error::StatusLine);
    bad("code above 599", "HTTP/1.0 600 High\r\n\r\n", Error::StatusLine);
    bad("letters in code", "HTTP/1.0 2x0 OK\r\n\r\n", Error::StatusLine);
    bad("leading blank", " HTTP/1.0 200 OK\r\n\r\n", Error::StatusLine);
    bad("leading empty line", "\r\nHTTP/1.0 200 OK\r\n\r\n", Error::StatusLine);
    bad("other protocol", "ICY 200 OK\r\n\r\n", Error::StatusLine);
    bad("bare CR in status line", "HTTP/1.0 200 O\rK\r\n\r\n", Error::StatusLine);
    bad("control byte in reason", "HTTP/1.0 200 O\x01K\r\n\r\n", Error::StatusLine);
    bad("DEL in reason", "HTTP/1.0 200 O\x7fK\r\n\r\n", Error::StatusLine);
    bad("field without colon", "HTTP/1.0 200 OK\r\nBad header\r\n\r\n", Error::FieldLine);
    bad("blank before colon", "HTTP/1.0 200 OK\r\nLocation : /x\r\n\r\n", Error::FieldLine);
    bad("empty field name", "HTTP/1.0 200 OK\r\n: v\r\n\r\n", Error::FieldLine);
    bad("bare CR in field", "HTTP/1.0 200 OK\r\nA: 1\rB: 2\r\n\r\n", Error::FieldLine);
    bad("CR CR LF", "HTTP/1.0 200 OK\r\nA: 1\r\r\n\r\n", Error::FieldLine);
    bad("NUL in value", raw("HTTP/1.0 200 OK\r\nA: \0\r\n\r\n"), Error::FieldLine);
    bad("fold before any field", "HTTP/1.0 200 OK\r\n folded\r\n\r\n", Error::FieldLine);
    bad("two Location fields", "HTTP/1.0 302 Found\r\nLocation: /a\r\nlocation: /b\r\n\r\n",
        Error::DuplicateLocation);
    bad("header over a small limit", "HTTP/1.0 200 OK\r\nA: 12\r\n\r\nrest", Error::HeaderTooLarge,
        25);
    bad("status line over a small limit", "HTTP/1.0 200 OK and on and on\r\n\r\n",
        Error::HeaderTooLarge, 20);
    bad("limit wins over a bad line crossing it", "HTTP/1.0 200 OK\r\nno colon here\r\n\r\n",
        Error::HeaderTooLarge, 22);
    bad("bad line before the limit wins", "HTTP/1.0 200 OK\r\nno colon\r\nA: bbbbbbbbbbbb\r\n\r\n",
        Error::FieldLine, 30);
    bad("nothing", "", Error::Truncated);
    bad("ends in the status line", "HTTP/1.0 200 OK", Error::Truncated);
    bad("ends in the fields", "HTTP/1.0 200 OK\r\nA: 1\r\n", Error::Truncated);
    bad("ends after the last CR", "HTTP/1.0 200 OK\r\n\r", Error::Truncated);
    bad("ends in an interim answer's successor", "HTTP/1.1 100 Continue\r\n\r\n", Error::Truncated);
}

// The same bytes, whole, in any two pieces or byte by byte, give the same result, and that
// result is the expected one.
void TestHttpParser::answers() {
    QFETCH(QByteArray, input);
    QFETCH(int, limit);
    QFETCH(Error, error);
    const std::size_t max =
        limit > 0 ? static_cast<std::size_t>(limit) : HttpResponseParser::kMaxHeaderBytes;
    const std::string bytes = str(input);

    const Parsed whole = parseInTwo(bytes, bytes.size(), max);
    QCOMPARE(whole.error, error);
    if (error == Error::None) {
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        QFETCH(QByteArray, location);
        QFETCH(QByteArray, body);
        QVERIFY(whole.headerComplete);
        QCOMPARE(whole.statusCode, status);
        QCOMPARE(whole.reason, str(reason));
        QCOMPARE(whole.hasLocation, !location.isNull());
        QCOMPARE(whole.location, str(location));
        QCOMPARE(whole.body, str(body));
    } else {
        QVERIFY(!whole.headerComplete);
        QVERIFY(whole.body.empty());
    }

    for (std::size_t split = 0; split <= bytes.size(); ++split) {
        const Parsed two = parseInTwo(bytes, split, max);
        if (!(two == whole)) {
            QFAIL(qPrintable(QStringLiteral("differs when split at %1").arg(split)));
        }
    }
    QVERIFY(parseBytewise(bytes, max) == whole);
}

void TestHttpParser::headerEndsAtChunkEdge_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("CR LF") << QByteArray("HTTP/1.0 200 OK\r\nA: b\r\n\r\n") << QByteArray("rest");
    QTest::newRow("bare LF") << QByteArray("HTTP/1.1 302 Found\nLocation: /x\n\n")
                             << QByteArray("\r\n\r\n");
}

// The header is complete exactly when its last byte has been fed, and not one byte earlier;
// nothing counts as body until then.
void TestHttpParser::headerEndsAtChunkEdge() {
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, body);
    const std::string h = str(header);

    HttpResponseParser early;
    early.feed(std::string_view(h).substr(0, h.size() - 1));
    QVERIFY(!early.headerComplete());
    QVERIFY(!early.failed());
    QVERIFY(early.takeBody().empty());

    HttpResponseParser parser;
    parser.feed(h);
    QVERIFY(parser.headerComplete());
    QVERIFY(parser.takeBody().empty());
    parser.feed(str(body));
    QCOMPARE(parser.takeBody(), str(body));
}

void TestHttpParser::headerLimit_data() {
    QTest::addColumn<int>("headerSize");
    QTest::addColumn<bool>("accepted");
    const int max = static_cast<int>(HttpResponseParser::kMaxHeaderBytes);
    QTest::newRow("exactly the limit") << max << true;
    QTest::newRow("one byte over") << max + 1 << false;
}

// The standard limit counts every byte of the header section, its empty line included.
void TestHttpParser::headerLimit() {
    QFETCH(int, headerSize);
    QFETCH(bool, accepted);
    const std::string start = "HTTP/1.0 200 OK\r\nX-Filler: ";
    const std::string end = "\r\n\r\n";
    const std::string header =
        start + std::string(static_cast<std::size_t>(headerSize) - start.size() - end.size(), 'a') +
        end;
    QCOMPARE(header.size(), static_cast<std::size_t>(headerSize));
    const std::string bytes = header + "body";
    const std::size_t max = HttpResponseParser::kMaxHeaderBytes;

    const Parsed whole = parseInTwo(bytes, bytes.size(), max);
    QCOMPARE(whole.error, accepted ? Error::None : Error::HeaderTooLarge);
    QCOMPARE(whole.body, accepted ? std::string("body") : std::string());
    for (std::size_t split :
         {std::size_t{1}, start.size(), max - 1, max, max + 1, bytes.size() - 1}) {
        QVERIFY2(parseInTwo(bytes, split, max) == whole, qPrintable(QString::number(split)));
    }
    QVERIFY(parseBytewise(bytes, max) == whole);
}

QTEST_APPLESS_MAIN(TestHttpParser)
#include "tst_httpparser.moc"
