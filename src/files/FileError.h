#pragma once

#include <stdexcept>
#include <string>

namespace skimora {

// A file that could not be read or written; the message is for the user ("File not found",
// "Cannot open file <path>", ...).
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user's text for a failed file operation with this errno value: "File not found",
// "File access denied", "Disk full", or the system's own text.
std::string fileErrorText(int err);

}  // namespace skimora
