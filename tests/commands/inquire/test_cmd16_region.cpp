// Option 2 of command 16 on queued events: boundaries picked or followed
// end to end, closed and measured, holes subtracted, the results in pages
// and as a table of notes, undoing copies, and the placeholder notes.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "commands/inquire/area.h"
#include "commands/inquire/bnd.h"
#include "commands/inquire/cmd16.h"
#include "commands/inquire/show.h"
#include "store/note.h"
#include "tests/commands/construct/cmd_fixture.h"
#include "tests/store/geom_elements.h"

using namespace contest;

namespace {

class RegionOption : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        INQ_show_Reset();
        INQ_area_Reset();
        MS_note_Reset();
        RESULTTABLE = ResultTable{};
        // A rectangle 20 x 10 with its corner at the origin, side by side.
        lines[0] = StoreCommitted(2, LineThrough(0, 0, 20, 0));
        lines[1] = StoreCommitted(2, LineThrough(20, 0, 20, 10));
        lines[2] = StoreCommitted(2, LineThrough(20, 10, 0, 10));
        lines[3] = StoreCommitted(2, LineThrough(0, 10, 0, 0));
    }
    void TearDown() override {
        MS_note_Reset();
        CommandTest::TearDown();
    }
    // Command 16 from option 2 over the events, then a command selection.
    std::string Run(std::vector<std::string> events) {
        events.insert(events.begin(), "!fk 1 2");
        events.push_back("!cmd");
        Queue(events);
        const std::size_t from = Echoed().size();
        std::int16_t status = 0;
        INQ_fn16_Command(status, 0);
        EXPECT_EQ(status, 1);
        std::string echoed;
        for (const char ch : Echoed().substr(from)) {
            if (ch == '\n') echoed += ' ';
            if (ch != ' ' || echoed.empty() || echoed.back() != ' ') echoed += ch;
        }
        return echoed;
    }
    std::string Loc(int i, float x, float y) { return "!loc " + Num(lines[i]) + " " + std::to_string(x) + " " + std::to_string(y); }
    static std::vector<std::string> NoteTexts() {
        std::vector<std::string> out;
        for (const Stored& s : AllOf({1000})) {
            float pos[2];
            std::uint32_t st[kNoteStyleValues];
            std::int16_t len = 0;
            std::uint8_t buf[2 * kNoteMaxChars];
            Status err = 1;
            MS_note_FormatText(pos, st, len, buf, ElementHandle{g_row, s.number}, err);
            out.emplace_back(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
        }
        return out;
    }
    ElementHandle lines[4];
};

TEST_F(RegionOption, RectanglePickedClosedMeasuredAndTabled) {
    // Four sides picked in order, the start at the first side's left end,
    // closed with key 3, factor 1 (no data); key 6 shows the results, no
    // data the next page, a pick places the table, key 8 leaves.
    const std::string shown = Run({Loc(0, 10, 0), "!pick 0 0", Loc(1, 20, 5), Loc(2, 10, 10), Loc(3, 0, 5),
                                   "!fk 3 3", "!nd", "!fk 3 6", "!nd", "!nd", "!nd", "!nd", "!pick 50 50", "!fk 3 8"});
    EXPECT_FLOAT_EQ(REGION.result[kResArea], 200);
    EXPECT_FLOAT_EQ(REGION.result[kResXc], 10);
    EXPECT_FLOAT_EQ(REGION.result[kResYc], 5);
    EXPECT_NEAR(REGION.result[kResJx], 20.0 * 20 * 20 * 10 / 12, 1e-2);  // b^3 h / 12 about the upright axis
    EXPECT_NEAR(REGION.result[kResOutline], 60, 1e-4);
    // The five pages of results (the message cuts a real to four digits).
    for (const char* page : {"A 2.000E+2 xc 1.000E+1 yc 5.000E+0", "Jx 6.666E+3", "Jy 1.666E+3",
                             "rx 5.773E+0 ry 2.886E+0", "I1 6.666E+3 I2 1.666E+3",
                             "r1 5.773E+0 r2 2.886E+0 Outline 6.000E+1"})
        EXPECT_NE(shown.find(page), std::string::npos) << page << " in\n" << shown;
    // The copies are gone; the table's 14 notes and the centroid marker stay.
    EXPECT_EQ(AllOf({2}).size(), 4u);
    const auto notes = NoteTexts();
    ASSERT_EQ(notes.size(), 14u);
    // Every result in its row: Jx = 20^3 10 / 12, Jy = 10^3 20 / 12, the
    // radii their square roots over the area, the principal axes those of x
    // and y; each value in six places.
    std::vector<std::string> sorted = notes;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> want = {"Area  = 200.00", "Xc    = 10.000", "Yc    = 5.0000", "Jx    = 6666.7",
                                     "Jxy   = 0.0000", "Jy    = 1666.7", "Rx    = 5.7735", "Ry    = 2.8868",
                                     "Angle = 0.0000", "I1    = 6666.7", "I2    = 1666.7", "R1    = 5.7735",
                                     "R2    = 2.8868", "Outl. = 60.000"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
    const auto points = AllOf({1});
    ASSERT_EQ(points.size(), 1u);
    ExpectReals(points[0].reals, {10, 5}, "centroid marker");
}

TEST_F(RegionOption, ACurveJoinsTheBoundaryCutToItsMeetingPoints) {
    // The top side is a straight curve from (25, 10) to (-5, 10) (its last
    // dword links no defining points): it is met with the sides beside it
    // without a side point and its copy cut to the 20 units between them.
    std::vector<float> straight = curvePayload({{25, 10, -30, 0, -30, 0, -5, 10}});
    straight.push_back(0);
    const ElementHandle top = StoreCommitted(15, straight);
    Run({Loc(0, 10, 0), "!pick 0 0", Loc(1, 20, 5), "!loc " + Num(top) + " 10 10", Loc(3, 0, 5), "!fk 3 3", "!nd",
         "!fk 3 8"});
    EXPECT_NEAR(REGION.result[kResArea], 200, 1e-2);
    EXPECT_NEAR(REGION.result[kResXc], 10, 1e-3);
    EXPECT_NEAR(REGION.result[kResYc], 5, 1e-3);
    EXPECT_NEAR(REGION.result[kResOutline], 60, 1e-2);
    EXPECT_EQ(AllOf({15}).size(), 1u) << "the copy is gone, the curve stays whole";
}

TEST_F(RegionOption, FollowedEndToEndWithAHoleSubtracted) {
    // Key 2 follows the sides from the first one; a fourth key 2 finds
    // nothing more (message); key 3 closes. No data at the result prompt
    // starts the next figure: a circle of radius 2, subtracted with key 4.
    const ElementHandle hole = StoreCommitted(3, {10, 5, 2, 0, kFullCircle});
    const std::string shown = Run({Loc(0, 10, 0), "!pick 0 0", "!fk 3 2", "!fk 3 2", "!fk 3 2", "!fk 3 2",
                                   "!fk 3 3", "!nd", "!nd", "!nd", "!loc " + Num(hole) + " 12 5", "!fk 3 4", "!nd",
                                   "!fk 3 8"});
    EXPECT_NE(shown.find("No element joins the boundary there"), std::string::npos) << shown;
    EXPECT_NEAR(REGION.result[kResArea], 200 - 4 * std::numbers::pi, 1e-3);
    EXPECT_NEAR(REGION.result[kResXc], 10, 1e-4);
    EXPECT_NEAR(REGION.result[kResYc], 5, 1e-4);
    EXPECT_EQ(AllOf({2}).size(), 4u) << "no copy is left behind";
    EXPECT_EQ(AllOf({3}).size(), 1u);
}

TEST_F(RegionOption, TheTableIsPlacedMovedLaidOutInThreeColumnsOrDropped) {
    // The 14 notes in one column from the picked point down, moved with the
    // next pick, then (no data) in rows of three from the table's corner.
    Run({Loc(0, 10, 0), "!pick 0 0", Loc(1, 20, 5), Loc(2, 10, 10), Loc(3, 0, 5), "!fk 3 3", "!nd", "!fk 3 6",
         "!pick 50 50", "!pick 60 40", "!nd", "!fk 3 8"});
    // The place of each row's note, told by its label.
    static constexpr const char* kRows[14] = {"Area ", "Xc   ", "Yc   ", "Jx   ", "Jxy  ", "Jy   ", "Rx   ",
                                              "Ry   ", "Angle", "I1   ", "I2   ", "R1   ", "R2   ", "Outl."};
    const auto placed = [] {
        const auto all = AllOf({1000});
        const auto texts = NoteTexts();
        std::vector<std::array<float, 2>> at(14, {-1e9f, -1e9f});
        for (std::size_t k = 0; k < all.size(); ++k)
            for (int i = 0; i < 14; ++i)
                if (texts[k].rfind(kRows[i], 0) == 0) at[static_cast<std::size_t>(i)] = {all[k].reals[2], all[k].reals[3]};
        return at;
    };
    const auto notes = AllOf({1000});
    ASSERT_EQ(notes.size(), 14u);
    const std::vector<std::array<float, 2>> at = placed();
    const float column = at[1][0] - at[0][0], step = at[0][1] - at[3][1];
    EXPECT_GT(column, 0);
    EXPECT_GT(step, 0);
    EXPECT_FLOAT_EQ(at[0][0], 60) << "the corner moved with the pick";
    EXPECT_FLOAT_EQ(at[0][1], 40);
    for (std::size_t i = 0; i < at.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(at[i][0], 60 + column * static_cast<float>(i % 3), 1e-3);
        EXPECT_NEAR(at[i][1], 40 - step * static_cast<float>(i / 3), 1e-3);
    }

    // One column: each note a row below the one before, from a typed corner.
    for (const Stored& n : notes) {
        Status st = 0;
        MS_elem_DeleteElement(ElementHandle{g_row, n.number}, st);
    }
    Run({Loc(0, 10, 0), "!pick 0 0", Loc(1, 20, 5), Loc(2, 10, 10), Loc(3, 0, 5), "!fk 3 3", "!nd", "!fk 3 6",
         "!pick 0 0", "30,20", "!fk 3 8"});
    const auto column1 = AllOf({1000});
    ASSERT_EQ(column1.size(), 14u);
    const std::vector<std::array<float, 2>> rows = placed();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rows[i][0], 30, 1e-3);
        EXPECT_NEAR(rows[i][1], 20 - step * static_cast<float>(i), 1e-3);
    }
    for (const Stored& n : column1) {
        Status st = 0;
        MS_elem_DeleteElement(ElementHandle{g_row, n.number}, st);
    }

    // Key 5 drops the table it has just placed.
    Run({Loc(0, 10, 0), "!pick 0 0", Loc(1, 20, 5), Loc(2, 10, 10), Loc(3, 0, 5), "!fk 3 3", "!nd", "!fk 3 6",
         "!pick 0 0", "!fk 3 5", "!fk 3 8"});
    EXPECT_TRUE(AllOf({1000}).empty());
}

TEST_F(RegionOption, AKeyOfAnotherGroupDropsTheBoundary) {
    // Two sides picked, then a key of group 2: the boundary is dropped (its
    // copies go), a key goes on, and no result is made.
    const std::string shown = Run({Loc(0, 10, 0), "!pick 0 0", Loc(1, 20, 5), "!fk 2 1", "!fk 3 8", "!fk 3 8"});
    EXPECT_NE(shown.find("The boundary is dropped"), std::string::npos) << shown;
    EXPECT_EQ(AllOf({2}).size(), 4u) << "the copies are gone";
    EXPECT_EQ(REGION.count, 0);
    EXPECT_TRUE(NoteTexts().empty());
}

TEST_F(RegionOption, NoDataUndoesCopiesAndPlaceholdersTakeTheirValues) {
    // Two sides, then no data twice: both copies undone and a new figure
    // begins; the rectangle then, with the placeholder fill (key 7) at the
    // results.
    std::uint32_t style[kNoteStyleValues] = {1, 0x40000000, 0x3f000000, 0x40800000, 0x40400000};
    const float at[2] = {100, 100};
    const std::string placeholder = "**AREA__****";
    ElementHandle note;
    Status err = 9;
    MS_note_StoreNote(1, at, style, static_cast<int>(placeholder.size()),
                      reinterpret_cast<const std::uint8_t*>(placeholder.data()), note, err);
    ASSERT_EQ(err, 0);
    MS_cont_CommitOrRollback(1);
    Run({Loc(0, 10, 0), "!pick 0 0", Loc(1, 20, 5), "!nd", "!nd", Loc(0, 10, 0), "!pick 0 0", Loc(1, 20, 5),
         Loc(2, 10, 10), Loc(3, 0, 5), "!fk 3 3", "!nd", "!fk 3 6", "!fk 3 7", "!fk 3 8"});
    EXPECT_EQ(AllOf({2}).size(), 4u);
    const auto notes = NoteTexts();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "200.00000000");
}

}  // namespace
