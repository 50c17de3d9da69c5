#include "CommandLine.h"

namespace skimora {

CommandLine::CommandLine()
    : help_({QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Show this help and end.")),
      version_({QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Show the version and end.")) {
    // Qt's own options are single words after one dash (-style, -stylesheet, -reverse,
    // -session, -platform): read as bundles of one-letter options they would hold -h or -v.
    // Read as words, they are unknown here, and Qt takes them out before the second reading.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setApplicationDescription(
        QStringLiteral("Skimora asks several web search engines at once and collects the "
                       "addresses they find in one list."));
    parser_.addOption(help_);
    parser_.addOption(version_);
    parser_.addPositionalArgument(QStringLiteral("FILE"),
                                  QStringLiteral("A result list (.skz) to open at start, as "
                                                 "File > Open opens it."),
                                  QStringLiteral("[FILE]"));
}

CommandLine::Request CommandLine::read(const QStringList& arguments) {
    mistake_.clear();
    const bool parsed = parser_.parse(arguments);
    if (parser_.isSet(version_)) {
        return Request::Version;
    }
    if (parser_.isSet(help_)) {
        return Request::Help;
    }
    if (!parsed) {
        mistake_ = parser_.errorText();
        return Request::Mistake;
    }
    if (parser_.positionalArguments().size() > 1) {
        mistake_ = QStringLiteral("Give at most one result list.");
        return Request::Mistake;
    }
    return Request::Run;
}

QString CommandLine::listFile() const {
    return parser_.positionalArguments().value(0);
}

QString CommandLine::mistake() const {
    return mistake_;
}

QString CommandLine::helpText() const {
    return parser_.helpText();
}

QString CommandLine::versionText() {
    return QStringLiteral("skimora " SKIMORA_VERSION);
}

}  // namespace skimora
