#include "CliOptions.h"

#include <QCommandLineParser>

#include "CoreText.h"

#ifndef SKIMORA_VERSION
#define SKIMORA_VERSION "1.0"
#endif

namespace skimora::cli {

namespace {

const char* const kHelp =
    "Usage:\n"
    "  skimora-cli search [--any | --all | --advanced ENGINE=QUERY ...] [--engines LIST]\n"
    "                     [--proxy HOST[:PORT]] [-o FILE] [--format tsv|json|skz] [--quiet]\n"
    "                     [KEYWORD ...]\n"
    "  skimora-cli show FILE [--format tsv|json]\n"
    "  skimora-cli --help | --version\n"
    "\n"
    "search asks the search engines in turn, page by page, exactly as Skimora's Search\n"
    "button does, and prints the list of results: page title, address and engine.\n"
    "\n"
    "  --any                  match any keyword (the default)\n"
    "  --all                  match all keywords\n"
    "  --advanced ENGINE=QUERY\n"
    "                         the advanced search type, with a query of your own for the\n"
    "                         engine; once per engine. The engines given a query are asked\n"
    "                         unless --engines says otherwise\n"
    "  --engines LIST         the engines to ask, comma-separated, in any letter case:\n"
    "                         {engine names}\n"
    "                         or All (the default: All, as \"All Engines\")\n"
    "  --proxy HOST[:PORT]    the proxy, as the Setup tab's \"Proxy Host\" box (without a port\n"
    "                         the settings file's proxy port is used); --proxy \"\" asks the\n"
    "                         engines directly. Default: Skimora's settings file\n"
    "  -o, --output FILE      also write the result list file FILE, as File > Save As does\n"
    "  --format FORMAT        tsv (default): title, address and engine separated by tabs;\n"
    "                         json: the rows, each engine's total and the final status;\n"
    "                         skz: the result list file's bytes\n"
    "  -q, --quiet            no progress on standard error\n"
    "\n"
    "show prints a saved result list in the tsv or json format.\n"
    "\n"
    "Ctrl-C once stops the search after the page in progress; a second Ctrl-C also skips\n"
    "that page. The results gathered so far are printed either way.\n"
    "\n"
    "Exit status: 0 when the search finished, 1 when a failure ended it (or a list could not\n"
    "be read or written), 2 for a usage error.\n";

struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringLiteral("version")};
    QCommandLineOption any{QStringLiteral("any")};
    QCommandLineOption all{QStringLiteral("all")};
    QCommandLineOption advanced{QStringLiteral("advanced"), QString(), QStringLiteral("q")};
    QCommandLineOption engines{QStringLiteral("engines"), QString(), QStringLiteral("list")};
    QCommandLineOption proxy{QStringLiteral("proxy"), QString(), QStringLiteral("host")};
    QCommandLineOption output{
        {QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("file")};
    QCommandLineOption format{QStringLiteral("format"), QString(), QStringLiteral("format")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")}};
};

// kHelp with the engines' names where it asks for them: each followed by a comma, wrapped to
// the options' description column.
QString helpText() {
    constexpr qsizetype kIndent = 25;
    constexpr qsizetype kWidth = 88;
    QString names;
    qsizetype lineWidth = kIndent;
    for (const EngineRow& engine : kEngineTable) {
        const QString name =
            QLatin1String(engine.gridName.data(), qsizetype(engine.gridName.size())) +
            QLatin1Char(',');
        if (!names.isEmpty()) {
            if (lineWidth + 1 + name.size() > kWidth) {
                names += QLatin1Char('\n') + QString(kIndent, QLatin1Char(' '));
                lineWidth = kIndent;
            } else {
                names += QLatin1Char(' ');
                lineWidth += 1;
            }
        }
        names += name;
        lineWidth += name.size();
    }
    return QString::fromLatin1(kHelp).replace(QLatin1String("{engine names}"), names);
}

[[noreturn]] void refuse(const QString& message) {
    throw UsageError(message.toStdString());
}

ListFormat formatNamed(const QString& name, bool skzAllowed) {
    if (name == QLatin1String("tsv")) {
        return ListFormat::Tsv;
    }
    if (name == QLatin1String("json")) {
        return ListFormat::Json;
    }
    if (name == QLatin1String("skz") && skzAllowed) {
        return ListFormat::Skz;
    }
    refuse(QStringLiteral("unknown format \"%1\" (use %2)")
               .arg(name, skzAllowed ? QStringLiteral("tsv, json or skz")
                                     : QStringLiteral("tsv or json")));
}

// The last --format given, or tsv.
ListFormat chosenFormat(const QCommandLineParser& parser, const Options& o, bool skzAllowed) {
    const QStringList given = parser.values(o.format);
    return given.isEmpty() ? ListFormat::Tsv : formatNamed(given.last(), skzAllowed);
}

void readAdvancedQueries(const QStringList& values, SearchCommand& search, PerEngine<bool>& given) {
    for (const QString& value : values) {
        const qsizetype eq = value.indexOf(QLatin1Char('='));
        if (eq < 0) {
            refuse(QStringLiteral("--advanced needs ENGINE=QUERY, not \"%1\"").arg(value));
        }
        const std::optional<EngineId> e = engineNamed(value.left(eq));
        if (!e) {
            refuse(QStringLiteral("unknown engine \"%1\" in --advanced").arg(value.left(eq)));
        }
        if (given[*e]) {
            refuse(QStringLiteral("--advanced given twice for %1")
                       .arg(QLatin1String(gridName(*e).data(), qsizetype(gridName(*e).size()))));
        }
        given[*e] = true;
        search.advanced[*e] = toCoreText(value.mid(eq + 1));
    }
}

void readEngineList(const QStringList& values, SearchCommand& search) {
    bool any = false;
    search.allEngines = false;
    search.ticked = {};
    for (const QString& list : values) {
        for (const QString& name : list.split(QLatin1Char(','))) {
            const QString trimmed = name.trimmed();
            if (trimmed.isEmpty()) {
                continue;
            }
            any = true;
            if (trimmed.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
                search.allEngines = true;
            } else if (const std::optional<EngineId> e = engineNamed(trimmed)) {
                search.ticked[*e] = true;
            } else {
                refuse(QStringLiteral("unknown engine \"%1\" in --engines").arg(trimmed));
            }
        }
    }
    if (!any) {
        refuse(QStringLiteral("--engines needs at least one engine"));
    }
}

SearchCommand searchCommand(const QCommandLineParser& parser, const Options& o,
                            const QStringList& keywords) {
    SearchCommand search;
    const int types =
        int(parser.isSet(o.any)) + int(parser.isSet(o.all)) + int(parser.isSet(o.advanced));
    if (types > 1) {
        refuse(QStringLiteral("choose one search type: --any, --all or --advanced"));
    }
    PerEngine<bool> withQuery;
    if (parser.isSet(o.advanced)) {
        search.mode = SearchMode::Advanced;
        readAdvancedQueries(parser.values(o.advanced), search, withQuery);
        // Choosing "Advanced" unticks "All Engines": the engines asked are those given a
        // query, unless --engines names them.
        search.allEngines = false;
        search.ticked = withQuery;
    } else if (parser.isSet(o.all)) {
        search.mode = SearchMode::All;
    }
    if (parser.isSet(o.engines)) {
        readEngineList(parser.values(o.engines), search);
    }
    search.keywords = keywords;
    if (search.mode != SearchMode::Advanced && keywords.join(QString()).trimmed().isEmpty()) {
        refuse(QStringLiteral("no keywords to search for"));
    }
    if (parser.isSet(o.proxy)) {
        search.proxy = parser.values(o.proxy).last();
    }
    if (parser.isSet(o.output)) {
        search.outputFile = parser.values(o.output).last();
        if (search.outputFile.isEmpty()) {
            refuse(QStringLiteral("-o needs a file name"));
        }
    }
    search.format = chosenFormat(parser, o, true);
    search.quiet = parser.isSet(o.quiet);
    return search;
}

ShowCommand showCommand(const QCommandLineParser& parser, const Options& o,
                        const QStringList& rest) {
    for (const QCommandLineOption* searchOnly :
         {&o.any, &o.all, &o.advanced, &o.engines, &o.proxy, &o.output, &o.quiet}) {
        if (parser.isSet(*searchOnly)) {
            refuse(QStringLiteral("--%1 is an option of search, not of show")
                       .arg(searchOnly->names().last()));
        }
    }
    if (rest.size() != 1 || rest.first().isEmpty()) {
        refuse(rest.isEmpty() ? QStringLiteral("show needs the FILE to show")
                              : QStringLiteral("show takes one FILE"));
    }
    return ShowCommand{rest.first(), chosenFormat(parser, o, false)};
}

}  // namespace

std::optional<EngineId> engineNamed(const QString& name) {
    for (EngineId e : kAllEngines) {
        const std::string_view grid = gridName(e);
        if (name.compare(QLatin1String(grid.data(), qsizetype(grid.size())), Qt::CaseInsensitive) ==
            0) {
            return e;
        }
    }
    return std::nullopt;
}

Command parseCommandLine(const QStringList& arguments) {
    const Options o;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({o.help, o.version, o.any, o.all, o.advanced, o.engines, o.proxy, o.output,
                       o.format, o.quiet});
    if (!parser.parse(arguments)) {
        refuse(parser.errorText());
    }
    if (parser.isSet(o.help)) {
        return HelpCommand{helpText()};
    }
    if (parser.isSet(o.version)) {
        return VersionCommand{QStringLiteral("skimora-cli " SKIMORA_VERSION "\n")};
    }
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        refuse(QStringLiteral("no command given (search or show)"));
    }
    const QString command = positional.takeFirst();
    if (command == QLatin1String("search")) {
        return searchCommand(parser, o, positional);
    }
    if (command == QLatin1String("show")) {
        return showCommand(parser, o, positional);
    }
    refuse(QStringLiteral("unknown command \"%1\" (search or show)").arg(command));
}

}  // namespace skimora::cli
