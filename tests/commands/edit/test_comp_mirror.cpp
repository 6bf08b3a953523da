// Mirroring a note so that its text stays readable: the laid-out text's
// centre mirrored (in place and as a copy), the anchor only, and the text
// angle of notes that belong to annotations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/edit/comp.h"
#include "display/textx.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/pack.h"
#include "tests/display/fixture.h"

namespace {

// The mirror line y = 1 (placement {0, 1, 1, 0, 1}).
constexpr float kAxis[5] = {0, 1, 1, 0, 1};

class NoteMirror : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        MS_note_Reset();
    }
    void TearDown() override {
        MS_note_Reset();
        DisplayTest::TearDown();
    }
    // A note "TEXT" at (x, y), 2 high, at angle (tenths of a degree) with
    // alignment code 0.
    static ElementHandle note(float x, float y, std::int16_t angle = 0) {
        std::uint32_t ws[kNoteWorkspaceDwords] = {};
        MS_note_SaveWorkspace(1, ws);
        ws[0] = std::bit_cast<std::uint32_t>(2.0f);
        ws[4] = std::bit_cast<std::uint32_t>(2.0f);
        ws[5] = static_cast<std::uint32_t>(angle);
        ws[10] = 0;
        const float pos[2] = {x, y};
        ElementHandle h;
        Status st = 0;
        MS_note_StoreNote(1, pos, ws, 4, reinterpret_cast<const std::uint8_t*>("TEXT"), h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    static std::vector<float> anchor(const ElementHandle& h) {
        std::uint32_t d[2];
        MS_elem_ReadData(h, 2, 2, d);
        return {std::bit_cast<float>(d[0]), std::bit_cast<float>(d[1])};
    }
    // The angle and alignment of the note's style word.
    static std::pair<int, int> angleOf(const ElementHandle& h) {
        std::uint32_t d = 0;
        MS_elem_ReadData(h, 1, 1, &d);
        std::int16_t v = 0, z = 0, f7 = 0, f8 = 0, f9 = 0, f10 = 0, f11 = 0;
        MS_pack_LineStyleWord(1, d, v, z, f7, f8, f9, f10, f11);
        return {v, f10};
    }
    // The centre of the note's laid-out text in the drawing (horizontal text).
    static std::vector<double> centre(const ElementHandle& h) {
        TextExtentPoints box;
        std::int16_t error = 0;
        DSP_text_ElementExtents(h, box, nullptr, error);
        EXPECT_EQ(error, 0);
        const std::vector<float> a = anchor(h);
        return {a[0] + (box.v[2] + box.v[4]) / 2, a[1] + (box.v[3] + box.v[5]) / 2};
    }
    static std::string text(const ElementHandle& h) {
        std::uint8_t buf[2 * kNoteMaxChars + 2] = {};
        std::int16_t typesub[2] = {}, n = 0;
        Status st = 0;
        MS_note_GetTextInfo(3, h, typesub, nullptr, nullptr, n, buf, st);
        return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
    }
};

TEST_F(NoteMirror, TheTextIsMirroredAboutItsCentreAndStaysReadable) {
    const ElementHandle h = note(3, 4);
    const std::vector<double> before = centre(h);
    ASSERT_GT(before[1], 4.0) << "the text stands above its anchor";
    ElementHandle target;
    Status st = 9;
    EDT_comp_MirrorElement(0, kAxis, h, target, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(target, h);
    const std::vector<double> after = centre(h);
    EXPECT_NEAR(after[0], before[0], 1e-4);
    EXPECT_NEAR(after[1], 2 - before[1], 1e-4) << "the centre mirrored about y = 1";
    EXPECT_EQ(angleOf(h), (std::pair<int, int>{0, 0})) << "a note of its own keeps its angle";
    EXPECT_EQ(text(h), "TEXT");

    // As a copy: the source stays where it was.
    ElementHandle copy;
    EDT_comp_MirrorElement(1, kAxis, h, copy, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(copy.number, h.number);
    EXPECT_NEAR(centre(copy)[1], before[1], 1e-4) << "mirrored back";
    EXPECT_NEAR(centre(h)[1], after[1], 1e-4);
    EXPECT_EQ(text(copy), "TEXT");

    // Modes -2 and -1 move the anchor only.
    const ElementHandle a = note(3, 4);
    EDT_comp_MirrorElement(-2, kAxis, a, target, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(anchor(a), (std::vector<float>{3, -2}));
    EDT_comp_MirrorElement(-1, kAxis, a, copy, st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(copy.number, a.number);
    EXPECT_EQ(anchor(copy), (std::vector<float>{3, 4}));
    EXPECT_EQ(anchor(a), (std::vector<float>{3, -2}));

    // Anything but a note is left alone.
    const ElementHandle line = [] {
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        const float l[5] = {0, 1, 0, 0, 1};
        std::uint32_t d[5];
        std::memcpy(d, l, sizeof d);
        std::uint16_t serial = 0;
        ElementHandle e;
        Status s = 0;
        MS_elem_StoreElement(spec, 5, d, serial, e, s);
        return e;
    }();
    EDT_comp_MirrorElement(0, kAxis, line, target, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(target, line);
}

TEST_F(NoteMirror, NotesOfAnnotationsTakeTheMirroredAngle) {
    // A dimension style whose text follows its line, and one whose text
    // stands horizontal.
    std::int16_t along = 0, level = 0, alongType = 0, levelType = 0;
    for (const std::int16_t type : {3015, 3016, 3019, 3020, 3021}) {
        for (std::int16_t s = 1; s <= 11; ++s) {
            if (MS_dim_SubtypeClass2(1, type, s) == 2) {
                if (!level) level = s, levelType = type;
            } else if (!along) {
                along = s, alongType = type;
            }
        }
    }
    ASSERT_NE(along, 0);
    ASSERT_NE(level, 0);
    struct Case {
        std::int16_t type, subtype, angle;
        std::pair<int, int> want;  // angle, alignment
    };
    const Case cases[] = {
        {alongType, along, 300, {3300, 0}},  // 30 degrees turn to -30
        {alongType, along, 1200, {600, 4}},  // 120 degrees read back along 60, aligned the other way
        {levelType, level, 300, {300, 0}},   // horizontal texts keep theirs
        {3018, 1, 300, {300, 0}},       // and so do labels of subtype 1
        {3018, 4, 300, {3300, 0}},      // a leader label's turns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.subtype << " at " << c.angle);
        const ElementHandle n = note(3, 4, c.angle);
        std::uint16_t serial = 0;
        ElementHandle owner;
        Status st = 0;
        MS_elem_StoreEmptyElement(c.type, c.subtype, 2, serial, owner, st);
        ASSERT_EQ(st, 0);
        const ElementHandle members[2] = {n, ElementHandle{}};
        MS_memb_SetMembers(owner, 1, 0, members, st);
        ASSERT_EQ(st, 0);
        ElementHandle target;
        EDT_comp_MirrorElement(-2, kAxis, n, target, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(angleOf(n), c.want);
        EXPECT_EQ(anchor(n), (std::vector<float>{3, -2}));
    }
}

}  // namespace
