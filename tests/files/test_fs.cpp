// Drive readiness: fixed drives, removable and CD-ROM drives whose medium may
// be missing (the operator asked to retry or cancel), and the write test of
// drives A and B.
#include "files/fs.h"
#include "platform/uifrm.h"
#include "tests/files/fixture.h"

namespace {

class DriveTest : public DrawingFilesTest {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        UI_oper_Forget();
    }
    void TearDown() override {
        UI_uifrm_SetPresenter(nullptr);
        UI_oper_Forget();
        DrawingFilesTest::TearDown();
    }
    static constexpr int kE = 'E' - 'A';
};

TEST_F(DriveTest, AFixedDriveIsReadyWithItsDirectoryAndNothingIsAsked) {
    EXPECT_EQ(DWF_fs_PrepareDrive('D' - 'A'), 0);
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), kDriveNotReady) << "no directory";
    EXPECT_EQ(DWF_fs_CheckWritable('D' - 'A'), 0);
    EXPECT_TRUE(UI_oper_Messages().empty());
}

TEST_F(DriveTest, AMissingMediumIsAskedForUntilCancelled) {
    const fs::path medium = tmp_.path() / "e";
    env_.set("KVDRIVE_E", medium.c_str());
    env_.set("KVDRIVE_TYPE_E", "removable");
    UI_oper_Answer(UI_BUTTON_RETRY);
    UI_oper_Answer(UI_BUTTON_RETRY);
    UI_oper_Answer(UI_BUTTON_CANCEL);
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), kDriveNotReady);
    ASSERT_EQ(UI_oper_Messages().size(), 3u);
    for (const UiShownMessage& m : UI_oper_Messages()) {
        EXPECT_EQ(m.buttons, UI_BUTTONS_RETRY_CANCEL);
        EXPECT_NE(m.text.find("E:"), std::string::npos) << m.text;
    }
    UI_oper_Forget();
    EXPECT_EQ(DWF_fs_CheckDrive(kE), 1) << "an unanswered question is cancelled";
    EXPECT_EQ(UI_oper_Messages().size(), 1u);
}

TEST_F(DriveTest, RetryFindsTheMediumOnceItIsIn) {
    static fs::path medium;
    medium = tmp_.path() / "e";
    env_.set("KVDRIVE_E", medium.c_str());
    env_.set("KVDRIVE_TYPE_E", "removable");
    // The operator puts the medium in, then answers Retry.
    UI_uifrm_SetPresenter([](int, const char*, const char*, int) {
        fs::create_directories(medium);
        return UI_BUTTON_RETRY;
    });
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), 0);
    EXPECT_EQ(UI_oper_Messages().size(), 1u);
    UI_oper_Forget();
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), 0);
    EXPECT_TRUE(UI_oper_Messages().empty()) << "a medium that is in asks nothing";
}

TEST_F(DriveTest, ACdRomDriveIsReadyButNotWritable) {
    env_.set("KVDRIVE_E", drive_.c_str());
    env_.set("KVDRIVE_TYPE_E", "cdrom");
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), kNotWritable);
    EXPECT_EQ(DWF_fs_CheckDrive(kE), 0);
    EXPECT_EQ(DWF_fs_CheckWritable(kE), 1);
    EXPECT_EQ(DWF_fs_CheckAccess("E:\\x", kAccessWrite), kDriveNotReady);
}

TEST_F(DriveTest, TheWriteTestOfDriveALeavesNoFile) {
    const fs::path a = tmp_.path() / "a";
    fs::create_directories(a);
    env_.set("KVDRIVE_A", a.c_str());
    EXPECT_EQ(DWF_fs_CheckWritable(0), 0);
    EXPECT_TRUE(fs::is_empty(a));
    if (::geteuid() == 0) GTEST_SKIP() << "a read-only directory is writable for root";
    fs::permissions(a, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(DWF_fs_CheckWritable(0), 1);
    fs::permissions(a, fs::perms::owner_all);
}

}  // namespace
