/*
 * Starts a program with posix_spawn, collects what it prints and reaps it with wait4, which also
 * yields the processor time and peak memory of that one child. Standard output goes either
 * straight to a file or through a pipe that is read to its end before the wait. A failure at any
 * of these steps that is checked throws instead of returning a partial result.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace skimora::bench {

namespace {

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// The list borrows the characters of `texts` and `more`, so both must outlive it and stay
// unchanged. The closing null is how posix_spawn finds the end.
std::vector<char*> pointers(const std::vector<std::string>& texts, char** more = nullptr) {
    std::vector<char*> list;
    for (const std::string& s : texts) {
        list.push_back(const_cast<char*>(s.c_str()));
    }
    for (char** p = more; p != nullptr && *p != nullptr; ++p) {
        list.push_back(*p);
    }
    list.push_back(nullptr);
    return list;
}

}  // namespace

ChildRun runChild(const std::vector<std::string>& args, const ChildOptions& options) {
    int out[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.output.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (pipe2(out, O_CLOEXEC) == 0) {
        // Both pipe ends close at the child's exec, but the copy made by dup2 does not carry
        // O_CLOEXEC and stays open.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    } else {
        throw std::runtime_error("cannot make a pipe");
    }
    std::vector<char*> argv = pointers(args);
    std::vector<char*> env = pointers(options.extraEnv, environ);
    ChildRun run;
    pid_t pid = 0;
    run.started = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, the read loop below would never see end of file.
    if (out[1] >= 0) {
        close(out[1]);
    }
    if (spawned != 0) {
        if (out[0] >= 0) {
            close(out[0]);
        }
        throw std::runtime_error("cannot start " + args[0]);
    }
    // Reading comes before the wait because a child that fills the pipe blocks until someone
    // drains it.
    if (out[0] >= 0) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        close(out[0]);
        // Only text ended by a newline becomes a line: "a\nb" yields just "a".
        for (std::size_t start = 0, eol; (eol = text.find('\n', start)) != std::string::npos;
             start = eol + 1) {
            run.lines.push_back(text.substr(start, eol - start));
        }
    }
    int status = 0;
    rusage used{};
    const pid_t reaped = wait4(pid, &status, 0, &used);
    run.wallSeconds = secondsSince(run.started);
    if (reaped != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args[0] + " failed");
    }
    run.processorSeconds = seconds(used.ru_utime) + seconds(used.ru_stime);
    run.peakResidentBytes = static_cast<std::size_t>(used.ru_maxrss) * 1024;  // KiB
    return run;
}

std::string thisProgram() {
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        throw std::runtime_error("cannot find this program");
    }
    // readlink writes no terminating null, so the length comes from its result.
    return std::string(path, static_cast<std::size_t>(n));
}

}  // namespace skimora::bench
