#include "SearchSettings.h"

#include "ShownPath.h"

namespace skimora::cli {

ProxySettings readSearchSettings(const QString& path, const SearchCommand& command,
                                 const Console& io) {
    const SettingsFile file = readSettingsFile(path);
    if (file.state == SettingsFile::State::Refused && !command.proxy) {
        complain(io, shownPath(path) + QStringLiteral(": ") + file.reason +
                         QStringLiteral("; searching without its proxy"));
    }
    return file.shown();
}

}  // namespace skimora::cli
