// Whole drawing images converted between the work-station version -100 and
// the host version -102: a drawing per kind of record, made by the store's
// own writers, goes to the host form and back; what comes back is the
// drawing as checked, but for what a rule of the conversion changes (stated
// per case), and a second round changes nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "files/pack.h"
#include "files/chk_repair.h"
#include "files/verconv.h"
#include "files/verelem.h"
#include "store/cont.h"
#include "store/hatch.h"
#include "store/memb.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "store/size.h"
#include "defaults/status.h"
#include "tests/files/conv_fixture.h"
#include "tests/files/image_builder.h"

namespace {

using conv::Reals;
using conv::Store;

std::uint32_t pack(std::uint16_t low, std::uint16_t high) { return low | (std::uint32_t{high} << 16); }

// The parts of a note record before its text: position, style reals and the
// two style dwords.
std::vector<std::uint32_t> noteHead() {
    std::vector<std::uint32_t> p = Reals({1.5f});
    p.push_back(pack(3, 7));
    for (const float f : {2.0f, 0.25f, 0.5f}) p.push_back(conv::bits(f));
    p.push_back(pack(1, 0x200));
    for (const float f : {3.0f, 4.0f, 0.0f}) p.push_back(conv::bits(f));
    return p;
}
std::vector<std::uint32_t> withText(std::vector<std::uint32_t> p, const std::vector<std::uint8_t>& text) {
    std::vector<std::uint8_t> t = text;
    while (t.size() % 4) t.push_back(' ');
    for (std::size_t i = 0; i < t.size(); i += 4) p.push_back(le::u32(t.data() + i));
    return p;
}

struct RoundTrip {
    std::vector<std::uint8_t> checked, host, back, hostAgain, again;
    std::int16_t toHost = -9, toLocal = -9, toHostAgain = -9, toLocalAgain = -9;
    ConversionExtra extraBack, extraAgain;
};

RoundTrip convert(const std::vector<std::uint8_t>& source, ConversionExtra* extra = nullptr) {
    RoundTrip r;
    r.checked = source;
    EXPECT_EQ(DWF_chk_RunCheck(r.checked), 0);
    r.checked = conv::Compacted(r.checked);
    std::int32_t n = 0;
    r.toHost = DWF_ver_Convert(2, -100, source, -102, r.host, n, extra);
    r.toLocal = DWF_ver_Convert(2, -102, r.host, -100, r.back, n, &r.extraBack);
    r.back.resize(static_cast<std::size_t>(n));
    r.toHostAgain = DWF_ver_Convert(2, -100, r.back, -102, r.hostAgain, n, nullptr);
    r.toLocalAgain = DWF_ver_Convert(2, -102, r.hostAgain, -100, r.again, n, &r.extraAgain);
    return r;
}

// What one kind of record needs and what its round trip changes.
struct Made {
    std::uint16_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0;
};
struct Row {
    const char* name;
    std::function<void(Made&)> build;
    std::function<void(conv::Drawing&, const Made&)> changes;
};

void noChange(conv::Drawing&, const Made&) {}

class VersionConversionTest : public DrawingFilesTest {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        DWF_ver_ResetBlocks();
    }
    void TearDown() override {
        DWF_ver_ResetBlocks();
        DrawingFilesTest::TearDown();
    }
};

std::uint8_t* entryOf(std::uint16_t e) { return CURMODEL.dirBase + 32u * (e - 1u); }

const Row kRows[] = {
    {"reals",
     [](Made& m) {
         m.a = Store(1, 0, Reals({3, 4}));
         m.b = Store(2, 0, Reals({0, 1, 2.5f, 0, 1}));
         m.c = Store(3, 0, Reals({1, 2, 3, 0, 6.25f}));
         m.d = Store(25, 0, Reals({1, 2, 3, 4, 5, 6}));
         m.e = Store(21, 0, Reals({3, 0, 0, 1, 0, 1, 1}));  // three points
         m.f = Store(15, 3, Reals({1, 2, 3, 4}));
         for (const std::int16_t s : {2, 5, 6, 7}) Store(2002, s, Reals({1, 2, 3, 4, 5}));
     },
     noChange},
    {"reals with a tail of two words",
     [](Made& m) {
         m.a = Store(2, 0, Reals({0, 1, 2.5f, 0, 1}));
         ElementHandle named{};
         std::int16_t slot = 0;
         Status st = 0;
         MS_elem_CreateNamedContainer(named, slot, st);
         EXPECT_EQ(st, 0);
         MS_cont_SetOpenSub(0, named);
         m.h = named.number;
         auto tail = [&](std::int16_t type, std::int16_t sub, std::vector<float> reals, std::uint16_t w1, std::uint16_t w2) {
             std::vector<std::uint32_t> p;
             for (const float f : reals) p.push_back(conv::bits(f));
             p.push_back(pack(w1, w2));
             return Store(type, sub, p);
         };
         m.b = tail(15, 0, {0.5f, 1.5f, 2.5f}, 7, m.a);
         m.c = tail(15, 2, {0.5f, 1.5f, 2.5f, 3.5f, 4.5f}, m.b, 9);  // one word: the second is not carried
         m.d = tail(2001, 3, {1, 2, 1, 0, 1}, 4, m.h);   // a 2003 in the host form
         m.e = tail(2002, 1, {1, 2, 1, 0, 1}, 4, 6);
         m.f = tail(2002, 4, {1, 2, 1, 0, 1}, 4, 6);     // one word
         m.g = tail(15, 4, {0.5f, 1.5f, 2.5f}, 7, m.a);
     },
     [](conv::Drawing& d, const Made& m) {
         for (const std::uint16_t e : {m.c, m.f}) {
             std::vector<std::uint8_t>& r = d.main(e);
             if (r.size() >= 4) le::store<std::uint16_t>(r.data() + r.size() - 2, 0);
         }
     }},
    {"grid",
     [](Made& m) {
         std::vector<std::uint32_t> p = {pack(1, 8), 0x12345678u, conv::bits(1.5f), conv::bits(-2.5f), pack(0xffff, 2), pack(3, 0xfffc)};
         for (int i = 0; i < 40; ++i) p.push_back(conv::bits(static_cast<float>(i) * 0.125f));
         m.a = Store(2004, 0, p);
     },
     [](conv::Drawing& d, const Made& m) { le::store<std::uint16_t>(d.entry(m.a).data() + 8, 0); }},
    {"notes",
     [](Made& m) {
         // A byte text with an escape, a control pair and trailing blanks; a
         // text of double-byte units; a word text without a character past 255.
         m.a = Store(1000, 0, withText(noteHead(), {'A', 'B', '\\', '!', 'C', 23, 21, 'D', ' ', ' ', ' '}));
         m.b = Store(1000, 12, withText(noteHead(), {'A', 0, 'B', 0, 0x40, 0x81}));
         m.c = Store(1000, 10, withText(noteHead(), {0, 'X', 0, 'Y', 0, ' '}));
         m.d = Store(1010, 0, withText(noteHead(), {'T', 'A', 'G'}));
     },
     [](conv::Drawing& d, const Made& m) {
         // The host's attribute A stays; '!' after a backslash comes back as
         // the character it stands for behind a backslash; a padded word
         // text keeps its blank unit; a word text of single-byte characters
         // is a byte text.
         for (const std::uint16_t e : {m.a, m.b, m.c, m.d}) d.entry(e)[7] = 5;
         std::vector<std::uint8_t>& a = d.main(m.a);
         a.resize(40);
         for (const int c : std::initializer_list<int>{'A', 'B', '\\', 26, 'C', 23, 21, 'D'}) a.push_back(static_cast<std::uint8_t>(c));
         le::store<std::uint16_t>(a.data(), static_cast<std::uint16_t>(a.size() / 4));
         std::vector<std::uint8_t>& b = d.main(m.b);
         b.resize(40);
         for (const int c : std::initializer_list<int>{'A', 0, 'B', 0, 0x40, 0x81, 0x00, 0x20}) b.push_back(static_cast<std::uint8_t>(c));
         std::vector<std::uint8_t>& c = d.main(m.c);
         c.resize(40);
         for (const int x : std::initializer_list<int>{'X', 'Y', ' ', ' '}) c.push_back(static_cast<std::uint8_t>(x));
         le::store<std::uint16_t>(c.data(), static_cast<std::uint16_t>(c.size() / 4));
         d.entry(m.c)[1] = static_cast<std::uint8_t>(d.entry(m.c)[1] & 0xe0);
     }},
    {"structure of a new drawing", [](Made&) {}, noChange},
    {"member lists, value records and properties",
     [](Made& m) {
         m.a = Store(2, 0, Reals({0, 1, 2.5f, 0, 1}));
         m.b = Store(3009, 0, {pack(1, 2), 0x01020304u});  // a numbered item's value: copied
         m.c = Store(3012, 0, {0}, 3);
         const int row = CURMODEL.currentRow;
         Status st = 0;
         const ElementHandle items[] = {{static_cast<std::uint16_t>(row), m.b}, {static_cast<std::uint16_t>(row), m.a}};
         MS_memb_SetMembers({static_cast<std::uint16_t>(row), m.c}, 2, 0, items, st);
         EXPECT_EQ(st, 0);
         m.d = Store(3009, 0, Reals({12.5f}));  // a dimension's value: reals
         m.e = Store(3015, 0, {0});
         const ElementHandle dim[] = {{static_cast<std::uint16_t>(row), m.d}, {static_cast<std::uint16_t>(row), m.a}};
         MS_memb_SetMembers({static_cast<std::uint16_t>(row), m.e}, 2, 0, dim, st);
         EXPECT_EQ(st, 0);
         std::uint16_t serial = 0;
         ElementHandle prop{};
         MS_elem_StoreTextElement(3008, 17, "A PROPERTY TEXT", 15, 1, serial, prop, st);
         EXPECT_EQ(st, 0);
         m.f = prop.number;
         const ElementHandle line{static_cast<std::uint16_t>(row), m.a};
         MS_ref_AddLinks(line, 1, 0, &prop, st);
         EXPECT_EQ(st, 0);
     },
     [](conv::Drawing& d, const Made& m) {
         // The numbered item's value record is marked as copied.
         d.entry(m.b)[1] = static_cast<std::uint8_t>((d.entry(m.b)[1] & 0xe0) | 1);
     }},
    {"named containers",
     [](Made& m) {
         ElementHandle h{};
         std::int16_t slot = 0;
         Status st = 0;
         MS_elem_CreateNamedContainer(h, slot, st);
         EXPECT_EQ(st, 0);
         m.a = h.number;
         MS_elem_CreateNamedContainer(h, slot, st);
         EXPECT_EQ(st, 0);
         m.b = h.number;
         MS_cont_SetOpenSub(0, h);
         entryOf(m.a)[7] = 1;  // attribute A: the host keeps it in its own list
         entryOf(m.b)[5] = 9;  // attribute C: the host keeps the entry's words aside
         entryOf(m.b)[4] = 4;
     },
     [](conv::Drawing& d, const Made& m) {
         // A container of the host's own list comes back last in element 3's
         // list, and in the longer record of the host's own containers.
         std::vector<std::uint8_t>& list = d.main(3);
         const std::uint16_t count = le::u16(list.data() + 4);
         std::vector<std::uint16_t> members;
         for (int i = 0; i < count; ++i) members.push_back(le::u16(list.data() + 6 + 2 * i));
         std::erase(members, m.a);
         members.push_back(m.a);
         for (int i = 0; i < count; ++i) le::store<std::uint16_t>(list.data() + 6 + 2 * i, members[static_cast<std::size_t>(i)]);
     }},
    {"colour record",
     [](Made& m) {
         std::vector<std::uint32_t> p(131, 0);
         p[0] = pack(0x1234, 0x5678);
         for (int i = 1; i <= 5; ++i) p[static_cast<std::size_t>(i)] = 0x01010101u * static_cast<std::uint32_t>(i);
         for (int i = 0; i < 125; ++i) p[6 + static_cast<std::size_t>(i)] = 0x00102030u + (static_cast<std::uint32_t>(i) << 24);
         p[6 + 123] = 0;  // colour 123 unset
         ElementHandle h{};
         Status st = 0;
         MS_model_StoreColourRecord(131, p.data(), h, st);
         EXPECT_EQ(st, 0);
         m.a = h.number;
     },
     [](conv::Drawing& d, const Made& m) {
         // The second word, the fourth and fifth dwords are not carried; an
         // unset colour 123 is white.
         std::vector<std::uint8_t>& r = d.main(m.a);
         le::store<std::uint16_t>(r.data() + 6, 0);
         le::store<std::uint32_t>(r.data() + 16, 0);
         le::store<std::uint32_t>(r.data() + 20, 0);
         le::store<std::uint32_t>(r.data() + 4 * (7 + 123), 0x64646400u);
     }},
    {"pattern, hatch and size tables",
     [](Made& m) {
         ElementHandle h{};
         Status st = 0;
         for (const int kind : {1, 5, 12, 17}) {
             MS_hatch_StoreBuiltinPattern(kind, h, st);
             EXPECT_EQ(st, 0);
         }
         m.a = h.number;
         m.b = Store(3110, 0, {pack(h.number, 2), pack(7, 0)});
         const std::uint32_t sizes[] = {conv::bits(2.5f), 3, conv::bits(3.5f), 1};
         EXPECT_EQ(MS_elem_WriteSizeTable(2, sizes), 0);
     },
     noChange},
    {"area fills",
     [](Made& m) {
         const float square[] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
         const float open[] = {2, 2, 4, 2, 4, 4};
         ElementHandle h{};
         Status st = 0;
         MS_hatch_AddBoundaryLoop(1, 5, 3, square, h, st);
         EXPECT_EQ(st, 0);
         MS_hatch_AddBoundaryLoop(2, 3, 3, open, h, st);
         EXPECT_EQ(st, 0);
         m.a = h.number;
         std::vector<std::uint32_t> arc = {pack(3, 1)};
         for (const float f : {5.0f, 5.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f}) arc.push_back(conv::bits(f));
         arc.push_back(pack(7, 1));
         arc.push_back(pack(1, 3));
         for (const float f : {5.0f, 5.0f, 2.0f, 0.0f, 6.25f}) arc.push_back(conv::bits(f));
         m.b = Store(2110, 0, arc);
     },
     [](conv::Drawing& d, const Made& m) {
         // The value 0 becomes 1; the radius is the distance from the centre
         // of the pieces' box to its corner.
         for (const std::uint16_t e : {m.a, m.b}) d.entry(e)[0] = static_cast<std::uint8_t>((d.entry(e)[0] & 0x80) | 1);
         le::store<std::uint32_t>(d.main(m.a).data() + 16, conv::bits(static_cast<float>(std::hypot(5.0, 5.0))));
         le::store<std::uint32_t>(d.main(m.b).data() + 16, conv::bits(static_cast<float>(std::hypot(2.0, 2.0))));
     }},
    {"secondary records",
     [](Made& m) {
         m.a = Store(2, 0, Reals({0, 1, 2.5f, 0, 1}));
         const ElementHandle h{static_cast<std::uint16_t>(CURMODEL.currentRow), m.a};
         EXPECT_EQ(MS_elem_SetSecondaryValue(h, 205, 2.5f), 0);
         const std::uint32_t size[2] = {0x11, 0x22};
         EXPECT_EQ(MS_elem_SetSecondaryEntry(h, 0, 5002, 2, size), 0);
     },
     noChange},
};

TEST_F(VersionConversionTest, EveryKindOfRecordComesBackAsTheRuleSays) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        DWF_head_ResetState();
        std::memcpy(DWF_head_StateBlock() + hdr::kIdentifier, "ROUND TRIP          ", 20);
        Made made;
        row.build(made);
        const RoundTrip r = convert(conv::PackWorkModel());
        ASSERT_EQ(r.toHost, 0);
        ASSERT_EQ(r.toLocal, 0);
        conv::Drawing want = conv::Parse(r.checked), got = conv::Parse(r.back);
        ASSERT_GT(want.n, 1u);
        row.changes(want, made);
        EXPECT_EQ(conv::Differences(want, got), "");
        EXPECT_EQ(r.toHostAgain, 0);
        EXPECT_EQ(r.toLocalAgain, 0);
        EXPECT_EQ(r.back, r.again) << "a second round changes the work-station form";
        EXPECT_EQ(conv::Differences(conv::Parse(r.back), conv::Parse(r.again)), "");
    }
}

// A fixture file's images: "work" or "host".
std::vector<std::uint8_t> fixture(const std::string& which, const char* file = "host_small.hex") {
    std::ifstream in(std::string(KV_TEST_DATA) + "/" + file);
    std::vector<std::uint8_t> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string name, offset, byte;
        s >> name >> offset;
        if (name != which) continue;
        EXPECT_EQ(std::stoul(offset), out.size());
        while (s >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    }
    return out;
}

TEST_F(VersionConversionTest, ASmallDrawingHasTheHostLayoutOfTheTables) {
    const std::vector<std::uint8_t> work = fixture("work"), host = fixture("host");
    ASSERT_EQ(work.size(), 932u);
    ASSERT_EQ(host.size(), 1772u);
    std::vector<std::uint8_t> out;
    std::int32_t n = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -100, work, -102, out, n), 0);
    EXPECT_EQ(n, 1772);
    ASSERT_EQ(out.size(), host.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] != host[i]) ADD_FAILURE() << "host byte " << i << ": " << int(out[i]) << ", laid out " << int(host[i]);
    // Back: the elements as they were, the trailer's two gone.
    std::vector<std::uint8_t> back;
    ASSERT_EQ(DWF_ver_Convert(2, -102, host, -100, back, n), 0);
    conv::Drawing want = conv::Parse(work), got = conv::Parse(back);
    for (std::uint32_t e = 1; e < want.n; ++e) std::memset(want.entry(e).data() + 10, 0, 2);
    want.entry(10)[7] = 5;  // the note keeps the host's attribute
    EXPECT_EQ(conv::Differences(want, got), "");
}

// A host image whose structure entries are empty would come over as a
// drawing without root or containers, its elements owned by an empty entry;
// the store's compaction on the way back puts other elements in those
// places. So is one whose root and first container the work-station check
// removes as damaged (the check itself reports success). What is refused
// leaves no image.
TEST_F(VersionConversionTest, AHostImageWithoutItsStructureIsRefused) {
    for (const char* file : {"host_no_structure.hex", "host_check_removes_root.hex"}) {
        SCOPED_TRACE(file);
        const std::vector<std::uint8_t> host = fixture("host", file);
        ASSERT_FALSE(host.empty());
        std::vector<std::uint8_t> out;
        std::int32_t n = 0;
        EXPECT_EQ(DWF_ver_Convert(2, -102, host, -100, out, n), kConvRefused);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(n, 0);
    }
}

// A work-station image without its first container is refused going to the
// host form, and leaves no image.
TEST_F(VersionConversionTest, AWorkImageWithoutItsFirstContainerIsRefused) {
    const std::vector<std::uint8_t> work = fixture("work", "work_no_first_container.hex");
    ASSERT_FALSE(work.empty());
    std::vector<std::uint8_t> out;
    std::int32_t n = 0;
    EXPECT_EQ(DWF_ver_Convert(2, -100, work, -102, out, n), kConvRefused);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(n, 0);
}

// Damaged host images the fuzz run met: each is refused, or what converts
// converts back to the host form and from it again.
TEST_F(VersionConversionTest, DamagedHostImagesConvertAgainOrAreRefused) {
    for (const char* file : {"host_no_structure.hex", "host_unchained_entries.hex"}) {
        SCOPED_TRACE(file);
        const std::vector<std::uint8_t> host = fixture("host", file);
        ASSERT_FALSE(host.empty());
        std::vector<std::uint8_t> local, back, again;
        std::int32_t n = 0;
        ConversionExtra raster;
        if (DWF_ver_Convert(2, -102, host, -100, local, n, &raster) != 0) continue;
        raster.block.assign(local.begin() + n, local.end());
        local.resize(static_cast<std::size_t>(n));
        ASSERT_EQ(DWF_ver_Convert(2, -100, local, -102, back, n, &raster), 0);
        EXPECT_EQ(DWF_ver_Convert(3, -102, back, -100, again, n), 0);
    }
}


}  // namespace

namespace {

std::uint32_t be32(const std::uint8_t* p) { return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]; }
void putBe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
double beDouble(const std::uint8_t* p) { return std::bit_cast<double>(std::uint64_t{be32(p)} << 32 | be32(p + 4)); }

struct HostView {
    const std::vector<std::uint8_t>& b;
    std::uint32_t limit() const { return be32(b.data() + 8); }
    const std::uint8_t* entry(std::uint32_t p) const { return b.data() + 424 + 4 * (p - 1); }
    std::uint16_t type(std::uint32_t p) const { return static_cast<std::uint16_t>(entry(p)[2] << 8 | entry(p)[3]); }
    const std::uint8_t* record(std::uint32_t pos) const { return b.data() + 424 + 4 * (limit() - 1) + 4 * (pos - 1); }
    const std::uint8_t* main(std::uint32_t p) const { return record(be32(entry(p) + 28)); }
};

TEST_F(VersionConversionTest, TheHostFormKeepsItsOwnRules) {
    // The root's units 5 and a scale near 25.4; a tag and a marker that
    // follow the scale; an instance of subtype 3; a container of the host's
    // own list.
    std::uint8_t* root = CURMODEL.heapBase + 4 * (le::u32(CURMODEL.dirBase + 12) - 1);
    le::store<std::uint16_t>(root + 16, 0x0205);
    const float scale = 25.40005f;
    le::putf32(root + 20, scale);
    const std::uint16_t tag = Store(2002, 2, Reals({1, 2, 3, 4, 50.8002f}));
    const std::uint16_t marker = Store(2002, 3, {conv::bits(1), conv::bits(2), conv::bits(1), conv::bits(0), conv::bits(50.8002f), pack(4, 0)});
    ElementHandle named{};
    std::int16_t slot = 0;
    Status st = 0;
    MS_elem_CreateNamedContainer(named, slot, st);
    ASSERT_EQ(st, 0);
    MS_cont_SetOpenSub(0, named);
    CURMODEL.dirBase[32 * (named.number - 1) + 7] = 1;
    const std::uint16_t instance = Store(2001, 3, {conv::bits(1), conv::bits(2), conv::bits(1), conv::bits(0), conv::bits(1), pack(4, named.number)});
    std::vector<std::uint8_t> host;
    std::int32_t n = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -100, conv::PackWorkModel(), -102, host, n), 0);
    const HostView h{host};
    const std::uint8_t* r = h.main(1);
    EXPECT_EQ(r[8] << 8 | r[9], 0x0206) << "units 5 become 6";
    EXPECT_EQ(beDouble(r + 12), 25.4) << "the scale snaps";
    EXPECT_EQ(beDouble(h.main(12 * tag - 11) + 8 + 8 * 4), static_cast<double>(50.8002f) / static_cast<double>(scale))
        << "the raw scale divides the tag's fifth real";
    EXPECT_EQ(beDouble(h.main(12 * marker - 11) + 8 + 8 * 4), static_cast<double>(50.8002f) / static_cast<double>(scale));
    EXPECT_EQ(h.type(12 * instance - 11), 2003);
    EXPECT_EQ(h.type(12 * named.number - 11), 3410);
    // The container left element 3's list for the trailer's 3400 list,
    // which the root names at byte 144, the settings at 132.
    const std::uint8_t* list = h.main(12 * 3 - 11);
    EXPECT_EQ(be32(list + 8), 0u);
    const std::uint32_t moved = be32(r + 144), settings = be32(r + 132);
    ASSERT_EQ(h.type(moved), 3400);
    EXPECT_EQ(h.type(settings), 3300);
    const std::uint8_t* trailer = h.main(moved);
    EXPECT_EQ(be32(trailer), 4u);
    EXPECT_EQ(be32(trailer + 8), 1u);
    EXPECT_EQ(be32(trailer + 12), 12u * named.number - 11);
    // Back: units 5, the instance a 2001, the container in element 3's list
    // again, the scale narrowed.
    std::vector<std::uint8_t> back;
    ASSERT_EQ(DWF_ver_Convert(2, -102, host, -100, back, n), 0);
    conv::Drawing d = conv::Parse(back);
    EXPECT_EQ(le::u16(d.main(1).data() + 16), 0x0205);
    EXPECT_EQ(le::f32(d.main(1).data() + 20), 25.4f);
    EXPECT_EQ(le::u16(d.entry(instance).data() + 2), 2001);
    EXPECT_EQ(le::u16(d.main(3).data() + 4), 1);
    EXPECT_EQ(le::u16(d.main(3).data() + 6), named.number);
}

// A host image whose trailer element has its type in the first half of its
// entry's first dword is read as that type.
TEST_F(VersionConversionTest, ATrailerTypeInTheFirstHalfIsRead) {
    std::vector<std::uint8_t> host;
    std::int32_t n = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -100, conv::PackWorkModel(), -102, host, n), 0);
    const HostView h{host};
    const std::uint32_t settings = be32(h.main(1) + 132);
    std::uint8_t* e = host.data() + 424 + 4 * (settings - 1);
    ASSERT_EQ(be32(e), 3300u);
    putBe32(e, 3300u << 16);
    std::vector<std::uint8_t> back;
    ASSERT_EQ(DWF_ver_Convert(2, -102, host, -100, back, n), 0);
    EXPECT_EQ(le::u32(back.data() + 264), le::u32(conv::PackWorkModel().data() + 264)) << "both trailer elements dropped";
}

// The work model in the older layout: no marker, 16-bit counts, 24-byte
// entries, and directory positions (6n - 5) wherever a record or an entry
// names an element.
std::vector<std::uint8_t> olderImage() {
    const std::uint32_t n = CURMODEL.header.elementLimit, m = CURMODEL.header.heapTop;
    auto pos = [](std::uint32_t k) { return k == 0 ? 0u : 6 * k - 5; };
    std::vector<std::uint8_t> data(CURMODEL.heapBase, CURMODEL.heapBase + 4 * (m - 1));
    std::vector<std::uint8_t> dir(24 * (n - 1), 0);
    auto half = [&](std::uint32_t dword, int which) {
        std::uint8_t* p = data.data() + 4 * (dword - 1) + 2 * which;
        le::store<std::uint16_t>(p, static_cast<std::uint16_t>(pos(le::u16(p))));
    };
    for (std::uint32_t k = 1; k < n; ++k) {
        const std::uint8_t* e = CURMODEL.dirBase + 32 * (k - 1);
        std::uint8_t* c = dir.data() + 24 * (k - 1);
        const std::uint32_t record = le::u32(e + 12);
        if (record == 0) {
            le::store<std::uint16_t>(c + 2, static_cast<std::uint16_t>(pos(le::u16(e + 2))));
            continue;
        }
        std::memcpy(c, e, 8);
        const std::uint16_t type = le::u16(e + 2) & 0x3fff;
        le::store<std::uint16_t>(c + 8, static_cast<std::uint16_t>(pos(le::u16(e + 8))));
        le::store<std::uint16_t>(c + 10, static_cast<std::uint16_t>(le::u32(e + 16)));
        le::store<std::uint16_t>(c + 12, le::u16(e + 10));
        le::store<std::uint16_t>(c + 14, static_cast<std::uint16_t>(record));
        le::store<std::uint16_t>(c + 16, static_cast<std::uint16_t>(k == 1 ? pos(le::u32(e + 24)) : le::u32(e + 24)));
        le::store<std::uint16_t>(c + 18, static_cast<std::uint16_t>(k == 1 ? pos(le::u32(e + 28)) : le::u32(e + 28)));
        le::store<std::uint16_t>(c + 20, static_cast<std::uint16_t>(k == 1 ? le::u16(e + 20) : pos(le::u16(e + 20))));
        le::store<std::uint16_t>(c + 22, static_cast<std::uint16_t>(k == 1 ? le::u16(e + 22) : pos(le::u16(e + 22))));
        half(record, 1);  // the record's header names its element
        const std::uint32_t length = le::u16(CURMODEL.heapBase + 4 * (record - 1));
        if (k == 1 || type == 3001) {
            for (std::uint32_t d = 1; d <= 3; ++d) half(record + d, 0), half(record + d, 1);
        } else if (type == 3002) {
            for (std::uint32_t d = 1; d < length; ++d) half(record + d, 1);
        } else if (type == 3003) {
            for (std::uint32_t d = 1; d < length; ++d) {
                if (d != 1) half(record + d, 0);
                half(record + d, 1);
            }
        } else if (type == 3004) {
            for (std::uint32_t d = 1; d < length; d += 2) half(record + d, 0);
        } else if (type == 3005) {
            for (std::uint32_t d = 1; d <= 14; ++d) {
                half(record + d, 0);
                if (d != 14) half(record + d, 1);
            }
        }
    }
    ImageBuilder b;
    std::memcpy(b.header, DWF_head_StateBlock(), 256);
    b.dir = dir;
    for (std::size_t i = 0; i < data.size(); i += 4) b.data.push_back(le::u32(data.data() + i));
    b.counts[0] = pos(n);
    b.counts[1] = m;
    b.counts[2] = pos(CURMODEL.header.nextFree);
    b.counts[3] = CURMODEL.serial;
    return b.bytes();
}

TEST_F(VersionConversionTest, AnOlderImageIsWidenedFirst) {
    // A colour record of codes in the older layout: words 0-10, then the
    // words at bytes 26 (12), 28 (0), 30, 32 and 34 (5).
    const std::uint32_t codes[] = {pack(1, 2), pack(4, 8), pack(16, 32), pack(63, 0), 0, pack(0, 12), pack(0, 40), pack(41, 5), 0};
    ElementHandle h{};
    Status st = 0;
    MS_model_StoreColourRecord(9, codes, h, st);
    ASSERT_EQ(st, 0);
    const std::vector<std::uint8_t> image = olderImage();
    const std::vector<std::uint8_t> before = image;
    std::vector<std::uint8_t> host;
    std::int32_t n = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -100, image, -102, host, n), 0);
    EXPECT_EQ(image, before) << "the caller's image stays as given";
    EXPECT_TRUE(VERCONV.widened);
    // The same drawing in the current layout gives the same host elements
    // (but the colour record: a record of codes holds no colour list there).
    std::vector<std::uint8_t> current;
    ASSERT_EQ(DWF_ver_Convert(2, -100, conv::PackWorkModel(), -102, current, n), 0);
    const HostView hv{host}, cv{current};
    for (std::uint32_t p = 1; p < 12 * 8; p += 12) {
        EXPECT_EQ(hv.type(p), cv.type(p)) << p;
        EXPECT_EQ(be32(hv.main(p)), be32(cv.main(p))) << p;
    }
    const std::uint32_t c = 12 * h.number - 11;
    ASSERT_EQ(hv.type(c), 3100);
    const std::uint8_t* list = hv.record(be32(hv.entry(c) + 24));
    EXPECT_EQ(be32(list), 130u);
    // Colour i of the list is built-in entry 5 + i (red, green, blue): 6-16
    // take the codes of words 0-10, 126-129 those of the words at 26, 28, 34
    // and 30 (the one at 30 takes the one at 26); 122 and 124 then change
    // places.
    auto colour = [&](int i) { return std::vector<std::uint8_t>(list + 20 + 4 * i, list + 24 + 4 * i); };
    EXPECT_EQ(colour(1), (std::vector<std::uint8_t>{0, 0, 66, 0})) << "code 1";
    EXPECT_EQ(colour(2), (std::vector<std::uint8_t>{0, 66, 0, 0})) << "code 2";
    EXPECT_EQ(colour(4), (std::vector<std::uint8_t>{0, 0, 33, 0})) << "code 8";
    EXPECT_EQ(colour(121), (std::vector<std::uint8_t>{66, 0, 33, 0})) << "code 12";
    EXPECT_EQ(colour(122), (std::vector<std::uint8_t>{66, 0, 33, 0})) << "the word at 30, exchanged";
    EXPECT_EQ(colour(123), (std::vector<std::uint8_t>{66, 0, 66, 0})) << "code 5";
    EXPECT_EQ(colour(124), (std::vector<std::uint8_t>{0, 0, 0, 0})) << "the word at 28, exchanged";
    // A drawing that must not be opened is refused.
    std::vector<std::uint8_t> closed = image;
    closed[168] = 0x80;
    EXPECT_NE(DWF_ver_Convert(2, -100, closed, -102, host, n), 0);
    EXPECT_TRUE(host.empty());
    EXPECT_EQ(n, 0);
}

}  // namespace


namespace {

// The current-model globals a conversion points at images, as the caller had them.
struct ModelGlobals {
    std::uint8_t* dirBase;
    std::int32_t dirSize;
    std::uint8_t* heapBase;
    std::int32_t heapSize;
    std::uint32_t heapTop;
    std::uint16_t nextFree, elementLimit, container, view, fileVersion2;
    bool operator==(const ModelGlobals&) const = default;
};
ModelGlobals globals() {
    const ModelHeader& h = CURMODEL.header;
    return {CURMODEL.dirBase, CURMODEL.dirSize, CURMODEL.heapBase, CURMODEL.heapSize, h.heapTop, h.nextFree,
            h.elementLimit, h.container, h.view, h.fileVersion2};
}

TEST_F(VersionConversionTest, FailuresLeaveNoTargetAndTheCallersStateAsItWas) {
    Store(2, 0, Reals({0, 1, 2.5f, 0, 1}));
    CURMODEL.header.fileVersion2 = 2;
    const std::vector<std::uint8_t> work = conv::PackWorkModel();
    std::vector<std::uint8_t> host;
    std::int32_t n = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -100, work, -102, host, n), 0);
    std::vector<std::uint8_t> tooMany = host;
    putBe32(tooMany.data() + 8, 12 * 65537 + 1);
    std::vector<std::uint8_t> shortHost = host;
    shortHost.resize(shortHost.size() - 4);
    std::vector<std::uint8_t> closed = work;
    closed[8 + 168] = 0x80;
    struct Case {
        const char* what;
        int from, to;
        std::vector<std::uint8_t> image;
        std::int16_t status;
    };
    const Case cases[] = {
        {"the same version", -100, -100, work, 1},
        {"an unknown version", -103, -100, host, 1},
        {"an empty work-station image", -100, -102, {}, 2},
        {"a drawing that must not be opened", -100, -102, closed, 2},
        {"a host image cut short", -102, -100, shortHost, 1},
        {"a host image of more entries than a drawing holds", -102, -100, tooMany, 1},
        {"a host image without its header", -102, -100, std::vector<std::uint8_t>(host.begin(), host.begin() + 400), 1},
    };
    std::memcpy(DWF_head_StateBlock() + hdr::kIdentifier, "THE CALLER'S DRAWING", 20);
    const std::vector<std::uint8_t> header(DWF_head_StateBlock(), DWF_head_StateBlock() + 256);
    const ModelGlobals before = globals();
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> given = c.image;
        std::vector<std::uint8_t> out = {1, 2, 3};
        std::int32_t size = 77;
        ConversionExtra extra;
        extra.count = 5;
        EXPECT_EQ(DWF_ver_Convert(2, c.from, c.image, c.to, out, size, &extra), c.status) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_EQ(size, 0) << c.what;
        EXPECT_EQ(extra.count, 0) << c.what;
        EXPECT_EQ(c.image, given) << c.what;
        EXPECT_TRUE(globals() == before) << c.what;
        EXPECT_EQ(std::vector<std::uint8_t>(DWF_head_StateBlock(), DWF_head_StateBlock() + 256), header) << c.what;
    }
    EXPECT_NE(kvdtrdv_status_view().text.find("65537 entries"), std::string::npos);
    // A conversion that succeeds gives them back as well.
    std::vector<std::uint8_t> back;
    ASSERT_EQ(DWF_ver_Convert(2, -102, host, -100, back, n), 0);
    ASSERT_EQ(DWF_ver_Convert(3, -100, back, -102, host, n), 0);
    EXPECT_TRUE(globals() == before);
    EXPECT_EQ(std::vector<std::uint8_t>(DWF_head_StateBlock(), DWF_head_StateBlock() + 256), header);
}

// Images cut short or with bytes changed: every conversion gives a status,
// and what converts converts back.
TEST_F(VersionConversionTest, DamagedImagesGiveAStatus) {
    Store(2, 0, Reals({0, 1, 2.5f, 0, 1}));
    Store(1000, 0, withText(noteHead(), {'A', '\\', '!', 23, 21}));
    const float square[] = {0, 0, 10, 0, 10, 10, 0, 0};
    ElementHandle fill{};
    Status st = 0;
    MS_hatch_AddBoundaryLoop(1, 4, 3, square, fill, st);
    const std::vector<std::uint8_t> work = conv::PackWorkModel();
    std::vector<std::uint8_t> host;
    std::int32_t n = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -100, work, -102, host, n), 0);
    std::uint32_t seed = 2026;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int converted[2] = {0, 0};
    for (int round = 0; round < 400; ++round) {
        const int from = round % 2 == 0 ? -100 : -102;
        std::vector<std::uint8_t> image = from == -100 ? work : host;
        if (round % 5 == 0) image.resize(next() % image.size());
        // Changes past the header, where the counts and entries stand.
        const std::size_t first = from == -100 ? 264 : 0;
        for (int i = 0; i < 1 + round % 6 && image.size() > first; ++i)
            image[first + next() % (image.size() - first)] = static_cast<std::uint8_t>(next() >> 11);
        std::vector<std::uint8_t> out, again;
        const std::int16_t s = DWF_ver_Convert(2, from, image, from == -100 ? -102 : -100, out, n);
        EXPECT_TRUE(s == 0 || s == 1 || s == 2) << s;
        if (s != 0 || out.empty()) continue;
        ++converted[from == -100 ? 0 : 1];
        out.resize(static_cast<std::size_t>(n));
        EXPECT_EQ(DWF_ver_Convert(2, from == -100 ? -102 : -100, out, from, again, n), 0) << "round " << round;
    }
    EXPECT_GT(converted[0], 0);
    EXPECT_GT(converted[1], 0);
}

// A drawing that uses every element number below the limit: its host form
// holds two more entries (the trailer's), and it comes back whole.
TEST_F(VersionConversionTest, AFullDrawingComesBackFromTheHostForm) {
    while (CURMODEL.header.elementLimit < 65535 || CURMODEL.header.nextFree != CURMODEL.header.elementLimit)
        if (Store(2, 0, Reals({0, 1, 2.5f, 0, 1})) == 0) break;
    ASSERT_EQ(CURMODEL.header.elementLimit, 65535);
    const std::vector<std::uint8_t> work = conv::PackWorkModel();
    std::vector<std::uint8_t> host, back;
    std::int32_t n = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -100, work, -102, host, n), 0);
    EXPECT_EQ((be32(host.data() + 8) - 1) / 12, 65536u);
    ASSERT_EQ(DWF_ver_Convert(2, -102, host, -100, back, n), 0);
    back.resize(static_cast<std::size_t>(n));
    std::vector<std::uint8_t> checked = work;
    ASSERT_EQ(DWF_chk_RunCheck(checked), 0);
    const std::string diff = conv::Differences(conv::Parse(conv::Compacted(checked)), conv::Parse(back));
    EXPECT_TRUE(diff.empty()) << diff.substr(0, 2000);
}

}  // namespace

namespace {

// Empty entries the free chain does not hold (host entries that name no
// record) are chained with the entries of dropped elements before the
// work-station image is compacted. The compaction counts only the chain:
// with some entries off it, it moved elements up into chained numbers and
// left empty ones below the new limit (in a drawing of nothing but its
// fixed elements it moved the structure elements away from 2 to 5, and the
// drawing no longer converted).
TEST_F(VersionConversionTest, EmptyEntriesOffTheFreeChainAreCompactedAway) {
    std::vector<std::uint16_t> lines;
    for (int i = 0; i < 8; ++i) lines.push_back(Store(2, 0, Reals({0, 1, 2.5f + static_cast<float>(i), 0, 1})));
    std::vector<std::uint8_t> host, local, back, again;
    std::int32_t n = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -100, conv::PackWorkModel(), -102, host, n), 0);
    host.resize(static_cast<std::size_t>(n));
    auto hostEntry = [&](std::size_t i) { return host.data() + 424 + 4 * (12 * lines[i] - 12); };
    // The first two lines become a host type the work station drops, the
    // last four name no record.
    for (const std::size_t i : {0u, 1u}) {
        hostEntry(i)[2] = 7908 >> 8;
        hostEntry(i)[3] = 7908 & 0xff;
    }
    for (const std::size_t i : {4u, 5u, 6u, 7u}) std::memset(hostEntry(i) + 28, 0, 4);
    ASSERT_EQ(DWF_ver_Convert(2, -102, host, -100, local, n), 0);
    local.resize(static_cast<std::size_t>(n));
    conv::Drawing d = conv::Parse(local);
    auto typeOf = [&](std::uint32_t k) { return (d.entry(k)[2] | d.entry(k)[3] << 8) & 0x3fff; };
    for (std::uint32_t k = 2; k <= 5; ++k) EXPECT_EQ(typeOf(k), static_cast<int>(3000 + k)) << "element " << k;
    int carried = 0;
    for (std::uint32_t k = 1; k < d.n; ++k) {
        EXPECT_NE(typeOf(k), 0) << "element " << k << " is empty below the limit " << d.n;
        carried += typeOf(k) == 2;
    }
    EXPECT_EQ(carried, 2);
    ASSERT_EQ(DWF_ver_Convert(2, -100, local, -102, back, n), 0);
    back.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(DWF_ver_Convert(2, -102, back, -100, again, n), 0);
}

}  // namespace
