#include "store/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "session/record.h"

namespace {

TEST(FileSeek, SystemErrorsBecomeCommandStatus) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int file = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);
    struct Case { const char* what; std::int32_t fd; std::int16_t whence; std::int32_t offset; std::int16_t err; };
    const Case cases[] = {
        {"success", file, 0, 0, 0},
        {"bad handle", 999, 0, 0, 6},
        {"invalid whence", file, 7, 0, 1},
        {"negative position", fds[0], 0, 0, static_cast<std::int16_t>(-ESPIPE - 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t pos = 5;
        std::int16_t err = 9;
        MS_file_Seek(c.fd, c.whence, c.offset, pos, err);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(pos, c.err == 0 ? 0 : -1);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    ::close(file);
}

TEST(FileWorkFile, ClosesTheRecorderFileOnlyWhenOneIsOpen) {
    int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GT(fd, 0);
    RECORDER.fileHandle = static_cast<std::int16_t>(fd);
    MS_file_CloseWorkFile();
    EXPECT_EQ(RECORDER.fileHandle, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);

    RECORDER.fileHandle = -1;  // the start-up value
    MS_file_CloseWorkFile();
    EXPECT_EQ(RECORDER.fileHandle, 0);
    EXPECT_NE(::fcntl(0, F_GETFD), -1);
    SES_rec_Reset();
}

TEST(FileImageNumbers, FirstFreeNumberOfTheRow) {
    MS_file_ResetImageNumbers();
    char out[2];
    IMAGENUMBERS.used[4 + 220 * 1] = 1;
    IMAGENUMBERS.used[4 + 220 * 3] = 1;
    ASSERT_EQ(MS_file_AllocateImageNumber(4, out), 0);
    EXPECT_EQ(std::string(out, 2), "02");
    EXPECT_EQ(IMAGENUMBERS.used[4 + 220 * 2], 1);
    ASSERT_EQ(MS_file_AllocateImageNumber(4, out), 0);
    EXPECT_EQ(std::string(out, 2), "04");
    ASSERT_EQ(MS_file_AllocateImageNumber(5, out), 0);  // rows are counted apart
    EXPECT_EQ(std::string(out, 2), "01");

    for (int n = 1; n <= 99; ++n) IMAGENUMBERS.used[7 + 220 * n] = 1;
    out[0] = out[1] = 'x';
    EXPECT_EQ(MS_file_AllocateImageNumber(7, out), 1);
    EXPECT_EQ(MS_file_AllocateImageNumber(220, out), 1);
    EXPECT_EQ(MS_file_AllocateImageNumber(-1, out), 1);
    MS_file_ResetImageNumbers();
}

TEST(FileImageNumbers, FileNameDigitsOnlyFrom01To99) {
    struct Case { const char digits[2]; int number; };
    const Case cases[] = {
        {{'0', '1'}, 1}, {{'9', '9'}, 99}, {{'4', '2'}, 42},
        {{'0', '0'}, 0}, {{'1', 'a'}, 0}, {{'/', '.'}, 0}, {{'.', '.'}, 0},
        {{'\\', '1'}, 0}, {{'\0', '1'}, 0}, {{'-', '1'}, 0}, {{' ', '1'}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.digits, 2));
        EXPECT_EQ(MS_file_ImageNumber(c.digits), c.number);
        std::string name = "unchanged";
        std::int16_t st = MS_file_ImageFileName("D:\\DRW\\A1", c.digits, name);
        if (c.number) {
            EXPECT_EQ(st, 0);
            EXPECT_EQ(name, "D:\\DRW\\A1R" + std::string(c.digits, 2));
        } else {
            EXPECT_EQ(st, 1);
            EXPECT_EQ(name, "unchanged");
        }
    }
}

TEST(FileDrives, FreeSpaceNeedsALetterOrDigit) {
    std::int64_t free = -5;
    std::int16_t ok = 0;
    MS_file_GetDriveFreeSpace("*:", free, ok);
    EXPECT_EQ(ok, -1);
    EXPECT_EQ(free, -5);
    MS_file_GetDriveFreeSpace("", free, ok);
    EXPECT_EQ(ok, -1);
    MS_file_GetDriveFreeSpace("C:", free, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_GE(free, 0);
}

}  // namespace
