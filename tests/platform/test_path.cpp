/*
 * Checks the mapping between drive-letter paths and native paths in both directions. The drive
 * tests set KVDRIVE_ variables or a settings file and ask for a letter's directory and for the
 * current drive. The mapping tests build a small tree on disk, point drives C, D and E into it and
 * send a table of names through PF_path_ToNative, which has to look at the disk to find names in
 * another case. The last test goes the other way with PF_path_FromNative, which needs only the
 * drive directories.
 */
#include "platform/path.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/regist.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Starts each test with the drive settings cleared, so the built-in defaults show until a test
// sets a variable.
class DriveTable : public ::testing::Test {
protected:
    void SetUp() override { env_.clearDrives(); }
    ScopedEnv env_;
};

// With no settings C is $HOME without its trailing slash, Z is the root of the file system, and C
// is current. Other letters, and characters that are no letters, give an empty directory.
TEST_F(DriveTable, DefaultsWithoutAnySetting) {
    env_.set("HOME", "/home/tester/");
    EXPECT_EQ(PF_drive_Directory('C'), "/home/tester");
    EXPECT_EQ(PF_drive_Directory('c'), "/home/tester");
    EXPECT_EQ(PF_drive_Directory('Z'), "/");
    for (char c : {'A', 'D', 'y', '1', ':', '\0'}) EXPECT_EQ(PF_drive_Directory(c), "") << int(c);
    EXPECT_EQ(PF_drive_Current(), 'C');

    // Without $HOME drive C is the home directory of the password entry.
    env_.set("HOME", nullptr);
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(PF_drive_Directory('C'), fs::path(pw->pw_dir).lexically_normal().string());
}

// A set variable replaces the default: a trailing slash is dropped, a relative directory is
// completed from the working directory, and an empty value leaves the letter without a directory.
TEST_F(DriveTable, Settings) {
    env_.set("KVDRIVE_D", "/srv/drawings/");
    env_.set("KVDRIVE_Z", "");  // takes the whole file system away
    env_.set("KVDRIVE_R", "relative/dir");
    env_.set("KVDRIVE_CURRENT", "d:");
    EXPECT_EQ(PF_drive_Directory('d'), "/srv/drawings");
    EXPECT_EQ(PF_drive_Directory('Z'), "");
    EXPECT_EQ(PF_drive_Directory('R'), (fs::current_path() / "relative/dir").string());
    EXPECT_EQ(PF_drive_Current(), 'D');

    struct Case { const char* value; char current; };
    // A current drive is one letter, alone or followed by a colon and at most one separator.
    // Anything else, such as "EE" or "E:x", falls back to C and is not cut down to its first
    // letter.
    const Case cases[] = {{"E", 'E'}, {"e:\\", 'E'}, {"E:/", 'E'}, {"EE", 'C'}, {"", 'C'}, {"1", 'C'}, {"E:x", 'C'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        env_.set("KVDRIVE_CURRENT", c.value);
        EXPECT_EQ(PF_drive_Current(), c.current);
    }
}

TEST_F(DriveTable, SettingsFileKeysAnyCase) {
    const TempDir tmp;
    fs::path file = tmp.path() / "drives";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first lookup reads it.
    std::ofstream(file) << "kvdrive_f = \"/data/f\"\nKvDrive_Current = F\n";
    env_.set("KVDRAFT_SETTINGS", file.c_str());
    EXPECT_EQ(PF_drive_Directory('F'), "/data/f");
    EXPECT_EQ(PF_drive_Current(), 'F');
    fs::remove(file);
}

// Gives drives C and D the same temporary directory and E its Drawings subdirectory, so one file
// can be reached through several letters.
class PathMapping : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = tmp_.path();
        fs::create_directories(root_ / "Drawings" / "sub");
        // MIX.dat and Mix.dat, like Exact.txt and exact.txt, differ only in case, so the tree
        // needs a case-sensitive file system. Capitals come first in byte order, which is why
        // "mix.DAT" has to find MIX.dat.
        for (const char* f : {"KVDTR.SYS", "Drawings/Part1.DWG", "Drawings/sub/Deep.txt", "MIX.dat", "Mix.dat",
                              "Exact.txt", "exact.txt"})
            std::ofstream(root_ / f) << "x";
        env_.clearDrives();
        env_.set("HOME", root_.c_str());
        env_.set("KVDRIVE_D", root_.c_str());
        env_.set("KVDRIVE_E", (root_ / "Drawings").c_str());
        cwd_ = fs::current_path();
        // The relative cases, such as "drawings/part1.dwg", are looked up from the working
        // directory, so it has to be the tree itself.
        fs::current_path(root_);
    }
    void TearDown() override {
        // Leaves the tree before the members are destroyed, so that the working directory is not
        // inside a directory being removed.
        fs::current_path(cwd_);
    }
    // '@' in a case stands for the fixture's directory.
    std::string expand(const char* text) const {
        // Only the first '@' is replaced, so a case can name the directory once.
        std::string s = text;
        if (auto at = s.find('@'); at != std::string::npos) s.replace(at, 1, root_.string());
        return s;
    }
    TempDir tmp_;
    ScopedEnv env_;
    fs::path root_, cwd_;
};

TEST_F(PathMapping, Cases) {
    // With the leading slash this makes 4096 characters, the longest path accepted; one more gives
    // status 2. The "D:\" case is also 4096 long as given, but grows when the drive's directory
    // replaces its two characters "D:".
    const std::string longName(4095, 'a');
    // Status 0 is a mapped path, 1 a letter without a directory, 2 an empty or too long path. A
    // null native with status 0 means that the path comes back as it was given.
    struct Case { std::string path; int status; const char* native; };
    const Case cases[] = {
        // drive letters in either case, both separators, existing names in any case
        {"D:\\KVDTR.SYS", 0, "@/KVDTR.SYS"},
        {"d:/kvdtr.sys", 0, "@/KVDTR.SYS"},
        {"C:\\Kvdtr.Sys", 0, "@/KVDTR.SYS"},  // C: is the home directory
        {"D:\\drawings\\part1.dwg", 0, "@/Drawings/Part1.DWG"},
        {"D:/DRAWINGS\\SUB/deep.TXT", 0, "@/Drawings/sub/Deep.txt"},
        {"e:PART1.dwg", 0, "@/Drawings/Part1.DWG"},
        {"Z:@/drawings/part1.dwg", 0, "@/Drawings/Part1.DWG"},
        // the exact name first, else the first case-insensitive match in byte order
        {"D:\\exact.txt", 0, "@/exact.txt"},
        {"D:\\EXACT.TXT", 0, "@/Exact.txt"},
        {"D:\\mix.DAT", 0, "@/MIX.dat"},
        // from the first name that does not exist on, the rest stays as given
        {"D:\\drawings\\New\\File.New", 0, "@/Drawings/New/File.New"},
        {"D:\\Missing\\drawings\\part1.dwg", 0, "@/Missing/drawings/part1.dwg"},
        {"D:\\kvdtr.sys\\inside", 0, "@/KVDTR.SYS/inside"},
        // drive roots, '.', repeated and trailing separators
        {"D:", 0, "@"},
        {"D:\\", 0, "@"},
        {"d:.", 0, "@"},
        {"D:drawings", 0, "@/Drawings"},
        {"D:\\\\drawings//.\\sub\\\\", 0, "@/Drawings/sub"},
        {"Z:\\", 0, "/"},
        // ".." stops at the drive's directory
        {"D:\\drawings\\..\\kvdtr.sys", 0, "@/KVDTR.SYS"},
        {"D:\\..\\..\\kvdtr.sys", 0, "@/KVDTR.SYS"},
        {"D:\\drawings\\..\\..\\..\\x", 0, "@/x"},
        {"E:\\..\\kvdtr.sys", 0, "@/Drawings/kvdtr.sys"},
        // native paths: absolute, or relative to the working directory
        {"@\\drawings\\part1.dwg", 0, "@/Drawings/Part1.DWG"},
        {"/..", 0, "/"},
        {"drawings/part1.dwg", 0, "Drawings/Part1.DWG"},
        {"./drawings/../kvdtr.sys", 0, "KVDTR.SYS"},
        {"drawings/..", 0, "."},
        {"../../x", 0, "../../x"},
        // errors
        {"Q:\\x", 1, nullptr},
        {"q:", 1, nullptr},
        {"", 2, nullptr},
        {"/" + longName, 0, nullptr},
        {"/" + longName + "a", 2, nullptr},
        {"D:\\" + longName.substr(2), 2, nullptr},  // 4096 given, longer once mapped
    };
    for (const auto& c : cases) {
        std::string path = expand(c.path.c_str());
        SCOPED_TRACE(path.size() > 80 ? path.substr(0, 80) + "..." : path);
        // A marker text, to show that a refused path leaves the caller's string untouched.
        std::string native = "unchanged";
        EXPECT_EQ(PF_path_ToNative(path, native), c.status);
        if (c.status != 0) EXPECT_EQ(native, "unchanged");
        else if (c.native) EXPECT_EQ(native, expand(c.native));
        else EXPECT_EQ(native, path);
    }
}

TEST_F(PathMapping, NameWrittenInCapitalsIsFoundInSmallLettersAndNameEndsAtZero) {
    std::string written, read;
    ASSERT_EQ(PF_path_ToNative("D:\\KVHOME\\NEW.SYS", written), 0);
    // Nothing named KVHOME exists yet, so the mapped path keeps the capitals as given and the
    // directory is created with them. The small-letter name below can then only match by ignoring
    // case.
    fs::create_directories(fs::path(written).parent_path());
    std::ofstream(written) << "data";
    ASSERT_EQ(PF_path_ToNative("d:/kvhome/new.sys", read), 0);
    EXPECT_EQ(read, written);
    EXPECT_EQ(read, (root_ / "KVHOME" / "NEW.SYS").string());

    // A name from a character field ends at its first zero byte.
    std::string field("D:\\kvdtr.sys\0D:\\other", 21);
    // The field is built with its length of 21, so the zero after the first 12 characters and the
    // second name behind it really are in the string.
    ASSERT_EQ(PF_path_ToNative(field, read), 0);
    EXPECT_EQ(read, (root_ / "KVDTR.SYS").string());
}

}  // namespace

namespace {

// Native paths back to system paths: the drive with the longest directory
// holding the path, on whole components only.
TEST_F(DriveTable, NativePathsOnTheirDrives) {
    env_.set("KVDRIVE_D", "/data/ab");
    env_.set("KVDRIVE_E", "/data/ab/deep/");
    // By default Z is "/", which holds every absolute path; "/data/abc/f" would then be found on Z
    // instead of giving status 1.
    env_.set("KVDRIVE_Z", "");
    PF_drive_Reset();
    struct Case {
        const char* native;
        int status;
        const char* system;
    };
    // E lies inside D, so "/data/ab/deep/f" must go to E as the longer match. "/data/abc" only
    // shares leading characters with D, and a backslash inside a name would read as a separator in
    // a system path, so both give 1. Relative and empty paths give 2.
    const Case cases[] = {
        {"/data/ab", 0, "D:\\"},           {"/data/ab/x/y.tif", 0, "D:\\x\\y.tif"},
        {"/data/ab/deep/f", 0, "E:\\f"},   {"/data/ab/deep", 0, "E:\\"},
        {"/data/abc/f", 1, ""},            {"/data/ab/a\\b", 1, ""},
        {"relative/f", 2, ""},             {"", 2, ""},
    };
    for (const Case& c : cases) {
        std::string system;
        EXPECT_EQ(PF_path_FromNative(c.native, system), c.status) << c.native;
        if (c.status == 0) {
            EXPECT_EQ(system, c.system) << c.native;
        }
    }
}

}  // namespace
