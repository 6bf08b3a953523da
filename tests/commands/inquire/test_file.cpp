// Inquiry file helpers: status codes, free space, the list-mode names and the
// function-key labels.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "commands/inquire/file.h"
#include "defaults/install.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// The figures come back in signed 16-bit variables, where a large disk's count cut to its low bits
// could turn zero or negative; hence the checks for values above 0.
TEST(InquiryFile, DiskFreeIsSaturatedNotCut) {
    TempDir dir;
    ScopedEnv env;
    env.set("KVDRIVE_D", dir.path().c_str());
    // Drives are numbered from A = 1, so 4 reads KVDRIVE_D and 17 reads KVDRIVE_Q.
    std::int16_t drive = 4, total = 0, freeC = 0, sectors = 0, bytes = 0;
    INQ_file_DiskFree(drive, total, freeC, sectors, bytes);
    ASSERT_NE(total, -10);
    EXPECT_GT(total, 0);
    EXPECT_GT(freeC, 0);
    EXPECT_GT(sectors, 0);
    EXPECT_GT(bytes, 0);
    env.set("KVDRIVE_Q", "/nonexistent/kvdrive");
    drive = 17;
    INQ_file_DiskFree(drive, total, freeC, sectors, bytes);
    // A total of -10 reports failure; the variable still held a positive figure from the first
    // call.
    EXPECT_EQ(total, -10);
}

TEST(InquiryFile, ListModeNamesStayInTheirBuffer) {
    TempDir dir;
    ScopedEnv env;
    env.set("TVWORK", dir.path().c_str());
    env.set("TMPDIR", dir.path().c_str());
    std::int16_t length = 0;
    INQ_list_MakeFileName(1, length, "rec1");
    // A negative length means the name was refused, so the text is checked only when one was made.
    if (length >= 0) {
        EXPECT_NE(std::string(INQPATH).find("rec1.rcl"), std::string::npos);
    }
    INQ_list_MakeFileName(1, length, std::string(200, 'x').c_str());
    EXPECT_EQ(length, -1);
    // INQPATH is a shared buffer, and its text must stay within the limit after a refusal too.
    EXPECT_LE(std::strlen(INQPATH), static_cast<std::size_t>(kInquiryPathChars));
}

TEST(InquiryFile, KeyLabels) {
    ScopedEnv env;
    env.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
    // Both resets follow the change of TVENV so that labels are looked up under the new directory.
    kvdtrdv_install_reset();
    INQ_sys_ResetKeyLabels();
    const char* one = INQ_sys_ReadKeyLabel(1);
    ASSERT_NE(one, nullptr);
    EXPECT_STREQ(one, "Mode");
    const char* blank = INQ_sys_ReadKeyLabel(10);
    ASSERT_NE(blank, nullptr);
    // A key with a blank label gives an empty string; a null pointer means there is no such key.
    EXPECT_STREQ(blank, "");
    EXPECT_EQ(INQ_sys_ReadKeyLabel(500), nullptr);
    INQ_sys_ResetKeyLabels();
    kvdtrdv_install_reset();
}

TEST(InquiryFile, MarkerFileIsMadeOnceAndLeftAlone) {
    TempDir dir;
    std::string path = dir.path().string() + "/marker";
    std::int16_t length = static_cast<std::int16_t>(path.size());
    EXPECT_EQ(INQ_file_EnsureMarkerFile(path.data(), length), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 32u);
    EXPECT_EQ(INQ_file_EnsureMarkerFile(path.data(), length), 0);
    // Still 32 bytes: the second call succeeds without appending another block.
    EXPECT_EQ(std::filesystem::file_size(path), 32u);
}

}  // namespace
