#pragma once

#include <exception>

#include "CoreText.h"

namespace skimora {

template <typename F>
void guarded(QWidget* parent, F&& body) {
    // Qt must never see an exception leave a slot.
    try {
        body();
    } catch (const std::exception& e) {
        ErrorBox::show(parent, fromCoreText(e.what()));
    } catch (...) {
        ErrorBox::show(parent, QStringLiteral("An unexpected error occurred."));
    }
}

}  // namespace skimora
