#pragma once

#include <QStringView>
#include <span>
#include <string_view>

#include "ListOutput.h"
#include "OutputStream.h"
#include "ResultGrid.h"

namespace skimora::cli {

// One way to print a list on standard output. The option parser, the help text, both
// commands and the shell completion take the formats from this table alone.
struct OutputFormat {
    std::string_view name;  // as --format takes it
    bool show;              // `show` prints it too; `search` prints every one
    std::string_view help;  // what it prints, for --help
    // Before the first row; none where nothing goes there.
    void (*head)(OutputStream& out);
    // Rows `first` up to before `end`, final once written; none for a format written whole at
    // the end, which is then not shown on a terminal (its bytes are a file's, not text).
    void (*rows)(OutputStream& out, const ResultGrid& grid, int first, int end);
    // After the last row, `printed` rows having been printed; `run` is the search's report,
    // none for a saved list. A format written whole writes the grid here. None where nothing
    // goes there.
    void (*tail)(OutputStream& out, const ResultGrid& grid, int printed, const RunReport* run);

    bool writtenWhole() const { return rows == nullptr; }
};

// The formats, the default first.
std::span<const OutputFormat> outputFormats();

// The format of that name; none for an unknown name.
const OutputFormat* outputFormatNamed(QStringView name);

// The format that writes the result list file's bytes (skz), which -o - writes too.
const OutputFormat& listFileFormat();

// A list printed in one format as its rows become final: each row once, in order, what goes
// before the rows ahead of the first, and what follows them at the end.
class ListPrinter {
public:
    ListPrinter(const OutputFormat& format, OutputStream& out) : format_(format), out_(out) {}

    // The rows before `end` not printed yet (none for a format written whole), flushed so that
    // a reader has them now. False once the output has failed.
    bool printRows(const ResultGrid& grid, int end);
    // The rest of the list's rows (firstRowAfterList), then its end. False when the output
    // failed.
    bool finish(const ResultGrid& grid, const RunReport* run);

private:
    void start();

    const OutputFormat& format_;
    OutputStream& out_;
    bool started_ = false;
    int next_ = 1;  // the next row to print
};

}  // namespace skimora::cli
