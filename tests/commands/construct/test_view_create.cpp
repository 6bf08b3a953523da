// Option 1 of command 21 on queued events: views by standard orientation
// (turned, mirrored), by typed angles, folded out of the current view on
// either fold side; their records read back; names refused.
#include <string>

#include "commands/construct/view_create.h"
#include "store/heap.h"
#include "tests/commands/construct/view_fixture.h"

namespace contest {
namespace {

class ViewCreation : public ViewTest {
protected:
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F21Views(status);
        return status;
    }
    static ElementHandle Named(const char* name) {
        char n[2] = {name[0], name[1]};
        ElementHandle h;
        Status st = 0;
        MS_model_Select(g_row);
        MS_cont_FindByName(1, n, h, st);
        return st == 0 ? h : ElementHandle{};
    }
    static void ExpectFrame(const ElementHandle& c, const Frame& want, const std::string& what) {
        const Frame got = MatrixOf(c);
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " real " << i;
    }
};

TEST_F(ViewCreation, StandardOrientationsTurnedAndMirrored) {
    struct Case {
        std::vector<std::string> keys;
        const char* name;
        Frame want;
    } cases[] = {
        {{"!fk 3 2"}, "VT", kTop},
        {{"!fk 3 3"}, "VS", kSide},
        // A quarter turn on the sheet: x runs along the front's y.
        {{"!fk 4 2"}, "VQ", {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}},
        // Mirrored: r1's first two and r2's third component change sign.
        {{"!fk 5 2"}, "VM", {1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        MS_cont_SetCurrent(first);
        std::vector<std::string> events = {"!fk 1 1", "!fk 2 3"};
        events.insert(events.end(), c.keys.begin(), c.keys.end());
        for (const char* e : {"!nd", "!nd", "100,0", "!nd"}) events.push_back(e);
        events.push_back(std::string(c.name).substr(1, 1) == "T" ? "vt" : c.name);
        events.push_back("!nd");
        events.push_back("!cmd");
        EXPECT_EQ(Run(events), 1) << c.name;
        const ElementHandle v = Named(c.name);
        ASSERT_NE(v.number, 0) << c.name;
        ExpectFrame(v, c.want, c.name);
        ExpectReals(PlacementOf(v), {100, 0, 1, 0, 1}, c.name);
        EXPECT_EQ(Word(v, kContainerParentWord), first.number) << "derived from the principal";
        EXPECT_EQ(Word(v, kContainerChildrenWord), 0);
    }
    EXPECT_EQ(Word(first, kContainerChildrenWord), 4);
}

TEST_F(ViewCreation, TypedAnglesOriginScaleAndName) {
    MS_cont_SetCurrent(first);
    // The name: taken, reserved in lower case, then one letter completed.
    EXPECT_EQ(Run({"!fk 1 1", "!fk 2 3", "90,0,0", "1,2,3", "50,60", "5000", "ma", "zz", "a", "!nd", "!cmd"}), 1);
    EXPECT_TRUE(Shown("taken by another view"));
    EXPECT_EQ(Named("ZZ").number, 0);
    const ElementHandle v = Named("A1");
    ASSERT_NE(v.number, 0);
    ExpectFrame(v, {1, 0, 0, 0, 0, -1, 0, 1, 0, 1, 2, 3}, "typed");
    ExpectReals(PlacementOf(v), {50, 60, 1, 0, 1000}, "placement");
    // The records as bytes: a 15-dword container (words 24-27), its view and matrix.
    MS_model_Select(g_row);
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(v.number));
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(r)), 15);
    ElementHandle view, matrix;
    MS_cont_GetViewElement(v, view);
    MS_cont_GetMatrixElement(v, matrix);
    EXPECT_EQ(Word(v, kContainerViewWord), view.number);
    EXPECT_EQ(Word(v, kContainerMatrixWord), matrix.number);
    EXPECT_EQ(Word(v, kContainerParentWord), first.number);
    EXPECT_EQ(Word(v, kContainerChildrenWord), 0);
    EXPECT_EQ(Word(first, kContainerChildrenWord), 1);
}

TEST_F(ViewCreation, FoldedViewsOpenTowardsThePositionOnEitherFoldSide) {
    MS_cont_SetCurrent(first);
    const ElementHandle line = StoreCommitted(2, LineThrough(-10, 0, 10, 0));
    const ElementHandle g = StoreCommitted(1, {3, 0});
    struct Case {
        std::int16_t units;
        const char* name;
        Frame want;
        float cos, sin;
    } cases[] = {
        {0, "F2", {0, 1, 0, 0, 0, 1, 1, 0, 0, 3, 0, 0}, 0, 1},
        {300, "F1", {0, -1, 0, 0, 0, 1, -1, 0, 0, 3, 0, 0}, 0, -1},
    };
    MS_model_Select(g_row);
    const std::uint16_t saved = MS_heap_ReadWord(9);
    for (const auto& c : cases) {
        MS_model_Select(g_row);
        MS_heap_WriteWord(9, static_cast<std::uint16_t>(c.units));
        MS_cont_SetCurrent(first);
        EXPECT_EQ(Run({"!fk 1 1", "!loc " + Num(line) + " 0 0", "!loc " + Num(g) + " 3 0", "!pick 30 0", "!nd",
                       c.name, "!nd", "!cmd"}),
                  1);
        const ElementHandle v = Named(c.name);
        ASSERT_NE(v.number, 0) << c.name;
        ExpectFrame(v, c.want, c.name);
        ExpectReals(PlacementOf(v), {30, 0, c.cos, c.sin, 1}, c.name);
        EXPECT_EQ(Word(v, kContainerParentWord), first.number);
    }
    MS_model_Select(g_row);
    MS_heap_WriteWord(9, saved);
}

}  // namespace
}  // namespace contest

namespace contest {
namespace {

class ViewFromLines : public ViewTest {
protected:
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F21Views(status);
        return status;
    }
    static ElementHandle Named(const char* name) {
        char n[2] = {name[0], name[1]};
        ElementHandle h;
        Status st = 0;
        MS_model_Select(g_row);
        MS_cont_FindByName(1, n, h, st);
        return st == 0 ? h : ElementHandle{};
    }
};

TEST_F(ViewFromLines, ThreePointsOrTwoLinesGiveTheFrame) {
    MS_cont_SetCurrent(first);
    // Three typed points: x along the first, the plane through the third.
    EXPECT_EQ(Run({"!fk 1 1", "!fk 2 2", "0,0,0", "1,0,0", "0,0,-1", "200,0", "!nd", "p3", "!nd", "!cmd"}), 1);
    const ElementHandle p3 = Named("P3");
    ASSERT_NE(p3.number, 0);
    const Frame a = MatrixOf(p3);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(a[i], kTop[i], 1e-5f) << i;
    ExpectReals(PlacementOf(p3), {200, 0, 1, 0, 1}, "at the position, along r0, the current view's scale");
    EXPECT_EQ(CurrentContainer().number, first.number) << "the view it was made from is current again";

    // Two lines of the front view at depth 0 (no data keeps it), each
    // running towards the point where they meet, (0, 0, 0): their directions
    // are turned to point away from it, which gives the front frame.
    MS_cont_SetCurrent(first);
    const ElementHandle l1 = StoreCommitted(2, LineThrough(10, 0, 0, 0));
    const ElementHandle l2 = StoreCommitted(2, LineThrough(0, 8, 0, -2));
    EXPECT_EQ(Run({"!fk 1 1", "!fk 2 2", "!loc " + Num(l1) + " 5 0", "!nd", "!loc " + Num(l2) + " 0 1", "!nd",
                   "300,300", "!nd", "ll", "!nd", "!cmd"}),
              1);
    const ElementHandle ll = Named("LL");
    ASSERT_NE(ll.number, 0);
    const Frame b = MatrixOf(ll);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(b[i], kFront[i], 1e-5f) << i;
    ExpectReals(PlacementOf(ll), {300, 300, 1, 0, 1}, "two lines");
    // Lines that meet away from the origin of the model: the frame's origin
    // is where they meet; a scale typed; x along the first line turned by
    // 45 degrees on the sheet.
    MS_cont_SetCurrent(first);
    const ElementHandle l3 = StoreCommitted(2, LineThrough(5, 5, 9, 9));
    const ElementHandle l4 = StoreCommitted(2, LineThrough(5, 5, 1, 9));
    EXPECT_EQ(Run({"!fk 1 1", "!fk 2 2", "!loc " + Num(l3) + " 6 6", "!nd", "!loc " + Num(l4) + " 3 7", "!nd",
                   "10,20", "2", "dd", "!nd", "!cmd"}),
              1);
    const ElementHandle dd = Named("DD");
    ASSERT_NE(dd.number, 0);
    const float s = std::sqrt(0.5f);
    const Frame c = MatrixOf(dd);
    const Frame diagonal = {s, s, 0, -s, s, 0, 0, 0, 1, 5, 5, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(c[i], diagonal[i], 1e-5f) << i;
    ExpectReals(PlacementOf(dd), {10, 20, s, s, 2}, "turned and scaled");
    // Points along one line give no plane: message 62, asked again.
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 1", "!fk 2 2", "0,0,0", "1,0,0", "2,0,0", "!cmd"}), 1);
    ExpectShownSince(from, {"Nothing can be built that way"});
}

}  // namespace
}  // namespace contest
