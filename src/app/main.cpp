#include <QApplication>

#include "HelpWindow.h"
#include "MainWindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // No application display name: the platform would append it to every caption.
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's close ends the program

    skimora::MainWindow form;
    skimora::HelpWindow help;  // hidden until Help > Contents
    form.setHelpForm(&help);
    form.show();
    return app.exec();
}
