/*
 * Reads one counter from the kernel's status text, opened afresh on each call, and resets the peak
 * through a second file. Reading throws when the file or field is absent, while the reset reports
 * failure by its result.
 */
#include "MemoryUse.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace skimora::bench {

namespace {

std::size_t statusBytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        throw std::runtime_error("cannot read /proc/self/status");
    }
    const std::string format = std::string(field) + ": %ld kB";
    char line[256];
    long kib = -1;
    while (kib < 0 && std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, format.c_str(), &kib) != 1) {
            kib = -1;
        }
    }
    std::fclose(status);
    if (kib < 0) {
        throw std::runtime_error(std::string("no ") + field + " in /proc/self/status");
    }
    // The kernel's kB is 1024 bytes, so 2048 kB gives 2097152.
    return static_cast<std::size_t>(kib) * 1024;
}

}  // namespace

std::size_t residentBytes() {
    return statusBytes("VmRSS");
}

std::size_t peakResidentBytes() {
    return statusBytes("VmHWM");
}

bool resetPeakResident() {
    // "5" resets the peak resident size (Linux 4.0 and later).
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fputs("5", f) >= 0;
    // The buffered write may fail only when fclose flushes it, so both results count; fclose comes
    // first so that the file is closed either way.
    return std::fclose(f) == 0 && written;
}

}  // namespace skimora::bench
