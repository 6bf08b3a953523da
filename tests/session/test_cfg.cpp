// The text configuration file: one fixture with the sorting, the bad fields
// and lines, the common font; the built-in entries for a file without any.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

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

namespace {

struct Want {
    const char* file;
    const char* key;  // without its padding
    const char* name;
    std::int32_t number;
};

void ExpectEntries(const std::vector<Want>& want) {
    ASSERT_EQ(TEXTCFG.entries.size(), want.size());
    std::size_t i = 0;
    for (const TextConfigEntry& e : TEXTCFG.entries) {
        const Want& w = want[i++];
        EXPECT_STREQ(e.fileName, w.file) << i;
        EXPECT_EQ(std::string(e.key, 16), (std::string(w.key) + std::string(16, ' ')).substr(0, 16)) << i;
        EXPECT_STREQ(e.displayName, w.name) << i;
        EXPECT_EQ(e.number, w.number) << i;
    }
}

}  // namespace

// Every field of every entry, at the bounds of each field: a file name of 12
// and 13 characters, a key of 16, a display name of 80 and 81, a line of 255
// and 256 characters; blanks and tabs around fields, a ';' remark in a field,
// a fourth field ignored, a last line without its line feed.
TEST_F(CfgTest, EveryFieldOfEveryEntryAtTheBounds) {
    const std::string head = "line.key|KLINE|" + std::string(80, 'L') + "|";
    const std::string line255 = head + std::string(255 - head.size(), 'x');
    const std::string line256 = "long.key|KLONG|" + std::string(256 - 15, 'y');
    // Each refused line after the field it is refused for.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"file name", "thirteen1.key|K13|Thirteen"},
        {"display name", "n.key|KN|" + std::string(81, 'n')},
        {"key", "nokey.key||No key"},
        {"display name", "noname.key|KNN|"},
        {"display name", "twofield.key|KTF"}};
    std::string text = "twelve12.key |  K16_CHARACTERS__  |  Zeta\t \n"
                       "m.key|KM|" + std::string(80, 'n') + "\n"
                       "t.key|KT; remark|Tab name\t; remark\r\n"
                       "markupcodes1|KMC|Markup\n";
    for (const auto& r : refused) text += r.second + "\n";
    text += line255 + "\n" + line256 + "\nlast.key|KZ|Last";
    Put(kCfgFileName, text);
    EXPECT_EQ(SES_cfg_ReadFile(kCfgFileName), 0);
    ExpectEntries({
        {"last.key", "KZ", "Last", 0},
        {"line.key", "KLINE", "LLLLLLLLLLLLLLLLLLLL", 1},
        {"markupcodes1", "KMC", "Markup", -1},
        {"m.key", "KM", "nnnnnnnnnnnnnnnnnnnn", 2},
        {"t.key", "KT", "Tab name", 3},
        {"twelve12.key", "K16_CHARACTERS__", "Zeta", 4},
    });
    EXPECT_EQ(TEXTCFG.numbered, 5);
    const std::string& status = kvdtrdv_status_view().text;
    for (const auto& [why, r] : refused)
        EXPECT_NE(status.find("a bad " + why + " is skipped\r\n  " + r + "\r\n"), std::string::npos) << r;
    EXPECT_NE(status.find("bad length is skipped\r\n  " + line256.substr(0, 60) + "...\r\n"), std::string::npos);
    EXPECT_EQ(status.find("line.key"), std::string::npos) << "a line of 255 characters is read";
    EXPECT_EQ(SES_cfg_FindByKey("K16_CHARACTERS__"), SES_cfg_FindEntry("TWELVE12.KEY"));
    EXPECT_EQ(SES_cfg_FindByKey("KZ")->number, 0);
    EXPECT_EQ(SES_cfg_FindNumber(4)->fileName, std::string("twelve12.key"));
}

// The built-in entries come each with its key file; the common font is listed
// but not numbered. A file read again replaces its entries; the companion flag
// tells a companion file that opens for writing from a read-only one.
TEST_F(CfgTest, BuiltInsEachWithItsFileAndTheCompanionFlag) {
    Put("symbols.key", "");
    Put("commonfont.k", "");
    SES_cfg_ReadFile("missing.cfg");
    ExpectEntries({{"commonfont.k", "COMMON", "Common characters", -1},
                   {"symbols.key", "SYMBOLS", "Symbols", 0}});
    EXPECT_EQ(TEXTCFG.numbered, 1);
    EXPECT_EQ(TEXTCFG.companion, 0) << "no companion file";
    EXPECT_EQ(SES_cfg_FindNumber(0)->fileName, std::string("symbols.key"));
    EXPECT_EQ(SES_cfg_FindNumber(1), nullptr);
    EXPECT_EQ(SES_cfg_FindNumber(-1)->fileName, std::string("commonfont.k"));

    Put(kCfgFileName, "x.key|KX|X\n");
    Put(kCfgCompanionName, "");
    SES_cfg_ReadFile(kCfgFileName);
    ExpectEntries({{"x.key", "KX", "X", 0}});
    EXPECT_EQ(TEXTCFG.companion, 1);
    Put(kCfgFileName, "y.key|KY|Y\n");
    std::filesystem::permissions(dir_.path() / "fonts" / kCfgCompanionName, std::filesystem::perms::owner_read);
    SES_cfg_ReadFile(kCfgFileName);
    ExpectEntries({{"y.key", "KY", "Y", 0}});
    if (::geteuid() != 0) {
        EXPECT_EQ(TEXTCFG.companion, 0) << "read-only companion";
    }
}
