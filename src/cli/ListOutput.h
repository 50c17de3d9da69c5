#pragma once

#include <QByteArray>
#include <optional>
#include <string>

#include "EngineId.h"
#include "ResultGrid.h"

namespace skimora::cli {

// What a search run adds to its list in the json format.
struct RunReport {
    PerEngine<std::string> totals;     // each engine's total label, as the window shows it
    std::string status;                // the last status text
    std::optional<std::string> error;  // the failure that ended the run
};

// The rows a list prints: every row below the header but the empty row that a list always
// ends with (a last row holding anything is printed).
int firstRowAfterList(const ResultGrid& grid);

// One line per row: title, address and engine separated by tabs, in UTF-8; tabs and line
// ends inside a cell are shown as blanks.
QByteArray tsvList(const ResultGrid& grid);

// One JSON document: {"rows": [{"title", "address", "engine"}...]}, and for a run also
// "totals" (one {"engine", "total"} per engine in turn order), "status" and, when a failure
// ended the run, "error".
QByteArray jsonList(const ResultGrid& grid, const RunReport* run = nullptr);

// The result list file's bytes.
QByteArray skzList(const ResultGrid& grid);

}  // namespace skimora::cli
