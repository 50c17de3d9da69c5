// The program's own start, for the start-up benchmark: the main window and the hidden help
// window as main.cpp makes them, offscreen, with settings and scratch file in the folder
// given. Says "shown" once the main window is painted; with --search PORT it then searches
// the stand-in engines through that proxy port and says "rows N"; last it says its peak
// memory ("peak BYTES") and quits.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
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
    QString folder;
    int searchPort = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--dir") {
            folder = QString::fromLocal8Bit(argv[++i]);
        } else if (std::string(argv[i]) == "--search") {
            searchPort = std::stoi(argv[++i]);
        }
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: bench_window --dir FOLDER [--search PORT]\n");
        return 2;
    }
    QApplication app(argc, argv);
    bench::reportPart("app");
    QApplication::setQuitOnLastWindowClosed(false);
    useProgramStyle();
    QStringList errors;
    ErrorBox::setReporter([&](QWidget*, const QString& message) { errors << message; });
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window: %s\n", e.what());
        return 1;
    }
    bench::reportLine("shown");
    if (searchPort > 0) {
        form.findChild<QLineEdit*>(QStringLiteral("ProxyHostEdit"))->setText("127.0.0.1");
        form.findChild<QLineEdit*>(QStringLiteral("ProxyPortEdit"))
            ->setText(QString::number(searchPort));
        form.findChild<QComboBox*>(QStringLiteral("SearchCombo"))->setEditText("fish");
        form.onSearchClicked();
        const QString status = form.findChild<QLabel*>(QStringLiteral("ProgL"))->text();
        if (status != QLatin1String("[FINISHED]") || !errors.isEmpty()) {
            std::fprintf(stderr, "bench_window: the search ended with %s %s\n", qPrintable(status),
                         qPrintable(errors.join("; ")));
            return 1;
        }
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        bench::reportLine("rows " + std::to_string(form.grid().rowCount() - 2));
    }
    bench::reportPeakMemory();
    ErrorBox::setReporter({});
    return 0;
}
