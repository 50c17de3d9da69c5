#include "ResultListFile.h"

#include <utility>

#include "FileBytes.h"
#include "ResultListFormat.h"

namespace skimora {

void writeResultList(const ResultGrid& grid, const std::string& path) {
    replaceFileBytes(path, encodeResultList(grid));
}

void readResultList(const std::string& path, ResultGrid& grid) {
    ResultListCells list = decodeResultList(readFileBytes(path));
    grid.assign(list.cols, list.rows, std::move(list.cellsByColumn));
}

}  // namespace skimora
