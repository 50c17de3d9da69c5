/*
 * Turns the JSON body of one search answer into the text of a result page. readUpstreamAnswer
 * checks the body and either sets `failure` or fills the hits and the two counts, so a caller has
 * to look at `failure` before it uses the rest. Addresses and texts are rewritten to their listed
 * form as they are read. upstreamPage then takes the total from upstreamTotal, which rests on
 * endsList, and hands the hits to the renderer. Nothing is kept between calls.
 */
#include "UpstreamAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "EngineId.h"
#include "ResultsPage.h"
#include "Words.h"

namespace skimora::engines {

namespace {

// Longer addresses are left out; longer titles and descriptions cut. Real ones are far
// shorter, and a page of the instance's results stays far below the client's page limit.
constexpr std::size_t kMaxListedAddress = 2048;
constexpr qsizetype kMaxListedText = 1000;

// The marker texts of the readers that hold no blank: the only ones an address can carry
// once its blanks are escaped (the others hold a blank or an angle bracket).
constexpr std::array<std::string_view, 2> kBlanklessMarkers = {"pages:", "breakdown:"};

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

std::string noService(std::string_view service, const std::string& what) {
    return "the search service at " + std::string(service) + " " + what;
}

// The instance's count, where it is a whole positive number.
std::int64_t countOf(const QJsonValue& value) {
    // Anything but a JSON number, a string such as "120" included, reads as 0 and so as no count
    // told.
    const double n = value.toDouble(0);
    if (!std::isfinite(n) || n < 1) {
        return 0;
    }
    // The cap comes before the cast, because a double too large for the integer has no defined
    // result. 2e9 also still fits the 32-bit total of the page. A fraction is cut: 12.7 gives 12.
    return static_cast<std::int64_t>(std::min(n, 2e9));
}

bool fromEngine(const QJsonObject& result, const QString& engine) {
    const QJsonValue one = result.value(QLatin1String("engine"));
    const QJsonValue all = result.value(QLatin1String("engines"));
    if (!one.isString() && !all.isArray()) {
        return true;  // an instance that does not say: it was asked for this engine alone
    }
    // A field of the wrong type reads as an empty string or an empty array here, so either field
    // alone is enough to match.
    return one.toString() == engine || all.toArray().contains(engine);
}

// The reason the instance gives for the engine in "unresponsive_engines", if it names it
// there: each entry is [name, why] (a bare name is taken too).
std::optional<std::string> unresponsive(const QJsonObject& answer, const QString& engine) {
    for (const QJsonValue& entry : answer.value(QLatin1String("unresponsive_engines")).toArray()) {
        const QJsonArray pair = entry.toArray();
        // For a bare name `pair` is empty, and reading past its end gives an undefined value, not
        // an error. The reason is then "", which is still a match and differs from nullopt.
        const QString name = entry.isString() ? entry.toString() : pair.at(0).toString();
        if (name == engine) {
            return listedUpstreamText(pair.at(1).toString());
        }
    }
    return std::nullopt;
}

std::string percentEscape(unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // High half first, then low: a double quote is 0x22 and becomes "%22". The unsigned parameter
    // keeps bytes from 0x80 up from becoming a negative index.
    return {'%', kHex[c >> 4], kHex[c & 15]};
}

}  // namespace

bool UpstreamAnswer::endsList() const {
    // Three results and no count end the list; three results with a count of 40 do not; no results
    // end it whatever the count says.
    return results == 0 || (count == 0 && results < kFullUpstreamPage);
}

UpstreamAnswer readUpstreamAnswer(const QByteArray& body, std::string_view engine,
                                  std::string_view service) {
    UpstreamAnswer out;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const QJsonObject answer = document.object();
    const QString name = QString::fromUtf8(engine.data(), static_cast<qsizetype>(engine.size()));
    const std::string named(engine);
    // Tested before the shape of the answer, since an error object without "results" would
    // otherwise be told as missing JSON. A body that does not parse gives an empty object and
    // falls through to the next test.
    if (answer.value(QLatin1String("error")).isString()) {
        out.failure = noService(
            service, "refused the search: " +
                         listedUpstreamText(answer.value(QLatin1String("error")).toString()));
        return out;
    }
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !answer.value(QLatin1String("results")).isArray()) {
        out.failure = noService(service, "sent no JSON results (json not in its formats?)");
        return out;
    }
    // Must come before the results are counted: an engine that failed often leaves an empty list,
    // which would pass for the true end of the list and be remembered as such by the caller.
    if (const std::optional<std::string> why = unresponsive(answer, name)) {
        out.failure = "engine " + named + " did not answer the search service" +
                      (why->empty() ? "" : ": " + *why);
        return out;
    }
    const QJsonArray results = answer.value(QLatin1String("results")).toArray();
    for (const QJsonValue& value : results) {
        const QJsonObject result = value.toObject();
        if (!fromEngine(result, name)) {
            continue;
        }
        // Counted before the address is checked, so that a full page with some unlistable
        // addresses is not taken for a short last one.
        ++out.results;
        std::string address = listedUpstreamAddress(result.value(QLatin1String("url")).toString());
        if (address.empty()) {
            continue;
        }
        CorpusPage hit;
        hit.address = std::move(address);
        hit.title = listedUpstreamText(result.value(QLatin1String("title")).toString());
        hit.description = listedUpstreamText(result.value(QLatin1String("content")).toString());
        out.hits.push_back(std::move(hit));
    }
    // An engine name the instance does not know makes searx ask its default engines instead.
    if (out.results == 0 && !results.isEmpty()) {
        // Results came, but none from the asked engine. An empty "results" array does not get
        // here: it is a valid answer with nothing found.
        out.failure = noService(service, "has no engine " + named);
        return out;
    }
    out.count = countOf(answer.value(QLatin1String("number_of_results")));
    return out;
}

std::string listedUpstreamAddress(const QString& url) {
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != "http" && scheme != "https") || parsed.host().isEmpty()) {
        return {};
    }
    const QByteArray encoded = parsed.toEncoded(QUrl::FullyEncoded);
    const qsizetype rest = encoded.indexOf("://") + 3;
    std::string listed = "http://";
    for (qsizetype i = rest; i < encoded.size(); ++i) {
        const auto c = static_cast<unsigned char>(encoded[i]);
        if (c <= ' ' || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`') {
            listed += percentEscape(c);
        } else {
            listed += static_cast<char>(c);
        }
    }
    // Breaks one marker a pass and searches again from the start. "/Pages:1" becomes "/%50ages:1",
    // the case of the letter kept because it is read from `listed`. An escape holds a percent
    // sign, which no marker has, so it cannot form a new one and the loop ends.
    for (bool broken = true; broken;) {
        broken = false;
        const std::string lower = lowerAscii(listed);
        for (const std::string_view marker : kBlanklessMarkers) {
            if (const std::size_t at = lower.find(marker); at != std::string::npos) {
                listed.replace(at, 1, percentEscape(static_cast<unsigned char>(listed[at])));
                broken = true;
                break;  // the places in `lower` have moved
            }
        }
    }
    // Measured after the escapes, which make an address longer. A cut address would name another
    // page, so a too long one is dropped whole.
    return listed.size() > kMaxListedAddress ? std::string() : listed;
}

std::string listedUpstreamText(const QString& text) {
    QString line = text.left(kMaxListedText);
    // The cut counts UTF-16 units, so it can fall between the two halves of a pair. With the high
    // half as unit 1000, the line is left with 999 units. A shortened line is never empty here, so
    // back() has a character to read.
    if (line.size() < text.size() && line.back().isHighSurrogate()) {
        line.chop(1);  // never half a character
    }
    for (QChar& c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029) {
            c = QLatin1Char(' ');
        }
    }
    // Trimmed after the replacement, so that line breaks at either end, now blanks, go too.
    return utf8(line.trimmed());
}

std::int32_t upstreamTotal(const EngineRequest& asked, const UpstreamAnswer& answer) {
    // Summed in 64 bits, as offset and hits together could pass the 32-bit range; the result is
    // capped only at the end.
    const std::int64_t listed =
        static_cast<std::int64_t>(asked.offset) + static_cast<std::int64_t>(answer.hits.size());
    std::int64_t total = 0;
    if (answer.endsList()) {
        if (engineRow(asked.engine).stopTest == StopTest::PastSiteCount) {
            return -1;
        }
        // The total is exactly what has been listed so far: offset 20 with 3 hits gives 23, so no
        // further page is due.
        total = listed;
    } else if (answer.count > 0) {
        // A count can be lower than what is already listed: count 15 at offset 20 with 10 hits
        // gives 30, not 15.
        total = std::max(answer.count, listed);
    } else {
        // The total has to reach at least one page step past the offset, or a full page far down
        // the list would look like the last.
        total = std::max<std::int64_t>(
            kOpenTotal, static_cast<std::int64_t>(asked.offset) + engineRow(asked.engine).pageStep);
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

std::string upstreamPage(const EngineRequest& asked, const UpstreamAnswer& answer) {
    ResultsPage page;
    page.engine = asked.engine;
    page.query = asked.query;
    page.matching = asked.matching;
    page.offset = asked.offset;
    page.total = upstreamTotal(asked, answer);
    for (const CorpusPage& hit : answer.hits) {
        // Only pointers into `answer` are stored, so the page must be rendered while `answer` is
        // alive and its hits are not moved.
        page.hits.push_back(&hit);
    }
    return renderResultsPage(page);
}

}  // namespace skimora::engines
