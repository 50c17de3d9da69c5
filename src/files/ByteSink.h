#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace skimora {

// Where bytes made a piece at a time go: they gather in a buffer of a fixed size, which is
// handed on whenever it is full, so that the bytes of a large list never stand in memory all
// at once. A piece larger than the buffer is handed on as it is.
class ByteSink {
public:
    explicit ByteSink(std::size_t capacity)
        : buffer_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}
    virtual ~ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void append(std::string_view bytes) {
        if (bytes.empty()) {
            return;  // an empty view's pointer may be null, which memcpy must not see
        }
        if (bytes.size() <= capacity_ - used_) {
            std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            appendLarge(bytes);
        }
    }
    void append(char byte) {
        if (used_ == capacity_) {
            flush();
        }
        buffer_[used_++] = byte;
    }

    // Room for `n` bytes (at most the buffer's size) right behind the bytes appended so far,
    // for writing in place; commit() then takes as many of them as were used.
    char* room(std::size_t n) {
        if (capacity_ - used_ < n) {
            flush();
        }
        return buffer_.get() + used_;
    }
    void commit(std::size_t n) { used_ += n; }

    // Hands on what the buffer holds.
    void flush() {
        if (used_ > 0) {
            handOn({buffer_.get(), used_});
            total_ += used_;
            used_ = 0;
        }
    }
    // Every byte appended so far, handed on or not.
    std::size_t total() const { return total_ + used_; }

protected:
    virtual void handOn(std::string_view bytes) = 0;

private:
    void appendLarge(std::string_view bytes) {
        flush();
        if (bytes.size() < capacity_) {
            append(bytes);
        } else {
            handOn(bytes);
            total_ += bytes.size();
        }
    }

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::size_t total_ = 0;
};

// Where bytes go that are made as several streams at once, each to its own place.
class PlacedOutput {
public:
    virtual ~PlacedOutput() = default;
    virtual void writeAt(std::size_t offset, std::string_view bytes) = 0;
};

// A sink whose bytes go to their place in a PlacedOutput, from `offset` on.
class PlacedSink : public ByteSink {
public:
    PlacedSink(PlacedOutput& out, std::size_t offset, std::size_t capacity)
        : ByteSink(capacity), out_(out), offset_(offset) {}

protected:
    void handOn(std::string_view bytes) override {
        out_.writeAt(offset_, bytes);
        offset_ += bytes.size();
    }

private:
    PlacedOutput& out_;
    std::size_t offset_;
};

}  // namespace skimora
