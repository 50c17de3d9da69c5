// The program's own start, for the start-up benchmark: the main window and the hidden help
// window as main.cpp makes them, offscreen, with settings and scratch file in the folder
// given. Marks the parts of its start until the main window is painted, then says its peak
// memory and quits.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <string>

#include "ChildReport.h"
#include "ErrorBox.h"
#include "HelpWindow.h"
#include "MainWindow.h"
#include "ProgramStyle.h"

using namespace skimora;

int main(int argc, char** argv) {
    bench::reportPart("main");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc != 3 || std::string(argv[1]) != "--dir") {
        std::fprintf(stderr, "usage: bench_window --dir FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QApplication app(argc, argv);
    bench::reportPart("app");
    QApplication::setQuitOnLastWindowClosed(false);
    useProgramStyle();
    ErrorBox::setReporter([](QWidget*, const QString& message) {
        std::fprintf(stderr, "bench_window: %s\n", qPrintable(message));
    });
    MainWindowOptions options;
    options.executablePath = QDir(folder).filePath(QStringLiteral("skimora"));
    options.settingsPath = QDir(folder).filePath(QStringLiteral("skimini"));
    options.scratchPath = QDir(folder).filePath(QStringLiteral("dizorer.tmp"));
    options.endProcess = [](int) {};
    MainWindow form(options);
    HelpWindow help;
    form.setHelpForm(&help);
    bench::reportPart("built");
    try {
        bench::showPainted(form);
        bench::reportPeakMemory();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window: %s\n", e.what());
        ErrorBox::setReporter({});
        return 1;
    }
    ErrorBox::setReporter({});
    return 0;
}
