// The start-up benchmark's baseline: the least a Qt Widgets program of this kind does, one
// main window holding one table view, shown offscreen at the size the program's window opens
// with, so that both fill a backing store of the same size. Marks the same parts of its start as
// the program's window does, then says its peak memory.
#include <QApplication>
#include <QMainWindow>
#include <QTableView>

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
    window.setGeometry(39, 39, 739, 533);  // where and how big the program's window opens
    skimora::bench::reportPart("built");
    skimora::bench::showPainted(window);
    skimora::bench::reportPeakMemory();
    return 0;
}
