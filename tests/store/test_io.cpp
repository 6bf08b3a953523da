#include "store/io.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class Channel : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (fs::temp_directory_path() / ("kv_io_" + std::to_string(::getpid()) + ".dat")).string();
        fs::remove(path_);
        MS_io_Reset();
    }
    void TearDown() override {
        Status st = 0;
        if (MS_io_GetHandle() > 0) MS_io_Close(nullptr, 0, st);
        MS_io_Reset();
        fs::remove(path_);
    }
    // The name as callers pass it: a field longer than the name, not terminated.
    std::string field() const { return path_ + "XXXX"; }
    std::int16_t len() const { return static_cast<std::int16_t>(path_.size()); }
    std::string path_;
};

TEST_F(Channel, CreateWriteSeekReadAndStatusWords) {
    std::string f = field();
    Status st = 9;
    MS_io_CreateHidden(f.data(), len(), st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(f, path_ + "XXXX");  // the caller's field is not terminated in place
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const char data[] = "0123456789";
    MS_io_Write(data, 10, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(MS_io_LastCount(), 10);

    std::int32_t pos = 0;
    MS_io_Seek(0, 4, pos, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pos, 4);

    char buf[16] = {};
    MS_io_Read(buf, 4, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(buf, 4), "4567");
    MS_io_Read(buf, 8, st);  // only "89" is left
    EXPECT_EQ(st, 102);
    EXPECT_EQ(MS_io_LastCount(), 2);
    MS_io_Read(buf, 8, st);
    EXPECT_EQ(st, 100);

    MS_io_Seek(2, -1, pos, st);
    EXPECT_EQ(pos, 9);
    MS_io_Seek(1, -20, pos, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(pos, -1);
    MS_io_Seek(3, 0, pos, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(pos, -1);

    MS_io_Close(nullptr, 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(MS_io_GetHandle(), 0);
}

TEST_F(Channel, CreateEmptiesAnExistingFile) {
    std::string f = field();
    Status st = 0;
    MS_io_CreateHidden(f.data(), len(), st);
    MS_io_Write("abc", 3, st);
    MS_io_Close(nullptr, 0, st);
    MS_io_CreateHidden(f.data(), len(), st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(fs::file_size(path_), 0u);
}

TEST_F(Channel, OpenFallsBackToReadOnlyAndFailsWithMinusOne) {
    std::string f = field();
    Status st = 0;
    MS_io_Open(f.data(), len(), st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(MS_io_GetHandle(), -1);
    // A close after a failed open tries the close and keeps the handle.
    MS_io_Close(nullptr, 0, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(MS_io_GetHandle(), -1);
    MS_io_Reset();

    MS_io_CreateHidden(f.data(), len(), st);
    MS_io_Close(nullptr, 0, st);
    ::chmod(path_.c_str(), 0400);
    MS_io_Open(f.data(), len(), st);
    if (::geteuid() != 0) {  // root may write anyway
        ASSERT_EQ(st, 0);
        MS_io_Write("x", 1, st);
        EXPECT_EQ(st, -1);
    }
}

TEST_F(Channel, CloseWithNothingOpenClosesNothing) {
    Status st = 9;
    MS_io_SetHandle(0);
    MS_io_Close(nullptr, 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(::fcntl(0, F_GETFD), -1);  // standard input is still open
}

}  // namespace
