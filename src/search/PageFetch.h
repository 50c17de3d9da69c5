#pragma once

#include <string>

#include "HttpTransport.h"
#include "RunHost.h"
#include "RunState.h"

namespace skimora {

// The scratch file as one fetch holds it, from the fetch's start until its page has been read:
// a lock on the file itself, so that two programs searching at once (two windows, a window and
// the command line) never read each other's pages. The lock goes with the descriptor, and so
// with its process however that ends.
class ScratchHold {
public:
    ScratchHold() = default;
    ~ScratchHold();
    ScratchHold(ScratchHold&& other) noexcept;
    ScratchHold& operator=(ScratchHold&& other) noexcept;
    ScratchHold(const ScratchHold&) = delete;
    ScratchHold& operator=(const ScratchHold&) = delete;

    // The file holds this fetch's page (empty after Stop). False after a fetch that was
    // stopped or skipped while another program held the file: the page is then read as empty.
    bool holdsPage() const { return locked_; }

private:
    friend ScratchHold fetchPage(RunState& state, RunHost& host, HttpTransport& http,
                                 const std::string& scratchPath, const bool& skipPressed);
    static ScratchHold open(const std::string& path);
    bool tryLock();
    void waitForLock(const RunState& state, const bool& skipPressed);
    void empty(const std::string& path) const;

    int fd_ = -1;
    bool locked_ = false;
};

// Fetches the page at state.requestUrl into the scratch file, which it empties first; its
// folder is made when it is missing, and a link in its place is followed (the link stays, its
// target is emptied). While another program's fetch holds the file, the fetch tells the host
// (scratchFileBusy) and waits for it, showing "[Loading] " and the engine's name; Skip
// (`skipPressed` becoming true) then ends it as failed and Stop as stopped, both without a
// page. A request failure shows "[Failed] " and returns normally, as does a fetch after Stop,
// which makes no request. A scratch file that cannot be created or written (write-protected, a
// folder, no plain file) is thrown as FileError "Cannot create file <path>" and left as it
// was; any other failure is thrown too. The page is read while the returned hold lives.
ScratchHold fetchPage(RunState& state, RunHost& host, HttpTransport& http,
                      const std::string& scratchPath, const bool& skipPressed);

}  // namespace skimora
