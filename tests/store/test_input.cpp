// The element picked with the current input event: the dimension that
// refers to it is taken first; a picked view gives its origin.
#include "store/input.h"

#include <array>
#include <bit>

#include "store/rec.h"
#include "store/scan.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/program.h"

namespace {

// Lets a test set the current input event by hand and then call MS_input_ResolveLocator, which
// takes its input from that event and not from its parameters. The parameters are outputs, and the
// handle and type keep what the caller put in when nothing is picked.
class ResolveLocator : public StandInTest {
protected:
    // The event is cleared first, so no field of an earlier case survives into the next one. The
    // point is fixed at (3.5, -1), which the tests expect back unless a view is picked. A handle
    // with number 0 stands for a locator event that hit no element.
    void pick(const ElementHandle& e, std::int32_t cls = EV_LOCATOR) {
        InputEvent& event = program->event;
        event = InputEvent{};
        event.cls = cls;
        event.model = e.model;
        event.number = static_cast<std::int16_t>(e.number);
        event.x = 3.5f;
        event.y = -1.0f;
    }
};

// The line's back-reference list is {0, note, dim1, dim2}. The empty entry and the note are passed
// over, and dim1 wins over dim2 because it comes earlier. The picked element itself is still
// reported through the second handle, with its own type.
TEST_F(ResolveLocator, TheFirstDimensionReferringToThePickedElementIsTaken) {
    const ElementHandle line = storeOf(2, 5);
    const ElementHandle note = storeOf(3011, 4, 1);
    const ElementHandle dim1 = storeOf(3014, 4, 2);
    const ElementHandle dim2 = storeOf(3018, 4, 3);
    const ElementHandle lone = storeOf(2, 5);
    const ElementHandle noted = storeOf(2, 5);
    giveBackReferences(line.number, {0, note.number, dim1.number, dim2.number});
    giveBackReferences(noted.number, {note.number});
    struct Case { const char* what; ElementHandle picked; ElementHandle h; std::int16_t type, subtype; };
    const Case cases[] = {
        {"the first of class 2 in list order", line, dim1, 3014, 2},
        {"no back-references: the element itself", lone, lone, 2, 0},
        {"only a note refers to it: the element itself", noted, noted, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pick(c.picked);
        // The handle and the types start with values no case expects, so an output that was not
        // written shows up as a mismatch.
        ElementHandle h{9, 9}, picked;
        std::int16_t type[2] = {-1, -1}, pickedType[2] = {-1, -1};
        float point[2] = {};
        MS_input_ResolveLocator(h, type, picked, pickedType, point);
        EXPECT_EQ(picked.number, c.picked.number);
        EXPECT_EQ(pickedType[0], 2);
        EXPECT_EQ(h.number, c.h.number);
        EXPECT_EQ(h.model, c.h.model);
        EXPECT_EQ(type[0], c.type);
        EXPECT_EQ(type[1], c.subtype);
        EXPECT_EQ(point[0], 3.5f);
        EXPECT_EQ(point[1], -1.0f);
    }
}

// Two events that count as no pick are tried first: a pick-class event that does carry the line,
// and a locator event with number 0. Both give picked number 0 and leave h at 77 and its type at
// 5, while the point is still delivered.
TEST_F(ResolveLocator, NothingPickedLeavesTheHandleAndAViewGivesItsOrigin) {
    const ElementHandle line = storeOf(2, 5);
    for (const std::int32_t cls : {EV_PICK, EV_LOCATOR}) {
        pick(cls == EV_PICK ? line : ElementHandle{static_cast<std::uint16_t>(workRow), 0}, cls);
        ElementHandle h{1, 77}, picked{1, 1};
        std::int16_t type[2] = {5, 6}, pickedType[2] = {-1, -1};
        float point[2] = {};
        MS_input_ResolveLocator(h, type, picked, pickedType, point);
        EXPECT_EQ(h.number, 77);
        EXPECT_EQ(type[0], 5);
        EXPECT_EQ(picked.number, 0);
        EXPECT_EQ(point[0], 3.5f);
    }

    const float origin[5] = {12.0f, 40.0f, 1.0f, 0.0f, 1.0f};
    std::uint32_t payload[5];
    // The payload is stored as dwords, so each float goes in by its bit pattern; a numeric
    // conversion would turn 12.0f into the integer 12.
    for (int i = 0; i < 5; ++i) payload[i] = std::bit_cast<std::uint32_t>(origin[i]);
    std::int16_t spec[8] = {etype::view, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle view;
    Status st = 9;
    MS_elem_StoreElement(spec, 5, payload, serial, view, st);
    ASSERT_EQ(st, 0);
    pick(view);
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    float point[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, point);
    EXPECT_EQ(pickedType[0], etype::view);
    // The first two payload floats, 12 and 40, replace the event's own 3.5 and -1.
    EXPECT_EQ(point[0], 12.0f);
    EXPECT_EQ(point[1], 40.0f);
}

// The locator read-out ends a silent playback: mode -5 redraws the highlight
// (on, then off) with the scan classes 6, 1, 2, 3, 4, 5, 7, 0 and puts the
// classes back; -5 and -4 go back to 0; modes from -3 up show message 135;
// 262 always closes.
class LocatorValue : public StandInTest {
protected:
    // InputMode is global and outlives the test, so it goes back to 0 before the base class cleans
    // up.
    void TearDown() override {
        InputMode = 0;
        StandInTest::TearDown();
    }
};

TEST_F(LocatorValue, ASilentPlaybackEndsWithItsRedraw) {
    struct Case {
        std::int16_t mode, after;
        int draws;
        std::vector<std::int16_t> messages;
    };
    const Case cases[] = {
        {-5, 0, 2, {135, 262}}, {-4, 0, 0, {135, 262}}, {-3, -3, 0, {135, 262}},
        {2, 2, 0, {135, 262}},  {-6, -6, 0, {262}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        program->messages.clear();
        program->draws.clear();
        // These classes differ from the redraw set 6, 1, 2, 3, 4, 5, 7, 0, so a redraw that failed
        // to put them back would be noticed below.
        MS_scan_SetClasses(3, 2, 0, 0, 0, 0, 0, 0, 1);
        std::uint16_t before[8], flag = 0, position = 0;
        MS_scan_GetState(before, flag, position);
        InputMode = c.mode;
        MS_input_ShowLocatorValue();
        EXPECT_EQ(InputMode, c.after);
        EXPECT_EQ(program->messages, c.messages);
        // The count must stop the case when it is wrong, because the loop below indexes draws up
        // to c.draws.
        ASSERT_EQ(program->draws.size(), static_cast<std::size_t>(c.draws));
        const std::array<std::uint16_t, 8> redraw = {6, 1, 2, 3, 4, 5, 7, 0};
        for (int i = 0; i < c.draws; ++i) {
            const auto& d = program->draws[static_cast<std::size_t>(i)];
            EXPECT_EQ(d.a, 1);
            EXPECT_EQ(d.b, i == 0 ? 1 : 0) << "on, then off";
            EXPECT_EQ(d.classes, redraw);
        }
        std::uint16_t after[8], flagAfter = 0, positionAfter = 0;
        MS_scan_GetState(after, flagAfter, positionAfter);
        EXPECT_TRUE(std::equal(before, before + 8, after)) << "the classes are put back";
        EXPECT_EQ(flagAfter, flag);
    }
}

}  // namespace
