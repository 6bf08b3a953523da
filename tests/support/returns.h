// tests/support/returns.h — whether a routine returns at all: it runs in a
// child process that an alarm ends after a generous bound, so that a loop
// that never ends fails its test instead of hanging the test program. The
// bound is not a measure of speed: a routine that returns takes milliseconds.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// True when f returned in the child (and the child's exit code, which f may
// set with _exit to tell what it saw, is 0).
inline bool ReturnsInChild(const std::function<void()>& f, unsigned boundSeconds = 20) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(boundSeconds);
        f();
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
