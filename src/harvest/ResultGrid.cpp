#include "ResultGrid.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace skimora {

CellPlaces::CellPlaces(int cols, int rows) {
    rows_ = std::max(rows, 0);
    columns_.resize(static_cast<std::size_t>(std::max(cols, 0)));
    reserve(static_cast<std::size_t>(rows_));
}

void CellPlaces::reserve(std::size_t rows) {
    // Not zero-filled: every cell of a list read from a file is written once anyway.
    for (Column& c : columns_) {
        auto offsets = std::make_unique_for_overwrite<std::uint32_t[]>(rows);
        auto sizes = std::make_unique_for_overwrite<std::uint16_t[]>(rows);
        const auto kept =
            static_cast<std::size_t>(rows_) < rows ? static_cast<std::size_t>(rows_) : rows;
        if (c.offsets && kept > 0) {
            std::memcpy(offsets.get(), c.offsets.get(), kept * sizeof(std::uint32_t));
            std::memcpy(sizes.get(), c.sizes.get(), kept * sizeof(std::uint16_t));
        }
        c.offsets = std::move(offsets);
        c.sizes = std::move(sizes);
    }
    capacity_ = rows;
}

void CellPlaces::set(int col, int row, std::uint32_t offset, std::size_t size) {
    Column& c = columns_[static_cast<std::size_t>(col)];
    const std::uint16_t before = c.sizes[static_cast<std::size_t>(row)];
    c.offsets[static_cast<std::size_t>(row)] = offset;
    if (size < kLongSize) {
        c.sizes[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(size);
        if (before == kLongSize) {
            longSizes_.erase(key(col, row));
        }
    } else {
        c.sizes[static_cast<std::size_t>(row)] = kLongSize;
        setLongSize(col, row, static_cast<std::uint32_t>(size));
    }
}

void CellPlaces::appendRow() {
    if (static_cast<std::size_t>(rows_) == capacity_) {
        reserve(std::max<std::size_t>(capacity_ * 2, 4));
    }
    for (Column& c : columns_) {
        c.offsets[static_cast<std::size_t>(rows_)] = 0;
        c.sizes[static_cast<std::size_t>(rows_)] = 0;
    }
    ++rows_;
}

bool CellPlaces::inside(std::size_t size) const {
    // One pass without a branch per cell: the largest end of the column's short cells, kept
    // for four rows side by side, so that no row waits for the comparison of the one before.
    constexpr std::size_t kSide = 4;
    const auto rows = static_cast<std::size_t>(rows_);
    for (const Column& c : columns_) {
        std::uint64_t furthest[kSide] = {};
        std::size_t r = 0;
        for (; r + kSide <= rows; r += kSide) {
            for (std::size_t k = 0; k < kSide; ++k) {
                const std::uint64_t end = std::uint64_t{c.offsets[r + k]} + c.sizes[r + k];
                furthest[k] = end > furthest[k] ? end : furthest[k];
            }
        }
        for (; r < rows; ++r) {
            const std::uint64_t end = std::uint64_t{c.offsets[r]} + c.sizes[r];
            furthest[0] = end > furthest[0] ? end : furthest[0];
        }
        if (*std::max_element(furthest, furthest + kSide) > size) {
            return false;
        }
    }
    for (const auto& [where, length] : longSizes_) {
        const int col = static_cast<int>(where >> 32);
        const int row = static_cast<int>(where & 0xFFFFFFFFu);
        if (std::uint64_t{
                columns_[static_cast<std::size_t>(col)].offsets[static_cast<std::size_t>(row)]} +
                length >
            size) {
            return false;
        }
    }
    return true;
}

void CellPlaces::emptyOutside(std::size_t size) {
    for (int c = 0; c < cols(); ++c) {
        for (int r = 0; r < rows_; ++r) {
            const CellSpan s = at(c, r);
            if (s.offset > size || s.size > size - s.offset) {
                set(c, r, 0, 0);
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

void ResultGrid::reshape(int cols, int rows) {
    if (cols < 0 || rows < 0) {
        cols = rows = 0;
    }
    cols_ = cols;
    rows_ = rows;
    text_.clear();
    places_ = CellPlaces(cols, rows);
    for (int c = 0; c < cols; ++c) {
        std::fill_n(places_.offsets(c), rows, 0);
        std::fill_n(places_.sizes(c), rows, 0);
    }
}

std::uint32_t ResultGrid::appendText(std::string_view text) {
    const std::size_t offset = text_.size();
    if (text.size() + 1 > CellPlaces::kMaxText - offset) {
        throw std::length_error("the result list's cells pass 4 GiB");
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
    const CellSpan c = places_.at(col, row);
    return c.size == 0 ? CellText("", 0) : CellText(text_.data() + c.offset, c.size);
}

void ResultGrid::setCell(int col, int row, std::string_view text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) {
        return;
    }
    const CellSpan c = places_.at(col, row);
    if (text.empty()) {
        places_.set(col, row, 0, 0);
    } else if (text.size() <= c.size) {
        // The new text fits where the old one stood; it may be a part of the old one.
        std::memmove(text_.data() + c.offset, text.data(), text.size());
        text_[c.offset + text.size()] = '\0';
        places_.set(col, row, static_cast<std::uint32_t>(c.offset), text.size());
    } else {
        places_.set(col, row, appendText(text), text.size());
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
            if (i < cellsByColumn.size() && !cellsByColumn[i].empty()) {
                places_.set(c, r, appendText(cellsByColumn[i]), cellsByColumn[i].size());
            }
        }
    }
    if (observer_) {
        observer_->reset();
    }
}

void ResultGrid::adopt(int cols, int rows, std::string text,
                       std::vector<std::vector<CellSpan>> columns) {
    if (cols < 0 || rows < 0) {
        cols = rows = 0;
    }
    if (text.size() > CellPlaces::kMaxText) {
        throw std::length_error("the result list's cells pass 4 GiB");
    }
    CellPlaces places(cols, rows);
    const std::size_t size = text.size();
    for (int c = 0; c < cols; ++c) {
        const std::vector<CellSpan>* given = static_cast<std::size_t>(c) < columns.size()
                                                 ? &columns[static_cast<std::size_t>(c)]
                                                 : nullptr;
        for (int r = 0; r < rows; ++r) {
            CellSpan s;
            if (given && static_cast<std::size_t>(r) < given->size()) {
                s = (*given)[static_cast<std::size_t>(r)];
            }
            if (s.offset > size || s.size > size - s.offset || s.size == 0) {
                s = {};
            }
            places.offsets(c)[r] = 0;
            places.sizes(c)[r] = 0;
            places.set(c, r, static_cast<std::uint32_t>(s.offset), s.size);
        }
    }
    adopt(std::move(text), std::move(places));
}

void ResultGrid::adopt(std::string text, CellPlaces places) {
    if (text.size() > CellPlaces::kMaxText) {
        throw std::length_error("the result list's cells pass 4 GiB");
    }
    if (!places.inside(text.size())) {  // not from the list file's reader, which is exact
        places.emptyOutside(text.size());
    }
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
