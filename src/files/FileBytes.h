#pragma once

#include <string>
#include <string_view>

namespace skimora {

// The whole content of the file. Throws ResultListError when it cannot be opened or read.
std::string readFileBytes(const std::string& path);

// Makes `bytes` the content of the file at `path`, creating or replacing it. The bytes go to a
// new file beside the target, which replaces the target only once every byte was written and the
// file closed: a save that fails (disk full, no access) leaves an existing file as it was and
// leaves no partial file behind. Throws ResultListError.
void replaceFileBytes(const std::string& path, std::string_view bytes);

}  // namespace skimora
