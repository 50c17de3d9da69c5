#include "ErrorBox.h"

#include <QMessageBox>

namespace skimora {

namespace {
ErrorBox::Reporter& reporter() {
    static ErrorBox::Reporter r;
    return r;
}
}  // namespace

void ErrorBox::show(QWidget* parent, const QString& message) {
    if (reporter()) {
        reporter()(parent, message);
        return;
    }
    QMessageBox::critical(parent, QStringLiteral("Skimora"), message);
}

void ErrorBox::setReporter(Reporter r) {
    reporter() = std::move(r);
}

}  // namespace skimora
