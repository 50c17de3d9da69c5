#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "MainWindow.h"

namespace skimora::bench {

// Makes the platform offscreen unless the caller chose one: benchmarks show no window.
void useOffscreenPlatform();

// The real main window with its settings and scratch file in a folder of its own. Error boxes
// are caught and counted instead of shown. The window uses its own HTTP client unless it is
// given one.
class BenchWindow {
public:
    explicit BenchWindow(HttpTransport* http = nullptr);
    ~BenchWindow();

    MainWindow& form() { return *form_; }
    const QStringList& errors() const { return errors_; }

    // Shows the window and returns once it has been painted.
    void showAndWait();

    template <typename T>
    T* find(const char* name) const {
        return form_->findChild<T*>(QString::fromLatin1(name));
    }

private:
    QTemporaryDir dir_;
    QStringList errors_;
    std::unique_ptr<MainWindow> form_;
};

// Handles the events waiting now, and those they post in turn (repaints, queued scrolls).
void settleEvents();

// Keeps handling events for the given time: what a window does in the background after it
// opens (its file dialogs read their folder) is over before a figure is taken, as it is long
// over when a user has typed a search.
void idleFor(int milliseconds);

}  // namespace skimora::bench
