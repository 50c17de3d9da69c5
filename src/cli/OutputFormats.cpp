/*
 * Holds the table of output formats and drives one of them over a growing list. ListPrinter writes
 * the head once, then the rows from next_ on, then the tail, and flushes after each step so that a
 * failed output is noticed early. A format without a row writer is held back until finish(), where
 * its tail gets the grid.
 */
#include "OutputFormats.h"

#include <QString>
#include <array>
#include <stdexcept>

namespace skimora::cli {

namespace {

// `show` does not print skz: it would only copy the file it reads.
constexpr std::array<OutputFormat, 3> kFormats = {{
    {"tsv", true, "title, address and engine separated by tabs (the default)", nullptr, &tsvRows,
     nullptr},
    {"json", true,
     "the rows; for a search also each engine asked (its total, the pages asked, the requests "
     "that failed and why) and how the run ended",
     &jsonHead, &jsonRows, &jsonTail},
    {"skz", false, "the result list file's bytes", nullptr, nullptr, &skzWhole},
}};

}  // namespace

std::span<const OutputFormat> outputFormats() {
    return kFormats;
}

const OutputFormat* outputFormatNamed(QStringView name) {
    for (const OutputFormat& f : kFormats) {
        if (name == QLatin1String(f.name.data(), qsizetype(f.name.size()))) {
            return &f;
        }
    }
    return nullptr;
}

// Found by its writer and not by its name, so renaming the format in the table does not break
// this.
const OutputFormat& listFileFormat() {
    for (const OutputFormat& f : kFormats) {
        if (f.tail == &skzWhole) {
            return f;
        }
    }
    throw std::logic_error("no format writes the result list file");
}

void ListPrinter::start() {
    if (!started_) {
        started_ = true;
        if (format_.head) {
            format_.head(out_);
        }
    }
}

bool ListPrinter::printRows(const ResultGrid& grid, int end) {
    if (format_.writtenWhole() || out_.failed()) {
        return !out_.failed();
    }
    start();
    // An end at or before next_ prints nothing, so a repeated call cannot print a row twice.
    if (end > next_) {
        format_.rows(out_, grid, next_, end);
        next_ = end;
    }
    return out_.flush();
}

bool ListPrinter::finish(const ResultGrid& grid, const RunReport* run) {
    printRows(grid, firstRowAfterList(grid));
    start();
    if (format_.tail) {
        // next_ starts at 1, so next_ - 1 is the number of rows printed: after rows 1 to 3 it is
        // 4, giving 3.
        format_.tail(out_, grid, next_ - 1, run);
    }
    return out_.flush();
}

}  // namespace skimora::cli
