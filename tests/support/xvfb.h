// tests/support/xvfb.h — a virtual X display of one test's own: Xvfb started
// on a free display number (it picks one itself and reports it) and stopped
// when the object goes. Start() says why when it cannot run, for GTEST_SKIP.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

class Xvfb {
public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() { Stop(); }

    // True when the display runs; else why() says what failed. screen is
    // Xvfb's WIDTHxHEIGHTxDEPTH.
    bool Start(const char* screen = "1280x1024x24") {
        if (::access(kProgram, X_OK) != 0) {
            why_ = std::string(kProgram) + " is not installed";
            return false;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            why_ = "no pipe for Xvfb";
            return false;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            for (int fd = 3; fd < 256; ++fd)
                if (fd != fds[1]) ::close(fd);
            const std::string fd = std::to_string(fds[1]);
            ::execl(kProgram, kProgram, "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && ::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            Stop();
            why_ = "Xvfb cannot start a display";
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = 0;
    }

    const std::string& display() const { return display_; }  // ":N"
    const std::string& why() const { return why_; }

private:
    static constexpr const char* kProgram = "/usr/bin/Xvfb";
    pid_t pid_ = 0;
    std::string display_;
    std::string why_;
};
