#pragma once

#include <cstdint>
#include <string>

namespace skimora {

// What stands at a path.
enum class FileKind { Plain, Folder, Pipe, Socket, Device };

// The kind in a few words: "a folder", "a pipe", "a socket", "a device" ("a file" for Plain).
const char* kindName(FileKind kind);

// What a file longer than the limit gives.
enum class OverLimit {
    Refuse,     // nothing: the file is refused, before a byte of it is read
    KeepFirst,  // its first `limit` bytes
};

// What reading a plain file found.
struct PlainFileRead {
    enum class Outcome { Read, Failed, NotPlain, TooLarge };
    Outcome outcome = Outcome::Failed;
    int error = 0;                    // Failed: the errno value (ENOENT for a missing file)
    FileKind kind = FileKind::Plain;  // NotPlain: what stands there instead
    std::uint64_t size = 0;           // TooLarge: the file's size, or what was read of it
    std::string bytes;                // Read: the content
};

// Reads the file at `path`, up to `limit` bytes. Only a plain file is read: a folder, pipe,
// socket or device is refused as soon as it is opened, without waiting for it (a pipe may wait
// for a writer for ever, a device such as /dev/zero never ends).
PlainFileRead readPlainFile(const std::string& path, std::uint64_t limit, OverLimit over);

}  // namespace skimora
