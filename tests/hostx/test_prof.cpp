// The exchange profile round trip, the work texts that never reach a file,
// and control files written for a run read back to the same list.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "hostx/ctl.h"
#include "hostx/job.h"
#include "hostx/prof.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the profile and control file functions through real files in a temporary directory and
// checks both the text on disk and the values read back. A profile test fills ExchangeSettings,
// writes it, reads it into a second object and compares the two with sameSettings. A control file
// is read in two steps, HX_ctl_ReadControlFile for the run mode and then HX_ctl_ReadSettings for
// the drawing list, and both results are looked up in the global EXCHCTL. As that state is shared,
// HX_job_Reset comes before each first step. slurp opens in binary mode, so comparisons see line
// ends exactly as written.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Leaves out work, which is not expected to survive a write, and list_flag. The strcmp fields
// match up to their terminator, but name_texts is compared over its whole size, so bytes behind a
// terminator must agree too.
bool sameSettings(const ExchangeSettings& a, const ExchangeSettings& b) {
    return std::strcmp(a.host_name, b.host_name) == 0 && a.flag_1 == b.flag_1 && a.backend == b.backend &&
           std::strcmp(a.short_text, b.short_text) == 0 && a.choice_4 == b.choice_4 && a.flag_2 == b.flag_2 &&
           a.flag_3 == b.flag_3 && a.flag_4 == b.flag_4 && a.flag_5 == b.flag_5 &&
           std::memcmp(a.name_texts, b.name_texts, sizeof a.name_texts) == 0 && a.flag_6 == b.flag_6 &&
           a.flag_7 == b.flag_7 && a.choice_6 == b.choice_6 && std::strcmp(a.choice_6_text, b.choice_6_text) == 0 &&
           a.flag_8 == b.flag_8 && a.flag_9 == b.flag_9 && a.flag_10 == b.flag_10;
}

TEST(Profile, WriteThenReadGivesTheSameSettings) {
    TempDir dir;
    const std::string path = dir.file("hostx.pro");
    ExchangeSettings s;
    HX_prof_Defaults(s);
    std::strcpy(s.host_name, "hostA");
    s.flag_1 = 1;
    s.backend = 2;
    s.choice_4 = 2;
    s.flag_5 = 1;
    s.flag_3 = 1;
    s.choice_6 = 5;
    std::strcpy(s.choice_6_text, "MYFORM");
    s.flag_10 = 1;
    // Every work text carries the word "secret", so one search of the written file covers all
    // eight.
    for (int i = 0; i < 8; ++i) std::snprintf(s.work[i], sizeof s.work[i], "work-%d-secret", i);
    ASSERT_EQ(HX_prof_Write(path, s), 0);
    ExchangeSettings back;
    // Filled beforehand so that the empty texts checked below prove that HX_prof_Read cleared
    // them, not that they were never set.
    for (int i = 0; i < 8; ++i) std::strcpy(back.work[i], "left");
    HX_prof_Read(path, back);
    EXPECT_TRUE(sameSettings(s, back)) << back.host_name << "|" << back.flag_1 << back.backend << "|" << back.short_text
        << "|" << back.choice_4 << back.flag_2 << back.flag_3 << back.flag_4 << back.flag_5 << "|" << back.name_texts[0]
        << back.name_texts[3] << "|" << back.flag_6 << back.flag_7 << back.choice_6 << back.choice_6_text << back.flag_8
        << back.flag_9 << back.flag_10;
    for (const auto& w : back.work) EXPECT_STREQ(w, "") << "reading clears the work texts";
    const std::string text = slurp(path);
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    // Flags without their set text read as clear; a missing profile gives the defaults.
    s.flag_5 = 0;
    ASSERT_EQ(HX_prof_Write(path, s), 0);
    // back still holds flag_5 as 1 from the first read, so the 0 below shows that reading also
    // turns a flag off.
    HX_prof_Read(path, back);
    EXPECT_EQ(back.flag_5, 0);
    ExchangeSettings d;
    HX_prof_Read(dir.file("none.pro"), d);
    EXPECT_STREQ(d.short_text, "HOST1");
    EXPECT_EQ(d.choice_4, 3);
}

TEST(Profile, KeysAreFoundInLaterSectionsAndValuesParsed) {
    TempDir dir;
    const std::string path = dir.file("p.pro");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // lookup opens the file. The key stands under [later] and in lower case, while the search asks
    // for "HOSTNAME=".
    std::ofstream(path) << "[other]\nx=1\n[Host Exchange]\n[later]\nhostname=\"far away host name that is long\"\n";
    std::string v;
    ASSERT_EQ(HX_prof_FindValue(path, kHxProfileSection, "HOSTNAME=", v), 0);
    std::string out;
    // Mode 0 takes the text between quotes and cuts it at the limit: 20 characters end at the "t"
    // of "that".
    EXPECT_EQ(HX_prof_ParseValue(v, 0, 20, out), 0);
    EXPECT_EQ(out, "far away host name t");
    // Mode 1 needs no quotes: the text starts after the equals sign and its blank and stops at the
    // semicolon, keeping the blank before it.
    EXPECT_EQ(HX_prof_ParseValue("= plain value ; comment", 1, 20, out), 0);
    EXPECT_EQ(out, "plain value ");
    EXPECT_EQ(HX_prof_ParseValue("no quote", 0, 20, out), 1);
    EXPECT_EQ(HX_prof_FindValue(path, kHxProfileSection, "MISSING=", v), 1);
}

TEST(Profile, WrittenControlFilesReadBack) {
    TempDir dir;
    ExchangeSettings s;
    HX_prof_Defaults(s);
    std::strcpy(s.work[0], "hunter2-password");
    std::vector<HxListEntry> list(2);
    for (int i = 0; i < 2; ++i) {
        // Drive, directory, field and id go in with lower case letters and are expected back in
        // upper case.
        list[i].drive = 'c';
        std::strcpy(list[i].directory, "demo");
        std::strcpy(list[i].field, "sheets");
        std::snprintf(list[i].id, sizeof list[i].id, "plan-%d", i);
    }
    const std::string ctl = dir.file("send.ctl");
    HxListEntry where = list[0];
    ASSERT_EQ(HX_ctl_WriteTransferControl(ctl, dir.file("send.log"), dir.file("send.xfr"), where, 2, s, list), 0);
    EXPECT_EQ(slurp(ctl).find("hunter2"), std::string::npos);
    HX_job_Reset();
    std::int32_t lines = 0, found = 0, count = 0;
    ASSERT_EQ(HX_ctl_ReadControlFile(ctl.c_str(), lines, found), 0);
    EXPECT_EQ(EXCHCTL.mode, 5);
    ASSERT_EQ(HX_ctl_ReadSettings(ctl.c_str(), count), 0);
    // A wrong count ends the test here, before the loop looks at entries that were not read.
    ASSERT_EQ(count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(std::string(EXCHCTL.list[i].id), "PLAN-" + std::to_string(i));
        EXPECT_STREQ(EXCHCTL.list[i].directory, "DEMO");
        EXPECT_STREQ(EXCHCTL.list[i].field, "SHEETS");
        EXPECT_EQ(EXCHCTL.list[i].drive, 'C');
    }
    const std::string lst = dir.file("list.ctl");
    // With list_flag 1 and two entries the run mode is 99; further down, list_flag 0 gives 3 for
    // one entry and 1 for an empty list.
    s.list_flag = 1;
    ASSERT_EQ(HX_ctl_WriteListControl(lst, dir.file("in.xfr"), dir.file("list.log"), s, list), 0);
    HX_job_Reset();
    ASSERT_EQ(HX_ctl_ReadControlFile(lst.c_str(), lines, found), 0);
    EXPECT_EQ(EXCHCTL.mode, 99);
    ASSERT_EQ(HX_ctl_ReadSettings(lst.c_str(), count), 0);
    EXPECT_EQ(count, 2);
    HX_job_Reset();
    // A receive run of one listed drawing: mode 3, every statement an import
    // needs, the drawing with no field (any member field matches).
    const std::string rcv = dir.file("receive.ctl");
    s.list_flag = 0;
    std::vector<HxListEntry> one(1, list[0]);
    one[0].field[0] = '\0';
    ASSERT_EQ(HX_ctl_WriteListControl(rcv, dir.file("in.xfr"), dir.file("in.log"), s, one), 0);
    // Line by line, from the settings (the read flag on, import options B
    // and C 0 and 1, option A 0, the card form 2, the field "parts").
    {
        ExchangeSettings t = s;
        // Both cases together show each of these statements with two values. Flags 0, 0, 1, 1 give
        // READFLAG 0, IMPOPB 0, IMPOPC 1 and IMPOPA 1; the reversed flags give 1, 1, 0, 0.
        // choice_4 is not copied as it stands: 2 gives CARD 2, but 3 gives CARD 1.
        t.flag_2 = 0, t.flag_3 = 0, t.flag_4 = 1, t.flag_5 = 1, t.choice_4 = 2;
        std::snprintf(t.short_text, sizeof t.short_text, "parts");
        const std::string other = dir.file("other.ctl");
        // Plain file names keep the temporary path out of the expected text. The whole file is
        // compared, so statement order and the blank after the directory name count as well.
        ASSERT_EQ(HX_ctl_WriteListControl(other, "in.xfr", "in.log", t, one), 0);
        EXPECT_EQ(slurp(other),
                  "% control file written by the drawing catalogue\n%RUNMODE 3\n%TRANSFER in.xfr\n"
                  "%LOGFILE in.log\n%ECHOFLAG N\n%READFLAG 0\n%IMPOPB 0\n%IMPOPC 1\n%IMPOPA 1\n%CARD 2\n"
                  "%TOFLD PARTS\n%TODIR DEMO\n%CHECKTEXT NONE\n%IMPSCALE 1.0\n%TSIZE1 3.5\n%TSIZE2 2.6\n"
                  "%TSIZE3 3.5\n%TSIZE4 5.3\n%DRIVE C\n%DIRECTORY DEMO \n%DWGID: PLAN-0\n");
        t.flag_2 = 1, t.flag_3 = 1, t.flag_4 = 0, t.flag_5 = 0, t.choice_4 = 3;
        const std::vector<HxListEntry> none;
        // Without an entry the TODIR, DRIVE, DIRECTORY and DWGID statements drop out. The same
        // path is written again, so the exact match also shows that nothing of the longer first
        // text remains.
        ASSERT_EQ(HX_ctl_WriteListControl(other, "in.xfr", "in.log", t, none), 0);
        EXPECT_EQ(slurp(other),
                  "% control file written by the drawing catalogue\n%RUNMODE 1\n%TRANSFER in.xfr\n"
                  "%LOGFILE in.log\n%ECHOFLAG N\n%READFLAG 1\n%IMPOPB 1\n%IMPOPC 0\n%IMPOPA 0\n%CARD 1\n"
                  "%TOFLD PARTS\n%CHECKTEXT NONE\n%IMPSCALE 1.0\n%TSIZE1 3.5\n%TSIZE2 2.6\n"
                  "%TSIZE3 3.5\n%TSIZE4 5.3\n");
    }
    ASSERT_EQ(HX_ctl_ReadControlFile(rcv.c_str(), lines, found), 0);
    EXPECT_EQ(EXCHCTL.mode, 3);
    ASSERT_EQ(HX_ctl_ReadSettings(rcv.c_str(), count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(EXCHCTL.list[0].id, "PLAN-0");
    EXPECT_STREQ(EXCHCTL.list[0].field, "");
    EXPECT_EQ(EXCHCTL.list[0].drive, 'C');
    // The import target follows the listed drawing. Here the drive is a text, whereas in a list
    // entry it is a single character.
    EXPECT_STREQ(EXCHCTL.target_directory, "DEMO");
    EXPECT_STREQ(EXCHCTL.drive, "C");
    HX_job_Reset();
}

}  // namespace
