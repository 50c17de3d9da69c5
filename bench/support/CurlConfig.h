#pragma once

#include <QStringList>
#include <string>

namespace skimora::bench {

// The curl configuration that fetches every address in turn over HTTP/1.0 through the
// stand-in on 127.0.0.1:port, each into `output`, as a search does.
std::string curlConfig(const QStringList& targets, quint16 port, const std::string& output);

}  // namespace skimora::bench
