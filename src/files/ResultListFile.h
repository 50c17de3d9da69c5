#pragma once

#include <cstdint>
#include <string>

#include "HarvestState.h"
#include "ResultGrid.h"
#include "ResultListError.h"
#include "ResultListFormat.h"

namespace skimora {

// The largest result list file that is read. A list at the row bound is about 110 MiB; a file
// beyond this is no list of ours, and reading it would only fill the memory.
inline constexpr std::uint64_t kMaxListFileBytes = std::uint64_t{512} << 20;

// Writes every cell of the grid to `path`: column count, row count, then the cells column by
// column, each line ending in CR LF, as saveFile saves (an existing list is replaced only once
// the new content is on disk; a pipe or device is written into, never replaced). Throws
// FileError.
void writeResultList(const ResultGrid& grid, const std::string& path);

// Reads a result list file into the grid, column by column as written. The whole file is read
// and checked first; the grid changes only when that succeeded. Only a plain file of at most
// kMaxListFileBytes is read. Counts beyond kMaxListColumns, kMaxListRows or kMaxListCells, and
// negative counts, are refused. A line ends at CR (with one LF behind it) or at a LF alone; a
// byte 26 ends the file. Throws ResultListError.
void readResultList(const std::string& path, ResultGrid& grid);

// Rebuilds what a load derives from the rows: engineHits recounted from the Engine column,
// urlList from the Address column, urlCount. Addresses of rows beyond the list's slots are not
// stored, and urlCount never counts more entries than were stored.
void rebuildFromGrid(const ResultGrid& grid, HarvestState& state);

}  // namespace skimora
