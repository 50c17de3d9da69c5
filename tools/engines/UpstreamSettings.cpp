/*
 * Reads the settings that map engine slots to names on a search instance, and checks them.
 * readUpstreamSettings fetches the text, parseUpstreamSettings picks out the names and the
 * address, and upstreamBaseUrl judges the address. Problems do not stop the reading: they are
 * stored as text in the returned settings, for the caller to tell when a slot is used.
 */
#include "UpstreamSettings.h"

#include <QStandardPaths>
#include <algorithm>

#include "ProfileText.h"
#include "Settings.h"

namespace skimora::engines {

namespace {

constexpr std::string_view kSection = "Upstream";
constexpr std::string_view kUrlKey = "Url";

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A name goes into the search's "engines=" list, which a comma would split, and into the
// reasons a failed page tells.
bool usableEngineName(std::string_view name) {
    // An empty name passes, since it only means that the slot has no entry. UTF-8 bytes from 0x80
    // up pass too, thanks to the unsigned cast.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == ',' || static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    });
}

}  // namespace

bool UpstreamSettings::mapsAny() const {
    return std::any_of(kAllEngines.begin(), kAllEngines.end(),
                       [this](EngineId e) { return maps(e); });
}

// Returns an empty URL and sets `why` when the text is refused. `why` must point to a string, and
// is left alone on success.
QUrl upstreamBaseUrl(std::string_view text, std::string* why) {
    const QString written = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Strict mode makes a malformed address invalid, where tolerant mode would try to mend it.
    QUrl url(written, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const auto refuse = [&](const std::string& reason) {
        *why = quoted(text) + " " + reason;
        return QUrl();
    };
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        return refuse("is not an http or https address");
    }
    // Only the query, the page number and the engine name go to the instance.
    if (!url.userInfo().isEmpty()) {
        return refuse("holds a user name or password");
    }
    if (url.hasQuery() || url.hasFragment()) {
        return refuse("holds a query or a fragment");
    }
    if (!url.path().endsWith(QLatin1Char('/'))) {
        url.setPath(url.path() + QLatin1Char('/'));
    }
    return url;
}

UpstreamSettings parseUpstreamSettings(std::string_view text) {
    UpstreamSettings settings;
    for (const EngineRow& row : kEngineTable) {
        std::string name = profileValue(text, kSection, row.gridName);
        if (!usableEngineName(name)) {
            // The next bad name overwrites this text, so the last one in table order is told.
            settings.fileProblem = std::string(kUpstreamSettingsName) + ": " + quoted(name) + " (" +
                                   std::string(row.gridName) + ") is no engine name";
        }
        settings.engine[row.id] = std::move(name);
    }
    const std::string url = profileValue(text, kSection, kUrlKey);
    if (url.empty()) {
        // A missing Url is a problem only when some engine is mapped; with neither, the feature is
        // simply not in use.
        if (settings.mapsAny()) {
            settings.urlProblem = std::string(kUpstreamSettingsName) + " names engines but no Url";
        }
        return settings;
    }
    std::string why;
    settings.url = upstreamBaseUrl(url, &why);
    // An empty URL is the sign of a refusal, and `why` then holds the quoted address and the
    // reason.
    if (settings.url.isEmpty()) {
        settings.urlProblem = std::string(kUpstreamSettingsName) + ": Url " + why;
    }
    return settings;
}

UpstreamSettings readUpstreamSettings(const QString& path) {
    const SettingsText read = readSettingsText(path);
    // A refused file maps no engine, so `unreadable` and the problem text are what sets it apart
    // from an empty one.
    if (read.state == SettingsFile::State::Refused) {
        UpstreamSettings settings;
        settings.unreadable = true;
        settings.fileProblem = std::string(kUpstreamSettingsName) +
                               " is not read: " + read.refusal.toUtf8().toStdString();
        return settings;
    }
    return parseUpstreamSettings(read.text);
}

QString upstreamSettingsPath() {
    // The generic location has no folder of the application's own: on Linux the file normally
    // stands directly in ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QLatin1String(kUpstreamSettingsName);
}

}  // namespace skimora::engines
