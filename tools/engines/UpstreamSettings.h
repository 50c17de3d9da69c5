#pragma once

#include <QString>
#include <QUrl>
#include <string>
#include <string_view>

#include "EngineId.h"

namespace skimora::engines {

// The name of the stand-in's own settings file, in the user's configuration folder.
inline constexpr std::string_view kUpstreamSettingsName = "skimora-engines.conf";

// Which engine slots a searx or SearXNG instance answers, as the settings file says:
//
//   [Upstream]
//   Url=http://127.0.0.1:8888/
//   Infoseek=duckduckgo
//   ...
//
// one key per slot, named as the engine table names the slot (any letter case). A slot whose
// key is missing or empty keeps the corpus's answer; so do all without the file.
struct UpstreamSettings {
    QUrl url;                       // the instance's base address, its path ending in "/"
    PerEngine<std::string> engine;  // the instance's engine answering each slot, or ""
    // Why the file cannot be used as it stands: every slot it maps (every slot, when it could
    // not be read at all) fails with this reason instead of being asked or answered from the
    // corpus. Its Url's own fault (missing where slots are mapped, or no usable address) is
    // kept apart, as --upstream gives another.
    std::string fileProblem;
    std::string urlProblem;
    bool unreadable = false;

    const std::string& problem() const { return fileProblem.empty() ? urlProblem : fileProblem; }

    // Whether the slot's requests go to the instance (or fail with the problem).
    bool maps(EngineId slot) const { return unreadable || !engine[slot].empty(); }
    bool mapsAny() const;
};

// The base address of an instance as a user writes it: http or https, a host, no user name,
// password, query or fragment. Its path gets a closing "/" so that "search" goes below it.
// An empty QUrl, and the reason in `why`, for anything else.
QUrl upstreamBaseUrl(std::string_view text, std::string* why);

// The settings in the text of the file.
UpstreamSettings parseUpstreamSettings(std::string_view text);

// The settings in the file at `path`: none when there is no file; `unreadable` when it is no
// plain file, is too large for a settings file, or cannot be read.
UpstreamSettings readUpstreamSettings(const QString& path);

// Where the file is: $XDG_CONFIG_HOME/skimora-engines.conf, ~/.config without it.
QString upstreamSettingsPath();

}  // namespace skimora::engines
