// Command 12 on queued events: the option menu and the marker options, their
// payloads as bytes, taking back and changing markers, and refused input.
#include "tests/commands/edit/curve_fixture.h"

#include <numbers>

#include "commands/edit/cmd.h"
#include "commands/edit/comp.h"
#include "commands/edit/detail.h"
#include "commands/edit/detail_file.h"
#include "commands/edit/mark.h"
#include "defaults/record.h"
#include "session/start.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/model.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

using namespace curvetest;

namespace {

const std::string kLeave = "!fk 12 1";

// "!setpl G N": the placement's scale word becomes 7, then function key N of
// group G (so that a test sees whether the top reset the placement since).
std::int32_t PlacementListener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    const std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
    if (t.rfind("!setpl ", 0) != 0) return -1;
    int g = 0, n = 0;
    std::sscanf(t.c_str() + 7, "%d %d", &g, &n);
    COMPSTATE.placement[4] = 7;
    UIT_key_SetLast(static_cast<std::int16_t>(g), static_cast<std::int16_t>(n));
    *eventWord = EV_FKEY;
    return 0;
}

class CompTest : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        SES_input_Reset();
        SES_input_AddListener(PlacementListener);
        SES_input_AddListener(Listener);
        EDT_comp_SetStartSizes(0.4f, 0.2f, 0.3f, 0.05f);
        EDT_comp_Reset();
        // Option 1's detail drive can be searched (Z is the root), and its
        // directory was searched by an earlier start.
        EDT_detail_ResetSelection();
        DETAILSEL.drive = 'Z';
        EDT_detail_Location();
        MS_file_SetDetailLocated(true);
        std::int16_t old = 0;
        SES_msg_SelectSection(12, old);
    }
    // Sets the placement {tx, ty, cos, sin, scale} of the current view.
    void SetPlacement(const float pl[5]) {
        const ElementHandle view{g_row, CURMODEL.header.view};
        ASSERT_NE(view.number, 0);
        MS_elem_WriteData(view, 5, 0, pl);
    }
    static std::vector<Stored> Markers(std::int16_t subtype) { return Elements({etype::composite}, subtype); }
    static void ExpectReals(const Stored& s, const std::vector<float>& want) {
        ASSERT_EQ(s.reals.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(s.reals[i], want[i], 1e-5) << "real " << i;
    }
};

TEST_F(CompTest, TopChoosesOptionsByKeyNumberAndEndsOnlyOnACommand) {
    struct Case {
        const char* what;
        std::vector<std::string> events;
        int textLabels;     // times option 2 (the resting option) was entered
        int lengthMarkers;  // times option 3 started
        int rectangles;     // times option 4 started
    };
    const Case cases[] = {
        {"a command ends at once", {"!cmd"}, 1, 0, 0},
        {"group 1 row 3, leave, back to option 2", {"!fk 1 3", kLeave, "!cmd"}, 2, 1, 0},
        {"any group's key selects its row", {"!fk 7 4", kLeave, "!cmd"}, 2, 0, 1},
        {"row 0 falls back to option 2", {"!fk 1 0", "!cmd"}, 2, 0, 0},
        {"row 11 falls back to option 2", {"!fk 1 11", "!cmd"}, 2, 0, 0},
        {"the option menu from inside option 3", {"!fk 1 3", "!fk 1 4", kLeave, "!cmd"}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = CountShown("line 2: Leader start"), l0 = CountShown("Length markers"),
                  r0 = CountShown("Rectangles");
        Queue(c.events);
        std::int16_t status = 0;
        EDT_cmd_F12Composite(status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(CountShown("line 2: Leader start") - before, c.textLabels);
        EXPECT_EQ(CountShown("Length markers") - l0 >= 1, c.lengthMarkers >= 1);
        EXPECT_EQ(CountShown("Rectangles") - r0 >= 1, c.rectangles >= 1);
    }
    // Row 1 places detail references: it asks for a position or a sheet.
    const std::string placePrompt = "Indicate or type x, y to place the sheet";
    const int before = CountShown(placePrompt);
    Queue({"!fk 1 1", "!cmd"});
    std::int16_t status = 0;
    EDT_cmd_F12Composite(status);
    EXPECT_EQ(CountShown(placePrompt) - before, 1);
}

TEST_F(CompTest, PlacementIsResetOnTheFirstChoiceOfRowOneInARunOnly) {
    COMPSTATE.placement[4] = 5;
    // Row 1 (reset: scale 1), its key sets 7 and chooses row 1 again (no
    // reset), then a command.
    Queue({"!fk 1 1", "!setpl 1 1", "!cmd"});
    std::int16_t status = 0;
    EDT_cmd_F12Composite(status);
    EXPECT_FLOAT_EQ(COMPSTATE.placement[4], 7);
    // A new run resets it again on its first row-1 choice.
    Queue({"!fk 1 1", "!cmd"});
    EDT_cmd_F12Composite(status);
    EXPECT_FLOAT_EQ(COMPSTATE.placement[4], 1);
}

TEST_F(CompTest, KindOfPlacedElements) {
    struct Case {
        std::int16_t type, subtype, kind;
    };
    const Case cases[] = {
        {2001, 0, 0}, {2002, 0, 1}, {2002, 1, 1}, {2002, 2, 9}, {2002, 3, 2}, {2002, 4, 2}, {2002, 5, 3},
        {2002, 6, 3}, {2002, 7, 9}, {3018, 1, 9}, {3018, 2, 9}, {3018, 3, 9}, {3018, 4, 9}, {3018, 5, 4},
        {2, 0, 9},    {1000, 0, 9},
    };
    for (const Case& c : cases) {
        const ElementHandle h = Store(c.type, c.subtype, std::vector<float>(12, 0.0f));
        EXPECT_EQ(EDT_comp_KindOf(h), c.kind) << c.type << "/" << c.subtype;
    }
    EXPECT_EQ(EDT_comp_KindOf(ElementHandle{}), 9);
}

TEST_F(CompTest, StartSizesFollowTheDefaults) {
    // The built-in sizes in inches, at a drawing unit of 1.
    SES_start_ApplySettings(1, nullptr);
    EXPECT_NEAR(COMPSTATE.rectWidth, 0.394, 1e-6);
    EXPECT_NEAR(COMPSTATE.rectHeight, 0.197, 1e-6);
    EXPECT_NEAR(COMPSTATE.markerLength, 0.315, 1e-6);
    EXPECT_NEAR(COMPSTATE.circleRadius, 0.039, 1e-6);
    // A reset takes each of the four back from the defaults given last.
    EDT_comp_SetStartSizes(1.5f, 2.5f, 3.5f, 4.5f);
    COMPSTATE.rectWidth = COMPSTATE.rectHeight = COMPSTATE.markerLength = COMPSTATE.circleRadius = 9;
    EDT_comp_Reset();
    EXPECT_EQ(COMPSTATE.rectWidth, 1.5f);
    EXPECT_EQ(COMPSTATE.rectHeight, 2.5f);
    EXPECT_EQ(COMPSTATE.markerLength, 3.5f);
    EXPECT_EQ(COMPSTATE.circleRadius, 4.5f);
}

TEST_F(CompTest, MarkerPayloadsAsBytes) {
    const float scale2[5] = {0, 0, 1, 0, 2};
    SetPlacement(scale2);
    // Length marker at (1, 2), direction 0 degrees, side towards +x, typed
    // length -3: stored 3 x 2.
    std::int16_t event = 0;
    Queue({"!pick 1 2", "0", "!pick 5 2", "-3", kLeave});
    EDT_mark_LengthMarkers(event);
    EXPECT_EQ(event, 0);
    auto length = Markers(4);
    ASSERT_EQ(length.size(), 1u);
    ExpectReals(length[0], {1, 2, 1, 0, 6, 0});
    EXPECT_FLOAT_EQ(COMPSTATE.markerLength, 3);
    // A side point behind the direction turns it round.
    Queue({"!pick 0 0", "0", "!pick -5 0", "!nd", kLeave});
    EDT_mark_LengthMarkers(event);
    length = Markers(4);
    ASSERT_EQ(length.size(), 2u);
    ExpectReals(length[1], {0, 0, -1, 0, 6, 0});

    // Rectangle from two picked corners: (x0,y0) (x0,y1) (x1,y1) (x1,y0) (x0,y0).
    Queue({"!pick 1 1", "!pick 4 3", kLeave});
    EDT_mark_Rectangles(event);
    auto rect = Markers(6);
    ASSERT_EQ(rect.size(), 1u);
    ExpectReals(rect[0], {4, 1, 1, 1, 3, 4, 3, 4, 1, 1, 1});
    EXPECT_FLOAT_EQ(COMPSTATE.rectWidth, 1.5f);  // shown in drawing units
    EXPECT_FLOAT_EQ(COMPSTATE.rectHeight, 1.0f);

    // Circle at (2, 2), typed radius 0.5: r = 1, a full turn.
    Queue({"!pick 2 2", "0.5", kLeave});
    EDT_mark_Circles(event);
    auto circle = Markers(5);
    ASSERT_EQ(circle.size(), 1u);
    ExpectReals(circle[0], {2, 2, 1, 0, static_cast<float>(2 * std::numbers::pi)});

    // Direction marker: 190 degrees is stored as -170; size by the drawing unit.
    Queue({"!pick 3 3", "190", "!fk 12 1"});
    EDT_mark_DirectionMarkers(event);
    auto dir = Markers(3);
    ASSERT_EQ(dir.size(), 1u);
    const double a = -170.0 * std::numbers::pi / 180.0;
    ExpectReals(dir[0], {3, 3, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)),
                         static_cast<float>(DrawingScale * kDirectionSizeFactor), 0});
    EXPECT_EQ(COMPSTATE.angleDMS[0], -170);
    EXPECT_NEAR(COMPSTATE.angle, a, 1e-6);
}

// Group 7 chooses the attribute new markers take (row less one); group 9
// the mode (row 2: change markers, kept for the next start).
TEST_F(CompTest, TheAttributeAndModeKeysOfTheMarkerOptions) {
    for (const std::int16_t row : {3, 1, 5}) {
        SCOPED_TRACE(row);
        Queue({"!fk 7 " + std::to_string(row), "!pick 1 2", "0", "!pick 5 2", "!nd", kLeave});
        std::int16_t event = 0;
        EDT_mark_LengthMarkers(event);
        const auto markers = Markers(4);
        ASSERT_FALSE(markers.empty());
        std::int16_t rec[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(ElementHandle{g_row, markers.back().number}, rec, len);
        EXPECT_EQ(rec[3], row - 1);
        EXPECT_EQ(COMPSTATE.attribute, row - 1);
    }
    Queue({"!fk 9 2", kLeave});
    std::int16_t event = 0;
    EDT_mark_LengthMarkers(event);
    EXPECT_EQ(COMPSTATE.mode, 2);
    EXPECT_EQ(COMPSTATE.keepMode, 1);
}

TEST_F(CompTest, DirectionsFromPickedElementsAndChangedMarkersKeepTheirOwn) {
    const ElementHandle point = Store(1, 0, {3, 4});
    const ElementHandle line = Store(2, 0, {0, 1, 0, -5, 5});     // along +x
    const ElementHandle arc = Store(3, 0, {0, 5, 1, 0, 6.2831853f});
    const ElementHandle note = Store(1000, 0, std::vector<float>(10, 1.0f));
    struct Case {
        const char* what;
        std::vector<std::string> events;
        float dx, dy;
    };
    const Case cases[] = {
        {"towards a point", {Loc(point, 3, 4)}, 0.6f, 0.8f},
        {"along a line", {Loc(line, 1, 0)}, 1, 0},
        {"across the radius of an arc", {Loc(arc, 0, 4)}, -1, 0},
        {"a note is refused, then 90 degrees typed", {Loc(note, 0, 0), "90"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> events = {"!pick 0 0"};
        events.insert(events.end(), c.events.begin(), c.events.end());
        events.push_back(kLeave);
        Queue(events);
        std::int16_t event = 0;
        EDT_mark_DirectionMarkers(event);
        const auto dir = Markers(3);
        ASSERT_FALSE(dir.empty());
        EXPECT_NEAR(dir.back().reals[2], c.dx, 1e-5);
        EXPECT_NEAR(dir.back().reals[3], c.dy, 1e-5);
    }
    // A committed marker of attribute 3 and size 9 changed in mode 2 (no data,
    // then the pick): its direction changes, its attribute and size stay.
    std::int16_t spec[8] = {2002, 3, 1, 3, 0, 0, 0, 0};
    const float reals[6] = {1, 1, 1, 0, 9, 0};
    std::uint32_t raw[6];
    std::memcpy(raw, reals, sizeof raw);
    std::uint16_t serial = 0;
    ElementHandle old;
    Status st = 0;
    MS_elem_StoreElement(spec, 6, raw, serial, old, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    Queue({"!nd", Loc(old, 1, 1), "90", kLeave});
    std::int16_t event = 0;
    EDT_mark_DirectionMarkers(event);
    const Stored changed = Read(old);
    ExpectReals(changed, {1, 1, 0, 1, 9, 0});
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(old, A, len);
    EXPECT_EQ(A[3], 3);
    EXPECT_EQ(Markers(3).size(), 5u);  // the four new ones and the changed one

    // A length marker changed in mode 2: the option then places new ones again.
    std::int16_t lspec[8] = {2002, 4, 1, 0, 0, 0, 0, 0};
    const float lreals[6] = {1, 1, 1, 0, 6, 0};
    std::memcpy(raw, lreals, sizeof raw);
    ElementHandle length;
    MS_elem_StoreElement(lspec, 6, raw, serial, length, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    Queue({"!nd", Loc(length, 1, 1), "90", "!pick 1 5", "!nd", "!pick 7 7", "0", "!pick 9 7", "!nd", kLeave});
    EDT_mark_LengthMarkers(event);
    const auto lengths = Markers(4);
    ASSERT_EQ(lengths.size(), 2u);
    const Stored& changedLength = lengths[0].number == length.number ? lengths[0] : lengths[1];
    const Stored& added = lengths[0].number == length.number ? lengths[1] : lengths[0];
    EXPECT_NEAR(changedLength.reals[2], 0, 1e-6);
    EXPECT_NEAR(changedLength.reals[3], 1, 1e-6);
    EXPECT_FLOAT_EQ(added.reals[0], 7);
    EXPECT_FLOAT_EQ(added.reals[1], 7);
    EXPECT_NEAR(added.reals[2], 1, 1e-6);
    EXPECT_NEAR(added.reals[3], 0, 1e-6);
}

// Rectangles from a corner and a width and a height typed (or kept by no
// data) towards a picked side, from two corners one of them typed in view
// units or a point element, and refused when they have no size. The
// placement has scale 2: view lengths are model lengths over 2.
TEST_F(CompTest, RectanglesFromSizesSidesAndCorners) {
    const float scale2[5] = {0, 0, 1, 0, 2};
    SetPlacement(scale2);
    const ElementHandle point = Store(1, 0, {7, -1});
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<float> rect;  // {4, then five corners}, empty: nothing stored
        float width, height;
    };
    const Case cases[] = {
        {"width 3 and height 2 towards the upper left", {"!pick 1 1", "3", "2", "!pick 0 5"},
         {4, 1, 1, 1, 5, -5, 5, -5, 1, 1, 1}, 3, 2},
        {"the same sizes kept by no data, towards the lower right", {"!pick 10 10", "!nd", "!nd", "!pick 20 0"},
         {4, 10, 10, 10, 6, 16, 6, 16, 10, 10, 10}, 3, 2},
        {"a second corner typed in view units", {"!pick 0 0", "2,3"}, {4, 0, 0, 0, 6, 4, 6, 4, 0, 0, 0}, 2, 3},
        {"a point element as the second corner", {"!pick 1 1", Loc(point, 7, -1)},
         {4, 1, 1, 1, -1, 7, -1, 7, 1, 1, 1}, 3, 1},
        {"a width of 0 is refused", {"!pick 1 1", "0"}, {}, 3, 1},
        {"the same corner twice is refused", {"!pick 2 2", "!pick 2 2"}, {}, 3, 1},
    };
    std::size_t stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> events = c.events;
        events.push_back(kLeave);
        Queue(events);
        std::int16_t event = 9;
        EDT_mark_Rectangles(event);
        EXPECT_EQ(event, 0);
        const auto rect = Markers(6);
        if (!c.rect.empty()) {
            ++stored;
            ASSERT_EQ(rect.size(), stored);
            ExpectReals(rect.back(), c.rect);
        } else {
            EXPECT_EQ(rect.size(), stored);
        }
        EXPECT_FLOAT_EQ(COMPSTATE.rectWidth, c.width);
        EXPECT_FLOAT_EQ(COMPSTATE.rectHeight, c.height);
    }
    // Changed (no data with nothing built turns to mode 2): the picked
    // rectangle keeps its first corner and takes the new second one, in its
    // own element.
    MS_cont_CommitOrRollback(1);
    const Stored first = Markers(6).front();
    Queue({"!nd", "!loc " + std::to_string(first.number) + " 1 1", "!pick 5 9", kLeave});
    std::int16_t event = 9;
    EDT_mark_Rectangles(event);
    const auto rect = Markers(6);
    ASSERT_EQ(rect.size(), stored);
    EXPECT_EQ(rect.front().number, first.number);
    ExpectReals(rect.front(), {4, 1, 1, 1, 9, 5, 9, 5, 1, 1, 1});
    EXPECT_FLOAT_EQ(COMPSTATE.rectWidth, 2);
    EXPECT_FLOAT_EQ(COMPSTATE.rectHeight, 4);
}

TEST_F(CompTest, RectangleAroundAnElementUsesItsMargins) {
    // A line from (0, 0) to (10, 0): its box grows by the longer side times
    // the box factor on every side.
    const ElementHandle line = Store(2, 0, {0, 1, 0, 0, 10});
    std::int16_t event = 0;
    Queue({Loc(line, 5, 0), kLeave});
    EDT_mark_Rectangles(event);
    auto rect = Markers(6);
    ASSERT_EQ(rect.size(), 1u);
    const float m = static_cast<float>(10 * kBoxMarginFactor);
    ExpectReals(rect[0], {4, -m, -m, -m, m, 10 + m, m, 10 + m, -m, -m, -m});
}

TEST_F(CompTest, NoDataTakesBackOnlyAMarkerTheOptionBuilt) {
    std::int16_t event = 0;
    // Build one, no data: it is deleted; no data again: mode 2.
    Queue({"!pick 1 1", "0.5", "!nd", "!nd", kLeave});
    EDT_mark_Circles(event);
    EXPECT_TRUE(Markers(5).empty());
    EXPECT_EQ(COMPSTATE.mode, 2);

    // A committed circle changed in mode 2, then no data: it stays.
    const ElementHandle kept = Store(2002, 5, {0, 0, 1, 0, 6.2831853f});
    COMPSTATE.mode = 2;
    Queue({"!nd", Loc(kept, 1, 0), "2", "!nd", kLeave});
    // The first no data (with nothing built) switches to mode 2.
    EDT_mark_Circles(event);
    auto circles = Markers(5);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].number, kept.number);
    EXPECT_FLOAT_EQ(circles[0].reals[2], 2);
    EXPECT_TRUE(Shown("The marker was changed"));
}

TEST_F(CompTest, RefusedScalesValuesAndDamagedMarkers) {
    std::int16_t event = 0;
    // A zero radius, then a placement scale of 0: message 85, nothing stored.
    Queue({"!pick 1 1", "0", kLeave});
    EDT_mark_Circles(event);
    EXPECT_TRUE(Markers(5).empty());
    EXPECT_TRUE(Shown("That pick or value cannot be used"));
    for (const float bad : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const float pl[5] = {0, 0, 1, 0, bad};
        SetPlacement(pl);
        Queue({"!pick 1 1", "0.5", kLeave});
        EDT_mark_Circles(event);
        Queue({"!pick 1 1", "0", "!pick 5 1", "2", kLeave});
        EDT_mark_LengthMarkers(event);
        Queue({"!pick 1 1", "!pick 2 2", kLeave});
        EDT_mark_Rectangles(event);
    }
    EXPECT_TRUE(Markers(5).empty());
    EXPECT_TRUE(Markers(4).empty());
    EXPECT_TRUE(Markers(6).empty());

    // Equal corners are refused.
    const float one[5] = {0, 0, 1, 0, 1};
    SetPlacement(one);
    Queue({"!pick 1 1", "!pick 1 1", kLeave});
    EDT_mark_Rectangles(event);
    EXPECT_TRUE(Markers(6).empty());

    // A length marker whose payload is shorter than its kind's: not changed.
    const ElementHandle shortMarker = Store(2002, 4, {1, 1, 1});
    COMPSTATE.mode = 2;
    Queue({"!nd", Loc(shortMarker, 1, 1), kLeave});
    EDT_mark_LengthMarkers(event);
    const Stored s = Read(shortMarker);
    ExpectReals(s, {1, 1, 1});
}

}  // namespace

namespace {

// Line breaks in a graphics window of x in [-10, 10], y in [-5, 5].
class BreakTest : public CompTest {
protected:
    void SetUp() override {
        CompTest::SetUp();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_smenu_Create(0), 0);
        ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
        std::int32_t id = 0;
        ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
        const ObjectAttribute list[3] = {UIT_obj_AttrFloats(objattr::centre, 0, 0, 0),
                                         UIT_obj_AttrFloats(objattr::field, 20, 10),
                                         UIT_obj_AttrFloats(objattr::zoom, 1)};
        ASSERT_EQ(UIT_obj_SetAttributes(id, 3, list), 0);
    }
    void TearDown() override {
        UIT_obj_Reset();
        UIT_smenu_Reset();
        CompTest::TearDown();
    }
};

TEST_F(BreakTest, BreaksTheVisibleEndNearerTheFootAndMarksTheSide) {
    const float length = static_cast<float>(DrawingScale * 0.25);
    struct Case {
        const char* what;
        std::vector<float> line;
        float at[2], side[2];
        std::vector<float> broken, mark;
    };
    // The line (t, 0) for t in [0, 30]: its visible part ends at x = 10, so a
    // break at x = 8 cuts the t1 side; at x = 2 the t0 side.
    const Case cases[] = {
        {"t1 side, mark upwards", {0, 1, 0, 0, 30}, {8, 1}, {5, 3}, {0, 1, 0, 0, 8}, {-1, 0, -8, 0, length}},
        {"t0 side, mark downwards", {0, 1, 0, 0, 30}, {2, -1}, {5, -3}, {0, 1, 0, 2, 30}, {1, 0, 2, 0, length}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle line = Store(2, 0, c.line);
        const Stored before = Read(line);
        std::int16_t event = 0;
        // A side point on the line is refused: the option waits for another.
        Queue({Loc(line, 5, 0), Pick(c.at[0], c.at[1]), Pick(5, 0), Pick(c.side[0], c.side[1]), "!cmd"});
        EDT_cmd_F12Option9(event);
        EXPECT_EQ(event, EV_COMMAND);
        ExpectReals(Read(line), c.broken);
        auto marks = Markers(7);
        ASSERT_EQ(marks.size(), 1u);
        ExpectReals(marks[0], c.mark);
        // The mark runs from the foot towards the side point.
        const float* m = marks[0].reals.data();
        const double far[2] = {m[2] * m[0] + m[4] * m[1], m[2] * m[1] - m[4] * m[0]};
        EXPECT_GT((far[1] - 0) * (c.side[1] > 0 ? 1 : -1), 0);

        // No data right after the break restores the line byte for byte.
        Queue({Loc(line, 5, 0), Pick(c.at[0], c.at[1]), Pick(c.side[0], c.side[1]), "!nd", "!cmd"});
        Status st = 0;
        MS_elem_DeleteElement(ElementHandle{g_row, marks[0].number}, st);
        const ElementHandle again = line;
        MS_elem_WriteData(again, 5, 0, c.line.data());
        EDT_cmd_F12Option9(event);
        EXPECT_EQ(Read(line).words, before.words);
        EXPECT_TRUE(Markers(7).empty());
        MS_elem_DeleteElement(line, st);
    }
}

TEST_F(BreakTest, APointElementGivesTheBreakPoint) {
    // The point (8, 1) falls on x = 8 of the line (t, 0): the t1 side breaks.
    const ElementHandle line = Store(2, 0, {0, 1, 0, 0, 30});
    const ElementHandle point = Store(1, 0, {8, 1});
    std::int16_t event = 0;
    Queue({Loc(line, 5, 0), "!loc " + std::to_string(point.number) + " 8 1", Pick(5, 3), "!cmd"});
    EDT_cmd_F12Option9(event);
    EXPECT_EQ(event, EV_COMMAND);
    ExpectReals(Read(line), {0, 1, 0, 0, 8});
    const auto marks = Markers(7);
    ASSERT_EQ(marks.size(), 1u);
    ExpectReals(marks[0], {-1, 0, -8, 0, static_cast<float>(DrawingScale * 0.25)});
    // A pick of another kind of element is no break point: asked again.
    const ElementHandle other = Store(2, 0, {0, 1, 0, 0, 30});
    Queue({Loc(other, 5, 0), Loc(line, 4, 0), Pick(2, -1), Pick(5, -3), "!cmd"});
    EDT_cmd_F12Option9(event);
    ExpectReals(Read(other), {0, 1, 0, 2, 30});
}

}  // namespace
