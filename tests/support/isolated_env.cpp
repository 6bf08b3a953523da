// tests/support/isolated_env.cpp — linked into every test program: a test
// program run by hand, outside CTest, starts as CTest starts it, with no
// settings file and the status log in a fresh directory of its own (removed
// at exit) instead of the user's state directory. Settings already given are
// kept. This is the programs' starting environment, set before any test runs;
// the tests themselves change the environment only through ScopedEnv.
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

struct IsolatedEnvironment {
    IsolatedEnvironment() {
        if (std::getenv("KVDRAFT_SETTINGS") == nullptr) ::setenv("KVDRAFT_SETTINGS", "/nonexistent/kvdraft-settings", 1);
        if (std::getenv("KVDRAFT_STATUS_LOG") == nullptr) {
            logDir = std::make_unique<TempDir>("kvtest-log");
            ::setenv("KVDRAFT_STATUS_LOG", logDir->file("status.log").c_str(), 1);
        }
    }
    std::unique_ptr<TempDir> logDir;
};

const IsolatedEnvironment isolated;

}  // namespace
