/*
 * Turns grid rows and a run's report into tsv, json or skz bytes appended to an OutputStream. The
 * tsv and json row writers take half-open row ranges, so a list can come out over several calls,
 * while skz is encoded from the grid in one go. In json the head opens the document, the rows
 * follow in order, and the tail closes the array and adds the report. Write errors are not looked
 * at here; the stream keeps them.
 */
#include "ListOutput.h"

#include <algorithm>

#include "CoreText.h"
#include "GridColumn.h"
#include "ResultListFormat.h"
#include "TerminalText.h"

namespace skimora::cli {

namespace {

// Engine must stay last: tsvRows ends the line after that column and puts a tab after the others.
constexpr int kRowColumns[] = {GridColumn::Title, GridColumn::Address, GridColumn::Engine};

void appendTsvCell(OutputStream& out, std::string_view cell) {
    if (isPrintableAscii(cell)) {
        out.append(cell);
    } else {
        out.append(terminalSafeCore(cell).toStdString());
    }
}

// Printable ASCII with no quote and no backslash: a JSON string's contents as it is.
bool isPlainJson(std::string_view text) {
    // Bytes from 0x80 up fail as well, so text that is not ASCII takes the slower way through
    // jsonStringContents.
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

void appendJsonString(OutputStream& out, std::string_view text) {
    out.append('"');
    if (isPlainJson(text)) {
        out.append(text);
    } else {
        out.append(jsonStringContents(text));
    }
    out.append('"');
}

// An absent number becomes null and not 0, so that a reader can tell "not reported" from a count
// of zero.
void appendJsonNumber(OutputStream& out, const std::optional<std::int32_t>& n) {
    if (n) {
        out.append(std::to_string(*n));
    } else {
        out.append("null");
    }
}

std::string_view endWord(RunEnd end) {
    switch (end) {
        case RunEnd::Stopped:
            return "stopped";
        case RunEnd::Failed:
            return "failed";
        case RunEnd::Finished:
            break;
    }
    return "finished";
}

void appendFailed(OutputStream& out, const std::vector<FailedRequest>& failed) {
    out.append('[');
    for (std::size_t i = 0; i < failed.size(); ++i) {
        out.append(i == 0 ? "{\"page\": " : ", {\"page\": ");
        out.append(std::to_string(failed[i].page));
        out.append(", \"offset\": ");
        out.append(std::to_string(failed[i].offset));
        out.append(", \"reason\": ");
        appendJsonString(out, failed[i].reason);
        out.append('}');
    }
    out.append(']');
}

// The keys "categories" and "sites" are left out altogether for an engine with another stop test;
// for one that has them, null means that no count was reported.
void appendEngine(OutputStream& out, const EngineReport& e) {
    out.append("{\"engine\": ");
    appendJsonString(out, gridName(e.engine));
    out.append(", \"total\": ");
    appendJsonNumber(out, e.total);
    if (engineRow(e.engine).stopTest == StopTest::PastSiteCount) {
        out.append(", \"categories\": ");
        appendJsonNumber(out, e.categories);
        out.append(", \"sites\": ");
        appendJsonNumber(out, e.sites);
    }
    out.append(", \"pages\": ");
    out.append(std::to_string(e.pages));
    out.append(", \"failed\": ");
    appendFailed(out, e.failed);
    out.append('}');
}

}  // namespace

// The result is an exclusive end and never below 1, the row after the header. With 5 rows, last is
// 4: an empty row 4 gives 4, so rows 1 to 3 are printed, and a row 4 with text in any column gives
// 5. A grid with no rows, or with the header alone, gives 1, which prints nothing.
int firstRowAfterList(const ResultGrid& grid) {
    const int last = grid.rowCount() - 1;
    if (last < 1) {
        return std::max(last + 1, 1);
    }
    for (int c = 0; c < grid.colCount(); ++c) {
        if (!grid.cell(c, last).empty()) {
            return last + 1;
        }
    }
    return last;
}

void tsvRows(OutputStream& out, const ResultGrid& grid, int first, int end) {
    for (int r = first; r < end; ++r) {
        for (const int c : kRowColumns) {
            appendTsvCell(out, grid.cell(c, r));
            out.append(c == GridColumn::Engine ? '\n' : '\t');
        }
    }
}

void jsonHead(OutputStream& out) {
    out.append("{\n  \"rows\": [");
}

// The comma is written ahead of each row except row 1, so a later call carries on the array
// without knowing whether more rows follow. This holds only if printing starts at row 1 and skips
// none.
void jsonRows(OutputStream& out, const ResultGrid& grid, int first, int end) {
    for (int r = first; r < end; ++r) {
        // The first row of a list is its row 1, below the header.
        out.append(r == 1 ? "\n    {\"title\": " : ",\n    {\"title\": ");
        appendJsonString(out, grid.cell(GridColumn::Title, r));
        out.append(", \"address\": ");
        appendJsonString(out, grid.cell(GridColumn::Address, r));
        out.append(", \"engine\": ");
        appendJsonString(out, grid.cell(GridColumn::Engine, r));
        out.append('}');
    }
}

void jsonTail(OutputStream& out, const ResultGrid&, int printed, const RunReport* run) {
    // With no rows the bracket closes on the same line, giving "rows": []; otherwise it goes on a
    // line of its own.
    out.append(printed > 0 ? "\n  ]" : "]");
    if (run) {
        out.append(",\n  \"engines\": [");
        for (std::size_t i = 0; i < run->engines.size(); ++i) {
            out.append(i == 0 ? "\n    " : ",\n    ");
            appendEngine(out, run->engines[i]);
        }
        out.append(run->engines.empty() ? "]" : "\n  ]");
        out.append(",\n  \"end\": ");
        appendJsonString(out, endWord(run->end));
        out.append(",\n  \"status\": ");
        appendJsonString(out, run->status);
        if (run->error) {
            out.append(",\n  \"error\": ");
            appendJsonString(out, *run->error);
        }
    }
    out.append("\n}\n");
}

void skzWhole(OutputStream& out, const ResultGrid& grid, int, const RunReport*) {
    out.append(encodeResultList(grid));
}

}  // namespace skimora::cli
