#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace skimora {

namespace {
const QString kHostKey = QStringLiteral("Data/KeyProxyHost");
const QString kPortKey = QStringLiteral("Data/KeyProxyPort");
}  // namespace

qsizetype fileNameStart(const QString& path) {
    qsizetype cut = -1;
    for (QChar sep : {QChar('/'), QChar('\\'), QChar(':')}) {
        cut = std::max(cut, path.lastIndexOf(sep));
    }
    return cut + 1;
}

QString makeIniName(const QString& executablePath) {
    QString name = executablePath.mid(fileNameStart(executablePath)).toLower();
    name.chop(3);
    return name + QStringLiteral("ini");
}

QString defaultSettingsPath(const QString& iniName) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + iniName;
}

ProxySettings readProxySettings(const QString& path) {
    const QSettings ini(path, QSettings::IniFormat);
    return {ini.value(kHostKey, QString()).toString(), ini.value(kPortKey, QString()).toString()};
}

void writeProxySettings(const QString& path, const ProxySettings& settings) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(kHostKey, settings.host);
    ini.setValue(kPortKey, settings.port);
    ini.sync();
    if (ini.status() != QSettings::NoError || !QFileInfo(path).isFile()) {
        throw std::runtime_error("Unable to write to " +
                                 QDir::toNativeSeparators(path).toStdString());
    }
}

}  // namespace skimora
