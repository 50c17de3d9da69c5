#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "CommandLine.h"
#include "HelpWindow.h"
#include "MainWindow.h"
#include "ProgramAccessibility.h"
#include "ProgramStyle.h"
#include "StandardStreams.h"
#include "WindowSystemStart.h"

namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    if (!text.endsWith(QLatin1Char('\n'))) {
        std::fputc('\n', to);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    skimora::ensureStandardDescriptors();  // before anything opens a file
    // --help and --version are answered before the window system is reached, so that they work
    // where there is no display.
    skimora::CommandLine commandLine;
    switch (commandLine.read(argumentsOf(argc, argv))) {
        case skimora::CommandLine::Request::Version:
            print(stdout, skimora::CommandLine::versionText());
            return EXIT_SUCCESS;
        case skimora::CommandLine::Request::Help: {
            const QCoreApplication core(argc, argv);  // names the program in the usage
            print(stdout, commandLine.helpText());
            return EXIT_SUCCESS;
        }
        case skimora::CommandLine::Request::Run:
        case skimora::CommandLine::Request::Mistake:
            break;  // read again once Qt has taken out its own options
    }

    skimora::WindowSystemStart windowSystem;
    QApplication app(argc, argv);
    windowSystem.connected();
    if (commandLine.read(QCoreApplication::arguments()) != skimora::CommandLine::Request::Run) {
        print(stderr, QStringLiteral("skimora: ") + commandLine.mistake() +
                          QStringLiteral("\nTry 'skimora --help'."));
        return EXIT_FAILURE;
    }
    // No application display name: the platform would append it to every caption.
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's close ends the program
    // The window's id for the desktop, so that its entry and icon are found for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.skimora.Skimora"));
    skimora::useProgramStyle();          // before any window is built
    skimora::useProgramAccessibility();  // likewise

    skimora::MainWindow form;
    skimora::HelpWindow help;  // hidden until Help > Contents
    form.setHelpForm(&help);
    form.show();
    const QString listFile = commandLine.listFile();
    if (!listFile.isEmpty()) {
        // Once the window is up, so that an error box about the file stands over it.
        QTimer::singleShot(0, &form, [&form, listFile] { form.openList(listFile); });
    }
    return app.exec();
}
