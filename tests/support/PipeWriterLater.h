#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace skimora::test {

// Opens a pipe for writing, and closes it, should a read still wait for a writer after some
// seconds: a load that blocks on the pipe then ends (and fails its test) instead of hanging.
class PipeWriterLater {
public:
    explicit PipeWriterLater(std::string path) : path_(std::move(path)) {
        thread_ = std::thread([this] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!done_ && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Fails at once when nobody has the pipe open for reading.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            }
        });
    }
    ~PipeWriterLater() {
        done_ = true;
        thread_.join();
    }
    PipeWriterLater(const PipeWriterLater&) = delete;
    PipeWriterLater& operator=(const PipeWriterLater&) = delete;

private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace skimora::test
