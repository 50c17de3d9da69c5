/*
 * Folds related errno values into one short message, so a used-up quota reads as a full disk.
 */
#include "FileError.h"

#include <cerrno>
#include <cstring>

namespace skimora {

std::string fileErrorText(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return "File not found";
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return "File access denied";
        case ENOSPC:
        case EDQUOT:
            return "Disk full";
        default:
            // Copied at once into the returned string, as a later strerror call may overwrite its
            // buffer.
            return std::strerror(err);
    }
}

}  // namespace skimora
