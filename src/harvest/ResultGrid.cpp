#include "ResultGrid.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace skimora {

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
    columns_.assign(static_cast<std::size_t>(cols),
                    std::vector<CellSpan>(static_cast<std::size_t>(rows)));
}

CellText ResultGrid::cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) {
        return {"", 0};
    }
    const CellSpan& c = columns_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
    return c.size == 0 ? CellText("", 0) : CellText(text_.data() + c.offset, c.size);
}

void ResultGrid::setCell(int col, int row, std::string_view text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) {
        return;
    }
    CellSpan& c = span(col, row);
    if (text.empty()) {
        c = {};
    } else if (text.size() <= c.size) {
        // The new text fits where the old one stood; it may be a part of the old one.
        std::memmove(text_.data() + c.offset, text.data(), text.size());
        text_[c.offset + text.size()] = '\0';
        c.size = text.size();
    } else {
        // append copes with a text that is itself a view into the buffer.
        const std::size_t offset = text_.size();
        text_.append(text);
        text_.push_back('\0');
        c = {offset, text.size()};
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
    ++rows_;
    for (std::vector<CellSpan>& column : columns_) {
        column.emplace_back();
    }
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
    columns_ = std::move(fresh.columns_);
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
                span(c, r) = {text_.size(), cellsByColumn[i].size()};
                text_ += cellsByColumn[i];
                text_.push_back('\0');
            }
        }
    }
    if (observer_) {
        observer_->reset();
    }
}

void ResultGrid::adopt(int cols, int rows, std::string text,
                       std::vector<std::vector<CellSpan>> columns) {
    if (observer_) {
        observer_->aboutToReset();
    }
    if (cols < 0 || rows < 0) {
        cols = rows = 0;
    }
    cols_ = cols;
    rows_ = rows;
    text_ = std::move(text);
    columns_ = std::move(columns);
    columns_.resize(static_cast<std::size_t>(cols));
    const std::size_t size = text_.size();  // read once: the spans' stores cannot change it
    for (std::vector<CellSpan>& column : columns_) {
        column.resize(static_cast<std::size_t>(rows));
        for (CellSpan& c : column) {
            if (c.offset > size || c.size > size - c.offset) {
                c = {};
            }
        }
    }
    if (observer_) {
        observer_->reset();
    }
}

}  // namespace skimora
