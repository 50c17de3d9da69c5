/*
 * Gathers small pieces in a block and hands them to a C stream in large writes. The first error is
 * kept in error_, which turns later appends and writes into no-ops, so callers may go on appending
 * and test only what flush() returns.
 */
#include "OutputStream.h"

#include <cerrno>
#include <cstring>

namespace skimora::cli {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

OutputStream::OutputStream(std::FILE* out, bool closed) : out_(out), closed_(closed) {
    block_.reserve(kBlock);
    if (closed_) {
        error_ = EBADF;
    }
}

void OutputStream::append(std::string_view bytes) {
    if (failed()) {
        return;
    }
    // With 65,000 bytes held, a piece of 1,000 would pass 65,536: the 65,000 go out and the piece
    // starts the next block.
    if (block_.size() + bytes.size() > kBlock) {
        writeOut(block_);
        block_.clear();
        if (bytes.size() >= kBlock) {
            writeOut(bytes);  // a large piece (a whole list file) goes out as it is
            return;
        }
    }
    block_.append(bytes);
}

bool OutputStream::flush() {
    if (!block_.empty()) {
        writeOut(block_);
        block_.clear();
    }
    if (!failed() && std::fflush(out_) != 0) {
        error_ = errno != 0 ? errno : EIO;
    }
    return !failed();
}

QString OutputStream::failure() const {
    if (closed_) {
        return QStringLiteral("it is closed");
    }
    return QString::fromLocal8Bit(std::strerror(error_));
}

void OutputStream::writeOut(std::string_view bytes) {
    if (failed() || bytes.empty()) {
        return;
    }
    // Cleared so that an old errno is not taken for this failure; EIO stands in when none is set,
    // as error_ must not stay 0.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) {
        error_ = errno != 0 ? errno : EIO;
    }
}

}  // namespace skimora::cli
