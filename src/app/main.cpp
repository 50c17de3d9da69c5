#include <QApplication>

#include "RerOzavavU.h"
#include "WebSHF.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Skimora"));
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's close ends the program

    skimora::TForm1 form;
    skimora::THelpForm help;  // hidden until Help > Contents
    form.setHelpForm(&help);
    form.show();
    return app.exec();
}
