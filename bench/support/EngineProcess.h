#pragma once

#include <sys/types.h>

#include <string>

namespace skimora::bench {

// The engine stand-in, skimora-engines, as a process of its own on a free loopback port: its
// work is then no part of the processor time the benchmark's own process uses. It is told to
// end with the benchmark, and is ended and reaped on destruction.
class EngineProcess {
public:
    explicit EngineProcess(const std::string& program);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    unsigned short port() const { return port_; }

private:
    pid_t pid_ = 0;
    unsigned short port_ = 0;
};

}  // namespace skimora::bench
