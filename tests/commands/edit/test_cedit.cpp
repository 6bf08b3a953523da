// Editing curves (option 3) and converting them (option 5): every operation
// with its undo and redo, the offset curves that follow, the places of a
// curve in items and records, and damaged curves.
#include "tests/commands/edit/curve_fixture.h"

#include <numbers>

#include "store/attr.h"
#include "store/curve.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/elem_sec.h"

using namespace curvetest;

namespace {

using Op = void (*)(CurveEditState&, std::int16_t&);

// Four points in a zigzag make three spans, so the stored payload has 7 + 10 * 3 = 37 reals. The
// sizes 17, 27 and 37 and the marker numbers used in the tests below follow from this.
const std::vector<double> kWave = {0, 0, 10, 5, 20, 0, 30, 5};

// The helpers call an operation directly on a curve, without the menu, and read the outcome back
// from the store. An edited curve can come back under another number, so the tests look for
// results by subtype instead of by the handle they started with.
class CurveEdit : public CurveTest {
protected:
    // Runs the operation on curve h with the events; its status.
    static std::int16_t RunOp(Op op, const ElementHandle& h, const std::vector<std::string>& events) {
        // The operation has to run on the global CEDIT, because the listener takes "!cur" from
        // CEDIT.current and "!mark K" from CEDIT.markers when the event is read. The fresh state
        // keeps markers and undo data of an earlier run out of this one.
        CEDIT = CurveEditState{};
        CEDIT.current = h;
        Queue(events);
        std::int16_t status = 0;
        op(CEDIT, status);
        return status;
    }
    // Reads the points out of a type-15 payload: four leading reals, ten reals for a span, then
    // the last point and one closing dword. With 37 reals there are (37 - 7) / 10 = 3 spans and
    // four points, at indices 4, 14, 24 and 34.
    static std::vector<std::pair<float, float>> PointsOf(const Stored& c) {
        std::vector<std::pair<float, float>> out;
        const std::size_t spans = (c.reals.size() - 7) / 10;
        for (std::size_t i = 0; i <= spans; ++i) out.emplace_back(c.reals[4 + 10 * i], c.reals[5 + 10 * i]);
        return out;
    }
    static void ExpectPoints(const Stored& c, std::vector<std::pair<float, float>> want) {
        const auto got = PointsOf(c);
        // A wrong count ends this helper before got is indexed past its end; the calling test
        // still goes on.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1e-4) << "point " << i;
            EXPECT_NEAR(got[i].second, want[i].second, 1e-4) << "point " << i;
        }
    }
    // The live curves of the subtype that are shown.
    static std::vector<Stored> Shown(std::int16_t subtype) {
        // This overload hides the message check of the base class, so the tests below that look
        // for a message have to write CurveTest::Shown.
        std::vector<Stored> out;
        for (auto& c : Curves(subtype))
            if (c.flag != 0) out.push_back(c);
        return out;
    }
    // A conic of one span from (0, 0) to (2, 0) with fixed end angles, so that the tests vary
    // nothing but the shape value rho. The shoulder point is computed first, the end positions and
    // derivatives come from it, and those are packed into the 17 reals that are stored.
    static ElementHandle StoreConic(double rho) {
        const double p0[2] = {0, 0}, p1[2] = {2, 0};
        const double a0 = 3 * std::numbers::pi / 4, a1 = std::numbers::pi / 4;
        double s[2], pos[8], der[8];
        Status err = 0;
        EDT_curve_ConicShoulder(p0, p1, a0, a1, rho, s, err);
        EDT_curve_ConicFromShoulder(p0, p1, s, a0, a1, 0, 2, pos, der, err);
        float out[17];
        EDT_curve_ConicPayload(pos, der, out);
        return Store(15, 4, std::vector<float>(out, out + 17));
    }
    // An offset curve of base at distance d over the range {first, t0, last, t1}.
    static ElementHandle StoreOffset(const ElementHandle& base, std::vector<float> range, float d) {
        std::vector<float> r = range;
        r.push_back(d);
        // The base is named by its number, kept as raw bits in the slot of real 5 and not
        // converted to a float. Read as 16-bit words it is word 10, which is where the dependents
        // test looks for it.
        r.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(base.number)));
        const ElementHandle h = Store(15, 2, r);
        Status err = 1;
        // Storing the offset curve only names the base from its side; this call enters it in the
        // base's own list, which the editing follows to find its dependents. The base must
        // therefore be stored already.
        MS_curve_AddDependent(h, err);
        EXPECT_EQ(err, 0);
        return h;
    }
};

// --- The operations, each with undo and redo ---------------------------------------------

TEST_F(CurveEdit, InsertPointIntoTheSpanIndicatedOrTheNearest) {
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<std::pair<float, float>> points;
    };
    // "!nd" is no data: the first one undoes the insertion and the next one redoes it. Where no
    // span is indicated the position decides: (25, 4) lies between the points at x = 20 and x =
    // 30, so it goes into span 3.
    const Case cases[] = {
        {"into the span indicated", {"!cur 15 2", "15,10", "!cmd"}, {{0, 0}, {10, 5}, {15, 10}, {20, 0}, {30, 5}}},
        {"into the span nearest the point", {"25,4", "!cmd"}, {{0, 0}, {10, 5}, {20, 0}, {25, 4}, {30, 5}}},
        {"before the first marker", {"!mark 1 0 0", "-10,0", "!cmd"}, {{-10, 0}, {0, 0}, {10, 5}, {20, 0}, {30, 5}}},
        {"after the last marker", {"!mark 4 30 5", Pick(40, 0), "!cmd"}, {{0, 0}, {10, 5}, {20, 0}, {30, 5}, {40, 0}}},
        {"undone", {"25,4", "!nd", "!cmd"}, {{0, 0}, {10, 5}, {20, 0}, {30, 5}}},
        {"undone and redone", {"25,4", "!nd", "!nd", "!cmd"}, {{0, 0}, {10, 5}, {20, 0}, {25, 4}, {30, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case leaves its edited curve in the store, which would spoil the count of
        // one below. Curves() returns copies, so deleting while looping over them does not disturb
        // the loop.
        for (const auto& s : Curves()) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        const ElementHandle h = StoreCurve(kWave);
        const Stored before = Read(h);
        EXPECT_EQ(RunOp(EDT_cedit_InsertPoint, h, c.events), EV_COMMAND);
        const auto curves = Curves(0);
        ASSERT_EQ(curves.size(), 1u) << "one version is left";
        ExpectPoints(curves[0], c.points);
        EXPECT_TRUE(Elements({993, 2}).empty()) << "the markers are gone";
        EXPECT_EQ(curves[0].flag, 1) << "shown, not marked";
        // Inserting before the first point frees the start tangent and keeps
        // the end's; after the last the other way round.
        const std::size_t n = curves[0].reals.size();
        if (std::string(c.what) == "before the first marker") {
            // The end derivative lies at n - 5 and n - 4: indices 42 and 43 in the 47 reals after
            // the insertion, 32 and 33 in the 37 before. It is divided by its length because the
            // new fit may change the length while the direction stays.
            EXPECT_NEAR(curves[0].reals[n - 5] / std::hypot(curves[0].reals[n - 5], curves[0].reals[n - 4]),
                        before.reals[before.reals.size() - 5] /
                            std::hypot(before.reals[before.reals.size() - 5], before.reals[before.reals.size() - 4]),
                        1e-5);
        }
        if (std::string(c.what) == "after the last marker") {
            // Reals 6 and 7 are the derivative at the first point, at the same place however many
            // spans follow.
            EXPECT_NEAR(curves[0].reals[6] / std::hypot(curves[0].reals[6], curves[0].reals[7]),
                        before.reals[6] / std::hypot(before.reals[6], before.reals[7]), 1e-5);
        }
    }
}

TEST_F(CurveEdit, DeleteMoveAndEndTangent) {
    struct Case {
        const char* what;
        Op op;
        std::vector<std::string> events;
        std::vector<std::pair<float, float>> points;
        double d0[2];  // the unit start derivative, {0, 0} not checked
    };
    // Markers are numbered anew after a deletion: once point 2 at (10, 5) is gone, (20, 0) is
    // marker 2, which is why the double deletion names marker 2 twice. That leaves two points, the
    // fewest a curve can have, so the third deletion is refused. Typed angles are in degrees: 90
    // gives the direction (0, 1).
    const Case cases[] = {
        {"delete point 2", EDT_cedit_DeletePoint, {"!mark 2 10 5", "!cmd"}, {{0, 0}, {20, 0}, {30, 5}}, {0, 0}},
        {"delete undone", EDT_cedit_DeletePoint, {"!mark 2 10 5", "!nd", "!cmd"}, {{0, 0}, {10, 5}, {20, 0}, {30, 5}},
         {0, 0}},
        {"delete twice", EDT_cedit_DeletePoint, {"!mark 2 10 5", "!mark 2 20 0", "!cmd"}, {{0, 0}, {30, 5}}, {0, 0}},
        {"delete refused below three points", EDT_cedit_DeletePoint,
         {"!mark 2 10 5", "!mark 2 20 0", "!mark 1 0 0", "!cmd"}, {{0, 0}, {30, 5}}, {0, 0}},
        {"move point 3", EDT_cedit_MovePoint, {"!mark 3 20 0", "20,10", "!cmd"}, {{0, 0}, {10, 5}, {20, 10}, {30, 5}},
         {0, 0}},
        {"move it again, the marker stays selected", EDT_cedit_MovePoint, {"!mark 3 20 0", "20,10", Pick(22, -3), "!cmd"},
         {{0, 0}, {10, 5}, {22, -3}, {30, 5}}, {0, 0}},
        {"a move undone and redone", EDT_cedit_MovePoint, {"!mark 3 20 0", "20,10", "!nd", "!nd", "!cmd"},
         {{0, 0}, {10, 5}, {20, 10}, {30, 5}}, {0, 0}},
        {"a typed start angle", EDT_cedit_EndTangent, {"!mark 1 0 0", "90", "!cmd"}, {{0, 0}, {10, 5}, {20, 0}, {30, 5}},
         {0, 1}},
        {"a start direction to a position", EDT_cedit_EndTangent, {"!mark 1 0 0", Pick(0, -7), "!cmd"},
         {{0, 0}, {10, 5}, {20, 0}, {30, 5}}, {0, -1}},
        {"an end tangent change undone", EDT_cedit_EndTangent, {"!mark 1 0 0", "90", "!nd", "!cmd"},
         {{0, 0}, {10, 5}, {20, 0}, {30, 5}}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& s : Curves()) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        const ElementHandle h = StoreCurve(kWave);
        const Stored before = Read(h);
        EXPECT_EQ(RunOp(c.op, h, c.events), EV_COMMAND);
        const auto curves = Curves(0);
        ASSERT_EQ(curves.size(), 1u);
        ExpectPoints(curves[0], c.points);
        EXPECT_TRUE(Elements({993, 2}).empty());
        const double l = std::hypot(curves[0].reals[6], curves[0].reals[7]);
        // A first component of -1 marks the case that expects the original payload back bit for
        // bit. It is not compared as a direction, so a new case cannot use this field to ask for
        // the direction (-1, 0).
        if (c.d0[0] == -1) {
            EXPECT_EQ(curves[0].words, before.words) << "the original curve is back";
        } else if (c.d0[0] != 0 || c.d0[1] != 0) {
            EXPECT_NEAR(curves[0].reals[6] / l, c.d0[0], 1e-5);
            EXPECT_NEAR(curves[0].reals[7] / l, c.d0[1], 1e-5);
        }
    }
}

TEST_F(CurveEdit, SplitWithUndoAndRedo) {
    struct Case { const char* what; std::vector<std::string> events; std::size_t pieces; };
    const Case cases[] = {
        {"split at point 2", {"!mark 2 10 5", "!cmd"}, 2},
        {"undone: the unsplit curve", {"!mark 2 10 5", "!nd", "!cmd"}, 1},
        {"redone: both pieces", {"!mark 2 10 5", "!nd", "!nd", "!cmd"}, 2},
        {"an end point is not split", {"!mark 1 0 0", "!cmd"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& s : Curves()) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        const ElementHandle h = StoreCurve(kWave);
        const Stored before = Read(h);
        RunOp(EDT_cedit_Split, h, c.events);
        const auto curves = Curves(0);
        ASSERT_EQ(curves.size(), c.pieces);
        for (const auto& k : curves) EXPECT_EQ(k.flag, 1);
        // An undone or refused split must leave the payload identical, including its last dword,
        // and not merely a curve through the same points.
        if (c.pieces == 1) {
            EXPECT_EQ(curves[0].words, before.words);
            continue;
        }
        // Numbers are taken from the free chain: the pieces by their size.
        const Stored& first = curves[0].reals.size() == 17 ? curves[0] : curves[1];
        // Splitting three spans at point 2 gives pieces of one and two spans, 17 and 27 reals, so
        // the length alone tells them apart.
        const Stored& rest = curves[0].reals.size() == 17 ? curves[1] : curves[0];
        ASSERT_EQ(first.reals.size(), 17u);
        ASSERT_EQ(rest.reals.size(), 27u);
        ExpectPoints(first, {{0, 0}, {10, 5}});
        ExpectPoints(rest, {{10, 5}, {20, 0}, {30, 5}});
        EXPECT_EQ(first.reals[2], 1.0f);
        EXPECT_EQ(rest.reals[2], 2.0f);
        // The pieces keep the spans as they were.
        for (std::size_t k = 4; k < 16; ++k) EXPECT_EQ(first.words[k], before.words[k]);
        // The rest begins ten words later in the old payload: its word 4 is the old word 14, the x
        // of point 2. The four leading words and the last dword are left out, since they belong to
        // the curve as a whole and not to its spans.
        for (std::size_t k = 4; k < 26; ++k) EXPECT_EQ(rest.words[k], before.words[k + 10]);
    }
    // Looked for after the loop because the last case, the one that names marker 1, is the one
    // that brings the message.
    EXPECT_TRUE(CurveTest::Shown("not split at an end point"));
}

TEST_F(CurveEdit, ExtendingAnEndExtrapolatesItsSpan) {
    const ElementHandle h = StoreCurve(kWave);
    const Stored before = Read(h);
    double far[2], d[2];
    EvalSpan(before.reals, 3, 2.0, far, d);  // the last span's cubic at t = 2
    // The typed value is the length added in the span's own parameter, so 1 moves the end from t =
    // 1 to t = 2, the place evaluated above. This operation has markers at the two ends only: the
    // fourth point is marker 2 here.
    RunOp(EDT_cedit_ExtendEnd, h, {"!mark 2 30 5", "1", "!cmd"});
    auto curves = Curves(0);
    ASSERT_EQ(curves.size(), 1u);
    const std::size_t n = curves[0].reals.size();
    EXPECT_NEAR(curves[0].reals[n - 3], far[0], 1e-3);
    EXPECT_NEAR(curves[0].reals[n - 2], far[1], 1e-3);
    // At the start by a half, undone: the curve as it was.
    RunOp(EDT_cedit_ExtendEnd, curves[0].number == 0 ? h : ElementHandle{g_row, curves[0].number},
          {"!mark 1 0 0", "0.5", "!nd", "!cmd"});
    curves = Curves(0);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NEAR(curves[0].reals[4], 0, 1e-6);
    EXPECT_NEAR(curves[0].reals[5], 0, 1e-6);
    // Values outside (0, 1] and a conic's rational span are refused.
    const Stored now = Read({g_row, curves[0].number});
    // Both values lie just outside the accepted range, 1.5 above 1 and 0 at the open lower bound.
    // The words are compared afterwards to show that a refusal writes nothing.
    RunOp(EDT_cedit_ExtendEnd, {g_row, curves[0].number}, {"!mark 2 0 0", "1.5", "0", "!cmd"});
    EXPECT_EQ(Read({g_row, curves[0].number}).words, now.words);
    // The shape 0.7 makes the span truly rational. With 0.5 the conic is a parabola, whose span is
    // an ordinary polynomial, and this refusal would not be put to the test.
    const ElementHandle conic = StoreConic(0.7);
    const Stored conicBefore = Read(conic);
    RunOp(EDT_cedit_ExtendEnd, conic, {"!mark 2 2 0", "0.5", "!cmd"});
    EXPECT_EQ(Read(conic).words, conicBefore.words);
    EXPECT_TRUE(CurveTest::Shown("a conic span is not extended"));
    // The same refusal one level lower: the 12 reals from index 4 on are one span, from its start
    // point to its end point, and the function answers 0 for a rational one.
    float span[12] = {}, out[12] = {};
    for (int k = 0; k < 12; ++k) span[k] = conicBefore.reals[static_cast<std::size_t>(4 + k)];
    EXPECT_EQ(EDT_cedit_ExtendSegment(span, 0.5, out), 0);

    // Another curve through points picked in the operation is the one extended next.
    const ElementHandle other = StoreCurve({0, 20, 10, 25, 20, 20, 30, 25});
    const Stored otherBefore = Read(other);
    const Stored first = Read({g_row, curves[0].number});
    EvalSpan(otherBefore.reals, 3, 2.0, far, d);
    // The state starts with the first curve as the current one; the location on the other curve
    // switches to it, so marker 2 is then the end at (30, 25).
    RunOp(EDT_cedit_ExtendEnd, {g_row, curves[0].number}, {Loc(other, 10, 25), "!mark 2 30 25", "1", "!cmd"});
    EXPECT_EQ(Read({g_row, curves[0].number}).words, first.words);
    // The extended curve may have taken a new number, so it is found as the curve that is not the
    // first one.
    Stored extended;
    for (const Stored& c : Curves(0))
        if (c.number != curves[0].number) extended = c;
    const std::size_t m = extended.reals.size();
    // Extending stretches the last span and adds none, so the length is unchanged. If no second
    // curve was found, m is 0 and the test stops here before m - 3 is used as an index.
    ASSERT_EQ(m, otherBefore.reals.size());
    // Guards the comparison below: if the extrapolated end lay near x = 30, a curve left
    // unextended could pass as well.
    ASSERT_GT(std::abs(far[0] - 30), 1.0) << "the extended end lies away from the old one";
    EXPECT_NEAR(extended.reals[m - 3], far[0], 1e-3);
    EXPECT_NEAR(extended.reals[m - 2], far[1], 1e-3);
}

TEST_F(CurveEdit, ConicShapeAndEndTangent) {
    const ElementHandle h = StoreConic(0.5);
    RunOp(EDT_cedit_ConicShape, h, {"0.7", "!cmd"});
    auto conics = Curves(4);
    ASSERT_EQ(conics.size(), 1u);
    // Real 8 comes out as (1 - rho) / 2 for the shape typed: (1 - 0.7) / 2 = 0.15. The shape 0.3
    // tried next would give 0.35, so this real tells which of the two is in force.
    EXPECT_NEAR(conics[0].reals[8], 0.15, 1e-6);
    // Undone, redone, and a shape point outside the triangle refused.
    const ElementHandle h2{g_row, conics[0].number};
    RunOp(EDT_cedit_ConicShape, h2, {"0.3", "!nd", "!nd", "!nd", Pick(1, 3), "!cmd"});
    conics = Curves(4);
    ASSERT_EQ(conics.size(), 1u);
    EXPECT_NEAR(conics[0].reals[8], 0.15, 1e-6) << "0.3 undone, redone, undone again";
    EXPECT_TRUE(CurveTest::Shown("Outside the tangent triangle"));
    // A new start direction: the conic is rebuilt for its shape value.
    const ElementHandle h3{g_row, conics[0].number};
    RunOp(EDT_cedit_EndTangent, h3, {"!mark 1 0 0", "60", "!cmd"});
    conics = Curves(4);
    ASSERT_EQ(conics.size(), 1u);
    const double l = std::hypot(conics[0].reals[6], conics[0].reals[7]);
    // 60 degrees has the cosine 0.5 and the sine sqrt(0.75). The shape value must still be 0.7
    // afterwards, although the derivatives it was built from have changed.
    EXPECT_NEAR(conics[0].reals[6] / l, 0.5, 1e-5);
    EXPECT_NEAR(conics[0].reals[7] / l, std::sqrt(0.75), 1e-5);
    EXPECT_NEAR(EDT_curve_ConicRho(conics[0].reals.data()), 0.7, 1e-5);
    EXPECT_NEAR(conics[0].reals[8], conics[0].reals[10], 1e-6);
}

// --- The menu ---------------------------------------------------------------------------

TEST_F(CurveEdit, TheMenuDispatchesByCurveAndKey) {
    const ElementHandle curve = StoreCurve(kWave);
    const ElementHandle conic = StoreConic(0.5);
    // A key of group 6 before any curve asks for one; a key naming no
    // operation is ignored; a key of group 1 leaves the option.
    Queue({"!fk 6 1", "!fk 6 9", "!fk 1 5"});
    std::int16_t status = 0;
    EDT_curve_EditMenu(status);
    // The status is the event that ended the menu: the key of group 1 here, the command in the
    // runs below.
    EXPECT_EQ(status, EV_FKEY);
    EXPECT_FALSE(CurveTest::Shown("Pick a point marker")) << "no operation ran without a curve";
    // A curve through points runs its move by default; a conic then switches
    // to the conic operations, and the shape value typed changes it.
    Queue({Loc(curve, 10, 5), "!mark 2 10 5", "10,8", Loc(conic, 1, 0.5), "0.7", "!cmd"});
    // One run carries both edits: the location on the conic ends the work on the first curve, so
    // the move has to be in the store although no command came between the two.
    EDT_curve_EditMenu(status);
    EXPECT_EQ(status, EV_COMMAND);
    const auto curves = Curves(0);
    ASSERT_EQ(curves.size(), 1u);
    ExpectPoints(curves[0], {{0, 0}, {10, 8}, {20, 0}, {30, 5}});
    const auto conics = Curves(4);
    ASSERT_EQ(conics.size(), 1u);
    EXPECT_NEAR(conics[0].reals[8], 0.15, 1e-6);
    // Curves of type 12 and of other subtypes are not edited.
    const ElementHandle pointForm = Store(12, 0, {0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1});
    const Stored pf = Read(pointForm);
    Queue({Loc(pointForm, 0, 0), "!fk 6 3", "!cmd"});
    EDT_curve_EditMenu(status);
    EXPECT_EQ(Read(pointForm).words, pf.words);
    EXPECT_TRUE(CurveTest::Shown("Only curves through points and conics"));
    // A protected curve is refused with its message and left as it is; the
    // next curve picked is edited.
    const ElementHandle locked = StoreCurve(kWave);
    std::int16_t attr[kAttributeWords] = {};
    std::int16_t alen = 0;
    // The whole set of attribute words is read first and packed back with just word 10 changed, so
    // the curve keeps its other attributes. The test takes a 1 there as the protection.
    MS_attr_GetAttributes(locked, attr, alen);
    attr[10] = 1;
    MS_attr_PackDirectoryEntry(locked, attr);
    const Stored lk = Read(locked);
    // Shows that the message has not come up so far, so that finding it after the next run is due
    // to the locked curve.
    EXPECT_FALSE(CurveTest::Shown("This curve cannot be changed"));
    const ElementHandle moved{g_row, curves[0].number};
    Queue({Loc(locked, 10, 5), Loc(moved, 20, 0), "!mark 3 20 0", "20,-3", "!cmd"});
    EDT_curve_EditMenu(status);
    EXPECT_EQ(status, EV_COMMAND);
    EXPECT_TRUE(CurveTest::Shown("This curve cannot be changed"));
    EXPECT_EQ(Read(locked).words, lk.words);
    std::vector<Stored> edited;
    // The locked curve has subtype 0 too and is still in the store, so it is left out before the
    // one edited curve is counted.
    for (const Stored& c : Curves(0))
        if (c.number != locked.number) edited.push_back(c);
    ASSERT_EQ(edited.size(), 1u);
    ExpectPoints(edited[0], {{0, 0}, {10, 8}, {20, -3}, {30, 5}});
}

// --- Dependents -------------------------------------------------------------------------

TEST_F(CurveEdit, DependentRangesFollowInsertionsAndDeletions) {
    struct Case {
        const char* what;
        bool insert;
        // For an insertion, the span that receives the new point, with 0 for a place before the
        // first point; for a deletion, the number of the point removed.
        int at;
        // A range is {first span, parameter in it, last span, parameter in it}; spans count from
        // 1.
        float before[4], after[4];
    };
    // Inserting into span 3 of the range 2 to 3 makes the last span 4. Deleting point 4, the end
    // of span 3, pulls the range back to the end of span 2, parameter 1. In the last row the same
    // rule would take the last span from 1 to 0, below the first, which itself moves from 3 to 2;
    // the range is then closed at the end of span 2.
    const Case cases[] = {
        {"insert before the range", true, 1, {2, 0.5, 3, 0.5}, {3, 0.5, 4, 0.5}},
        {"insert into the last span of the range", true, 3, {2, 0.5, 3, 0.5}, {2, 0.5, 4, 0.5}},
        {"insert after the range", true, 4, {2, 0.5, 3, 0.5}, {2, 0.5, 3, 0.5}},
        {"insert before the first point", true, 0, {1, 0.0, 1, 1.0}, {2, 0.0, 2, 1.0}},
        {"delete a point before the range", false, 1, {2, 0.5, 3, 0.5}, {1, 0.5, 2, 0.5}},
        {"delete the point after the range's last span", false, 4, {2, 0.5, 3, 0.5}, {2, 0.5, 2, 1.0}},
        {"delete a point inside the range", false, 3, {2, 0.5, 3, 0.5}, {2, 0.5, 2, 0.5}},
        {"delete leaving the last before the first", false, 2, {3, 0.2, 1, 0.7}, {2, 0.2, 2, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = StoreCurve({0, 0, 10, 5, 20, 0, 30, 5, 40, 0});
        const ElementHandle d = StoreOffset(h, {c.before[0], c.before[1], c.before[2], c.before[3]}, 1.0f);
        // The two shift functions are called on a state of their own and the curve itself is not
        // changed. Begin has to come first, because it collects the dependents that the shifts go
        // through.
        CurveEditState s;
        ASSERT_TRUE(EDT_cedit_Begin(s, h));
        ASSERT_EQ(s.dependents.size(), 1u);
        if (c.insert) EDT_cedit_ShiftDependentsInsert(s, c.at);
        else EDT_cedit_ShiftDependentsDelete(s, c.at);
        const Stored got = Read(d);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(got.reals[static_cast<std::size_t>(k)], c.after[k]) << k;
        // The shift keeps four reals for a dependent, its range as it was before the change.
        ASSERT_EQ(s.savedRanges.size(), 4u);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(s.savedRanges[static_cast<std::size_t>(k)], c.before[k]);
        s.savedRanges.clear();
        EDT_cedit_End(s);
    }
}

TEST_F(CurveEdit, DependentsFollowTheNewVersionAndOnlyTrueOnesAreWritten) {
    const ElementHandle h = StoreCurve({0, 0, 10, 5, 20, 0, 30, 5, 40, 0});
    const ElementHandle d = StoreOffset(h, {1, 0, 4, 1}, 1.0f);
    // A list entry naming a line and one naming an offset curve of another
    // base: neither is written.
    const ElementHandle line = Store(2, 0, {0, 1, 0, -5, 5});
    const ElementHandle other = StoreCurve({0, 10, 5, 10});
    const ElementHandle stranger = StoreOffset(other, {1, 0, 1, 1}, 2.0f);
    // The last dword of a base holds two 16-bit values: the number of the element with the
    // dependents list in the high half and the count of dependents in the low half.
    const std::uint32_t word = Read(h).words.back();
    const ElementHandle list{g_row, static_cast<std::uint16_t>(word >> 16)};
    // The list starts with its count, followed by the element numbers. StoreOffset has entered d
    // already; the line and the stranger are added by hand, which AddDependent is not asked to do.
    const std::uint16_t entries[4] = {3, d.number, line.number, stranger.number};
    Status st = 0;
    MS_elem_WriteDataWords(list, 4, 0, entries, 0, st);
    const std::uint16_t three = 3;
    // The count in the base must agree with the list. The offset is in 16-bit words: 47 reals give
    // 2 * 47 - 2 = 92, the low half of the last dword.
    MS_elem_WriteDataWords(h, 1, 2 * static_cast<int>(Read(h).words.size()) - 2, &three, 0, st);
    const Stored lineBefore = Read(line), strangerBefore = Read(stranger);
    RunOp(EDT_cedit_InsertPoint, h, {"!cur 15 2", "15,10", "!cmd"});
    const auto curves = Shown(0);
    ASSERT_EQ(curves.size(), 2u) << "the new version and the other base";
    // Five spans after the insertion make 57 reals, while the other base with its two points has
    // 17, so the length picks out the new version whatever the order of numbers.
    const Stored& now = curves[0].reals.size() == 57 ? curves[0] : curves[1];
    ASSERT_EQ(now.reals.size(), 57u);
    std::uint16_t base = 0;
    MS_elem_ReadWords(d, 1, 10, &base);
    EXPECT_EQ(base, now.number) << "the offset curve follows the new version";
    EXPECT_FLOAT_EQ(Read(d).reals[2], 5.0f) << "its range grew with the inserted span";
    EXPECT_EQ(Read(line).words, lineBefore.words);
    EXPECT_EQ(Read(stranger).words, strangerBefore.words);
    // A split is refused while the curve has offset curves.
    RunOp(EDT_cedit_Split, {g_row, now.number}, {"!mark 2 10 5", "!cmd"});
    EXPECT_TRUE(CurveTest::Shown("offset curves: it is not split"));
    EXPECT_EQ(Shown(0).size(), 2u);
}

// --- Places in items and records ----------------------------------------------------------

TEST_F(CurveEdit, ACurveInANumberedItemStaysThereAfterAChangeAndAConversion) {
    auto itemWith = [](const ElementHandle& h) {
        std::uint16_t serial = 0;
        ElementHandle item;
        Status err = 0;
        MS_elem_StoreEmptyElement(3012, 0, 4, serial, item, err);
        EXPECT_EQ(err, 0);
        const ElementHandle members[1] = {h};
        MS_memb_SetMembers(item, 1, 0, members, err);
        EXPECT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        return item;
    };
    // The curve is reached through the item and not by its number, since the number is what an
    // edit or a conversion changes.
    auto memberOf = [](const ElementHandle& item) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(item, 1, 0, m);
        return m[0];
    };
    const ElementHandle h = StoreCurve(kWave);
    const ElementHandle item = itemWith(h);
    RunOp(EDT_cedit_MovePoint, h, {"!mark 3 20 0", "20,10", "!cmd"});
    const auto curves = Curves(0);
    ASSERT_EQ(curves.size(), 1u);
    // The move must have stored a new element, or the next check would hold even if the item's
    // member was never replaced. The count of 1 shows that the new curve is referred to once and
    // not twice.
    EXPECT_NE(curves[0].number, h.number);
    EXPECT_EQ(memberOf(item).number, curves[0].number);
    EXPECT_EQ(MS_ref_CountBackReferences({g_row, curves[0].number}), 1);
    // A conic in an item, converted.
    const ElementHandle conic = StoreConic(0.6);
    const ElementHandle item2 = itemWith(conic);
    RunOption(EDT_curve_Convert, {Loc(conic, 1, 0.5), "!cmd"});
    EXPECT_TRUE(Curves(4).empty());
    const ElementHandle m = memberOf(item2);
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(m, type, sub, flag, len);
    EXPECT_EQ(type, 15);
    EXPECT_EQ(sub, 0);
}

// --- Conversion ----------------------------------------------------------------------------

TEST_F(CurveEdit, ConversionOfAConicAndItsTakingBack) {
    const ElementHandle conic = StoreConic(0.7);
    const std::uint32_t data[2] = {11, 22};
    // A secondary record on the source lets the test see two things: that taking back leaves it in
    // place and that the final conversion carries it over to the new curve.
    ASSERT_EQ(MS_elem_SetSecondaryEntry(conic, 0, 1500, 2, data), 0);
    // Taken back by no data: the source with its secondary record, no replacement.
    RunOption(EDT_curve_Convert, {Loc(conic, 1, 0.5), "!nd", "!nd", "!cmd"});
    // One no data takes a conversion back, as the run with a and b shows. The second one here must
    // not redo it, unlike in the editing operations, where no data switches between undo and redo.
    ASSERT_EQ(Curves(4).size(), 1u);
    EXPECT_EQ(Curves(4)[0].flag, 1);
    EXPECT_TRUE(Curves(0).empty());
    std::uint32_t out[2] = {};
    std::int16_t len = 0;
    EXPECT_EQ(MS_elem_ReadSubRecord(conic, 2, 1, 1500, len, out), 0);
    EXPECT_EQ(out[1], 22u);
    // Made final by the end: a curve through points from the conic's ends,
    // its span count the samples less one, with the secondary record.
    RunOption(EDT_curve_Convert, {Loc(conic, 1, 0.5), "!cmd"});
    EXPECT_TRUE(Curves(4).empty());
    const auto curves = Curves(0);
    ASSERT_EQ(curves.size(), 1u);
    const Stored& c = curves[0];
    EXPECT_NEAR(c.reals[4], 0, 1e-6);
    EXPECT_NEAR(c.reals[5], 0, 1e-6);
    EXPECT_NEAR(c.reals[c.reals.size() - 3], 2, 1e-6);
    EXPECT_NEAR(c.reals[c.reals.size() - 2], 0, 1e-6);
    EXPECT_EQ(c.reals[2], static_cast<float>((c.reals.size() - 7) / 10));
    EXPECT_EQ(MS_elem_ReadSubRecord({g_row, c.number}, 2, 1, 1500, len, out), 0);
    // The next indication makes the pending conversion final first.
    const ElementHandle a = StoreConic(0.3), b = StoreConic(0.4);
    RunOption(EDT_curve_Convert, {Loc(a, 1, 0.3), Loc(b, 1, 0.4), "!nd", "!cmd"});
    EXPECT_EQ(Curves(4).size(), 1u) << "b is back, a is converted";
    // Indicating b settled the conversion of a, so the no data after it reaches b alone.
    EXPECT_EQ(Curves(4)[0].number, b.number);
    // Curves that are not converted.
    const ElementHandle through = StoreCurve(kWave);
    RunOption(EDT_curve_Convert, {Loc(through, 10, 5), "!cmd"});
    EXPECT_TRUE(CurveTest::Shown("This option does not take that curve"));
}

// --- Damaged curves ------------------------------------------------------------------------

TEST_F(CurveEdit, DamagedCurvesAreNotEditedAndNothingIsWritten) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* what; std::int16_t subtype; std::vector<float> reals; };
    // The lengths break the rule of 7 + 10 * spans: 19 reals would be 1.2 spans and 6 are fewer
    // than the fixed part. In the third case reals 8 and 9 are both non-zero, which makes the span
    // rational; a conic has one span, so 27 reals are one too many.
    const Case cases[] = {
        {"a length of no whole span", 0, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0}},
        {"a real that is no number", 0, {1, 0, 1, 1, 0, 0, static_cast<float>(nan), 0, 1, 0, 1, 0, 1, 0, 1, 0, 0}},
        {"a rational span in a curve through points", 0, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0.5f, 1, 0, 1, 0, 1, 0, 0}},
        {"a conic of two spans", 4, std::vector<float>(27, 0.25f)},
        {"too short", 0, {1, 0, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = Store(15, c.subtype, c.reals);
        const Stored before = Read(h);
        for (Op op : {EDT_cedit_InsertPoint, EDT_cedit_MovePoint, EDT_cedit_EndTangent, EDT_cedit_ConicShape})
            RunOp(op, h, {"5,5", "!cmd"});
        // Compared as raw words and not as reals, because a real that is no number is unequal even
        // to itself and the second case would then fail on an untouched curve.
        EXPECT_EQ(Read(h).words, before.words);
        EXPECT_TRUE(CurveTest::Shown("damaged"));
    }
}

}  // namespace
