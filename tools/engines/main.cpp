// skimora-engines: a local stand-in that answers as Skimora's search engines, so that a search
// finds real pages without the engines of old.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <optional>

#include "Corpus.h"
#include "EngineId.h"
#include "EngineServer.h"
#include "PidFile.h"
#include "ShutdownWatch.h"
#include "SocketFile.h"
#include "StandInProbe.h"
#include "UpstreamSearch.h"

using skimora::engines::Corpus;
using skimora::engines::EngineServer;
using skimora::engines::PidFile;
using skimora::engines::ShutdownWatch;
using skimora::engines::SocketFile;
using skimora::engines::UpstreamSearch;
using skimora::engines::UpstreamSettings;

namespace {

constexpr const char* kBundledCorpus = ":/skimora-engines/pages.tsv";
// How long a stand-in already on the port has to answer the probe.
constexpr int kProbeMs = 5000;

int fail(const QString& message) {
    std::fprintf(stderr, "skimora-engines: %s\n", qPrintable(message));
    return 1;
}

// The slots the user's skimora-engines.conf maps to a search service, its Url replaced by
// --upstream's where that is given. Nullopt, with the reason in `why`, when --upstream cannot
// be used; a problem of the file itself fails the pages it maps, so that it is seen.
std::optional<UpstreamSettings> upstreamSettings(const QCommandLineParser& parser,
                                                 const QCommandLineOption& option, QString* why) {
    const QString path = skimora::engines::upstreamSettingsPath();
    UpstreamSettings settings = skimora::engines::readUpstreamSettings(path);
    if (!parser.isSet(option)) {
        return settings;
    }
    std::string problem;
    settings.url = skimora::engines::upstreamBaseUrl(parser.value(option).toStdString(), &problem);
    if (settings.url.isEmpty()) {
        *why = "--upstream: " + QString::fromStdString(problem);
        return std::nullopt;
    }
    if (!settings.mapsAny()) {
        *why = "--upstream: " + path +
               " maps no engine to one of the search service's (Infoseek=NAME ... in "
               "[Upstream])";
        return std::nullopt;
    }
    settings.urlProblem.clear();  // the file's own Url is not used
    return settings;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("skimora-engines");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Answers as Skimora's %1 search engines, directly or as its proxy: on a "
                       "socket of\nthe user's own, for the user's programs alone, or on a port of "
                       "127.0.0.1 for any\nlocal program (tests and runs by hand).")
            .arg(QString::fromStdString(skimora::engineCountInWords())));
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port to listen on; 0 picks a free one.", "N", "0");
    const QCommandLineOption socketOption(
        "socket", "Listen on a Unix-domain socket at PATH, in a private folder, instead.", "PATH");
    const QCommandLineOption corpusOption(
        "corpus", "Pages to search: title<TAB>address<TAB>description lines.", "FILE");
    const QCommandLineOption parentOption("parent-pid", "Exit once this process is gone.", "P");
    const QCommandLineOption idleOption(
        "idle-exit", "Exit once no request has come for this many minutes.", "MINUTES");
    const QCommandLineOption pidFileOption(
        "pid-file", "Keep this process's id in FILE while it serves.", "FILE");
    const QCommandLineOption upstreamOption(
        "upstream",
        "Answer the engines skimora-engines.conf maps from the searx or SearXNG instance at URL.",
        "URL");
    parser.addOptions({portOption, socketOption, corpusOption, parentOption, idleOption,
                       pidFileOption, upstreamOption});
    parser.process(app);
    if (parser.isSet(portOption) && parser.isSet(socketOption)) {
        return fail("--port and --socket exclude each other");
    }

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        return fail("--port wants a number from 0 to 65535");
    }
    qint64 parentPid = 0;
    if (parser.isSet(parentOption)) {
        parentPid = parser.value(parentOption).toLongLong(&ok);
        if (!ok || parentPid <= 0) {
            return fail("--parent-pid wants a process id");
        }
    }
    int idleMs = 0;
    if (parser.isSet(idleOption)) {
        // Fractions are taken, so that a test need not wait for minutes.
        const double minutes = parser.value(idleOption).toDouble(&ok);
        if (!ok || !(minutes > 0) || minutes > 7 * 24 * 60) {
            return fail("--idle-exit wants a number of minutes above 0, at most a week");
        }
        idleMs = static_cast<int>(minutes * 60 * 1000 + 0.5);
    }

    const QString corpusPath =
        parser.isSet(corpusOption) ? parser.value(corpusOption) : QString(kBundledCorpus);
    QFile file(corpusPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail("cannot read the corpus " + corpusPath + ": " + file.errorString());
    }
    const QByteArray bytes = file.readAll();
    const Corpus corpus = Corpus::parse(std::string_view(bytes.constData(), bytes.size()));
    if (corpus.pages().empty()) {
        return fail("the corpus " + corpusPath + " holds no usable page");
    }
    if (corpus.skipped() > 0) {
        std::fprintf(stderr, "skimora-engines: %zu corpus lines left out\n", corpus.skipped());
    }

    QString upstreamWhy;
    const std::optional<UpstreamSettings> upstream =
        upstreamSettings(parser, upstreamOption, &upstreamWhy);
    if (!upstream) {
        return fail(upstreamWhy);
    }
    if (!upstream->problem().empty()) {
        std::fprintf(stderr, "skimora-engines: %s\n", upstream->problem().c_str());
    }

    ShutdownWatch watch;
    if (parentPid > 0) {
        watch.watchParent(parentPid);
    }
    // Outlives the server, which watches its descriptor.
    std::optional<SocketFile> socketFile;
    EngineServer server(corpus);
    UpstreamSearch search(*upstream);
    if (upstream->mapsAny()) {
        server.setUpstream(&search);
    }
    if (parser.isSet(socketOption)) {
        socketFile.emplace(parser.value(socketOption));
        QString why;
        const auto answersAsStandIn = [&corpus](int fd) {
            return skimora::engines::standInAnswersOn(fd, corpus, kProbeMs);
        };
        switch (socketFile->listen(EngineServer::kMaxConnections, answersAsStandIn, &why)) {
            case SocketFile::Outcome::AlreadyServed:
                // As for a port: a stand-in of the user's own serves it already.
                return 0;
            case SocketFile::Outcome::Failed:
                return fail(why);
            case SocketFile::Outcome::Listening:
                server.listenOnSocket(socketFile->descriptor());
                break;
        }
    } else if (!server.listen(static_cast<quint16>(port))) {
        // One stand-in serves a port: a second one started for it is not needed, and says
        // nothing, so that programs may start one whenever they find none.
        if (port != 0 && server.serverError() == QAbstractSocket::AddressInUseError &&
            skimora::engines::standInAnswersAt(static_cast<quint16>(port), corpus, kProbeMs)) {
            return 0;
        }
        return fail("cannot listen on 127.0.0.1:" + QString::number(port) + ": " +
                    server.errorString());
    }
    if (idleMs > 0) {
        QObject::connect(&server, &EngineServer::idle, &app, &QCoreApplication::quit);
        server.setIdleLimit(idleMs);
    }
    std::optional<PidFile> pidFile;
    if (parser.isSet(pidFileOption)) {
        pidFile.emplace(parser.value(pidFileOption));
        QString why;
        if (!pidFile->write(&why)) {
            // It still serves: only ending it by its id is harder.
            std::fprintf(stderr, "skimora-engines: cannot write %s: %s\n",
                         qPrintable(parser.value(pidFileOption)), qPrintable(why));
        }
    }
    if (socketFile) {
        std::printf("listening on %s\n", qPrintable(socketFile->path()));
    } else {
        std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.port()));
    }
    std::fflush(stdout);
    return app.exec();
}
