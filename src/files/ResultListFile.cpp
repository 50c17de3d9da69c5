#include "ResultListFile.h"

#include <cerrno>
#include <utility>

#include "PlainFile.h"
#include "ResultListFormat.h"
#include "SaveFile.h"

namespace skimora {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

std::string limitText() {
    return "at most " + std::to_string(kMaxListFileBytes / kMiB) + " MiB";
}

// Why a file that was not read holds no list.
[[noreturn]] void refuse(const PlainFileRead& file) {
    switch (file.outcome) {
        case PlainFileRead::Outcome::NotPlain:
            if (file.kind == FileKind::Folder) {
                throw ResultListError(fileErrorText(EISDIR));
            }
            if (file.kind == FileKind::Device) {
                // A device such as /dev/zero never ends.
                throw ResultListError("Result list too large: a device, not a file (" +
                                      limitText() + ")");
            }
            throw ResultListError(std::string("Invalid result list: ") + kindName(file.kind) +
                                  ", not a file");
        case PlainFileRead::Outcome::TooLarge:
            // Rounded up, so that a file just over the bound does not read as the bound itself.
            throw ResultListError(
                "Result list too large: " + std::to_string((file.size + kMiB - 1) / kMiB) +
                " MiB (" + limitText() + ")");
        default:
            throw ResultListError(fileErrorText(file.error));
    }
}

}  // namespace

void writeResultList(const ResultGrid& grid, const std::string& path) {
    saveFile(path, encodeResultList(grid));
}

void readResultList(const std::string& path, ResultGrid& grid) {
    PlainFileRead file = readPlainFile(path, kMaxListFileBytes, OverLimit::Refuse);
    if (file.outcome != PlainFileRead::Outcome::Read) {
        refuse(file);
    }
    // The grid keeps the file's bytes: no cell is copied out of them.
    ResultListLayout list = layoutResultList(file.bytes);
    grid.adopt(std::move(file.bytes), std::move(list.cells));
}

}  // namespace skimora
