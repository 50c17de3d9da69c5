#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace skimora {

// The one place where a failure that escaped an event handler becomes a message for the user:
// a modal box titled "Skimora" with the failure's message. The program goes on.
class ErrorBox {
public:
    using Reporter = std::function<void(QWidget* parent, const QString& message)>;

    static void show(QWidget* parent, const QString& message);

    // Replaces the box, for tests; an empty reporter brings the box back.
    static void setReporter(Reporter reporter);
};

// Runs a handler body; any exception that leaves it is shown in the error box.
template <typename F>
void guarded(QWidget* parent, F&& body);

}  // namespace skimora

#include "ErrorBox.inl"
