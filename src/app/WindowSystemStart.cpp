/*
 * Swaps Qt's message handler for one that queues, then puts the earlier one back and replays the
 * queue through it in order. The queue and the saved handler belong to the file, not to the
 * object, so one guard may exist at a time. The destructor calls connected() too; the null
 * `previous` makes the second call do nothing.
 */
#include "WindowSystemStart.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace skimora {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex heldLock;  // Qt may speak from a thread of its own meanwhile
QList<HeldMessage> held;
QtMessageHandler previous = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt found no platform to run on: it would abort next.
        std::fputs(WindowSystemStart::noDisplayLine(), stderr);
        std::fflush(stderr);
        // _Exit runs no destructors and need not flush streams, hence the fflush before it.
        std::_Exit(EXIT_FAILURE);
    }
    const std::lock_guard<std::mutex> lock(heldLock);
    // The context only lends its strings, so they are copied; a null one stays null and is
    // replayed as null.
    held.append({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

WindowSystemStart::WindowSystemStart() {
    previous = qInstallMessageHandler(holdMessage);
}

WindowSystemStart::~WindowSystemStart() {
    connected();
}

void WindowSystemStart::connected() {
    if (!previous) {
        return;
    }
    QtMessageHandler handler = std::exchange(previous, nullptr);
    qInstallMessageHandler(handler);
    QList<HeldMessage> messages;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        messages.swap(held);
    }
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        handler(m.type, context, m.text);
    }
}

const char* WindowSystemStart::noDisplayLine() {
    return "skimora: no display to open a window on; skimora-cli searches without a window\n";
}

}  // namespace skimora
