// The import of transfer files: drawings exported here and read back.
#include "tests/hostx/roundtrip.h"

#include <filesystem>
#include <functional>

#include "files/dir.h"
#include "files/head.h"
#include "files/file.h"
#include "store/ann.h"
#include "tests/support/scoped_env.h"

#include "store/cont.h"
#include "store/curve.h"
#include "store/grid.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/scan.h"
#include "store/hatch.h"
#include "store/elem_sec.h"
#include "store/size.h"

namespace {

using rt::RoundTrip;

using rt::dump;

// Reals agree within this relative tolerance; every other word exactly.
constexpr double kTolerance = 1e-5;

void expectSame(const std::vector<rt::Record>& first, const std::vector<rt::Record>& second) {
    ASSERT_EQ(first.size(), second.size()) << dump(first) << "---\n" << dump(second);
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].words.size(), second[i].words.size()) << "record " << i << "\n" << dump(first) << "---\n"
                                                                 << dump(second);
        for (std::size_t k = 0; k < first[i].words.size(); ++k)
            EXPECT_TRUE(rt::closeReals(first[i].words[k], second[i].words[k], kTolerance))
                << "record " << i << " word " << k << std::hex << ": " << first[i].words[k] << " " << second[i].words[k];
    }
}

TEST_F(RoundTrip, BasicElementsComeBackRecordForRecord) {
  for (int release : {1920, 2110}) {
    SCOPED_TRACE(release);
    freshModel();
    store(1, 0, 7, {1, 2});
    store(1, 0, 0, {3, 4});
    store(2, 0, 8, {0, 1, 0, 0, 10});
    store(2, 0, 3, {0, 1, 0, 0, 10});
    store(2, 0, 112, {0.6f, 0.8f, 2, -1, 5});
    store(3, 0, 2, {1, 2, 3, 0, 0.5f});
    store(3, 0, 0, {1, 2, 1, 0, 6.2831855f});
    store(21, 0, 1, {3, 1, 2, 3, 4, 5, 6});
    store(2002, 5, 0, {1, 2, 2, 0, 0});
    store(2002, 5, 1, {1, 2, 2, 0, 0});
    store(2002, 4, 1, {1, 2, 0.6f, 0.8f, 3, 0});
    store(2002, 3, 0, {1, 2, 0.6f, 0.8f, 4, 0});
    DSP_colour_SaveDrawingColours();
    {
        ASSERT_EQ(exportTo("a.xfr", release), 0);
        const auto first = rt::records(body("a.xfr"));
        ASSERT_EQ(importFrom("a.xfr"), 0);
        ASSERT_EQ(exportTo("b.xfr", release), 0);
        const auto second = rt::records(body("b.xfr"));
        expectSame(first, second);
    }
  }
}

// A segmented curve of two smooth segments, and one with keyed weights.
TEST_F(RoundTrip, CurvesComeBack) {
  for (int release : {1920, 2110}) {
    SCOPED_TRACE(release);
    freshModel();
    // Segment: P0, T0, ratios 1 0, reserved 0 0, T1; then P1 ... final point, 0.
    store(15, 0, 0, {1, 0, 2, 1, 0, 0, 4, 0, 1, 0, 0, 0, 4, 0, 4, 0, 4, 0, 1, 0, 0, 0, 4, 4, 8, 4, 0});
    const ElementHandle keyed =
        store(15, 0, 2, {1, 0.25f, 1, 0.75f, 0, 0, 3, 3, 1, 0, 0, 0, 3, -3, 6, 0, 0});
    const std::uint32_t w[3] = {rt::bits(2.0f), rt::bits(7.0f), rt::bits(9.0f)};
    ASSERT_EQ(MS_elem_SetSecondaryEntry(keyed, 0, 1501, 3, w), 0);
    store(15, 3, 1, {3, 1, 2, 3, 0, 0, 1, 1, 2, 0});
    DSP_colour_SaveDrawingColours();
    {
        ASSERT_EQ(exportTo("a.xfr", release), 0);
        const auto first = rt::records(body("a.xfr"));
        ASSERT_EQ(importFrom("a.xfr"), 0);
        ASSERT_EQ(exportTo("b.xfr", release), 0);
        expectSame(first, rt::records(body("b.xfr")));
    }
  }
}

// A hatched fill of two nested squares and a solid fill: the boundaries
// and the pattern part come back; the enclosing circle is rebuilt through
// the corners of the box (words 1-4 of the record are not compared).
TEST_F(RoundTrip, FillsComeBack) {
  for (int release : {1920, 2110}) {
    SCOPED_TRACE(release);
    freshModel();
    ElementHandle pattern{};
    Status err = 0;
    MS_hatch_StoreBuiltinPattern(1, pattern, err);
    ASSERT_EQ(err, 0);
    MS_hatch_RegisterPattern(1, pattern, err);
    ASSERT_EQ(err, 0);
    FILLSETTINGS.angle = 0.5f;
    FILLSETTINGS.scaleX = 2.0f;
    const float outer[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const float inner[8] = {2, 2, 8, 2, 8, 8, 2, 8};
    ElementHandle fill{};
    MS_hatch_AddBoundaryLoop(1, 4, 1, outer, fill, err);
    ASSERT_EQ(err, 0);
    MS_hatch_AddBoundaryLoop(2, 4, 1, inner, fill, err);
    ASSERT_EQ(err, 0);
    ElementHandle solid{};
    MS_hatch_AddBoundaryLoop(1, 4, 17, inner, solid, err);
    ASSERT_EQ(err, 0);
    // A solid fill carries its colour in the record (colour 1 when it has none).
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(solid, rec, len);
    rec[5] = 3;
    MS_attr_PackDirectoryEntry(solid, rec);
    DSP_colour_SaveDrawingColours();
    {
        // Below 2100 the solid fill is refused: a warning of the drawing.
        const std::int16_t expected = release < 2100 ? 1 : 0;
        ASSERT_EQ(exportTo("a.xfr", release), expected);
        auto first = rt::records(body("a.xfr"));
        ASSERT_EQ(importFrom("a.xfr"), 0);
        ASSERT_EQ(exportTo("b.xfr", release), 0);
        auto second = rt::records(body("b.xfr"));
        int fills = 0;
        for (auto* rs : {&first, &second})
            for (auto& r : *rs)
                if (r.kind() == 10 && r.words.size() > 13 && (r.words[1] & 0xFFFF) == 205) {
                    std::fill(r.words.begin() + 2, r.words.begin() + 6, 0u);
                    ++fills;
                }
        EXPECT_EQ(fills, release >= 2100 ? 4 : 2) << dump(first);
        expectSame(first, second);
    }
  }
}

// Labels: a leader (its text on the elbow's height), a box, a circle and a
// horizontal span, at 2020 (the span as a kind-8 record) and 2110 (a
// labelled line).
TEST_F(RoundTrip, LabelsComeBack) {
  for (int release : {2020, 2110}) {
    SCOPED_TRACE(release);
    freshModel();
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = rt::bits(1.5f);
    style[2] = rt::bits(0.5f);
    style[3] = rt::bits(3.0f);
    style[0] = rt::bits(2.0f);
    style[4] = rt::bits(2.0f);
    auto label = [&](std::int16_t sub, std::vector<float> pts, const char* text) {
        std::int16_t ts[2] = {3018, sub};
        pts.resize(6, 0.0f);
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreLabel(0, ts, pts.data(), style, static_cast<int>(std::strlen(text)),
                           reinterpret_cast<const std::uint8_t*>(text), h, err);
        EXPECT_EQ(err, 0) << sub;
        return h;
    };
    label(1, {0, 0, 10, 5, 12, 5}, "LEAD");
    label(3, {20, 20}, "BOX");
    label(2, {40, 40, 4}, "C");
    label(4, {0, -20, 30, -20, 15, -20}, "SPAN");
    DSP_colour_SaveDrawingColours();
    ASSERT_EQ(exportTo("a.xfr", release), 0);
    auto first = rt::records(body("a.xfr"));
    ASSERT_EQ(importFrom("a.xfr"), 0);
    ASSERT_EQ(exportTo("b.xfr", release), 0);
    expectSame(first, rt::records(body("b.xfr")));
  }
}

// A dimension of the store: a value member, lines by role and a note.
ElementHandle dimension(RoundTrip& t, std::int16_t type, std::int16_t sub, float value,
                        const std::vector<ElementHandle>& members) {
    ElementHandle dim{};
    std::uint16_t serial = 0;
    Status err = 0;
    MS_elem_StoreEmptyElement(type, sub, 5, serial, dim, err);
    EXPECT_EQ(err, 0);
    const std::uint32_t v[4] = {rt::bits(value), 0, 0, 0};
    MS_ann_StoreValueMember(dim, 4, 0, v, err);
    EXPECT_EQ(err, 0);
    MS_memb_SetMembers(dim, static_cast<int>(members.size()), 1, members.data(), err);
    EXPECT_EQ(err, 0);
    (void)t;
    return dim;
}

ElementHandle note(float x, float y, const char* text) {
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = rt::bits(1.5f);
    style[2] = rt::bits(0.5f);
    style[3] = rt::bits(3.0f);
    style[0] = rt::bits(2.0f);
    style[4] = rt::bits(2.0f);
    const float pos[2] = {x, y};
    ElementHandle h{};
    Status err = 0;
    MS_note_StoreNote(1, pos, style, static_cast<int>(std::strlen(text)), reinterpret_cast<const std::uint8_t*>(text), h,
                      err);
    EXPECT_EQ(err, 0);
    return h;
}

// A linear dimension (3015 subtype 1) with its dimension line, two
// extension lines and its value note, in the part-record form.
TEST_F(RoundTrip, DimensionsWithPartRecordsComeBack) {
  for (int release : {1920, 2110}) {
    SCOPED_TRACE(release);
    freshModel();
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});   // y = 10 from x 0 to 40
    const ElementHandle e1 = store(2, 2, 0, {1, 0, 0, -10, 0});  // x = 0 from y 0 to 10
    const ElementHandle e2 = store(2, 3, 0, {1, 0, 40, -10, 0}); // x = 40
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(d, rec, len);
    rec[6] = 1, rec[7] = 1;
    MS_attr_PackDirectoryEntry(d, rec);
    const ElementHandle n = note(18, 10, "40");
    dimension(*this, 3015, 1, 40.0f, {d, e1, e2, n});
    DSP_colour_SaveDrawingColours();
    ASSERT_EQ(exportTo("a.xfr", release), 0);
    auto first = rt::records(body("a.xfr"));
    ASSERT_EQ(importFrom("a.xfr"), 0);
    ASSERT_EQ(exportTo("b.xfr", release), 0);
    expectSame(first, rt::records(body("b.xfr")));
  }
}

std::string words(const rt::Record& r) {
    std::string t;
    for (auto w : r.words) {
        char b[12];
        std::snprintf(b, sizeof b, " %08X", w);
        t += b;
    }
    return t;
}

// A linear dimension of type 3016 in the compact form (release 1920).
TEST_F(RoundTrip, CompactDimensionsComeBack) {
    // Extension lines from the measured points (0, 0) and (40, 0) up to the line.
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
    const ElementHandle e1 = store(2, 2, 0, {-1, 0, 0, 0, 10});
    const ElementHandle e2 = store(2, 3, 0, {-1, 0, -40, 0, 10});
    const ElementHandle n = note(18, 10, "40");
    dimension(*this, 3016, 2, 40.0f, {d, e1, e2, n});
    DSP_colour_SaveDrawingColours();
    ASSERT_EQ(exportTo("a.xfr", 1920), 0);
    auto first = rt::records(body("a.xfr"));
    ASSERT_EQ(importFrom("a.xfr"), 0);
    ASSERT_EQ(exportTo("b.xfr", 1920), 0);
    auto second = rt::records(body("b.xfr"));
    // Class 0: the normal, the two measured points, the text point, then "40"
    // in host code with the flag and count bytes 0.
    const std::vector<std::uint32_t> expected = {0x8D00000Au, 0, 0x41100000u, 0, 0, 0x42280000u, 0,
                                                 0x42120000u, 0x41A00000u, 0xF4F00000u};
    int compact = 0;
    for (const auto& r : second)
        if (r.kind() == 13) {
            ++compact;
            EXPECT_EQ(r.words, expected) << words(r);
        }
    EXPECT_EQ(compact, 1);
    expectSame(first, second);
}

}  // namespace

namespace {

// Damaged members: each bound of the reader, cut and empty records and
// self-references. The transfer file holds the damaged member PLAN and an
// intact member GOOD after it: PLAN fails with message 1025 naming it and
// the record, GOOD is imported.
class Damage : public RoundTrip {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        const ElementHandle a = store(1, 0, 0, {1, 2});
        const ElementHandle b = store(1, 0, 0, {3, 4});
        const ElementHandle item = [&] {
            ElementHandle h{};
            std::uint16_t serial = 0;
            Status err = 0;
            MS_elem_StoreEmptyElement(3012, 0, 4, serial, h, err);
            const ElementHandle m[2] = {a, b};
            MS_memb_SetMembers(h, 2, 0, m, err);
            return h;
        }();
        ASSERT_EQ(MS_item_SetNumber(item, 1), 0);
        Status err = 0;
        MS_item_SetName(item, "PUMP", err);
        store(2, 0, 112, {0, 1, 5, 0, 10});
        const ElementHandle base =
            store(15, 0, 0, {1, 0, 2, 1, 0, 0, 4, 0, 1, 0, 0, 0, 4, 0, 4, 0, 4, 0, 1, 0, 0, 0, 4, 4, 8, 4, 0});
        const ElementHandle part = store(15, 2, 0, {1, 0.25f, 2, 0.5f, 0, std::bit_cast<float>(std::uint32_t{base.number})});
        MS_curve_AddDependent(part, err);
        const float square[8] = {0, 0, 10, 0, 10, 10, 0, 10};
        ElementHandle fill{};
        MS_hatch_AddBoundaryLoop(1, 4, 1, square, fill, err);
        GridHeader gh;
        const std::int16_t gw[9] = {1, 2, 3, 2, 1, 4, 5, 6, 7};
        std::memcpy(gh.words, gw, sizeof gw);
        const float go[2] = {1, 2}, xs[2] = {1, 2}, ys[1] = {3};
        ElementHandle g{};
        MS_grid_Write(0, gh, go, xs, ys, g, err);
        DSP_colour_SaveDrawingColours();
        // Two members: PLAN, then GOOD.
        HostReleaseLevel = 2110;
        std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", dir_.file("two.xfr").c_str());
        int error = 0;
        HX_exp_Prepare(error);
        int first = 1;
        std::int16_t status = 0;
        for (const char* id : {"PLAN", "GOOD"}) {
            HxListEntry e;
            std::strcpy(e.id, id);
            std::strcpy(e.field, "SHEETS");
            HX_exp_WriteDrawing(first, std::strcmp(id, "GOOD") == 0, e, error, status);
            ASSERT_EQ(status, 0);
        }
        std::ifstream in(dir_.file("two.xfr"), std::ios::binary);
        image_.assign(std::istreambuf_iterator<char>(in), {});
        records_ = rt::records(rt::bodies(dir_.file("two.xfr"))[0]);
    }
public:
    void setWord(std::vector<std::uint8_t>& img, std::size_t k, std::uint32_t v) const {
        const std::size_t at = 128 + 4 * k;
        for (int b = 0; b < 4; ++b) img[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v >> (24 - 8 * b));
    }
    const rt::Record* find(int kind, int cls = -1, std::uint32_t code = 0xFFFFFFFFu) const {
        for (const auto& r : records_)
            if (r.kind() == kind && (cls < 0 || r.cls() == cls) &&
                (code == 0xFFFFFFFFu || (r.words.size() > 1 && (r.words[1] & 0xFFFF) == code)))
                return &r;
        return nullptr;
    }
    std::vector<std::uint8_t> image_;
    std::vector<rt::Record> records_;
};

TEST_F(Damage, EachBoundFailsTheMemberAndTheRunGoesOn) {
    struct Case {
        const char* what;
        std::function<void(Damage&, std::vector<std::uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"P past the members' levels", [](Damage& d, auto& img) { d.setWord(img, 2, HX_real_ToHost(1000.0f)); }},
        {"N negative", [](Damage& d, auto& img) { d.setWord(img, 3, HX_real_ToHost(5.0f)); }},
        {"a view reference past the body", [](Damage& d, auto& img) { d.setWord(img, 5, 0xFFFFu); }},
        {"the last record's length past the body",
         [](Damage& d, auto& img) {
             const rt::Record& r = d.records_.back();  // the release record
             d.setWord(img, r.at, r.words[0] + 40);
         }},
        {"an element record's length past the body",
         [](Damage& d, auto& img) {
             const rt::Record* r = d.find(2);
             d.setWord(img, r->at, r->words[0] + 4000);
         }},
        {"a record of no length",
         [](Damage& d, auto& img) { d.setWord(img, d.records_[3].at, d.records_[3].words[0] & 0xFFFF0000u); }},
        {"the style table's count past 18",
         [](Damage& d, auto& img) {
             const rt::Record* r = d.find(9, -1, 3);
             d.setWord(img, r->at + 1, (r->words[1] & 0xFF00FFFFu) | 19u << 16);
         }},
        {"a style offset past its record",
         [](Damage& d, auto& img) {
             const rt::Record* r = d.find(9, -1, 3);
             d.setWord(img, r->at + 2, (r->words[2] & 0xFFFF0000u) | 0x0100u);
         }},
        {"the grid's counts past its record",
         [](Damage& d, auto& img) {
             const rt::Record* r = d.find(9, -1, 205);
             d.setWord(img, r->at + 2, (r->words[2] & 0xFFFF0000u) | 60u);
         }},
        {"the name list's count past its record",
         [](Damage& d, auto& img) {
             const rt::Record* r = d.find(7, 4, 0);
             d.setWord(img, r->at + 2, 0x00C80000u | (r->words[2] & 0xFFFFu));
         }},
        {"an item naming itself",
         [](Damage& d, auto& img) {
             const rt::Record* item = nullptr;
             for (const auto& r : d.records_)
                 if (r.kind() == 7 && r.cls() == 4 && (r.words[1] >> 16) == 1) item = &r;
             const std::uint32_t self = static_cast<std::uint32_t>(item->at - (d.records_.front().at - 128));
             d.setWord(img, item->at + 3, self << 16 | (item->words[3] & 0xFFFFu));
         }},
        {"a curve part naming itself",
         [](Damage& d, auto& img) {
             const rt::Record* part = d.find(12, 7);
             const std::uint32_t self = static_cast<std::uint32_t>(part->at - (d.records_.front().at - 128));
             d.setWord(img, part->at + 5, self);
         }},
        {"a fill's boundary count past its record",
         [](Damage& d, auto& img) {
             const rt::Record* fill = d.find(10, -1, 205);
             d.setWord(img, fill->at + 7, (fill->words[7] & 0xFFFFFF00u) | 5u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> img = image_;
        c.damage(*this, img);
        std::ofstream(dir_.file("bad.xfr"), std::ios::binary)
            .write(reinterpret_cast<const char*>(img.data()), static_cast<std::streamsize>(img.size()));
        std::FILE* log = std::fopen(dir_.file("bad.log").c_str(), "w");
        EXCHCTL.log = log;
        EXPECT_EQ(importFrom("bad.xfr"), 2);
        EXCHCTL.log = nullptr;
        std::fclose(log);
        std::ifstream in(dir_.file("bad.log"));
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(text.find("Member PLAN"), std::string::npos) << text;
        EXPECT_NE(text.find("record at body word"), std::string::npos) << text;
        // GOOD, the member after it, is the drawing the run kept.
        char name[20];
        Status err = 1;
        ElementHandle item{};
        std::int16_t number = 1;
        MS_item_NumberOp(kItemFind, item, number, err);
        ASSERT_EQ(err, 0) << "the member after the damaged one is imported";
        MS_item_GetName(item, name, err);
        EXPECT_EQ(std::string(name, 4), "PUMP");
    }
}

// A file cut inside a member's body ends the run: message 15, nothing kept.
TEST_F(Damage, CutBodyEndsTheRun) {
    std::vector<std::uint8_t> img(image_.begin(), image_.begin() + 400);
    std::ofstream(dir_.file("cut.xfr"), std::ios::binary)
        .write(reinterpret_cast<const char*>(img.data()), static_cast<std::streamsize>(img.size()));
    EXPECT_EQ(importFrom("cut.xfr"), 3);
}

}  // namespace

namespace {

// A member of more than 32,767 words (6,000 lines, 36,000 words, written
// with the record limit 65,535) is read whole: every line comes back.
using rt::RoundTrip;

TEST_F(RoundTrip, AMemberPast32767WordsIsReadWhole) {
    freshModel();
    DSP_colour_SaveDrawingColours();
    for (int i = 0; i < 6000; ++i) store(2, 0, 1, {0, 1, static_cast<float>(i), 0, 10});
    std::snprintf(EXCHCTL.record_limit, sizeof EXCHCTL.record_limit, "65535");
    ASSERT_EQ(exportTo("big.xfr", 2110), 0);
    const auto b = body("big.xfr");
    ASSERT_GT(b.size(), 36000u);
    ASSERT_LE(importFrom("big.xfr"), 1);
    int lines = 0;
    float last = -1;
    for (std::uint16_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
        const ElementHandle h{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), n};
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(h, t, s, f, l);
        if (t != 2) continue;
        ++lines;
        std::uint32_t c = 0;
        MS_elem_ReadData(h, 1, 2, &c);
        last = std::bit_cast<float>(c);
    }
    EXPECT_EQ(lines, 6000);
    EXPECT_EQ(last, 5999.0f);
}

}  // namespace

namespace {

// A member stored into the drive, directory and field of the control file
// (run mode 1): found in the directory afterwards with its point; a second
// import of it is refused unless replacing is asked, and a drawing reserved
// for an owner is refused even then.
class StoredImport : public rt::RoundTrip {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        drive_ = dir_.file("d");
        std::filesystem::create_directories(drive_);
        env_.set("KVDRIVE_D", drive_.c_str());
        std::snprintf(EXCHCTL.drive, sizeof EXCHCTL.drive, "D");
        std::snprintf(EXCHCTL.target_directory, sizeof EXCHCTL.target_directory, "IMPT");
        std::snprintf(EXCHCTL.target_field, sizeof EXCHCTL.target_field, "PARTS");
    }
    void TearDown() override {
        ExchangeRunMode = 0;
        RoundTrip::TearDown();
    }
    // The drawing PLAN with one point at (x, y) exported, then imported in run mode 1.
    std::int16_t storeAPoint(float x, float y, bool replace) {
        freshModel();
        store(1, 0, 0, {x, y});
        DSP_colour_SaveDrawingColours();
        EXPECT_EQ(exportTo("p.xfr", 1920), 0);
        ExchangeRunMode = 1;
        EXCHCTL.flag_a[0] = replace ? '1' : '0';
        freshModel();
        const std::int16_t r = importFrom("p.xfr");
        ExchangeRunMode = 2;
        return r;
    }
    // The field the drawing is stored in: the control file's, or without a
    // field statement the member's own (SHEETS).
    DirectoryLocator where() const {
        DirectoryLocator w{};
        w.drive[0] = 'D';
        std::snprintf(w.directory, sizeof w.directory, "IMPT");
        std::snprintf(w.dirFile, sizeof w.dirFile, "%s", EXCHCTL.field_defaulted ? "SHEETS" : "PARTS");
        return w;
    }
    // The stored drawing PLAN opened: the points of its model.
    std::vector<std::pair<float, float>> storedPoints() {
        std::uint8_t entry[kDrawingEntryBytes] = {};
        char id[20];
        std::memset(id, ' ', 20);
        std::memcpy(id, "PLAN", 4);
        if (DWF_dir_FindDrawing(where(), id, entry) != 0) return {};
        char owner[8];
        std::memset(owner, ' ', 8);
        freshModel();
        if (DWF_file_OpenDrawing(entry, owner, kWorkModelNumber, 1, 0) != 0) return {};
        std::vector<std::pair<float, float>> out;
        const std::uint16_t row = static_cast<std::uint16_t>(MS_model_GetCurrentRow());
        for (std::uint16_t n = 2; n < CURMODEL.header.elementLimit; ++n) {
            std::int16_t t = 0, s = 0, f = 0, l = 0;
            MS_elem_GetType({row, n}, t, s, f, l);
            if (t != 1 || l < 2) continue;
            std::uint32_t d[2] = {};
            MS_elem_ReadData({row, n}, 2, 0, d);
            out.emplace_back(std::bit_cast<float>(d[0]), std::bit_cast<float>(d[1]));
        }
        return out;
    }
    std::string drive_;
    ScopedEnv env_;
};

// The existence test looks where the store writes: the control file's field
// (PARTS), or without a field statement the member's own (SHEETS).
TEST_F(StoredImport, AMemberIsStoredAndReplacedOnlyWhenAsked) {
  for (std::int16_t defaulted : {0, 1}) {
    SCOPED_TRACE(defaulted);
    EXCHCTL.field_defaulted = defaulted;
    EXPECT_EQ(storeAPoint(3, 4, false), 0);
    EXPECT_EQ(IMPSTATE.log.state, mstate::stored);
    EXPECT_EQ(storedPoints(), (std::vector<std::pair<float, float>>{{3, 4}}));
    std::uint8_t entry[kDrawingEntryBytes] = {};
    char id[20];
    std::memset(id, ' ', 20);
    std::memcpy(id, "PLAN", 4);
    ASSERT_EQ(DWF_dir_FindDrawing(where(), id, entry), 0);
    EXPECT_EQ(dwent::word(entry, kEntryStateOffset), 1);

    // Again without the replace flag: refused, the stored drawing unchanged.
    EXPECT_EQ(storeAPoint(5, 6, false), 2);
    EXPECT_EQ(storedPoints(), (std::vector<std::pair<float, float>>{{3, 4}}));
    // With it: replaced.
    EXPECT_EQ(storeAPoint(7, 8, true), 0);
    EXPECT_EQ(storedPoints(), (std::vector<std::pair<float, float>>{{7, 8}}));
    // A drawing of another state (reserved) is not replaced even then.
    ASSERT_EQ(DWF_dir_FindDrawing(where(), id, entry), 0);
    dwent::setWord(entry, kEntryStateOffset, 2);
    std::int16_t left = 0;
    ASSERT_EQ(DWF_dir_UpdateRecord(entry, 1, left), 0);
    EXPECT_EQ(storeAPoint(9, 9, true), 2);
    EXPECT_EQ(storedPoints(), (std::vector<std::pair<float, float>>{{7, 8}}));
  }
}

// The batch run of an import (%RUNMODE 1): the member stored in the drive,
// directory and field of the control file; again without %READFLAG 1 the
// drawing stays and the run exits 4 naming it; with it, it is replaced.
TEST_F(StoredImport, ABatchImportRun) {
    auto run = [&](float x, const char* flag) {
        loadCodeTables();
        freshModel();
        store(1, 0, 0, {x, 1});
        DSP_colour_SaveDrawingColours();
        EXPECT_EQ(exportTo("run.xfr", 1920), 0);
        const std::string ctl = dir_.file("imp.ctl");
        std::ofstream(ctl) << "%RUNMODE 1\n%LOGFILE " << dir_.file("imp.log") << "\n%ECHOFLAG N\n%TRANSFER "
                           << dir_.file("run.xfr") << "\n%DRIVE D\n%TODIR IMPT\n%TOFLD PARTS\n%READFLAG " << flag
                           << "\n%CHECKTEXT NONE\n%IMPSCALE 1.0\n%TSIZE1 3.5\n%TSIZE2 2.6\n%TSIZE3 3.5\n%TSIZE4 5.3\n%IMPOPA 1\n";
        char* argv[] = {const_cast<char*>("hxt"), const_cast<char*>(ctl.c_str())};
        ExchangeRunMode = 1;
        const int status = HX_job_ExitStatus(HX_job_Run(2, argv));
        ExchangeRunMode = 2;
        EXCHCTL.field_defaulted = 0;
        return status;
    };
    auto log = [&] {
        std::ifstream in(dir_.file("imp.log"));
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    EXPECT_EQ(run(3, "0"), 0) << log();
    EXPECT_EQ(storedPoints(), (std::vector<std::pair<float, float>>{{3, 1}}));
    EXPECT_EQ(run(5, "0"), 4) << log();
    EXPECT_NE(log().find("exists; the member is not imported."), std::string::npos) << log();
    EXPECT_EQ(storedPoints(), (std::vector<std::pair<float, float>>{{3, 1}}));
    EXPECT_EQ(run(7, "1"), 0) << log();
    EXPECT_EQ(storedPoints(), (std::vector<std::pair<float, float>>{{7, 1}}));
    // A transfer file that is not there: the run ends with 1 (the loop's
    // failure), the log names the file and the stored drawing stays.
    std::filesystem::remove(dir_.file("run.xfr"));
    const std::string ctl = dir_.file("imp.ctl");
    std::ofstream(ctl) << "%RUNMODE 1\n%LOGFILE " << dir_.file("imp.log") << "\n%ECHOFLAG N\n%TRANSFER "
                       << dir_.file("run.xfr") << "\n%DRIVE D\n%TODIR IMPT\n%TOFLD PARTS\n%READFLAG 1"
                       << "\n%CHECKTEXT NONE\n%IMPSCALE 1.0\n%TSIZE1 3.5\n%TSIZE2 2.6\n%TSIZE3 3.5\n%TSIZE4 5.3\n%IMPOPA 1\n";
    char* argv[] = {const_cast<char*>("hxt"), const_cast<char*>(ctl.c_str())};
    ExchangeRunMode = 1;
    const std::int16_t result = HX_job_Run(2, argv);
    ExchangeRunMode = 2;
    EXCHCTL.field_defaulted = 0;
    EXPECT_EQ(result, -18) << log();
    EXPECT_EQ(HX_job_ExitStatus(result), 1);
    EXPECT_NE(log().find("The transfer file " + dir_.file("run.xfr") + " cannot be opened."), std::string::npos) << log();
    EXPECT_EQ(storedPoints(), (std::vector<std::pair<float, float>>{{7, 1}}));
}
}  // namespace
