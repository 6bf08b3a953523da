// The text configuration file: one fixture with the sorting, the bad fields
// and lines, the common font; the built-in entries for a file without any.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "defaults/install.h"
#include "defaults/status.h"
#include "session/cfg.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

class CfgTest : public ::testing::Test {
protected:
    void SetUp() override {
        SES_cfg_Reset();
        kvdtrdv_status_reset();
        std::filesystem::create_directories(dir_.path() / "fonts");
        env_.set("TVENV", dir_.str().c_str());
    }
    void TearDown() override { SES_cfg_Reset(); }
    void Put(const std::string& name, const std::string& text) {
        std::ofstream(dir_.path() / "fonts" / name, std::ios::binary) << text;
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> v;
        for (const auto& e : TEXTCFG.entries) v.emplace_back(e.displayName);
        return v;
    }
    TempDir dir_;
    ScopedEnv env_;
};

TEST_F(CfgTest, FixtureSortsNumbersAndRejectsBadLines) {
    std::filesystem::copy_file(KV_TEST_DATA "/textcfg.cfg", dir_.path() / "fonts" / kCfgFileName);
    EXPECT_EQ(SES_cfg_ReadFile(kCfgFileName), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "a", "A display name of 25", "b", "Common"}))
        << "a display name keeps its first 20 characters";
    std::vector<std::int32_t> numbers;
    for (const auto& e : TEXTCFG.entries) numbers.push_back(e.number);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 1, 2, 3, -1}));
    EXPECT_EQ(TEXTCFG.numbered, 4);
    // Three bad lines (key, field, length), two status lines each.
    const std::string& status = kvdtrdv_status_view().text;
    EXPECT_NE(status.find("bad key"), std::string::npos);
    EXPECT_NE(status.find("bad display name"), std::string::npos);
    EXPECT_NE(status.find("bad length"), std::string::npos);
    EXPECT_EQ(status.find("no file name"), std::string::npos) << "an empty first field is skipped silently";

    const TextConfigEntry* e = SES_cfg_FindEntry("LOWER.KEY");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->displayName, "a");
    EXPECT_EQ(std::string(e->key, 16), "KLOWER          ");
    EXPECT_EQ(SES_cfg_FindByKey("KLOWER"), e);
    EXPECT_EQ(SES_cfg_FindByKey("klower"), nullptr) << "case counts for keys";
    EXPECT_EQ(SES_cfg_FindEntry("none.key"), nullptr);
}

TEST_F(CfgTest, OnlyCommentsGiveTheBuiltInEntriesWhoseFilesExist) {
    Put(kCfgFileName, "# nothing but a comment\n");
    Put("standard.key", "KEYFILE LATINEXT\n");
    SES_cfg_ReadFile(kCfgFileName);
    EXPECT_EQ(Names(), std::vector<std::string>{"Standard"});
    // A missing file: one status line, the list stays.
    kvdtrdv_status_reset();
    SES_cfg_ReadFile("missing.cfg");
    EXPECT_EQ(Names(), std::vector<std::string>{"Standard"});
    EXPECT_NE(kvdtrdv_status_view().text.find("cannot be opened"), std::string::npos);
}

}  // namespace
