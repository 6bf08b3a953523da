// Selection by property (command 30): every element selected by a first
// no-data input, every circle selected by a reference circle, style and
// size matching, the selection inverted, the type and style classes.
#include "commands/annotate/cmd30.h"

#include <gtest/gtest.h>

#include "store/elem.h"
#include "store/sel.h"
#include "store/tol.h"
#include "tests/commands/annotate/rec_fixture.h"
#include "tests/support/returns.h"

namespace {

// Each test starts from reset command state and an empty selection. The state is reset again on
// the way out because matches() writes into the global F30STATE, which would otherwise carry a
// mode and a reference into the next test.
class Selection : public rectest::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        ANN_f30_ResetState();
        MS_sel_ClearSelection();
    }
    void TearDown() override {
        ANN_f30_ResetState();
        RecordTest::TearDown();
    }
    // Queues the whole script of events before the command starts and returns its final status.
    // The selection is not cleared between two calls, so a second call in one test works on what
    // the first one left.
    static std::int16_t Command(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        ANN_cmd_F30(status);
        return status;
    }
    // The reals are centre x and y, radius, start and end angle: a full circle of radius 1 on the
    // x axis. circle(5) therefore passes through (5, 1), the point where it is picked below.
    static ElementHandle circle(float x) { return storeReals(3, 0, {x, 0, 1, 0, 6.2831853f}); }
    static bool isSelected(const ElementHandle& h) {
        std::int16_t s = 0;
        MS_sel_IsSelected(h, s);
        return s != 0;
    }
    // Matches e against a reference taken from r in the mode.
    static std::int16_t matches(std::int16_t mode, const ElementHandle& r, const ElementHandle& e) {
        F30STATE.mode = mode;
        F30STATE.reference = r;
        // The mode and the reference must be set before this call, and this call must come before
        // the matching. The command's event loop is bypassed, so a test can compare two elements
        // directly.
        EXPECT_EQ(ANN_f30_TakeReference(), 1);
        ElementHandle owner;
        return ANN_f30_Matches(e, owner);
    }
};

TEST_F(Selection, NoDataFirstSelectsEverything) {
    const ElementHandle a = line(1), b = line(2), c = circle(5);
    EXPECT_EQ(Command({"!nd", "!cmd"}), 0);
    // The count shows that nothing beyond the two lines and the circle was taken; the loop after
    // it shows that these three are the ones selected.
    EXPECT_EQ(ANN_f30_CountSelected(), 3);
    for (const ElementHandle& h : {a, b, c}) EXPECT_TRUE(isSelected(h));
}

TEST_F(Selection, AReferenceCircleSelectsEveryCircle) {
    const ElementHandle a = line(1), c1 = circle(5), c2 = circle(9);
    EXPECT_EQ(Command({Loc(c1, 5, 1), "!nd", "!cmd"}), 0);
    EXPECT_TRUE(isSelected(c1));
    EXPECT_TRUE(isSelected(c2));
    EXPECT_FALSE(isSelected(a));
    // Remove action: the lines stay out; keep only: nothing is left.
    EXPECT_EQ(Command({"!fk 2 3", Loc(a, 1, 1), "!nd", "!cmd"}), 0);
    // Both circles were still selected from the first run. With a line as reference neither of
    // them qualifies, so the count drops from 2 to 0.
    EXPECT_EQ(ANN_f30_CountSelected(), 0) << "no selected element is a line";
}

TEST_F(Selection, LineStylesMatchByTheirGroups) {
    // Styles 1 and 2 form one group and 3 and 4 another, so 2 against 3 fails although the numbers
    // are neighbours. 7 and 8 stand apart. Reference 205 accepts an element of style 105 but not
    // one of style 5.
    const struct {
        int reference, element, match;
    } cases[] = {{205, 105, 1}, {205, 5, 0}, {1, 2, 1}, {3, 4, 1}, {2, 3, 0}, {7, 7, 1}, {7, 8, 0}, {105, 105, 1}};
    for (const auto& c : cases) {
        const ElementHandle r = line(1), e = line(2);
        setAttr(r, 3, c.reference);
        setAttr(e, 3, c.element);
        EXPECT_EQ(matches(kF30ByStyle, r, e), c.match) << c.reference << " against " << c.element;
    }
}

TEST_F(Selection, ExplicitSizesMatchWithinTheTolerance) {
    const ElementHandle r = note("A"), near = note("B", 3), far = note("C", 6), plain = note("D", 9);
    // Code 100 marks an explicit size. The other two notes lie half a tolerance and four
    // tolerances away from 2.5, far enough from the limit on either side that float rounding
    // cannot tip the result.
    ASSERT_EQ(MS_elem_SetSizeValue(r, 100, 2.5f, 0), 0);
    ASSERT_EQ(MS_elem_SetSizeValue(near, 100, 2.5f + DistanceTolerance / 2, 0), 0);
    ASSERT_EQ(MS_elem_SetSizeValue(far, 100, 2.5f + 4 * DistanceTolerance, 0), 0);
    EXPECT_EQ(matches(kF30BySize, r, near), 1);
    EXPECT_EQ(matches(kF30BySize, r, far), 0);
    std::int16_t code = 0, index = 0, entry = 0;
    float value = 0;
    MS_elem_GetSizeValue(plain, code, index, entry, value);
    // If a new note already carried code 100, the last comparison would be one between two
    // explicit sizes and would no longer cover a missing one.
    ASSERT_NE(code, 100);
    EXPECT_EQ(matches(kF30BySize, r, plain), 0) << "an explicit size against none";
}

// Sizes without explicit values: by the style classes of drawn styles (up
// to 8) and by the size codes of named styles (above 8).
TEST_F(Selection, SizesMatchByStyleClassAndSizeCode) {
    // A code of 0 means that no size is set on that element. Style 105 without a size counts as
    // class 2, so it matches reference style 3 but not style 1; giving it code 3 ends the match
    // with style 3 as well.
    const struct {
        const char* what;
        int refStyle, refCode, style, code, match;
    } cases[] = {
        {"drawn styles of one class", 1, 0, 4, 0, 1},
        {"drawn styles of two classes", 1, 0, 2, 0, 0},
        {"a named style without size against class 2", 3, 0, 105, 0, 1},
        {"a named style without size against class 1", 1, 0, 105, 0, 0},
        {"a named style with a size against class 2", 3, 0, 105, 3, 0},
        {"named styles of one size", 105, 3, 106, 3, 1},
        {"named styles of two sizes", 105, 3, 106, 4, 0},
        {"a named style without size against a drawn style of class 2", 105, 0, 7, 0, 1},
        {"a named style without size against a drawn style of class 1", 105, 0, 5, 0, 0},
        {"a named style with a size against a drawn style", 105, 3, 7, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle r = line(1), e = line(2);
        setAttr(r, 3, c.refStyle);
        setAttr(e, 3, c.style);
        if (c.refCode != 0) {
            ASSERT_EQ(MS_elem_SetSizeValue(r, static_cast<std::int16_t>(c.refCode), 0, 0), 0);
        }
        if (c.code != 0) {
            ASSERT_EQ(MS_elem_SetSizeValue(e, static_cast<std::int16_t>(c.code), 0, 0), 0);
        }
        EXPECT_EQ(matches(kF30BySize, r, e), c.match);
    }
}

TEST_F(Selection, InvertingTogglesEveryElement) {
    const ElementHandle a = line(1), b = line(2), c = circle(5);
    // One element is selected beforehand so that the inversion is seen in both directions: b goes
    // out while a and c come in.
    MS_sel_AddElement(b);
    EXPECT_EQ(Command({"!fk 1 6", "!cmd"}), 0);
    EXPECT_TRUE(isSelected(a));
    EXPECT_FALSE(isSelected(b));
    EXPECT_TRUE(isSelected(c));
    // Toggle mode: one picked element in and out again.
    EXPECT_EQ(Command({"!fk 1 5", Loc(b, 1, 2), Loc(a, 1, 1), "!cmd"}), 0);
    // The toggle run starts from the inverted selection, a and c. Picking b therefore adds it and
    // picking a removes it.
    EXPECT_TRUE(isSelected(b));
    EXPECT_FALSE(isSelected(a));
}

TEST(SelectionClasses, TypesAndStyles) {
    const struct {
        int type, subtype, cls;
    } types[] = {{1000, 0, 2}, {2002, 0, 0}, {2002, 1, 0}, {2002, 4, 3}, {3015, 0, 1}, {3021, 0, 1}, {3018, 0, 3}, {2, 0, 0}};
    // Type 2002 shows that the subtype counts: subtypes 0 and 1 give class 0, subtype 4 gives
    // class 3.
    for (const auto& t : types)
        EXPECT_EQ(ANN_f30_TypeClass(static_cast<std::int16_t>(t.type), static_cast<std::int16_t>(t.subtype)), t.cls)
            << t.type << "/" << t.subtype;
    // These classes are not the groups used for matching by style: 1 and 2 match there but have
    // classes 1 and 3 here, while 1 and 4 share class 1 without sharing a group.
    const int styles[][2] = {{1, 1}, {4, 1}, {5, 1}, {6, 1}, {2, 3}, {0, 2}, {3, 2}, {7, 2}, {8, 2}, {105, 2}};
    for (const auto& s : styles) EXPECT_EQ(ANN_f30_StyleClass(static_cast<std::int16_t>(s[0])), s[1]) << s[0];
}

TEST_F(Selection, InputThatEndsInAStepEndsTheCommand) {
    // No event is queued, not even the closing command selection, so the command has to return by
    // itself when its input runs out.
    EXPECT_TRUE(ReturnsInChild([] { Command({}); }));
}

}  // namespace
