// The start-up benchmark's baseline: the least a Qt Widgets program of this kind does, one
// main window holding one table view, shown offscreen. Says "shown" once it is painted, then its
// peak memory; marks the same parts of its start as the program's window does. With
// --window-size it takes the program's window's starting geometry, whose backing store alone
// is larger.
#include <QApplication>
#include <QMainWindow>
#include <QTableView>
#include <string>

#include "ChildReport.h"

int main(int argc, char** argv) {
    skimora::bench::reportPart("main");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    skimora::bench::reportPart("app");
    QMainWindow window;
    window.setCentralWidget(new QTableView);
    if (argc > 1 && std::string(argv[1]) == "--window-size") {
        window.setGeometry(39, 39, 739, 533);
    }
    skimora::bench::reportPart("built");
    skimora::bench::showPainted(window);
    skimora::bench::reportLine("shown");
    skimora::bench::reportPeakMemory();
    return 0;
}
