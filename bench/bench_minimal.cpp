// The start-up benchmark's baseline: the least a Qt Widgets program of this kind does, one
// main window holding one table view, shown offscreen. Says "shown" once it is painted, then its
// peak memory.
#include <QApplication>
#include <QMainWindow>
#include <QTableView>

#include "ChildReport.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QTableView);
    skimora::bench::showPainted(window);
    skimora::bench::reportLine("shown");
    skimora::bench::reportPeakMemory();
    return 0;
}
