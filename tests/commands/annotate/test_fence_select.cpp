// The fence option on queued events: inside and outside selection, vertex
// limits and the two-vertex fence, box input and the removal of vertices,
// inversion with no fence, filler notes, the end list of the end-selection
// mode, picking elements, and the end list command 10 keeps for command 7.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/annotate/text.h"
#include "store/note.h"
#include "toolkit/services.h"
#include "tests/commands/annotate/cmd10_fixture.h"

namespace {

class FenceOption : public cmd10::Command10 {
protected:
    // Runs option 3 on the events (ending with menu 6 unless they end it).
    std::int16_t Fence(std::vector<std::string> events, bool end = true) {
        if (end) events.push_back(Key(6, 1));
        Queue(events);
        std::int16_t status = 0;
        ANN_fence_Option(status);
        return status;
    }
    // The square (0, 0)-(10, 10), ending with a choice of menu 2.
    static std::vector<std::string> Square(int item) {
        return {Pick(0, 0), Pick(10, 0), Pick(10, 10), Pick(0, 10), Key(2, item)};
    }
    static ElementHandle Note(float x, float y, const std::string& text) {
        std::uint32_t ws[kNoteStyleValues] = {};
        MS_note_SaveWorkspace(1, ws);
        ws[4] = dimtest::bits(1.0f);
        ElementHandle h;
        Status st = 9;
        const float pos[2] = {x, y};
        MS_note_StoreNote(5, pos, ws, static_cast<int>(text.size()),
                          reinterpret_cast<const std::uint8_t*>(text.data()), h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    struct Entry {
        std::uint16_t number;
        std::int16_t end;
        bool operator==(const Entry&) const = default;
    };
    static std::vector<Entry> EndList() {
        std::vector<Entry> out;
        for (int k = 0; k < FENCESELECTION.count; ++k)
            out.push_back({FENCESELECTION.entries[k].h.number, FENCESELECTION.entries[k].flag});
        return out;
    }
};

// The element test against the square (0, 0)-(10, 10): every point of an
// element inside 1, none 0, some 2; lines by their ends, polylines by
// their vertices, circles and arcs by points along them, notes by their
// box corners, other elements by their first point.
TEST_F(FenceOption, TheElementTestTakesEachKindsPoints) {
    std::int16_t st = 0;
    const float x[2] = {0, 10}, y[2] = {0, 10};
    ANN_fence_SetRectangle(st, x, y);
    const float turn = 6.2831853f;
    struct Case {
        const char* what;
        ElementHandle h;
        std::int16_t want;
    };
    const Case cases[] = {
        {"a line inside", Line(1, 1, 9, 9), 1},
        {"a line across the edge", Line(5, 5, 15, 5), 2},
        {"a line crossing the square with both ends outside", Line(-5, 5, 15, 5), 0},
        {"a polyline inside", storeReals(21, 0, polylinePayload({1, 1, 9, 1, 9, 9})), 1},
        {"a polyline with one vertex outside", storeReals(21, 0, polylinePayload({1, 1, 9, 1, 19, 9})), 2},
        {"a circle inside", storeReals(3, 0, {5, 5, 3, 0, turn}), 1},
        {"a circle over the edge", storeReals(3, 0, {8, 5, 3, 0, turn}), 2},
        {"a circle round the square", storeReals(3, 0, {5, 5, 20, 0, turn}), 0},
        {"an arc inside a circle over the edge", storeReals(3, 0, {8, 5, 3, 1.6f, 4.6f}), 1},
        {"an arc of it outside", storeReals(3, 0, {8, 5, 3, -0.5f, 0.5f}), 0},
        {"a point inside", Point(4, 4), 1},
        {"a point outside", Point(14, 4), 0},
        {"a note inside", Note(2, 2, "AB"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ANN_fence_ElementTest(c.h), c.want);
    }
    // A note across the edge: as many of its box corners inside as its box
    // puts there.
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = dimtest::bits(1.5f);
    style[2] = dimtest::bits(0.5f);
    style[3] = dimtest::bits(3.0f);
    style[4] = dimtest::bits(2.0f);
    const float pos[2] = {8, 5};
    const std::string text = "ABCDEFGH";
    ElementHandle across;
    Status err = 9;
    MS_note_StoreNote(1, pos, style, static_cast<int>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()),
                      across, err);
    ASSERT_EQ(err, 0);
    float corners[8], edges[20], centre[2];
    ANN_text_AnchorPoint(across, corners, edges, centre);
    int inside = 0;
    for (int k = 0; k < 4; ++k)
        inside += corners[2 * k] > 0 && corners[2 * k] < 10 && corners[2 * k + 1] > 0 && corners[2 * k + 1] < 10;
    ASSERT_GT(inside, 0);
    ASSERT_LT(inside, 4) << "the box reaches past x = 10";
    EXPECT_EQ(ANN_fence_ElementTest(across), 2);
}

TEST_F(FenceOption, InsideAndOutside) {
    const ElementHandle in = Line(1, 1, 5, 5), across = Line(5, 5, 20, 5), out = Line(30, 30, 40, 40);
    const ElementHandle point = Point(2, 8), farPoint = Point(-5, 2);
    const ElementHandle note = Note(3, 3, "AB"), filler = Note(6, 2, "   ");
    MS_cont_CommitOrRollback(1);

    EXPECT_EQ(Fence(Square(1)), EV_FKEY);
    EXPECT_TRUE(Selected(in));
    EXPECT_TRUE(Selected(across)) << "an element across the outline counts as inside";
    EXPECT_TRUE(Selected(point));
    EXPECT_TRUE(Selected(note));
    EXPECT_FALSE(Selected(filler)) << "a note of filler words only";
    EXPECT_FALSE(Selected(out));
    EXPECT_FALSE(Selected(farPoint));
    EXPECT_EQ(FENCE.element.number, 0) << "menu 6 deletes the fence";

    MS_sel_ClearSelection();
    Fence(Square(2));
    EXPECT_FALSE(Selected(in));
    EXPECT_FALSE(Selected(across));
    EXPECT_TRUE(Selected(out));
    EXPECT_TRUE(Selected(farPoint));
}

TEST_F(FenceOption, TheTwentyFirstVertexIsRefused) {
    std::vector<std::string> events;
    for (int k = 0; k < 21; ++k) events.push_back(Pick(k, k % 2));
    Fence(events);
    EXPECT_EQ(FENCE.count, 20);
    EXPECT_EQ(FENCE.polygon[2 * 20 + 2], 19.0f) << "vertex 20 kept";
    EXPECT_EQ(FENCE.polygon[2 * 21 + 2], kFenceEmptySlot) << "the 21st not stored";
    EXPECT_EQ(FENCE.polygon[2], 19.0f);
    EXPECT_EQ(Count(Echoed(), "twenty vertices"), 1);
}

TEST_F(FenceOption, OneVertexSelectsNothing) {
    const ElementHandle line = Line(0, 5, 10, 5);
    MS_cont_CommitOrRollback(1);
    Fence({Pick(5, 5), Key(2, 1)});
    EXPECT_FALSE(Selected(line));
    EXPECT_EQ(Count(Echoed(), "Nothing is selected"), 1);
}

TEST_F(FenceOption, NoDataFirstIsTheBoxLaterItDropsAVertex) {
    // Without a box echo in the headless window the box's point becomes the
    // first vertex.
    Fence({"!nd", Pick(0, 0), Pick(10, 0), Pick(10, 10), "!nd"});
    EXPECT_EQ(Count(Echoed(), "Box: indicate a corner"), 1);
    EXPECT_EQ(FENCE.count, 2);
    EXPECT_EQ(FENCE.polygon[2 * 3 + 2], 10.0f) << "the dropped vertex keeps its coordinates";
    EXPECT_EQ(FENCE.polygon[3], 1.0f);
    EXPECT_EQ(FENCE.polygon[2], 1.0f);
}

TEST_F(FenceOption, SwitchingModesWithoutAFenceInvertsTheSelection) {
    const ElementHandle a = Line(0, 0, 1, 0), b = Line(0, 1, 1, 1);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_sel_AddElement(a), 0);
    Fence({Key(2, 1)});
    EXPECT_TRUE(Selected(a)) << "the same mode only marks the selection again";
    EXPECT_FALSE(Selected(b));
    Fence({Key(2, 2)});
    EXPECT_FALSE(Selected(a));
    EXPECT_TRUE(Selected(b));
}

TEST_F(FenceOption, TheEndsTheFenceMoves) {
    const ElementHandle whole = Line(1, 1, 5, 5);
    const ElementHandle startIn = Line(5, 5, 20, 5), endIn = Line(20, 2, 5, 2);
    const ElementHandle bent = storeReals(21, 0, polylinePayload({2, 2, 8, 8, 30, 8}));
    const ElementHandle inside = storeReals(21, 0, polylinePayload({2, 2, 8, 2, 8, 8}));
    MS_cont_CommitOrRollback(1);
    std::vector<std::string> events = {Key(4, 1)};
    for (const auto& e : Square(1)) events.push_back(e);
    Fence(events);
    EXPECT_EQ(FENCE.endSelection, 1);
    for (const ElementHandle& h : {whole, startIn, endIn, bent, inside}) EXPECT_TRUE(Selected(h));
    // The entries of one element stand together (in the order the end list
    // keeps them: commands/construct/fence.h).
    std::vector<Entry> got = EndList();
    std::sort(got.begin(), got.end(), [](const Entry& a, const Entry& b) {
        return a.number != b.number ? a.number < b.number : a.end < b.end;
    });
    const std::vector<Entry> want = {
        {startIn.number, 1}, {endIn.number, 2}, {bent.number, 1}, {bent.number, 2}};
    EXPECT_EQ(got, want) << "elements wholly inside move whole";

    // Outside mode lists the other end of a crossing line.
    MS_sel_ClearSelection();
    MS_sel_ClearCandidateList();
    ASSERT_EQ(MS_sel_AddElement(startIn), 0);
    std::int16_t status = 0;
    const float x[2] = {0, 10}, y[2] = {0, 10};
    ANN_fence_SetRectangle(status, x, y);
    FENCE.inside = 0;
    ANN_fence_SelectEnds();
    EXPECT_EQ(EndList(), (std::vector<Entry>{{startIn.number, 2}}));
}

TEST_F(FenceOption, PickedElementsToggleAndNoDataUndoesTheLast) {
    const ElementHandle a = Line(0, 0, 10, 0), b = Line(0, 5, 10, 5);
    MS_cont_CommitOrRollback(1);
    auto loc = [](const ElementHandle& h, float x, float y) {
        return "!loc " + std::to_string(h.number) + " " + std::to_string(x) + " " + std::to_string(y);
    };
    Fence({Key(2, 4), loc(a, 5, 0), loc(b, 5, 5), "!nd"});
    EXPECT_TRUE(Selected(a));
    EXPECT_FALSE(Selected(b)) << "no data took the last pick back";
    Fence({Key(2, 4), loc(a, 5, 0)});
    EXPECT_FALSE(Selected(a)) << "a selected element picked again is unselected";
}

TEST_F(FenceOption, CommandSevenKeepsTheEndList) {
    Line(5, 5, 20, 5);  // one end in the square: one entry
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* command;
        std::int16_t list;
    } const cases[] = {{"!cmd 7", 1}, {"!cmd 11", 1}, {"!cmd 2", 0}};
    for (const Case& c : cases) {
        MS_sel_ClearSelection();
        std::vector<std::string> events = {Key(1, 3), Key(4, 1)};
        for (const auto& e : Square(1)) events.push_back(e);
        events.push_back(Key(6, 1));
        events.push_back(c.command);
        // Command 11 keeps command 10 active: another command ends it.
        if (std::string(c.command) == "!cmd 11") events.push_back("!cmd 7");
        EXPECT_EQ(Run(events), 1);
        EXPECT_EQ(FENCESELECTION.count, c.list) << c.command;
    }
}

}  // namespace

namespace {

// The end markers: each shown at its point with a picture of its own, taken
// down by its point (the others stay), and only once; a reset forgets them.
struct MarkerCall {
    std::int32_t mode, picture;
    float x, y;
    bool operator==(const MarkerCall&) const = default;
};
std::vector<MarkerCall> g_markerCalls;

TEST_F(FenceOption, EndMarkersShownAndTakenDownByTheirPoints) {
    const ToolkitServices saved = UIT_services();
    UIT_services().showPickCursor = [](std::int32_t mode, std::int32_t& picture, const float p[2]) {
        if (mode == 1) picture = static_cast<std::int32_t>(100 + g_markerCalls.size());
        g_markerCalls.push_back({mode, picture, p[0], p[1]});
    };
    g_markerCalls.clear();
    const float a[2] = {1, 2}, b[2] = {3, 4}, c[2] = {5, 6};
    ANN_fence_EndMarker(1, a);
    ANN_fence_EndMarker(1, b);
    ANN_fence_EndMarker(0, b);
    ANN_fence_EndMarker(0, b);  // gone already: nothing
    ANN_fence_EndMarker(0, c);  // never shown: nothing
    ANN_fence_EndMarker(0, a);
    ANN_fence_EndMarker(1, c);
    ANN_fence_ResetState();
    ANN_fence_EndMarker(0, c);  // forgotten by the reset
    UIT_services() = saved;
    EXPECT_EQ(g_markerCalls, (std::vector<MarkerCall>{{1, 100, 1, 2}, {1, 101, 3, 4}, {0, 101, 3, 4},
                                                      {0, 100, 1, 2}, {1, 104, 5, 6}}));
}

}  // namespace
