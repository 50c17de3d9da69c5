#include "ResultListFile.h"

#include <utility>

#include "FileBytes.h"
#include "ResultListFormat.h"

namespace skimora {

void writeResultList(const ResultGrid& grid, const std::string& path) {
    // Straight from the cells to the file: a list of 100 MiB is never built in memory first.
    replaceFileWith(path, encodedSize(grid),
                    [&grid](PlacedOutput& out) { encodeResultList(grid, out); });
}

void readResultList(const std::string& path, ResultGrid& grid) {
    // The grid keeps the file's bytes: no cell is copied out of them. Each block read is cut
    // into cells at once, while it is still in the cache.
    ResultListBuilder builder;
    std::string bytes = readFileBytes(
        path, [&builder](char* data, std::size_t length) { builder.arrived(data, length); });
    ResultListLayout list = builder.finish(bytes);
    grid.adopt(std::move(bytes), std::move(list.cells));
}

}  // namespace skimora
