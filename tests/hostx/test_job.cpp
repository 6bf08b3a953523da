// The exchange job's own routines: tolerances at the start, drive letters
// and saved directories, the import's preparation of the run (its member
// row) and of each member (the field marker).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "hostx/ctl.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "session/start.h"
#include "store/tol.h"
#include "tests/support/temp_dir.h"

namespace {

class Job : public ::testing::Test {
protected:
    void SetUp() override {
        HX_job_Reset();
        ExchangeRunMode = 2;  // nothing to the console
        kept_ = DRIVE;
    }
    void TearDown() override {
        DRIVE = kept_;
        HX_job_Reset();
        ExchangeRunMode = 0;
        MS_tol_Reset();
    }
    DriveGlobals kept_;
    TempDir dir_;
};

TEST_F(Job, TolerancesAtTheStartOfARun) {
    MS_tol_SetScale(25.4f);
    MS_tol_SetTolerances(1, 1, 1);
    HX_job_ResetTolerances();
    EXPECT_EQ(DrawingScale, 1.0f);
    EXPECT_DOUBLE_EQ(GeometryTolerances.length, 0.001);
    EXPECT_DOUBLE_EQ(GeometryTolerances.angle, 0.1);
    EXPECT_DOUBLE_EQ(GeometryTolerances.third, 0.000001);
}

TEST_F(Job, DriveLettersAreCheckedAndMadeCurrent) {
    struct Case {
        const char* text;
        int check, change;
        char letter;
        std::int16_t number;
    };
    const Case cases[] = {{"d", 0, 0, 'D', 4}, {"A:", 0, 0, 'A', 1}, {"9", 1000, -1, 'C', 3}, {"", 1000, -1, 'C', 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DRIVE.letter = 'C';
        DRIVE.number = 3;
        int err = 7;
        HX_sys_CheckDriveLetter(c.text, err);
        EXPECT_EQ(err, c.check);
        HX_sys_ChangeDrive(c.text, err);
        EXPECT_EQ(err, c.change);
        EXPECT_EQ(DRIVE.letter, c.letter);
        EXPECT_EQ(DRIVE.number, c.number);
    }
}

// Mode 5 saves the working directory blank-filled in its 67-byte field;
// another mode goes back to it from wherever the run went.
TEST_F(Job, TheWorkingDirectoryIsSavedAndRestored) {
    char field[kHxDirectoryField];
    int mode = 5;
    HX_dir_SaveRestore(field, mode);
    ASSERT_EQ(mode, 0);
    const std::string cwd = std::filesystem::current_path().string();
    if (cwd.size() > 64) GTEST_SKIP() << "the working directory is longer than the field";
    EXPECT_EQ(std::string(field, cwd.size()), cwd);
    EXPECT_EQ(std::string(field + cwd.size(), kHxDirectoryField - 1 - cwd.size()),
              std::string(kHxDirectoryField - 1 - cwd.size(), ' '));
    EXPECT_EQ(field[kHxDirectoryField - 1], '\0');
    ASSERT_EQ(::chdir(dir_.str().c_str()), 0);
    mode = 0;
    HX_dir_SaveRestore(field, mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);
    char missing[kHxDirectoryField];
    std::memset(missing, ' ', sizeof missing - 1);
    missing[kHxDirectoryField - 1] = '\0';
    std::memcpy(missing, "/nonexistent/dir", 16);
    mode = 0;
    HX_dir_SaveRestore(missing, mode);
    EXPECT_EQ(mode, -1);
}

// The import's preparation: a transfer file that does not open fails it;
// one that does is counted as one member, the run's texts in row 1 (base
// name of the file, directory and field of the control file, its scale).
TEST_F(Job, TheImportPreparationFilesTheRunIntoRow1) {
    std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", dir_.file("none.xfr").c_str());
    std::snprintf(EXCHCTL.target_directory, sizeof EXCHCTL.target_directory, "IMPT");
    std::snprintf(EXCHCTL.target_field, sizeof EXCHCTL.target_field, "PARTS");
    std::snprintf(EXCHCTL.scale_text, sizeof EXCHCTL.scale_text, "2.5");
    std::snprintf(EXCHCTL.drive, sizeof EXCHCTL.drive, "D");
    EXCHCTL.flag_a[0] = '0';
    int err = 0;
    HX_imp_Prepare(err);
    EXPECT_EQ(err, 1);
    std::ofstream(dir_.file("plan.xfr")) << "";
    std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", dir_.file("plan.xfr").c_str());
    HX_imp_Prepare(err);
    ASSERT_EQ(err, 0);
    const HxImportRun& r = HXIMPRUN;
    EXPECT_EQ(r.members, 1);
    EXPECT_EQ(r.fileBase, "plan.xfr");
    EXPECT_EQ(r.fileDirectory, dir_.str());
    EXPECT_EQ(r.readingWord, 3);
    EXPECT_EQ(r.targetDrive, 'D');
    EXPECT_EQ(std::string(r.rows[1].base), "plan.xfr    ");
    EXPECT_EQ(std::string(r.rows[1].directory), "IMPT");
    EXPECT_EQ(std::string(r.rows[1].field), "PARTS   ");
    EXPECT_EQ(r.rows[1].fieldLength, 5);
    EXPECT_EQ(r.rows[1].scale, 2.5f);
    EXPECT_EQ(r.rowsUsed, 1);
    EXPECT_EQ(DRIVE.letter, kept_.letter) << "the current drive is as it was";
    EXPECT_EQ(IMPOPTIONS.scale, 2.5f);
    int bad = 0;
    HX_imp_PutMemberRow(16, bad);
    EXPECT_EQ(bad, 1);
}

// The field of the control file by the field marker: alone it stands for
// the member's own field (length 0), before a name it is dropped; a member
// index the run has not counted is refused.
TEST_F(Job, TheFieldMarkerOfAMember) {
    std::ofstream(dir_.file("plan.xfr")) << "";
    std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", dir_.file("plan.xfr").c_str());
    std::snprintf(EXCHCTL.drive, sizeof EXCHCTL.drive, "D");
    std::snprintf(EXCHCTL.target_directory, sizeof EXCHCTL.target_directory, "IMPT");
    struct Case {
        const char* field;
        const char* taken;
        std::int16_t kind;
    };
    for (const Case& c : {Case{"*", "", 2}, Case{"*ABC", "ABC", 3}, Case{"PARTS", "PARTS", 1}}) {
        SCOPED_TRACE(c.field);
        std::snprintf(EXCHCTL.target_field, sizeof EXCHCTL.target_field, "%s", c.field);
        int err = 0;
        HX_imp_Prepare(err);
        ASSERT_EQ(err, 0);
        HX_imp_PrepareMember(1, 1, err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(std::string(HXIMPRUN.field), c.taken);
        EXPECT_EQ(HXIMPRUN.fieldKind, c.kind);
        EXPECT_EQ(std::string(HXIMPRUN.directory), "IMPT");
        HX_imp_PrepareMember(1, 2, err);
        EXPECT_EQ(err, 1);
    }
}

}  // namespace
