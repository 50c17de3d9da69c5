#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace skimora {

// Told about every change of a ResultGrid, so that a view can follow it row by row.
class ResultGridObserver {
public:
    virtual ~ResultGridObserver() = default;
    virtual void cellChanged(int col, int row) = 0;
    virtual void rowsAboutToBeAppended(int first, int last) = 0;
    virtual void rowsAppended() = 0;
    virtual void aboutToReset() = 0;
    virtual void reset() = 0;
};

// The text of one cell: a view of the grid's bytes, valid until the grid next changes. A NUL
// follows the bytes, so c_str() works as it does on a string.
class CellText : public std::string_view {
public:
    CellText(const char* data, std::size_t size) : std::string_view(data, size) {}
    const char* c_str() const { return data(); }
    operator std::string() const { return std::string(data(), size()); }
};

// Where a cell's bytes stand in the text a whole list was read from.
struct CellSpan {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// Where every cell of a grid stands in the grid's text, column by column: a 32-bit offset and
// a 32-bit size per cell, so the text is below 4 GiB (the file a list is read from is far
// smaller). An empty cell has size 0.
class CellPlaces {
public:
    static constexpr std::size_t kMaxText = 0xFFFFFFFFu;

    struct Place {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    CellPlaces() = default;
    // cols columns of rows cells, every one empty.
    CellPlaces(int cols, int rows);

    int cols() const { return static_cast<int>(columns_.size()); }
    int rows() const { return rows_; }

    // A cell's place; inside the grid only.
    const Place& at(int col, int row) const {
        return columns_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
    }
    Place& at(int col, int row) {
        return columns_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
    }

    // One more row, its cells empty.
    void appendRow();
    // Makes every cell that does not lie inside a text of `size` bytes empty.
    void emptyOutside(std::size_t size);

private:
    int rows_ = 0;
    std::vector<std::vector<Place>> columns_;
};

// The cells of the result list. Row 0 is the header; in the normal discipline rows 1 to
// rowCount() - 2 hold results and the last row is always empty, waiting for the next hit.
// Cells are 8-bit text. Reading a cell outside the grid gives the empty text and writing one
// outside it changes nothing, so no count read from a file can reach beyond the cells.
//
// The bytes of all cells live in one buffer, each followed by a NUL, and every cell is a place
// in it: a list of thousands of rows costs a few allocations rather than one per cell, and a
// list read from a file keeps the file's own bytes, so that a loaded list stays close to its
// file's size and its load close to a plain read of the file (bench_lists).
class ResultGrid {
public:
    static constexpr int kColumns = 3;

    ResultGrid();  // the header row and one empty row

    int colCount() const { return cols_; }
    int rowCount() const { return rows_; }

    CellText cell(int col, int row) const;
    void setCell(int col, int row, std::string_view text);
    // Sets the cells of a row from column 0 on, one after the other, as setCell would; the
    // texts may be views of this grid's own cells.
    void setCells(int row, std::initializer_list<std::string_view> texts);

    // Appends one empty row behind the last.
    void appendRow();

    // Back to the header row and one empty row (what Research does).
    void clear();

    // Replaces every cell at once: cells are column by column, cols * rows of them.
    void assign(int cols, int rows, const std::vector<std::string>& cellsByColumn);

    // The same, taking over the text the cells were read from: each cell is its span of
    // `text`, one vector of rows per column, and each non-empty span is followed by a NUL in
    // `text` (or ends at its end). Missing cells and spans outside the text are empty.
    void adopt(int cols, int rows, std::string text, std::vector<std::vector<CellSpan>> columns);
    // The same with the places as the grid keeps them, one per cell; a cell outside the text
    // is empty. Throws std::length_error for a text of 4 GiB or more.
    void adopt(std::string text, CellPlaces places);

    void setObserver(ResultGridObserver* observer) { observer_ = observer; }

private:
    void reshape(int cols, int rows);
    // Appends a cell's bytes and its NUL to the text; where they start.
    std::uint32_t appendText(std::string_view text);

    int cols_ = 0;
    int rows_ = 0;
    std::string text_;  // every cell's bytes, each followed by a NUL
    CellPlaces places_;
    ResultGridObserver* observer_ = nullptr;
};

inline const char* const kHeaderTexts[ResultGrid::kColumns] = {"Page Title", "Address", "Engine"};

}  // namespace skimora
