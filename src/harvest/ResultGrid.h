#pragma once

#include <string>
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

// The cells of the result list. Row 0 is the header; in the normal discipline rows 1 to
// rowCount() - 2 hold results and the last row is always empty, waiting for the next hit.
// Cells are 8-bit text. Reading a cell outside the grid gives the empty text and writing one
// outside it changes nothing, so no count read from a file can reach beyond the cells.
class ResultGrid {
public:
    static constexpr int kColumns = 3;

    ResultGrid();  // the header row and one empty row

    int colCount() const { return cols_; }
    int rowCount() const { return rows_; }

    const std::string& cell(int col, int row) const;
    void setCell(int col, int row, std::string text);

    // Appends one empty row behind the last.
    void appendRow();

    // Back to the header row and one empty row (what Research does).
    void clear();

    // Replaces every cell at once: cells are column by column, cols * rows of them.
    void assign(int cols, int rows, std::vector<std::string> cellsByColumn);

    void setObserver(ResultGridObserver* observer) { observer_ = observer; }

private:
    std::size_t slot(int col, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col);
    }

    int cols_ = 0;
    int rows_ = 0;
    std::vector<std::string> cells_;  // row by row
    ResultGridObserver* observer_ = nullptr;
};

inline const char* const kHeaderTexts[ResultGrid::kColumns] = {"Page Title", "Address", "Engine"};

}  // namespace skimora
