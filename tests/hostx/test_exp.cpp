// Export of a drawing built here, byte for byte against member bodies
// written out by hand, at releases 1920 and 2110; the buffer's capacity.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/dlist.h"
#include "files/cur.h"
#include "files/head.h"
#include "hostx/bin.h"
#include "hostx/code.h"
#include "hostx/exp_elem.h"
#include "hostx/exp.h"
#include "hostx/file.h"
#include "hostx/job.h"
#include "hostx/rec.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/cont.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "store/view.h"
#include "store/grid.h"
#include "store/size.h"
#include "store/model.h"
#include "display/colour.h"
#include "tests/support/scoped_env.h"
#include "store/item.h"
#include "tests/store/model_check.h"
#include "tests/hostx/reset.h"
#include "tests/store/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Host reals of the values the drawing uses.
constexpr std::uint32_t H0 = 0, H1 = 0x41100000u, H2 = 0x41200000u, H3 = 0x41300000u, H4 = 0x41400000u,
                        H5 = 0x41500000u, H6 = 0x41600000u, H10 = 0x41A00000u, Hm2 = 0xC1200000u,
                        Hm1 = 0xC1100000u, Hhalf = 0x40800000u;

class Export : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        rt::resetDrawingState();
        HX_job_Reset();
        StyleTable.clear();
        const std::string dir = std::string(KV_SOURCE_DIR) + "/data/hostx/";
        HX_code_ReadTableFile(dir + kPcToHostFile, CODETABLES.toHost.one, &CODETABLES.toHost.two);
        CODETABLES.toHost.loaded = true;
        ExchangeRunMode = 2;
        EXCHCTL.card_image = -1;
        std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", dir_.file("out.xfr").c_str());
        std::snprintf(EXCHCTL.record_limit, sizeof EXCHCTL.record_limit, "4000");
    }
    void TearDown() override {
        ExchangeRunMode = 0;
        HX_job_Reset();
        rt::resetDrawingState();
        StoreTest::TearDown();
    }
    void store(std::int16_t type, std::int16_t subtype, std::int16_t style, std::vector<float> payload) {
        std::vector<std::uint32_t> d;
        for (float f : payload) d.push_back(bits(f));
        std::int16_t spec[8] = {type, subtype, 1, style, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        ASSERT_EQ(st, 0) << type;
        // Colour 0: no attribute byte 5, so no style record at any release.
        std::int16_t rec[kAttributeWords];
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, rec, len);
        rec[5] = 0;
        MS_attr_PackDirectoryEntry(h, rec);
    }
    // The member body of the file written, as words.
    std::vector<std::uint32_t> body() {
        std::ifstream in(dir_.file("out.xfr"), std::ios::binary);
        std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::uint32_t> w;
        for (std::size_t i = 128; i + 4 <= b.size() - 108; i += 4)
            w.push_back(std::uint32_t{b[i]} << 24 | std::uint32_t{b[i + 1]} << 16 | std::uint32_t{b[i + 2]} << 8 |
                        b[i + 3]);
        return w;
    }
    std::int16_t exportDrawing() {
        int error = 0;
        HX_exp_Prepare(error);
        EXPECT_EQ(error, 0);
        HxListEntry e;
        std::strcpy(e.id, "PLAN");
        std::strcpy(e.field, "SHEETS");
        int first = 1;
        std::int16_t status = 0;
        HX_exp_WriteDrawing(first, 1, e, error, status);
        return status;
    }
    TempDir dir_;
};

TEST_F(Export, MemberBodyByteForByte) {
    store(1, 0, 7, {1, 2});          // point, style 7: class 7
    store(1, 1, 5, {3, 4});          // subtype 1: class 2
    store(1, 2, 5, {5, 6});          // subtype 2: class 1
    store(2, 0, 8, {0, 1, 0, 0, 10});  // style 8: kind 14 {normal, start, length}
    store(2, 0, 112, {0, 1, 0, 0, 10});  // style 112: class 0 and a style record
    store(3, 0, 2, {1, 2, 3, 0, 0.5f});  // arc, style 2
    store(3, 0, 112, {1, 2, 1, 0, 0});   // circle, style 112: class 0 and a style record
    store(21, 0, 1, {3, 1, 2, 3, 4, 5, 6});  // curve through 3 points
    store(2002, 5, 0, {1, 2, 2, 0, 0});      // composite circle, style 0: radius -2
    for (std::int16_t release : {1920, 2110}) {
        SCOPED_TRACE(release);
        HostReleaseLevel = release;
        StyleTable.clear();
        ASSERT_EQ(exportDrawing(), 0);
        std::vector<std::uint32_t> records = {
            // placement of level 0 (class 1, kind 5): the view of the
            // first-level container, which a new model stores with the
            // changed flag set
            0x95000006u, H0, H0, H1, H0, H1,
            // coded record -29: four groups of 0, 0, 0, the bits of 9.0, twelve zeros
            0x5F000042u, 0xFFE30440u};
        for (int g = 0; g < 4; ++g) {
            records.insert(records.end(), {0, 0, 0, 0x41100000u});
            records.insert(records.end(), 12, 0);
        }
        records.insert(records.end(), {0x5F00001Eu, 0xFFE4041Cu});
        records.insert(records.end(), 28, 0);
        // The elements are stored with word 2 of their attributes set: their
        // own records carry the changed bit, the style records do not.
        constexpr std::uint32_t C = 0x80000000u;
        const std::vector<std::uint32_t> elements = {
            C | 0x71000003u, H1, H2,                      // point class 7 kind 1
            C | 0x21000003u, H3, H4,                       // point class 2
            C | 0x11000003u, H5, H6,                       // point class 1
            C | 0x0E000006u, H0, H1, H0, H0, H10,          // line style 8: kind 14 class 0
            C | 0x02000006u, H0, H1, H0, H0, H10,          // line style 112: kind 2 class 0
            0x3F000002u, 0x01000002u,                   // its style record {index 1, 0, 0, kind 2}
            C | 0x23000006u, H1, H2, H3, H0, Hhalf,        // arc class 2 kind 3
            C | 0x03000006u, H1, H2, H1, H0, H0,           // circle class 0
            0x3F000002u, 0x01000002u,                   // style 12 again: index 1
            C | 0x1A000009u, 49, H0, H1, H2, H3, H4, H5, H6,  // curve: 49, 0, six coordinates
            C | 0x31000004u, H1, H2, Hm2,                  // composite circle class 3 kind 1
        };
        records.insert(records.end(), elements.begin(), elements.end());
        // The style table (kind 9, code 3): {one style, 3}, {place 1, its second
        // word at payload word 3}, then {112, code 2, 2 words}, {12, 1} and
        // the dash length 12.0 as a host real.
        records.insert(records.end(), {0x09000006u, 0x00010003u, 0x00010003u, 0x00700202u, 0x000C0001u, 0x41C00000u});
        if (release >= 2000)
            // release record: 8, the code, "V12." and "LVL1" in host code, blanks, scale, 8
            records.insert(records.end(), {8, 0xD4C5E5C2u, 0xE5F1F24Bu, 0xD3E5D3F1u, 0x40404040u, 0x40404040u, H1, 8});
        const std::uint32_t E = 128 + static_cast<std::uint32_t>(records.size());
        std::vector<std::uint32_t> expected = {
            HX_real_ToHost(static_cast<float>(E + 1 - 128)), H1, H1, Hm1, 0, 128, 0};
        expected.insert(expected.end(), records.begin(), records.end());
        expected.insert(expected.end(), {0, 0});
        const auto got = body();
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "body word " << i;
    }
}

TEST_F(Export, DisplayListEntriesFollowTheFirstRecords) {
    DSP_dlist_Init();
    DSP_dlist_Clear(1);
    DSP_dlist_SetListModel(kWorkModelNumber, static_cast<std::int16_t>(workRow), "LIST");
    ASSERT_EQ(DSP_dlist_Append(1001, 0, "PLATE           A   "), 0);
    ASSERT_EQ(DSP_dlist_Append(1002, 0, "BOLT            B   "), 0);
    ASSERT_EQ(DSP_dlist_SetColour(2, 9), 0);
    ASSERT_EQ(DSP_dlist_SetShown(2, 0), 0);
    ASSERT_EQ(DSP_dlist_SetPlotted(1, 0), 0);
    HostReleaseLevel = 1920;
    ASSERT_EQ(exportDrawing(), 0);
    // Key (1, 0, 10, 0), 12 words: the code word {0, 2, 203}, the identifier
    // in host code, the entry number, shown in the top byte, order, colour,
    // {plotted, 0xFF, 0x40, 0x40}.
    const std::vector<std::uint32_t> expected = {
        0x8A00000Cu, 0x000200CBu, 0xD7D3C1E3u, 0xC5404040u, 0x40404040u, 0x40404040u, 0xC1404040u,
        1, 0x01000000u, 1, 1, 0x00FF4040u,
        0x8A00000Cu, 0x000200CBu, 0xC2D6D3E3u, 0x40404040u, 0x40404040u, 0x40404040u, 0xC2404040u,
        2, 0, 2, 9, 0x01FF4040u};
    // Level table (7 words), placement (6), coded records (66 and 30).
    const auto got = body();
    ASSERT_EQ(got.size(), 109u + expected.size() + 2);
    EXPECT_EQ(std::vector<std::uint32_t>(got.begin() + 109, got.begin() + 109 + 24), expected);
    DSP_dlist_Init();
}

TEST_F(Export, RecordAtTheCapacityFitsOneWordMoreDoesNot) {
    // The first records take words 128..229 (6 + 66 + 30); at 1920 no release
    // record follows, so two points (3 words) and five composite circles (4)
    // end exactly at 256, the smallest record limit.
    for (int i = 0; i < 2; ++i) store(1, 0, 0, {1, 2});
    for (int i = 0; i < 5; ++i) store(2002, 5, 0, {1, 2, 2, 0, 0});
    std::snprintf(EXCHCTL.record_limit, sizeof EXCHCTL.record_limit, "%d", 256);
    HostReleaseLevel = 1920;
    EXPECT_EQ(exportDrawing(), 0);
    store(1, 0, 0, {1, 2});
    EXPECT_EQ(exportDrawing(), 2);  // message 1023, the drawing fails
}

TEST_F(Export, MemberHeaderCarriesTheDrawingsDescription) {
    // The description record of the drawing's header: its text (57
    // characters), the directory file (6), the store time (4) and date (5).
    char record[kDescriptionRecordBytes];
    std::memset(record, ' ', sizeof record);
    std::memcpy(record, "BRKT", 4);
    std::memcpy(record + 63, "1234", 4);
    std::memcpy(record + 67, "26361", 5);
    DWF_head_SetDescription(record);
    dwent::setText(CURDRAWING, kEntryDirFileOffset, kEntryDirFileChars, "PARTS");
    HostReleaseLevel = 1920;
    ASSERT_EQ(exportDrawing(), 0);
    std::ifstream in(dir_.file("out.xfr"), std::ios::binary);
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(b.size(), 20u + 108u + 108u);
    // In host code: "BRKT", blanks to character 57, "PARTS" and a blank,
    // "1234", "26361"; the same in the closing record.
    std::vector<std::uint8_t> want(72, 0x40);
    const std::uint8_t text[] = {0xC2, 0xD9, 0xD2, 0xE3};
    std::copy(std::begin(text), std::end(text), want.begin());
    const std::uint8_t field[] = {0xD7, 0xC1, 0xD9, 0xE3, 0xE2};
    std::copy(std::begin(field), std::end(field), want.begin() + 57);
    const std::uint8_t stamp[] = {0xF1, 0xF2, 0xF3, 0xF4, 0xF2, 0xF6, 0xF3, 0xF6, 0xF1};
    std::copy(std::begin(stamp), std::end(stamp), want.begin() + 63);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 20 + 32, b.begin() + 20 + 104), want);
    const std::size_t closing = b.size() - 108;
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + static_cast<std::ptrdiff_t>(closing) + 32,
                                        b.begin() + static_cast<std::ptrdiff_t>(closing) + 104),
              want);
}

TEST(MemberLayout, TooManyLevels) {
    HX_rec_AllocBuffer(1000);
    HxListEntry e;
    std::int32_t base = 0, last = 0;
    std::int16_t st = 0;
    HX_exp_WriteMemberLayout(std::vector<std::uint32_t>(60), std::vector<std::uint32_t>(30), e, 0, base, last, st);
    EXPECT_EQ(st, kHxLayoutStatus);
    HX_exp_WriteMemberLayout(std::vector<std::uint32_t>(60), std::vector<std::uint32_t>(29), e, 0, base, last, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(base, 1);
    HX_rec_FreeBuffer();
}

}  // namespace

namespace {

TEST_F(Export, CurveCountPastItsPayloadIsRefused) {
    store(21, 0, 1, {1000, 1, 2});  // claims 1000 points, holds one
    HostReleaseLevel = 1920;
    EXPECT_EQ(exportDrawing(), 1);  // the drawing goes out with a warning
    EXPECT_EQ(HXEXP.refused[13], 1);
}

TEST(ExitStatus, OfTheBatchRun) {
    EXCHCTL.drawing_status = 0;
    EXPECT_EQ(HX_job_ExitStatus(0), 0);
    EXPECT_EQ(HX_job_ExitStatus(-5), 1);
    EXPECT_EQ(HX_job_ExitStatus(4), 4);
    EXCHCTL.drawing_status = 2;  // a drawing failed in the batch run, which returns 0
    EXPECT_EQ(HX_job_ExitStatus(0), 4);
    EXCHCTL.drawing_status = 0;
}

}  // namespace

namespace {

// A catalogue run exports the current drawing for each listed line; with the
// expand option two lines naming the same drawing give one member.
TEST_F(Export, CatalogueRunWritesListedDrawingsOnceWithExpand) {
    store(1, 0, 0, {1, 2});
    for (int expand : {0, 1}) {
        SCOPED_TRACE(expand);
        const std::string ctl = dir_.file("run.ctl");
        std::ofstream(ctl) << "%RUNMODE 5\n%LOGFILE " << dir_.file("run.log") << "\n%ECHOFLAG N\n%TRANSFER "
                           << dir_.file("out.xfr") << "\n%RELEASE 19\n%RECLIMIT 4000\n%EXPFLAG 1\n%EXPAND " << expand
                           << "\n%CARD 1\n%NOTEFORM 1\n%DRIVE C\n%DIRECTORY DEMO SHEETS\nPLAN\nPLAN\n";
        char* argv[] = {const_cast<char*>("hxt"), const_cast<char*>(ctl.c_str())};
        ASSERT_EQ(HX_job_Run(2, argv), 0);
        std::vector<HxMember> members;
        ASSERT_EQ(HX_file_ListMembers(EXCHCTL.transfer_file, "????????????????????", 10, members), 0);
        EXPECT_EQ(members.size(), expand ? 1u : 2u);
        const std::string log = [&] {
            std::ifstream in(dir_.file("run.log"));
            return std::string{std::istreambuf_iterator<char>(in), {}};
        }();
        EXPECT_NE(log.find("Drawing translated."), std::string::npos) << log;
        if (expand) {
            EXPECT_NE(log.find("Listed twice"), std::string::npos) << log;
        }
        // The catalogue keeps its code tables across the run.
        HX_code_ReadTableFile(std::string(KV_SOURCE_DIR) + "/data/hostx/" + kPcToHostFile, CODETABLES.toHost.one,
                              &CODETABLES.toHost.two);
        CODETABLES.toHost.loaded = true;
    }
}

}  // namespace

namespace {

TEST_F(Export, FailedDrawingGivesFourInACatalogueRunOnly) {
    for (int i = 0; i < 40; ++i) store(1, 0, 0, {1, 2});  // 120 words: past a limit of 256
    const std::string ctl = dir_.file("full.ctl");
    std::ofstream(ctl) << "%RUNMODE 5\n%LOGFILE " << dir_.file("full.log") << "\n%ECHOFLAG N\n%TRANSFER "
                       << dir_.file("full.xfr") << "\n%RELEASE 19\n%RECLIMIT 256\n%EXPFLAG 1\n%EXPAND 0\n%CARD 1\n"
                       << "%NOTEFORM 1\n%DRIVE C\n%DIRECTORY DEMO SHEETS\nPLAN\n";
    char* argv[] = {const_cast<char*>("hxt"), const_cast<char*>(ctl.c_str())};
    EXPECT_EQ(HX_job_Run(2, argv), 4);
    EXPECT_FALSE(std::ifstream(dir_.file("full.xfr")).good()) << "nothing written, no empty file left";
    ExchangeRunMode = 1;
    EXPECT_EQ(HX_job_Run(2, argv), 0);
    ExchangeRunMode = 2;
}

}  // namespace

namespace {

TEST_F(Export, StyleRecordsOfExplicitStyles) {
    // Styles 203 and 205, then 205 again: indexes 1, 2, 2, size kind 2, and
    // the explicit value (2.5) as a host real.
    for (int i = 0; i < 3; ++i) store(1, 0, 0, {1, 2});
    ElementHandle h{}, next{};
    int k = 0;
    const std::int16_t styles[3] = {203, 205, 205};
    for (MS_cont_NextElement(h, next); next.number != 0; h = next, MS_cont_NextElement(h, next)) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(next, type, sub, flag, len);
        if (type != 1 || k >= 3) continue;
        if (k == 0) {  // the first point also keeps a measure (key 5006) of 0.5
            const std::uint32_t half = bits(0.5f);
            ASSERT_EQ(MS_elem_SetSecondaryEntry(next, 0, 5006, 1, &half), 0);
        }
        ASSERT_EQ(MS_elem_SetSecondaryValue(next, styles[k++], 2.5f), 0);
    }
    ASSERT_EQ(k, 3);
    HostReleaseLevel = 1920;
    ASSERT_EQ(exportDrawing(), 0);
    const auto w = body();
    // After the level table (7 words) and the first records (102 words): three
    // points, each followed by its style record of two words and the record
    // of its secondary record (class 5, kind 15): the code word {-41, 0} and
    // a host real for each measure.
    std::size_t at = 7 + 102;
    const std::uint32_t expectedIndex[3] = {1, 2, 2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w[at] & 0x0F00FFFFu, 0x01000003u);  // kind 1, three words
        at += 3;
        EXPECT_EQ(w[at], 0x3F000003u);                // style record, class 3 kind 15, two payload words
        EXPECT_EQ(w[at + 1], expectedIndex[i] << 24 | 2u);
        EXPECT_EQ(w[at + 2], 0x41280000u);            // 2.5
        at += 3;
        if (i == 0) {
            EXPECT_EQ(w[at], 0x5F000003u);
            EXPECT_EQ(w[at + 1], 0xFFD70000u);
            EXPECT_EQ(w[at + 2], 0x40800000u);  // 0.5
            at += 3;
        } else {
            EXPECT_EQ(w[at], 0x5F000002u);
            EXPECT_EQ(w[at + 1], 0xFFD70000u);
            at += 2;
        }
    }
}

TEST_F(Export, LinkedPropertyRecordsFollowTheirElement) {
    store(1, 0, 0, {1, 2});
    ElementHandle point{}, first{};
    MS_cont_NextElement(first, point);
    struct Prop { std::int16_t key, subkey; const char* text; };
    const Prop props[] = {{12, 2, "AB"}, {7, 0, "IGNORED"}, {32701, 1, "   "}};
    std::vector<ElementHandle> linked;
    for (const Prop& p : props) {
        std::uint16_t serial = 0;
        ElementHandle h{};
        Status st = 0;
        MS_elem_StoreTextElement(3008, p.key, p.text, static_cast<std::int16_t>(std::strlen(p.text)), 1, serial, h, st);
        ASSERT_EQ(st, 0);
        std::uint32_t head = 0;  // {subkey, length, key} in its first word
        MS_elem_ReadData(h, 1, 0, &head);
        head = (head & 0x00FFFFFFu) | static_cast<std::uint32_t>(p.subkey) << 24;
        MS_elem_WriteData(h, 1, 0, &head);
        linked.push_back(h);
    }
    Status err = 0;
    MS_ref_AddLinks(point, 3, 0, linked.data(), err);
    ASSERT_EQ(err, 0);
    HostReleaseLevel = 1920;
    ASSERT_EQ(exportDrawing(), 0);
    const auto w = body();
    std::size_t at = 7 + 102 + 3;  // after the point
    // Key (0, 5, 15): {key, subkey, length}, the text in host code padded
    // with 0x40; subkey 2 counts as 1; subkey 0 and a blank text carry no
    // text; key 32701 without text has word 1 = 0.
    EXPECT_EQ(w[at] & 0xFFFF0000u, 0x5F000000u);
    EXPECT_EQ(w[at + 1], 0x000C0102u);
    EXPECT_EQ(w[at + 2], 0xC1C24040u);
    at += w[at] & 0xFFFFu;
    EXPECT_EQ(w[at] & 0xFFFF0000u, 0x5F000000u);
    EXPECT_EQ(w[at + 1], 0x00070000u);
    at += w[at] & 0xFFFFu;
    EXPECT_EQ(w[at] & 0xFFFF0000u, 0x5F000000u);
    EXPECT_EQ(w[at + 1], 0x7FBD0000u);
    EXPECT_EQ(w[at + 2], 0u);
}

}  // namespace

namespace {

// A named container becomes level -1 with its container records; a second
// container of the directory becomes level 1 with its transform and view;
// the level table gives both levels' record positions.
TEST_F(Export, LevelsOfNamedContainersAndOfTheDirectory) {
    std::memcpy(MS_cont_PendingName, "DETAIL  ", 8);
    ElementHandle named{};
    std::int16_t slot = 0;
    Status err = 0;
    MS_elem_CreateNamedContainer(named, slot, err);
    ASSERT_EQ(err, 0);
    std::memset(MS_cont_PendingName, ' ', 8);
    store(1, 0, 0, {1, 2});  // into the open named container
    MS_cont_SetOpenSub(0, named);
    const float frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 0};
    const float placement[5] = {10, 20, 1, 0, 2};
    ElementHandle vb{};
    MS_view_StoreViewRecords({static_cast<std::uint16_t>(workRow), 5}, "VB", frame, placement, vb, err);
    ASSERT_EQ(err, 0);
    store(1, 0, 0, {3, 4});  // into container VB, now current
    HostReleaseLevel = 1920;
    ASSERT_EQ(exportDrawing(), 0);
    const auto w = body();
    constexpr std::uint32_t C = 0x80000000u;
    // Records from word 128: the first records (102 words), then level -1
    // (view 127): a zero point for the missing placement, the container
    // record {-43, 1, 2} with "DETAIL  " in host code, its point; level 0
    // writes nothing; level 1: the transform (kind 6) with {"VB", view
    // index 2} and the 12 reals, the view (kind 5 class 1), the point.
    const std::uint32_t level1Matrix = 128 + 102 + 3 + 4 + 3;
    const std::uint32_t level1View = level1Matrix + 14;
    const std::vector<std::uint32_t> levels = {
        0x117F0003u, H0, H0,
        C | 0x5F7F0004u, 0xFFD50102u, 0xC4C5E3C1u, 0xC9D34040u,
        C | 0x017F0003u, H1, H2,
        0x1601000Eu, 0xE5C20002u, H1, H0, H0, H0, H1, H0, H0, H0, H1, H5, H6, H0,
        C | 0x15010006u, H10, 0x42140000u, H1, H0, H2,
        C | 0x01010003u, H3, H4};
    const std::uint32_t E = level1View + 6 + 3;
    // Level table: P = 2, N = 1; level 0 {0, the first record}; level 1 {matrix, view};
    // a zero word; level -1 without placement point.
    const std::vector<std::uint32_t> table = {HX_real_ToHost(static_cast<float>(E + 1 - 128)), H1, H2, Hm2, 0, 128,
                                              level1Matrix << 16 | level1View, 0, 0};
    ASSERT_EQ(w.size(), table.size() + 102 + levels.size() + 2);
    EXPECT_EQ(std::vector<std::uint32_t>(w.begin(), w.begin() + 9), table);
    EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + 9 + 102, w.end() - 2), levels);
}

}  // namespace

namespace {

// Part references, a composite segment and a numbered item with its
// reference slots and its entry in the item table, at release 2110.
TEST_F(Export, PartReferenceSegmentAndNumberedItem) {
    Status err = 0;
    MS_model_LoadContainerTable(1, err);
    ASSERT_EQ(CONTTABLE.count, 1);
    const std::int16_t row[4] = {0, 300, 7, 1};  // part number 300 (reported), second number 7
    std::memcpy(CONTTABLE.rows[0], row, sizeof row);
    MS_elem_StoreTableRecord(err);
    ASSERT_EQ(err, 0);
    store(1, 0, 0, {1, 2});
    store(1, 0, 0, {3, 4});
    const float mirrorRow1 = std::bit_cast<float>(std::uint32_t{1} << 16 | 1u);
    const float row5 = std::bit_cast<float>(std::uint32_t{5} << 16);
    store(2002, 0, 3, {1, 2, 1, 0, 2, mirrorRow1});  // mirrored: scale -2
    store(2002, 1, 3, {1, 2, 1, 0, 2, row5});        // row 5 is not in the table: nothing
    store(2002, 7, 0, {1, 0, 0, 0, 10});              // from (0, 0) down to (0, -10)
    ElementHandle points[2]{}, h{}, next{};
    int k = 0;
    for (MS_cont_NextElement(h, next); next.number != 0; h = next, MS_cont_NextElement(h, next)) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(next, type, sub, flag, len);
        if (type == 1 && k < 2) points[k++] = next;
    }
    ASSERT_EQ(k, 2);
    const ElementHandle item = annotate(3012, {points[0], points[1]}, 6);
    ASSERT_EQ(MS_item_SetNumber(item, 1), 0);
    MS_item_SetName(item, "PUMP", err);
    ASSERT_EQ(err, 0);
    HostReleaseLevel = 2110;
    ASSERT_EQ(exportDrawing(), 0);
    const auto w = body();
    constexpr std::uint32_t C = 0x80000000u;
    const std::vector<std::uint32_t> expected = {
        C | 0x01000003u, H1, H2,                       // 230
        C | 0x01000003u, H3, H4,                       // 233
        C | 0x61000006u, H1, H2, H1, H0, Hm2,          // 236 instance record, class 6
        0x6F400002u, 0x012C0007u,                      // detail record, class 2 x 3, view 64: {300, 7}
        C | 0x12000006u, H1, H0, H0, H0, 0x41A80000u,  // the segment lengthened to 10.5 (kind 2 class 1)
        C | 0x1E000005u, H0, Hm1, H0, 0xC1A80000u,     // kind 14: direction (0, -1) from (0, -10.5)
        0x47000004u, 0x00010020u, 0x00020000u, 0x00E600E9u,  // 255 item 1, kind 32: two member slots
        // item table (the name list of the group lists, kind 7 class 4): 1 entry used, the item's position, entry 1
        // {1, 6} and "PUMP" in host code
        0x4700000Au, 0, 0x00010001u, 0x00FF0000u, 0x00010006u, 0xD7E4D4D7u, 0x40404040u, 0x40404040u,
        0x40404040u, 0x40404040u};
    ASSERT_GE(w.size(), 7 + 102 + expected.size());
    EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + 109, w.begin() + 109 + static_cast<long>(expected.size())),
              expected);
}

}  // namespace

namespace {

class DrawingRecords : public Export {
protected:
    void SetUp() override {
        Export::SetUp();
        ASSERT_EQ(HX_rec_AllocBuffer(4000), 0);
    }
    void TearDown() override {
        HX_rec_FreeBuffer();
        Export::TearDown();
    }
    // The record written from word 128 on.
    std::vector<std::uint32_t> record() {
        std::vector<std::uint32_t> r;
        for (std::int32_t i = 128; i < RECBUF.next; ++i) r.push_back(HX_rec_GetWord(i));
        return r;
    }
};

TEST_F(DrawingRecords, GridSizeTableAndColours) {
    // Grid words A (its changed flag) 1, snap 2, C 3, two x and one y
    // spacing, the further words 4, 5, 6, 7.
    GridHeader gh;
    const std::int16_t words[9] = {1, 2, 3, 2, 1, 4, 5, 6, 7};
    std::memcpy(gh.words, words, sizeof words);
    const float origin[2] = {1, 2}, xs[2] = {1, 2}, ys[1] = {3};
    ElementHandle g{};
    Status err = 0;
    MS_grid_Write(0, gh, origin, xs, ys, g, err);
    ASSERT_EQ(err, 0);
    std::int16_t st = 0;
    HX_exp_WriteGridRecord(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(record(), (std::vector<std::uint32_t>{0x0900000Bu, 205, 0x0001000Au, 0x00030002u, H1, H2, 0x00050004u,
                                                    0x00070006u, H1, H2, H3}));

    HX_rec_SetNextWord(128);
    HX_exp_WriteSizeTable(1, st);
    EXPECT_EQ(st, 1) << "no size table yet";
    const std::uint32_t entries[4] = {bits(2.5f), 1, bits(4.0f), 2};
    ASSERT_EQ(MS_elem_WriteSizeTable(2, entries), 0);
    for (int variant : {1, 2}) {
        HX_rec_SetNextWord(128);
        HX_exp_WriteSizeTable(variant, st);
        ASSERT_EQ(st, 0);
        const auto r = record();
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ(r[0] & 0x0FFFFFFFu, 0x09000004u);  // kind 9, view 0, 4 words
        EXPECT_EQ(r[1], variant == 1 ? 4u : 310u);
        EXPECT_EQ(r[2], 0x41280000u);
        EXPECT_EQ(r[3], H4);
    }

    // Colours: the role bytes 1, 2, 3, 4 and user colour 1 of level 7 and
    // 100, 50, 0 percent, stored from the low byte up.
    std::uint32_t colours[kColourRecordWords] = {};
    colours[0] = 0x04030201u;
    colours[6] = 7u | 100u << 8 | 50u << 16;
    ElementHandle c{};
    MS_model_StoreColourRecord(kColourRecordWords, colours, c, err);
    ASSERT_EQ(err, 0);
    HX_rec_SetNextWord(128);
    HX_exp_WriteColourRecord(st);
    ASSERT_EQ(st, 0);
    const auto r = record();
    ASSERT_EQ(r.size(), 127u);
    EXPECT_EQ(r[0], 0x0900007Fu);
    EXPECT_EQ(r[1], 0x01020005u) << "the low half of word 0 is 5";
    EXPECT_EQ(r[7], 0x07643200u);
    EXPECT_EQ(r[8], 0u);
}

TEST_F(DrawingRecords, SheetRecordTakesTheFormatFromTheNameList) {
    const std::string list = dir_.file("names.lst");
    std::ofstream(list) << "A4                  /A4SHEET /9/\n";
    ScopedEnv env;
    env.set("KVDRAFT_NAMELIST", list.c_str());
    std::int16_t st = 0;
    HX_exp_WriteSheetRecord(st);
    EXPECT_EQ(RECBUF.next, 128) << "no sheet: no record";
    SheetValues& s = HXRUN.sheet;
    s.corner[0] = 1;
    s.corner[1] = 2;
    s.size = 2;
    s.lengths[0] = 4;
    s.lengths[1] = 5;
    s.textHeight = 3;
    s.formatNumber = 4;
    s.subNumber = 1;
    for (const char* format : {"A3      ", "A4      "}) {
        SCOPED_TRACE(format);
        std::memcpy(s.format, format, 8);
        HX_rec_SetNextWord(128);
        HX_exp_WriteSheetRecord(st);
        ASSERT_EQ(st, 0);
        const bool listed = format[1] == '4';
        // Origin, cos, sin, size, scale, 0, angle, 1 / size, text height (the
        // default 3.5: the model root keeps no size value), the format text,
        // the two lengths, {sub-number, format number}, 0.
        const std::vector<std::uint32_t> expected = {
            0xB5000011u, H1, H2, H1, H0, H2, H1, 0, H0, Hhalf, 0x41380000u,
            listed ? 0xC1F4E2C8u : 0xC1F34040u, listed ? 0xC5C5E340u : 0x40404040u, H4, H5,
            listed ? 0x00010009u : 0x00010004u, 0};
        EXPECT_EQ(record(), expected);
    }
    HXRUN.sheet = SheetValues{};
}

}  // namespace

namespace {

// With the transfer-file switch of the command line the batch run reads
// each drawing from that library: the member is found, the version
// conversion refuses, the log says so and the drawing fails; a drawing
// the library lacks is named in the log.
TEST_F(Export, BatchRunFromALibraryReportsARefusedMember) {
    std::vector<char> lib(128 + 200, 0);
    lib[0] = static_cast<char>(200);
    std::memcpy(&lib[16], "KVHOSTLIB-102 ", 14);
    std::memset(&lib[168], ' ', 20);
    std::memcpy(&lib[168], "PLAN", 4);
    std::ofstream(dir_.file("in.lib"), std::ios::binary).write(lib.data(), static_cast<std::streamsize>(lib.size()));
    HX_bin_ResetLibrary();
    const std::string ctl = dir_.file("lib.ctl");
    std::ofstream(ctl) << "%RUNMODE 5\n%LOGFILE " << dir_.file("lib.log") << "\n%ECHOFLAG N\n%TRANSFER "
                       << dir_.file("lib.xfr") << "\n%RELEASE 19\n%RECLIMIT 4000\n%EXPFLAG 1\n%EXPAND 0\n%CARD 1\n"
                       << "%NOTEFORM 1\n%DRIVE C\n%DIRECTORY DEMO SHEETS\nPLAN\nBOLT\n";
    const std::string xfer = "-xfer=" + dir_.file("in.lib");
    char* argv[] = {const_cast<char*>("hxt"), const_cast<char*>(ctl.c_str()), const_cast<char*>(xfer.c_str())};
    ExchangeRunMode = 1;
    const std::int16_t result = HX_job_Run(3, argv);
    ExchangeRunMode = 2;
    HxDrawingSwitch = 0;
    HxDrawingSwitchPath.clear();
    HX_bin_ResetLibrary();
    EXPECT_EQ(HX_job_ExitStatus(result), 4);
    std::ifstream in(dir_.file("lib.log"));
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    // The member is too short for a host image: the conversion refuses it.
    EXPECT_NE(log.find("The binary transfer of PLAN"), std::string::npos) << log;
    EXPECT_NE(log.find("failed (status 1)."), std::string::npos) << log;
    EXPECT_NE(log.find("The drawing BOLT is not in the library file."), std::string::npos) << log;
    EXPECT_FALSE(std::ifstream(dir_.file("lib.xfr")).good()) << "no member, no file";
}

}  // namespace

namespace {

// The third coded record of the first records holds the model's view
// slots: seven groups of four, the third value negated and a fourth outside
// the accepted range replaced by 1.
TEST_F(Export, FirstRecordsCarryTheViewSlots) {
    ElementHandle slots{};
    Status err = 0;
    MS_model_EnsureGridElement(slots, err);
    ASSERT_EQ(err, 0);
    const float values[8] = {1, 2, 3, 0, 0, 0, 0.5f, 2};
    std::uint32_t d[8];
    std::memcpy(d, values, sizeof d);
    MS_elem_WriteData(slots, 8, 0, d);
    HostReleaseLevel = 1920;
    ASSERT_EQ(exportDrawing(), 0);
    const auto w = body();
    // Level table 7, the placement record 6, the record of code -29 66,
    // then the header and code word of code -28.
    const std::size_t at = 7 + 6 + 66;
    EXPECT_EQ(w[at + 1], 0xFFE4041Cu);
    std::vector<std::uint32_t> expected = {H1, H2, 0xC1300000u, H1, 0, 0, 0xC0800000u, H2};
    for (int g = 2; g < 7; ++g) expected.insert(expected.end(), {0, 0, 0, H1});
    EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + at + 2, w.begin() + at + 30), expected);
}

}  // namespace

namespace {

// Gap codes of a line of subtype 2 move its ends by the gap size below
// release 2100: start code 5 lengthens at the start, end code 6 shortens at
// the end; from 2100 on the line stands as stored.
TEST_F(Export, GapCodesMoveLineEndsBelow2100) {
    const float keptGap = DEFAULTS.gap_size;
    DEFAULTS.gap_size = 0.5f;
    store(2, 2, 1, {0, 1, 0, 1, 4});
    store(2, 3, 1, {0, 1, 0, 1, 4});
    ElementHandle h{}, next{};
    int k = 0;
    for (MS_cont_NextElement(h, next); next.number != 0; h = next, MS_cont_NextElement(h, next)) {
        std::int16_t rec[kAttributeWords];
        std::int16_t len = 0;
        MS_attr_GetAttributes(next, rec, len);
        if (rec[0] != 2) continue;
        if (k++ == 0) rec[6] = 5;
        else rec[7] = 6;
        MS_attr_PackDirectoryEntry(next, rec);
    }
    ASSERT_EQ(k, 2);
    for (std::int16_t release : {1920, 2110}) {
        SCOPED_TRACE(release);
        HostReleaseLevel = release;
        ASSERT_EQ(exportDrawing(), 0);
        const auto w = body();
        const std::size_t at = 7 + 102;
        const bool moved = release < 2100;
        EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + at + 1, w.begin() + at + 6),
                  (std::vector<std::uint32_t>{H0, H1, H0, moved ? 0x41180000u : H1, H4}));  // t0 1.5
        EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + at + 7, w.begin() + at + 12),
                  (std::vector<std::uint32_t>{H0, H1, H0, H1, moved ? 0x41380000u : H4}));  // t1 3.5
    }
    DEFAULTS.gap_size = keptGap;
}

}  // namespace

namespace {

// Below release 2000 a drawing with a colour element writes its colour
// record after the first records, and its item table lists the member list
// of each colour level that has elements: here level 3 with two points.
TEST_F(Export, MemberListsOfColourLevelsBelow2000) {
    std::uint32_t colours[kColourRecordWords] = {};
    colours[6 + 2] = 9u | 10u << 8 | 20u << 16 | 30u << 24;  // user colour 3: level 9, 10, 20, 30 percent
    ElementHandle c{};
    Status err = 0;
    MS_model_StoreColourRecord(kColourRecordWords, colours, c, err);
    ASSERT_EQ(err, 0);
    store(1, 0, 0, {1, 2});
    store(1, 0, 0, {3, 4});
    ElementHandle h{}, next{};
    for (MS_cont_NextElement(h, next); next.number != 0; h = next, MS_cont_NextElement(h, next)) {
        std::int16_t rec[kAttributeWords];
        std::int16_t len = 0;
        MS_attr_GetAttributes(next, rec, len);
        if (rec[0] != 1) continue;
        rec[5] = 3;
        MS_attr_PackDirectoryEntry(next, rec);
    }
    HostReleaseLevel = 1920;
    ASSERT_EQ(exportDrawing(), 0);
    const auto w = body();
    // Words: level table 7, first records 102 (128..229), colour record 127
    // (230..356), the points at 357 and 360, the item table at 363: 120
    // entries in 60 words, entry 1 the member list at 426.
    std::size_t at = 7 + 102;
    EXPECT_EQ(w[at], 0x0900007Fu);
    at += 127 + 6;
    std::vector<std::uint32_t> table = {0x4700003Fu, 0, 0x00010077u, 426u << 16};
    table.resize(63, 0);
    EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + static_cast<long>(at), w.begin() + static_cast<long>(at) + 63),
              table);
    at += 63;
    // Key (0, 4, 7, 0), 6 words: {index 1, 13}, {2 elements, 0}, their
    // positions, the colour {level, red, green, blue}, the level.
    EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + static_cast<long>(at), w.begin() + static_cast<long>(at) + 6),
              (std::vector<std::uint32_t>{0x47000006u, 0x0001000Du, 0x00020000u, 357u << 16 | 360u, 0x090A141Eu, 3}));
    EXPECT_EQ(w.size(), at + 6 + 2);
}

}  // namespace
