// The control-file line and the title-block keywords.
#include "ofi/sched.h"
#include "tests/ofi/fixture.h"

namespace {

// Sum of the milliseconds passed to countSleep, so a test can check a total wait of 60000 without
// waiting for it.
int slept = 0;
void countSleep(int ms) { slept += ms; }

class OfiSchedTest : public OfiTest {
protected:
    void SetUp() override {
        OfiTest::SetUp();
        slept = 0;
        // TearDown hands back a null pointer, so the counting hook does not outlast the test.
        OFI_ofi_SetSleep(&countSleep);
        ScheduleEntry& e = KV_u02_Blocks().SCHEDULE.entry[0];
        std::memcpy(e.fileName, "P1", 3);
        e.copies = 5;
        e.drive = 'C';
        e.keywords = 1;
        KV_u02_Blocks().SCHEDULE.position = 1;
        BlockFMTOVPLT& f = KV_u02_Blocks().FMTOVPLT;
        // The length equals the literal's 20 characters, blanks included, so no terminating null
        // is copied; the group, user and userId copies do the same.
        std::memcpy(f.drawing, "AB-1234-XY          ", 20);
        std::memcpy(f.group, "GRP ", 4);
        std::memcpy(f.user, "USER  ", 6);
        std::memcpy(f.userId, "UID12345", 8);
    }
    void TearDown() override {
        OFI_ofi_SetSleep(nullptr);
        OfiTest::TearDown();
    }
    static std::string keyword(const char* k) {
        char text[32] = {};
        std::snprintf(text, sizeof text, "%s", k);
        std::int32_t len = -1;
        OFI_ofi_fmtovplt(&len, text);
        return len < 0 ? "<none>" : std::string(text, static_cast<std::size_t>(len));
    }
};

}  // namespace

TEST_F(OfiSchedTest, ControlFileLines) {
    EXPECT_EQ(OFI_ofi_ScheduleWrite(1), 0);
    KV_u02_Blocks().SCHEDULE.entry[0].copies = 123;
    EXPECT_EQ(OFI_ofi_ScheduleWrite(1), 0);
    KV_u02_Blocks().SCHEDULE.entry[0].copies = 1000;
    EXPECT_EQ(OFI_ofi_ScheduleWrite(1), ofisched::kCopiesOutOfRange);
    KV_u02_Blocks().SCHEDULE.entry[0].copies = -1;
    EXPECT_EQ(OFI_ofi_ScheduleWrite(1), ofisched::kCopiesOutOfRange);
    // Copies are right-aligned in three columns, so 5 gives "  5" and 123 fills them. The refused
    // 1000 and -1 add no line.
    const Bytes b = readFile(path("plot.ctl"));
    EXPECT_EQ(std::string(b.begin(), b.end()), "P1/  5/001\nP1/123/001\n");
    EXPECT_EQ(slept, 0);
}

TEST_F(OfiSchedTest, AControlFileThatNeverOpensIsGivenUpAfterAboutAMinute) {
    env.set("KV410F02_CTLFILE", path("no/such/dir/plot.ctl").c_str());
    EXPECT_EQ(OFI_ofi_ScheduleWrite(1), ofisched::kControlFileUnavailable);
    EXPECT_EQ(slept, 60000);
}

TEST_F(OfiSchedTest, Keywords) {
    // The lengths cut the drawing from the left: AA takes "AB", SP "-", NO "1234", S2 "-" and ZZ
    // "XY".
    KV_f02_SetPattern('C', "GRP", {{2, "AA"}, {1, "SP"}, {4, "NO"}, {1, "S2"}, {2, "ZZ"}});
    // "#NO" takes the same four columns from this listed drawing, hence 9999 where "&NO" gives
    // 1234.
    KV_f02_AddListed("AB-9999-XY          ");
    const struct { const char* key; const char* value; } cases[] = {
        {"&DATE", "03/03/01"}, {"&TIME", "14:05"}, {"&DWGID", "AB-1234-XY          "}, {"&GRP", "GRP "},
        {"&USR", "USER  "}, {"&UID", "UID12345"}, {"&CHECKPRINT", ""}, {"&NO", "1234"}, {"&ZZ", "XY"},
        {"&QQ", ""}, {"#NO", "9999"}, {"PLAIN", "<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(keyword(c.key), c.value) << c.key;

    // Keyword switch 0: only the check print still follows its own word.
    KV_u02_Blocks().SCHEDULE.entry[0].keywords = 0;
    KV_u02_Blocks().SCHEDULE.entry[0].checkPrint = 1;
    EXPECT_EQ(keyword("&DWGID"), "");
    EXPECT_EQ(keyword("&CHECKPRINT"), "CHECKPRINT");

    // A volume without drawing-identifier fields: no group, user or fields.
    KV_u02_Blocks().SCHEDULE.entry[0].keywords = 1;
    // The keyword switch is back at 1, so the empty results below come from the volume; the whole
    // drawing identifier is still returned.
    KV_sys_SetVolumeType('C', 0, 2);
    KV_sys_SetVolumeType('C', 4, 4);
    EXPECT_EQ(keyword("&GRP"), "");
    EXPECT_EQ(keyword("&NO"), "");
    EXPECT_EQ(keyword("&DWGID"), "AB-1234-XY          ");
}
