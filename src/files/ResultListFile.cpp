#include "ResultListFile.h"

#include <utility>

#include "FileBytes.h"
#include "ResultListFormat.h"

namespace skimora {

void writeResultList(const ResultGrid& grid, const std::string& path) {
    replaceFileBytes(path, encodeResultList(grid));
}

void readResultList(const std::string& path, ResultGrid& grid) {
    // The grid keeps the file's bytes: no cell is copied out of them.
    std::string bytes = readFileBytes(path);
    ResultListLayout list = layoutResultList(bytes);
    grid.adopt(std::move(bytes), std::move(list.cells));
}

}  // namespace skimora
