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
#include "StandInProbe.h"

using skimora::engines::Corpus;
using skimora::engines::EngineServer;
using skimora::engines::PidFile;
using skimora::engines::ShutdownWatch;

namespace {

constexpr const char* kBundledCorpus = ":/skimora-engines/pages.tsv";
// How long a stand-in already on the port has to answer the probe.
constexpr int kProbeMs = 5000;

int fail(const QString& message) {
    std::fprintf(stderr, "skimora-engines: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("skimora-engines");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Answers as Skimora's %1 search engines on 127.0.0.1, directly or as its proxy.")
            .arg(QString::fromStdString(skimora::engineCountInWords())));
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port to listen on; 0 picks a free one.", "N", "0");
    const QCommandLineOption corpusOption(
        "corpus", "Pages to search: title<TAB>address<TAB>description lines.", "FILE");
    const QCommandLineOption parentOption("parent-pid", "Exit once this process is gone.", "P");
    const QCommandLineOption idleOption(
        "idle-exit", "Exit once no request has come for this many minutes.", "MINUTES");
    const QCommandLineOption pidFileOption(
        "pid-file", "Keep this process's id in FILE while it serves.", "FILE");
    parser.addOptions({portOption, corpusOption, parentOption, idleOption, pidFileOption});
    parser.process(app);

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

    ShutdownWatch watch;
    if (parentPid > 0) {
        watch.watchParent(parentPid);
    }
    EngineServer server(corpus);
    if (!server.listen(static_cast<quint16>(port))) {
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
    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    return app.exec();
}
