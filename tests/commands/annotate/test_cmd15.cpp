// The dimensioning command on queued events: the option menu with its keys
// and the previous option, showing and hiding every dimension, the change
// of picked and selected dimensions, and the modify step's passes and rows
// on a horizontal linear dimension from (0, 0) to (10, 0) with its line at
// y = 5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/annotate/dim.h"
#include "platform/headless.h"
#include "session/cmd.h"
#include "session/input.h"
#include "loop/cmd.h"
#include "session/msg.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/sel.h"
#include "tests/commands/annotate/cmd15_fixture.h"
#include "tests/support/returns.h"
#include "tests/store/geom_elements.h"
#include "tests/support/event_words.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

namespace {

using dimcmd::DimCommand;
using dimtest::linear;
using dimtest::Member;

// --- The top and the option menu --------------------------------------------------------

TEST_F(DimCommand, KeysChooseTheNextOptionAndTheSettingsReturnToThePreviousOne) {
    struct Case {
        const char* what;
        std::int16_t start;
        std::vector<std::string> events;
        std::int16_t current, previous;
    };
    // The first row in steps: key 13 in option 3 stores 3 as the previous option and opens the
    // settings; key 9 there leaves the settings, but option 3 runs and not 9. In the second row
    // key 11 stores 5, key 13 pressed in option 11 leaves that 5 alone, and so the settings return
    // to 5.
    const Case cases[] = {
        {"a key in a placement option keeps it as the previous one; leaving the settings returns to it", 3,
         {"!fk 1 13", "!fk 1 9", "!cmd"}, 3, 3},
        {"a key in option 11 or 12 does not replace the previous option", 5,
         {"!fk 1 11", "!fk 1 13", "!fk 1 2", "!cmd"}, 5, 5},
        {"a key in option 10 is remembered too", 10, {"!fk 1 7", "!cmd"}, 7, 10},
        {"an option outside the menu runs option 1", 0, {"!cmd"}, 1, 1},
        {"no data after option 11 runs option 12 and back", 11, {"!nd", "!nd", "!nd", "!cmd"}, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIMSETTINGS.currentOption = c.start;
        // The previous option starts as 1 in each case, so an expected 1 in the last rows means
        // that it was left alone.
        DIMSETTINGS.previousOption = 1;
        EXPECT_EQ(Command(c.events), 1);
        EXPECT_EQ(DIMSETTINGS.currentOption, c.current);
        EXPECT_EQ(DIMSETTINGS.previousOption, c.previous);
    }
    // The command is in the session's table under its number.
    const CommandRecord* rec = SES_cmd_FindCode(15);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->function, 15);
    EXPECT_NE(rec->command, nullptr);
}

TEST_F(DimCommand, ShowAndHideEveryDimension) {
    // A drawing without dimensions: messages 12 and 30 in both options.
    DIMSETTINGS.currentOption = 12;
    // No data in option 12 moves on to option 11, which finds no dimensions either. Both messages
    // therefore appear twice, once from each option.
    Command({"!nd", "!cmd"});
    const std::string empty = Echoed();
    EXPECT_EQ(Count(empty, "No dimensions in this drawing"), 2) << empty;
    EXPECT_EQ(Count(empty, "No data: the other of show and hide"), 2) << empty;

    const ElementHandle a = build(1, linear(5, 5));
    const ElementHandle b = build(1, linear(5, -5));
    MS_cont_CommitOrRollback(1);
    auto visible = [&](const ElementHandle& dim) {
        // Gives 1 for shown, 0 for hidden and -1 when a live member disagrees with its dimension,
        // so a dimension that is half hidden matches neither expected value.
        int shown = member(dim).attr[2];
        for (const Member& m : members(dim))
            if (m.type != 0 && m.attr[2] != member(dim).attr[2]) shown = -1;  // members follow the dimension
        return shown;
    };
    ASSERT_EQ(visible(a), 1);
    std::int16_t ev = 0;
    Queue({"!nd"});
    ANN_dim_ShowAll(0, ev);
    EXPECT_EQ(ev, EV_NODATA);
    EXPECT_EQ(visible(a), 0);
    EXPECT_EQ(visible(b), 0);
    EXPECT_NE(Echoed().find("Every dimension here is hidden"), std::string::npos);
    Queue({"!cmd"});
    ANN_dim_ShowAll(1, ev);
    EXPECT_EQ(ev, EV_COMMAND);
    EXPECT_EQ(visible(a), 1);
    EXPECT_EQ(visible(b), 1);
    EXPECT_NE(Echoed().find("Every dimension here is shown"), std::string::npos);
    // An arbitrary value put in beforehand: finding it again shows that the call wrote no event.
    ev = 17;
    ANN_dim_ShowAll(2, ev);
    EXPECT_EQ(ev, 17) << "another mode does nothing";
    EXPECT_EQ(visible(a), 1);
}

// --- Option 10 ----------------------------------------------------------------------------

TEST_F(DimCommand, ChangeWithoutSelectionWaitsAndSelectedDimensionsAreRebuiltInPlace) {
    std::int16_t ev = 0;
    // Nothing is selected yet, so no data has nothing to regenerate and the prompt comes a second
    // time; the command selection then ends the wait.
    Queue({"!nd", "!cmd"});
    ANN_dim_ChangePicked(ev);
    EXPECT_EQ(ev, EV_COMMAND);
    EXPECT_EQ(Count(Echoed(), "Change: indicate a dimension"), 2) << "no data without a selection waits again";

    // Two selected dimensions of two kinds, their notes moved up by 3; the
    // rebuild puts each dimension around its text where it now stands.
    const ElementHandle a = build(1, linear(5, 5));
    DIMSETTINGS.kind = 1;
    const ElementHandle b = build(1, linear(5, -5));
    // The two references are built directly with the text where the moved notes will stand: 5 + 3
    // = 8 and -5 + 3 = -2. wantB is built while kind 1 is still set, because build() takes the
    // element type from DIMSETTINGS.kind.
    const ElementHandle wantA = build(1, linear(5, 8));
    const ElementHandle wantB = build(1, linear(5, -2));
    DIMSETTINGS.kind = 2;
    for (const ElementHandle& d : {a, b}) {
        MS_ann_CollectMembers(d);
        std::vector<float> p = NotePosition(d);
        const float moved[2] = {p[0], p[1] + 3};
        // Writes two reals from offset 2 of the note, its x and y. The lines of the dimension stay
        // where they were, so the comparison below holds only if the rebuild has moved them.
        MS_elem_WriteData(DIMMEMBERS.slots[4], 2, 2, moved);
        MS_sel_AddElement(d);
    }
    ev = 0;
    Queue({"!nd", "!cmd"});
    ANN_dim_ChangePicked(ev);
    EXPECT_EQ(ev, EV_COMMAND);
    EXPECT_NE(Echoed().find("no data: regenerate the selected ones"), std::string::npos);
    for (const auto& [got, want] : {std::pair{a, wantA}, std::pair{b, wantB}}) {
        const Member g = slot(got, 0), w = slot(want, 0);
        // The sizes must agree before the loop, which indexes both vectors by the length of the
        // reference. Slot 0 is the dimension line.
        ASSERT_EQ(g.reals.size(), w.reals.size());
        for (std::size_t i = 0; i < w.reals.size(); ++i) EXPECT_NEAR(g.reals[i], w.reals[i], 1e-4) << i;
    }
    EXPECT_EQ(member(b).type, 3016) << "under its own kind";
    EXPECT_EQ(DIMSETTINGS.kind, 2) << "the kind in force before";
    // A zero handle starts the walk at the beginning of the selection, and a result with number 0
    // means that nothing is selected.
    ElementHandle restart{}, first;
    MS_sel_NextSelected(restart, first);
    EXPECT_EQ(first.number, 0) << "the selection is cleared";
}

TEST_F(DimCommand, APickedDimensionGoesThroughTheModifyStepUnderItsKind) {
    DIMSETTINGS.kind = 1;
    const ElementHandle dim = build(1, linear(5, 5));
    DIMSETTINGS.kind = 2;
    DIMSETTINGS.currentOption = 10;
    for (const int flips : {1, 2}) {
        SCOPED_TRACE(flips);
        std::int16_t a0 = 0, b0 = 0;
        // The codes are read anew in each pass, because the first pass changes the arrows on the
        // same dimension.
        Codes(dim, a0, b0);
        const std::int16_t wantA = flips == 1 ? ANN_dim_FlipTerminatorForm(a0) : a0;
        const std::int16_t wantB = flips == 1 ? ANN_dim_FlipTerminatorForm(b0) : b0;
        ASSERT_NE(wantA, flips == 1 ? a0 : 0) << "the arrows have two forms";
        // The first "!loc" picks the dimension for the change; those after it reach the modify
        // step, where a hit on the note flips the arrows. One flip gives the other form and two
        // give the starting form back. All these texts are made before the command runs, so they
        // name the note's starting place.
        std::vector<std::string> events{AtNote(dim)};
        for (int i = 0; i < flips; ++i) events.push_back(AtNote(dim));
        events.insert(events.end(), {"!pick 3 9", "!cmd"});
        Queue(events);
        std::int16_t ev = 0;
        ANN_dim_ChangePicked(ev);
        EXPECT_EQ(ev, EV_COMMAND);
        std::int16_t a = 0, b = 0;
        Codes(dim, a, b);
        EXPECT_EQ(a, wantA);
        EXPECT_EQ(b, wantB);
        EXPECT_EQ(NotePosition(dim), (std::vector<float>{3, 9})) << "a free position moves the text";
        EXPECT_EQ(DIMSETTINGS.kind, 2) << "the kind announced before";
        // Back to the first place for the next case.
        float back[2] = {5, 5}, old[2] = {};
        Status st = 0;
        ANN_dim_Rebuild(1, dim, back, old, st);
    }
    EXPECT_NE(Echoed().find("Text: pick its place or a point"), std::string::npos);
}

// --- The modify step ------------------------------------------------------------------------

TEST_F(DimCommand, ModifyStepPassesAndRows) {
    DIMSETTINGS.currentOption = 3;
    // The check is a plain function pointer, so its lambdas capture nothing and judge by the
    // dimension alone. It is null where the event returned is all there is to test.
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::int16_t event;
        bool (*check)(const ElementHandle& dim);
    };
    // "!fk 2 n" chooses row n of the modify menu, and the entries after it answer that row's
    // prompt. A pick decides by nearness: x = 0.2 means the extension line at x = 0 (slot 2), x =
    // 9.8 the one at x = 10 (slot 3). The expected note texts are split after "\xFF" because a hex
    // escape would otherwise take in the digits or letters that follow.
    const Case cases[] = {
        {"a free position moves the text; no data ends and hides the new dimension", {"!pick 4 12", "!nd"}, EV_NODATA,
         [](const ElementHandle& d) {
             return NotePosition(d) == std::vector<float>{4, 12} && member(d).attr[2] == 0;
         }},
        {"a key of menu 19 ends the step", {"!fk 19 1"}, EV_FKEY, nullptr},
        {"a key of the option's own menu ends the step", {"!fk 5 1"}, EV_FKEY, nullptr},
        {"another element indicated ends it with 1", {"OTHER"}, EV_LOCATOR, nullptr},
        {"row 1 hides the extension line indicated", {"!fk 2 1", "!pick 0.2 2", "!cmd"}, EV_COMMAND,
         [](const ElementHandle& d) { return slot(d, 2).attr[5] == 127 && slot(d, 3).attr[5] == 0; }},
        {"row 2 gives it another gap code", {"!fk 2 2", "!pick 9.8 2", "3", "!cmd"}, EV_COMMAND,
         [](const ElementHandle& d) { return slot(d, 3).attr[6] == 3; }},
        {"row 3 gives the end indicated another terminator", {"!fk 2 3", "!pick 9 5", "4", "!cmd"}, EV_COMMAND,
         [](const ElementHandle& d) {
             // The pick at (9, 5) is near the end at (10, 5), so b changes to 4 while a keeps the
             // 1 that plainSettings gives as endCondition.
             std::int16_t a = 0, b = 0;
             Status st = 9;
             ANN_dim_TerminatorCodes(2, d, 1, a, b, st);
             return st == 0 && a == 1 && b == 4;
         }},
        {"row 7 slants the extension lines by 30 degrees", {"!fk 2 7", "30", "!cmd"}, EV_COMMAND,
         [](const ElementHandle& d) {
             // The first two reals of a line are its unit normal. An upright extension line has
             // (±1, 0); slanted by 30 degrees it has cos 30 = 0.866 and sin 30 = 0.5 in size. The
             // signs are left open, but both lines must agree in them, which keeps the two
             // parallel.
             const Member e2 = slot(d, 2), e3 = slot(d, 3);
             const float c = std::cos(static_cast<float>(M_PI / 6)), s = 0.5f;
             return std::fabs(std::fabs(e2.reals[0]) - c) < 1e-4f && std::fabs(std::fabs(e2.reals[1]) - s) < 1e-4f &&
                    std::fabs(e3.reals[0] - e2.reals[0]) < 1e-5f && std::fabs(e3.reals[1] - e2.reals[1]) < 1e-5f &&
                    dimtest::real(valueWords(d).at(1)) == 30.0f;
         }},
        {"row 8 sets the text height; a text that is no value asks again", {"!fk 2 8", "1/0", "3", "!cmd"},
         EV_COMMAND, [](const ElementHandle& d) { return std::fabs(slot(d, 4).reals[0] - 3) < 1e-5f; }},
        {"row 9 puts the text at the middle", {"!pick 2 5", "!fk 2 9", "!cmd"}, EV_COMMAND,
         [](const ElementHandle& d) { return std::fabs(NotePosition(d)[0] - 5) < 1e-4f; }},
        {"no data in a row's prompt goes back to the pass", {"!fk 2 1", "!nd", "!fk 19 1"}, EV_FKEY,
         [](const ElementHandle& d) { return slot(d, 2).attr[5] == 0 && slot(d, 3).attr[5] == 0; }},
        {"typed text is appended to the note", {"ABC", "!cmd"}, EV_COMMAND,
         [](const ElementHandle& d) { return noteText(slot(d, 4).h) == "\xFF" "10.00\xFF" "ABC"; }},
        {"row 4 writes the value with the precision typed; no precision asks again",
         {"!fk 2 4", "no", "3", "!cmd"}, EV_COMMAND,
         [](const ElementHandle& d) { return noteText(slot(d, 4).h) == "\xFF" "10.000\xFF"; }},
        {"row 5 makes the text fixed", {"!fk 2 5", "!cmd"}, EV_COMMAND,
         [](const ElementHandle& d) { return noteText(slot(d, 4).h) == "10.00" && ValueOf(d) == -10.0f; }},
        {"row 6 gives the text a leader from the middle of the line through a knee", {"!fk 2 6", "!pick 15 12",
                                                                                       "!cmd"},
         EV_COMMAND,
         [](const ElementHandle& d) {
             // Slots 5 and 6 hold the two leader lines, and type 2 is a line. The types are tested
             // first because ends() indexes five reals, which a missing member does not have.
             const Member a = slot(d, 5), b = slot(d, 6);
             if (a.type != 2 || b.type != 2 || NotePosition(d) != std::vector<float>{15, 12}) return false;
             const std::vector<float> ea = ends(a.reals), eb = ends(b.reals);
             // S-K, then K on through the text position (the line of b holds T).
             const double onB = b.reals[0] * 15.0 + b.reals[1] * 12.0 - b.reals[2];
             // ends() gives {x0, y0, x1, y1}. Line a must start at (5, 5), the middle of the
             // dimension line, and stop where b starts. onB is the distance of (15, 12) from the
             // line of b, so it must be near zero.
             return std::hypot(ea[0] - 5, ea[1] - 5) < 1e-3 && std::hypot(ea[2] - eb[0], ea[3] - eb[1]) < 1e-3 &&
                    std::fabs(onB) < 1e-3 && a.subtype == 4 && b.subtype == 5;
         }},
        {"row 6 again turns the leader over at its knee", {"!fk 2 6", "!pick 15 12", "!fk 2 6", "!pick 0 0", "!cmd"},
         EV_COMMAND,
         [](const ElementHandle& d) {
             const Member a = slot(d, 5);
             if (a.type != 2) return false;
             // The knee K is the far end of the first leader line. The text goes from T to 2K - T:
             // with a knee at (13, 12), for instance, (15, 12) would become (11, 12). The pick at
             // (0, 0) does not enter the expected place.
             const std::vector<float> k = {ends(a.reals)[2], ends(a.reals)[3]};
             const std::vector<float> p = NotePosition(d);
             // The text mirrored through the knee.
             return std::hypot(p[0] - (2 * k[0] - 15), p[1] - (2 * k[1] - 12)) < 1e-3;
         }},
        {"row 6 and no data removes the leader", {"!fk 2 6", "!pick 15 12", "!fk 2 6", "!nd", "!cmd"}, EV_COMMAND,
         [](const ElementHandle& d) { return slot(d, 5).type == 0 && slot(d, 6).type == 0 && slot(d, 0).type == 2; }},
    };
    const ElementHandle other = storeReals(1, 0, {20, 20});
    // Committed before the loop, so that the rollback at the end of each case removes that case's
    // dimension and leaves this point in place.
    MS_cont_CommitOrRollback(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle dim = build(1, linear(5, 5));
        std::vector<std::string> events = c.events;
        for (auto& e : events)
            if (e == "OTHER") e = "!loc " + std::to_string(other.number) + " 20 20";
        Queue(events);
        std::int16_t ev = 43;
        ANN_dim_ModifyStep(1, dim, ev);
        EXPECT_EQ(ev, c.event);
        if (c.check) {
            EXPECT_TRUE(c.check(dim));
        }
        MS_cont_CommitOrRollback(0);
    }
}

// The step's prompt: a dimension just placed is told apart from one picked.
TEST_F(DimCommand, TheModifyStepsPromptForAPlacedAndAPickedDimension) {
    DIMSETTINGS.currentOption = 3;
    const ElementHandle dim = build(1, linear(5, 5));
    for (const std::int16_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // The echo keeps growing over both passes. Searching from this offset stops the prompt of
        // mode 1 from being found again in mode 2.
        const std::size_t from = Echoed().size();
        Queue({"!cmd"});
        std::int16_t ev = 43;
        ANN_dim_ModifyStep(mode, dim, ev);
        EXPECT_EQ(ev, EV_COMMAND);
        const std::string shown = Echoed().substr(from);
        const bool placed = shown.find("Text: indicate or pick a place;") != std::string::npos;
        const bool picked = shown.find("Text: pick its place or a point;") != std::string::npos;
        EXPECT_EQ(placed, mode == 1) << shown;
        EXPECT_EQ(picked, mode == 2) << shown;
    }
}

// The step's menus: the option's own line message on line 1 with its one
// row lit, the modify rows on line 2 and "Next" on line 3 while it waits;
// left for another element, the command menu with the option lit again and
// nothing on lines 2 and 3.
TEST_F(DimCommand, TheModifyStepsMenusWhileItWaitsAndAfter) {
    const auto lineText = [](int row) {
        std::string s(MSGLINE.lineText[row]);
        // Cuts the padding blanks. For a line of nothing but blanks the search gives npos, and
        // npos + 1 wraps to 0, so the result is the empty string.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    const ElementHandle other = storeReals(1, 0, {20, 20});
    MS_cont_CommitOrRollback(1);
    struct Case {
        std::int16_t option;
        const char* own;
    } cases[] = {{3, "/New dimension, points/"}, {7, "/New dimension, angle/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        DIMSETTINGS.currentOption = c.option;
        const ElementHandle dim = build(1, linear(5, 5));
        std::vector<std::string> lines;
        std::vector<std::int16_t> lit;
        // Runs while the step waits, since its menus are replaced before it returns. It holds
        // references to lines and lit, which last for one pass of the loop, so it is set anew in
        // each pass.
        dimcmd::g_probe = [&] {
            for (int row = 0; row < 3; ++row) lines.push_back(lineText(row)), lit.push_back(MSGLINE.highlighted[row]);
        };
        // Listener strips "!probe " after running the probe, and the rest arrives as a "!loc" on
        // the other element, which ends the step.
        Queue({"!probe !loc " + std::to_string(other.number) + " 20 20"});
        std::int16_t ev = 43;
        ANN_dim_ModifyStep(1, dim, ev);
        EXPECT_EQ(ev, EV_LOCATOR);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             c.own, "/Ext. line/Gap/Terminator/Precision/Fixed text/Leader/Oblique/Height/Middle/",
                             "/Next/"}));
        // While the step waits, row 1 is lit because the option's own line has a single row; after
        // it, the lit row of the command menu is the option number itself, 3 or 7.
        EXPECT_EQ(lit, (std::vector<std::int16_t>{1, 0, 0}));
        EXPECT_EQ(lineText(0), "/In x/In y/Points/Between/Radius/Diam./Angle/Arc/Length/Change/Show/Hide/Setup/");
        EXPECT_EQ(MSGLINE.highlighted[0], c.option);
        EXPECT_EQ(MSGLINE.shownNumber[1], 0);
        EXPECT_EQ(MSGLINE.shownNumber[2], 0);
        MS_cont_CommitOrRollback(0);
    }
}

TEST_F(DimCommand, ModifyStepRefusalsAndOptionsWithoutIt) {
    // A dimension whose value is negative refuses rows 4 and 5.
    const ElementHandle dim = build(1, linear(5, 5));
    // A negative value is what row 5 leaves behind: it turns 10 into -10 when the text becomes
    // fixed. Writing it straight into the value record gives that state without running the row.
    const float negative = -10;
    MS_elem_WriteData(MS_ann_ValueMember(dim), 1, 0, &negative);
    DIMSETTINGS.currentOption = 3;
    // The refusal does not end the step, so it still needs the command selection to finish.
    Queue({"!fk 2 4", "!cmd"});
    std::int16_t ev = 43;
    ANN_dim_ModifyStep(1, dim, ev);
    EXPECT_EQ(ev, EV_COMMAND);
    EXPECT_NE(Echoed().find("Not for a dimension whose value is negative"), std::string::npos);

    // Outside options 1-10 the step only unmarks the dimension.
    DIMSETTINGS.currentOption = 11;
    ev = 43;
    ANN_dim_ModifyStep(1, dim, ev);
    // The 43 put in beforehand is still there, so no event was reported; nothing was queued for
    // the step either.
    EXPECT_EQ(ev, 43);

    // A picked dimension without note is erased with its members.
    DIMSETTINGS.currentOption = 10;
    const ElementHandle bare = build(1, linear(5, -5));
    MS_ann_CollectMembers(bare);
    Status st = 0;
    MS_elem_DeleteElement(DIMMEMBERS.slots[4], st);
    // The handle is copied out now because DIMMEMBERS is shared and is filled again whenever
    // members are collected.
    const ElementHandle line = DIMMEMBERS.slots[0];
    Queue({"!cmd"});
    ev = 17;
    ANN_dim_ModifyStep(2, bare, ev);
    EXPECT_EQ(ev, EV_COMMAND);
    EXPECT_EQ(member(line).type, 0) << "its members are gone";
}

TEST_F(DimCommand, InputThatEndsInAnOptionEndsTheCommand) {
    // Each placement option and the settings wait first; the input has ended.
    for (const std::int16_t option : {1, 3, 5, 7, 8, 9, 10, 13}) {
        SCOPED_TRACE(option);
        DIMSETTINGS.currentOption = option;
        // An empty script leaves the first wait with no event to read. The command runs in a child
        // process, so one that kept waiting would not do so in the test itself; exit code 3 marks
        // a command that came back with a status other than 1.
        EXPECT_TRUE(ReturnsInChild([] {
            if (Command({}) != 1) ::_exit(3);
        }));
    }
}

}  // namespace
