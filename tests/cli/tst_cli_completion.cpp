// The shell completion that is installed for skimora-cli, loaded into the shells themselves:
// bash with Debian's bash-completion, zsh in a pseudo-terminal as a person types, and fish,
// each asked to complete command lines. They offer only what the program takes; the engines
// and formats offered are the program's own tables, quoted for each shell so that a name with
// a digit or a blank is offered as it stands.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "CliOptions.h"
#include "CompletionWords.h"
#include "EngineId.h"
#include "OutputFormats.h"

using namespace skimora;
using namespace skimora::cli;

namespace {

const QString kBashCompletion = QStringLiteral("/usr/share/bash-completion/bash_completion");

// The file the build made for a shell, or the template it was made from.
QString script(const char* name) {
    return QStringLiteral(SKIMORA_COMPLETION_DIR "/") + QLatin1String(name);
}
QString completionTemplate(const char* name) {
    return QStringLiteral(SKIMORA_COMPLETION_TEMPLATES "/") + QLatin1String(name);
}

// Loads bash-completion and the script, then completes the words as bash hands them to a
// completion function: the last word is the one being completed, and "=" after an option
// is a word of its own. Prints each candidate on a line.
const char* const kBashHarness = R"(
source "$BASH_COMPLETION"
source "$SCRIPT"
COMP_WORDS=("$@")
COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
COMP_LINE="${COMP_WORDS[*]}"
COMP_LINE=${COMP_LINE// = /=}
COMP_POINT=${#COMP_LINE}
_skimora_cli skimora-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
printf '%s\n' "${COMPREPLY[@]}"
)";

// An interactive zsh in a pseudo-terminal (zsh/zpty), with the completion system and the
// folder of _skimora-cli on its function path, is typed the line and a Tab. Every candidate
// the completion functions add is written to a file as it would be inserted (its prefix, and
// its suffix unless that goes away as the next character is typed); the shell ends once the
// completion has run. Arguments: the folder, the line.
const char* const kZshHarness = R"(
zmodload zsh/zpty || exit 3
local folder=$1 line=$2 out=$(mktemp) setup=$(mktemp)
cat > $setup <<'SETUP'
PS1='' RPROMPT=''
autoload -U compinit && compinit -u -D
compadd() {
  if (( ${argv[(I)-[OAD]*]} )); then builtin compadd "$@"; return; fi
  local -a found pre suf removable
  builtin compadd -O found "$@"
  zparseopts -E -a pre P:
  zparseopts -E -a suf S:
  zparseopts -E -a removable q r: R:
  local w s=${suf[2]}
  (( $#removable )) && s=
  for w in $found; do print -r -- "$IPREFIX${pre[2]}$w$s" >> $SKIMORA_MATCHES; done
  builtin compadd "$@"
}
comppostfuncs=(__skimora_test_done)
__skimora_test_done() { exit }
bindkey '^I' complete-word
SETUP
zpty z "SKIMORA_MATCHES=${(q)out} FPATH=${(q)folder}:\$FPATH zsh -f -i"
zpty -w z "source ${(q)setup}"
zpty -w z "$line"$'\t'
local ignored
while zpty -r z ignored; do :; done
zpty -d z
cat $out
rm -f $out $setup
)";

// Lower-case grid names in the order of kAllEngines. The bash and fish tests sort their lists, but
// zsh's file is compared with this very order.
QStringList engineNames() {
    QStringList names;
    for (EngineId e : kAllEngines) {
        names << QString::fromLatin1(gridName(e).data(), qsizetype(gridName(e).size())).toLower();
    }
    return names;
}

// With forShow set, a format is kept only if its row has show set; otherwise every row is kept, in
// table order.
QStringList formatNames(bool forShow) {
    QStringList names;
    for (const OutputFormat& f : outputFormats()) {
        if (f.show || !forShow) {
            names << QString::fromLatin1(f.name.data(), qsizetype(f.name.size()));
        }
    }
    return names;
}

QStringList run(const QString& program, const QStringList& args, const QString& folder,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        p.kill();
        return {QStringLiteral("<%1 failed: %2>")
                    .arg(program, QString::fromUtf8(p.readAllStandardError()))};
    }
    QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines) {
        line = line.section('\t', 0, 0);  // fish adds each candidate's description
    }
    lines.sort();
    return lines;
}

// A folder with files to complete: two lists and a folder whose names begin alike.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        QDir(dir.path()).mkdir("lists");
        // "li" matches list.skz and the folder lists but not other.txt, so a completion that
        // offers every file is caught.
        for (const char* name : {"list.skz", "other.txt"}) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
        }
    }
};

QStringList bashCompletion(const QString& scriptFile, const QStringList& words) {
    Folder folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BASH_COMPLETION", kBashCompletion);
    env.insert("SCRIPT", scriptFile);
    return run("bash", QStringList{"-c", kBashHarness, "bash", "skimora-cli"} + words,
               folder.dir.path(), env);
}

// The words as a command line: "=" joins an option and its value.
QString lineOf(const QStringList& words) {
    return QString("skimora-cli " + words.join(' ')).replace(" = ", "=");
}

QStringList zshCompletion(const QString& functionFolder, const QStringList& words) {
    Folder folder;
    return run(QStandardPaths::findExecutable("zsh"),
               {"-f", "-c", kZshHarness, "zsh", functionFolder, lineOf(words)}, folder.dir.path());
}

QStringList fishCompletion(const QString& scriptFile, const QStringList& words) {
    Folder folder;
    return run(QStandardPaths::findExecutable("fish"),
               {"--no-config", "-c",
                QStringLiteral("source '%1'; complete -C '%2'").arg(scriptFile, lineOf(words))},
               folder.dir.path());
}

// The candidates of the completion file the build made for the shell.
QStringList builtCompletion(const QString& shell, const QStringList& words) {
    return shell == "bash"  ? bashCompletion(script("skimora-cli"), words)
           : shell == "zsh" ? zshCompletion(QStringLiteral(SKIMORA_COMPLETION_DIR), words)
                            : fishCompletion(script("skimora-cli.fish"), words);
}

// Why the shell cannot be asked here; empty when it can.
QString missingShell(const QString& shell) {
    if (shell == "bash" ? QFile::exists(kBashCompletion)
                        : !QStandardPaths::findExecutable(shell).isEmpty()) {
        return {};
    }
    return QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)")
        .arg(shell == "bash" ? QStringLiteral("bash-completion") : shell);
}

}  // namespace

class TestCliCompletion : public QObject {
    Q_OBJECT
private slots:
    void shellsComplete_data();
    void shellsComplete();
    void offeredOptionsAreTakenByTheProgram_data();
    void offeredOptionsAreTakenByTheProgram();
    void namesAreOfferedAsTheTableHoldsThem_data();
    void namesAreOfferedAsTheTableHoldsThem();
    void wordsAreReadBackAsTheyWereWritten_data();
    void wordsAreReadBackAsTheyWereWritten();
    void templateNamesOnlyItsLists();
};

void TestCliCompletion::shellsComplete_data() {
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QStringList>("words");    // after skimora-cli; "=" a word of its own
    QTest::addColumn<QStringList>("offered");  // the candidates, in any order
    // A case for the three shells, with what each offers; fish names a folder with its "/".
    const auto row = [](const char* name, const QStringList& words, const QStringList& bash,
                        const QStringList& zsh, const QStringList& fish) {
        for (const auto& [shell, offered] :
             {std::pair{"bash", bash}, {"zsh", zsh}, {"fish", fish}}) {
            QTest::addRow("%s: %s", shell, name) << QString(shell) << words << offered;
        }
    };
    const auto all = [&row](const char* name, const QStringList& words, const QStringList& each) {
        row(name, words, each, each, each);
    };
    const QStringList files = {"list.skz", "lists"};
    const QStringList fishFiles = {"list.skz", "lists/"};
    const QStringList engines = engineNames();
    const auto withEquals = [](QStringList names) {
        for (QString& name : names) {
            name += '=';
        }
        return names;
    };
    all("commands", {""}, {"search", "show"});
    all("engines: ly", {"search", "--engines", "ly"}, {"lycos"});
    all("engines in any letter case", {"search", "--engines", "Ly"}, {"lycos"});
    all("engines: every one, and all", {"search", "--engines", ""}, engines + QStringList{"all"});
    all("engines: after a comma", {"search", "--engines", "lycos,ya"}, {"lycos,yahoo"});
    row("engines after =", QStringList{"search", "--engines", "=", "we"}, QStringList{"webcrawler"},
        QStringList{"--engines=webcrawler"}, QStringList{"--engines=webcrawler"});
    all("advanced: the engine and =", {"search", "--advanced", "ho"}, {"hotbot="});
    // (fish offers a name that holds what was typed where none begins with it: "hot" is in
    // no other name.)
    all("advanced: each engine's query once",
        {"search", "--advanced", "hotbot=a", "--advanced", "hot"}, {});
    all("advanced: the engines without a query",
        {"search", "--advanced", "HotBot=a", "--advanced", ""},
        withEquals(QStringList(engines).filter(QRegularExpression("^(?!hotbot$)"))));
    all("one search type", {"search", "--any", "--a"}, {});
    all("search formats", {"search", "--format", ""}, formatNames(false));
    all("show formats", {"show", "--format", ""}, formatNames(true));
    all("search options", {"search", "--q"}, {"--quiet"});
    // bash offers the long names alone.
    row("a one-letter option stays alone", QStringList{"search", "-q"}, QStringList{},
        QStringList{"-q"}, QStringList{"-q"});
    all("no value run into -o", {"search", "-oli"}, {});
    all("no option after --", {"search", "--", "--q"}, {});
    all("no command, an option", {"--ver"}, {"--version"});
    row("show: files", QStringList{"show", "li"}, files, files, fishFiles);
    row("show: files after --format", QStringList{"show", "--format", "json", "li"}, files, files,
        fishFiles);
    all("show: one FILE", {"show", "list.skz", "li"}, {});
    row("-o: files", QStringList{"search", "-o", "li"}, files, files, fishFiles);
    row("--output: files, the engines given before",
        QStringList{"search", "--engines", "lycos", "--output", "li"}, files, files, fishFiles);
    all("keywords: nothing to offer", {"search", "--engines", "lycos", "fi"}, {});
}

void TestCliCompletion::shellsComplete() {
    QFETCH(QString, shell);
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    if (const QString missing = missingShell(shell); !missing.isEmpty()) {
        QSKIP(qPrintable(missing));
    }
    offered.sort();
    QCOMPARE(builtCompletion(shell, words), offered);
}

void TestCliCompletion::offeredOptionsAreTakenByTheProgram_data() {
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QStringList>("words");
    for (const char* shell : {"bash", "zsh", "fish"}) {
        for (const QStringList& words :
             {QStringList{"-"}, QStringList{"search", "-"}, QStringList{"show", "-"}}) {
            QTest::addRow("%s: %s", shell, qPrintable(words.join(' '))) << shell << words;
        }
    }
}

// Every option a shell offers, put on a command line, is taken by the program's own parser
// (with a value where it needs one).
void TestCliCompletion::offeredOptionsAreTakenByTheProgram() {
    QFETCH(QString, shell);
    QFETCH(QStringList, words);
    if (const QString missing = missingShell(shell); !missing.isEmpty()) {
        QSKIP(qPrintable(missing));
    }
    const QStringList offered = shell == "bash" ? bashCompletion(script("skimora-cli"), words)
                                : shell == "zsh"
                                    ? zshCompletion(QStringLiteral(SKIMORA_COMPLETION_DIR), words)
                                    : fishCompletion(script("skimora-cli.fish"), words);
    QVERIFY(offered.size() >= 2);
    for (const QString& option : offered) {
        QStringList args = QStringList{"skimora-cli"} + words.mid(0, words.size() - 1);
        args << option;
        const QMap<QString, QString> values = {{"--engines", "lycos"},   {"--advanced", "lycos=x"},
                                               {"--proxy", "p.example"}, {"-o", "l.skz"},
                                               {"--output", "l.skz"},    {"--format", "tsv"}};
        if (values.contains(option)) {
            args << values.value(option);
        }
        // The FILE or a keyword, where one is needed: "-" is show's FILE itself, and an
        // advanced search takes none.
        if (words.first() == "show" && option != "-") {
            args << "list.skz";
        } else if (words.first() == "search" && option != "--advanced") {
            args << "fish";
        }
        try {
            parseCommandLine(args);
        } catch (const UsageError& e) {
            QFAIL(qPrintable(QStringLiteral("%1 offers %2: %3").arg(shell, option, e.what())));
        }
    }
}

void TestCliCompletion::namesAreOfferedAsTheTableHoldsThem_data() {
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("offered");
    for (const char* shell : {"bash", "zsh", "fish"}) {
        // bash inserts its candidates as they are: the blank is escaped in them.
        const QString ask = QString(shell) == "bash" ? "ask\\ jeeves" : "ask jeeves";
        QTest::addRow("%s: a blank", shell)
            << shell << QStringList{"search", "--engines", "as"} << QStringList{ask};
        QTest::addRow("%s: a digit", shell)
            << shell << QStringList{"search", "--engines", "we"} << QStringList{"web2"};
        QTest::addRow("%s: a blank, with its =", shell)
            << shell << QStringList{"search", "--advanced", "as"} << QStringList{ask + "="};
    }
}

// The completion files made from the templates for a table whose names hold a blank and a
// digit: each shell offers them whole.
void TestCliCompletion::namesAreOfferedAsTheTableHoldsThem() {
    QFETCH(QString, shell);
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    if (const QString missing = missingShell(shell); !missing.isEmpty()) {
        QSKIP(qPrintable(missing));
    }
    const CompletionWords table{{"ask jeeves", "web2", "lycos"}, {"tsv"}, {"tsv"}};
    const char* templateName = shell == "bash"  ? "skimora-cli.bash.in"
                               : shell == "zsh" ? "_skimora-cli.in"
                                                : "skimora-cli.fish.in";
    const char* fileName = shell == "bash"  ? "skimora-cli"
                           : shell == "zsh" ? "_skimora-cli"
                                            : "skimora-cli.fish";
    QFile in(completionTemplate(templateName));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    QTemporaryDir made;
    QFile out(made.filePath(fileName));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(
        filledCompletion(std::string_view(text.constData(), std::size_t(text.size())),
                         *shellNamed(shell.toStdString()), table)));
    out.close();
    const QStringList got = shell == "bash"  ? bashCompletion(out.fileName(), words)
                            : shell == "zsh" ? zshCompletion(made.path(), words)
                                             : fishCompletion(out.fileName(), words);
    QCOMPARE(got, offered);
}

void TestCliCompletion::wordsAreReadBackAsTheyWereWritten_data() {
    QTest::addColumn<QString>("shell");
    for (const char* shell : {"bash", "zsh", "fish"}) {
        QTest::newRow(shell) << shell;
    }
}

// Words as the generator quotes them, read by the shell as an array: each comes back as it
// was, a quote, a backslash, a blank, a dollar and a star in it.
void TestCliCompletion::wordsAreReadBackAsTheyWereWritten() {
    QFETCH(QString, shell);
    if (const QString missing = missingShell(shell); !missing.isEmpty()) {
        QSKIP(qPrintable(missing));
    }
    const std::vector<std::string> words = {"it's", "a\\b", "two words", "$HOME", "*", "web2"};
    const QString list =
        QString::fromStdString(shellWords(*shellNamed(shell.toStdString()), words));
    const QString print = shell == "fish" ? "set -l w " + list + "; printf '%s\\n' $w"
                                          : "w=(" + list + "); printf '%s\\n' \"${w[@]}\"";
    QProcess p;
    p.start(
        shell == "bash" ? "bash" : QStandardPaths::findExecutable(shell),
        shell == "fish" ? QStringList{"--no-config", "-c", print} : QStringList{"-f", "-c", print});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QStringList expected;
    for (const std::string& w : words) {
        expected << QString::fromStdString(w);
    }
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             expected);
}

// A name the generator does not know is refused, not left in the file for the shell to meet.
void TestCliCompletion::templateNamesOnlyItsLists() {
    const CompletionWords table = tableWords();
    QCOMPARE(QString::fromStdString(table.engines.front()), engineNames().front());
    QCOMPARE(filledCompletion("x=(@SKIMORA_CLI_FORMATS@) \"$@\" ${a[@]}", Shell::Bash, table),
             "x=(" + shellWords(Shell::Bash, table.formats) + ") \"$@\" ${a[@]}");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             filledCompletion("x=(@SKIMORA_CLI_ENGINE@)", Shell::Zsh, table));
}

QTEST_GUILESS_MAIN(TestCliCompletion)
#include "tst_cli_completion.moc"
