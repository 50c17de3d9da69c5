// skimora-engines: a local stand-in that answers as the seven search engines, so that a
// search finds real pages without the engines of old.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "Corpus.h"
#include "EngineServer.h"
#include "ShutdownWatch.h"

using skimora::engines::Corpus;
using skimora::engines::EngineServer;
using skimora::engines::ShutdownWatch;

namespace {

constexpr const char* kBundledCorpus = ":/skimora-engines/pages.tsv";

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
        "Answers as Skimora's seven search engines on 127.0.0.1, directly or as its proxy.");
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port to listen on; 0 picks a free one.", "N", "0");
    const QCommandLineOption corpusOption(
        "corpus", "Pages to search: title<TAB>address<TAB>description lines.", "FILE");
    const QCommandLineOption parentOption("parent-pid", "Exit once this process is gone.", "P");
    parser.addOptions({portOption, corpusOption, parentOption});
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
        return fail("cannot listen on 127.0.0.1:" + QString::number(port) + ": " +
                    server.errorString());
    }
    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    return app.exec();
}
