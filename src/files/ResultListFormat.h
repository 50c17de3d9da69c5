#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ResultGrid.h"

namespace skimora {

// The largest list a file may ask for. Far beyond anything a search run produces (5000 hits),
// yet small enough that the empty cells of a list at the bound fit in memory.
inline constexpr std::int32_t kMaxListColumns = 1000;
inline constexpr std::int32_t kMaxListRows = 1000000;
inline constexpr std::int64_t kMaxListCells = 3000000;

// The text of the "Invalid numeric input" failure of a count line.
inline constexpr std::string_view kInvalidNumber = "Invalid numeric input";

// The cells of a decoded list, column by column, cols * rows of them.
struct ResultListCells {
    int cols = 0;
    int rows = 0;
    std::vector<std::string> cellsByColumn;
};

// The same as places in the bytes the list was decoded from, as a grid keeps them (see
// ResultGrid::adopt).
struct ResultListLayout {
    int cols = 0;
    int rows = 0;
    CellPlaces cells;
};

// The bytes of a result list file for this grid: column count, row count, then every cell
// column by column, row 0 first; every line ends in CR LF.
std::string encodeResultList(const ResultGrid& grid);

// Reads the bytes of a result list file. The text ends at the first byte 26, or at the end of
// the bytes. A line ends at CR, taking one LF right behind it along, or at a LF alone. The two
// counts come first: blanks and line ends skipped, a word of at most 32 characters, the rest
// of its line skipped; a count that the text does not reach is 0. Then one line per cell,
// column by column; cells that no line reaches are empty. Throws ResultListError for a count
// that is not a number and for counts outside the bounds above.
ResultListCells decodeResultList(std::string_view bytes);

// The same, telling where each cell stands in `bytes` instead of copying it out. The line end
// behind every non-empty cell becomes a NUL, so that a grid can take the bytes over.
ResultListLayout layoutResultList(std::string& bytes);

}  // namespace skimora
