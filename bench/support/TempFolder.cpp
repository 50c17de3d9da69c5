/*
 * Has the system pick an unused name and create the folder in one step, so two runs at once never
 * share one.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace skimora::bench {

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skimora-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = name.data();
}

TempFolder::~TempFolder() {
    // With an error code passed in, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace skimora::bench
