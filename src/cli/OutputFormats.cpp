/*
 * Holds the table of output formats and finds an entry by its name. The three small writers give
 * the list functions one common signature, so that each fits the table's function pointer; only
 * the JSON one makes use of the run.
 */
#include "OutputFormats.h"

#include <QString>
#include <array>

namespace skimora::cli {

namespace {

QByteArray writeTsv(const ResultGrid& grid, const RunReport*) {
    return tsvList(grid);
}

QByteArray writeJson(const ResultGrid& grid, const RunReport* run) {
    return jsonList(grid, run);
}

QByteArray writeSkz(const ResultGrid& grid, const RunReport*) {
    return skzList(grid);
}

// `show` does not print skz: it would only copy the file it reads.
constexpr std::array<OutputFormat, 3> kFormats = {{
    {"tsv", true, "title, address and engine separated by tabs (the default)", &writeTsv},
    {"json", true,
     "the rows; for a search also each engine asked (its total, the pages asked, the requests "
     "that failed and why) and how the run ended",
     &writeJson},
    {"skz", false, "the result list file's bytes", &writeSkz},
}};

}  // namespace

std::span<const OutputFormat> outputFormats() {
    return kFormats;
}

// The comparison heeds letter case, so "JSON" is not found. The pointer leads into the static
// table and stays valid until the program ends.
const OutputFormat* outputFormatNamed(QStringView name) {
    for (const OutputFormat& f : kFormats) {
        if (name == QLatin1String(f.name.data(), qsizetype(f.name.size()))) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace skimora::cli
