// The shell completion that is installed for skimora-cli, loaded into the shells themselves:
// bash with Debian's bash-completion, and fish, each asked to complete command lines; zsh's
// file is read by zsh. The engines and formats offered are the program's own tables.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "EngineId.h"
#include "OutputFormats.h"

using namespace skimora;
using namespace skimora::cli;

namespace {

const QString kBashCompletion = QStringLiteral("/usr/share/bash-completion/bash_completion");

QString script(const char* name) {
    return QStringLiteral(SKIMORA_COMPLETION_DIR "/") + QLatin1String(name);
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

// Returns the program's output lines, each cut at its first tab. A program that cannot start, runs
// over 30 seconds or exits with a non-zero code gives one entry with its error output instead, so
// the caller's comparison fails and shows the reason.
QStringList run(const QString& program, const QStringList& args, const QString& folder,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        return {QStringLiteral("<%1 failed: %2>")
                    .arg(program, QString::fromUtf8(p.readAllStandardError()))};
    }
    // With no candidates the bash harness still prints one empty line; skipping empty parts turns
    // that into an empty list, as the cases without candidates expect.
    QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines) {
        line = line.section('\t', 0, 0);  // fish adds each candidate's description
    }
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

}  // namespace

// Both completion tests take their rows from the same cases_data(), so a new case is asked of bash
// and of fish. A shell that is not installed skips its test rather than failing it.
class TestCliCompletion : public QObject {
    Q_OBJECT
    static void cases_data();
private slots:
    void bashCompletes_data() { cases_data(); }
    void bashCompletes();
    void fishCompletes_data() { cases_data(); }
    void fishCompletes();
    void zshReadsItsFile();
};

void TestCliCompletion::cases_data() {
    QTest::addColumn<QStringList>("words");  // after skimora-cli; "=" a word of its own
    QTest::addColumn<QStringList>("bash");   // the candidates, in any order
    QTest::addColumn<QStringList>("fish");   // fish names a folder with its "/"
    const QStringList files = {"list.skz", "lists"};
    const QStringList fishFiles = {"list.skz", "lists/"};
    // For the cases where the two shells answer alike: the one list fills both columns.
    const auto same = [](const char* name, const QStringList& words, const QStringList& both) {
        QTest::newRow(name) << words << both << both;
    };
    same("commands", {""}, {"search", "show"});
    same("engines: ly", {"search", "--engines", "ly"}, {"lycos"});
    same("engines in any letter case", {"search", "--engines", "Ly"}, {"lycos"});
    same("engines: every one, and all", {"search", "--engines", ""},
         engineNames() + QStringList{"all"});
    same("engines: after a comma", {"search", "--engines", "lycos,ya"}, {"lycos,yahoo"});
    // bash sees "=" as a separate word and so completes only "we", while fish completes the whole
    // token and gives it back with the option in front.
    QTest::newRow("engines after =")
        << QStringList{"search", "--engines", "=", "we"} << QStringList{"webcrawler"}
        << QStringList{"--engines=webcrawler"};
    same("advanced: the engine and =", {"search", "--advanced", "ho"}, {"hotbot="});
    same("search formats", {"search", "--format", ""}, formatNames(false));
    same("show formats", {"show", "--format", ""}, formatNames(true));
    same("search options", {"search", "--q"}, {"--quiet"});
    // After "--" the text "--q" is a keyword, so the option offered in the row above must not
    // appear.
    same("no option after --", {"search", "--", "--q"}, {});
    same("no command, an option", {"--ver"}, {"--version"});
    QTest::newRow("show: files") << QStringList{"show", "li"} << files << fishFiles;
    QTest::newRow("-o: files") << QStringList{"search", "-o", "li"} << files << fishFiles;
    QTest::newRow("--output: files, the engines given before")
        << QStringList{"search", "--engines", "lycos", "--output", "li"} << files << fishFiles;
    same("keywords: nothing to offer", {"search", "--engines", "lycos", "fi"}, {});
}

void TestCliCompletion::bashCompletes() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, bash);
    if (!QFile::exists(kBashCompletion)) {
        QSKIP("bash-completion is not installed (scripts/install-deps.sh installs it)");
    }
    Folder folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BASH_COMPLETION", kBashCompletion);
    env.insert("SCRIPT", script("skimora-cli"));
    // The argument after the -c text becomes $0, so "bash" fills that place and "skimora-cli" is
    // the first of the harness's words. For {"search", "--q"} there are three words and COMP_CWORD
    // is 2.
    QStringList got = run("bash", QStringList{"-c", kBashHarness, "bash", "skimora-cli"} + words,
                          folder.dir.path(), env);
    got.sort();
    bash.sort();
    QCOMPARE(got, bash);
}

void TestCliCompletion::fishCompletes() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, fish);
    const QString program = QStandardPaths::findExecutable("fish");
    if (program.isEmpty()) {
        QSKIP("fish is not installed (scripts/install-deps.sh installs it)");
    }
    Folder folder;
    // An empty last word leaves a trailing space, as in "skimora-cli search --format ", which
    // makes fish complete a new word. The line goes inside single quotes below, so a case must not
    // hold one.
    const QString line = QString("skimora-cli " + words.join(' ')).replace(" = ", "=");
    QStringList got =
        run(program,
            {"--no-config", "-c",
             QStringLiteral("source '%1'; complete -C '%2'").arg(script("skimora-cli.fish"), line)},
            folder.dir.path());
    got.sort();
    fish.sort();
    QCOMPARE(got, fish);
}

// Checks the file's text and syntax only; no completion is asked of zsh. The names must stand in
// the file in the tables' order, parted by single spaces, so a new engine or format needs the same
// change there.
void TestCliCompletion::zshReadsItsFile() {
    const QString zsh = QStandardPaths::findExecutable("zsh");
    if (zsh.isEmpty()) {
        QSKIP("zsh is not installed (scripts/install-deps.sh installs it)");
    }
    QFile f(script("_skimora-cli"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.startsWith("#compdef skimora-cli\n"));
    QVERIFY(text.contains("engines=(" + engineNames().join(' ').toLatin1() + ")"));
    QVERIFY(text.contains("formats=(" + formatNames(false).join(' ').toLatin1() + ")"));
    QProcess p;
    // With -n zsh parses the file without running it; a syntax error shows on standard error.
    p.start(zsh, {"-n", f.fileName()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    QCOMPARE(p.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestCliCompletion)
#include "tst_cli_completion.moc"
