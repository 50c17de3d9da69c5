/*
 * Keeps a table of text cells in one byte buffer, each cell being an offset and a size into it. A
 * single write reuses the cell's old bytes when the new text fits and otherwise appends, so
 * replaced bytes stay in the buffer until clear, assign or adopt replaces it whole. An attached
 * observer is told before and after a row is added or everything is replaced, and after a single
 * cell is written.
 */
#include "ResultGrid.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace skimora {

namespace {

[[noreturn]] void textTooLong() {
    throw std::length_error("the result list's cells pass 4 GiB");
}

}  // namespace

CellPlaces::CellPlaces(int cols, int rows)
    : rows_(std::max(rows, 0)),
      columns_(static_cast<std::size_t>(std::max(cols, 0)),
               std::vector<Place>(static_cast<std::size_t>(std::max(rows, 0)))) {}

void CellPlaces::appendRow() {
    for (std::vector<Place>& column : columns_) {
        column.emplace_back();
    }
    ++rows_;
}

void CellPlaces::emptyOutside(std::size_t size) {
    for (std::vector<Place>& column : columns_) {
        for (Place& p : column) {
            // The offset is tested first so that the subtraction cannot wrap: of 100 bytes, a
            // place at 90 of size 10 stays and one of size 11 is emptied.
            if (p.offset > size || p.size > size - p.offset) {
                p = {};
            }
        }
    }
}

ResultGrid::ResultGrid() {
    reshape(kColumns, 2);
    for (int c = 0; c < kColumns; ++c) {
        setCell(c, 0, kHeaderTexts[c]);
    }
}

// Drops the text along with the places, as old offsets mean nothing in a new buffer. One negative
// count makes the grid 0 by 0. Telling the observer is left to the caller.
void ResultGrid::reshape(int cols, int rows) {
    if (cols < 0 || rows < 0) {
        cols = rows = 0;
    }
    cols_ = cols;
    rows_ = rows;
    text_.clear();
    places_ = CellPlaces(cols, rows);
}

std::uint32_t ResultGrid::appendText(std::string_view text) {
    const std::size_t offset = text_.size();
    // The 1 counts the NUL. This check and the ones in adopt keep the buffer within kMaxText, so
    // the subtraction cannot wrap and the offset returned fits 32 bits.
    if (text.size() + 1 > CellPlaces::kMaxText - offset) {
        textTooLong();
    }
    // append copes with a text that is itself a view into the buffer.
    text_.append(text);
    text_.push_back('\0');
    return static_cast<std::uint32_t>(offset);
}

CellText ResultGrid::cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) {
        return {"", 0};
    }
    const CellPlaces::Place& p = places_.at(col, row);
    // An emptied cell has offset 0, where another cell's bytes may stand; c_str() on that address
    // would show them, hence the literal.
    return p.size == 0 ? CellText("", 0) : CellText(text_.data() + p.offset, p.size);
}

void ResultGrid::setCell(int col, int row, std::string_view text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) {
        return;
    }
    CellPlaces::Place& p = places_.at(col, row);
    if (text.empty()) {
        p = {};
    } else if (text.size() <= p.size) {
        // The new text fits where the old one stood; it may be a part of the old one.
        std::memmove(text_.data() + p.offset, text.data(), text.size());
        text_[p.offset + text.size()] = '\0';
        // The old room is forgotten: after a cell of 10 bytes is cut to 4, a text of 6 is
        // appended.
        p.size = static_cast<std::uint32_t>(text.size());
    } else {
        p = {appendText(text), static_cast<std::uint32_t>(text.size())};
    }
    if (observer_) {
        observer_->cellChanged(col, row);
    }
}

void ResultGrid::setCells(int row, std::initializer_list<std::string_view> texts) {
    // A text that is a view of this grid would move when the first cell written makes the
    // buffer grow: such texts are copied first.
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const bool aliased = std::any_of(texts.begin(), texts.end(), [&](std::string_view t) {
        return !t.empty() && t.data() + t.size() > begin && t.data() < end;
    });
    std::vector<std::string> copies;
    if (aliased) {
        copies.assign(texts.begin(), texts.end());
    }
    int col = 0;
    for (const std::string_view t : texts) {
        setCell(col, row, aliased ? std::string_view(copies[static_cast<std::size_t>(col)]) : t);
        ++col;
    }
}

void ResultGrid::appendRow() {
    if (observer_) {
        // The old row count is the new row's index: with 2 rows the observer hears 2 and 2.
        observer_->rowsAboutToBeAppended(rows_, rows_);
    }
    places_.appendRow();
    ++rows_;
    if (observer_) {
        observer_->rowsAppended();
    }
}

void ResultGrid::clear() {
    if (observer_) {
        observer_->aboutToReset();
    }
    // The members are moved over one by one because the fresh grid has no observer; taking it
    // whole would detach the one set here.
    ResultGrid fresh;
    cols_ = fresh.cols_;
    rows_ = fresh.rows_;
    text_ = std::move(fresh.text_);
    places_ = std::move(fresh.places_);
    if (observer_) {
        observer_->reset();
    }
}

void ResultGrid::assign(int cols, int rows, const std::vector<std::string>& cellsByColumn) {
    if (observer_) {
        observer_->aboutToReset();
    }
    reshape(cols, rows);
    std::size_t total = 0;
    for (const std::string& text : cellsByColumn) {
        total += text.size() + 1;
    }
    text_.reserve(total);
    std::size_t i = 0;
    for (int c = 0; c < cols_; ++c) {
        for (int r = 0; r < rows_; ++r, ++i) {
            // The index i runs down each column in turn: with 4 rows, column 1, row 2 is text 6.
            // Cells past the end of the vector stay empty.
            if (i < cellsByColumn.size() && !cellsByColumn[i].empty()) {
                places_.at(c, r) = {appendText(cellsByColumn[i]),
                                    static_cast<std::uint32_t>(cellsByColumn[i].size())};
            }
        }
    }
    if (observer_) {
        observer_->reset();
    }
}

void ResultGrid::adopt(int cols, int rows, std::string text,
                       std::vector<std::vector<CellSpan>> columns) {
    if (text.size() > CellPlaces::kMaxText) {
        textTooLong();
    }
    if (cols < 0 || rows < 0) {
        cols = rows = 0;
    }
    CellPlaces places(cols, rows);
    const std::size_t size = text.size();
    for (int c = 0; c < cols && static_cast<std::size_t>(c) < columns.size(); ++c) {
        const std::vector<CellSpan>& given = columns[static_cast<std::size_t>(c)];
        for (int r = 0; r < rows && static_cast<std::size_t>(r) < given.size(); ++r) {
            const CellSpan s = given[static_cast<std::size_t>(r)];
            if (s.offset <= size && s.size <= size - s.offset) {
                places.at(c, r) = {static_cast<std::uint32_t>(s.offset),
                                   static_cast<std::uint32_t>(s.size)};
            }
        }
    }
    adopt(std::move(text), std::move(places));
}

void ResultGrid::adopt(std::string text, CellPlaces places) {
    if (text.size() > CellPlaces::kMaxText) {
        textTooLong();
    }
    // Done before the observer hears of a reset, as is the length check above, so a text that is
    // too long throws with the grid and its view unchanged.
    places.emptyOutside(text.size());
    if (observer_) {
        observer_->aboutToReset();
    }
    cols_ = places.cols();
    rows_ = places.rows();
    text_ = std::move(text);
    places_ = std::move(places);
    if (observer_) {
        observer_->reset();
    }
}

}  // namespace skimora
