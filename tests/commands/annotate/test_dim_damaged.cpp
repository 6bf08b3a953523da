// Damaged dimensions, as a drawing file or a host transfer may bring them:
// the read-back, the rebuild and the finishing steps refuse them with status
// 9 and message 99 (none while quiet), leave every member as stored, read
// nothing outside a record and write no NaN or infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "commands/annotate/dim.h"
#include "commands/annotate/text.h"
#include "store/cgeom.h"
#include "store/geom.h"
#include "store/note.h"
#include "tests/commands/annotate/dim_fixture.h"

namespace {

using dimtest::bits;
using dimtest::linear;
using dimtest::Member;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class DimDamaged : public dimtest::DimTest {
protected:
    // Every member's payload as bits, with its type and subtype.
    static std::vector<std::uint32_t> image(const ElementHandle& dim) {
        // Bits are compared and not floats, because a NaN never equals itself and an untouched
        // damaged record would look changed.
        std::vector<std::uint32_t> out;
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(dim, t, s, f, len);
        // Type goes in the upper half and subtype in the lower, so type 2 with subtype 0 gives
        // 0x20000. The cast to 16 unsigned bits keeps a negative subtype from spilling into the
        // type.
        out.push_back(static_cast<std::uint32_t>(t) << 16 | static_cast<std::uint16_t>(s));
        for (const Member& m : members(dim)) {
            out.push_back(static_cast<std::uint32_t>(m.type) << 16 | static_cast<std::uint16_t>(m.subtype));
            for (float r : m.reals) out.push_back(bits(r));
        }
        return out;
    }

    // Detaches the member before deleting it, so the dimension is left without the member and not
    // with a reference to a deleted element.
    static void remove(const ElementHandle& dim, int slotIndex) {
        MS_ann_CollectMembers(dim);
        ElementHandle h = DIMMEMBERS.slots[slotIndex];
        Status st = 0;
        MS_memb_RemoveMember(dim, h, st);
        MS_elem_DeleteElement(h, st);
    }

    // Collects anew on each call, so the index refers to the given dimension; whatever the shared
    // slots held before is lost.
    static ElementHandle slotOf(const ElementHandle& dim, int i) {
        MS_ann_CollectMembers(dim);
        return DIMMEMBERS.slots[i];
    }

    // Overwrites a single payload word, counted from 0, directly in the store, so values that a
    // build would refuse can be planted.
    static void writeRaw(const ElementHandle& h, int off, float v) {
        const std::uint32_t w = bits(v);
        MS_elem_WriteData(h, 1, off, &w);
    }

    // Builds a dimension along a quarter-turn arc stored as a curve. The segment range and
    // parameters are read back from the stored curve, so the definition covers its whole length.
    // The check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    ElementHandle curveDimension() {
        ElementHandle curve;
        Status st = 0;
        const float arc[8] = {0, 0, 10, 0, 0, 10, 0, static_cast<float>(std::numbers::pi / 2)};
        CON_geom_StoreCurve(arc, curve, st);
        std::int16_t n = 0, first = 0, last = 0;
        float t0 = 0, t1 = 0, closure = 0;
        MS_geom_GetSplineInfo(curve, n, first, t0, last, t1, closure);
        DimensionDefinition d;
        const float w[] = {11, 11, 15, static_cast<float>(first), t0, static_cast<float>(last), t1,
                           static_cast<float>(curve.number)};
        std::memcpy(d.w, w, sizeof w);
        ElementHandle dim;
        ANN_dim_BuildCurveDimension(1, dim, d, st);
        EXPECT_EQ(st, 0);
        return dim;
    }
};

// One way to harm a dimension. `harm` gets a soundly built dimension of the given kind and style
// and alters its stored records.
struct Damage {
    const char* what;
    std::int16_t kind, style;
    std::function<void(const ElementHandle&)> harm;
};

TEST_F(DimDamaged, RefusedWithStatus9AndLeftAsStored) {
    const Damage cases[] = {
        {"the note missing", 2, 1, [](const ElementHandle& d) { remove(d, 4); }},
        {"the dimension line missing", 2, 1, [](const ElementHandle& d) { remove(d, 0); }},
        {"the projected dimension's extension line missing", 2, 9, [](const ElementHandle& d) { remove(d, 2); }},
        {"a value record shorter than its class keeps", 5, 2,
         [](const ElementHandle& d) { MS_ann_TrimValueMember(d, 2, 2); }},
        {"a note payload under 9 words", 2, 1,
         [](const ElementHandle& d) {
             // Replacing the data shortens the record itself: five words remain where the note
             // needs at least 9.
             const std::uint32_t five[5] = {bits(2), 0, 0, 0, 0};
             Status err = 0;
             MS_elem_ReplaceData(slotOf(d, 4), 5, five, err);
         }},
        {"a style outside 1-30", 2, 1,
         [](const ElementHandle& d) {
             // 31 is the first value above the range; the next row takes 0, the first below it.
             std::int16_t s = 31;
             MS_elem_AttrWords(2, d, 1, 1, &s);
         }},
        {"style 0", 2, 1,
         [](const ElementHandle& d) {
             std::int16_t s = 0;
             MS_elem_AttrWords(2, d, 1, 1, &s);
         }},
        {"a dimension line that is no number", 2, 1, [](const ElementHandle& d) { writeRaw(slotOf(d, 0), 2, kNaN); }},
        {"an infinite value", 5, 2, [](const ElementHandle& d) { writeRaw(MS_ann_ValueMember(d), 0, kInf); }},
        {"a range that is no number", 5, 2, [](const ElementHandle& d) { writeRaw(MS_ann_ValueMember(d), 3, kNaN); }},
        {"a note position that is no number", 2, 4, [](const ElementHandle& d) { writeRaw(slotOf(d, 4), 2, kNaN); }},
        {"an extension line that is no number", 2, 1, [](const ElementHandle& d) { writeRaw(slotOf(d, 3), 4, -kInf); }},
        {"an arc of negative radius", 2, 7, [](const ElementHandle& d) { writeRaw(slotOf(d, 0), 2, -5); }},
        {"a line where the arc belongs", 2, 7,
         [](const ElementHandle& d) {
             // Only the type changes to that of a line; the payload still holds the arc's words,
             // so the reader must check the type before it interprets them.
             std::int16_t t = 2;
             MS_elem_AttrWords(2, slotOf(d, 0), 1, 0, &t);
         }},
    };
    for (const bool quiet : {false, true}) {
        for (const Damage& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(quiet ? "quiet" : "interactive");
            dimtest::plainSettings();
            DIMSETTINGS.kind = c.kind;
            // Styles without a layout of their own below keep this linear definition; 9, 7 and 4
            // overwrite its leading words.
            DimensionDefinition d = linear(5, 5);
            if (c.style == 9) {
                const float w[] = {20, 0, 5, 10, 5, 0, 0, 1, 0};
                std::memcpy(d.w, w, sizeof w);
            } else if (c.style == 7) {
                const float w[] = {20, 20, 90, 10, 0, 0, 10, 0, static_cast<float>(std::numbers::pi / 2), 0, 0};
                std::memcpy(d.w, w, sizeof w);
            } else if (c.style == 4) {
                const float w[] = {0, 0, 5, 0, 0, 3, 4};
                std::memcpy(d.w, w, sizeof w);
            }
            const ElementHandle dim = build(c.style, d);
            c.harm(dim);
            // Taken after the harm, so "left as stored" means the damaged state: a refusal must
            // neither repair nor worsen it.
            const std::vector<std::uint32_t> before = image(dim);
            DimensionQuiet = quiet ? 1 : 0;
            // Cleared so that a 99 found afterwards was shown by this rebuild and not by an
            // earlier case.
            MSGCAT.shownNumber = 0;
            float at[2] = {7, 9}, old[2] = {};
            // -1 is neither success nor refusal, so the 9 must have been set by the call.
            Status st = -1;
            ANN_dim_Rebuild(1, dim, at, old, st);
            EXPECT_EQ(st, 9);
            EXPECT_EQ(MSGCAT.shownNumber, quiet ? 0 : 99);
            EXPECT_EQ(image(dim), before) << "left as stored";
            DimensionDefinition back;
            std::int16_t type = 0, style = 0;
            ANN_dim_ReadDefinition(dim, type, style, back, st);
            EXPECT_EQ(st, 9);
            // The flag is global; without this the next case would build its dimension in quiet
            // mode.
            DimensionQuiet = 0;
        }
    }
}

TEST_F(DimDamaged, DamagedCurveCopies) {
    const ElementHandle dim = curveDimension();
    // Word 5 of the copy holds an element number as a plain integer, not as a float. The 0 in the
    // second row is a marker, since the copy's own number is known only at run time.
    const struct {
        const char* what;
        int off;
        std::uint32_t word;
    } cases[] = {{"naming no element", 5, 999}, {"naming itself", 5, 0}, {"an offset that is no number", 4, bits(kNaN)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle copy = slotOf(dim, 0);
        // The original word is kept so that the same dimension can be mended and used for the next
        // case.
        std::uint32_t keep = 0;
        MS_elem_ReadData(copy, 1, c.off, &keep);
        const std::uint32_t w = c.off == 5 && c.word == 0 ? copy.number : c.word;
        MS_elem_WriteData(copy, 1, c.off, &w);
        const std::vector<std::uint32_t> before = image(dim);
        float at[2] = {11, 11}, old[2] = {};
        Status st = -1;
        ANN_dim_Rebuild(1, dim, at, old, st);
        EXPECT_EQ(st, 9);
        EXPECT_EQ(image(dim), before);
        MS_elem_WriteData(copy, 1, c.off, &keep);
        // Success with only that word put back shows that the refusal came from it and left no
        // other change behind.
        ANN_dim_Rebuild(1, dim, at, old, st);
        EXPECT_EQ(st, 0) << "mended, it rebuilds";
    }
}

TEST_F(DimDamaged, TheFinishingStepsReadNothingOutsideARecord) {
    // A dimension cut down to its value record and a short note: every step
    // that takes members from the slots runs on what there is.
    DIMSETTINGS.kind = 5;
    const ElementHandle dim = build(2, linear(5, 5));
    const std::uint32_t three[3] = {bits(2), 0, 0};
    Status err = 0;
    MS_elem_ReplaceData(slotOf(dim, 4), 3, three, err);
    remove(dim, 1);
    // The slots are filled again after the note was cut and a member removed, because the calls
    // below take the note straight from slot 4.
    MS_ann_CollectMembers(dim);
    // All outputs start at 1, so the zero width and height must be written by the call and cannot
    // be leftovers.
    float w = 1, h = 1, pos[2] = {1, 1}, H = 1, p = 1, q = 1, r = 1;
    ANN_dim_TextExtents(DIMMEMBERS.slots[4], w, h, pos, H, p, q, r);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    float corners[8], edges[20], centre[2];
    ANN_text_AnchorPoint(DIMMEMBERS.slots[4], corners, edges, centre);
    Status st = -1;
    ANN_dim_SplitAroundText(2, dim, st);
    ANN_dim_ExtendToText(2, dim, st);
    ANN_dim_ApplyTerminators(2, dim, 1, 1, st);
    // The record begins with a NaN, which must not reach any line or arc; the loop at the end
    // checks this.
    float record[6] = {kNaN, 0, 0, 0, 0, 0};
    ANN_dim_TextLeader(1, dim, record, st);
    ANN_dim_TextLeader(5, dim, record, st);
    EXPECT_EQ(st, 9);
    ANN_dim_TextLeader(7, dim, record, st);
    EXPECT_EQ(st, 9) << "no such mode";
    float previous = 0;
    ANN_dim_SlantExtensionLines(1, dim, 10, previous, st);
    EXPECT_EQ(st, 9);
    for (const Member& m : members(dim)) {
        // Only types 2 and 3, lines and arcs, are checked for finite values.
        if (m.type != 2 && m.type != 3) continue;
        for (float x : m.reals) EXPECT_TRUE(std::isfinite(x));
    }
}

TEST_F(DimDamaged, DefinitionsThatAreNoNumberStoreNothing) {
    // The count of live elements is compared after each refusal, so a member stored before the bad
    // word was noticed would show up.
    const int before = live();
    // An infinite value too: the value record would hold it.
    for (const int word : {0, 1, 2, 3, 5, 7, 8}) {
        SCOPED_TRACE(word);
        DimensionDefinition d = linear(5, 5);
        // Word 2 gets infinity and the others NaN, one bad word at a time, so each must be caught
        // on its own.
        d.w[word] = word == 2 ? kInf : kNaN;
        ElementHandle dim;
        Status st = -1;
        ANN_dim_Build(1, 3015, 1, d, dim, st);
        EXPECT_NE(st, 0);
        EXPECT_EQ(dim.number, 0);
        EXPECT_EQ(live(), before);
    }
}

}  // namespace
