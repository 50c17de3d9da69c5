#include "ShownPath.h"

#include <QDir>

namespace skimora::cli {

QString shownPath(const QString& path) {
    const QString home = QDir::homePath();
    // A home of "/" would turn every path into one under "~".
    if (home.isEmpty() || home == QLatin1String("/") || !path.startsWith(home + QLatin1Char('/'))) {
        return path;
    }
    return QLatin1Char('~') + path.mid(home.size());
}

}  // namespace skimora::cli
