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
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Skimora"), message, QMessageBox::Ok,
                    parent);
    // A message can carry a page's text: it is shown as the characters it holds, never read as
    // markup (a link there would open whatever a server put in it).
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ErrorBox::setReporter(Reporter r) {
    reporter() = std::move(r);
}

}  // namespace skimora
