/*
 * Hosts the real main window for a benchmark, with its files in a temporary folder, its error
 * messages in a list and its events handled by explicit calls. useOffscreenPlatform has to run
 * before the QApplication is made, because Qt picks its platform then, and the QApplication must
 * exist before a BenchWindow does.
 */
#include "BenchWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

#include "ErrorBox.h"
#include "ProgramStyle.h"

namespace skimora::bench {

void useOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

BenchWindow::BenchWindow(HttpTransport* http) {
    if (!dir_.isValid()) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    useProgramStyle();  // as the program starts its window
    ErrorBox::setReporter([this](QWidget*, const QString& message) { errors_ << message; });
    MainWindowOptions options;
    options.executablePath = dir_.filePath(QStringLiteral("skimora"));
    options.settingsPath = dir_.filePath(QStringLiteral("skimini"));
    options.scratchPath = dir_.filePath(QStringLiteral("dizorer.tmp"));
    options.endProcess = [](int) {};
    options.http = http;
    form_ = std::make_unique<MainWindow>(options);
}

BenchWindow::~BenchWindow() {
    // The window goes first, while its folder and the reporter still exist, so a message from its
    // closing can still be recorded. The reporter holds this object and must not outlive it.
    form_.reset();
    ErrorBox::setReporter({});
}

void BenchWindow::showAndWait() {
    form_->show();
    QElapsedTimer waited;
    waited.start();
    // The native handle is null until show() has created it, so it is tested before isExposed.
    while (!form_->windowHandle() || !form_->windowHandle()->isExposed()) {
        if (waited.elapsed() > 10000) {
            throw std::runtime_error("the window was never shown");
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settleEvents();
}

void idleFor(int milliseconds) {
    // An event loop of its own, which sleeps between events as the program's own does.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void settleEvents() {
    // Events posted in one round are handled at the latest in the next. The fixed count also ends
    // when handlers keep posting.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace skimora::bench
