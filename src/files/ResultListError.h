#pragma once

#include <stdexcept>
#include <string>

namespace skimora {

// A result list file that cannot be written or read: the message is for the user
// ("File not found", "File access denied", "Disk full", "Invalid numeric input", ...).
class ResultListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user's text for a failed file operation with this errno value.
std::string fileErrorText(int err);

// The error to throw for a failed file operation with this errno value.
ResultListError fileError(int err);

}  // namespace skimora
