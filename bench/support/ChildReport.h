#pragma once

#include <QWidget>
#include <string>

// What the start-up benchmark's child programs share: they show their window the way the
// program does, say on standard output when each part of their start ended, and quit.
namespace skimora::bench {

// Shows the window and returns once it is exposed and painted; marks the moment show()
// returns as the part "show" and the end of the paint as "painted".
void showPainted(QWidget& window);

// "at PART NANOSECONDS": the steady clock now, which the parent shares, so that it can tell
// how long each part of the start took from its own clock at the spawn.
void reportPart(const char* part);

// "peak BYTES": the highest resident memory of this process so far (its own address space's
// high-water mark; the kernel's resource usage of a spawned child would also count the
// parent's, whose memory the child shared until it started this program).
void reportPeakMemory();

}  // namespace skimora::bench
