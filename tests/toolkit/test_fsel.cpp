// File selection: the lists of a directory behind a drive letter, absolute
// directories, and a choice through the dialog layer's chooser (answered by
// a scripted step) handed back as a system path, with the filter shown and
// the answers that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/uidlg.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "toolkit/fsel.h"

namespace fs = std::filesystem;

namespace {

const char* const kNames[] = {"All files", "TIFF files", "GIF files"};
const char* const kPatterns[] = {"*.*", "*.tif", "*.gif"};

class FselTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"a.TIF", "b.tif", "c.gif"}) std::ofstream(dir_.file(f)) << "x";
        fs::create_directory(dir_.path() / "Sub");
        fs::create_directory(dir_.path() / ".hidden");
        env_.set("KVDRIVE_D", dir_.str().c_str());
        env_.set("KVDRIVE_Z", "");
        PF_drive_Reset();
    }
    void TearDown() override { PF_drive_Reset(); }
    static std::int32_t Choose(const char* answer, const char* initial, FileListing& listing, std::string& name) {
        if (answer) {
            UiStep step;
            step.kind = UiStep::Kind::choose;
            step.text = answer;
            UI_oper_Step(step);
        }
        return UIT_fsel_ChooseFile("D:\\", kNames, kPatterns, initial, 3, nullptr, &listing, &name);
    }
    TempDir dir_{"fsel"};
    ScopedEnv env_;
};

TEST_F(FselTest, ListsOfADirectoryOnADrive) {
    FileListing l;
    l.directory = "D:\\";
    l.sort = 1;
    l.pattern = "*.tif";
    EXPECT_EQ(UIT_fsel_ListFiles(l), 2);
    EXPECT_EQ(l.files, (std::vector<std::string>{"a.tif", "b.tif"}));
    EXPECT_EQ(UIT_fsel_ListDirs(l), 3);
    EXPECT_EQ(l.directories, (std::vector<std::string>{".", "..", "sub"}));
    // A pattern that reaches out of the directory lists nothing.
    for (const char* p : {"..\\*", "Sub/*", "C:*"}) {
        l.pattern = p;
        EXPECT_EQ(UIT_fsel_ListFiles(l), -1) << p;
        EXPECT_TRUE(l.files.empty());
    }
    UIT_fsel_ListDrives(l);
    bool d = false;
    for (int i = 0; i < l.driveCount; ++i) d |= l.drives[static_cast<std::size_t>(i)] == std::array<char, 2>{'H', 'D'};
    EXPECT_TRUE(d);
}

TEST_F(FselTest, DirectoriesAreMadeAbsoluteWithoutLeavingTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    char buffer[512];
    struct Case {
        const char* path;
        std::string result;
    };
    const Case cases[] = {
        {"D:\\Sub\\", "D:\\Sub"}, {"d:\\sub  ", "D:\\Sub"}, {"D:\\", "D:\\"},
        {"D:\\missing", std::string(1, PF_drive_Current()) + ":\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(UIT_fsel_FullPath(c.path, buffer, sizeof buffer)), c.result) << c.path;
    EXPECT_EQ(UIT_fsel_FullPath("D:\\", buffer, 1), nullptr);
    EXPECT_EQ(UIT_fsel_IsDirectory("D:\\Sub"), 0);
    EXPECT_EQ(UIT_fsel_IsDirectory("D:\\b.tif"), -1);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FselTest, AChoiceComesBackAsASystemPath) {
    const fs::path before = fs::current_path();
    FileListing l;
    std::string name;
    ASSERT_EQ(Choose("b.tif", "*.gif", l, name), 0);
    EXPECT_EQ(name, "D:\\b.tif");
    EXPECT_EQ(l.directory, "D:\\");
    EXPECT_EQ(l.fileName, "b.tif");
    EXPECT_EQ(l.pattern, "*.gif") << "the third filter is shown when its pattern is the initial one";
    ASSERT_EQ(Choose((dir_.str() + "/Sub/x.tif").c_str(), "*.xyz", l, name), 0);
    EXPECT_EQ(name, "D:\\Sub\\x.tif");
    EXPECT_EQ(l.directory, "D:\\Sub");
    EXPECT_EQ(l.pattern, "*.*") << "no filter matches: the first";
    EXPECT_EQ(UIT_fsel_LastStatus(), 0);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FselTest, CancelsAndAnswersNoDriveHoldsAreRefused) {
    FileListing l;
    std::string name = "kept";
    EXPECT_EQ(Choose(nullptr, "*.*", l, name), -1) << "no answer: cancelled";
    for (const std::string& answer : {std::string("/proc/version"), std::string("../b.tif"), std::string(300, 'n')}) {
        EXPECT_EQ(Choose(answer.c_str(), "*.*", l, name), -1) << answer;
        EXPECT_EQ(name, "kept");
    }
    EXPECT_EQ(UIT_fsel_LastStatus(), -1);
    EXPECT_EQ(UIT_fsel_ChooseFile("D:\\", kNames, kPatterns, "*.*", 3, nullptr, nullptr, &name), -1)
        << "the toolkit's own form is not built";
}

}  // namespace
