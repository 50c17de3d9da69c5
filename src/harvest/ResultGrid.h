#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Where every cell of a grid stands in the grid's text, column by column. A cell costs six
// bytes: a 32-bit offset and a 16-bit size in two arrays per column (a list of a million rows
// then costs a sixth of its text beside it, where two 64-bit numbers cost nearly half). The
// rare cell of kLongSize bytes or more has kLongSize as its size and its real size on the side.
// The text is therefore below 4 GiB; the file a list is read from is far smaller.
class CellPlaces {
public:
    static constexpr std::uint16_t kLongSize = 0xFFFF;
    static constexpr std::size_t kMaxText = 0xFFFFFFFFu;

    CellPlaces() = default;
    // cols columns of rows cells whose places are not yet set: whoever makes them sets each.
    CellPlaces(int cols, int rows);

    int cols() const { return static_cast<int>(columns_.size()); }
    int rows() const { return rows_; }

    // The arrays of one column, rows() long, for filling.
    std::uint32_t* offsets(int col) {
        return columns_[static_cast<std::size_t>(col)].offsets.get();
    }
    std::uint16_t* sizes(int col) { return columns_[static_cast<std::size_t>(col)].sizes.get(); }
    const std::uint32_t* offsets(int col) const {
        return columns_[static_cast<std::size_t>(col)].offsets.get();
    }
    const std::uint16_t* sizes(int col) const {
        return columns_[static_cast<std::size_t>(col)].sizes.get();
    }
    // The size of a cell whose size in sizes() is kLongSize.
    void setLongSize(int col, int row, std::uint32_t size) { longSizes_[key(col, row)] = size; }

    // A cell's place; inside the grid only.
    CellSpan at(int col, int row) const {
        const Column& c = columns_[static_cast<std::size_t>(col)];
        const std::uint16_t size = c.sizes[static_cast<std::size_t>(row)];
        return {c.offsets[static_cast<std::size_t>(row)],
                size == kLongSize ? longSizes_.at(key(col, row)) : size};
    }
    void set(int col, int row, std::uint32_t offset, std::size_t size);

    // One more row, its cells empty.
    void appendRow();
    // True when every cell lies inside a text of `size` bytes.
    bool inside(std::size_t size) const;
    // Makes every cell that does not lie inside a text of `size` bytes empty.
    void emptyOutside(std::size_t size);

private:
    struct Column {
        std::unique_ptr<std::uint32_t[]> offsets;
        std::unique_ptr<std::uint16_t[]> sizes;
    };
    static std::uint64_t key(int col, int row) {
        return std::uint64_t{static_cast<std::uint32_t>(col)} << 32 |
               static_cast<std::uint32_t>(row);
    }
    void reserve(std::size_t rows);

    int rows_ = 0;
    std::size_t capacity_ = 0;  // rows every column has room for
    std::vector<Column> columns_;
    std::unordered_map<std::uint64_t, std::uint32_t> longSizes_;
};

// The cells of the result list. Row 0 is the header; in the normal discipline rows 1 to
// rowCount() - 2 hold results and the last row is always empty, waiting for the next hit.
// Cells are 8-bit text. Reading a cell outside the grid gives the empty text and writing one
// outside it changes nothing, so no count read from a file can reach beyond the cells.
//
// The bytes of all cells live in one buffer, each followed by a NUL, and every cell is a place
// in it: a list of thousands of rows costs a few allocations rather than one per cell, and a
// list read from a file keeps the file's own bytes.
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

    // The cells of one column, read in row order without looking each one up: writing a list
    // of millions of cells goes through here.
    class Column {
    public:
        // The text of row `row` (inside the grid), as cell() gives it; `readable` becomes how
        // many bytes may be read from its start on (the cell, its NUL and what stands behind
        // them in the grid's buffer).
        std::string_view at(int row, std::size_t& readable) const {
            const std::uint16_t size = sizes_[row];
            if (size == 0) {
                readable = 0;
                return {};
            }
            if (size == CellPlaces::kLongSize) [[unlikely]] {
                const CellText text = grid_->cell(col_, row);
                readable = length_ - static_cast<std::size_t>(text.data() - text_);
                return text;
            }
            readable = length_ - offsets_[row];
            return {text_ + offsets_[row], size};
        }

    private:
        friend class ResultGrid;
        const ResultGrid* grid_ = nullptr;
        int col_ = 0;
        const std::uint32_t* offsets_ = nullptr;
        const std::uint16_t* sizes_ = nullptr;
        const char* text_ = nullptr;
        std::size_t length_ = 0;
    };
    // Column `col`, inside the grid.
    Column column(int col) const {
        Column c;
        c.grid_ = this;
        c.col_ = col;
        c.offsets_ = places_.offsets(col);
        c.sizes_ = places_.sizes(col);
        c.text_ = text_.data();
        c.length_ = text_.size();
        return c;
    }

private:
    void reshape(int cols, int rows);
    // Appends a cell's bytes and its NUL to the text; where they start.
    std::uint32_t appendText(std::string_view text);

    int cols_ = 0;
    int rows_ = 0;
    std::string text_;  // every cell's bytes, each followed by a NUL
    // Arrays of rows per column: a row is appended at the end of each, and a list read from a
    // file, column by column, fills each from its start. An empty cell has size 0.
    CellPlaces places_;
    ResultGridObserver* observer_ = nullptr;
};

inline const char* const kHeaderTexts[ResultGrid::kColumns] = {"Page Title", "Address", "Engine"};

}  // namespace skimora
