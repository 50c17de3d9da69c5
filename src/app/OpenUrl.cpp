#include "OpenUrl.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>

namespace skimora {

namespace {

QUrl toUrl(std::string_view address) {
    return QUrl::fromEncoded(QByteArray(address.data(), static_cast<qsizetype>(address.size())),
                             QUrl::TolerantMode);
}

}  // namespace

bool isOpenableAddress(std::string_view address) {
    const QUrl url = toUrl(address);
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void openUrl(std::string_view address) {
    if (isOpenableAddress(address)) {
        QDesktopServices::openUrl(toUrl(address));
    }
}

}  // namespace skimora
