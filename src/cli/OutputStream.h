#pragma once

#include <QString>
#include <cstdio>
#include <string>
#include <string_view>

namespace skimora::cli {

// Standard output as a list is printed on it, piece by piece: the bytes are gathered into
// blocks of 64 KiB (a list of 100,000 rows is a few hundred writes, not a million), each
// written out when full and at every flush. The first failure is kept, and nothing is written
// after it: a reader that has gone, a full disk, a closed descriptor.
class OutputStream {
public:
    // `closed`: the descriptor was closed when the program started (and has been opened onto
    // /dev/null since, so that no file takes its number); every flush fails.
    explicit OutputStream(std::FILE* out, bool closed = false);

    void append(std::string_view bytes);
    void append(char byte) { append(std::string_view(&byte, 1)); }

    // Writes out what was gathered and has the stream pass it on, so that a reader gets it
    // now. False once a write has failed.
    bool flush();

    bool failed() const { return error_ != 0; }
    // Why it failed, in a few words: "it is closed", "Broken pipe", "No space left on device".
    QString failure() const;

private:
    void writeOut(std::string_view bytes);

    std::FILE* out_;
    std::string block_;
    int error_ = 0;  // the errno of the first failure; EBADF for a closed descriptor
    bool closed_;
};

}  // namespace skimora::cli
