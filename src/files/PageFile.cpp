#include "PageFile.h"

#include "PlainFile.h"

namespace skimora {

PageText loadPageLines(const std::string& path, std::size_t limit) {
    // A longer file is cut: its first `limit` bytes are the page, as they are all a fetch
    // keeps of a longer one.
    PlainFileRead file = readPlainFile(path, limit, OverLimit::KeepFirst);
    if (file.outcome != PlainFileRead::Outcome::Read) {
        throw FileError("Cannot open file " + path);
    }
    return PageText(std::move(file.bytes));
}

}  // namespace skimora
