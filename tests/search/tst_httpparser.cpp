/*
 * Feeds literal HTTP answers to HttpResponseParser and compares what it reports with the
 * expectations in table rows. A parse runs through parseInTwo() or parseBytewise(), which both end
 * in conclude(), where the parser's results are gathered into one comparable Parsed value. The
 * table tests first check the answer fed whole against its row, then require other ways of cutting
 * the same bytes to give an equal Parsed, so a result may not depend on how the network delivers
 * the data. Each parse uses a fresh parser, so rows share no state.
 */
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
    // These defaults are also what conclude() leaves in place when the header never completed, so
    // two failed parses compare equal if their error and body agree.
    Error error = Error::None;
    bool headerComplete = false;
    int statusCode = 0;
    std::string reason;
    std::vector<HttpResponseParser::Field> fields;
    std::string location;
    // Tells a Location field with an empty value from no such field; location is empty in both
    // cases.
    bool hasLocation = false;
    std::string body;

    // Being defaulted, this compares each member, so a member added later takes part in the split
    // checks without further work.
    bool operator==(const Parsed&) const = default;
};

// Ends the input and gathers the results. finish() has to come before error(), because only the
// end of input turns an unfinished header or body into a truncation error. The body passed in
// holds what the caller has already taken; what takeBody() still yields is added behind it.
Parsed conclude(HttpResponseParser& parser, std::string body) {
    parser.finish();
    Parsed p;
    p.error = parser.error();
    p.headerComplete = parser.headerComplete();
    // The status line and fields are read only from a completed header; otherwise the defaults
    // stand.
    if (parser.headerComplete()) {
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

// Feeds the bytes in two pieces and takes the body in between, so draining the parser midway is
// covered too. The split may be 0 or bytes.size(), which makes one piece empty, but not more:
// substr() throws beyond the end. Callers pass bytes.size() to parse an answer whole.
Parsed parseInTwo(const std::string& bytes, std::size_t split, std::size_t limit,
                  std::size_t maxBody = HttpResponseParser::kMaxBodyBytes) {
    HttpResponseParser parser(limit, maxBody);
    parser.feed(std::string_view(bytes).substr(0, split));
    std::string body = parser.takeBody();
    parser.feed(std::string_view(bytes).substr(split));
    return conclude(parser, std::move(body));
}

Parsed parseBytewise(const std::string& bytes, std::size_t limit,
                     std::size_t maxBody = HttpResponseParser::kMaxBodyBytes) {
    HttpResponseParser parser(limit, maxBody);
    std::string body;
    for (char c : bytes) {
        // The view points at the loop variable, which is gone after this pass, so the parser must
        // copy whatever it still needs.
        parser.feed(std::string_view(&c, 1));
        body += parser.takeBody();
    }
    return conclude(parser, std::move(body));
}

// Keeps embedded NUL bytes, since the length is carried along; a null array becomes an empty
// string.
std::string str(const QByteArray& b) {
    return b.toStdString();
}

// Where parsing the bytes in two pieces, or byte by byte, differs from parsing them whole;
// empty when it never does.
QString splitDifference(const std::string& bytes, const Parsed& whole,
                        std::size_t maxBody = HttpResponseParser::kMaxBodyBytes) {
    const std::size_t max = HttpResponseParser::kMaxHeaderBytes;
    // Both ends are included, so the cost grows with the square of the length: an answer of 5000
    // bytes is parsed about 5000 times. This suits short rows only, and headerLimit() picks its
    // splits by hand instead.
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
        if (!(parseInTwo(bytes, split, max, maxBody) == whole)) {
            return QStringLiteral("differs when split at %1").arg(split);
        }
    }
    if (!(parseBytewise(bytes, max, maxBody) == whole)) {
        return QStringLiteral("differs when fed byte by byte");
    }
    return {};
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
    void skippedLines_data();
    void skippedLines();
    void bodyFraming_data();
    void bodyFraming();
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

    // A null array, which stands for no Location field. It must not be replaced by "", which is
    // empty but not null and stands for a field with an empty value; answers() tells them apart
    // with isNull().
    const QByteArray none;
    auto good = [&](const char* name, const QByteArray& in, int status, const QByteArray& reason,
                    const QByteArray& location, const QByteArray& body) {
        QTest::newRow(name) << in << 0 << Error::None << status << reason << location << body;
    };
    // The zero and the empty values only fill the remaining columns; answers() does not fetch them
    // when an error is expected.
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
    // The name matches in any case, and blanks and tabs on both sides of the value go: " \t/next "
    // becomes "/next".
    good("relocation name in any case, value trimmed",
         "HTTP/1.1 301 Moved\r\nlOcAtIoN: \t/next \r\n\r\n", 301, "Moved", "/next", "");
    good("relocation with empty value", "HTTP/1.0 302 Found\r\nLocation:\r\n\r\n", 302, "Found", "",
         "");
    good("bare LF lines", "HTTP/1.0 200 OK\nA: 1\nLocation: /l\n\nline1\r\nline2\n", 200, "OK",
         "/l", "line1\r\nline2\n");
    good("mixed line ends", "HTTP/1.0 200 OK\r\nA: 1\n\r\nbody", 200, "OK", none, "body");
    // The line end and the two blanks that open the continuation line become a single blank: "/a"
    // and "b" give "/a b".
    good("folded field", "HTTP/1.0 302 Found\r\nLocation: /a\r\n  b\r\n\r\n", 302, "Found", "/a b",
         "");
    // The 100 answer is dropped up to its empty line, and parsing starts over with the status line
    // of the next one.
    good("interim answer skipped",
         "HTTP/1.1 100 Continue\r\nX: y\r\n\r\nHTTP/1.1 200 OK\r\n\r\nreal", 200, "OK", none,
         "real");
    good("body looks like a header",
         "HTTP/1.0 200 OK\r\n\r\nHTTP/1.0 404 No\r\nLocation: /x\r\n\r\n", 200, "OK", none,
         "HTTP/1.0 404 No\r\nLocation: /x\r\n\r\n");
    good("body with NUL and CR", raw("HTTP/1.0 200 OK\r\n\r\na\0b\rc"), 200, "OK", none,
         raw("a\0b\rc"));
    // The header takes 17 bytes for the status line, 7 for the field and 2 for the empty line, 26
    // in all. The body after it does not count. The row "header over a small limit" feeds the same
    // header with a limit of 25 and fails.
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
    // Malformed lines other than Location lines are skipped: the page is kept (skippedLines
    // shows which fields remain).
    good("field without colon", "HTTP/1.0 200 OK\r\nBad header\r\n\r\npage", 200, "OK", none,
         "page");
    good("empty field name", "HTTP/1.0 200 OK\r\n: v\r\n\r\npage", 200, "OK", none, "page");
    good("bare CR in field", "HTTP/1.0 200 OK\r\nA: 1\rB: 2\r\n\r\npage", 200, "OK", none, "page");
    good("CR CR LF", "HTTP/1.0 200 OK\r\nA: 1\r\r\n\r\npage", 200, "OK", none, "page");
    good("NUL in value", raw("HTTP/1.0 200 OK\r\nA: \0\r\n\r\npage"), 200, "OK", none, "page");
    good("fold before any field", "HTTP/1.0 200 OK\r\n folded\r\n\r\npage", 200, "OK", none,
         "page");
    // A repeated Location is accepted when both values are the same, as the target is still
    // unambiguous.
    good("the same Location twice", "HTTP/1.0 302 Found\r\nLocation: /a\r\nlocation: /a\r\n\r\n",
         302, "Found", "/a", "");
    // The literal is broken after \x01 because a hex escape takes as many hex digits as follow:
    // "\x01b" would be the single byte 0x1B.
    good("control byte in Location kept for encoding",
         "HTTP/1.0 302 Found\r\nLocation: /a\x01"
         "b\tc\r\n\r\n",
         302, "Found",
         "/a\x01"
         "b\tc",
         "");
    good("Location beside a skipped line", "HTTP/1.0 302 Found\r\nBad\r\nLocation: /x\r\n\r\n", 302,
         "Found", "/x", "");
    // A Location line stays strict: its target must be unambiguous.
    bad("blank before colon", "HTTP/1.0 200 OK\r\nLocation : /x\r\n\r\n", Error::FieldLine);
    bad("tab before colon", "HTTP/1.0 302 Found\r\nLocation\t: /x\r\n\r\n", Error::FieldLine);
    bad("bare CR in Location", "HTTP/1.0 302 Found\r\nLocation: /a\rSet-Cookie: x\r\n\r\n",
        Error::FieldLine);
    bad("CR before the line end of Location", "HTTP/1.0 302 Found\r\nLocation: /a\r\r\n\r\n",
        Error::FieldLine);
    bad("bare CR in a folded Location", "HTTP/1.0 302 Found\r\nLocation: /a\r\n b\rc\r\n\r\n",
        Error::FieldLine);
    bad("two Location fields", "HTTP/1.0 302 Found\r\nLocation: /a\r\nlocation: /b\r\n\r\n",
        Error::DuplicateLocation);
    // The values look alike until the fold arrives: the second one becomes "/a b" and then differs
    // from "/a". So the comparison has to wait until a field's folds are read.
    bad("two Location fields, one folded on",
        "HTTP/1.0 302 Found\r\nLocation: /a\r\nLocation: /a\r\n b\r\n\r\n",
        Error::DuplicateLocation);
    bad("header over a small limit", "HTTP/1.0 200 OK\r\nA: 12\r\n\r\nrest", Error::HeaderTooLarge,
        25);
    bad("status line over a small limit", "HTTP/1.0 200 OK and on and on\r\n\r\n",
        Error::HeaderTooLarge, 20);
    // The status line fills 17 of the 22 bytes, so the limit is passed inside the next line,
    // before that line can be judged.
    bad("limit wins over a bad line crossing it", "HTTP/1.0 200 OK\r\nno colon here\r\n\r\n",
        Error::HeaderTooLarge, 22);
    bad("a skipped line counts toward the limit",
        "HTTP/1.0 200 OK\r\nno colon\r\nA: bbbbbbbbbbbb\r\n\r\n", Error::HeaderTooLarge, 30);
    // The bad line ends at byte 31, within the limit of 35, so its error is found first. The field
    // after it would cross the limit, but the first error stands.
    bad("bad Location line before the limit wins",
        "HTTP/1.0 200 OK\r\nLocation : x\r\nA: bbbbbbbbbbbb\r\n\r\n", Error::FieldLine, 35);
    bad("nothing", "", Error::Truncated);
    bad("ends in the status line", "HTTP/1.0 200 OK", Error::Truncated);
    bad("ends in the fields", "HTTP/1.0 200 OK\r\nA: 1\r\n", Error::Truncated);
    // The last CR alone does not end the header: its LF could still have followed.
    bad("ends after the last CR", "HTTP/1.0 200 OK\r\n\r", Error::Truncated);
    // An interim answer alone is no answer, so a close right after it counts as a truncated
    // header.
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

    // Splitting at the very end leaves the second piece empty, so this is the parse of the whole
    // input that the later ones are held against.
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
        // Checked apart from the value, because a missing field and an empty one give the same
        // empty location string.
        QCOMPARE(whole.hasLocation, !location.isNull());
        QCOMPARE(whole.location, str(location));
        QCOMPARE(whole.body, str(body));
    } else {
        // A fault in the header must neither report it complete nor let any bytes out as body.
        QVERIFY(!whole.headerComplete);
        QVERIFY(whole.body.empty());
    }

    for (std::size_t split = 0; split <= bytes.size(); ++split) {
        const Parsed two = parseInTwo(bytes, split, max);
        if (!(two == whole)) {
            QFAIL(qPrintable(QStringLiteral("differs when split at %1").arg(split)));
        }
    }
    // Feeding single bytes also puts a cut at each position within one parse, which two pieces
    // cannot do.
    QVERIFY(parseBytewise(bytes, max) == whole);
}

void TestHttpParser::skippedLines_data() {
    QTest::addColumn<QByteArray>("fieldLines");  // between the status line and the empty line
    QTest::addColumn<QByteArrayList>("fields");  // "name=value" of the fields kept

    auto row = [](const char* name, const QByteArray& lines, const QByteArrayList& fields) {
        QTest::newRow(name) << lines << fields;
    };
    row("no colon", "A: 1\r\nBad header\r\nB: 2\r\n", {"A=1", "B=2"});
    // Only a name that is broken by a blank makes the line malformed here; the value itself would
    // be fine.
    row("blank in the field name", "A: 1\r\nX Powered-By: y\r\nB: 2\r\n", {"A=1", "B=2"});
    row("blank before the colon", "Server : x\r\nB: 2\r\n", {"B=2"});
    row("empty field name", ": v\r\nB: 2\r\n", {"B=2"});
    row("control byte in a value", "A: 1\x01\r\nB: 2\r\n", {"B=2"});
    row("DEL in a value", "A: \x7f\r\nB: 2\r\n", {"B=2"});
    row("NUL in a value", raw("A: x\0y\r\nB: 2\r\n"), {"B=2"});
    // The bare CR does not end a line, so "C: 3" is not taken for a field of its own and goes with
    // the rest of the line.
    row("bare CR in a value", "A: 1\rC: 3\r\nB: 2\r\n", {"B=2"});
    row("fold before any field", " folded\r\nB: 2\r\n", {"B=2"});
    // Folds belong to the line before them. They must not be joined to an earlier field or start a
    // new one once that line is skipped.
    row("folds of a skipped line", "Bad\r\n more\r\n\tand more\r\nB: 2\r\n", {"B=2"});
    // The fault shows only in the first fold, after "A: 1" looked complete. The whole field goes,
    // and the second fold, though well formed, goes with it.
    row("a bad fold drops its field", "A: 1\r\n x\x01\r\n y\r\nB: 2\r\n", {"B=2"});
    row("bare LF lines", "A: 1\nno colon\nB: 2\n", {"A=1", "B=2"});
}

// A malformed line that is no Location line is dropped, with its folds; the fields around it
// and the page stay.
void TestHttpParser::skippedLines() {
    QFETCH(QByteArray, fieldLines);
    QFETCH(QByteArrayList, fields);
    // Only the empty line is added here, so each row has to bring the line end of its last field
    // line.
    const std::string bytes = "HTTP/1.0 200 OK\r\n" + str(fieldLines) + "\r\n<p>the page</p>";

    const Parsed whole = parseInTwo(bytes, bytes.size(), HttpResponseParser::kMaxHeaderBytes);
    QCOMPARE(whole.error, Error::None);
    QCOMPARE(whole.statusCode, 200);
    QByteArrayList kept;
    // Order counts: the kept fields are compared as a list, in the sequence in which they were
    // sent.
    for (const auto& [name, value] : whole.fields) {
        kept << QByteArray::fromStdString(name + "=" + value);
    }
    QCOMPARE(kept, fields);
    QCOMPARE(whole.body, std::string("<p>the page</p>"));
    const QString difference = splitDifference(bytes, whole);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestHttpParser::bodyFraming_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("maxBody");  // 0: the standard limit
    QTest::addColumn<Error>("error");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("endsBeforeClose");  // the body is known whole before the input ends

    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    auto row = [](const char* name, const QByteArray& in, Error error, const QByteArray& body,
                  bool endsBeforeClose, int maxBody = 0) {
        QTest::newRow(name) << in << maxBody << error << body << endsBeforeClose;
    };
    row("until close", ok + "\r\nhello world", Error::None, "hello world", false);
    row("Content-Length", ok + "Content-Length: 5\r\n\r\nhello", Error::None, "hello", true);
    // Bytes after the announced length are neither body nor an error.
    row("bytes beyond Content-Length dropped", ok + "Content-Length: 5\r\n\r\nhello, and more",
        Error::None, "hello", true);
    row("Content-Length 0", ok + "Content-Length: 0\r\n\r\nnot the page", Error::None, "", true);
    // The lengths are compared as numbers, across a comma list and across fields: "5", "5" and
    // "05" all mean 5, so "hello" is the body and "!" is dropped.
    row("Content-Length repeated alike",
        ok + "Content-Length: 5, 5\r\ncontent-length: 05\r\n\r\nhello!", Error::None, "hello",
        true);
    // An unusable length leaves the body running until close, so it does not count as whole before
    // then.
    row("Content-Length that is no number is ignored", ok + "Content-Length: 5x\r\n\r\nhello world",
        Error::None, "hello world", false);
    row("closed before Content-Length bytes", ok + "Content-Length: 12\r\n\r\nhello",
        Error::BodyTruncated, "hello", false);
    // The conflict is a body error: the header still completes, but no body byte is handed out
    // because its end is unknown.
    row("Content-Length numbers that disagree",
        ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", Error::ContentLength, "",
        false);
    row("chunked", chunked + "5\r\nhello\r\n6;name=value\r\n world\r\n0\r\n\r\n", Error::None,
        "hello world", true);
    // Sizes are hexadecimal, so "A" announces 10 bytes. The field after the last chunk is a
    // trailer, read up to its empty line and kept out of the body.
    row("chunked, bare LF, upper-case size, trailer", chunked + "A\nabcdefghij\n0\nX-T: 1\n\n",
        Error::None, "abcdefghij", true);
    row("chunked, blank before the extension", chunked + "5 ;x\r\nhello\r\n0\r\n\r\n", Error::None,
        "hello", true);
    row("chunked wins over Content-Length",
        ok + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
        Error::None, "hello", true);
    row("chunked after another coding, any case",
        ok + "Transfer-Encoding: gzip, Chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", Error::None, "hi",
        true);
    row("bytes after the last chunk ignored", chunked + "2\r\nhi\r\n0\r\n\r\nHTTP/1.1 200 OK",
        Error::None, "hi", true);
    // Without chunked there is no framing to undo, so "5\r\n" is ordinary body data here and not a
    // chunk size.
    row("other transfer coding runs until close", ok + "Transfer-Encoding: gzip\r\n\r\n5\r\nhello",
        Error::None, "5\r\nhello", false);
    row("malformed chunk size", chunked + "5\r\nhello\r\nzz\r\nmore", Error::Chunk, "hello", false);
    row("empty chunk size", chunked + "5\r\nhello\r\n\r\n", Error::Chunk, "hello", false);
    // Three bytes are taken as data, then "lo" stands where the chunk's line end is due. The "hel"
    // already decoded is kept.
    row("chunk longer than its size", chunked + "3\r\nhello\r\n0\r\n\r\n", Error::Chunk, "hel",
        false);
    // A 1 with 16 hexadecimal zeros is 2 to the power of 64, one more than a 64-bit size can hold.
    // It must be refused and not wrap round to 0, which would look like the last chunk.
    row("chunk size too large", chunked + "2\r\nhi\r\n10000000000000000\r\n", Error::Chunk, "hi",
        false);
    // The 5 itself is valid, but the extension makes the line too long. As the line fails before
    // its end, none of the chunk's data is decoded.
    row("chunk size line too long", chunked + "5;" + QByteArray(5000, 'x') + "\r\nhello",
        Error::Chunk, "", false);
    row("closed inside a chunk", chunked + "5\r\nhel", Error::BodyTruncated, "hel", false);
    row("closed before the last chunk", chunked + "5\r\nhello\r\n", Error::BodyTruncated, "hello",
        false);
    // A zero without its line end may still be the start of a longer line, so the body is not
    // finished.
    row("closed in the last chunk's line", chunked + "5\r\nhello\r\n0", Error::BodyTruncated,
        "hello", false);
    // The first 8 bytes are kept and the ninth raises the error; the next row, with exactly 8,
    // passes.
    row("body over the limit", ok + "\r\n0123456789", Error::BodyTooLarge, "01234567", false, 8);
    row("body exactly the limit", ok + "\r\n01234567", Error::None, "01234567", false, 8);
    // An announced length above the limit does not fail at once: the body is still handed out up
    // to the limit.
    row("Content-Length over the limit", ok + "Content-Length: 10\r\n\r\n0123456789",
        Error::BodyTooLarge, "01234567", false, 8);
    // The limit counts decoded bytes over all chunks, not per chunk or with the framing: 5 from
    // "hello" and 3 from "world" make 8.
    row("chunked over the limit", chunked + "5\r\nhello\r\n5\r\nworld\r\n0\r\n\r\n",
        Error::BodyTooLarge, "hellowor", false, 8);
    // The status rules out a body, so the announced 5 bytes are not waited for and those that
    // follow are dropped.
    row("204 has no body", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello", Error::None,
        "", true);
}

// The body ends where the answer says; a body cut short or malformed fails but keeps the
// header and what was decoded before the fault; any split of the input gives the same.
void TestHttpParser::bodyFraming() {
    QFETCH(QByteArray, input);
    QFETCH(int, maxBody);
    QFETCH(Error, error);
    QFETCH(QByteArray, body);
    QFETCH(bool, endsBeforeClose);
    const std::size_t limit =
        maxBody > 0 ? static_cast<std::size_t>(maxBody) : HttpResponseParser::kMaxBodyBytes;
    const std::string bytes = str(input);

    // This parser is never told that the input ended, so complete() can be true only if the
    // framing itself marked the end of the body. Rows that run until close, or that fail, expect
    // false.
    HttpResponseParser open(HttpResponseParser::kMaxHeaderBytes, limit);
    open.feed(bytes);
    QCOMPARE(open.complete(), endsBeforeClose);

    const Parsed whole =
        parseInTwo(bytes, bytes.size(), HttpResponseParser::kMaxHeaderBytes, limit);
    QCOMPARE(whole.error, error);
    // Unlike the failures in answers(), a fault in the body leaves the header usable, and this
    // holds for the error rows as well.
    QVERIFY(whole.headerComplete);
    QCOMPARE(whole.body, str(body));
    const QString difference = splitDifference(bytes, whole, limit);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestHttpParser::headerEndsAtChunkEdge_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("CR LF") << QByteArray("HTTP/1.0 200 OK\r\nA: b\r\n\r\n") << QByteArray("rest");
    // The body consists of line ends only, which must come through unchanged and not be taken for
    // more of the header.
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
    // Leaves out the final LF. This must be neither complete nor an error, as the header can still
    // be finished by the next feed.
    early.feed(std::string_view(h).substr(0, h.size() - 1));
    QVERIFY(!early.headerComplete());
    QVERIFY(!early.failed());
    QVERIFY(early.takeBody().empty());

    HttpResponseParser parser;
    parser.feed(h);
    // finish() is not called here: the last header byte alone has to complete it, without waiting
    // for body or close.
    QVERIFY(parser.headerComplete());
    QVERIFY(parser.takeBody().empty());
    parser.feed(str(body));
    // The body is available as it comes in, before the end of the answer is known.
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
    // The filler takes what the fixed parts leave: 27 bytes of start and 4 of end, so 31 in all. A
    // headerSize below 31 would wrap round in the unsigned subtraction.
    const std::string header =
        start + std::string(static_cast<std::size_t>(headerSize) - start.size() - end.size(), 'a') +
        end;
    QCOMPARE(header.size(), static_cast<std::size_t>(headerSize));
    const std::string bytes = header + "body";
    const std::size_t max = HttpResponseParser::kMaxHeaderBytes;

    const Parsed whole = parseInTwo(bytes, bytes.size(), max);
    QCOMPARE(whole.error, accepted ? Error::None : Error::HeaderTooLarge);
    QCOMPARE(whole.body, accepted ? std::string("body") : std::string());
    // The header is too long to try each split, so the cuts are set where a count could go wrong:
    // after the first byte, where the filler starts, around the limit and before the last byte.
    for (std::size_t split :
         {std::size_t{1}, start.size(), max - 1, max, max + 1, bytes.size() - 1}) {
        QVERIFY2(parseInTwo(bytes, split, max) == whole, qPrintable(QString::number(split)));
    }
    QVERIFY(parseBytewise(bytes, max) == whole);
}

// The parser works on bytes in memory, so the tests run without an application object or event
// loop.
QTEST_APPLESS_MAIN(TestHttpParser)
#include "tst_httpparser.moc"
