// Option 1 of command 10 on queued events: two crossing axes turn the
// selection by twice their angle; mirrored copies, three per element with
// two axes, kept when shown and discarded when hidden; an empty selection
// mirrors the container.
#include <gtest/gtest.h>

#include "commands/annotate/edit.h"
#include "store/geom.h"
#include "tests/commands/annotate/cmd10_fixture.h"

namespace {

// Runs the mirror option on events queued beforehand. The two axis lines cross at the origin at 45
// degrees, so mirroring about both makes a turn of 90 degrees. The mirror state is global, so it
// is reset before and after each test.
class EditMirror : public cmd10::Command10 {
protected:
    void SetUp() override {
        Command10::SetUp();
        ANN_edit_ResetMirrorState();
        axis1 = Line(-10, 0, 10, 0);
        axis2 = Line(-10, -10, 10, 10);
        // Committed here, so the axes are not among the pending elements that the option hides,
        // shows or discards.
        MS_cont_CommitOrRollback(1);
    }
    void TearDown() override {
        ANN_edit_ResetMirrorState();
        Command10::TearDown();
    }
    static std::string At(const ElementHandle& h, float x, float y) {
        return "!loc " + std::to_string(h.number) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    // Option 1: the first axis, no data and the second, then the events.
    std::int16_t Option(std::vector<std::string> events) {
        std::vector<std::string> all = {At(axis1, 5, 0), "!nd", At(axis2, 5, 5)};
        all.insert(all.end(), events.begin(), events.end());
        Queue(all);
        // A value the option is not expected to return, so a status left unwritten shows up in the
        // check for 0.
        std::int16_t status = 9;
        ANN_edit_MirrorOption(status);
        return status;
    }
    static std::vector<float> Ends(const ElementHandle& h) {
        float s[2], e[2], ts[2], te[2];
        Status st = 9;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        EXPECT_EQ(st, 0);
        return {s[0], s[1], e[0], e[1]};
    }
    // Counts the elements of type 2 in the main container. The scan starts at 1 because number 0
    // stands for no element.
    int Lines() const {
        int n = 0;
        for (std::uint16_t i = 1; i < CURMODEL.header.elementLimit; ++i) {
            std::int16_t t = 0, s = 0, f = 0, len = 0;
            MS_elem_GetType(ElementHandle{static_cast<std::uint16_t>(mainRow), i}, t, s, f, len);
            n += t == 2;
        }
        return n;
    }
    ElementHandle axis1, axis2;
};

TEST_F(EditMirror, TwoCrossingAxesTurnByTwiceTheirAngle) {
    const ElementHandle line = Line(2, 1, 3, 1);
    MS_cont_CommitOrRollback(1);
    // The line is picked after key (3, 3), and key (3, 5) mirrors it in place. (2, 1) goes to (2,
    // -1) about the x axis, then to (-1, 2) about the diagonal.
    EXPECT_EQ(Option({Key(3, 3), At(line, 2.5f, 1), Key(3, 5), Key(6, 1)}), 0);
    EXPECT_EQ(MIRROR.axes, 2);
    const std::vector<float> e = Ends(line);
    const std::vector<float> want = {-1, 2, -1, 3};  // a quarter turn about the crossing
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(e[i], want[i], 1e-5) << i;
    // The two axes and the line itself: an in-place mirror adds no element.
    EXPECT_EQ(Lines(), 3);
}

TEST_F(EditMirror, CopiesAreKeptWhenShownAndDiscardedWhenHidden) {
    const ElementHandle line = Line(2, 1, 3, 1);
    MS_cont_CommitOrRollback(1);
    struct Case {
        std::vector<std::string> afterCopies;
        // Written as the 3 lines at the start plus the copies kept. Each "!nd" after the copies
        // switches them between shown and hidden, so one discards them and two keep them.
        int lines;
    } const cases[] = {
        {{Key(6, 1)}, 3 + 3},
        {{"!nd", Key(6, 1)}, 3},        // hidden at the end: discarded
        {{"!nd", "!nd", Key(6, 1)}, 3 + 3},
    };
    for (const Case& c : cases) {
        // Copies kept by an earlier case are still stored, so each case compares against its own
        // starting count.
        const int before = Lines();
        std::vector<std::string> events = {Key(3, 3), At(line, 2.5f, 1), Key(3, 4)};
        events.insert(events.end(), c.afterCopies.begin(), c.afterCopies.end());
        Option(events);
        EXPECT_EQ(Lines() - before, c.lines - 3) << c.afterCopies.size();
        // Compared without a tolerance: copying must not touch the source's coordinates at all.
        EXPECT_EQ(Ends(line), (std::vector<float>{2, 1, 3, 1})) << "the source stays";
    }
}

// Item 6 picks elements to add or remove: each pick toggles the element in
// the selection, marked while selected; only those left are mirrored.
TEST_F(EditMirror, PicksToggleTheSelection) {
    const ElementHandle a = Line(2, 1, 3, 1), b = Line(2, 4, 3, 4);
    MS_cont_CommitOrRollback(1);
    std::vector<std::vector<std::int16_t>> seen;  // {selected a, b; flags of a, b}
    // Records the state in the middle of the option's run. The probe runs before the event behind
    // its prefix is handled, so the first record still has a selected although that event picks it
    // again.
    cmd10::g_probe = [&] {
        std::int16_t t = 0, s = 0, fa = 0, fb = 0, len = 0;
        MS_elem_GetType(a, t, s, fa, len);
        MS_elem_GetType(b, t, s, fb, len);
        seen.push_back({static_cast<std::int16_t>(Selected(a)), static_cast<std::int16_t>(Selected(b)), fa, fb});
    };
    Queue({At(axis1, 5, 0), Key(3, 6), At(a, 2.5f, 1), At(b, 2.5f, 4), "!probe " + At(a, 2.5f, 1),
           "!probe " + Key(3, 5), Key(6, 1)});
    std::int16_t status = 9;
    ANN_edit_MirrorOption(status);
    // Stops the test here if a probe did not run, since the records are indexed next.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<std::int16_t>{1, 1, 2, 2})) << "both picked: selected and marked";
    EXPECT_EQ(seen[1], (std::vector<std::int16_t>{0, 1, 1, 2})) << "a picked again: out and unmarked";
    EXPECT_EQ(Ends(a), (std::vector<float>{2, 1, 3, 1})) << "a stays";
    const std::vector<float> e = Ends(b);
    // b lay at y = 4, and the single axis y = 0 takes it to y = -4.
    const std::vector<float> want = {2, -4, 3, -4};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(e[i], want[i], 1e-5) << i;
}

TEST_F(EditMirror, AnEmptySelectionMirrorsTheContainer) {
    const ElementHandle line = Line(2, 1, 3, 1);
    MS_cont_CommitOrRollback(1);
    // No pick is queued between the axis and the mirror key.
    Queue({At(axis1, 5, 0), Key(3, 5), Key(6, 1)});
    std::int16_t status = 9;
    ANN_edit_MirrorOption(status);
    const std::vector<float> e = Ends(line);
    const std::vector<float> want = {2, -1, 3, -1};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(e[i], want[i], 1e-5) << i;
    EXPECT_EQ(Ends(axis1), (std::vector<float>{-10, 0, 10, 0})) << "the axis lies on itself";
}

}  // namespace
