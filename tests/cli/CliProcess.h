#pragma once

// skimora-cli as a child process, with configuration and cache folders of its own (the
// window's settings file among them), waited for with the event loop turning, so that a
// loopback server on the test's own thread answers meanwhile.

#include <grp.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Corpus.h"
#include "EngineId.h"
#include "RecordingEngines.h"
#include "Responder.h"

namespace skimora::test {

// How the child is started besides its arguments.
struct CliStart {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Runs in the child between fork and exec: to close descriptors, change users.
    std::function<void()> inChild;
    QString program = QStringLiteral(SKIMORA_CLI);
};

struct CliHome {
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Where the window keeps its settings file (the configuration folder, "skimini").
    QString settingsPath() const { return path(QStringLiteral("config/skimini")); }

    void writeSettings(const QString& host, const QString& port) const {
        QDir().mkpath(path(QStringLiteral("config")));
        QFile f(settingsPath());
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QStringLiteral("[Data]\nKeyProxyHost=%1\nKeyProxyPort=%2\n")
                        .arg(host, port)
                        .toUtf8());
        }
    }

    // Where a search keeps its scratch file.
    QString scratchPath() const { return path(QStringLiteral("cache/skimora-cli/dizorer.tmp")); }

    using Start = CliStart;

    std::unique_ptr<QProcess> start(const QStringList& args, Start how = {}) const {
        auto p = std::make_unique<QProcess>();
        how.env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        how.env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        how.env.insert(QStringLiteral("HOME"), dir.path());
        p->setProcessEnvironment(how.env);
        if (how.inChild) {
            p->setChildProcessModifier(how.inChild);
        }
        p->start(how.program, args);
        return p;
    }

    // Permissions do not bind root: where the tests run as root, the home is given to the
    // user nobody, whom the child then runs as (see asNobody()).
    bool giveToNobody() const {
        if (::geteuid() != 0) {
            return true;
        }
        for (const QString& p : {dir.path(), path(QStringLiteral("config")), settingsPath()}) {
            if (QFile::exists(p) &&
                ::chown(QFile::encodeName(p).constData(), kNobody, kNobody) != 0) {
                return false;
            }
        }
        return true;
    }
    // The start of a child that runs as nobody where the tests run as root. Nobody may not
    // reach the build folder (a checkout in a folder only root may enter), so the child runs a
    // copy of the program in the home, which nobody can reach once given it, and the
    // sanitizers read copies of their suppression files from there too, as the loader does a
    // library `how` preloads. Empty when a copy fails.
    std::optional<Start> asNobody(Start how = {}) const {
        if (::geteuid() != 0) {
            return how;
        }
        QDir().mkpath(path(QStringLiteral("bin")));
        const auto copyForNobody = [this](const QString& from, const QString& name, bool run) {
            const QString to = path(QStringLiteral("bin/") + name);
            QFile::remove(to);
            const QFile::Permissions read = QFile::ReadOwner | QFile::ReadOther;
            return QFile::copy(from, to) &&
                           QFile::setPermissions(
                               to, run ? read | QFile::ExeOwner | QFile::ExeOther : read)
                       ? to
                       : QString();
        };
        how.program = copyForNobody(how.program, QStringLiteral("skimora-cli"), true);
        if (how.program.isEmpty()) {
            return std::nullopt;
        }
        if (const QString preload = how.env.value(QStringLiteral("LD_PRELOAD"));
            !preload.isEmpty()) {
            const QString copy = copyForNobody(preload, QFileInfo(preload).fileName(), true);
            if (copy.isEmpty()) {
                return std::nullopt;
            }
            how.env.insert(QStringLiteral("LD_PRELOAD"), copy);
        }
        for (const QString& name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"),
                                    QStringLiteral("UBSAN_OPTIONS")}) {
            QStringList options = how.env.value(name).split(QLatin1Char(':'));
            for (QString& option : options) {
                if (option.startsWith(QLatin1String("suppressions="))) {
                    const QString copy = copyForNobody(option.mid(13), name.toLower(), false);
                    if (copy.isEmpty()) {
                        return std::nullopt;
                    }
                    option = QStringLiteral("suppressions=") + copy;
                }
            }
            if (how.env.contains(name)) {
                how.env.insert(name, options.join(QLatin1Char(':')));
            }
        }
        how.inChild = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                static constexpr char kFailed[] = "cannot become the user nobody\n";
                (void)!::write(STDERR_FILENO, kFailed, sizeof kFailed - 1);
                ::_exit(125);
            }
        };
        return how;
    }

    static constexpr uid_t kNobody = 65534;
};

struct CliResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
    QStringList errLines() const {
        return QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Waits for the child, for at most `ms`, with the event loop turning. A child that could not
// start is not waited for: its standard error is the reason.
inline CliResult finish(QProcess& p, int ms = 120000) {
    CliResult r;
    if (p.state() == QProcess::Starting) {
        p.waitForStarted(ms);
    }
    if (p.error() == QProcess::FailedToStart) {
        r.err = "cannot start " + QFile::encodeName(p.program()) + ": " + p.errorString().toUtf8();
        return r;
    }
    if (p.state() != QProcess::NotRunning) {
        QSignalSpy ended(&p, &QProcess::finished);
        r.finished = ended.wait(ms) || p.state() == QProcess::NotRunning;
    } else {
        r.finished = true;
    }
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline CliResult runCli(const CliHome& home, const QStringList& args, int ms = 120000,
                        CliHome::Start how = {}) {
    const std::unique_ptr<QProcess> p = home.start(args, std::move(how));
    return finish(*p, ms);
}

// The engine stand-in's answers, from its bundled corpus.
inline const engines::Corpus& standInCorpus() {
    static const engines::Corpus corpus = [] {
        QFile f(QStringLiteral(SKIMORA_CORPUS));
        f.open(QIODevice::ReadOnly);
        const QByteArray tsv = f.readAll();
        return engines::Corpus::parse(std::string_view(tsv.constData(), std::size_t(tsv.size())));
    }();
    return corpus;
}

inline QByteArray standInAnswer(const QByteArray& head) {
    return QByteArray::fromStdString(engines::answerRequest(
        standInCorpus(), std::string_view(head.constData(), std::size_t(head.size()))));
}

inline RecordingEngines::Answers standInAnswers() {
    return [](const QByteArray& head, int) { return standInAnswer(head); };
}

// The engine a request went to, by its Host line.
inline std::optional<EngineId> engineOf(const QByteArray& head) {
    const qsizetype at = head.indexOf("\r\nHost: ");
    const QByteArray host = head.mid(at + 8, head.indexOf("\r\n", at + 8) - at - 8);
    const auto named = [&host](std::string_view name) {
        return !name.empty() && host == QByteArray(name.data(), qsizetype(name.size()));
    };
    for (const EngineRow& row : kEngineTable) {
        if (named(row.host) || named(row.laterPageHost)) {
            return row.id;
        }
    }
    return std::nullopt;
}

// The tsv lines of a json list's rows, for comparing the two.
inline QStringList rowsOf(const QJsonObject& list) {
    QStringList rows;
    for (const QJsonValue& v : list.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = v.toObject();
        rows << row.value(QStringLiteral("title")).toString() + QLatin1Char('\t') +
                    row.value(QStringLiteral("address")).toString() + QLatin1Char('\t') +
                    row.value(QStringLiteral("engine")).toString();
    }
    return rows;
}

}  // namespace skimora::test
