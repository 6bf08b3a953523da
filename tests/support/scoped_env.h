// tests/support/scoped_env.h — environment settings for one test, every one
// put back afterwards. The settings and the drive table are read afresh when
// it ends and, unless asked not to (tests of the settings' own life cycle),
// after each change.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/path.h"
#include "platform/regist.h"

class ScopedEnv {
public:
    ScopedEnv() = default;
    explicit ScopedEnv(bool reloadOnSet) : reloadOnSet_(reloadOnSet) {}
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
        C_regist_Reset();
        PF_drive_Reset();
    }
    void set(const std::string& name, const char* value) {
        bool known = false;
        for (const auto& s : saved_) known = known || s.first == name;
        if (!known) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        if (value) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
        if (!reloadOnSet_) return;
        C_regist_Reset();
        PF_drive_Reset();
    }
    // No drive setting at all, and no settings file.
    void clearDrives() {
        set("KVDRAFT_SETTINGS", "/nonexistent/kvdraft-settings");
        set("KVDRIVE_CURRENT", nullptr);
        for (char c = 'A'; c <= 'Z'; ++c) set(std::string("KVDRIVE_") + c, nullptr);
    }

private:
    bool reloadOnSet_ = true;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
