// Numbered units: refusals of closed units, I editing, carriage control,
// reopening, sequential reads, direct-access records and the queries.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "hostx/unit.h"
#include "tests/support/temp_dir.h"

namespace {

// Binary mode keeps every byte as written, so the tests can compare line ends, form feeds and NUL
// bytes exactly. A file that cannot be opened gives an empty string.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// All units live in the global UNITTABLE, so every test starts from HX_unit_Init and ends with
// HX_unit_Reset; otherwise an open unit or a stored error would reach the next test. dir_ is a
// member and so still exists while TearDown resets the units.
class Units : public ::testing::Test {
protected:
    void SetUp() override { HX_unit_Init(); }
    void TearDown() override { HX_unit_Reset(); }
    TempDir dir_;
};

TEST_F(Units, ClosedUnitRefusesWithError31) {
    EXPECT_EQ(HX_unit_Printf(10, "%d\n", 5), 0);
    EXPECT_EQ(UNITTABLE[10].error, 31);
    // For unit 60 only the return value is checked; its table entry is not touched.
    EXPECT_EQ(HX_unit_Printf(60, "%d\n", 5), 0);
}

TEST_F(Units, EditingAndCarriageControl) {
    const std::string path = dir_.file("u.txt");
    ASSERT_EQ(HX_unit_Open(11, path.c_str(), "NEW", "FORMATTED", "SEQUENTIAL", 0), 1);
    EXPECT_EQ(HX_unit_Open(11, path.c_str(), "OLD", "", "", 0), 1) << "same file: no reopening";
    HX_unit_SetFormat(11, "(I4, 1X, A3, F6.2, 'END')");
    // Traced: 12345 does not fit I4 and becomes "****", 1X gives a blank, A3 cuts "ABCDE" to
    // "ABC", F6.2 gives "  3.14", then the literal END follows. The result 3 counts the values
    // converted, not the literal.
    EXPECT_EQ(HX_unit_Printf(11, "%d %s %f\n", 12345, "ABCDE", 3.14159), 3);
    HX_unit_SetFormat(11, "(I4)");
    EXPECT_EQ(HX_unit_Printf(11, "%d\n", 42), 1);
    // The flag is set straight in the table, between records, so the two lines already written
    // keep their first character. From here on it is taken as a control: '1' turns into a form
    // feed and '0' into an empty line before the text.
    UNITTABLE[11].flags |= unitflag::carriage;
    HX_unit_SetFormat(11, "(A)");
    HX_unit_Printf(11, "%s\n", "1PAGE");
    HX_unit_Printf(11, "%s\n", "0GAP");
    ASSERT_EQ(HX_unit_Close(11, "KEEP"), 1);
    EXPECT_EQ(slurp(path), "**** ABC  3.14END\n  42\n\fPAGE\n\nGAP\n");
    EXPECT_EQ(HX_unit_Open(11, path.c_str(), "NEW", "", "", 0), -1) << "a new file never replaces one";
    EXPECT_EQ(UNITTABLE[11].error, 2);
    // Unit 12 fails twice with different errors, 5 for the unknown status word and then 7 for
    // direct access with record length 0. So a failed open does not block the next open, unlike
    // the transfer error at the end of DirectAccessRecordsAndQueries.
    EXPECT_EQ(HX_unit_Open(12, path.c_str(), "SOMETIMES", "", "", 0), -1);
    EXPECT_EQ(UNITTABLE[12].error, 5);
    EXPECT_EQ(HX_unit_Open(12, path.c_str(), "OLD", "", "DIRECT", 0), -1);
    EXPECT_EQ(UNITTABLE[12].error, 7);
}

TEST_F(Units, SequentialReadsToTheEndOfTheFile) {
    const std::string path = dir_.file("in.txt");
    // One line ends in CR LF and the other in LF alone; both must come back without their line
    // end.
    std::ofstream(path, std::ios::binary) << "one\r\ntwo\n";
    ASSERT_EQ(HX_unit_Open(13, path.c_str(), "OLD", "FORMATTED", "SEQUENTIAL", 0), 1);
    // HX_unit_BeginRead already fetches the first record, so the HX_unit_ReadRecord after it
    // yields the second line, not the first.
    ASSERT_EQ(HX_unit_BeginRead(13, "(A)"), 1);
    EXPECT_EQ(UNITTABLE[13].record, "one");
    ASSERT_EQ(HX_unit_ReadRecord(13), 1);
    EXPECT_EQ(UNITTABLE[13].record, "two");
    EXPECT_EQ(HX_unit_ReadRecord(13), -1);
    EXPECT_TRUE(UNITTABLE[13].flags & unitflag::endOfFile);
    EXPECT_EQ(HX_unit_BeginWriteDirect(13, 1, "(A)"), -1);
    EXPECT_EQ(UNITTABLE[13].error, 35) << "not a direct-access unit";
    EXPECT_EQ(HX_unit_BeginRead(14, "(A)"), -1);
    EXPECT_EQ(UNITTABLE[14].error, 31);
}

TEST_F(Units, DirectAccessRecordsAndQueries) {
    const std::string path = dir_.file("d.dat");
    ASSERT_EQ(HX_unit_Open(12, path.c_str(), "NEW", "FORMATTED", "DIRECT", 8), 1);
    ASSERT_EQ(HX_unit_BeginWriteDirect(12, 2, "(A)"), 1);
    EXPECT_EQ(HX_unit_Printf(12, "%s\n", "AB"), 1);
    // Record 2 starts at byte (2 - 1) * 8 = 8. Record 1 was never written and reads as eight NULs,
    // and "AB" gets six blanks. The unit is still open here, so the record must have reached the
    // file by the time HX_unit_Printf returns.
    EXPECT_EQ(slurp(path), std::string(8, '\0') + "AB      ") << "record 2, padded to its length";
    ASSERT_EQ(HX_unit_BeginReadDirect(12, 2, "(A)"), 1);
    EXPECT_EQ(UNITTABLE[12].record, "AB      ");
    struct Case { UnitQuery q; const char* answer; };
    const Case cases[] = {{UnitQuery::access, "DIRECT"}, {UnitQuery::blank, "NULL"},
                          {UnitQuery::form, "FORMATTED"}, {UnitQuery::direct, "YES"},
                          {UnitQuery::sequential, "NO"}, {UnitQuery::formatted, "YES"},
                          {UnitQuery::unformatted, "NO"}};
    // The blank query answers "NULL" here because no HX_unit_SetBlank call has come yet; the order
    // of the two steps matters.
    for (const Case& c : cases) {
        std::string out;
        HX_unit_Inquire(12, c.q, out);
        EXPECT_EQ(out, c.answer);
    }
    // The keyword is accepted in lower case, and the query answers in capitals.
    ASSERT_EQ(HX_unit_SetBlank(12, "zero"), 1);
    std::string out;
    HX_unit_Inquire(12, UnitQuery::blank, out);
    EXPECT_EQ(out, "ZERO");
    // The returned length is one more than the path's, while the string itself holds only the
    // path.
    EXPECT_EQ(HX_unit_GetName(12, out), static_cast<int>(path.size()) + 1);
    EXPECT_EQ(out, path);
    EXPECT_TRUE(HX_unit_IsNamed(12));
    EXPECT_FALSE(HX_unit_IsNamed(14));
    // Errors stay on the unit: a list-directed direct read, then nothing more.
    EXPECT_EQ(HX_unit_BeginReadDirect(12, 1, "*"), -1);
    EXPECT_EQ(UNITTABLE[12].error, 42);
    // This call would be valid by itself, as the same format worked for record 2 above; it fails
    // only because error 42 is still stored.
    EXPECT_EQ(HX_unit_BeginReadDirect(12, 1, "(A)"), -1);
    EXPECT_EQ(UNITTABLE[12].error, 42);
}

TEST_F(Units, ShortDirectRecordAndBadBlankKeyword) {
    const std::string path = dir_.file("s.dat");
    ASSERT_EQ(HX_unit_Open(15, path.c_str(), "NEW", "UNFORMATTED", "DIRECT", 8), 1);
    // The file is new and empty, while record 3 would start at byte 16. The unit is unformatted,
    // so no format is passed.
    EXPECT_EQ(HX_unit_BeginReadDirect(15, 3, nullptr), -1);
    EXPECT_EQ(UNITTABLE[15].error, 61) << "the file holds no record 3";
    ASSERT_EQ(HX_unit_Open(16, dir_.file("b.txt").c_str(), "NEW", "FORMATTED", "", 0), 1);
    EXPECT_EQ(HX_unit_SetBlank(16, "SOMETIMES"), -1);
    EXPECT_EQ(UNITTABLE[16].error, 9);
}

}  // namespace

namespace {

// The list-directed format: each value behind a blank in its own form; a
// sequential read takes the line; direct access refuses it with error 42.
TEST_F(Units, ListDirectedFormat) {
    const std::string path = dir_.file("list.txt");
    ASSERT_EQ(HX_unit_Open(12, path.c_str(), "NEW", "FORMATTED", "SEQUENTIAL", 0), 1);
    // The blank before the star must not keep the format from being recognised as list-directed.
    ASSERT_EQ(HX_unit_BeginWrite(12, " *"), 1);
    EXPECT_EQ(HX_unit_Printf(12, "%d %s %c %f\n", -12, "AB", 'Z', 0.5), 4);
    // No new HX_unit_BeginWrite is needed: the list-directed format stays in force for the next
    // record. Reals show seven significant digits, hence 0.5000000 but 1.000000.
    EXPECT_EQ(HX_unit_Printf(12, "%g\n", 1.0), 1);
    ASSERT_EQ(HX_unit_Close(12, "KEEP"), 1);
    EXPECT_EQ(slurp(path), " -12 AB Z 0.5000000\n 1.000000\n");
    ASSERT_EQ(HX_unit_Open(12, path.c_str(), "OLD", "FORMATTED", "SEQUENTIAL", 0), 1);
    ASSERT_EQ(HX_unit_BeginRead(12, "*"), 1);
    EXPECT_EQ(UNITTABLE[12].record, " -12 AB Z 0.5000000");
    ASSERT_EQ(HX_unit_Close(12, "KEEP"), 1);

    ASSERT_EQ(HX_unit_Open(13, dir_.file("d.bin").c_str(), "NEW", "FORMATTED", "DIRECT", 20), 1);
    EXPECT_EQ(HX_unit_BeginWriteDirect(13, 1, "*"), -1);
    EXPECT_EQ(UNITTABLE[13].error, 42);
}

}  // namespace

namespace {

// Data edit descriptors: what each letter takes, and the descriptors that
// cannot be read.
TEST(UnitEdits, ParseEditTable) {
    // In the rows, repeat 0 means no count was written, decimals -1 none given, and width 0 no
    // width. end is the index just past the descriptor: "3F8.2)" stops at 5, on the bracket. E30.6
    // comes back with width 20, while A40 keeps its 40.
    struct Case { const char* text; bool ok; int repeat; char letter; int width; int decimals; std::size_t end; };
    const Case cases[] = {
        {"I4", true, 0, 'I', 4, -1, 2},         {"3F8.2)", true, 3, 'F', 8, 2, 5},
        {"a", true, 0, 'A', 0, -1, 1},          {"A40", true, 0, 'A', 40, -1, 3},
        {"E30.6", true, 0, 'E', 20, 6, 5},      {"G12.4,", true, 0, 'G', 12, 4, 5},
        {"L2", true, 0, 'L', 2, -1, 2},         {"F8", false, 0, 0, 0, 0, 0},
        {"D10", false, 0, 0, 0, 0, 0},          {"Q4", false, 0, 0, 0, 0, 0},
        {"1001I4", false, 0, 0, 0, 0, 0},       {"12", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t at = 0;
        UnitEdit e;
        ASSERT_EQ(HX_unit_ParseEdit(c.text, at, e), c.ok);
        // After a refusal neither the fields nor the position are checked, so the zeros in those
        // rows are only fillers.
        if (!c.ok) continue;
        EXPECT_EQ(e.repeat, c.repeat);
        EXPECT_EQ(e.letter, c.letter);
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.decimals, c.decimals);
        EXPECT_EQ(at, c.end);
    }
}

// The walk to the next data descriptor writes texts and blanks on the way,
// stops at ')', and reports a descriptor it cannot read.
TEST_F(Units, NextEditAppliesTextsAndBlanks) {
    // The walk appends to the record, so it has to start empty for the exact comparisons below.
    UNITTABLE[kUnitInternal].record.clear();
    ASSERT_EQ(HX_unit_SetFormat(kUnitInternal, "('A''B', 2X, I3, 'Z')"), 1);
    UnitEdit e;
    bool fault = false;
    // Up to I3 the walk has written A'B, the doubled quote giving one apostrophe, and two blanks
    // for 2X.
    ASSERT_TRUE(HX_unit_NextEdit(kUnitInternal, e, fault));
    EXPECT_EQ(e.letter, 'I');
    EXPECT_EQ(e.width, 3);
    EXPECT_EQ(UNITTABLE[kUnitInternal].record, "A'B  ");
    // A false result has two meanings, the end of the format or an unreadable descriptor; only
    // fault tells them apart. The text after I3 is still written before the end is reported.
    EXPECT_FALSE(HX_unit_NextEdit(kUnitInternal, e, fault));
    EXPECT_FALSE(fault);
    EXPECT_EQ(UNITTABLE[kUnitInternal].record, "A'B  Z");
    // HX_unit_SetFormat accepts this text; the bad descriptor is found only when the walk reaches
    // it.
    ASSERT_EQ(HX_unit_SetFormat(kUnitInternal, "(F8)"), 1);
    EXPECT_FALSE(HX_unit_NextEdit(kUnitInternal, e, fault));
    EXPECT_TRUE(fault) << "F without a decimal count";
}

// Attaching sets flags and record length from the keywords, or an error.
TEST_F(Units, AttachKeywords) {
    struct Case { const char* form; const char* access; std::int32_t length; int result; int error; std::uint32_t flags; std::int32_t recordLength; };
    const Case cases[] = {
        {"FORMATTED", "SEQUENTIAL", 0, 1, 0, 0, 256},
        {"unformatted", "", 0, 1, 0, unitflag::unformatted, 1},
        {"", "DIRECT", 16, 1, 0, unitflag::direct | unitflag::unformatted, 16},
        {"FORMATTED", "direct", 16, 1, 0, unitflag::direct, 16},
        {"PRINTED", "", 0, -1, 6, 0, 0},
        {"FORMATTED", "DIRECT", 0, -1, 7, 0, 0},
        {"FORMATTED", "RANDOM", 0, -1, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + "/" + c.access);
        // Each row gets a fresh unit, so no error, flag or length carries over from the row
        // before.
        UNITTABLE[20] = IoUnit{};
        EXPECT_EQ(HX_unit_Attach(20, "x.dat", c.form, c.access, c.length), c.result);
        EXPECT_EQ(UNITTABLE[20].error, c.error);
        // The name is stored even when the keywords are refused, so a set name does not prove a
        // successful attach.
        EXPECT_EQ(UNITTABLE[20].name, "x.dat");
        if (c.result != 1) continue;
        EXPECT_EQ(UNITTABLE[20].flags, c.flags);
        EXPECT_EQ(UNITTABLE[20].recordLength, c.recordLength);
    }
    EXPECT_EQ(HX_unit_Attach(kUnitInternal, "x", "", "", 0), -1) << "the internal unit has no file";
    EXPECT_EQ(HX_unit_Attach(51, "x", "", "", 0), -1);
}

// Format texts by key; a missing key and an unreadable format end the
// process with exit code 1 and say why on standard error.
TEST(UnitFatal, FindFormatAndFatalExits) {
    // The entry with the null text ends the table. Key 20 is looked up before 10, so the result
    // may not depend on the order of the calls.
    static const UnitFormat table[] = {{10, "(I4)"}, {20, "(A8, F8.2)"}, {0, nullptr}};
    EXPECT_STREQ(HX_unit_FindFormat(20, table), "(A8, F8.2)");
    EXPECT_STREQ(HX_unit_FindFormat(10, table), "(I4)");
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program, and
    // matches the pattern against the child's standard error.
    EXPECT_EXIT(HX_unit_FindFormat(30, table), ::testing::ExitedWithCode(1), "kvdraft host exchange: .*30");
    EXPECT_EXIT(HX_unit_FatalAppend("(Q4)"), ::testing::ExitedWithCode(1), "cannot read: \\(Q4\\)");
    // This test has no fixture, so the child process must call HX_unit_Init itself. The exit comes
    // from HX_unit_Printf, which needs a descriptor for its value and meets the unreadable F8.
    EXPECT_EXIT(
        {
            HX_unit_Init();
            HX_unit_SetFormat(kUnitInternal, "(F8)");
            HX_unit_Printf(kUnitInternal, "%f", 1.0);
        },
        ::testing::ExitedWithCode(1), "cannot read: \\(F8\\)");
}

}  // namespace
