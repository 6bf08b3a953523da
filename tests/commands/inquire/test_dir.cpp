// Directory and marker-file services: entering a directory made on the way,
// and marker files made owner-only in a new directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "commands/inquire/dir.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The working directory is the process's: each test puts it back.
class InquiryDir : public ::testing::Test {
protected:
    void TearDown() override { fs::current_path(start); }
    std::int16_t enter(std::string path) {
        auto length = static_cast<std::int16_t>(path.size());
        path += "####";  // the length says where the path ends
        INQ_dir_EnterCreating(path.data(), length);
        return length;
    }
    fs::path start = fs::current_path();
    TempDir dir;
};

TEST_F(InquiryDir, EnteringMakesTheFirstLevelOnce) {
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "have" / "sub");
    struct Case {
        std::string path;
        std::int16_t result;
        fs::path cwd;  // where the change leaves the program (empty: unchanged)
        bool made;     // the first level exists afterwards
    };
    const Case cases[] = {
        {(root / "have" / "sub").string(), 0, root / "have", true},
        {(root / "new").string() + "/", 0, root / "new", true},        // made, then entered
        {(root / "lone" / "sub").string(), -1, {}, true},              // made, but sub is still missing
        {(root / "deep" / "er" / "sub").string(), -1, {}, false},      // its own parent is missing
    };
    for (const Case& c : cases) {
        fs::current_path(start);
        EXPECT_EQ(enter(c.path), c.result) << c.path;
        EXPECT_EQ(fs::current_path(), c.cwd.empty() ? start : c.cwd) << c.path;
        EXPECT_EQ(fs::is_directory(fs::path(c.path.substr(0, c.path.rfind('/')))), c.made) << c.path;
    }
    EXPECT_EQ(enter(""), -1);
}

TEST_F(InquiryDir, AMarkerFileIsTwoBlocksOwnerOnly) {
    const std::string d = dir.file("mk");
    std::string path = d + "/.marker";
    auto length = static_cast<std::int16_t>(path.size());
    const mode_t mask = ::umask(0777);  // a mask that would leave no permission at all
    INQ_dir_CreateMarkerFile(path.data(), static_cast<std::int16_t>(d.size()), length);
    ::umask(mask);
    ASSERT_EQ(length, 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[32], ' ');
    EXPECT_EQ(bytes[33], ' ');
    EXPECT_TRUE(std::equal(bytes.begin() + 2, bytes.begin() + 32, bytes.begin() + 34)) << "one template, twice";

    // The directory must be new: a second marker there is refused.
    length = static_cast<std::int16_t>(path.size());
    INQ_dir_CreateMarkerFile(path.data(), static_cast<std::int16_t>(d.size()), length);
    EXPECT_EQ(length, -1);
    // A directory that cannot be made.
    std::string bad = dir.file("no/such/dir") + "/m";
    length = static_cast<std::int16_t>(bad.size());
    INQ_dir_CreateMarkerFile(bad.data(), static_cast<std::int16_t>(bad.size() - 2), length);
    EXPECT_EQ(length, -1);
}

}  // namespace
