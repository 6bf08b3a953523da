// Replacing a whole file: the old contents stay until the new ones are safely
// on disk, permissions are kept, and nothing planted beside the file is
// written through.
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class FileReplace : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tmp_.path();
    }
    TempDir tmp_;
    fs::path dir;
};

TEST_F(FileReplace, NewFileAndReplacementKeepingTheMode) {
    const fs::path f = dir / "menu.mnu";
    ASSERT_EQ(PF_file_Replace(f.string(), "one\n"), PF_FILE_OK);
    EXPECT_EQ(readAll(f), "one\n");
    ::chmod(f.c_str(), 0640);
    ASSERT_EQ(PF_file_Replace(f.string(), "two\n"), PF_FILE_OK);
    EXPECT_EQ(readAll(f), "two\n");
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left
}

TEST_F(FileReplace, NothingPlantedBesideTheFileIsWrittenThrough) {
    const fs::path f = dir / "menu.mnu";
    const fs::path victim = dir / "victim.txt";
    { std::ofstream(victim) << "precious"; }
    // The names a careless writer would use for its temporary file.
    fs::create_symlink(victim, dir / "menu.mnu.new");
    fs::create_symlink(victim, dir / "menu.mnu.tmp");
    ASSERT_EQ(PF_file_Replace(f.string(), "menus\n"), PF_FILE_OK);
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(f));
    EXPECT_EQ(readAll(f), "menus\n");
}

TEST_F(FileReplace, ALinkedFileIsReplacedWhereItLies) {
    const fs::path real = dir / "real.sys";
    { std::ofstream(real) << "old"; }
    const fs::path link = dir / "kvdtr.sys";
    fs::create_symlink(real, link);
    ASSERT_EQ(PF_file_Replace(link.string(), "new"), PF_FILE_OK);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(real), "new");
}

TEST_F(FileReplace, FailuresLeaveTheOldFile) {
    EXPECT_EQ(PF_file_Replace((dir / "missing" / "x.mnu").string(), "x"), PF_FILE_CANNOT_OPEN);
    EXPECT_EQ(PF_file_Replace(dir.string(), "x"), PF_FILE_CANNOT_OPEN);  // a directory
    EXPECT_EQ(PF_file_Replace("", "x"), PF_FILE_CANNOT_OPEN);
}

}  // namespace
