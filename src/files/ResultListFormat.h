#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSink.h"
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

// How far the cells of a list have been cut from its bytes (see ResultListBuilder).
struct CutProgress {
    int column = 0;
    int row = 0;
    std::size_t start = 0;  // where the next line begins
    std::size_t next = 0;   // the first byte not yet looked at
    std::size_t end = 0;    // where the text ends, once a byte 26 was found
    bool crBefore = false;  // the byte before `next` is a CR
    bool ended = false;     // a byte 26 was found
    bool done = false;      // no more cells to cut
};

// Lays a list out as layoutResultList does while its bytes arrive, a block at a time: each
// block is cut right after it was read, while it is still in the processor's cache, instead
// of reading all the bytes back from memory once the file is in. Where the counts do not stand
// complete and sound in the first few KiB, the whole list is laid out once it is in.
class ResultListBuilder {
public:
    // The first `length` bytes of the list are at `bytes` (writable, and perhaps moved since
    // the last call); more may follow. The bytes seen before stay as they were.
    void arrived(char* bytes, std::size_t length);
    // Every byte is in: `bytes` is the whole list, and the result is layoutResultList's.
    ResultListLayout finish(std::string& bytes);

private:
    enum class Stage { Counts, Cells, Whole };
    Stage stage_ = Stage::Counts;
    ResultListLayout list_;
    CutProgress progress_;
};

// The bytes of a result list file for this grid: column count, row count, then every cell
// column by column, row 0 first; every line ends in CR LF.
std::string encodeResultList(const ResultGrid& grid);

// The same bytes, a piece at a time, each at its place, and how many they are. The columns of
// a narrow grid are made side by side, row after row: the cells of a row stand together in
// the grid's buffer, so the buffer is read once, in order.
void encodeResultList(const ResultGrid& grid, PlacedOutput& out);
std::size_t encodedSize(const ResultGrid& grid);

// Reads the bytes of a result list file. A line ends at CR, taking one LF right behind it along,
// or at a LF alone. Counts and lines that the bytes do not reach are 0 and empty; a byte 26 ends
// the bytes. Throws ResultListError for a count that is not a number and
// for counts outside the bounds above.
ResultListCells decodeResultList(std::string_view bytes);

// The same, telling where each cell stands in `bytes` instead of copying it out. The line end
// behind every non-empty cell becomes a NUL, so that a grid can take the bytes over.
ResultListLayout layoutResultList(std::string& bytes);

}  // namespace skimora
