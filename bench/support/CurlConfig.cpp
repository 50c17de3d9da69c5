/*
 * Writes the options shared by the whole run first, then a url and output pair for each target.
 */
#include "CurlConfig.h"

namespace skimora::bench {

std::string curlConfig(const QStringList& targets, quint16 port, const std::string& output) {
    std::string config =
        "http1.0\nsilent\nshow-error\ngloboff\nproxy = \"http://127.0.0.1:" + std::to_string(port) +
        "\"\n";
    for (const QString& target : targets) {
        std::string quoted;
        for (const char c : target.toStdString()) {
            // Within double quotes curl takes a backslash as an escape, so quotes and backslashes
            // in an address get one in front.
            if (c == '"' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        config += "url = \"" + quoted + "\"\noutput = \"" + output + "\"\n";
    }
    return config;
}

}  // namespace skimora::bench
