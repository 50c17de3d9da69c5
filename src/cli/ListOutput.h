#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EngineId.h"
#include "OutputStream.h"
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

// The writers of the formats (see OutputFormats.h), each called with the rows as they become
// final: `rows` for rows `first` up to before `end`, `tail` once after the last, having printed
// `printed` rows; `run` is a search's report, none for a saved list.
//
// tsv: one line per row: title, address and engine separated by tabs, in UTF-8 (a cell that
// is not UTF-8 read as Latin-1, as the window shows it), each cell made safe for a terminal
// (terminalSafe: tabs and line ends as blanks, control characters as visible escapes). A cell
// of plain printable ASCII is copied as it is.
void tsvRows(OutputStream& out, const ResultGrid& grid, int first, int end);

// json: one JSON document, {"rows": [{"title", "address", "engine"}...]}, a row a line, the
// rows first so that they are written as they come; for a run then "engines" (one object per
// engine asked: "engine", "total", "pages", "failed" and, for Yahoo, "categories" and
// "sites"), "end" ("finished", "stopped" or "failed"), "status" and, when a failure ended the
// run, "error": what needs the whole run comes last. Every text is the cell or message as the
// window shows it, in UTF-8, with the C0 controls, DEL, the C1 controls and the BiDi controls
// as \u escapes (safe on a terminal); a cell of plain printable ASCII without a quote or a
// backslash is copied as it is.
void jsonHead(OutputStream& out);
void jsonRows(OutputStream& out, const ResultGrid& grid, int first, int end);
void jsonTail(OutputStream& out, const ResultGrid& grid, int printed, const RunReport* run);

// skz: the result list file's bytes, the cells' own bytes, written whole at the end.
void skzWhole(OutputStream& out, const ResultGrid& grid, int printed, const RunReport* run);

}  // namespace skimora::cli
