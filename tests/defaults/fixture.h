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

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvdefaults.XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        ::setenv("KVDRAFT_STATUS_LOG", (dir_ / "status.log").c_str(), 1);
        kvdtrdv_status_reset();
        kvdtrdv_token_Reset();
    }
    void TearDown() override {
        kvdtrdv_token_Reset();
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        ::unsetenv("KVDRAFT_STATUS_LOG");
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

    std::filesystem::path old_;
    std::filesystem::path dir_;
};
