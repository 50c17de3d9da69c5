#pragma once

#include "FileError.h"

namespace skimora {

// A result list file that cannot be written or read: the message is for the user
// ("File not found", "File access denied", "Disk full", "Invalid numeric input", ...).
class ResultListError : public FileError {
public:
    using FileError::FileError;
};

}  // namespace skimora
