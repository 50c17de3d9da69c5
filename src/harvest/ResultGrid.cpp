#include "ResultGrid.h"

#include <utility>

namespace skimora {

namespace {
const std::string kEmpty;
}

ResultGrid::ResultGrid() {
    cols_ = kColumns;
    rows_ = 2;
    cells_.resize(slot(0, rows_));
    for (int c = 0; c < kColumns; ++c) {
        cells_[slot(c, 0)] = kHeaderTexts[c];
    }
}

const std::string& ResultGrid::cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) {
        return kEmpty;
    }
    return cells_[slot(col, row)];
}

void ResultGrid::setCell(int col, int row, std::string text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) {
        return;
    }
    cells_[slot(col, row)] = std::move(text);
    if (observer_) {
        observer_->cellChanged(col, row);
    }
}

void ResultGrid::appendRow() {
    if (observer_) {
        observer_->rowsAboutToBeAppended(rows_, rows_);
    }
    ++rows_;
    cells_.resize(slot(0, rows_));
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
    cells_ = std::move(fresh.cells_);
    if (observer_) {
        observer_->reset();
    }
}

void ResultGrid::assign(int cols, int rows, std::vector<std::string> cellsByColumn) {
    if (cols < 0 || rows < 0) {
        cols = rows = 0;
    }
    if (observer_) {
        observer_->aboutToReset();
    }
    cols_ = cols;
    rows_ = rows;
    cells_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), std::string());
    std::size_t i = 0;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r, ++i) {
            if (i < cellsByColumn.size()) {
                cells_[slot(c, r)] = std::move(cellsByColumn[i]);
            }
        }
    }
    if (observer_) {
        observer_->reset();
    }
}

}  // namespace skimora
