#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EngineId.h"
#include "ResultGrid.h"

namespace skimora::cli {

// A request of a run that failed, and why.
struct FailedRequest {
    int page = 0;             // the engine's page, counted from 1
    std::int32_t offset = 0;  // its offset, as its address asked for it
    std::string reason;       // the request failure's reason
};

// One engine that a search run asked.
struct EngineReport {
    EngineId engine;
    // What its pages reported in this run: its total of matches (none for an engine whose
    // pages report none, or when no page of this run reported it), and for an engine that
    // reports a category and a site count (Yahoo) both, its total being the site count.
    std::optional<std::int32_t> total;
    std::optional<std::int32_t> categories;
    std::optional<std::int32_t> sites;
    int pages = 0;  // the requests made for it
    std::vector<FailedRequest> failed;
};

// How a search run ended: every engine done, stopped by Ctrl-C, or ended by a failure.
enum class RunEnd { Finished, Stopped, Failed };

// What a search adds to its list in the json format.
struct RunReport {
    std::vector<EngineReport> engines;  // the engines asked, in turn order
    RunEnd end = RunEnd::Finished;
    std::string status;                // the last status text, as the window shows it
    std::optional<std::string> error;  // the failure that ended the run
};

// The rows a list prints: every row below the header but the empty row that a list always
// ends with (a last row holding anything is printed).
int firstRowAfterList(const ResultGrid& grid);

// One line per row: title, address and engine separated by tabs, in UTF-8 (a cell that is not
// UTF-8 read as Latin-1, as the window shows it), each cell made safe for a terminal
// (terminalSafe: tabs and line ends as blanks, control characters as visible escapes).
QByteArray tsvList(const ResultGrid& grid);

// One JSON document: {"rows": [{"title", "address", "engine"}...]}, and for a run also
// "engines" (one object per engine asked: "engine", "total", "pages", "failed" and, for
// Yahoo, "categories" and "sites"), "end" ("finished", "stopped" or "failed"), "status" and,
// when a failure ended the run, "error". Every text is the cell or message as the window shows
// it, escaped as JSON escapes (control characters, DEL, C1 and BiDi controls as \u escapes).
QByteArray jsonList(const ResultGrid& grid, const RunReport* run = nullptr);

// The result list file's bytes, the cells' own bytes.
QByteArray skzList(const ResultGrid& grid);

}  // namespace skimora::cli
