// Damaged catalogue files and message directories whose paths do not fit: each
// is refused as a missing file is (status 3, the exit hook with code 1), and
// the status window names the file or the setting and what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "session/msg.h"
#include "tests/session/test_msg_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

int g_exitCode = 0;
void NoteExit(int code) { g_exitCode = code; }

// A whole record: header and text of 80 characters, each ended by CR LF.
std::string Record(const std::string& header, const std::string& text) {
    return msgRecordBytes({header, text});
}

class DamagedMessageFile : public MessageDirTest {
protected:
    void SetUp() override {
        MessageDirTest::SetUp();
        g_exitCode = 0;
        SES_msg_SetExitHook(NoteExit);
    }
    // Reads common message 101 from a field file holding bytes.
    std::int16_t ReadFrom(const std::string& bytes) {
        std::ofstream(dir_ / "common-f.msg", std::ios::binary) << bytes;
        char text[kMessageTextBytes];
        std::int16_t slot = 0, position = 0, line = 0, length = 0, status = -1;
        SES_msg_ReadFieldMessage(101, slot, position, line, length, text, status);
        return status;
    }
};

TEST_F(DamagedMessageFile, RefusedLikeAMissingFileNamingWhatIsWrong) {
    const std::string good = Record("1,10,5", "Hello") + Record("2,10,3", "Two");
    std::string lfOnly = good;
    lfOnly[80] = ' ';  // the header line ends in LF alone
    std::string noTextEnd = good;
    noTextEnd[164 + 163] = 'x';
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"empty", "", "it is empty"},
        {"cut short inside a record", good + good.substr(0, 100), "it ends inside record 3"},
        {"shorter than one record", good.substr(0, 40), "it ends inside record 1"},
        {"header line without CR LF", lfOnly, "record 1 has no line end (CR LF) at byte 80"},
        {"text line without CR LF", noTextEnd, "record 2 has no line end (CR LF) at byte 162"},
        {"lines of another length", "1,10,5\r\nHello\r\n", "it ends inside record 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SES_msg_Reset();
        kvdtrdv_status_reset();
        g_exitCode = 0;
        EXPECT_EQ(ReadFrom(c.bytes), MSG_NO_FILE);
        EXPECT_EQ(g_exitCode, 1);
        EXPECT_EQ(MSGCAT.openFailures, 1);
        EXPECT_FALSE(MSGCAT.fieldCommon.file) << "a refused file is not kept open";
        const std::string status = kvdtrdv_status_view().text;
        EXPECT_NE(status.find("Message file cannot be used: " + (dir_ / "common-f.msg").string()), std::string::npos)
            << status;
        EXPECT_NE(status.find(c.problem), std::string::npos) << status;
    }
    // The whole file is read.
    SES_msg_Reset();
    g_exitCode = 0;
    EXPECT_EQ(ReadFrom(good), MSG_FOUND);
    EXPECT_EQ(g_exitCode, 0);
}

// The message directory from the user's settings goes into an 88-byte path
// field: a directory too long for it is named with its setting and the limit.
TEST(MessageDirectorySetting, TooLongForThePathIsNamedWithItsLimit) {
    TempDir tmp("kvmsgdir");
    std::string dir = tmp.str() + "/";
    while (dir.size() < 80) dir += "d";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/common-f.msg", std::ios::binary) << Record("1,10,5", "Hello");
    ScopedEnv env;
    env.set("VELDMSG", dir.c_str());
    GW_layer_Reset();
    SES_msg_Reset();
    kvdtrdv_status_reset();
    g_exitCode = 0;
    SES_msg_SetExitHook(NoteExit);

    char text[kMessageTextBytes];
    std::int16_t slot = 0, position = 0, line = 0, length = 0, status = -1;
    SES_msg_ReadFieldMessage(101, slot, position, line, length, text, status);
    EXPECT_EQ(status, MSG_NO_FILE);
    EXPECT_EQ(g_exitCode, 1);
    const std::string shown = kvdtrdv_status_view().text;
    EXPECT_NE(shown.find("the setting VELDMSG names the directory " + dir), std::string::npos) << shown;
    EXPECT_NE(shown.find("at most 87 fit"), std::string::npos) << shown;
    EXPECT_NE(shown.find(dir + "/common-f.msg has " + std::to_string(dir.size() + 13) + " characters"),
              std::string::npos)
        << shown;
    SES_msg_Reset();
    SES_msg_SetExitHook(nullptr);
}

}  // namespace
