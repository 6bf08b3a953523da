// tests/support/message_echo.h — what the message lines show, caught in a
// temporary file, for tests that read back the prompts and messages of a
// command they drive.
#pragma once

#include <cstdio>
#include <string>

#include "session/msg.h"

class MessageEcho {
public:
    MessageEcho() = default;
    MessageEcho(const MessageEcho&) = delete;
    MessageEcho& operator=(const MessageEcho&) = delete;
    ~MessageEcho() { Stop(); }

    // Points the message lines' echo at a fresh temporary file; false when
    // no file could be made.
    bool Start() {
        Stop();
        file_ = std::tmpfile();
        if (file_ == nullptr) return false;
        SES_msg_SetEcho(file_);
        return true;
    }
    void Stop() {
        if (file_ == nullptr) return;
        SES_msg_SetEcho(nullptr);
        std::fclose(file_);
        file_ = nullptr;
    }
    // Everything echoed so far.
    std::string Text() const {
        std::string all;
        if (file_ == nullptr) return all;
        std::fflush(file_);
        std::rewind(file_);
        char buf[512];
        while (std::fgets(buf, sizeof buf, file_)) all += buf;
        std::fseek(file_, 0, SEEK_END);
        return all;
    }
    // How often what stands in all.
    static int Count(const std::string& all, const std::string& what) {
        int n = 0;
        for (std::size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
        return n;
    }

private:
    std::FILE* file_ = nullptr;
};
