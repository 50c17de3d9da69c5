#pragma once

#include <string>
#include <string_view>

namespace skimora {

// Makes `bytes` the content of the file at `path`. Throws FileError with the user's reason
// ("File not found", "File access denied", "Disk full", ...); a failure that left an earlier
// file as it was says so ("Disk full: the earlier list is kept").
//
// A plain file, or none yet, is replaced whole: the bytes go to a new file beside it, which is
// flushed to the disk and then takes its place, so that a failed save leaves the old file as
// it was. The new file keeps the old one's permissions, and its owner and group where the
// process may give them (root may); a link is saved through (the link stays, the file it points
// at is replaced). An existing file that may not be written is refused, as a direct write would
// refuse it, and so is a file of the kernel's own file systems (/proc, /sys, ...).
//
// Where the folder takes no new file but the file itself may be written, the bytes are written
// into it in place: the room for them is made first and the file is cut to their length last,
// so that a full disk, a quota or a file size limit leaves the old file whole; a failure or a
// kill during the write itself leaves it part new, part old.
//
// An existing target that is not a plain file is never replaced (see SaveFile.cpp): a pipe or
// a character device takes the bytes written into it, a pipe that no program reads is refused
// at once, and so is a block device or a socket.
void saveFile(const std::string& path, std::string_view bytes);

// Tries what saveFile(path, ...) would do before its first byte, without changing anything
// (the new file it would write beside the target is made and removed again): throws the
// FileError the save would throw for the kind of file, its folder, or the right to write or
// create it. A pipe or a character device is not opened.
void checkSaveTarget(const std::string& path);

}  // namespace skimora
