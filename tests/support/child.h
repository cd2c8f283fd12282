// Code that may wait forever when it is wrong (opening a named pipe, say) run in a child
// process with a limit, so that the test finishes and fails instead of hanging.
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

constexpr int CHILD_STILL_RUNNING = -1; // killed at the limit
constexpr int CHILD_SIGNALLED = -2;     // ended by a signal of its own

// Runs body in a child process: its result is the child's exit status. Waits for it at most
// limit_ms. With err, what the child wrote on standard error.
inline int Run_Child(const std::function<int()>& body, int limit_ms, std::string* err = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return 101;
    pid_t pid = fork();
    if (pid < 0) return 102;
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        _exit(body());
    }
    close(fds[1]);
    int status = 0;
    bool killed = false;
    for (int waited = 0;; waited++) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (waited >= limit_ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            killed = true;
            break;
        }
        usleep(1000);
    }
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, (size_t)n);
    close(fds[0]);
    if (err) *err = text;
    if (killed) return CHILD_STILL_RUNNING;
    return WIFEXITED(status) ? WEXITSTATUS(status) : CHILD_SIGNALLED;
}
