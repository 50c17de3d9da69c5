#pragma once

#include <cstddef>

// This process's resident memory as the kernel counts it (/proc/self/status), for figures
// measured in a child process of their own.
namespace skimora::bench {

// Bytes resident now (VmRSS).
std::size_t residentBytes();

// The highest resident bytes so far (VmHWM).
std::size_t peakResidentBytes();

// Sets the high-water mark back to what is resident now, so that a peak measured from here
// on belongs to the work that follows; false where the kernel does not allow it.
bool resetPeakResident();

}  // namespace skimora::bench
