// Catalogue transfers: the current drawing written to a transfer file and
// stored in a back end's catalogue through the host exchange.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "files/cattr.h"
#include "files/services.h"
#include "tests/files/catmod_fixture.h"
#include "tests/files/fixture.h"

namespace {

class Transfers : public DrawingFilesTest, public CatRec {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        work_ = tmp_.path() / "work";
        mods_ = tmp_.path() / "mods";
        fs::create_directory(mods_);
        env_.set("KVDRAFT_EXCHANGE_DIR", work_.c_str());
        env_.set("KVXWORK", nullptr);
        env_.set("KVDRAFT_CATALOGUE_LIBS", mods_.c_str());
        env_.set("KVDRAFT_CATALOGUE", (tmp_.path() / "tree").c_str());
        DWF_cat_ResetTransfers();
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetSettings();
        saved_ = DWF_services();
        // The settings as a session holds them: the profile's, or its defaults.
        ASSERT_EQ(DWF_services().readProfile(EXCHSET), 0);
        entryOf(entry_, "demo", "parts", "PLATE");
        ASSERT_EQ(newAndStore(entry_), 0);
    }
    void TearDown() override {
        DWF_services() = saved_;
        DWF_cat_ResetTransfers();
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetSettings();
        DrawingFilesTest::TearDown();
    }
    // The files left in the work directory.
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> out;
        for (const auto& f : fs::directory_iterator(work_)) out.push_back(f.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string Head(const fs::path& p, std::size_t n) {
        const auto bytes = slurp(p);
        return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
    }

    fs::path work_, mods_;
    std::uint8_t entry_[kDrawingEntryBytes];
    FilesServices saved_;
};

TEST_F(Transfers, TheCurrentDrawingIsWrittenToATransferFile) {
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(work_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the work directory is made for the user alone";
    TransferRecord record;
    const std::string out = (tmp_.path() / "plate.tra").string();
    ASSERT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), 54) << Head(record.report, 2000);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_GT(fs::file_size(out), 128u);
    EXPECT_EQ(record.report, (work_ / kXfrReport).string());
    ASSERT_EQ(::stat(record.report.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(WorkFiles(), std::vector<std::string>{kXfrReport}) << "the control file is deleted";
}

// A write that fails keeps the file that was there; a path the control file
// cannot take whole, and no work directory, write no control file at all.
TEST_F(Transfers, FailedWritesLeaveTheOldFileAndNoControlFile) {
    const std::string out = (tmp_.path() / "old.tra").string();
    std::ofstream(out) << "the old transfer file";
    TransferRecord record;
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), 20) << "no work directory set";
    // A work directory whose paths a control file cannot take whole.
    const fs::path deep = tmp_.path() / std::string(200, 'w');
    env_.set("KVDRAFT_EXCHANGE_DIR", deep.c_str());
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), 20);
    EXPECT_EQ(Head(out, 100), "the old transfer file");
    for (const auto& f : fs::directory_iterator(deep)) ADD_FAILURE() << "left in the work directory: " << f.path();
    env_.set("KVDRAFT_EXCHANGE_DIR", work_.c_str());
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    // A long target name is kept whole.
    const std::string longName = (tmp_.path() / std::string(200, 'x')).string();
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(longName, entry_, record), 54);
    EXPECT_TRUE(fs::exists(longName));

    DWF_services().runExchange = [](const std::string&, std::int16_t) { return std::int32_t{-5}; };
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), kXfrExchangeFailed);
    EXPECT_EQ(Head(out, 100), "the old transfer file");
    DWF_services().runExchange = [](const std::string&, std::int16_t) { return std::int32_t{4}; };
    EXPECT_EQ(DWF_cat_WriteDrawingToFile(out, entry_, record), kXfrExchangeWarning);
    for (const std::string& f : WorkFiles()) EXPECT_EQ(f.find(".ctl"), std::string::npos) << f;
    // Every table was released on the way.
    std::int16_t t[5];
    for (auto& x : t) EXPECT_EQ(DWF_dir_Alloc(x, 10), 0);
    for (auto& x : t) DWF_dir_Free(x);
}

TEST_F(Transfers, AWorkDirectoryMustBeTheUsersOwnAndClosed) {
    struct Case {
        const char* what;
        std::function<std::string()> make;
    };
    const Case cases[] = {
        {"open to others", [&] {
             const auto p = tmp_.path() / "open";
             fs::create_directory(p);
             ::chmod(p.c_str(), 0755);
             return p.string();
         }},
        {"a link", [&] {
             const auto real = tmp_.path() / "real";
             fs::create_directory(real);
             ::chmod(real.c_str(), 0700);
             fs::create_directory_symlink(real, tmp_.path() / "link");
             return (tmp_.path() / "link").string();
         }},
        {"a file", [&] {
             const auto p = tmp_.path() / "file";
             std::ofstream(p) << "x";
             return p.string();
         }},
        {"relative", [] { return std::string("work"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = c.make();
        env_.set("KVDRAFT_EXCHANGE_DIR", p.c_str());
        EXPECT_EQ(DWF_cat_SetWorkDirectory(), 1);
        EXPECT_EQ(DWF_cat_WorkDirectory(), "");
    }
    // The second name, then the default, with a trailing separator dropped.
    env_.set("KVDRAFT_EXCHANGE_DIR", nullptr);
    env_.set("KVXWORK", (work_.string() + "/").c_str());
    EXPECT_EQ(DWF_cat_SetWorkDirectory(), 0);
    EXPECT_EQ(DWF_cat_WorkDirectory(), work_.string());
    env_.set("KVXWORK", nullptr);
    env_.set("XDG_STATE_HOME", tmp_.str().c_str());
    EXPECT_EQ(DWF_cat_SetWorkDirectory(), 0);
    EXPECT_EQ(DWF_cat_WorkDirectory(), (tmp_.path() / "kvdraft" / "exchange").string());
}

// A store writes the drawing into the work transfer file, then the back end
// takes it in: new (variant set) or replacing (variant cleared).
TEST_F(Transfers, AStoreHandsTheWrittenFileToTheBackEnd) {
    CatLink(mods_, 1, "rec");
    ASSERT_EQ(DWF_bk_Select(1), 1);
    Clear();
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    ExchangeSettings s = EXCHSET;
    TransferRecord record{DWF_cat_WorkPath(kXfrStoreFile), DWF_cat_WorkPath(kXfrReport), 1};
    EXPECT_EQ(DWF_cat_StoreDrawing(s, entry_, record), 0);
    ASSERT_TRUE(fs::exists(record.transfer));
    struct stat st {};
    ASSERT_EQ(::stat(record.transfer.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "work files are the user's alone";
    EXPECT_GT(st.st_size, 128);
    EXPECT_NE(Log().find("import 7 'DEMO' 'PARTS' '" + record.transfer + "' 0\n"), std::string::npos) << Log();
    Set("ok", 0);
    Set("error", 5);
    record.storeVariant = 0;
    EXPECT_EQ(DWF_cat_StoreDrawing(s, entry_, record), kBackEndStatusTable[4].code);
    EXPECT_NE(Log().find("' 1\n"), std::string::npos) << Log();

    // A failed exchange never reaches the back end.
    Clear();
    DWF_services().runExchange = [](const std::string&, std::int16_t) { return std::int32_t{-1}; };
    EXPECT_EQ(DWF_cat_StoreDrawing(s, entry_, record), kXfrExchangeFailed);
    EXPECT_EQ(Log().find("import"), std::string::npos) << Log();
}

TEST_F(Transfers, TheShippedBackEndKeepsTheStoredDrawing) {
    CatLink(mods_, 1, "kvcat1");
    ASSERT_EQ(DWF_bk_Select(1), 1);
    ASSERT_EQ(DWF_cat_SetWorkDirectory(), 0);
    ExchangeSettings s = EXCHSET;
    TransferRecord record{DWF_cat_WorkPath(kXfrStoreFile), DWF_cat_WorkPath(kXfrReport), 1};
    ASSERT_EQ(DWF_cat_StoreDrawing(s, entry_, record), 0);
    std::int16_t t = -1;
    ASSERT_EQ(DWF_dir_Alloc(t, 4), 0);
    std::int32_t count = 0;
    ASSERT_EQ(DWF_bk_QueryByPattern(s, entry_, nullptr, t, 4, count), 0);
    ASSERT_EQ(count, 1);
    std::uint8_t row[kDrawingEntryBytes];
    DWF_dir_GetEntry(t, 0, row);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row + kEntryIdentifierOffset), 5), "PLATE");
    DWF_dir_Free(t);
    EXPECT_TRUE(fs::exists(tmp_.path() / "tree" / "demo" / "parts" / "PLATE.xfr"));
}

}  // namespace
