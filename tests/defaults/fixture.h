// tests/defaults/fixture.h — a scratch directory that is the current directory
// for the test, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "defaults/status.h"
#include "defaults/token.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = tmp_.path();
        std::filesystem::current_path(dir_);
        env_.set("KVDRAFT_STATUS_LOG", (dir_ / "status.log").c_str());
        kvdtrdv_status_reset();
        kvdtrdv_token_Reset();
    }
    void TearDown() override {
        kvdtrdv_token_Reset();
        // TearDown runs before the members are destroyed, so the process has left the temporary
        // directory by the time tmp_ goes.
        std::filesystem::current_path(old_);
        kvdtrdv_status_reset();
    }
    static void write(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string statusText() { return kvdtrdv_status_view().text; }

    TempDir tmp_;
    ScopedEnv env_;
    std::filesystem::path old_;
    std::filesystem::path dir_;
};
