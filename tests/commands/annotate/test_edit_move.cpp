// Option 2 of command 10 on queued events: the status message of the
// switches, moves typed and copied (a curve with the curves on it), a
// fence-mode move of listed ends, a fill going with the circle it fills, a rotation by a quarter turn, uniform and
// two-factor scales (a circle's numbered item follows it to its curve), and
// a typed value that is no number, a move of an empty selection.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/annotate/edit.h"
#include "store/cgeom.h"
#include "store/curve.h"
#include "store/geom.h"
#include "store/hatch.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/ref.h"
#include "tests/commands/annotate/cmd10_fixture.h"

namespace {

// Tests the transform option in two ways: Option() queues events and runs the whole dialogue,
// while other tests fill the selection and EDITSTATE themselves and call ANN_edit_ApplyTransform
// directly. EDITSTATE is global and keeps its switches between runs, so both ends of a test reset
// it.
class EditMove : public cmd10::Command10 {
protected:
    void SetUp() override {
        Command10::SetUp();
        ANN_edit_ResetTransformState();
    }
    void TearDown() override {
        ANN_edit_ResetTransformState();
        Command10::TearDown();
    }
    static std::vector<float> Ends(const ElementHandle& h) {
        float s[2], e[2], ts[2], te[2];
        Status st = 9;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        EXPECT_EQ(st, 0);
        return {s[0], s[1], e[0], e[1]};
    }
    // Allows 1e-4 per coordinate, for results that pass through float arithmetic; tests that
    // demand exact values compare Ends() directly.
    static void ExpectEnds(const ElementHandle& h, std::vector<float> want, const char* what) {
        const std::vector<float> got = Ends(h);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " word " << i;
    }
    // Option 2 on the events: the line picked into the selection, the
    // origin as reference point, then the events given, then the end.
    std::int16_t Option(const ElementHandle& line, std::vector<std::string> events) {
        // The pick names the element by number, and its position (1, 0) stays the same even for
        // elements that do not pass through it. The first "!nd" ends the picking, the second
        // accepts the origin as reference point.
        std::vector<std::string> all = {"!loc " + std::to_string(line.number) + " 1 0", "!nd", "!nd"};
        all.insert(all.end(), events.begin(), events.end());
        // The option keeps asking for further transforms, so a command event has to end it; that
        // is why callers expect EV_COMMAND as the status.
        all.push_back("!cmd 2");
        Queue(all);
        std::int16_t status = 0;
        ANN_edit_SelectionTransform(status);
        return status;
    }
    int Lines() const {
        int n = 0;
        // Element numbers start at 1; a handle with number 0 means no element.
        for (std::uint16_t i = 1; i < CURMODEL.header.elementLimit; ++i) {
            std::int16_t t = 0, s = 0, f = 0, len = 0;
            MS_elem_GetType(ElementHandle{static_cast<std::uint16_t>(mainRow), i}, t, s, f, len);
            n += t == 2;
        }
        return n;
    }
};

TEST_F(EditMove, TheStatusMessageFollowsTheSwitches) {
    // The call with (1, 0) is the reset. Other calls name a switch counted from 1, while
    // EDITSTATE.sw counts from 0: switch 4, copy mode, is sw[3].
    ANN_edit_SetSwitches(1, 0);
    EXPECT_EQ(EDITSTATE.statusMessage, 42) << "the frame from the container after the reset";
    ANN_edit_SetSwitches(2, 1);
    EXPECT_EQ(EDITSTATE.statusMessage, 50);
    // Fence mode took the message from 42 to 50, and copy mode on top of it takes it to 51. The
    // reset below undoes only the last step.
    ANN_edit_SetSwitches(2, 4);
    EXPECT_EQ(EDITSTATE.statusMessage, 51);
    ANN_edit_SetSwitches(1, 0);
    EXPECT_EQ(EDITSTATE.statusMessage, 50) << "the reset leaves the fence switch";
}

TEST_F(EditMove, ATypedMoveAndACopy) {
    const ElementHandle line = Line(1, 0, 3, 0);
    MS_cont_CommitOrRollback(1);
    EXPECT_EQ(Option(line, {"5,2"}), EV_COMMAND);
    // The typed pair is an offset, not a target: (1, 0) plus (5, 2) gives (6, 2).
    ExpectEnds(line, {6, 2, 8, 2}, "moved");
    EXPECT_EQ(Lines(), 1);

    // Copy mode from the status menu: the copy moves and takes the source's
    // place in the selection.
    MS_sel_ClearSelection();
    // The copy mode key has to come before the typed offset, because the move is made as soon as
    // the offset is read.
    EXPECT_EQ(Option(line, {Key(42, 4), "0,1"}), EV_COMMAND);
    EXPECT_EQ(EDITSTATE.sw[3], 1);
    EXPECT_EQ(Lines(), 2);
    ExpectEnds(line, {6, 2, 8, 2}, "the source stays");
    // The selection now holds the copy, so a further move would act on that and not on the source.
    EXPECT_FALSE(Selected(line));
}

// A copied curve brings the curves on it along: their copies, not the
// sources, are selected afterwards, for a move and for a two-factor scale.
TEST_F(EditMove, ACopiedCurveTakesTheCurvesOnItIntoTheSelection) {
    // The same typed form serves both cases: "0,1" is a move by an offset, "2,1" becomes a pair of
    // scale factors once the scale row has been chosen.
    for (const char* typed : {"0,1", "2,1"}) {
        SCOPED_TRACE(typed);
        MS_sel_ClearSelection();
        std::vector<float> p = curvePayload({{0, 1, 1, 0, 1, 0, 2, 1}});
        p.push_back(0);
        const ElementHandle curve = storeReals(15, 0, p);
        // The offset curve names its base in real 5 of its payload. A real takes two words, so
        // this is word 10, the word read back at the end of the test.
        const ElementHandle offset = storeReals(15, 2, {1, 0, 1, 1, 1.5f, wordBits(curve.number), 0, 0});
        Status st = 9;
        // Enters the offset curve as a dependent of its base, which has to be done before the
        // option runs for the copy to bring it along.
        MS_curve_AddDependent(offset, st);
        ASSERT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        const bool scale = typed[0] == '2';
        std::vector<std::string> events = {Key(42, 4), typed};
        // Puts the scale key between the copy mode key and the typed factors; after the factors it
        // would come too late.
        if (scale) events.insert(events.begin() + 1, Key(39, 5));
        EXPECT_EQ(Option(curve, events), EV_COMMAND);
        EXPECT_FALSE(Selected(curve));
        EXPECT_FALSE(Selected(offset)) << "the source's offset curve leaves the selection";
        std::vector<ElementHandle> sel;
        ElementHandle restart{}, h;
        // Each call returns the selected element after the one passed in. A zero handle starts the
        // walk, and a result with number 0 ends it.
        for (MS_sel_NextSelected(restart, h); h.number != 0; MS_sel_NextSelected(restart, h)) {
            sel.push_back(h);
            restart = h;
        }
        ASSERT_EQ(sel.size(), 2u) << "the copy and the curve on it";
        ElementHandle copy, onCopy;
        // Tells the two apart by subtype, 2 being the offset curve, so the test does not depend on
        // their order in the selection.
        for (const ElementHandle& e : sel) {
            std::int16_t t = 0, sub = 0, f = 0, len = 0;
            MS_elem_GetType(e, t, sub, f, len);
            ASSERT_EQ(t, 15);
            (sub == 2 ? onCopy : copy) = e;
        }
        // Two elements of the same subtype would leave one of these handles at zero, so both are
        // checked before use.
        ASSERT_NE(copy.number, 0);
        ASSERT_NE(onCopy.number, 0);
        std::uint16_t base = 0;
        MS_elem_ReadWords(onCopy, 1, 10, &base);
        // Had the word been copied unchanged, it would still name the source curve.
        EXPECT_EQ(base, copy.number) << "the selected offset curve lies on the copy";
    }
}

TEST_F(EditMove, AFenceModeMoveMovesOnlyTheListedEnds) {
    const ElementHandle line = Line(0, 0, 10, 0), other = Line(0, 5, 10, 5);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_sel_AddElement(line), 0);
    ASSERT_EQ(MS_sel_AddElement(other), 0);
    // Lists end 2 of the first line only. The other line is selected but not listed, and so moves
    // as a whole.
    FENCESELECTION.entries[0] = {line, 2};
    FENCESELECTION.count = 1;
    // Set directly instead of through a fence dialogue; the reset in the next call leaves this
    // switch on.
    EDITSTATE.sw[0] = 1;
    ANN_edit_SetSwitches(1, 0);
    EDITSTATE.offset[0] = 0;
    EDITSTATE.offset[1] = 5;
    Status st = 9;
    // Transform 1 is the move and takes EDITSTATE.offset; transform 2, used further down, is the
    // rotation and takes EDITSTATE.angle.
    ANN_edit_ApplyTransform(1, st);
    EXPECT_EQ(st, 0);
    // End 1 stays at (0, 0), and end 2 goes from (10, 0) to (10, 5).
    ExpectEnds(line, {0, 0, 10, 5}, "stretched");
    ExpectEnds(other, {0, 10, 10, 10}, "moved whole");
}

TEST_F(EditMove, AFillGoesWithTheBoundaryItWasMadeOf) {
    const ElementHandle circle = storeReals(3, 0, {10, 0, 2, 0, 6.2831853f});
    // Four points of the circle about (10, 0) with radius 2, a quarter turn apart. The second loop
    // has no point on the circle.
    const float onCircle[8] = {12, 0, 10, 2, 8, 0, 10, -2};
    const float elsewhere[6] = {0, 0, 1, 0, 0, 1};
    ElementHandle inside, apart;
    Status err = 9;
    MS_hatch_AddBoundaryLoop(1, 4, 1, onCircle, inside, err);
    ASSERT_EQ(err, 0);
    MS_hatch_AddBoundaryLoop(1, 3, 1, elsewhere, apart, err);
    ASSERT_EQ(err, 0);
    MS_cont_CommitOrRollback(1);
    // Only the circle is selected. The fill has to follow through its boundary, without being
    // picked.
    ASSERT_EQ(MS_sel_AddElement(circle), 0);
    ANN_edit_SetSwitches(1, 0);
    EDITSTATE.offset[0] = 5;
    EDITSTATE.offset[1] = -1;
    Status st = 9;
    ANN_edit_ApplyTransform(1, st);
    EXPECT_EQ(st, 0);
    // Reads a fill's n loop points as x, y pairs, so the buffer holds 2n reals. The count is
    // checked as well, so that a loop that lost points is noticed.
    const auto loop = [](const ElementHandle& f, int n) {
        std::vector<float> p(static_cast<std::size_t>(2 * n));
        std::int16_t count = 0;
        Status e = 9;
        MS_elem_GetListPoint(1, count, p.data(), n, f, e);
        EXPECT_EQ(e, 0);
        EXPECT_EQ(count, n);
        return p;
    };
    // Exact comparison is possible because the coordinates and the offset are small whole numbers,
    // which float holds without rounding: (12, 0) plus (5, -1) is (17, -1).
    EXPECT_EQ(loop(inside, 4), (std::vector<float>{17, -1, 15, 1, 13, -1, 15, -3})) << "the fill went with its circle";
    EXPECT_EQ(loop(apart, 3), (std::vector<float>{0, 0, 1, 0, 0, 1})) << "a fill of other elements stays";
    float c[3];
    ASSERT_EQ(MS_elem_ReadData(circle, 3, 0, reinterpret_cast<std::uint32_t*>(c)), 0);
    // The centre moved by the offset and the radius is still 2.
    EXPECT_EQ(std::vector<float>(c, c + 3), (std::vector<float>{15, -1, 2}));
}

TEST_F(EditMove, AQuarterTurnIsExact) {
    const ElementHandle line = Line(1, 0, 2, 0);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_sel_AddElement(line), 0);
    ANN_edit_SetSwitches(1, 0);
    // The angle is in radians. Rounded to float, a quarter turn has a cosine of about -4e-8 and
    // not 0.
    EDITSTATE.angle = static_cast<float>(std::acos(-1.0) / 2);
    Status st = 9;
    ANN_edit_ApplyTransform(2, st);
    EXPECT_EQ(st, 0);
    const std::vector<float> e = Ends(line);
    // Checked without a tolerance, so a remainder of that size in x would fail the test: (1, 0)
    // must land on (0, 1) exactly.
    EXPECT_EQ(e, (std::vector<float>{0, 1, 0, 2}));
}

// The factors act about the reference point, here the origin, so each coordinate is simply
// multiplied: with "2,1" the end (2, 2) goes to (4, 2).
TEST_F(EditMove, ScaleFactors) {
    struct Case {
        const char* typed;
        std::vector<float> ends;
    } const cases[] = {
        {"2", {2, 2, 4, 4}},
        {"3,3", {3, 3, 6, 6}},      // two equal factors: uniform
        {"2,1", {2, 1, 4, 2}},      // two factors: x and y
        {"-1,2", {-1, 2, -2, 4}},   // a negative factor writes no NaN
    };
    for (const Case& c : cases) {
        const ElementHandle line = Line(1, 1, 2, 2);
        MS_cont_CommitOrRollback(1);
        // The selection outlives a run of the option, so the line of the previous case would
        // otherwise be scaled again.
        MS_sel_ClearSelection();
        EXPECT_EQ(Option(line, {Key(39, 5), c.typed}), EV_COMMAND) << c.typed;
        ExpectEnds(line, c.ends, c.typed);
    }
}

TEST_F(EditMove, ACircleScaledByTwoFactorsBecomesACurve) {
    // A full circle about (2, 1). Unequal factors make it an ellipse, which an element of type 3,
    // with its single radius, cannot hold.
    const ElementHandle circle = storeReals(3, 0, {2, 1, 1, 0, 6.2831853f});
    std::int16_t colour = 7;
    // Mode 2 writes one attribute word, number 4; mode 0 below reads the same word from the curve,
    // to show that the value 7 was carried over.
    MS_elem_AttrWords(2, circle, 1, 4, &colour);
    MS_cont_CommitOrRollback(1);
    EXPECT_EQ(Option(circle, {Key(39, 5), "2,1"}), EV_COMMAND);
    Status gone = 0;
    MS_elem_CheckHandle(circle, gone);
    // A nonzero status means the handle no longer names an element. The status starts at 0, so a
    // check that wrote nothing would fail here.
    EXPECT_NE(gone, 0) << "the circle is replaced";
    ElementHandle restart{}, curve;
    // The option does not return the new element's handle, so it is taken from the selection,
    // starting from a zero handle.
    MS_sel_NextSelected(restart, curve);
    std::int16_t t = 0, sub = 0, f = 0, len = 0;
    MS_elem_GetType(curve, t, sub, f, len);
    ASSERT_EQ(t, 15) << "the selection holds the curve";
    std::int16_t attr = 0;
    MS_elem_AttrWords(0, curve, 1, 4, &attr);
    EXPECT_EQ(attr, 7) << "the circle's appearance";
    const std::vector<float> e = Ends(curve);
    // The curve starts where the circle did, at angle 0: the centre (2, 1) plus the radius 1 gives
    // (3, 1).
    EXPECT_NEAR(e[0], 6, 1e-3) << "(3, 1) scaled by (2, 1)";
    EXPECT_NEAR(e[1], 1, 1e-3);
}

// A numbered item that lists the circle lists the curve that replaces it,
// in the circle's place; in copy mode as well, where the circle stays.
TEST_F(EditMove, ANumberedItemFollowsTheCircleToItsCurve) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy mode" : "in place");
        MS_sel_ClearSelection();
        // The points on either side of the circle show whether its replacement keeps the order of
        // the list.
        const ElementHandle before = Point(0, 0), circle = storeReals(3, 0, {2, 1, 1, 0, 6.2831853f}),
                            after = Point(5, 5);
        std::uint16_t serial = 0;
        ElementHandle item;
        Status st = 9;
        MS_elem_StoreEmptyElement(3012, 0, 16, serial, item, st);
        ASSERT_EQ(st, 0);
        const ElementHandle members[3] = {before, circle, after};
        MS_memb_SetMembers(item, 3, 0, members, st);
        ASSERT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        std::vector<std::string> events = {Key(39, 5), "2,1"};
        // Copy mode is switched on ahead of the scale row, so it already holds when the factors
        // are read.
        if (copy) events.insert(events.begin(), Key(42, 4));
        EXPECT_EQ(Option(circle, events), EV_COMMAND);
        ElementHandle restart{}, curve;
        MS_sel_NextSelected(restart, curve);
        std::int16_t t = 0, sub = 0, f = 0, len = 0;
        MS_elem_GetType(curve, t, sub, f, len);
        ASSERT_EQ(t, 15) << "the selection holds the curve";
        // One slot more than the item has members: the fourth must come back as zero, which shows
        // that the curve was not added next to the circle.
        ElementHandle now[4];
        MS_memb_ReadMemberHandles(item, 4, 0, now);
        EXPECT_EQ(now[0], before);
        EXPECT_EQ(now[1], curve) << "the curve in the circle's place";
        EXPECT_EQ(now[2], after);
        EXPECT_EQ(now[3].number, 0) << "the circle is no longer listed";
        Status gone = 0;
        MS_elem_CheckHandle(circle, gone);
        // Status 0 means the circle still exists, which is right in copy mode and wrong in place.
        EXPECT_EQ(gone == 0, copy) << "only a copy keeps the circle";
        ElementHandle refs[1];
        // Membership is stored in both directions. A curve that is in the list but does not refer
        // back to its item would pass the checks above and fail here.
        MS_ref_ReadBackReferences(curve, 1, 0, refs);
        EXPECT_EQ(refs[0], item) << "the curve knows its item";
    }
}

TEST_F(EditMove, ReferencePointsOfElements) {
    // The same five reals as a circle's payload, centre (4, 3) and radius 2, but stored as a
    // curve, so the centre has to be found from the conic.
    const float arc[5] = {4, 3, 2, 0, 6.2831853f};
    ElementHandle conic;
    Status cs = 9;
    CON_geom_StoreCurveFromRecord(arc, conic, cs);
    ASSERT_EQ(cs, 0);
    struct Case {
        const char* what;
        ElementHandle h;
        Status status;
        float x, y;
    } const cases[] = {
        {"point", Point(1, 2), 0, 1, 2},
        {"circle", storeReals(3, 0, {5, 6, 1, 0, 1}), 0, 5, 6},
        {"conic curve: its centre", conic, 0, 4, 3},
        {"polyline", storeReals(21, 0, polylinePayload({0, 0, 1, 1})), 1, 0, 0},
    };
    for (const Case& c : cases) {
        float p[2] = {};
        Status st = 9;
        ANN_edit_ElementRefPoint(c.h, p, st);
        EXPECT_EQ(st, c.status) << c.what;
        // The polyline has no reference point and gives status 1; its point is then not looked at.
        if (st != 0) continue;
        EXPECT_NEAR(p[0], c.x, 1e-4) << c.what;
        EXPECT_NEAR(p[1], c.y, 1e-4) << c.what;
    }
}

// Runs of blanks as one.
std::string Collapsed(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// A rotation about the origin by a typed angle, then by the angle from a
// point's direction to a line turned to the side indicated (either side).
TEST_F(EditMove, RotationsTypedAndFromALine) {
    // The sine and cosine of 45 degrees: the line's ends at distances 1 and 3 turn to (s, s) and
    // (3s, 3s).
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* what;
        std::vector<std::string> events;  // after the row key
        std::vector<float> ends;
        const char* shown;
    };
    // Seen from the origin this point lies at 0 degrees and the diagonal at 45, so the angle
    // between them is 45. A side indicated at (-4, -5) selects the opposite direction, 225
    // degrees, which turns (1, 0) to (-s, -s).
    const ElementHandle p = Point(2, 0);
    const ElementHandle diagonal = Line(0, 0, 5, 5);
    MS_cont_CommitOrRollback(1);
    // In the second case 30.5 degrees is 0.532325 radians, and half a degree is shown as 30
    // minutes.
    const Case cases[] = {
        {"typed 90 degrees", {"90"}, {0, 1, 0, 3}, "Angle 90 deg 0 min 0 sec"},
        {"typed 30.5 degrees", {"30.5"}, {std::cos(0.532325f), std::sin(0.532325f), 3 * std::cos(0.532325f),
                                          3 * std::sin(0.532325f)}, "Angle 30 deg 30 min 0 sec"},
        {"to the diagonal on its upper side", {"!loc " + std::to_string(p.number) + " 2 0",
                                               "!loc " + std::to_string(diagonal.number) + " 2 2", "!pick 4 5"},
         {s, s, 3 * s, 3 * s}, "Angle 45 deg 0 min 0 sec"},
        {"to the diagonal on its lower side", {"!loc " + std::to_string(p.number) + " 2 0",
                                               "!loc " + std::to_string(diagonal.number) + " 2 2", "!pick -4 -5"},
         {-s, -s, -3 * s, -3 * s}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle line = Line(1, 0, 3, 0);
        MS_cont_CommitOrRollback(1);
        MS_sel_ClearSelection();
        std::vector<std::string> events = {Key(39, 4)};
        events.insert(events.end(), c.events.begin(), c.events.end());
        // The echo gathers the output of all the runs, so only the part written after this
        // position belongs to this case.
        const std::size_t from = Echoed().size();
        EXPECT_EQ(Option(line, events), EV_COMMAND);
        ExpectEnds(line, c.ends, c.what);
        const std::string shown = Collapsed(Echoed().substr(from));
        // Each run has to start from angle 0, which is why the transform state is reset at the end
        // of the loop.
        EXPECT_NE(shown.find("Angle 0 deg 0 min 0 sec"), std::string::npos) << "the angle at the start\n" << shown;
        // A case without an expected text checks the geometry only.
        if (c.shown) {
            EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        }
        ANN_edit_ResetTransformState();
    }
}

// A move along a line: the distance typed (times the frame's scale), the
// side from the feet of the reference point and of the position.
TEST_F(EditMove, AMoveAlongALine) {
    // The line to move along is the y axis from 0 to 10, so the moves below change y only.
    const ElementHandle upright = Line(0, 0, 0, 10);
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        float side[2];
        std::vector<float> ends;
    } const cases[] = {
        {"up", {5, 8}, {1, 2, 3, 2}},
        {"down", {5, -8}, {1, -2, 3, -2}},
    };
    // The side comes from the foot of the indicated position on the line: (5, 8) falls on (0, 8),
    // above the reference point at the origin, and (5, -8) falls below it. Only the direction
    // counts; the distance stays 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle line = Line(1, 0, 3, 0);
        MS_cont_CommitOrRollback(1);
        MS_sel_ClearSelection();
        char side[64];
        std::snprintf(side, sizeof side, "!pick %g %g", c.side[0], c.side[1]);
        const std::size_t from = Echoed().size();
        // The distance 0 is typed first to be refused; the option must ask again and then take the
        // 2.
        EXPECT_EQ(Option(line, {"!loc " + std::to_string(upright.number) + " 0 5", "0", "2", side}), EV_COMMAND);
        ExpectEnds(line, c.ends, c.what);
        const std::string shown = Collapsed(Echoed().substr(from));
        for (const char* m : {"Along the line: type the distance", "The distance must be above 0",
                              "Along the line: indicate the side", "Distance 2", "Moved along the line"})
            EXPECT_NE(shown.find(m), std::string::npos) << m << "\n" << shown;
        ANN_edit_ResetTransformState();
    }
}

TEST_F(EditMove, ATypedValueThatIsNoNumberIsAskedAgain) {
    const ElementHandle line = Line(1, 0, 3, 0);
    MS_cont_CommitOrRollback(1);
    // 1e40 is beyond the largest float, about 3.4e38, so the entry has to be refused before it
    // reaches the coordinates.
    EXPECT_EQ(Option(line, {"1e40,1", "1,1"}), EV_COMMAND);
    EXPECT_EQ(Count(Echoed(), "That value is no number"), 1);
    // Only the offset (1, 1) was applied: (1, 0) went to (2, 1).
    ExpectEnds(line, {2, 1, 4, 1}, "the second entry moved it");
}

// A click that missed leaves the selection empty: the typed move is
// refused with a message (not "Moved"), and nothing changes; once the line
// is selected the same move is made.
TEST_F(EditMove, AMoveOfNothingSelectedSaysSoAndChangesNothing) {
    const ElementHandle line = Line(1, 0, 3, 0);
    MS_cont_CommitOrRollback(1);
    // The same events as Option() queues, but without the pick.
    Queue({"!nd", "!nd", "5,2", "!cmd 2"});
    std::int16_t status = 0;
    ANN_edit_SelectionTransform(status);
    EXPECT_EQ(status, EV_COMMAND);
    EXPECT_EQ(Count(Echoed(), "line 1: Nothing is selected: choose Select and indicate the elements first"), 1)
        << Echoed();
    // The refusal alone is not enough: no message may claim a move as well.
    EXPECT_EQ(Count(Echoed(), "Moved;"), 0) << Echoed();
    ExpectEnds(line, {1, 0, 3, 0}, "not moved");
    // The same offset works once the line is picked, so the refusal came from the empty selection
    // and not from the entry.
    EXPECT_EQ(Option(line, {"5,2"}), EV_COMMAND);
    ExpectEnds(line, {6, 2, 8, 2}, "moved once selected");
}

}  // namespace

namespace {

// Stretches dimensions through the fence walk itself, without events. The results are read in
// three places that must agree: the stored value, the definition's measured points and the text of
// the note.
class StretchDimension : public cmd10::Command10 {
protected:
    // Stretches the dimension's listed end by (dx, dy) through the fence walk.
    static void Stretch(const ElementHandle& dim, std::int16_t end, double dx, double dy) {
        // Also expected to give 0 when the dimension is already selected, as happens when a test
        // stretches it twice.
        ASSERT_EQ(MS_sel_AddElement(dim), 0);
        FENCESELECTION.entries[0] = {dim, end};
        FENCESELECTION.count = 1;
        // Two placements with the same direction and scale, whose origins differ by (dx, dy):
        // going from the first to the second is a plain shift.
        const double from[5] = {0, 0, 1, 0, 1}, to[5] = {dx, dy, 1, 0, 1};
        Status st = 9;
        // The first argument is the copy mode: 0 stretches the dimension itself.
        ANN_edit_StretchFenceEnds(0, from, to, st);
        EXPECT_EQ(st, 0);
    }
    static DimensionDefinition Definition(const ElementHandle& dim) {
        DimensionDefinition def;
        std::int16_t type = 0, style = 0;
        Status st = 9;
        ANN_dim_ReadDefinition(dim, type, style, def, st);
        EXPECT_EQ(st, 0);
        return def;
    }
};

TEST_F(StretchDimension, AHorizontalDimensionGrowsByTheStretch) {
    const ElementHandle dim = build(1, dimtest::linear(5, 5));
    MS_cont_CommitOrRollback(1);
    Stretch(dim, 2, 5, 0);
    // The dimension measured 10, from (0, 0) to (10, 0); with the second point at (15, 0) it
    // measures 15.
    EXPECT_FLOAT_EQ(dimtest::real(valueWords(dim).at(0)), 15.0f);
    const DimensionDefinition d = Definition(dim);
    EXPECT_NEAR(d.w[5], 15, 1e-4) << "the second measured point moved";
    EXPECT_NEAR(d.w[3], 0, 1e-4) << "the first stayed";
    // Fills the global member slots from this dimension. It is called again after each stretch,
    // before slot 4, the note, is read.
    MS_ann_CollectMembers(dim);
    EXPECT_NE(noteText(DIMMEMBERS.slots[4]).find("15.00"), std::string::npos) << noteText(DIMMEMBERS.slots[4]);

    // The decimals shown stay when the precision setting is another; a
    // vertical move of the same end leaves the x extent as it is.
    DIMSETTINGS.lengthPrecision = 4;
    // Only the 0.5 in x counts for a horizontal dimension: 15 becomes 15.5, whatever the 7 in y.
    Stretch(dim, 2, 0.5, 7);
    EXPECT_NEAR(dimtest::real(valueWords(dim).at(0)), 15.5f, 1e-4);
    MS_ann_CollectMembers(dim);
    const std::string text = noteText(DIMMEMBERS.slots[4]);
    EXPECT_NE(text.find("15.50"), std::string::npos) << text;
    // "15.50" is also found within "15.5000", so this second search is what proves that the
    // setting of 4 decimals was not used.
    EXPECT_EQ(text.find("15.500"), std::string::npos) << text;
}

// A note shown without a decimal point takes the length precision.
TEST_F(StretchDimension, ANoteWithoutADecimalPointTakesThePrecision) {
    // Has to be set before the dimension is built, so that its note reads "10" with no decimals to
    // keep.
    DIMSETTINGS.lengthPrecision = 0;
    const ElementHandle dim = build(1, dimtest::linear(5, 5));
    MS_cont_CommitOrRollback(1);
    MS_ann_CollectMembers(dim);
    // The literal is split because a hex escape takes in all the hex digits after it: in one
    // piece, the digits 1 and 0 would become part of the escape.
    ASSERT_EQ(noteText(DIMMEMBERS.slots[4]), "\xFF" "10\xFF");
    DIMSETTINGS.lengthPrecision = 3;
    Stretch(dim, 2, 2, 0);
    MS_ann_CollectMembers(dim);
    EXPECT_EQ(noteText(DIMMEMBERS.slots[4]), "\xFF" "12.000\xFF");
}

// In copy mode the stretch works on a copy of the dimension: the copy is
// stretched and takes the dimension's place in the selection; the
// dimension stays as it was.
TEST_F(StretchDimension, ACopyIsStretchedAndTheDimensionStays) {
    const ElementHandle dim = build(1, dimtest::linear(5, 5));
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_sel_AddElement(dim), 0);
    FENCESELECTION.entries[0] = {dim, 2};
    FENCESELECTION.count = 1;
    const double from[5] = {0, 0, 1, 0, 1}, to[5] = {5, 0, 1, 0, 1};
    Status st = 9;
    // With copy mode on, the fence entry still names the source, but the shift has to land on the
    // copy.
    ANN_edit_StretchFenceEnds(1, from, to, st);
    EXPECT_EQ(st, 0);
    EXPECT_FLOAT_EQ(dimtest::real(valueWords(dim).at(0)), 10.0f) << "the dimension stays";
    std::vector<ElementHandle> dims;
    // The call returns no handle for the copy, so all dimensions of type 3015 in the container are
    // gathered; exactly two are expected.
    for (std::uint16_t i = 1; i < CURMODEL.header.elementLimit; ++i) {
        const ElementHandle h{static_cast<std::uint16_t>(mainRow), i};
        std::int16_t t = 0, sub = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, sub, f, len);
        if (t == 3015) dims.push_back(h);
    }
    ASSERT_EQ(dims.size(), 2u);
    // Whichever of the two is not the source is the copy; their order is not relied on.
    const ElementHandle copy = dims[0] == dim ? dims[1] : dims[0];
    EXPECT_FLOAT_EQ(dimtest::real(valueWords(copy).at(0)), 15.0f) << "the copy is stretched";
    MS_ann_CollectMembers(copy);
    // The note was rewritten with the copy's value, 10 plus 5.
    EXPECT_EQ(noteText(DIMMEMBERS.slots[4]), "\xFF" "15.00\xFF");
}

TEST_F(StretchDimension, AnAlignedDimensionTurnsWithItsPoints) {
    const ElementHandle dim = build(3, dimtest::linear(5, 5));
    MS_cont_CommitOrRollback(1);
    Stretch(dim, 2, 0, 10);  // (10, 0) to (10, 10)
    // The measured points are now (0, 0) and (10, 10), and an aligned dimension measures the
    // distance between them, about 14.14.
    EXPECT_NEAR(dimtest::real(valueWords(dim).at(0)), std::sqrt(200.0f), 1e-3);
    const DimensionDefinition d = Definition(dim);
    // Words 7 and 8 hold a unit vector at right angles to the measured line: that line now runs at
    // 45 degrees, so the vector points to 135 degrees.
    EXPECT_NEAR(d.w[7], -std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(d.w[8], std::sqrt(0.5f), 1e-4);
}

}  // namespace
