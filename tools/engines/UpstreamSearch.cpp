/*
 * Sends one search at a time per request over Qt Network and passes the finished answer, page or
 * error, to a callback. answerLater decides whether a request belongs here, and ask either answers
 * at once or starts a GET and returns. From then on signal handlers do the work: they gather the
 * body, enforce the size and time limits, and share what they learn in a Pending. The finished
 * handler alone turns that into an answer, by failureOf, readUpstreamAnswer and upstreamPage. The
 * object also remembers where lists ended, to answer later pages without the network.
 */
#include "UpstreamSearch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "Responder.h"
#include "UpstreamAnswer.h"
#include "UpstreamQuery.h"

namespace skimora::engines {

namespace {

// What is known of one search while it runs.
struct Pending {
    // Grows to one byte past kMaxAnswerBytes at most; that extra byte is what shows an answer to
    // be too large.
    QByteArray body;
    // This flag and the two below are set before abort(), because abort() makes the reply emit
    // finished() and that handler reads them.
    bool timedOut = false;
    bool tooLarge = false;
    bool dropped = false;  // the connection that asked is gone
    QString certificate;   // why the instance's certificate was refused
};

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// Qt's own texts start with a capital: the reasons run on after a colon.
std::string lowerFirst(const QString& text) {
    QString s = text;
    if (!s.isEmpty()) {
        s[0] = s[0].toLower();
    }
    return utf8(s);
}

// Words for a search that got no HTTP status at all. They follow a colon in failureOf, so they
// start in lower case and carry no full stop of their own.
std::string networkWhy(QNetworkReply* reply, const Pending& pending) {
    switch (reply->error()) {
        case QNetworkReply::ConnectionRefusedError:
            return "connection refused";
        case QNetworkReply::HostNotFoundError:
            return "host " + utf8(reply->url().host()) + " not found";
        case QNetworkReply::RemoteHostClosedError:
            return "it closed the connection before it answered";
        case QNetworkReply::SslHandshakeFailedError:
            return "its certificate was refused" +
                   (pending.certificate.isEmpty() ? std::string()
                                                  : " (" + lowerFirst(pending.certificate) + ")");
        default:
            return lowerFirst(reply->errorString());
    }
}

// Why the search failed before its answer could be read, or "" when it did not.
std::string failureOf(QNetworkReply* reply, const QByteArray& body, const Pending& pending,
                      const std::string& service) {
    const std::string at = "the search service at " + service;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer arrived: the connection, the name lookup or the
    // handshake failed.
    if (!status.isValid()) {
        return at + " did not answer: " + networkWhy(reply, pending);
    }
    const int code = status.toInt();
    if (code >= 200 && code < 300) {
        return {};
    }
    const std::string http = "HTTP " + std::to_string(code);
    // Redirects get here because the constructor turns off following them. The new address is told
    // in the reason, so that the user can correct the settings.
    if (code >= 300 && code < 400) {
        const QByteArray to = reply->rawHeader("Location");
        return at + " moved to " +
               (to.isEmpty() ? std::string("no address") : utf8(QString::fromUtf8(to))) + " (" +
               http + ")";
    }
    // searx says what is wrong with a search in its JSON.
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QLatin1String("error"));
    // Tested before the 403 case below, so a reason given by the instance itself wins over the
    // guess about formats.
    if (error.isString()) {
        return at + " refused the search: " + listedUpstreamText(error.toString());
    }
    const QString phrase =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    // SearXNG forbids a format its settings do not allow.
    if (code == 403) {
        return at + " answered " + http + " (json not in its formats?)";
    }
    return at + " answered " + http + (phrase.isEmpty() ? "" : " " + listedUpstreamText(phrase));
}

}  // namespace

std::string upstreamFailureAnswer(const std::string& reason, bool timedOut) {
    // The reason stands on the status line: no line break, no control byte.
    std::string phrase = reason;
    // A line break, for example from a Location header, would end the status line early. The cast
    // matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and be blanked as well.
    std::replace_if(
        phrase.begin(), phrase.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, ' ');
    return errorAnswer(timedOut ? 504 : 502, phrase,
                       "The search service that answers for this engine gave no page.");
}

// service_ is read from settings_, not from the parameter, which has been moved from by then. This
// relies on settings_ being declared before service_ in the class.
UpstreamSearch::UpstreamSearch(UpstreamSettings settings, int timeoutMs, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      service_(settings_.url.toEncoded().toStdString()),
      timeoutMs_(timeoutMs) {
    // The instance is asked directly, never through a proxy of the environment.
    network_.setProxy(QNetworkProxy::NoProxy);
    // A redirect could carry the query to a host the settings do not name, so it comes back as an
    // answer and is told as a failure.
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

UpstreamSearch::~UpstreamSearch() {
    // The searches still under way end without a word: no answer is called from here.
    for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>()) {
        // Disconnected before the abort, which would otherwise run the finished handler and call
        // `done` from a half-destroyed object. The replies are found as children of the manager.
        reply->disconnect(this);
        reply->abort();
    }
}

bool UpstreamSearch::answerLater(std::string_view head, QObject* context, const Done& done) {
    const AskedPage asked = readAskedPage(head);
    if (!asked.request || !settings_.maps(asked.request->engine)) {
        return false;
    }
    // May call `done` before it returns, so a caller has to be ready for the answer before
    // answerLater comes back.
    ask(*asked.request, context, done);
    return true;
}

void UpstreamSearch::ask(const EngineRequest& asked, QObject* context, const Done& done) {
    // A mapped slot with faulty settings is still answered here, with the reason, and does not
    // fall back to the corpus.
    if (!settings_.problem().empty()) {
        done(upstreamFailureAnswer(settings_.problem()));
        return;
    }
    const std::string engine = settings_.engine[asked.engine];
    const std::string query = upstreamQueryText(asked);
    const int page = upstreamPageNumber(asked);
    // Nothing to search for, or past the end of a list: the page is the empty last one.
    if (query.empty() || pastListEnd(engine, query, page)) {
        // A default answer has no results, so endsList holds and the total is the offset itself
        // (or -1 for the site count stop test): at offset 30 the page tells 30 and lists nothing.
        done(pageAnswer(upstreamPage(asked, UpstreamAnswer{})));
        return;
    }

    QNetworkRequest request(upstreamSearchUrl(settings_.url, engine, asked));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("skimora-engines"));
    request.setRawHeader("Accept", "application/json");
    // Qt would send the system's languages otherwise.
    request.setRawHeader("Accept-Language", "*");
    // With cookies manual both ways, none is sent and none is stored, so searches are not tied
    // together by a session.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = network_.get(request);

    // Shared by the handlers below, which run after ask() has returned; it is freed when the last
    // of them goes with the reply.
    auto pending = std::make_shared<Pending>();
    connect(reply, &QNetworkReply::readyRead, reply, [reply, pending] {
        // Asks for one byte more than may be kept: an answer of exactly 4 MiB passes, and the byte
        // after it trips the limit without the rest being read.
        pending->body += reply->read(kMaxAnswerBytes + 1 - pending->body.size());
        if (pending->body.size() > kMaxAnswerBytes) {
            pending->tooLarge = true;
            reply->abort();
        }
    });
    // No certificate error is ignored: the handshake fails, and the reason says why.
    connect(reply, &QNetworkReply::sslErrors, reply, [pending](const QList<QSslError>& errors) {
        if (!errors.isEmpty()) {
            pending->certificate = errors.first().errorString();
        }
    });
    // A child of the reply, so it ends with it. It is not restarted when data arrives, so it
    // limits the whole search and not just a silence.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, pending] {
        pending->timedOut = true;
        reply->abort();
    });
    timer->start(timeoutMs_);
    // `done` may use the context, so after its end the handler must not call it. With the reply as
    // receiver, the connection also goes when the reply does.
    connect(context, &QObject::destroyed, reply, [reply, pending] {
        pending->dropped = true;
        reply->abort();
    });
    // Captures copies of the request, the engine and `done`, since the caller's references are
    // gone by now. The tests run from our own aborts to the instance's answer: an aborted reply
    // also carries a network error, which would otherwise hide the real reason.
    connect(reply, &QNetworkReply::finished, this, [this, reply, pending, asked, engine, done] {
        // The reply is still emitting its signal, so it cannot be deleted on the spot.
        reply->deleteLater();
        if (pending->dropped) {
            return;
        }
        if (!pending->tooLarge && !pending->timedOut) {
            // Takes what arrived after the last readyRead. An aborted reply is skipped, as its
            // body is not used.
            pending->body += reply->read(kMaxAnswerBytes + 1 - pending->body.size());
            pending->tooLarge = pending->body.size() > kMaxAnswerBytes;
        }
        if (pending->timedOut) {
            // Rounded up, so that a limit under a second is not told as 0: 1500 ms gives 2, and
            // 10000 ms gives 10.
            const int seconds = (timeoutMs_ + 999) / 1000;
            done(upstreamFailureAnswer("the search service at " + service_ +
                                           " did not answer within " + std::to_string(seconds) +
                                           (seconds == 1 ? " second" : " seconds"),
                                       true));
            return;
        }
        if (pending->tooLarge) {
            done(upstreamFailureAnswer("the search service at " + service_ + " sent more than " +
                                       std::to_string(kMaxAnswerBytes >> 20) + " MiB"));
            return;
        }
        const std::string why = failureOf(reply, pending->body, *pending, service_);
        if (!why.empty()) {
            done(upstreamFailureAnswer(why));
            return;
        }
        // `engine` has to be the name that was sent in the URL, as results are matched against it.
        const UpstreamAnswer answer = readUpstreamAnswer(pending->body, engine, service_);
        if (!answer.failure.empty()) {
            done(upstreamFailureAnswer(answer.failure));
            return;
        }
        // Reached only by an answer without a failure, so a passing fault is not remembered as an
        // end. Text and page number are derived as in ask(), which makes the later lookup match.
        if (answer.endsList()) {
            rememberListEnd(engine, upstreamQueryText(asked), upstreamPageNumber(asked));
        }
        done(pageAnswer(upstreamPage(asked, answer)));
    });
}

bool UpstreamSearch::pastListEnd(const std::string& engine, const std::string& query, int page) {
    // Old ends are dropped first, so that a list which has grown is asked for again after ten
    // minutes.
    std::erase_if(listEnds_, [](const ListEnd& end) { return end.since.hasExpired(kListEndMs); });
    return std::any_of(listEnds_.begin(), listEnds_.end(), [&](const ListEnd& end) {
        // Strictly greater: with an end at page 3, page 4 is answered empty, while page 3 itself
        // goes to the instance again.
        return end.engine == engine && end.query == query && page > end.lastPage;
    });
}

void UpstreamSearch::rememberListEnd(const std::string& engine, const std::string& query,
                                     int page) {
    // Leaves one entry for each engine and query. The new one goes to the back with a fresh clock,
    // which keeps the vector ordered by age and its front the oldest.
    std::erase_if(listEnds_,
                  [&](const ListEnd& end) { return end.engine == engine && end.query == query; });
    if (listEnds_.size() >= kListEnds) {
        listEnds_.erase(listEnds_.begin());  // the oldest
    }
    ListEnd end{engine, query, page, {}};
    end.since.start();
    listEnds_.push_back(std::move(end));
}

}  // namespace skimora::engines
