#pragma once

#include <QByteArray>
#include <QStringView>
#include <span>
#include <string_view>

#include "ListOutput.h"
#include "ResultGrid.h"

namespace skimora::cli {

// One way to print a list on standard output. The option parser, the help text and both
// commands take the formats from this table alone.
struct OutputFormat {
    std::string_view name;  // as --format takes it
    bool show;              // `show` prints it too; `search` prints every one
    std::string_view help;  // what it prints, for --help
    // The list; `run` is the search's report, none for a saved list.
    QByteArray (*write)(const ResultGrid& grid, const RunReport* run);
};

// The formats, the default first.
std::span<const OutputFormat> outputFormats();

// The format of that name; none for an unknown name.
const OutputFormat* outputFormatNamed(QStringView name);

}  // namespace skimora::cli
