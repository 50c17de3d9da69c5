#pragma once

#include <string>

#include "HarvestState.h"
#include "ResultGrid.h"
#include "ResultListError.h"
#include "ResultListFormat.h"

namespace skimora {

// Writes every cell of the grid to `path`: column count, row count, then the cells column by
// column, each line ending in CR LF. An existing file is replaced, but only once the new content
// is completely on disk: a failed save leaves the earlier file as it was.
void writeResultList(const ResultGrid& grid, const std::string& path);

// Reads a result list file into the grid, column by column as written. The whole file is read
// and checked first; the grid changes only when that succeeded. Counts beyond kMaxListColumns,
// kMaxListRows or kMaxListCells, and negative counts, are refused. A line ends at CR (with one
// LF behind it) or at a LF alone; a byte 26 ends the file.
void readResultList(const std::string& path, ResultGrid& grid);

// Rebuilds what a load derives from the rows: engineHits recounted from the Engine column,
// urlList from the Address column, urlCount. Addresses of rows beyond the list's slots are not
// stored, and urlCount never counts more entries than were stored.
void rebuildFromGrid(const ResultGrid& grid, HarvestState& state);

}  // namespace skimora
