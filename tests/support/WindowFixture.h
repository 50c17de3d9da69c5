#pragma once

// A main window with its files in a temporary folder, a scripted HTTP client, and the error
// box and the process end captured.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>
#include <optional>

#include "ErrorBox.h"
#include "MainWindow.h"
#include "support/EngineFixture.h"
#include "support/ScriptedRun.h"

namespace skimora::test {

struct WindowFixture {
    QTemporaryDir dir;
    ScriptedHttp http;
    QStringList errors;
    std::optional<int> endedWith;
    std::unique_ptr<MainWindow> form;

    // runRepaintMs: how often the list repaints during a run; a test of what a held-back
    // repaint does makes it long enough that its own pages all come within it.
    explicit WindowFixture(const QString& settings = QString(),
                           int runRepaintMs = MainWindowOptions{}.runRepaintMs) {
        ErrorBox::setReporter([this](QWidget*, const QString& m) { errors << m; });
        MainWindowOptions o;
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        o.executablePath = dir.filePath(QStringLiteral("bin/skimora"));
        o.settingsPath =
            settings.isEmpty() ? dir.path() + QStringLiteral("/config/skimini") : settings;
        o.scratchPath = dir.path() + QStringLiteral("/cache/dizorer.tmp");
        o.endProcess = [this](int status) { endedWith = status; };
        o.http = &http;
        o.runRepaintMs = runRepaintMs;
        form = std::make_unique<MainWindow>(o);
    }
    ~WindowFixture() { ErrorBox::setReporter({}); }

    template <typename T>
    T* find(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w) {
            qFatal("no control named %s", name);
        }
        return w;
    }
    QCheckBox* check(const char* name) const { return find<QCheckBox>(name); }
    QLabel* label(const char* name) const { return find<QLabel>(name); }
    QToolButton* button(const char* name) const { return find<QToolButton>(name); }
    QTabWidget* tabs() const { return find<QTabWidget>("AssPage"); }
    QComboBox* combo() const { return find<QComboBox>("SearchCombo"); }
    QString status() const { return label("ProgL")->text(); }
    QLabel* failureSign() const { return label("FailedRequests"); }

    // One whole run, every engine asked, in which every request fails as behind a proxy that
    // asks for a password: failingRunRequests() requests, and the failure sign shown after
    // them, named as everyRequestFailed() says.
    static QString everyRequestFailed() {
        const QString all = QString::number(failingRunRequests());
        return all + QStringLiteral(" of ") + all +
               QStringLiteral(" requests failed: the proxy 127.0.0.1:3128 asks for a password");
    }
    void runWithEveryRequestFailing() {
        http.failureFor = [](const std::string&) {
            return std::optional(HttpRequestFailure(
                407,
                "HTTP 407 Proxy Authentication Required from the proxy 127.0.0.1:3128 (asking "
                "for www.infoseek.com)",
                HttpRequestFailure::Cause::HttpStatus, true,
                "the proxy 127.0.0.1:3128 asks for a password"));
        };
        combo()->setEditText(QStringLiteral("fish"));
        form->onSearchClicked();
        http.failureFor = {};
    }
    QColor color(const char* name) const {
        return label(name)->palette().color(QPalette::WindowText);
    }
};

}  // namespace skimora::test
