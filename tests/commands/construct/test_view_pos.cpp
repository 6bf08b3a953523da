// Options 7 and 8 of command 21 on queued events: rescaling a view about
// its origin or a picked point, refused scales, and moving and turning a
// view with its quarter-turn snapping; the placement written back as bytes.
#include <cmath>
#include <numbers>
#include <string>

#include "commands/construct/view_pos.h"
#include "tests/commands/construct/view_fixture.h"

namespace contest {
namespace {

class ViewPlacement : public ViewTest {
protected:
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F21Views(status);
        return status;
    }
    static std::vector<float> PlacementOf(const ElementHandle& c) {
        ElementHandle v;
        MS_cont_GetViewElement(c, v);
        std::vector<float> r(5);
        std::uint32_t raw[5] = {};
        MS_elem_ReadData(v, 5, 0, raw);
        std::memcpy(r.data(), raw, sizeof raw);
        return r;
    }
    static std::vector<float> Reals(const ElementHandle& h, int n) {
        std::vector<float> r(static_cast<std::size_t>(n));
        std::vector<std::uint32_t> raw(static_cast<std::size_t>(n));
        MS_elem_ReadData(h, n, 0, raw.data());
        std::memcpy(r.data(), raw.data(), raw.size() * 4);
        return r;
    }
};

TEST_F(ViewPlacement, ScaleAboutTheOriginIsHeldAt1000) {
    MS_cont_SetCurrent(first);
    const ElementHandle p = StoreCommitted(1, {2, 3});
    // A single view: option 8 by its key from the option prompt.
    EXPECT_EQ(Run({"!fk 1 8", "5000", "!cmd"}), 1);
    ExpectReals(PlacementOf(first), {0, 0, 1, 0, 1000}, "placement");
    ExpectReals(Reals(p, 2), {2000, 3000}, "scaled about the view's origin", 1e-2f);
}

TEST_F(ViewPlacement, ScaleAboutAPickedPointKeepsItAndTheContentsInTheirViewCoordinates) {
    const ElementHandle v = MakeView("VB", kTop, {10, 0, 1, 0, 2}, first);
    const ElementHandle p = StoreCommitted(1, {14, 4});  // view (2, 2)
    const ElementHandle q = StoreCommitted(1, {12, 2});  // view (1, 1)
    ASSERT_EQ(CurrentContainer().number, v.number);
    // From selection: the key of option 8, the fixed point, the new scale.
    EXPECT_EQ(Run({"!fk 1 8", "!loc " + Num(p) + " 14 4", "4", "!cmd"}), 1);
    const auto pl = PlacementOf(v);
    // The origin moves away from P by the ratio 2: (14, 4) + ((10, 0) - (14, 4)) 2.
    ExpectReals(pl, {6, -4, 1, 0, 4}, "placement");
    ExpectReals(Reals(p, 2), {14, 4}, "the fixed point stays");
    ExpectReals(Reals(q, 2), {10, 0}, "scaled about P");
    // Both map from their view coordinates through the new placement.
    for (const auto& [h, local] : {std::pair{p, std::array<float, 2>{2, 2}}, std::pair{q, std::array<float, 2>{1, 1}}}) {
        float sheet[2];
        MS_geom_TransformPoint(1, pl.data(), local.data(), sheet);
        ExpectReals(Reals(h, 2), {sheet[0], sheet[1]}, "view coordinates kept");
    }
}

TEST_F(ViewPlacement, RefusedScalesLeaveTheView) {
    MS_cont_SetCurrent(first);
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 8", "0", "-3", "0.00001", "!cmd"}), 1);
    ExpectShownSince(from, {"That scale is refused"});
    ExpectReals(PlacementOf(first), {0, 0, 1, 0, 1}, "unchanged");
}

TEST_F(ViewPlacement, MovingSnapsANearQuarterTurnAndKeepsThePlaceWithoutOffsets) {
    const double a = 89.9999 * std::numbers::pi / 180;
    const ElementHandle v =
        MakeView("VB", kTop, {10, 0, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 1}, first);
    const ElementHandle ref = StoreCommitted(1, {10, 0});
    const ElementHandle q = StoreCommitted(1, {10, 1});
    ASSERT_EQ(CurrentContainer().number, v.number);
    EXPECT_EQ(Run({"!fk 1 7", "!loc " + Num(ref) + " 10 0", "!nd", "!nd", "!cmd"}), 1);
    const auto pl = PlacementOf(v);
    EXPECT_EQ(pl[2], 0.0f);
    EXPECT_EQ(pl[3], 1.0f);
    ExpectReals({pl[0], pl[1], pl[4]}, {10, 0, 1}, "in place");
    ExpectReals(Reals(q, 2), {10, 1}, "contents in place", 1e-3f);
}

TEST_F(ViewPlacement, MovingByOffsetsAndATypedTurn) {
    const ElementHandle v = MakeView("VB", kTop, {10, 0, 1, 0, 2}, first);
    const ElementHandle ref = StoreCommitted(1, {10, 0});
    const ElementHandle q = StoreCommitted(1, {12, 0});  // view (1, 0)
    ASSERT_EQ(CurrentContainer().number, v.number);
    // Offsets in view units: (3, 1) times the scale 2 on the sheet; then a
    // turn of 90 degrees about the reference point.
    EXPECT_EQ(Run({"!fk 1 7", "!loc " + Num(ref) + " 10 0", "3", "1", "!cmd"}), 1);
    ExpectReals(PlacementOf(v), {16, 2, 1, 0, 2}, "moved");
    ExpectReals(Reals(q, 2), {18, 2}, "contents moved");
    const ElementHandle moved = ref;
    EXPECT_EQ(Run({"!fk 1 7", "!nd", "!loc " + Num(moved) + " 16 2", "90", "!nd", "!nd", "!cmd"}), 1);
    const auto pl = PlacementOf(v);
    ExpectReals(pl, {16, 2, 0, 1, 2}, "turned", 1e-5f);
    ExpectReals(Reals(q, 2), {16, 4}, "contents turned about the reference", 1e-4f);
}

}  // namespace
}  // namespace contest
