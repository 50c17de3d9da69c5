/*
 * Starts the server program, learns its port from the first line it prints, and stops it with
 * SIGTERM. The constructor blocks until that line has come or the output has ended, so an object
 * that exists has a usable port.
 */
#include "EngineProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

extern char** environ;

namespace skimora::bench {

EngineProcess::EngineProcess(const std::string& program) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string parent = std::to_string(getpid());
    // Port 0 is the customary request for any free port, which is why the real one must be read
    // back.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>("--port"),
                               const_cast<char*>("0"),
                               const_cast<char*>("--parent-pid"),
                               const_cast<char*>(parent.c_str()),
                               nullptr};
    const int spawned =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a child that exits without printing ends the read loop
    // instead of leaving it waiting.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }
    // "listening on 127.0.0.1:PORT" once it listens.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) == 0) {
        port_ = static_cast<unsigned short>(std::stoi(line.substr(prefix.size())));
    }
    if (port_ == 0) {
        // A constructor that throws gets no destructor call, so the child is ended and reaped
        // here.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error(program + " did not say where it listens");
    }
}

EngineProcess::~EngineProcess() {
    kill(pid_, SIGTERM);
    // Reaping after the signal waits for the real end and leaves no zombie.
    waitpid(pid_, nullptr, 0);
}

}  // namespace skimora::bench
