// The construction commands on queued events: the points of command 1, the
// lines of command 2 and the circles of command 4, asserted as the stored
// payloads once the command has ended.
#include "tests/commands/construct/cmd_fixture.h"

#include "commands/construct/contour.h"
#include "commands/construct/corner.h"
#include "commands/construct/pick.h"
#include "commands/construct/trim.h"
#include "commands/construct/viewel.h"
#include "commands/construct/view.h"
#include "defaults/record.h"
#include "store/model.h"
#include "store/scan.h"

#include <cmath>
#include <algorithm>
#include <numbers>

using namespace contest;

namespace {

// Replays scripted event lists through the command entry points and checks what they leave behind:
// stored reals, drawn pictures, message lines, option words, grid and scan state. A table case
// notes where the echo stands if it checks messages, queues its events, calls the command,
// compares the results and deletes the elements it stored. That clean-up matters, because the
// cases of one test share the element store and its picked reference elements. Option words,
// defaults, view placement and scan state are global too, so tests set them before the call. A few
// tests call the geometry helpers directly, without events.
class PointCommand : public CommandTest {};

// All cases work on the same seven reference elements, stored once, so a case may leave neither
// points nor changes to those elements. An empty point list means that the script must end with
// nothing stored.
TEST_F(PointCommand, ScriptsStoreTheirPoints) {
    // Elements to pick: a line along x from (0, 0) to (10, 0), a line along y
    // x = 3 from y = 5 down to y = -5, a parallel to the first at y = 2, and
    // a circle of centre (5, 5) and radius 2.
    const ElementHandle along = StoreCommitted(2, {0, 1, 0, 0, 10});
    // A line is stored as a normal (nx, ny), a distance c with nx x + ny y = c, and a range of the
    // parameter t = ny x - nx y. Here the normal is (1, 0), so t = -y, and the range -5 to 5 runs
    // from y = 5 down to y = -5.
    const ElementHandle upright = StoreCommitted(2, {1, 0, 3, -5, 5});
    const ElementHandle parallel = StoreCommitted(2, {0, 1, 2, 0, 10});
    const ElementHandle circle = StoreCommitted(3, {5, 5, 2, 0, kFullCircle});
    // A circle of radius 2 at (8, 5), crossing the first at x = 6.5, y = 5 -+
    // sqrt(4 - 1.5^2); one at (5, 0) crossing y = 0 at x = 3 and 7, x = 5 at
    // y = -+2; a polyline (0, 0), (4, 0), (4, 4), (0, 4).
    const ElementHandle beside = StoreCommitted(3, {8, 5, 2, 0, kFullCircle});
    const ElementHandle low = StoreCommitted(3, {5, 0, 2, 0, kFullCircle});
    // A polyline's reals begin with the number of its points, here 4, followed by their x, y
    // pairs. The last point is not joined to the first, so the last segment picked below runs from
    // (4, 4) to (0, 4).
    const ElementHandle poly = StoreCommitted(21, {4, 0, 0, 4, 0, 4, 4, 0, 4});
    // The scripts name an element by its number as text, so the numbers must be taken after the
    // elements are stored and before the table is built.
    const std::string L = Num(along), V = Num(upright), P = Num(parallel), C = Num(circle);
    const std::string D = Num(beside), E = Num(low), PL = Num(poly);
    // Half the common chord of the circles at (5, 5) and (8, 5). Their centres are 3 apart and the
    // radii equal, so the chord stands at x = 6.5, 1.5 from either centre; sqrt(4 - 2.25) is about
    // 1.323, which puts the crossings at y = 6.323 and 3.677.
    const float chord = std::sqrt(4 - 1.5f * 1.5f);
    // The events are played in order, and points lists what must be stored once the command has
    // returned, in any order. Cases that check no message leave shown out.
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<std::vector<float>> points;
        std::vector<std::string> shown = {};  // texts of the message lines
    };
    // Where two solutions exist, the pick decides. The circle at (5, 5) meets a typed y of 5 at x
    // = 3 and x = 7: a pick at (7, 5.5) gives (7, 5), one at (3, 4.5) gives (3, 5). The accept
    // cases show that no data toggles between hidden and shown, and that points still hidden when
    // the next input or a command arrives are dropped.
    const Case cases[] = {
        {"two typed values", {"10,20", "!cmd"}, {{10, 20}}, {"Point at x 10", "y 20"}},
        {"one value then another", {"10", "20", "!cmd"}, {{10, 20}}, {"Point at x 10", "y 20"}},
        {"a position", {"!pick 3 4", "!cmd"}, {{3, 4}}},
        {"a line and no data: its ends", {"!loc " + L + " 1 0", "!nd", "!cmd"}, {{0, 0}, {10, 0}}, {"Picked a element"}},
        {"a circle and no data: its centre", {"!loc " + C + " 5 7", "!nd", "!cmd"}, {{5, 5}}, {"Picked a circle"}},
        {"another circle's centre", {"!loc " + E + " 5 2", "!nd", "!cmd"}, {{5, 0}}},
        {"a polyline and no data: the ends of the segment picked", {"!loc " + PL + " 4.2 2", "!nd", "!cmd"},
         {{4, 0}, {4, 4}}, {"Picked a element"}},
        {"a polyline picked on its first segment", {"!loc " + PL + " 2 0.2", "!nd", "!cmd"}, {{0, 0}, {4, 0}}},
        {"a polyline picked on its last segment", {"!loc " + PL + " 2 4.2", "!nd", "!cmd"}, {{4, 4}, {0, 4}}},
        {"a circle and a line: the crossing on the side of the picks", {"!loc " + E + " 7 0.5", "!loc " + L + " 6.5 0", "!cmd"},
         {{7, 0}}},
        {"a circle and a line: the other crossing", {"!loc " + E + " 3 -0.5", "!loc " + L + " 3.5 0", "!cmd"}, {{3, 0}}},
        {"two circles: the crossing above", {"!loc " + C + " 6.5 6.2", "!loc " + D + " 6.5 6.2", "!cmd"},
         {{6.5f, 5 + chord}}},
        {"two circles: the crossing below", {"!loc " + C + " 6.5 3.8", "!loc " + D + " 6.5 3.8", "!cmd"},
         {{6.5f, 5 - chord}}},
        {"a circle and a typed y: the crossing nearer the pick", {"!loc " + C + " 7 5.5", "5", "!cmd"}, {{7, 5}}},
        {"a circle and a typed y picked on the left", {"!loc " + C + " 3 4.5", "5", "!cmd"}, {{3, 5}}},
        {"a typed x and a circle", {"5", "!loc " + E + " 6 1.9", "!cmd"}, {{5, 2}}},
        {"a typed x and a circle picked below", {"5", "!loc " + E + " 4 -1.9", "!cmd"}, {{5, -2}}},
        {"two crossing lines", {"!loc " + L + " 1 0", "!loc " + V + " 3 1", "!cmd"}, {{3, 0}}},
        {"two parallel lines", {"!loc " + L + " 1 0", "!loc " + P + " 1 2", "!cmd"}, {}},
        // A value the drawing cannot hold is refused on the prompt line.
        {"a quotient by zero", {"1/0,0", "!cmd"}, {}},
        {"beyond the drawing's range", {"1e19,0", "!cmd"}, {}},
        {"far, but within it", {"1e17,0", "!cmd"}, {{1e17f, 0}}},
        {"a line and a typed y", {"!loc " + V + " 3 1", "5", "!cmd"}, {{3, 5}}},
        {"a typed x and a line", {"3", "!loc " + L + " 1 0", "!cmd"}, {{3, 0}}},
        {"a typed x and no data", {"3", "!nd", "!cmd"}, {}},
        {"accept: no data twice shows again", {"1,1", "!nd", "!nd", "!cmd"}, {{1, 1}}},
        {"accept: hidden points go before the next input", {"1,1", "!nd", "2,2", "!cmd"}, {{2, 2}}},
        {"accept: hidden at a command", {"1,1", "!nd", "!cmd"}, {}},
        {"a function key rolls back what is held", {"!loc " + L + " 1 0", "!fk 7 1", "!cmd"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks the end of the echo before the script runs, so that a message left by an earlier
        // case cannot satisfy this one.
        const std::size_t before = Echoed().size();
        Queue(c.events);
        std::int16_t status = 0;
        CON_cmd_F1PointLine(status);
        EXPECT_EQ(status, 1);
        ExpectShownSince(before, c.shown);
        // Numbers are reused, so the points are compared in the order of their coordinates.
        auto pts = Elements({1});
        // The expected points are sorted by the same rule, so index i means the same point in both
        // lists.
        std::sort(pts.begin(), pts.end(), [](const Stored& a, const Stored& b) { return a.reals < b.reals; });
        auto want = c.points;
        std::sort(want.begin(), want.end());
        // Must be an ASSERT: the loop below indexes both lists by the size of one of them.
        ASSERT_EQ(pts.size(), want.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            ExpectReals(pts[i].reals, want[i], c.what);
            // Flag 1 belongs to an element that is drawn; the temporary frame lines tested further
            // down carry 0.
            EXPECT_EQ(pts[i].flag, 1);
        }
        // No temporary line survives, and the picked elements are untouched.
        EXPECT_EQ(Elements({2}).size(), 3u);
        // The next case counts every point in the store, so the points of this one have to go
        // first.
        for (const auto& p : pts) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, p.number}, st);
        }
    }
}

// The first script gives a point and its coordinates in the message. The second picks the lines y
// = 0 and y = 2, which have no crossing, and expects the command to say so instead of ending
// silently.
TEST_F(PointCommand, MessagesNameWhatWasBuiltAndWhatFailed) {
    const ElementHandle along = StoreCommitted(2, {0, 1, 0, 0, 10});
    const ElementHandle parallel = StoreCommitted(2, {0, 1, 2, 0, 10});
    Queue({"10,20"});
    std::int16_t status = 0;
    CON_cmd_F1PointLine(status);
    EXPECT_TRUE(Shown("Point at x"));
    EXPECT_TRUE(Shown("y 20")) << Echoed();
    Queue({"!loc " + Num(along) + " 1 0", "!loc " + Num(parallel) + " 1 2"});
    CON_cmd_F1PointLine(status);
    EXPECT_TRUE(Shown("do not cross"));
}

// The first argument chooses the axis whose value is fixed: 2 stores a line y = value, 1 a line x
// = value. With the normal (-1, 0) and the point (-6, 0), the stored distance is (-1)(-6) = 6. The
// range is just 0 to 1, since the line serves as a carrier for a crossing.
TEST_F(PointCommand, FrameLinesFollowThePlacement) {
    // y = 3 in a frame turned a quarter turn and scaled 2: the point (0, 3)
    // lies at (-6, 0) of the model and the normal is (-1, 0).
    const float turned[5] = {0, 0, 0, 1, 2};
    ElementHandle h;
    ASSERT_EQ(CON_point_StoreFrameLine(2, 3, turned, h), 0);
    const auto lines = Elements({2});
    ASSERT_EQ(lines.size(), 1u);
    ExpectReals(lines[0].reals, {-1, 0, 6, 0, 1}, "y = 3");
    EXPECT_EQ(lines[0].flag, 0) << "temporary lines are not drawn";
    // x = 3 in a frame moved by (1, 1): the normal is the frame's x axis.
    const float moved[5] = {1, 1, 1, 0, 1};
    // The frame's (3, 0) lies at (4, 1) of the model, and the normal stays (1, 0), so the distance
    // is 4. The first line is still stored, which is why this one is read at index 1.
    ASSERT_EQ(CON_point_StoreFrameLine(1, 3, moved, h), 0);
    ExpectReals(Elements({2})[1].reals, {1, 0, 4, 0, 1}, "x = 3");
}

// The container's view placement (x, y, cos, sin, scale).
void SetPlacement(std::vector<float> p) { MS_elem_WriteData({g_row, CURMODEL.header.view}, 5, 0, p.data()); }

// Typed numbers go through the container's placement, while picked positions are already model
// coordinates. The typed pair 1,2 gives (1 - 4, 1 + 2) = (-3, 3), yet the position (3, 4) is
// stored unchanged.
TEST_F(PointCommand, TypedValuesAreInTheContainersFrame) {
    // The frame moved by (1, 1), turned a quarter turn and scaled 2: its
    // point (x, y) is the model point (1 - 2y, 1 + 2x); its line y = 2 is
    // the model's x = -3, its line x = 1 the model's y = 3.
    SetPlacement({1, 1, 0, 1, 2});
    const ElementHandle ground = StoreCommitted(2, LineThrough(-10, 0, 10, 0));
    const ElementHandle upright = StoreCommitted(2, LineThrough(5, -10, 5, 10));
    const std::string G = Num(ground), U = Num(upright);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<float> point;
        std::vector<std::string> shown;
    };
    // The messages must repeat the values as typed in the frame, not the model's -3 and 3. The
    // blank after each number is part of the text, so that "x 1 " does not match a longer number
    // such as 12. A typed y = 2 is the model's x = -3 and meets the ground line at (-3, 0); a
    // typed x = 1 is the model's y = 3 and meets the upright at (5, 3).
    const Case cases[] = {
        {"two typed values", {"1,2", "!cmd"}, {-3, 3}, {"Point at x 1 ", "y 2 "}},
        {"one value then another", {"1", "2", "!cmd"}, {-3, 3}, {"Point at x 1 ", "y 2 "}},
        {"a line and a typed y", {"!loc " + G + " 0 0", "2", "!cmd"}, {-3, 0}, {}},
        {"a typed x and a line", {"1", "!loc " + U + " 5 0", "!cmd"}, {5, 3}, {}},
        {"a position is a model point", {"!pick 3 4", "!cmd"}, {3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = Echoed().size();
        Queue(c.events);
        std::int16_t status = 0;
        CON_cmd_F1PointLine(status);
        ExpectShownSince(before, c.shown);
        const auto pts = Elements({1});
        ASSERT_EQ(pts.size(), 1u);
        ExpectReals(pts[0].reals, c.point, c.what);
        Status st = 0;
        MS_elem_DeleteElement({g_row, pts[0].number}, st);
        // A typed single value is crossed with a picked line by way of a temporary line. Just the
        // ground and the upright may remain afterwards.
        EXPECT_EQ(Elements({2}).size(), 2u) << "no frame line is left";
    }
}

// Command 2 takes its starting option from CONOPTIONS.words[3] to words[5]. The tests write these
// words before the call, so a case can begin in a given option without a function key.
class LineCommand : public CommandTest {};

// Each case is checked twice, first on the stored reals and then on the picture drawn from them,
// so a line that is stored correctly but drawn elsewhere also fails.
TEST_F(LineCommand, ScriptsStoreTheirLines) {
    const ElementHandle circle = StoreCommitted(3, {0, 0, 2, 0, kFullCircle});
    const ElementHandle inner = StoreCommitted(3, {0, 0, 0.002f, 0, kFullCircle});
    // The centres lie about 0.001 apart, which is also the difference of the radii 0.002 and
    // 0.001. The small circle therefore touches the larger one from inside near (0.002, 0), where
    // their common tangent shrinks to almost a point.
    const ElementHandle touching = StoreCommitted(3, {0.0010000001f, 0, 0.001f, 0, kFullCircle});
    const std::string C = Num(circle), A = Num(inner), B = Num(touching);
    struct Case {
        const char* what;
        std::int16_t words[3];  // option, sub-option, option-6 sub-option as stored
        std::vector<std::string> events;
        std::vector<float> line;  // empty: none stored
    };
    // An unbounded line gets a range of 10000 to either side of its base parameter. A typed length
    // starts at the base and goes towards the position: length 4 from x = 0 gives 0 to 4 for a
    // position at x = 1, and -4 to 0 for one at x = -1. The symmetric line about x = 2 takes half
    // the length each way, also 0 to 4. Through (0, 0) and (4, 3) the direction is (0.8, 0.6), so
    // the normal is (-0.6, 0.8) and the length 5.
    const Case cases[] = {
        {"along x through a typed y (words left at 0)", {1, 0, 0}, {"5", "!cmd"}, {0, 1, 5, -10000, 10000}},
        {"a word no menu row has takes the reset", {9, 7, 0}, {"5", "!cmd"}, {0, 1, 5, -10000, 10000}},
        {"along y by its key, through a typed x", {1, 2, 1}, {"!fk 1 2", "3", "!cmd"}, {1, 0, 3, -10000, 10000}},
        {"along y tangent to a circle picked on the right", {2, 2, 1}, {"!loc " + C + " 2.5 0", "!cmd"},
         {1, 0, 2, -10000, 10000}},
        {"along y tangent to a circle picked on the left", {2, 2, 1}, {"!loc " + C + " -2.5 0", "!cmd"},
         {1, 0, -2, -10000, 10000}},
        {"along x from a point with a typed length, on the side of a position", {1, 1, 1}, {"0,5", "4", "!pick 1 5", "!cmd"},
         {0, 1, 5, 0, 4}},
        {"the length towards the other side", {1, 1, 1}, {"0,5", "4", "!pick -1 5", "!cmd"}, {0, 1, 5, -4, 0}},
        {"along x symmetric about a point", {1, 3, 1}, {"2,5", "4", "!cmd"}, {0, 1, 5, 0, 4}},
        {"through two typed points", {6, 2, 1}, {"0,0,4,3", "!cmd"}, {-0.6f, 0.8f, 0, 0, 5}},
        {"through two picked positions, extended", {6, 2, 1}, {"!fk 3 2", "!pick 0 0", "!pick 1 0", "!cmd"},
         {0, 1, 0, -10000, 10000}},
        {"hidden at acceptance", {6, 2, 1}, {"0,0,4,3", "!nd", "!cmd"}, {}},
        {"option 7 hands over to command 3, whose option 7 comes back to option 1", {7, 2, 1},
         {"!fk 1 7", "5", "!cmd"}, {0, 1, 5, -10000, 10000}},
        {"a function key before the second point", {6, 2, 1}, {"!pick 0 0", "!fk 9 1", "!cmd"}, {}},
        // The tangent of two circles that nearly touch inside: its touching
        // points lie 5.7e-7 apart, no line to keep between them.
        {"a tangent too short to keep", {6, 1, 1}, {"!loc " + A + " 0.0019 -0.0005", "!loc " + B + " 0.0019 -0.0005", "!cmd"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes all three words, because function keys in the scripts choose options
        // as well, and a case must not depend on what the one before it chose.
        std::copy(c.words, c.words + 3, CONOPTIONS.words + 3);
        Queue(c.events);
        std::int16_t status = 0;
        CON_cmd_F2LineConstruct(status);
        EXPECT_EQ(status, 1);
        const auto lines = Elements({2});
        if (c.line.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            ExpectReals(lines[0].reals, c.line, c.what);
            // The line is drawn: every point of its picture lies on it,
            // within its range (the window may cut a long one short).
            std::vector<GwPoint> pts;
            // Collects the vertices of the polyline primitives; a primitive of another kind in the
            // picture says nothing about the line's position and is passed over.
            for (const auto& prim : primitivesOf({g_row, lines[0].number}))
                if (prim.kind == HeadlessLayer::PrimitiveKind::polyline)
                    pts.insert(pts.end(), prim.points.begin(), prim.points.end());
            // Must stop the test when it fails, as front() and back() are used below and need
            // points to exist.
            ASSERT_GE(pts.size(), 2u) << "drawn";
            const std::vector<float>& l = lines[0].reals;
            for (const GwPoint& q : pts) {
                // The parameter of a drawn point, by the same rule as the stored range. For the
                // line through (0, 0) and (4, 3), the far end gives 0.8 * 4 + 0.6 * 3 = 5, the
                // upper limit. The tolerance of 1e-3 leaves room for single precision.
                const double t = l[1] * q.x - l[0] * q.y;
                EXPECT_NEAR(l[0] * q.x + l[1] * q.y, l[2], 1e-3) << "(" << q.x << ", " << q.y << ") on the line";
                EXPECT_GE(t, l[3] - 1e-3);
                EXPECT_LE(t, l[4] + 1e-3);
            }
            // A picture shrunk to one spot on the line would pass the checks above, so its two
            // ends must also lie apart. The shortest line in the table is 4 long.
            EXPECT_GT(std::hypot(pts.back().x - pts.front().x, pts.back().y - pts.front().y), 1) << "not a dot";
            Status st = 0;
            MS_elem_DeleteElement({g_row, lines[0].number}, st);
        }
        // Runs for the cases without a line too: a refused or hidden construction has to remove
        // its point markers just as a kept one does.
        EXPECT_TRUE(Elements({1}).empty()) << "markers never outlive the worker";
    }
}

// Each way of the lines along an axis prompts and asks for acceptance in
// its own words: along x or y through a typed value or an element, from a
// base point otherwise.
TEST_F(LineCommand, TheAxisLinesPromptInTheirOwnWords) {
    // The expected texts are whole prompts in the order in which they must appear: first the
    // request for input, later the question for acceptance.
    struct Case {
        const char* what;
        std::int16_t words[3];
        std::vector<std::string> events;
        std::vector<std::string> shown;
    } cases[] = {
        {"along x", {1, 2, 0}, {"!fk 1 1", "5", "!cmd"},
         {"Line along x: type y, indicate a position or pick an element",
          "Accept the line along x: go on, or no data to hide and show it"}},
        {"along y", {1, 2, 1}, {"!fk 1 2", "3", "!cmd"},
         {"Line along y: type x, indicate a position or pick an element",
          "Accept the line along y: go on, or no data to hide and show it"}},
        {"along x from a base point", {1, 1, 1}, {"0,5", "4", "!pick 1 5", "!cmd"},
         {"Base point: type x, y, indicate a position or pick an element",
          "Accept the line: go on, or no data to hide and show it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(c.words, c.words + 3, CONOPTIONS.words + 3);
        const std::size_t before = Echoed().size();
        Queue(c.events);
        std::int16_t status = 0;
        CON_cmd_F2LineConstruct(status);
        EXPECT_EQ(status, 1);
        // Takes the field lines written since the mark and checks their order as well as their
        // presence, so an acceptance text that came before its prompt would fail.
        ExpectInOrder(FieldLines(before), c.shown);
        // Loops over whatever lines exist, because this test asserts prompts and not how many
        // lines were stored.
        for (const auto& l : Elements({2})) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, l.number}, st);
        }
    }
}

TEST_F(LineCommand, TypedPointsAreInTheContainersFrame) {
    struct Case {
        const char* what;
        std::vector<float> placement;
        std::int16_t words[3];
        std::vector<std::string> events;
        std::vector<float> line;
        std::vector<std::string> shown;  // in the frame
    };
    // The cosine of 30 degrees; the sine that goes with it in the placement is 0.5.
    const float c30 = std::sqrt(3.0f) / 2;
    // The order of the last two cases matters. The length by a position leaves 4 as the last
    // length, measured in the frame, and the final case takes it up with no data: 4 times the
    // scale 2 gives the range 0 to 8 in the model. A length other than 4 in the case before would
    // change that result.
    const Case cases[] = {
        // Turned 30 degrees about (1, 1): the frame's (0, 5) is the model's
        // (1 - 2.5, 1 + 5 c30), and the frame's x axis runs along (c30, 0.5);
        // the normal (-0.5, c30) gives c = 5 + n . (1, 1), the base's
        // parameter c30 (-1.5) + 0.5 (1 + 5 c30) = 0.5 + c30.
        {"along the frame's x from a point, a typed length on the side of a position", {1, 1, c30, 0.5f, 1},
         {1, 1, 1}, {"0,5", "4", "!pick -0.6 5.8", "!cmd"}, {-0.5f, c30, 4.5f + c30, 0.5f + c30, 4.5f + c30},
         {"y 5 ", "Length 4 "}},
        // Moved by (1, 1), a quarter turn, scale 2: (0, 0) and (4, 3) are the
        // model's (1, 1) and (-5, 9), 10 apart along (-0.6, 0.8).
        {"through two typed points", {1, 1, 0, 1, 2}, {6, 2, 1}, {"0,0,4,3", "!cmd"}, {-0.8f, -0.6f, -1.4f, 0.2f, 10.2f},
         {"From 0 ", "To 4 ", " 3 "}},
        // Scale 2: the frame's (0, 5) is the model's (0, 10); a position 8
        // away in the model is a length of 4 in the frame.
        {"a length by a position, shown in the frame", {0, 0, 1, 0, 2}, {1, 1, 1}, {"0,5", "!pick 8 10", "!cmd"},
         {0, 1, 10, 0, 8}, {"y 5 ", "Length 4 "}},
        {"no data: the last length, times the scale", {0, 0, 1, 0, 2}, {1, 1, 1}, {"0,5", "!nd", "!pick 1 10", "!cmd"},
         {0, 1, 10, 0, 8}, {"Length 4 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The placement has to be written before the command runs, since the typed values are
        // converted with it. Each case sets its own, so none is carried over from the previous
        // one.
        SetPlacement(c.placement);
        const std::size_t before = Echoed().size();
        std::copy(c.words, c.words + 3, CONOPTIONS.words + 3);
        Queue(c.events);
        std::int16_t status = 0;
        CON_cmd_F2LineConstruct(status);
        ExpectShownSince(before, c.shown);
        const auto lines = Elements({2});
        ASSERT_EQ(lines.size(), 1u);
        ExpectReals(lines[0].reals, c.line, c.what);
        Status st = 0;
        MS_elem_DeleteElement({g_row, lines[0].number}, st);
    }
}

// Covers the ways to give a direction or a length by a picked element, the gaps of extension lines
// and the chaining of lines. The reference elements must come through every case unchanged, which
// the end of the loop checks.
TEST_F(LineCommand, ReferencesAnglesExtensionsAndChains) {
    // A horizontal line y = 0 from x = 0 to 10, a point at (3, 5), and two
    // circles of radius 1 at (0, 20) and (10, 20).
    const ElementHandle along = StoreCommitted(2, {0, 1, 0, 0, 10});
    const ElementHandle point = StoreCommitted(1, {3, 5});
    const ElementHandle left = StoreCommitted(3, {0, 20, 1, 0, kFullCircle});
    const ElementHandle right = StoreCommitted(3, {10, 20, 1, 0, kFullCircle});
    // A polyline (0, 30), (4, 30), (4, 34): its first segment along x, its last along y.
    const ElementHandle hook = StoreCommitted(21, {3, 0, 30, 4, 30, 4, 34});
    // A label (3018, subtype 2) whose first member is the point.
    std::int16_t labelSpec[8] = {3018, 2, 1, 0, 0, 0, 0, 0};
    ElementHandle label;
    ASSERT_EQ(CON_cmd_StoreReals(labelSpec, 0, nullptr, label), 0);
    const std::uint16_t members[2] = {1, point.number};
    Status written = 0;
    MS_elem_WriteDataWords(label, 2, 0, members, 0, written);
    ASSERT_EQ(written, 0);
    // Commits the label before any command runs, so that a rollback during a script cannot take it
    // away with the command's own elements.
    MS_cont_CommitOrRollback(1);
    const std::string L = Num(along), P = Num(point), C1 = Num(left), C2 = Num(right), LB = Num(label), H = Num(hook);
    // DEFAULTS is global; the copy is written back at the end, so that the gap and overshoot set
    // here do not reach later tests.
    const DefaultsRecord saved = DEFAULTS;
    // With a gap of 0.1 and an overshoot of 0.5, an extension line from x = 0 to 10 is stored from
    // 0.1 to 9.9, and a position near its end takes off one more gap, giving 9.8. From (0, -5) to
    // the end of the line at (0, 0) it runs from -4.9 to 0.5. Between x = 0 and 0.1 the two gaps
    // make the ends cross, so the normal turns to (0, -1) and the range becomes -0.1 to 0.
    DEFAULTS.gap_size = 0.1f;
    DEFAULTS.dim_overshoot_length = 0.5f;
    struct Case {
        const char* what;
        std::int16_t words[3];
        std::vector<std::string> events;
        std::vector<std::vector<float>> lines;  // the new lines, in number order
    };
    // A length by a position counts only along the line: from (0, 5) along x, the position (4, 9)
    // gives 4 and its y plays no part. For lines parallel to y, t is -y or y depending on the sign
    // of the normal, so the vertical through (2, 3) with normal (1, 0) is centred on t = -3. The
    // tangent above two circles of radius 1 at y = 20 lies at y = 21, from x = 0 to 10.
    const Case cases[] = {
        {"parallel to a line through a typed base", {3, 2, 1}, {"2,3", "!loc " + L + " 5 0", "!cmd"},
         {{0, 1, 3, 2 - 10000, 2 + 10000}}},
        {"perpendicular to a horizontal line: vertical through the base", {4, 2, 1},
         {"2,3", "!loc " + L + " 5 0", "!cmd"}, {{1, 0, 2, -3 - 10000, -3 + 10000}}},
        {"parallel to a polyline's first segment", {3, 2, 1}, {"2,3", "!loc " + H + " 2 30", "!cmd"},
         {{0, 1, 3, 2 - 10000, 2 + 10000}}},
        {"perpendicular to a polyline's last segment", {4, 2, 1}, {"2,3", "!loc " + H + " 4 32", "!cmd"},
         {{0, 1, 3, 2 - 10000, 2 + 10000}}},
        {"a point as reference: the line from the base to it", {3, 2, 1}, {"3,0", "!loc " + P + " 3 5", "!cmd"},
         {{-1, 0, -3, -10000, 10000}}},
        {"perpendicular to a circle, no data: along the line to its centre", {4, 2, 1},
         {"0,0", "!loc " + C1 + " 0 21", "!nd", "!cmd"}, {{-1, 0, 0, -10000, 10000}}},
        {"parallel to a circle's tangent at a position", {3, 2, 1}, {"0,0", "!loc " + C2 + " 11 20", "!pick 10 19", "!cmd"},
         {{0, 1, 0, -10000, 10000}}},
        {"a label's first member as base point", {1, 2, 1}, {"!loc " + LB + " 0 0", "!cmd"},
         {{0, 1, 5, 3 - 10000, 3 + 10000}}},
        {"at a typed angle of 90 degrees", {5, 2, 1}, {"0,0", "90", "!cmd"}, {{-1, 0, 0, -10000, 10000}}},
        {"at the angle of a picked line and an increment", {5, 2, 1}, {"0,0", "!loc " + L + " 5 0", "30", "!cmd"},
         {{-0.5f, std::sqrt(3.0f) / 2, 0, -10000, 10000}}},
        {"centred on the base, as long as twice the distance to a picked point", {1, 3, 1},
         {"0,5", "!loc " + P + " 3 5", "!cmd"}, {{0, 1, 5, -3, 3}}},
        {"a length by a position beyond the base", {1, 1, 1}, {"0,5", "!pick 4 9", "!cmd"}, {{0, 1, 5, 0, 4}}},
        {"a length to a polyline's last segment", {1, 1, 1}, {"0,32", "!loc " + H + " 4 32.5", "!cmd"},
         {{0, 1, 32, 0, 4}}},
        {"a length to a polyline's first segment", {2, 1, 1}, {"2,0", "!loc " + H + " 2 30", "!cmd"},
         {{1, 0, 2, -30, 0}}},
        {"extension line: the gap at both ends", {6, 2, 3}, {"0,0", "10,0", "!cmd"}, {{0, 1, 0, 0.1f, 9.9f}}},
        {"extension line: a position near the end moves it one gap", {6, 2, 3}, {"0,0", "10,0", "!pick 9 0", "!cmd"},
         {{0, 1, 0, 0.1f, 9.8f}}},
        {"extension line from a line's end overshoots", {6, 2, 3}, {"0,-5", "!loc " + L + " 0.5 0", "!cmd"},
         {{-1, 0, 0, -4.9f, 0.5f}}},
        {"extension line reversed when the ends cross", {6, 2, 3}, {"0,0", "0.1,0", "!cmd"},
         {{0, -1, 0, -0.1f, 0}}},
        {"chain mode: the second point starts the next line", {6, 1, 1}, {"!nd", "0,0", "1,0", "!pick 1 1", "!cmd"},
         {{0, 1, 0, 0, 1}, {-1, 0, -1, 0, 1}}},
        {"chain mode: a hidden line is dropped, the first point kept", {6, 1, 1},
         {"!nd", "0,0", "1,0", "!nd", "!pick 0 1", "!cmd"}, {{-1, 0, 0, 0, 1}}},
        {"outside chain mode the next input is a new first point", {6, 1, 1}, {"0,0", "1,0", "5,5", "5,6", "!cmd"},
         {{0, 1, 0, 0, 1}, {-1, 0, -5, 5, 6}}},
        {"tangent to two circles picked above", {6, 1, 1}, {"!loc " + C1 + " 0 21.5", "!loc " + C2 + " 10 21.5", "!cmd"},
         {{0, 1, 21, 0, 10}}},
        {"tangent from a typed point to a circle", {6, 1, 1}, {"11,0", "!loc " + C2 + " 11.5 20", "!cmd"},
         {{-1, 0, -11, 0, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(c.words, c.words + 3, CONOPTIONS.words + 3);
        Queue(c.events);
        std::int16_t status = 0;
        CON_cmd_F2LineConstruct(status);
        EXPECT_EQ(status, 1);
        auto lines = Elements({2});
        // Relies on Elements listing by number and on the reference line having been stored before
        // the others. What remains is what the command built.
        lines.erase(lines.begin());  // the reference line
        ASSERT_EQ(lines.size(), c.lines.size());
        // Numbers are reused, so the new lines are compared in the order of their payloads.
        auto byReals = [](const Stored& a, const Stored& b) { return a.reals < b.reals; };
        std::sort(lines.begin(), lines.end(), byReals);
        auto want = c.lines;
        std::sort(want.begin(), want.end());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ExpectReals(lines[i].reals, want[i], c.what);
            Status st = 0;
            MS_elem_DeleteElement({g_row, lines[i].number}, st);
        }
        // The point at (3, 5) is the one reference of this type, so exactly one must be left.
        // Comparing its number shows that it is the original and not a leftover marker.
        const auto pts = Elements({1});
        ASSERT_EQ(pts.size(), 1u) << "markers never outlive the worker";
        EXPECT_EQ(pts[0].number, point.number);
        ExpectReals(Elements({2})[0].reals, {0, 1, 0, 0, 10}, "the reference is untouched");
    }
    DEFAULTS = saved;
}

// Tangent construction on a curve, where the touching point has to be found on the span itself.
// For the arch y = 2x - x^2 a horizontal tangent can touch only at the top, so three of the cases
// expect the same line y = 1.
TEST_F(LineCommand, TangentsToACurve) {
    // One cubic span from (0, 0) to (2, 0) with end tangents (2, 4) and
    // (2, -4): the arch y = 2x - x^2, its top at (1, 1).
    const ElementHandle arch = StoreCommitted(15, {1, 0, 1, 1, 0, 0, 2, 4, 0, 0, 0, 0, 2, -4, 2, 0});
    // The same arch moved by 3 along x, so its top lies at (4, 1). The tangent across both tops
    // therefore runs along y = 1 from parameter 1 to 4.
    const ElementHandle arch2 = StoreCommitted(15, {1, 0, 1, 1, 3, 0, 2, 4, 0, 0, 0, 0, 2, -4, 5, 0});
    const ElementHandle ground = StoreCommitted(2, {0, 1, -5, -10, 10});  // y = -5
    const std::string A = Num(arch), A2 = Num(arch2), G = Num(ground);
    // From (1, 1.5) the tangents touch at x = 1 -+ sqrt(0.5), y = 0.5.
    const float k = 1 / std::sqrt(1.5f);
    struct Case {
        const char* what;
        std::int16_t words[3];
        std::vector<std::string> events;
        std::vector<float> line;
        std::vector<std::string> shown = {};  // the touching points' markers
    };
    const Case cases[] = {
        {"along x, touching the top", {1, 2, 1}, {"!loc " + A + " 1.2 0.9", "!cmd"}, {0, 1, 1, 1 - 10000, 1 + 10000}},
        {"parallel to a line, touching the arch", {3, 2, 1}, {"!loc " + A + " 1 1.1", "!loc " + G + " 0 -5", "!cmd"},
         {0, 1, 1, 1 - 10000, 1 + 10000}},
        {"at 0 degrees, touching the arch", {5, 2, 1}, {"!loc " + A + " 1 1.1", "0", "!cmd"},
         {0, 1, 1, 1 - 10000, 1 + 10000}},
        {"across the tops of two arches", {6, 1, 1}, {"!loc " + A + " 1 1.1", "!loc " + A2 + " 4 1.1", "!cmd"},
         {0, 1, 1, 1, 4}, {"From 1 ", "To 4 "}},
        {"from a point, touching on the side of the pick", {6, 1, 1}, {"1,1.5", "!loc " + A + " 1.7 0.5", "!cmd"},
         {k, k * std::sqrt(0.5f), k * (1 + 1.5f * std::sqrt(0.5f)), k * (std::sqrt(0.5f) - 1.5f),
          k * (std::sqrt(0.5f) * (1 + std::sqrt(0.5f)) - 0.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(c.words, c.words + 3, CONOPTIONS.words + 3);
        const std::size_t before = Echoed().size();
        Queue(c.events);
        std::int16_t status = 0;
        CON_cmd_F2LineConstruct(status);
        ExpectShownSince(before, c.shown);
        auto lines = Elements({2});
        // Drops the ground line by its number, not by its place in the list, so the check does not
        // depend on where the new line is listed.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const Stored& l) { return l.number == ground.number; }),
                    lines.end());
        ASSERT_EQ(lines.size(), 1u);
        ExpectReals(lines[0].reals, c.line, c.what);
        Status st = 0;
        MS_elem_DeleteElement({g_row, lines[0].number}, st);
        EXPECT_TRUE(Elements({1}).empty());
    }
}

// Calls the refinement directly and then uses it through a command. A point beyond the end of a
// bounded line goes to that end: (12, 3) on the line y = 2 from x = 0 to 10 becomes (10, 2), not
// (12, 2).
TEST_F(LineCommand, PicksAreRefinedOntoTheirElement) {
    const ElementHandle line = StoreCommitted(2, {0, 1, 2, 0, 10});      // y = 2, x from 0 to 10
    const ElementHandle circle = StoreCommitted(3, {0, 0, 5, 0, kFullCircle});
    const ElementHandle poly = StoreCommitted(21, {3, 0, 0, 4, 0, 4, 4});
    const ElementHandle note = StoreCommitted(1000, {0, 0, 1, 1});
    struct Case {
        const char* what;
        ElementHandle h;
        float pick[2];
        std::int16_t found;
        float point[2];
    };
    const Case cases[] = {
        {"onto a line", line, {3, 2.5f}, 1, {3, 2}},
        {"past a line's end: its end", line, {12, 3}, 1, {10, 2}},
        {"onto a circle", circle, {0, 6}, 1, {0, 5}},
        {"onto the nearest polyline segment", poly, {4.5f, 3}, 1, {4, 3}},
        {"a note is not refined", note, {7, 7}, 0, {7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The refinement writes its result over the point passed in, so it gets a copy and the
        // table keeps the pick.
        float p[2] = {c.pick[0], c.pick[1]};
        // Starts at a value that is neither of the expected answers 0 and 1, so a call that leaves
        // it unset is noticed.
        std::int16_t found = 9;
        CON_pick_SnapToElement(c.h, found, p);
        EXPECT_EQ(found, c.found);
        EXPECT_NEAR(p[0], c.point[0], 1e-5);
        EXPECT_NEAR(p[1], c.point[1], 1e-5);
    }
    // A base point on a polyline: the end or midpoint of the picked segment.
    CONOPTIONS.words[3] = 2;
    CONOPTIONS.words[4] = 2;
    // The picked segment runs from (4, 0) to (4, 4), which offers y = 0, 2 and 4. The pick at y =
    // 1.9 is nearest the midpoint (4, 2), and a line along y through it has its base parameter at
    // -2.
    Queue({"!loc " + Num(poly) + " 4.2 1.9", "!cmd"});
    std::int16_t status = 0;
    CON_cmd_F2LineConstruct(status);
    const auto lines = Elements({2});
    ASSERT_EQ(lines.size(), 2u);
    ExpectReals(lines[1].reals, {1, 0, 4, -2 - 10000, -2 + 10000}, "along y through (4, 2)");
}

// Compares with EXPECT_EQ and no tolerance, because a right angle must give exactly -1 and 0. A
// cosine of a rounded pi / 2 is a tiny number other than zero, which would leave the line slightly
// tilted.
TEST_F(LineCommand, AQuarterTurnGivesAnExactNormal) {
    CONOPTIONS.words[3] = 5;
    CONOPTIONS.words[4] = 2;
    Queue({"0,0", "90", "!cmd"});
    std::int16_t status = 0;
    CON_cmd_F2LineConstruct(status);
    const auto lines = Elements({2});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].reals[0], -1.0f);
    EXPECT_EQ(lines[0].reals[1], 0.0f);
    EXPECT_TRUE(Shown("Angle"));
}

// The turn takes (x, y) to (y, -x), a quarter turn clockwise, in place. The two parameter
// functions are inverses on a line: on y = 5 the point (3, 5) has the parameter 3, and the
// parameter -2 leads back to (-2, 5).
TEST_F(LineCommand, NormalsTurnAndParametersRunAlongTheLine) {
    struct Case { float in[2]; float out[2]; };
    const Case turns[] = {{{0, 1}, {1, 0}}, {{1, 0}, {0, -1}}, {{-0.0f, -1}, {-1, 0}}};
    for (const Case& c : turns) {
        float v[2] = {c.in[0], c.in[1]};
        CON_line_RotateNormal(v);
        EXPECT_EQ(v[0], c.out[0]);
        EXPECT_EQ(v[1], c.out[1]);
        // Negating a zero x would give minus zero, which compares equal to 0 and so passes the
        // check above; only the sign bit reveals it.
        EXPECT_FALSE(std::signbit(v[1]) && v[1] == 0) << "a zero x gives plus zero";
    }
    const float line[5] = {0, 1, 5, 0, 0};  // y = 5, running along +x
    const float p[2] = {3, 5};
    EXPECT_FLOAT_EQ(CON_line_ParamOfPoint(p, line), 3);
    float q[2] = {};
    CON_line_PointAtParam(-2, line, q);
    EXPECT_FLOAT_EQ(q[0], -2);
    EXPECT_FLOAT_EQ(q[1], 5);
}

class CircleCommand : public CommandTest {};

// Every accepted input must end as a centre, a radius and the full range of angles. Scripts that
// are refused or hidden at acceptance must store nothing.
TEST_F(CircleCommand, ScriptsStoreTheirCircles) {
    const ElementHandle point = StoreCommitted(1, {1, 1});
    const ElementHandle low = StoreCommitted(2, LineThrough(-10, -1, 10, -1));  // y = -1
    const std::string P = Num(point), L = Num(low);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<std::vector<float>> circles;
        std::vector<std::string> shown = {};  // texts of the message lines
    };
    // A second point gives the radius by its distance: from (1, 2) to (4, 6) that is sqrt(9 + 16)
    // = 5. A line gives it by the distance at right angles: from (2, 3) to y = -1 that is 4. The
    // repeat case types its own first radius, 2, and so does not depend on the cases before it.
    const Case cases[] = {
        {"centre and radius typed at once", {"1,2,3", "!cmd"}, {{1, 2, 3, 0, kFullCircle}}, {"Centre 1 2 ", "Radius 3 "}},
        {"centre, then radius", {"1,2", "3", "!cmd"}, {{1, 2, 3, 0, kFullCircle}}},
        {"x, y, radius one by one", {"1", "2", "3", "!cmd"}, {{1, 2, 3, 0, kFullCircle}}},
        {"two positions", {"!pick 1 2", "!pick 4 6", "!cmd"}, {{1, 2, 5, 0, kFullCircle}}, {"Radius 5 "}},
        {"centred on a picked point", {"!loc " + P + " 1 1", "2", "!cmd"}, {{1, 1, 2, 0, kFullCircle}}},
        {"a centre and a typed point on the circle", {"1,2", "4,6", "!cmd"}, {{1, 2, 5, 0, kFullCircle}}, {"Radius 5 "}},
        {"a centre and a picked point on the circle", {"1,4", "!loc " + P + " 1 1", "!cmd"}, {{1, 4, 3, 0, kFullCircle}}},
        {"a centre and a line it touches", {"2,3", "!loc " + L + " 0 -1", "!cmd"}, {{2, 3, 4, 0, kFullCircle}},
         {"Radius 4 "}},
        {"no data repeats the last radius", {"0,0,2", "5,5", "!nd", "!cmd"},
         {{0, 0, 2, 0, kFullCircle}, {5, 5, 2, 0, kFullCircle}}},
        {"hidden at acceptance", {"1,2,3", "!nd", "!cmd"}, {}},
        {"a zero radius is refused", {"1,2,0", "!cmd"}, {}},
        {"a radius of 1/0 is refused", {"0,0,1/0", "!cmd"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = Echoed().size();
        Queue(c.events);
        std::int16_t status = 0;
        CON_cmd_F4Circles(status);
        EXPECT_EQ(status, 1);
        ExpectShownSince(before, c.shown);
        // Numbers are reused, so the circles are compared in the order of their payloads.
        auto circles = Elements({3});
        std::sort(circles.begin(), circles.end(), [](const Stored& a, const Stored& b) { return a.reals < b.reals; });
        auto want = c.circles;
        std::sort(want.begin(), want.end());
        ASSERT_EQ(circles.size(), want.size());
        for (std::size_t i = 0; i < circles.size(); ++i) {
            ExpectReals(circles[i].reals, want[i], c.what);
            Status st = 0;
            MS_elem_DeleteElement({g_row, circles[i].number}, st);
        }
    }
}

// The table above shows that a zero radius stores nothing; this one shows that the user is told
// why.
TEST_F(CircleCommand, ATooSmallRadiusIsSaid) {
    Queue({"1,2,0", "!cmd"});
    std::int16_t status = 0;
    CON_cmd_F4Circles(status);
    EXPECT_TRUE(Shown("too small"));
}

}  // namespace

namespace {

// The grid is an option of command 1, so these tests enter it with the key event "!fk 7 4" and
// read the stored grid back through MS_grid_Access after the command has ended.
class GridCommand : public CommandTest {};

// The region from (0, 0) to (30, 10) with steps of 10 and 5 needs lines at x = 0, 10, 20, 30 and
// at y = 0, 5, 10, seven in all, with the lines on the border included.
TEST_F(GridCommand, LinesOverARegionOfARegularGrid) {
    // Option 4 by its key; origin (0, 0), steps 10 and 5, first corner
    // (0, 0), no data for lines mode, second corner (30, 10); then the
    // leave key, which returns to option 1, and a command selection.
    Queue({"!fk 7 4", "0,0", "10,5", "0,0", "!nd", "30,10", "!fk 9 1", "!cmd"});
    std::int16_t status = 0;
    CON_cmd_F1PointLine(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(CONPOINTLINE.option, 1);
    std::vector<std::vector<float>> ends;
    // Turns each stored line into its two end points, so that the comparison does not depend on
    // the sign of the normal or the direction in which the line runs.
    for (const auto& l : Elements({2})) {
        float a[2] = {}, b[2] = {};
        CON_line_PointAtParam(l.reals[3], l.reals.data(), a);
        CON_line_PointAtParam(l.reals[4], l.reals.data(), b);
        std::vector<float> e = {a[0], a[1], b[0], b[1]};
        // Puts the lower end first, by x and then by y for vertical lines, which gives both
        // directions of a line the same four numbers.
        if (e[0] > e[2] || (e[0] == e[2] && e[1] > e[3])) e = {b[0], b[1], a[0], a[1]};
        // Rounds to thousandths so that the exact comparison below does not fail on rounding
        // errors; adding 0 turns a minus zero into plus zero.
        for (float& v : e) v = std::round(v * 1000) / 1000 + 0.0f;
        ends.push_back(e);
    }
    std::sort(ends.begin(), ends.end());
    const std::vector<std::vector<float>> want = {
        {0, 0, 0, 10}, {0, 0, 30, 0}, {0, 5, 30, 5}, {0, 10, 30, 10},
        {10, 0, 10, 10}, {20, 0, 20, 10}, {30, 0, 30, 10}};
    EXPECT_EQ(ends, want);
    ElementHandle g;
    GridHeader header;
    float origin[2] = {}, xs[kGridMaxSpacings] = {}, ys[kGridMaxSpacings] = {};
    Status err = 0;
    MS_grid_Access(1, g, header, origin, xs, ys, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(xs[0], 10);
    EXPECT_EQ(ys[0], 5);
    EXPECT_EQ(header.words[5], 0);
    EXPECT_EQ(header.words[6], 0);
    // Words 7 and 8 hold the second corner in steps from the origin: 30 / 10 = 3 in x and 10 / 5 =
    // 2 in y. Words 5 and 6 hold the first corner in the same way, here 0 and 0.
    EXPECT_EQ(header.words[7], 3);
    EXPECT_EQ(header.words[8], 2);
}

// The refused "1,0" must leave the command waiting for the same x steps, so that "1,2" takes its
// place. The first no data then copies the x list to y, and the second stores the grid at the
// prompt for the first corner.
TEST_F(GridCommand, StepsMustBeAboveZeroAndIrregularListsRepeat) {
    // Irregular by the kind key; x steps 1, 2 (a zero step is refused first),
    // y steps as x; stored with no data at the first corner.
    Queue({"!fk 7 4", "!fk 6 2", "0,0", "1,0", "1,2", "!nd", "!nd", "!fk 9 1", "!cmd"});
    std::int16_t status = 0;
    CON_cmd_F1PointLine(status);
    EXPECT_TRUE(Shown("above zero"));
    ElementHandle g;
    GridHeader header;
    float origin[2] = {}, xs[kGridMaxSpacings] = {}, ys[kGridMaxSpacings] = {};
    Status err = 0;
    MS_grid_Access(1, g, header, origin, xs, ys, err);
    ASSERT_EQ(err, 0);
    // Words 3 and 4 hold the number of steps in the x and y lists, and are passed on as such to
    // the conversion below.
    EXPECT_EQ(header.words[3], 2);
    EXPECT_EQ(header.words[4], 2);
    EXPECT_EQ(xs[1], 2);
    EXPECT_EQ(ys[1], 2);
    // Grid positions along x: 0, 1, 3, 4, 6.
    const float expected[] = {0, 1, 3, 4, 6};
    for (std::int16_t i = 0; i < 5; ++i) {
        float p[2] = {};
        std::int16_t cells[2] = {i, 0};
        CON_input_KeyedToWorld(2, p, cells, origin, xs, ys, header.words[3], header.words[4]);
        EXPECT_FLOAT_EQ(p[0], expected[i]) << i;
    }
}

// Uses two runs of command 1: the first stores the grid and the second reviews it, so the grid
// must outlast the command that made it.
TEST_F(GridCommand, ReviewShowsEachValueInTurnAndResetStartsANewGrid) {
    // An irregular grid at (5, 5): x steps 1, 2, y step 3.
    Queue({"!fk 7 4", "!fk 6 2", "5,5", "1,2", "3", "!nd", "!fk 9 1", "!cmd"});
    std::int16_t status = 0;
    CON_cmd_F1PointLine(status);
    // The review: the origin, the counts, step 1 of both lists, step 2 of
    // x only, then the origin again.
    const std::size_t from = Echoed().size();
    // With 2 steps in x and 1 in y, the review has a second step for x alone, and the fourth no
    // data returns to the origin. The reset follows in the same visit to the option.
    Queue({"!fk 7 4", "!fk 1 2", "!nd", "!nd", "!nd", "!nd", "!fk 1 3", "!nd", "!fk 9 1", "!cmd"});
    CON_cmd_F1PointLine(status);
    ExpectShownSince(from, {"Review of the grid", "Origin x 5 y 5", "Steps in x 2 in y 1", "Step 1 x 1 y 3",
                            "Step 2 x 2", "Reset the grid"});
    // The reset: the origin back at 0, the step lists kept.
    ElementHandle g;
    GridHeader header;
    float origin[2] = {}, xs[kGridMaxSpacings] = {}, ys[kGridMaxSpacings] = {};
    Status err = 0;
    MS_grid_Access(1, g, header, origin, xs, ys, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(origin[0], 0);
    EXPECT_EQ(origin[1], 0);
    // The second x step is still there, which separates resetting the origin from clearing the
    // whole grid.
    EXPECT_EQ(xs[1], 2);
    EXPECT_FALSE(Shown("not available"));
}

}  // namespace

namespace {

// Every command top that takes the scan state over gives it back as it
// found it when a command selection ends it at its first wait, and leaves
// nothing pending. Command 1 leaves every class set.
class CommandTops : public CommandTest {};

// The script is a bare command selection, so each command takes over the scan state and has to
// give it back at once, before any input has been handled.
TEST_F(CommandTops, TheScanStateIsGivenBack) {
    struct Case {
        const char* what;
        void (*top)(std::int16_t&);
        bool restores;
    };
    const Case cases[] = {
        {"command 1", CON_cmd_F1PointLine, false}, {"command 2", CON_cmd_F2LineConstruct, true},
        {"command 4", CON_cmd_F4Circles, true},    {"command 7", CON_cmd_F7Trim, true},
        {"command 8", CON_cmd_F8Corners, true},    {"command 9", CON_cmd_F9OffsetContours, true},
        {"command 21", CON_cmd_F21Views, true},    {"command 22", CON_cmd_F22ViewElements, true},
    };
    // A pattern unlike the full list 1 to 8 that command 1 leaves, so a command that sets every
    // class instead of restoring is caught.
    const std::uint16_t classes[8] = {3, 6, 0, 0, 0, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because command 1 ends with a different state from the one it
        // was given.
        MS_scan_PutState(classes, 1, 0);
        Queue({"!cmd"});
        std::int16_t status = 0;
        c.top(status);
        EXPECT_EQ(status, 1);
        // The flag and position start at 9, a value that was not put in, so the flag check below
        // fails if the state is not read back.
        std::uint16_t got[8] = {}, flag = 9, position = 9;
        MS_scan_GetState(got, flag, position);
        const std::vector<std::uint16_t> want =
            c.restores ? std::vector<std::uint16_t>(classes, classes + 8) : std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(std::vector<std::uint16_t>(got, got + 8), want);
        // The flag is compared only where the whole state must return; for command 1 the classes
        // alone are checked.
        if (c.restores) {
            EXPECT_EQ(flag, 1);
        }
    }
    // Clears the class list set for this test, so that it does not restrict scans made afterwards.
    MS_scan_Reset();
}

// Command 21 in an open sub-container says so and takes only a command;
// the scan state comes back as well.
TEST_F(CommandTops, ViewsAreNotWorkedOnInASubContainer) {
    ElementHandle group;
    std::int16_t slot = 0;
    Status st = 0;
    MS_elem_CreateNamedContainer(group, slot, st);
    ASSERT_EQ(st, 0);
    // Opens the new container, which is the condition under test; it must be closed again before
    // the test ends, or later commands would work inside it.
    MS_cont_SetOpenSub(1, group);
    const std::uint16_t classes[8] = {2, 0, 0, 0, 0, 0, 0, 0};
    MS_scan_PutState(classes, 0, 0);
    const std::size_t from = Echoed().size();
    // The function key and the no data come first to show that neither starts any work on views;
    // the command selection then ends the command.
    Queue({"!fk 1 1", "!nd", "!cmd"});
    std::int16_t status = 0;
    CON_cmd_F21Views(status);
    EXPECT_EQ(status, 1);
    ExpectShownSince(from, {"A named container is open: select a command"});
    std::uint16_t got[8] = {}, flag = 9, position = 9;
    MS_scan_GetState(got, flag, position);
    EXPECT_EQ(std::vector<std::uint16_t>(got, got + 8), std::vector<std::uint16_t>(classes, classes + 8));
    // Goes back to the main container, undoing the opening above.
    MS_cont_SetOpenSub(0, {static_cast<std::uint16_t>(mainRow), 0});
    MS_scan_Reset();
}

}  // namespace
