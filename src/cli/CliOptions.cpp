/*
 * Turns the argument list into one of four command values, or throws UsageError with the message
 * to show. parseCommandLine runs one Qt parser over a set of options shared by both commands,
 * answers help and version first, and then hands the words after the command name to searchCommand
 * or showCommand. Those check what the parser cannot: options that exclude one another, names of
 * engines and formats, missing words. The help text takes its names from the engine and format
 * tables, so a new row shows up there without a change here.
 */
#include "CliOptions.h"

#include <QCommandLineParser>

#include "CoreText.h"

#ifndef SKIMORA_VERSION
// Used when the build defines no version. It has to be a string literal, because parseCommandLine
// joins it to its neighbours at compile time.
#define SKIMORA_VERSION "1.0"
#endif

namespace skimora::cli {

namespace {

// The names in braces are placeholders that helpText fills in; a new one needs its own replace
// there, or it is printed as it stands. The text is read as Latin-1, so a UTF-8 character typed
// here would come out garbled. {engine names} and {format lines} must stay at column kIndent,
// where wrapped assumes its first line begins.
const char* const kHelp =
    "Usage:\n"
    "  skimora-cli search [--any | --all | --advanced ENGINE=QUERY ...] [--engines LIST]\n"
    "                     [--proxy HOST[:PORT]] [-o FILE|-] [--format {search formats}] [--quiet]\n"
    "                     [--] [KEYWORD ...]\n"
    "  skimora-cli show [--format {show formats}] FILE\n"
    "  skimora-cli --help | --version\n"
    "\n"
    "search asks the search engines in turn, page by page, exactly as Skimora's Search\n"
    "button does, and prints the list of results: page title, address and engine, each\n"
    "page's rows as soon as the page has been read. The result list file's bytes\n"
    "(--format {list file format}, -o -) are not written to a terminal.\n"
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
    "  -o, --output FILE      also write the result list file FILE, as File > Save As does;\n"
    "                         checked before the first request. A pipe or a device is\n"
    "                         written into, never replaced. -o - writes the list file to\n"
    "                         standard output in place of the rows (./- is a file named -)\n"
    "  --format FORMAT        {format lines}\n"
    "  -q, --quiet            no progress on standard error: only the line that explains an\n"
    "                         exit status of 1 or 3\n"
    "  --                     ends the options: every argument after it is a keyword, also\n"
    "                         one that begins with \"-\"\n"
    "\n"
    "show prints the saved result list FILE, or standard input when FILE is -, in the\n"
    "{show format names} format. A pipe named by its path is read as standard input is.\n"
    "\n"
    "Progress goes to standard error: on a terminal one status line, rewritten in place;\n"
    "elsewhere, and where TERM is dumb or unset, one line a page\n"
    "(\"{an engine} page 3: 10 rows\"). Every failed request says why\n"
    "(\"{an engine} page 3: failed: connection refused by 127.0.0.1:1\"), and a last line sums up\n"
    "(\"3 of 22 requests failed\"). Control characters in titles and messages are shown as\n"
    "visible escapes (ESC as ^[) on standard error and in the tsv format.\n"
    "\n"
    "Ctrl-C once stops the search after the page in progress; a second Ctrl-C also skips\n"
    "that page. The results gathered so far are printed either way.\n"
    "\n"
    "  -h, --help             show this text\n"
    "  -V, -v, --version      show the program's name and version\n"
    "\n"
    "Exit status:\n"
    "  0    the search finished and every request was answered, or the list was shown\n"
    "  1    a failure ended the search, a list could not be read or written (standard\n"
    "       output too), or not one request was answered\n"
    "  2    the command line was wrong, the list file's bytes were to go to a terminal, or\n"
    "       the proxy (--proxy, or the settings file's) is not written as HOST[:PORT]\n"
    "  3    the search finished, but some requests failed: the rows are what the answered\n"
    "       pages gave\n"
    "  130  Ctrl-C stopped the search; the rows gathered so far are printed\n";

// Where the options' descriptions begin, and how wide the help is.
constexpr qsizetype kIndent = 25;
constexpr qsizetype kWidth = 88;

// One set serves both commands, so the parser accepts a search option after show as well, and
// showCommand has to refuse it. The descriptions stay empty because the help comes from kHelp and
// not from Qt.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{
        {QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")}};
    QCommandLineOption any{QStringLiteral("any")};
    QCommandLineOption all{QStringLiteral("all")};
    // The third argument, the value's name, is what makes an option take a value; without it the
    // option is a plain switch.
    QCommandLineOption advanced{QStringLiteral("advanced"), QString(), QStringLiteral("q")};
    QCommandLineOption engines{QStringLiteral("engines"), QString(), QStringLiteral("list")};
    QCommandLineOption proxy{QStringLiteral("proxy"), QString(), QStringLiteral("host")};
    // The long name goes last: showCommand takes names().last() for its message, so that -o is
    // reported as --output.
    QCommandLineOption output{
        {QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("file")};
    QCommandLineOption format{QStringLiteral("format"), QString(), QStringLiteral("format")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")}};
};

// Takes the length from the view, which need not end in a null byte.
QString latin(std::string_view text) {
    return QLatin1String(text.data(), qsizetype(text.size()));
}

// The words of `text` on lines of at most kWidth, the first continuing a line that already
// holds kIndent characters, the others indented to kIndent.
QString wrapped(const QString& text) {
    QString out;
    qsizetype lineWidth = kIndent;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!out.isEmpty()) {
            // The 1 is the blank before the word. With 80 characters on the line a word of 7 still
            // fits (88), while one of 8 would make 89 and starts a new line. A word is never
            // split, so one longer than the room after the indent runs past kWidth.
            if (lineWidth + 1 + word.size() > kWidth) {
                out += QLatin1Char('\n') + QString(kIndent, QLatin1Char(' '));
                lineWidth = kIndent;
            } else {
                out += QLatin1Char(' ');
                lineWidth += 1;
            }
        }
        out += word;
        lineWidth += word.size();
    }
    return out;
}

// The names of the formats a command prints, joined by `separator`, the last by `last`.
QString formatNames(bool forShow, const QString& separator, const QString& last) {
    QStringList names;
    for (const OutputFormat& f : outputFormats()) {
        if (f.show || !forShow) {
            names << latin(f.name);
        }
    }
    QString joined = names.join(separator);
    // Swaps the last separator alone: with ", " and " or ", three names a, b, c become "a, b or
    // c". A single name holds no separator, and lastIndexOf would give -1.
    if (names.size() > 1) {
        const qsizetype cut = joined.lastIndexOf(separator);
        joined.replace(cut, separator.size(), last);
    }
    return joined;
}

// kHelp with the engines' names, the formats and an engine for its examples where it asks
// for them.
QString helpText() {
    QString names;
    for (const EngineRow& engine : kEngineTable) {
        // The comma after the last name is wanted: trimmed() below takes off just the blank, and
        // kHelp goes on with "or All" on its next line.
        names += latin(engine.gridName) + QStringLiteral(", ");
    }
    QString formatLines;
    for (const OutputFormat& f : outputFormats()) {
        if (!formatLines.isEmpty()) {
            formatLines += QLatin1Char('\n') + QString(kIndent, QLatin1Char(' '));
        }
        // Wrapped one format at a time, so that each starts on a line of its own; the first
        // continues the line of --format in kHelp.
        formatLines += wrapped(latin(f.name) + QStringLiteral(": ") + latin(f.help));
    }
    const QString bar = QStringLiteral("|");
    // Each replace changes every occurrence, which {an engine} needs as it stands in kHelp twice.
    // Later calls also scan the text put in by earlier ones, so a table text that held a later
    // placeholder would have it filled in too.
    return QString::fromLatin1(kHelp)
        .replace(QLatin1String("{engine names}"), wrapped(names.trimmed()))
        .replace(QLatin1String("{search formats}"), formatNames(false, bar, bar))
        .replace(QLatin1String("{show formats}"), formatNames(true, bar, bar))
        .replace(QLatin1String("{show format names}"),
                 formatNames(true, QStringLiteral(", "), QStringLiteral(" or ")))
        .replace(QLatin1String("{format lines}"), formatLines)
        .replace(QLatin1String("{an engine}"), latin(kEngineTable.front().gridName))
        .replace(QLatin1String("{list file format}"), latin(listFileFormat().name));
}

// Being noreturn, it lets callers use a pointer or an optional right after the check that refuses
// an empty one, and lets parseCommandLine end without a return.
[[noreturn]] void refuse(const QString& message) {
    throw UsageError(message.toStdString());
}

// Gives a format the command can print and never null. A format that exists but that show does not
// print gets a message of its own, so that the user does not take the name for a misspelling.
const OutputFormat* formatNamed(const QString& name, bool forShow) {
    const OutputFormat* format = outputFormatNamed(name);
    const QString choices = formatNames(forShow, QStringLiteral(", "), QStringLiteral(" or "));
    if (!format) {
        refuse(QStringLiteral("unknown format \"%1\" (use %2)").arg(name, choices));
    }
    if (forShow && !format->show) {
        refuse(QStringLiteral("show does not print the %1 format (use %2)").arg(name, choices));
    }
    return format;
}

// The last --format given, or the default.
const OutputFormat* chosenFormat(const QCommandLineParser& parser, const Options& o, bool forShow) {
    // The parser keeps the values in the order given. Names before the last are not looked up, so
    // a wrong one among them raises no error.
    const QStringList given = parser.values(o.format);
    return given.isEmpty() ? &outputFormats().front() : formatNamed(given.last(), forShow);
}

// Stores each engine's query in `search` and marks the engine in `given`, which searchCommand then
// uses as the list of engines to ask.
void readAdvancedQueries(const QStringList& values, SearchCommand& search, PerEngine<bool>& given) {
    for (const QString& value : values) {
        // The first "=" divides the two, so a query may hold more of them: ENGINE=a=b gives the
        // query "a=b".
        const qsizetype eq = value.indexOf(QLatin1Char('='));
        if (eq < 0) {
            refuse(QStringLiteral("--advanced needs ENGINE=QUERY, not \"%1\"").arg(value));
        }
        const std::optional<EngineId> e = engineNamed(value.left(eq));
        if (!e) {
            refuse(QStringLiteral("unknown engine \"%1\" in --advanced").arg(value.left(eq)));
        }
        // A second query would silently replace the first, so it is refused, also when the engine
        // is written in another letter case.
        if (given[*e]) {
            refuse(QStringLiteral("--advanced given twice for %1").arg(latin(gridName(*e))));
        }
        given[*e] = true;
        search.advanced[*e] = toCoreText(value.mid(eq + 1));
    }
}

// Replaces whatever choice of engines stood before, the one made by --advanced included. Several
// --engines options add up, since the reset comes once, before the loop.
void readEngineList(const QStringList& values, SearchCommand& search) {
    bool any = false;
    search.allEngines = false;
    search.ticked = {};
    for (const QString& list : values) {
        for (const QString& name : list.split(QLatin1Char(','))) {
            const QString trimmed = name.trimmed();
            // Empty pieces are skipped, so a doubled or trailing comma does no harm; `any` still
            // catches a list with nothing else in it, such as "" or ",".
            if (trimmed.isEmpty()) {
                continue;
            }
            any = true;
            // "All" sets its own box and leaves the engines' boxes alone, so "All" next to a name
            // sets both.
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

// The order of the steps counts: the search type comes first because it sets which engines are
// asked, then --engines may override that, and the keywords are judged once the type is known.
SearchCommand searchCommand(const QCommandLineParser& parser, const Options& o,
                            const QStringList& keywords) {
    SearchCommand search;
    // Counts the kinds of search type and not how often each is given: two --advanced options
    // count as 1, --any with --all as 2. With none of them the mode keeps its default, Any, which
    // is why --any has no branch below.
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
    if (search.mode == SearchMode::Advanced && !keywords.isEmpty()) {
        // The advanced search type asks with the engines' queries alone: a word would be
        // dropped without a trace.
        refuse(QStringLiteral("--advanced searches with the engines' queries alone, not with "
                              "\"%1\" (put it into a query: --advanced ENGINE=\"QUERY\")")
                   .arg(keywords.join(QLatin1Char(' '))));
    }
    // Joined and trimmed, so that keywords made up of nothing but blanks or empty arguments count
    // as none.
    if (search.mode != SearchMode::Advanced && keywords.join(QString()).trimmed().isEmpty()) {
        refuse(QStringLiteral("no keywords to search for"));
    }
    // An empty value is still a value: --proxy "" stores an empty string, which asks the engines
    // directly, while an unset optional leaves the choice to the settings file.
    if (parser.isSet(o.proxy)) {
        search.proxy = parser.values(o.proxy).last();
    }
    search.format = chosenFormat(parser, o, false);
    if (parser.isSet(o.output)) {
        search.outputFile = parser.values(o.output).last();
        // In the command an empty outputFile means that no file is written, so an empty name let
        // through here would drop the -o without a word.
        if (search.outputFile.isEmpty()) {
            refuse(QStringLiteral("-o needs a file name"));
        }
    }
    if (search.outputFile == QLatin1String("-")) {
        // "-" is standard output, as show's FILE "-" is standard input.
        if (parser.isSet(o.format)) {
            refuse(
                QStringLiteral("-o - writes the result list file to standard output in place "
                               "of the rows: it takes no --format"));
        }
        // Cleared so that "-" is not taken for a file's name later; listToOutput carries the
        // request from here on. A name such as "./-" does not equal "-" and stays a file.
        search.outputFile.clear();
        search.listToOutput = true;
        search.format = &listFileFormat();
    }
    search.quiet = parser.isSet(o.quiet);
    return search;
}

ShowCommand showCommand(const QCommandLineParser& parser, const Options& o,
                        const QStringList& rest) {
    // Refused rather than ignored, so that the user learns the option had no effect. An option
    // added for search alone has to be added to this list too.
    for (const QCommandLineOption* searchOnly :
         {&o.any, &o.all, &o.advanced, &o.engines, &o.proxy, &o.output, &o.quiet}) {
        if (parser.isSet(*searchOnly)) {
            refuse(QStringLiteral("--%1 is an option of search, not of show")
                       .arg(searchOnly->names().last()));
        }
    }
    // An empty argument is refused like a wrong count: no word gives the first message, while two
    // words or one empty word give the second. A lone "-" arrives here as an ordinary word, since
    // Qt does not read it as an option.
    if (rest.size() != 1 || rest.first().isEmpty()) {
        refuse(rest.isEmpty() ? QStringLiteral("show needs the FILE to show")
                              : QStringLiteral("show takes one FILE"));
    }
    return ShowCommand{rest.first(), chosenFormat(parser, o, true)};
}

}  // namespace

// Compares the whole name and does not trim it: readEngineList takes the blanks off first, while
// readAdvancedQueries passes on what stands before the "=" as it is.
std::optional<EngineId> engineNamed(const QString& name) {
    for (EngineId e : kAllEngines) {
        if (name.compare(latin(gridName(e)), Qt::CaseInsensitive) == 0) {
            return e;
        }
    }
    return std::nullopt;
}

Command parseCommandLine(const QStringList& arguments) {
    const Options o;
    QCommandLineParser parser;
    // Makes "-any" mean --any instead of -a -n -y. The price is that short options cannot be run
    // together: -q and -o have to be given apart.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({o.help, o.version, o.any, o.all, o.advanced, o.engines, o.proxy, o.output,
                       o.format, o.quiet});
    // parse() reports a mistake by its result, where process() would print it and end the program
    // itself; runCli needs the exception to choose the exit status.
    if (!parser.parse(arguments)) {
        // Most often a keyword that begins with "-": say how to give one.
        const QString hint =
            parser.unknownOptionNames().isEmpty()
                ? QString()
                : QStringLiteral(" A keyword that begins with \"-\" goes after \"--\".");
        refuse(parser.errorText() + hint);
    }
    // Answered before the command is looked at, so --help works with no command or a wrong one,
    // provided that the options themselves could be parsed. With both options given, help wins.
    if (parser.isSet(o.help)) {
        return HelpCommand{helpText()};
    }
    if (parser.isSet(o.version)) {
        return VersionCommand{QStringLiteral("skimora-cli " SKIMORA_VERSION "\n")};
    }
    // Options may stand before, between or after these words; the first word is the command and
    // the rest are its own.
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
