#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ByteSink.h"

namespace skimora {

// The largest result list file that is read. A list at the row bound is about 110 MiB; a file
// beyond this is no list of ours, and reading it would only fill the memory.
inline constexpr std::uint64_t kMaxListFileBytes = std::uint64_t{512} << 20;

// The whole content of the file. Only a plain file of at most kMaxListFileBytes is read: a
// pipe, socket or device is refused as soon as it is opened (reading it could wait for ever or
// never end), and so is a larger file, before a byte of it is read. Throws ResultListError when
// the file is refused or cannot be opened or read.
std::string readFileBytes(const std::string& path);

// The same, telling `arrived` after every read that the first `length` bytes of the file stand
// at `bytes`: a reader can take each block on while it is still in the processor's cache.
// The buffer may move between calls (a file that grows while it is read), its bytes with it.
using BytesArrived = std::function<void(char* bytes, std::size_t length)>;
std::string readFileBytes(const std::string& path, const BytesArrived& arrived);

// Makes `bytes` the content of the file at `path`, creating or replacing it. An existing file
// that may not be written is refused, as a direct write would refuse it. The bytes go to a new
// file beside the target, flushed to the disk, which then replaces the target: a save that
// fails (disk full, no access) leaves an existing file as it was and leaves no partial file
// behind. Where the folder takes no new file but the file itself may be written, the bytes are
// written into the file in place instead (see FileBytes.cpp). Throws ResultListError.
void replaceFileBytes(const std::string& path, std::string_view bytes);

// The same with `size` bytes that `write` puts, a piece at a time, at their places in the
// file: they go to the file as they are made, never all in memory at once. Every byte of the
// `size` must be written.
void replaceFileWith(const std::string& path, std::size_t size,
                     const std::function<void(PlacedOutput&)>& write);

// How a saved file, and then its folder, are flushed to the disk: fsync, unless a test puts a
// stand-in here to see when the flush happens and what stands on disk at that moment. Returns
// 0 or an errno value; nullptr restores fsync.
using FlushToDisk = int (*)(int fd);
void setFlushToDisk(FlushToDisk flush);

}  // namespace skimora
