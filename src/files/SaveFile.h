#pragma once

#include <string>
#include <string_view>

namespace skimora {

// Makes `bytes` the content of the file at `path`. Throws FileError with the user's reason
// ("File not found", "File access denied", "Disk full", ...).
//
// A plain file, or none yet, is replaced whole: the bytes go to a new file beside it, which is
// flushed to the disk and then takes its place, so that a failed save leaves the old file as
// it was. The new file takes over the old one's permissions; a link is saved through (the link
// stays, the file it points at is replaced). An existing file that may not be written is
// refused, as a direct write would refuse it. Where the folder takes no new file but the file
// itself may be written, the bytes are written into it in place.
//
// An existing target that is not a plain file is never replaced (see SaveFile.cpp): a pipe or
// a character device takes the bytes written into it, a pipe that no program reads is refused
// at once, and so is a block device or a socket.
void saveFile(const std::string& path, std::string_view bytes);

}  // namespace skimora
