// The placement options of the dimensioning command on queued events, each
// script run through the command's top and judged by the dimensions it
// stored: their styles and values, with coinciding picks, lines taken whole
// or as a direction, parallel and crossing lines, container scales, and
// the modify, hidden and roll-back paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "commands/annotate/dim.h"
#include "commands/annotate/services.h"
#include "session/msg.h"
#include "store/adim.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/commands/annotate/cmd15_fixture.h"
#include "tests/store/geom_elements.h"

namespace {

using dimcmd::DimCommand;

class DimPlace : public DimCommand {
protected:
    // Runs option `option` from the command's top on the events (a command
    // selection ends it); the dimensions stored, their styles and values.
    struct Placed {
        std::vector<std::int16_t> styles;
        std::vector<float> values;
        std::vector<ElementHandle> dims;
    };
    Placed Run(std::int16_t option, std::vector<std::string> events) {
        DIMSETTINGS.currentOption = option;
        events.push_back("!cmd");
        EXPECT_EQ(Command(events), 1);
        Placed p;
        for (const ElementHandle& d : Dimensions()) {
            p.dims.push_back(d);
            p.styles.push_back(member(d).subtype);
            p.values.push_back(ValueOf(d));
        }
        return p;
    }
    void Clear() {
        MS_cont_CommitOrRollback(1);
        for (const ElementHandle& d : Dimensions()) MS_memb_ApplyToComposite(d, 4);
    }
    static void SetScale(float scale) {
        const ElementHandle view{static_cast<std::uint16_t>(CURMODEL.currentRow), CURMODEL.header.view};
        MS_elem_WriteData(view, 1, 4, &scale);
    }
    // A line from (x0, y0) to (x1, y1) as its five reals.
    static ElementHandle Line(double x0, double y0, double x1, double y1) {
        const double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
        const double ny = dx / l, nx = -dy / l;
        const double c = nx * x0 + ny * y0;
        const double t0 = ny * x0 - nx * y0;
        return storeReals(2, 0, {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(c),
                                 static_cast<float>(t0), static_cast<float>(t0 + l)});
    }
    static ElementHandle Point(float x, float y) { return storeReals(1, 0, {x, y}); }
};

// --- Option 3 ---------------------------------------------------------------------------------

TEST_F(DimPlace, PointsAndLineEnds) {
    const ElementHandle p1 = Point(0, 0), p2 = Point(30, 40), p3 = Point(5, 5), p4 = Point(25, 15);
    const ElementHandle line = Line(0, 0, 40, 0);
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        float scale;
        std::vector<float> values;  // of the dimensions stored, in order
    };
    const Case cases[] = {
        {"two points", {Loc(p1, 0, 0), Loc(p2, 30, 40), "!pick 10 30"}, 1, {50}},
        {"a placement scale of 2 halves the value", {Loc(p1, 0, 0), Loc(p2, 30, 40), "!pick 10 30"}, 2, {25}},
        {"a line alone: its ends", {Loc(line, 20, 0), "!nd", "!pick 20 10"}, 1, {40}},
        {"a line, then two points: measured along the line", {Loc(line, 20, 0), Loc(p3, 5, 5), Loc(p4, 25, 15),
                                                              "!pick 15 25"}, 1, {20}},
        {"a line and a free position: its ends at once", {Loc(line, 20, 0), "!pick 20 -10"}, 1, {40}},
        {"a typed precision in the text state is no position", {Loc(p1, 0, 0), Loc(p2, 30, 40), "3", "!pick 10 30"},
         1, {50}},
        {"the second pick must be a point", {Loc(p1, 0, 0), Loc(line, 10, 0), Loc(p2, 30, 40), "!pick 10 30"}, 1,
         {50}},
        {"the next first point commits the last dimension", {Loc(p1, 0, 0), Loc(p2, 30, 40), "!pick 10 30",
                                                             Loc(p3, 5, 5), Loc(p4, 25, 15), "!pick 15 20"}, 1,
         {50, std::hypot(20.0f, 10.0f)}},
        {"no data hides it, a first point then rolls it back", {Loc(p1, 0, 0), Loc(p2, 30, 40), "!pick 10 30", "!nd",
                                                                Loc(p3, 5, 5), Loc(p4, 25, 15), "!pick 15 20"}, 1,
         {std::hypot(20.0f, 10.0f)}},
        {"no data twice hides and shows it again", {Loc(p1, 0, 0), Loc(p2, 30, 40), "!pick 10 30", "!nd", "!nd"}, 1,
         {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        SetScale(c.scale);
        const Placed got = Run(3, c.events);
        EXPECT_EQ(got.values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size() && i < got.values.size(); ++i) {
            EXPECT_NEAR(got.values[i], c.values[i], 1e-4) << i;
            EXPECT_EQ(got.styles[i], 3);
        }
        for (const ElementHandle& d : got.dims) EXPECT_EQ(member(d).attr[2], 1) << "shown";
    }
    SetScale(1);
    // The prompts of a line taken, then hidden and shown again.
    Clear();
    const std::size_t from = Echoed().size();
    Run(3, {Loc(line, 20, 0), "!nd", "!pick 20 10", "!nd", "!nd"});
    const std::string shown = Echoed().substr(from);
    std::size_t at = 0;
    for (const char* m : {"Points: indicate the first point or a line", "Line taken: a point, the text position",
                          "line 3: Precision ", "Text position: indicate or pick it",
                          "Distance placed; indicate the next first point", "Dimension hidden: indicate the next first point"}) {
        const std::size_t found = shown.find(m, at);
        EXPECT_NE(found, std::string::npos) << "'" << m << "' in order in\n" << shown.substr(at);
        if (found != std::string::npos) at = found + 1;
    }
}

TEST_F(DimPlace, CoincidingPointsAtEveryDrawingUnit) {
    for (const float unit : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(unit);
        Clear();
        MS_tol_SetScale(unit);
        // Half a tolerance apart: one point; two tolerances apart: two.
        const ElementHandle a = Point(0, 0), near = Point(0.0005f * unit, 0), far = Point(0.002f * unit, 0);
        MS_cont_CommitOrRollback(1);
        const std::size_t from = Echoed().size();
        Placed got = Run(3, {Loc(a, 0, 0), Loc(near, 0, 0)});
        EXPECT_TRUE(got.values.empty());
        EXPECT_NE(Echoed().substr(from).find("Not possible with these picks"), std::string::npos);
        got = Run(3, {Loc(a, 0, 0), Loc(far, 0, 0), "!pick 0 1"});
        ASSERT_EQ(got.values.size(), 1u);
        EXPECT_NEAR(got.values[0], 0.002f * unit, 1e-4f * unit);
        MS_tol_Reset();
    }
}

// --- Option 9 -----------------------------------------------------------------------------------

TEST_F(DimPlace, LengthOfALine) {
    const ElementHandle line = Line(0, 0, 10, 0), slanted = Line(0, 0, 30, 40);
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        std::int16_t kind;
        float scale;
        std::vector<std::string> events;
        std::int16_t style;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"span 10 at scale 2", 2, 2, {Loc(line, 5, 0), "!pick 5 3"}, 11, {5}},
        {"the kind of type 3020 takes style 27", 5, 1, {Loc(line, 5, 0), "!pick 5 3"}, 27, {10}},
        {"a plain line in the modify state starts the next", 2, 1,
         {Loc(line, 5, 0), "!pick 5 3", Loc(slanted, 15, 20), "!pick 10 25"}, 11, {10, 50}},
        {"hidden, then another line: rolled back", 2, 1,
         {Loc(line, 5, 0), "!pick 5 3", "!nd", Loc(slanted, 15, 20), "!pick 10 25"}, 11, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        SetScale(c.scale);
        DIMSETTINGS.kind = c.kind;
        const Placed got = Run(9, c.events);
        ASSERT_EQ(got.values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_NEAR(got.values[i], c.values[i], 1e-4) << i;
            EXPECT_EQ(got.styles[i], c.style);
        }
        DIMSETTINGS.kind = 2;
    }
    SetScale(1);
}

// --- Option 4 -----------------------------------------------------------------------------------

TEST_F(DimPlace, DistanceBetweenElements) {
    const ElementHandle bottom = Line(0, 0, 40, 0), top = Line(0, 10, 40, 10), diagonal = Line(0, 0, 40, 40);
    const ElementHandle t = Point(20, 10), p = Point(0, 30);
    const ElementHandle circle = storeReals(3, 0, {20, 30, 5, 0, static_cast<float>(2 * M_PI)});
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"two parallel lines: their distance at the text", {Loc(bottom, 5, 0), Loc(top, 30, 10), "!pick 20 5"}, {10}},
        {"crossing lines: along the perpendicular from the first through the text",
         {Loc(bottom, 5, 0), Loc(diagonal, 30, 30), Loc(t, 20, 10)}, {20}},
        {"a point and a circle", {Loc(p, 0, 30), Loc(circle, 15, 30), "!pick 8 35"}, {15}},
        {"a dimension is no element to measure", {"DIM", Loc(bottom, 5, 0), Loc(top, 30, 10), "!pick 20 5"}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        std::vector<std::string> events = c.events;
        if (events[0] == "DIM") {
            DimensionDefinition d = dimtest::linear(5, 50);
            ElementHandle dim;
            Status st = 0;
            ANN_dim_Build(1, 3015, 1, d, dim, st);
            MS_cont_CommitOrRollback(1);
            events[0] = Loc(dim, 5, 50);
        }
        Placed got = Run(4, events);
        std::vector<float> values;
        for (std::size_t i = 0; i < got.dims.size(); ++i)
            if (got.styles[i] == 4) values.push_back(got.values[i]);
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(values[i], c.values[i], 1e-4) << i;
    }
}

}  // namespace

namespace {

// --- Options 1 and 2 --------------------------------------------------------------------------------

class DimLinear : public DimPlace {
protected:
    void SetUp() override {
        DimPlace::SetUp();
        ANN_dim_ResetLinear();
    }
    void TearDown() override {
        ANN_dim_ResetLinear();
        DimPlace::TearDown();
    }
    static void SetRotation(float c, float s) {
        const ElementHandle view{static_cast<std::uint16_t>(CURMODEL.currentRow), CURMODEL.header.view};
        const float cs[2] = {c, s};
        MS_elem_WriteData(view, 2, 2, cs);
    }
};

TEST_F(DimLinear, SingleDimensionsAlongTheContainersAxes) {
    const ElementHandle o = Point(0, 0), p = Point(30, 40), q = Point(5, 5), r = Point(20, 0);
    const ElementHandle slanted = Line(0, 0, 30, 40), left = Line(0, 0, 0, 20), right = Line(25, 0, 25, 20);
    const ElementHandle circle = storeReals(3, 0, {40, 10, 5, 0, static_cast<float>(2 * M_PI)});
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        std::int16_t option;
        float cos, sin;
        std::vector<std::string> events;
        std::int16_t style;
        float value;
        // The definition read back: the note's position (the text indicated,
        // moved to the middle of the extent), the first and second point
        // (the line variants' records are not compared: NaN).
        float t[2], p1[2], p2[2];
    };
    const float none = NAN;
    const Case cases[] = {
        {"option 1: along x", 1, 1, 0, {Loc(o, 0, 0), Loc(p, 30, 40), "!pick 15 50"}, 1, 30, {15, 50}, {0, 0},
         {30, 40}},
        {"option 2: along y", 2, 1, 0, {Loc(o, 0, 0), Loc(p, 30, 40), "!pick 40 20"}, 2, 40, {40, 20}, {0, 0},
         {30, 40}},
        {"option 1 in a container turned a quarter: along the container's x", 1, 0, 1,
         {Loc(o, 0, 0), Loc(p, 30, 40), "!pick 40 20"}, 1, 40, {40, 20}, {0, 0}, {30, 40}},
        {"option 2 in a container turned a quarter", 2, 0, 1, {Loc(o, 0, 0), Loc(p, 30, 40), "!pick 15 50"}, 2, 30,
         {15, 50}, {0, 0}, {30, 40}},
        {"a line across the extension lines: its ends", 1, 1, 0, {Loc(slanted, 15, 20), "!pick 15 50"}, 1, 30,
         {15, 50}, {0, 0}, {30, 40}},
        {"two lines along the extension lines: their ends nearer the text", 1, 1, 0,
         {Loc(left, 0, 10), Loc(right, 25, 10), "!pick 10 30"}, 1, 25, {12.5f, 30}, {0, 20}, {25, 20}},
        {"a point and a line along the extension lines", 1, 1, 0, {Loc(q, 5, 5), Loc(right, 25, 10), "!pick 10 30"},
         1, 20, {15, 30}, {5, 5}, {25, 20}},
        {"a line and a circle: its extreme point across", 1, 1, 0,
         {Loc(left, 0, 10), Loc(circle, 44, 10), "!pick 10 30"}, 1, 45, {22.5f, 30}, {0, 20}, {45, 10}},
        {"a line and a circle: the other extreme point", 1, 1, 0,
         {Loc(left, 0, 10), Loc(circle, 36, 10), "!pick 10 30"}, 1, 35, {17.5f, 30}, {0, 20}, {35, 10}},
        {"the line variant from a point", 1, 1, 0, {"!nd", Loc(q, 5, 5), Loc(r, 20, 0), "!pick 10 -10", "!nd"}, 9,
         15, {none, none}, {none, none}, {none, none}},
        {"the line variant from the container's origin", 2, 1, 0, {"!nd", "!nd", Loc(p, 30, 40), "!pick 50 20", "!nd"},
         10, 40, {none, none}, {none, none}, {none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        SetRotation(c.cos, c.sin);
        const Placed got = Run(c.option, c.events);
        ASSERT_EQ(got.values.size(), 1u);
        EXPECT_EQ(got.styles[0], c.style);
        EXPECT_NEAR(got.values[0], c.value, 1e-4);
        DimensionDefinition def;
        std::int16_t type = 0, style = 0;
        Status st = 9;
        ANN_dim_ReadDefinition(got.dims[0], type, style, def, st);
        ASSERT_EQ(st, 0);
        if (!std::isnan(c.t[0])) {
            EXPECT_NEAR(def.w[0], c.t[0], 1e-3) << "text x";
            EXPECT_NEAR(def.w[1], c.t[1], 1e-3) << "text y";
        }
        if (!std::isnan(c.p1[0])) {
            EXPECT_NEAR(def.w[3], c.p1[0], 1e-3) << "P1 x";
            EXPECT_NEAR(def.w[4], c.p1[1], 1e-3) << "P1 y";
            EXPECT_NEAR(def.w[5], c.p2[0], 1e-3) << "P2 x";
            EXPECT_NEAR(def.w[6], c.p2[1], 1e-3) << "P2 y";
        }
    }
    SetRotation(1, 0);
}

TEST_F(DimLinear, SeriesShareOrLeaveOutTheirExtensionLines) {
    const ElementHandle o = Point(0, 0), q = Point(10, 0), r = Point(25, 0), s = Point(40, 0);
    MS_cont_CommitOrRollback(1);
    auto shown = [&](const ElementHandle& d, int i) { return slot(d, i).attr[5] != 127; };
    // The dimensions of a series in the order they were made: their values grow.
    auto series = [&](std::vector<std::string> events) {
        Placed got = Run(1, std::move(events));
        std::vector<std::size_t> order(got.dims.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return got.values[a] < got.values[b]; });
        Placed sorted;
        for (std::size_t i : order) {
            sorted.dims.push_back(got.dims[i]);
            sorted.values.push_back(got.values[i]);
            sorted.styles.push_back(got.styles[i]);
        }
        return sorted;
    };

    // Chain: the second goes on from the first's second point; their shared
    // extension line is drawn once.
    Placed got = series({"!fk 24 3", Loc(o, 0, 0), Loc(q, 10, 0), "!pick 5 10", Loc(r, 25, 0)});
    ASSERT_EQ(got.values.size(), 2u);
    EXPECT_NEAR(got.values[0], 10, 1e-4);
    EXPECT_NEAR(got.values[1], 15, 1e-4);
    EXPECT_TRUE(shown(got.dims[0], 2));
    EXPECT_FALSE(shown(got.dims[0], 3)) << "the shared line of the first";
    EXPECT_TRUE(shown(got.dims[1], 2));
    EXPECT_TRUE(shown(got.dims[1], 3));

    // Stepping back: no data hides the last; the next point replaces it and
    // the chain goes on from the first again.
    Clear();
    got = series({"!fk 24 3", Loc(o, 0, 0), Loc(q, 10, 0), "!pick 5 10", Loc(r, 25, 0), "!nd", Loc(s, 40, 0)});
    ASSERT_EQ(got.values.size(), 2u);
    EXPECT_NEAR(got.values[1], 30, 1e-4);

    // Baseline at a typed offset: every dimension from the first point, the
    // next text moved by the offset, the repeated extension line left out.
    Clear();
    got = series({"!fk 24 2", "6", Loc(o, 0, 0), Loc(q, 10, 0), "!pick 5 10", Loc(r, 25, 0)});
    ASSERT_EQ(got.values.size(), 2u);
    EXPECT_NEAR(got.values[0], 10, 1e-4);
    EXPECT_NEAR(got.values[1], 25, 1e-4);
    EXPECT_FALSE(shown(got.dims[1], 2));
    EXPECT_TRUE(shown(got.dims[1], 3));
    EXPECT_NEAR(NotePosition(got.dims[1])[1] - NotePosition(got.dims[0])[1], 6, 1e-3);

    // Without extension lines.
    Clear();
    got = Run(1, {"!fk 24 4", Loc(o, 0, 0), Loc(q, 10, 0), "!pick 5 10"});
    ASSERT_EQ(got.values.size(), 1u);
    EXPECT_FALSE(shown(got.dims[0], 2));
    EXPECT_FALSE(shown(got.dims[0], 3));
}

}  // namespace

namespace {

// --- Options 5 to 8 --------------------------------------------------------------------------------

TEST_F(DimPlace, RadiusDiameterAngleAndArc) {
    const float pi = static_cast<float>(M_PI);
    const ElementHandle circle = storeReals(3, 0, {0, 0, 10, 0, 2 * pi});
    const ElementHandle arc = storeReals(3, 0, {50, 0, 10, 0, pi / 2});
    const ElementHandle along = Line(0, 0, 20, 0), up = Line(0, 0, 0, 20), again = Line(0, 0, 20, 0);
    const ElementHandle above = Line(0, 10, 20, 10), slant = Line(0, 0, 20, 20);
    const ElementHandle a = Point(60, 0), b = Point(50, 10);
    const ElementHandle small = storeReals(3, 0, {30, 30, 4, 0, 2 * pi});
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        std::int16_t option, kind;
        float scale;
        std::vector<std::string> events;
        std::int16_t style;
        float value;  // of the one dimension placed; below 0: none placed
    };
    const Case cases[] = {
        {"radius 10 at scale 2", 5, 2, 2, {Loc(circle, 10, 0), "!pick 15 5"}, 5, 5},
        {"diameter: twice the radius", 6, 2, 2, {Loc(circle, 10, 0), "!pick 15 5"}, 6, 10},
        {"radius of the kind of type 3020: the leader style", 5, 5, 1, {Loc(circle, 10, 0), "!pick 15 5"}, 25, 10},
        {"a right angle", 7, 2, 1, {Loc(along, 2, 0), Loc(up, 0, 2), "!pick 8 8"}, 7, 90},
        {"coinciding lines place nothing", 7, 2, 1, {Loc(along, 2, 0), Loc(again, 5, 0), "!pick 8 8"}, 7, -1},
        {"parallel lines: the full turn about the middle of their near ends", 7, 2, 1,
         {Loc(along, 2, 0), Loc(above, 2, 10), "!pick 8 8"}, 7, 360},
        {"an arc without points: its whole length", 8, 2, 1, {Loc(arc, 60, 0), "!nd", "!pick 60 10"}, 8,
         5 * pi},
        {"two points carried onto the arc", 8, 2, 1, {Loc(arc, 60, 0), Loc(a, 60, 0), Loc(b, 50, 10), "!pick 60 10"},
         8, 5 * pi},
        {"a radius hidden, then another circle in its place", 5, 2, 1,
         {Loc(circle, 10, 0), "!pick 15 5", "!nd", Loc(small, 34, 30), "!pick 36 32"}, 5, 4},
        {"a radius hidden and shown again", 5, 2, 1, {Loc(circle, 10, 0), "!pick 15 5", "!nd", "!nd"}, 5, 10},
        {"an angle hidden, then another angle in its place", 7, 2, 1,
         {Loc(along, 2, 0), Loc(up, 0, 2), "!pick 8 8", "!nd", Loc(along, 2, 0), Loc(slant, 2, 2), "!pick 9 4"}, 7,
         45},
        {"an angle hidden and shown again", 7, 2, 1, {Loc(along, 2, 0), Loc(up, 0, 2), "!pick 8 8", "!nd", "!nd"}, 7,
         90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        SetScale(c.scale);
        DIMSETTINGS.kind = c.kind;
        const std::size_t from = Echoed().size();
        const Placed got = Run(c.option, c.events);
        DIMSETTINGS.kind = 2;
        if (c.value < 0) {
            EXPECT_TRUE(got.values.empty());
            EXPECT_NE(Echoed().substr(from).find("Not possible with these picks"), std::string::npos);
            continue;
        }
        ASSERT_EQ(got.values.size(), 1u);
        EXPECT_EQ(got.styles[0], c.style);
        EXPECT_NEAR(got.values[0], c.value, 1e-3);
        EXPECT_EQ(member(got.dims[0]).attr[2], 1) << "shown";
    }
    SetScale(1);

    // A text indicated on an angle dimension stacks the new one at its arc's radius.
    Clear();
    Placed got = Run(7, {Loc(along, 2, 0), Loc(up, 0, 2), "!pick 10 10"});
    ASSERT_EQ(got.dims.size(), 1u);
    const float radius = slot(got.dims[0], 0).reals[2];
    EXPECT_NEAR(radius, std::hypot(10.0f, 10.0f), 1e-3);
    got = Run(7, {Loc(along, 2, 0), Loc(slant, 2, 2), AtNote(got.dims[0])});
    ASSERT_EQ(got.dims.size(), 2u);
    for (const ElementHandle& d : got.dims) EXPECT_NEAR(slot(d, 0).reals[2], radius, 1e-3);

    // In the modify step a line picked starts the next angle from it, and
    // another arc the next arc length: two dimensions, each of its own.
    const struct {
        const char* what;
        std::int16_t option;
        std::vector<std::string> events;
        std::vector<float> values;
    } next[] = {
        {"the next angle", 7, {Loc(along, 2, 0), Loc(up, 0, 2), "!pick 8 8", Loc(slant, 4, 4), Loc(up, 0, 6), "!pick 3 9"},
         {45, 90}},
        {"the next arc", 8, {Loc(arc, 60, 0), "!nd", "!pick 60 10", Loc(small, 34, 30), "!nd", "!pick 36 36"},
         {5 * pi, 8 * pi}},
    };
    for (const auto& n : next) {
        SCOPED_TRACE(n.what);
        Clear();
        got = Run(n.option, n.events);
        ASSERT_EQ(got.values.size(), n.values.size());
        std::vector<float> values = got.values;
        std::sort(values.begin(), values.end());
        for (std::size_t i = 0; i < n.values.size(); ++i) {
            EXPECT_EQ(got.styles[i], n.option);
            EXPECT_NEAR(values[i], n.values[i], 1e-3) << i;
        }
    }
}

TEST_F(DimPlace, LengthsOfCurves) {
    // Along x from (0, 0) to (3, 0), then up to (3, 3): 6 long, its ends
    // 4.24 apart; a closed square of side 2 (8 long).
    // A curve's last dword names its dependents (none yet).
    const auto curve = [](std::int16_t subtype, const std::vector<std::vector<float>>& spans) {
        std::vector<float> p = curvePayload(spans);
        p.push_back(0);
        return storeReals(15, subtype, p);
    };
    const ElementHandle bend = curve(0, {{0, 0, 3, 0, 3, 0, 3, 0}, {3, 0, 0, 3, 0, 3, 3, 3}});
    const ElementHandle square = curve(0, {{10, 0, 2, 0, 2, 0, 12, 0},
                                           {12, 0, 0, 2, 0, 2, 12, 2},
                                           {12, 2, -2, 0, -2, 0, 10, 2},
                                           {10, 2, 0, -2, 0, -2, 10, 0}});
    const ElementHandle ellipse = curve(1, {{0, 10, 3, 0, 3, 0, 3, 10}});
    // Curves drawn along them (subtype 2: word 5 names the curve).
    const ElementHandle alongBend = storeReals(15, 2, {1, 0, 2, 1, 0.5f, wordBits(bend.number)});
    const ElementHandle alongEllipse = storeReals(15, 2, {1, 0, 1, 1, 0.5f, wordBits(ellipse.number)});
    const ElementHandle a = Point(1, 0), b = Point(4, 2);
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        std::int16_t kind;
        std::vector<std::string> events;
        std::int16_t style;
        float value;  // below 0: none placed
    };
    const Case cases[] = {
        {"between two points carried onto it", 2, {Loc(bend, 1, 0), Loc(a, 1, 0), Loc(b, 4, 2), "!pick 4 -2"}, 3, 4},
        {"between two points, along the curve", 1, {Loc(bend, 1, 0), Loc(a, 1, 0), Loc(b, 4, 2), "!pick 4 -2"}, 12,
         4},
        {"the whole curve, type 3015: an aligned length", 2, {Loc(bend, 1, 0), "!nd", "!pick 4 -2"}, 3, 6},
        {"the whole curve, other types: along the curve", 1, {Loc(bend, 1, 0), "!nd", "!pick 4 -2"}, 12, 6},
        {"a closed curve: its whole length", 2, {Loc(square, 11, 0), "!nd", "!pick 11 -2"}, 3, 8},
        {"an elliptic arc is not offered", 2, {Loc(ellipse, 1, 10), "!nd", "!pick 4 -2"}, 0, -1},
        {"a curve drawn along another stands for it", 2, {Loc(alongBend, 1, 0), "!nd", "!pick 4 -2"}, 3, 6},
        {"... which must be a plain curve", 2, {Loc(alongEllipse, 1, 10), "!nd", "!pick 4 -2"}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        DIMSETTINGS.kind = c.kind;
        const Placed got = Run(8, c.events);
        DIMSETTINGS.kind = 2;
        if (c.value < 0) {
            EXPECT_TRUE(got.values.empty());
            continue;
        }
        ASSERT_EQ(got.values.size(), 1u);
        EXPECT_EQ(got.styles[0], c.style);
        EXPECT_NEAR(got.values[0], c.value, 1e-3);
    }

    // Without the curve length of the inquiry commands the option says so
    // and places nothing.
    Clear();
    const auto length = ANN_services().curveLength;
    ANN_services().curveLength = [](const ElementHandle&, std::int16_t, double, std::int16_t, double) {
        return -1.0f;
    };
    const std::size_t from = Echoed().size();
    const Placed none = Run(8, {Loc(bend, 1, 0), "!nd", "!pick 4 -2"});
    ANN_services().curveLength = length;
    EXPECT_TRUE(none.values.empty());
    EXPECT_NE(Echoed().substr(from).find("Not possible with these picks"), std::string::npos);
}

}  // namespace
