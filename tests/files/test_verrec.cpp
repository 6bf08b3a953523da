// Colour, pattern, fill, raster and settings records between the
// work-station and host forms.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/le.h"
#include "defaults/status.h"
#include "files/verconv.h"
#include "files/verelem.h"
#include "files/verrec.h"
#include "files/chk_repair.h"
#include "tests/files/conv_fixture.h"

namespace {

using conv::Reals;
using conv::Store;

// Builds a dword from two words. In a little-endian record the low word comes first in memory, at
// the lower address.
std::uint32_t pack(std::uint16_t low, std::uint16_t high) { return low | (std::uint32_t{high} << 16); }
std::uint32_t be32(const std::uint8_t* p) { return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]; }

// A host image taken apart: the host form's counts, entries and records.
struct Host {
    std::vector<std::uint8_t> bytes;
    // One past the last directory dword, counted from 1. A directory of two entries has 24 dwords
    // and a limit of 25.
    std::uint32_t limit() const { return be32(bytes.data() + 8); }
    // The entry at directory position p (12e - 11 for element e).
    const std::uint8_t* entry(std::uint32_t p) const { return bytes.data() + 424 + 4 * (p - 1); }
    // The first dword of an entry is a big-endian word pair, and the type is its second word, in
    // bytes 2 and 3.
    std::uint16_t type(std::uint32_t e) const { return static_cast<std::uint16_t>(entry(e)[2] << 8 | entry(e)[3]); }
    // Record positions are dwords counted from 1, starting directly behind the directory. With a
    // limit of 25, record(1) is at byte 424 + 96 = 520.
    const std::uint8_t* record(std::uint32_t pos) const { return bytes.data() + 424 + 4 * (limit() - 1) + 4 * (pos - 1); }
    std::uint32_t main(std::uint32_t e) const { return be32(entry(e) + 28); }
    std::uint32_t secondary(std::uint32_t e) const { return be32(entry(e) + 24); }
};

// Adds a reset of the conversion blocks to the drawing fixture, after its setup and before its
// teardown, so settings taken over from one host image do not reach the next test.
class RecordConversion : public DrawingFilesTest {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        DWF_ver_ResetBlocks();
    }
    void TearDown() override {
        DWF_ver_ResetBlocks();
        DrawingFilesTest::TearDown();
    }
    Host toHost(const std::vector<std::uint8_t>& image, ConversionExtra* extra = nullptr) {
        Host h;
        std::int32_t n = 0;
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. After a
        // failure the caller still goes on with whatever bytes holds.
        EXPECT_EQ(DWF_ver_Convert(2, -100, image, -102, h.bytes, n, extra), 0);
        return h;
    }
    std::vector<std::uint8_t> toLocal(const std::vector<std::uint8_t>& host, ConversionExtra* extra = nullptr) {
        std::vector<std::uint8_t> out;
        std::int32_t n = 0;
        EXPECT_EQ(DWF_ver_Convert(2, -102, host, -100, out, n, extra), 0);
        return out;
    }
};

TEST(RecordRules, CodeColoursAndPatternScales) {
    struct Case {
        std::uint32_t code, colour;
    };
    // red 66 x bit 2 + 33 x bit 5, green bits 1 and 4, blue bits 0 and 3.
    const Case cases[] = {{0, 0}, {1, 66}, {8, 33}, {9, 99}, {2, 66u << 8}, {4, 66u << 16}, {63, 99u | 99u << 8 | 99u << 16}};
    for (const Case& c : cases) {
        // Starts at 1 so that code 0 has to write its result: a colour left alone would fail the
        // first case.
        std::uint32_t colour = 1;
        DWF_ver_CodeColour(colour, c.code);
        EXPECT_EQ(colour, c.colour) << c.code;
    }
    DWF_ver_ResetBlocks();
    // With scale 2, going from -100 divides and coming from -102 multiplies: 3 becomes 1.5 and
    // then 3 again.
    VERCONV.modelScale = 2.0f;
    double kinds7[2] = {3, 9}, other[2] = {3, 9}, back[2] = {3, 9};
    DWF_ver_PatternScale(-100, 7, kinds7);
    EXPECT_EQ(kinds7[1], kinds7[0]) << "kinds 7, 8, 14, 15 give both reals the first one's value";
    DWF_ver_PatternScale(-100, 3, other);
    EXPECT_EQ(other[0], 1.5) << "other kinds follow the model scale";
    DWF_ver_PatternScale(-102, 3, other);
    EXPECT_EQ(other[0], back[0]);
    EXPECT_EQ(other[1], back[1]);
    DWF_ver_ResetBlocks();
}

TEST_F(RecordConversion, AColourRecordOfSubtype1KeepsFourMoreColours) {
    std::vector<std::uint32_t> p(135, 0);
    // The index in the top byte makes each of these values different, so the colours can be told
    // apart.
    for (std::size_t i = 6; i < 135; ++i) p[i] = 0x00406080u + (static_cast<std::uint32_t>(i) << 24);
    const std::uint16_t e = Store(3100, 1, p);
    // Byte 12 of the first directory entry gives the root record's heap position, counted in
    // dwords from 1. The 4 skips the record's header dword and the 8 is word 4. One byte is
    // written, so e has to be below 256.
    CURMODEL.heapBase[4 * (le::u32(CURMODEL.dirBase + 12) - 1) + 4 + 8] = static_cast<std::uint8_t>(e);  // root word 4
    const Host host = toHost(conv::PackWorkModel());
    const std::uint32_t he = 12 * e - 11;
    ASSERT_EQ(host.type(he), 3100);
    EXPECT_EQ(host.entry(he)[1], 0) << "the host record has subtype 0";
    const std::uint8_t* list = host.record(host.secondary(he));
    EXPECT_EQ(be32(list), 134u);
    // The entry's size leaves out the record's two header dwords: 134 - 2 = 132.
    EXPECT_EQ(list[8] << 8 | list[9], 132) << "the list entry's size";
    EXPECT_EQ(list[10] << 8 | list[11], 5004);
    conv::Drawing back = conv::Parse(toLocal(host.bytes));
    EXPECT_EQ(back.entry(e)[1] & 0x1f, 1);
    // The record length counts its header dword as well: 135 stored dwords + 1 = 136.
    EXPECT_EQ(le::u16(back.main(e).data()), 136u);
}

TEST_F(RecordConversion, HostSettingsComeFromThe3300ElementAndGoBackInTheTrailer) {
    Store(2, 0, Reals({0, 1, 2.5f, 0, 1}));
    Host host = toHost(conv::PackWorkModel());
    // The trailer's settings element: its position from the root record's
    // slot at byte 132; fill its first entry in host order (big-endian).
    const std::uint32_t slot = be32(host.record(1) + 132);
    ASSERT_EQ(host.type(slot), 3300);
    const std::uint32_t at = host.main(slot);
    // record() gives a const pointer, so its offset is applied to the writable bytes instead.
    std::uint8_t* r = host.bytes.data() + (host.record(at) - host.bytes.data());
    ASSERT_EQ(be32(r), 38u);
    auto putBe = [](std::uint8_t* p, std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
    };
    putBe(r + 8, 1, 4);                                   // settings present
    putBe(r + 12, 1, 4);                                  // the first entry
    putBe(r + 16, std::bit_cast<std::uint64_t>(7.0), 8);  // the entry's first double
    putBe(r + 24, std::bit_cast<std::uint64_t>(2.5), 8);  // its second
    // Twelve doubles fill the 96 bytes from r + 16. On the work-station side the first becomes the
    // integer at HOSTSETTINGS + 4 and the other eleven fill bytes 8 to 95, so this dword lands at
    // byte 96.
    putBe(r + 16 + 96, 0x11223344u, 4);                   // its first dword after the doubles
    const std::uint32_t hostLimit = host.limit();
    const std::vector<std::uint8_t> local = toLocal(host.bytes);
    EXPECT_EQ(le::u32(HOSTSETTINGS), 1u);
    EXPECT_EQ(le::s32(HOSTSETTINGS + 4), 7);
    EXPECT_EQ(std::bit_cast<double>(le::load<std::uint64_t>(HOSTSETTINGS + 8)), 2.5);
    // The dwords after the doubles are not turned: they stay as the image holds them.
    EXPECT_EQ(std::vector<std::uint8_t>(HOSTSETTINGS + 96, HOSTSETTINGS + 100), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
    // Worked through for a limit of 61: 60 / 12 = 5 elements, less the two of the trailer leaves
    // 3, and the expected value is one more, 4.
    EXPECT_EQ(le::u32(local.data() + 264), (hostLimit - 1) / 12 + 1 - 2) << "the two trailer elements are gone";
    // The next drawing sent to the host carries the settings in its trailer.
    const Host again = toHost(local);
    const std::uint8_t* s = again.record(again.main(be32(again.record(1) + 132)));
    EXPECT_EQ(be32(s + 8), 1u);
    EXPECT_EQ(be32(s + 12), 1u);
    EXPECT_EQ(std::bit_cast<double>(std::uint64_t{be32(s + 16)} << 32 | be32(s + 20)), 7.0);
    EXPECT_EQ(std::bit_cast<double>(std::uint64_t{be32(s + 24)} << 32 | be32(s + 28)), 2.5);
}

TEST_F(RecordConversion, RasterImagesTravelWithTheirData) {
    std::vector<std::uint32_t> p(14, 0);
    for (int i = 0; i < 6; ++i) p[static_cast<std::size_t>(i)] = conv::bits(static_cast<float>(i + 1));
    p[6] = 640;
    p[7] = 480;
    p[8] = conv::bits(0.5f);
    p[9] = conv::bits(0.25f);
    // The image code's digits select the extra entry numbered 7, the second of the two built
    // below.
    p[10] = pack(('0' << 8) | '7', 24);  // image code "07", a word
    p[11] = pack(0x55, 3);               // a block handle, a word
    const std::uint16_t e = Store(2005, 0, p);
    ConversionExtra extra;
    extra.count = 2;
    const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const std::int16_t number : {3, 7}) {
        // Each entry is a 256-byte head, with the byte count at 0 and the number at 4, followed by
        // its data. The first starts at 0, the second at 264.
        const std::size_t at = extra.block.size();
        extra.block.resize(at + 256 + 8, 0);
        le::store<std::uint32_t>(extra.block.data() + at, 8);
        le::store<std::int16_t>(extra.block.data() + at + 4, number);
        std::memcpy(extra.block.data() + at + 256, data, 8);
        // Entry 3 gets a different first byte, so taking the wrong entry's data would show in the
        // host record.
        if (number == 3) extra.block[at + 256] = 9;
    }
    const Host host = toHost(conv::PackWorkModel(), &extra);
    const std::uint8_t* r = host.record(host.main(12 * e - 11));
    ASSERT_EQ(be32(r), 21u + 2) << "21 dwords and the eight image bytes";
    EXPECT_EQ(std::vector<std::uint8_t>(r + 84, r + 92), std::vector<std::uint8_t>(data, data + 8));
    ConversionExtra back;
    std::vector<std::uint8_t> local;
    std::int32_t n = 0;
    ASSERT_EQ(DWF_ver_Convert(2, -102, host.bytes, -100, local, n, &back), 0);
    EXPECT_EQ(back.count, 1);
    ASSERT_EQ(local.size(), static_cast<std::size_t>(n) + 256 + 8) << "the extra block follows the image";
    EXPECT_EQ(le::u32(local.data() + n), 8u);
    EXPECT_EQ(le::s16(local.data() + n + 4), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(local.begin() + n + 256, local.end()), std::vector<std::uint8_t>(data, data + 8));
    // The extra block has to be cut off first, so that Parse gets the image alone.
    local.resize(static_cast<std::size_t>(n));
    conv::Drawing d = conv::Parse(local);
    const std::vector<std::uint8_t>& rec = d.main(e);
    EXPECT_EQ(le::u16(rec.data() + 44), ('0' << 8) | '1') << "numbered by the new extra entry";
    EXPECT_EQ(le::u16(rec.data() + 46), 24);
    EXPECT_EQ(le::u16(rec.data() + 48), 0) << "the block handle is not carried";
    EXPECT_EQ(le::u32(rec.data() + 56), 8u) << "the byte count";
    // Without its data the image is not carried, and the loss is said.
    const std::size_t shown = kvdtrdv_status_view().text.size();
    const Host none = toHost(conv::PackWorkModel());
    for (std::uint32_t q = 1; q < none.limit(); q += 12) EXPECT_NE(none.type(q), 2005);
    const std::string said = kvdtrdv_status_view().text.substr(shown);
    EXPECT_NE(said.find("not carried 1 of type 2005"), std::string::npos) << said;
}

// Line pieces of a host fill joined into polylines.
struct FillPieces {
    std::vector<std::uint8_t> record;  // machine order
    // Stores a line by its unit normal, its distance along that normal, and the positions of start
    // and end along its direction. (4,0) to (4,3) gives normal (-1,0), distance -4, start 0 and
    // end 3. The two points must differ, or the division by d has no usable result. A piece takes
    // 1 + 10 + 1 = 12 dwords.
    void line(double sx, double sy, double ex, double ey, std::uint32_t flag = 0) {
        const double dx = ex - sx, dy = ey - sy, d = std::hypot(dx, dy), nx = -dy / d, ny = dx / d;
        const double v[5] = {nx, ny, nx * sx + ny * sy, ny * sx - nx * sy, ny * ex - nx * ey};
        put32(2u << 16);
        for (const double x : v) put64(x);
        put32(flag);
    }
    void put32(std::uint32_t v) {
        const std::size_t at = record.size();
        record.resize(at + 4);
        le::store<std::uint32_t>(record.data() + at, v);
    }
    void put64(double v) {
        const std::size_t at = record.size();
        record.resize(at + 8);
        le::store<std::uint64_t>(record.data() + at, std::bit_cast<std::uint64_t>(v));
    }
};

// Converts a host fill of one loop to the work-station form: the loop's
// polylines as point lists, and the loop's piece count.
std::vector<std::vector<float>> joined(const std::vector<FillPieces>& cases, std::size_t which, std::uint32_t& pieces) {
    FillPieces f;
    // The first two dwords are held free for the record length and the element number, filled in
    // once the pieces are in place.
    f.put32(0);
    f.put32(0);
    f.put32(pack(3, 1));
    for (int i = 0; i < 8; ++i) f.put64(1.0);
    const std::size_t loopAt = f.record.size();
    f.put32(0);
    f.record.insert(f.record.end(), cases[which].record.begin(), cases[which].record.end());
    // The loop length counts its own dword: two lines give 1 + 2 x 12 = 25. With the 3 + 16 = 19
    // dwords ahead of the loop, the record is 44 long.
    const auto loop = static_cast<std::uint32_t>((f.record.size() - loopAt) / 4);
    le::store<std::uint32_t>(f.record.data() + loopAt, loop);
    const auto len = static_cast<std::uint32_t>(f.record.size() / 4);
    le::store<std::uint32_t>(f.record.data(), len);
    le::store<std::uint32_t>(f.record.data() + 4, 1);
    ConversionImage source, target;
    VERCONV.from = -102;
    VERCONV.to = -100;
    // VERCONV now points at locals of this function.
    VERCONV.source = &source;
    VERCONV.target = &target;
    const SourceRecord r{f.record.data(), len, 1, 1, 1};
    NeutralEntryRecord e;
    const std::uint32_t out = DWF_ver_ConvertFill(-102, r, e, 0);
    // Cleared ahead of the early return below, so neither way out leaves VERCONV pointing at
    // images that are gone.
    VERCONV.source = VERCONV.target = nullptr;
    std::vector<std::vector<float>> lines;
    // pieces is left as the caller set it, and an empty list is returned.
    if (out == kNotCarried) return lines;
    const std::uint8_t* t = target.data.data();
    const std::uint32_t head = le::u32(t + 40);
    pieces = head >> 16;
    // Dword 10 holds the loop's length in its low word and the piece count in its high word, and
    // the polylines follow. One of three points takes a count dword and six reals, so p goes from
    // 11 to 18.
    for (std::uint32_t p = 11; p < 10 + (head & 0xffffu);) {
        const std::uint32_t h = le::u32(t + 4 * p), n = h & 0xffffu;
        std::vector<float> pts;
        // Rounded to thousandths, because points worked out from normals and distances may be off
        // in the last digits while the lists are compared exactly.
        for (std::uint32_t i = 0; i < 2 * n; ++i) pts.push_back(std::round(le::f32(t + 4 * (p + 1 + i)) * 1000) / 1000);
        lines.push_back(pts);
        p += 1 + 2 * n;
    }
    return lines;
}

TEST(FillJoins, LinePiecesBecomePolylines) {
    DWF_ver_ResetBlocks();
    std::vector<FillPieces> cases(6);
    cases[0].line(0, 0, 4, 0);  // end to start: one polyline of three points
    cases[0].line(4, 0, 4, 3);
    cases[1].line(0, 0, 4, 0);  // its end meets the first's end
    cases[1].line(4, 3, 4, 0);
    cases[2].line(0, 0, 4, 0);  // its end meets the first's start
    cases[2].line(0, 3, 0, 0);
    cases[3].line(0, 0, 4, 0);  // its start meets the first's start
    cases[3].line(0, 0, 0, 3);
    // The closed square ends on its first point, so four lines give five points and still one
    // piece.
    cases[4].line(0, 0, 4, 0, 1);  // the first drawn from its end; then a square closed
    cases[4].line(4, 0, 4, 4);
    cases[4].line(4, 4, 0, 4);
    cases[4].line(0, 4, 0, 0);
    cases[5].line(0, 0, 4, 0);  // apart: two polylines
    cases[5].line(9, 9, 9, 5);
    // In cases 2 and 3 the second line joins at the first one's start, so the first is walked
    // backwards: from (4,0) through (0,0) to (0,3).
    const std::vector<std::vector<std::vector<float>>> want = {
        {{0, 0, 4, 0, 4, 3}},
        {{0, 0, 4, 0, 4, 3}},
        {{4, 0, 0, 0, 0, 3}},
        {{4, 0, 0, 0, 0, 3}},
        {{0, 0, 4, 0, 4, 4, 0, 4, 0, 0}},
        {{0, 0, 4, 0}, {9, 9, 9, 5}},
    };
    const std::uint32_t wantPieces[] = {1, 1, 1, 1, 1, 2};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Zero before each call, so a fill that is not carried fails on the count too and does not
        // pass with the previous case's value.
        std::uint32_t pieces = 0;
        EXPECT_EQ(joined(cases, i, pieces), want[i]) << "case " << i;
        EXPECT_EQ(pieces, wantPieces[i]) << "case " << i;
    }
    DWF_ver_ResetBlocks();
}

}  // namespace
