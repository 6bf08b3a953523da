// Command 23 on queued events and its tools: the top and options menus,
// the note search and replace dialogue, junction markers where pieces of
// the selection meet (L, T, cross, three and four ends, a marker already
// there, a second line at one height), and turning notes.
#include <bit>
#include <cstring>
#include <numbers>

#include "commands/inquire/cmd23.h"
#include "commands/inquire/txt.h"
#include "store/note.h"
#include "store/attr.h"
#include "store/item.h"
#include "store/pack.h"
#include "store/sel.h"
#include "store/tol.h"
#include "tests/commands/construct/cmd_fixture.h"
#include "tests/support/temp_dir.h"

using namespace contest;

namespace {

std::uint32_t Real(float f) { return std::bit_cast<std::uint32_t>(f); }

class Fn23 : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        MS_note_Reset();
        INQ_txt_ResetSearch();
        const std::uint32_t v[kNoteStyleValues] = {3, Real(2.0f), Real(0.5f), Real(4.0f), Real(3.0f), 0, 0,
                                                   0, 0,          0,          0,          0,          0, 0};
        std::memcpy(style, v, sizeof style);
    }
    void TearDown() override {
        MS_sel_ClearSelection();
        INQ_txt_ResetSearch();
        MS_note_Reset();
        CommandTest::TearDown();
    }
    ElementHandle Note(const std::string& text, float x, float y, std::int16_t subtype = 1) {
        NoteSubtypeWord = subtype;
        const float pos[2] = {x, y};
        ElementHandle h;
        Status err = 9;
        MS_note_StoreNote(1, pos, style, static_cast<int>(text.size()),
                          reinterpret_cast<const std::uint8_t*>(text.data()), h, err);
        EXPECT_EQ(err, 0);
        NoteSubtypeWord = 0;
        MS_cont_CommitOrRollback(1);
        return h;
    }
    static std::string TextOf(const ElementHandle& h) {
        float pos[2];
        std::uint32_t s[kNoteStyleValues];
        std::int16_t len = 0;
        std::uint8_t buf[2 * kNoteMaxChars];
        Status err = 9;
        MS_note_FormatText(pos, s, len, buf, h, err);
        return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
    }
    // A selected, committed line from a to b.
    static ElementHandle Selected(float ax, float ay, float bx, float by) {
        const ElementHandle h = StoreCommitted(2, LineThrough(ax, ay, bx, by));
        MS_sel_AddElement(h);
        return h;
    }
    // Runs command 23 over the events (a command selection is appended);
    // returns what the message lines showed.
    std::string Run(std::vector<std::string> events) {
        events.push_back("!cmd");
        Queue(events);
        const std::size_t from = Echoed().size();
        std::int16_t status = 0;
        INQ_cmd_F23ListSearch(status, 0);
        EXPECT_EQ(status, 1);
        return Echoed().substr(from);
    }
    // The circle markers (2002 subtype 5) standing, as their centres.
    static std::vector<std::pair<float, float>> Markers() {
        std::vector<std::pair<float, float>> out;
        for (const Stored& s : AllOf({2002})) {
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(ElementHandle{g_row, s.number}, type, sub, flag, len);
            if (sub == kJunctionCircleMarker && s.reals.size() >= 2) out.emplace_back(s.reals[0], s.reals[1]);
        }
        return out;
    }
    static void DeleteAll() {
        MS_sel_ClearSelection();
        for (const Stored& s : AllOf({2, 21, 2002, 1000})) {
            Status st = 0;
            MS_elem_DeleteElement(ElementHandle{g_row, s.number}, st);
        }
        MS_cont_CommitOrRollback(1);
    }
    std::uint32_t style[kNoteStyleValues] = {};
};

TEST_F(Fn23, TopAndOptionsMenus) {
    // Typed text at the top is passed over; the lists, without a catalogue
    // of lists here, say so and back returns to the top; the options menu shows.
    TempDir empty{"fn23top"};
    DRAWINGLISTS.root = empty.str();
    const std::string shown = Run({"hello", "!fk 1 1", "!fk 3 1", "!fk 1 2", "!fk 2 1"});
    INQ_fn23_ResetLists();
    EXPECT_NE(shown.find("prompt 1: /Lists/Options/"), std::string::npos) << shown;
    EXPECT_NE(shown.find("prompt 1: /Offset/Fence/Note search/Further tools/"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The list file cannot be opened: kvlists.cat"), std::string::npos) << shown;
}

TEST_F(Fn23, SearchAndReplaceInNotes) {
    const ElementHandle low = Note("AB CD", 30, 10);
    const ElementHandle high = Note("ab", 0, 20);
    const ElementHandle word = Note("ABC", 0, 30);
    // Whole words, any case: "ab" and "AB CD", the higher first; replace
    // the first, then the rest on the confirmation that follows.
    const std::string shown =
        Run({"!fk 1 2", "!fk 2 3", "ab", "!fk 4 2", "XY", "!nd", "!nd", "!fk 13 1"});
    EXPECT_EQ(TextOf(high), "XY");
    EXPECT_EQ(TextOf(low), "XY CD");
    EXPECT_EQ(TextOf(word), "ABC") << "not a whole word";
    EXPECT_NE(shown.find("Found in a note"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Replaced in the remaining hits: 1"), std::string::npos) << shown;
    // Any part of a word (search menu item 5) finds ABC; a text in quotes
    // keeps its inner blank.
    const std::string again =
        Run({"!fk 1 2", "!fk 2 3", "ab", "!fk 7 5", "!fk 4 2", "' z'", "!nd", "!fk 13 1"});
    EXPECT_EQ(TextOf(word), " zC");
    EXPECT_NE(again.find("prompt 1: /Next/Show all/First/End search/Whole words/Properties/"), std::string::npos)
        << again;
}

TEST_F(Fn23, SearchStepsThroughHitsAndAllAtOnce) {
    const ElementHandle a = Note("pin", 0, 20);
    const ElementHandle b = Note("pin", 10, 10);
    // Next, past the last, show all (both marked), end the search.
    const std::string shown = Run({"!fk 1 2", "!fk 2 3", "pin", "!fk 7 1", "!fk 7 1", "!fk 7 2", "!fk 8 4",
                                   "!fk 13 1"});
    EXPECT_NE(shown.find("That was the last hit"), std::string::npos) << shown;
    // The search shows its first hit, Next the second.
    int found = 0;
    for (std::size_t at = shown.find("Found in a note"); at != std::string::npos; at = shown.find("Found in a note", at + 1))
        ++found;
    EXPECT_EQ(found, 2) << shown;
    for (const ElementHandle& h : {a, b}) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        EXPECT_EQ(flag, 1) << "the marks go when the search ends";
    }
    // All hits at once: each is marked and gets a circle at its reference
    // point in one group; hiding them deletes the group and its circles.
    TEXTSEARCH.text = "pin";
    ASSERT_EQ(INQ_txt_Search(), 2);
    INQ_txt_ShowAllHits();
    auto circles = Markers();
    std::sort(circles.begin(), circles.end());
    const std::vector<std::pair<float, float>> at = {{0, 20}, {10, 10}};
    EXPECT_EQ(circles, at);
    EXPECT_EQ(AllOf({3012}).size(), 1u);
    INQ_txt_HideHits();
    EXPECT_TRUE(Markers().empty());
    EXPECT_TRUE(AllOf({3012}).empty());
    INQ_txt_ResetSearch();
    // No property records: property mode is refused.
    EXPECT_NE(Run({"!fk 1 2", "!fk 2 3", "!fk 7 6", "!fk 13 1"}).find("no property records"), std::string::npos);
}

TEST_F(Fn23, JunctionMarkersWhereAnEndMeetsAPiece) {
    using Points = std::vector<std::pair<float, float>>;
    struct Line { float ax, ay, bx, by; };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        Points want;
    };
    const Case cases[] = {
        {"L: ends meet", {{0, 0, 10, 0}, {0, 0, 0, 10}}, {}},
        {"T: an end on the inside", {{0, 5, 10, 5}, {10, 0, 10, 10}}, {{10, 5}}},
        {"T the other way", {{0, 10, 10, 10}, {5, 0, 5, 10}}, {{5, 10}}},
        {"cross", {{0, 5, 10, 5}, {5, 0, 5, 10}}, {}},
        {"three ends", {{0, 0, 5, 0}, {5, 0, 10, 0}, {5, 0, 5, 10}}, {{5, 0}}},
        {"four ends", {{0, 0, 5, 0}, {5, 0, 10, 0}, {5, 0, 5, 10}, {5, -10, 5, 0}}, {{5, 0}}},
        {"apart", {{0, 0, 4, 0}, {6, -3, 6, 3}}, {}},
        // Only the first line of a height is looked at for an upright end.
        {"upright end on the first of two at a height", {{0, 0, 4, 0}, {6, 0, 10, 0}, {2, 0, 2, 5}}, {{2, 0}}},
        {"upright end on the second of two at a height", {{0, 0, 4, 0}, {6, 0, 10, 0}, {8, 0, 8, 5}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Line& l : c.lines) Selected(l.ax, l.ay, l.bx, l.by);
        std::int16_t id1 = 3, id2 = 1, count = -1;
        EXPECT_EQ(INQ_fn23_PlaceJunctionMarkers(kJunctionCircleMarker, id1, id2, 0.5, count), 0);
        EXPECT_EQ(count, static_cast<std::int16_t>(c.want.size()));
        Points got = Markers();
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.want[i].first, 1e-5);
            EXPECT_NEAR(got[i].second, c.want[i].second, 1e-5);
        }
        DeleteAll();
    }
}

TEST_F(Fn23, JunctionMarkersKeepWhatStandsAndRefuseWithoutSelection) {
    // A circle marker already at the T's junction: none is added.
    Selected(0, 5, 10, 5);
    Selected(10, 0, 10, 10);
    StoreCommitted(2002, {10, 5, 0.5f, 0, kFullCircle});
    // The stored marker is subtype 0 by the helper: make it a circle marker.
    const ElementHandle old{g_row, AllOf({2002}).back().number};
    std::int16_t attr[10] = {}, len = 0;
    MS_attr_GetAttributes10(old, attr, len);
    attr[1] = kJunctionCircleMarker;
    MS_attr_SetElementAttributes(old, attr);
    std::int16_t id1 = 3, id2 = 1, count = -1;
    EXPECT_EQ(INQ_fn23_PlaceJunctionMarkers(kJunctionCircleMarker, id1, id2, 0.5, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Markers().size(), 1u);
    DeleteAll();
    // The command: without a selection message 50; with one, a typed
    // radius places circles, a confirmation hides them and the key that
    // follows drops them; placed again and kept by the key.
    EXPECT_NE(Run({"!fk 1 2", "!fk 2 4", "!fk 24 1", "!fk 3 1", "!fk 3 1"}).find("Select the lines first"),
              std::string::npos);
    Selected(0, 5, 10, 5);
    Selected(10, 0, 10, 10);
    const std::string hidden = Run({"!fk 1 2", "!fk 2 4", "!fk 24 1", "0.001", "2", "!nd", "!fk 3 1", "!fk 3 1"});
    EXPECT_NE(hidden.find("Markers placed 1"), std::string::npos) << hidden;
    EXPECT_TRUE(Markers().empty()) << "hidden markers are rolled back";
    Selected(0, 5, 10, 5);
    Selected(10, 0, 10, 10);
    Run({"!fk 1 2", "!fk 2 4", "!fk 24 1", "2", "!fk 3 1", "!fk 3 1"});
    const auto kept = AllOf({2002});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FLOAT_EQ(kept[0].reals[2], 2.0f) << "the typed radius";
}

TEST_F(Fn23, NumberedItemsBecomeGroups) {
    // All-items mode from the first item: it becomes a group whatever its
    // subtype, the following ones only from subtype 0 or 1.
    std::vector<ElementHandle> items;
    for (const std::int16_t sub : {2, 0, 3, 1}) {
        std::uint16_t serial = 0;
        ElementHandle h;
        Status err = 9;
        MS_elem_StoreEmptyElement(3012, sub, 16, serial, h, err);
        ASSERT_EQ(err, 0);
        items.push_back(h);
    }
    MS_cont_CommitOrRollback(1);
    const auto subtype = [](const ElementHandle& h) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        return sub;
    };
    // An unknown name, then all items; a typed word that is no
    // confirmation asks again.
    const std::string shown =
        Run({"!fk 1 2", "!fk 2 4", "!fk 24 4", "NOSUCH", "!nd", "maybe", "YES", "!fk 3 1", "!fk 3 1"});
    EXPECT_NE(shown.find("No such numbered item"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Type YES"), std::string::npos) << shown;
    EXPECT_EQ(subtype(items[0]), 6);
    EXPECT_EQ(subtype(items[1]), 6);
    EXPECT_EQ(subtype(items[2]), 3);
    EXPECT_EQ(subtype(items[3]), 6);

    // One item named by its number or by its name becomes a group alone.
    for (const ElementHandle& h : items) {
        std::int16_t rec[10] = {}, len = 0;
        MS_attr_GetAttributes10(h, rec, len);
        rec[1] = 0;
        MS_attr_SetElementAttributes(h, rec);
    }
    ASSERT_EQ(MS_item_SetNumber(items[1], 12), 0);
    Status err = 9;
    MS_item_SetName(items[2], "FLANGE", err);
    ASSERT_EQ(err, 0);
    Run({"!fk 1 2", "!fk 2 4", "!fk 24 4", "#12", "YES", "!fk 3 1", "!fk 3 1"});
    EXPECT_EQ(subtype(items[0]), 0);
    EXPECT_EQ(subtype(items[1]), 6);
    EXPECT_EQ(subtype(items[2]), 0);
    Run({"!fk 1 2", "!fk 2 4", "!fk 24 4", "FLANGE", "YES", "!fk 3 1", "!fk 3 1"});
    EXPECT_EQ(subtype(items[0]), 0);
    EXPECT_EQ(subtype(items[2]), 6);
    EXPECT_EQ(subtype(items[3]), 0);
}

TEST_F(Fn23, OffsetMovesOrCopiesTheChosenElements) {
    const auto ends = [](const Stored& s) {
        // A line's start and end from its normal form {nx, ny, c, t0, t1}.
        const float nx = s.reals[0], ny = s.reals[1], c = s.reals[2];
        return std::vector<float>{c * nx + s.reals[3] * ny, c * ny - s.reals[3] * nx, c * nx + s.reals[4] * ny,
                                  c * ny - s.reals[4] * nx};
    };
    // The selection is the choice; typed dx dy, Finish, no data: both lines
    // are moved; the temporary reference point is gone afterwards.
    Selected(0, 0, 10, 0);
    Selected(0, 0, 0, 10);
    Run({"!fk 1 2", "!fk 2 1", "5,3", "!fk 19 1", "!nd", "!fk 13 1", "!fk 3 1"});
    auto lines = AllOf({2});
    ASSERT_EQ(lines.size(), 2u);
    ExpectReals(ends(lines[0]), {5, 3, 15, 3}, "first line moved");
    ExpectReals(ends(lines[1]), {5, 3, 5, 13}, "second line moved");
    EXPECT_TRUE(AllOf({1}).empty());
    // A picked line, one typed value and a no data (dx, dy kept 0), then
    // the copy: the original stays, its copy lies 2 to the right.
    DeleteAll();
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const std::string shown = Run({"!fk 1 2", "!fk 2 1", "!loc " + Num(line) + " 1 0", "!fk 14 1", "2", "!nd",
                                   "!fk 14 2", "!fk 13 1", "!fk 3 1"});
    EXPECT_NE(shown.find("now dy, or no data"), std::string::npos) << shown;
    lines = AllOf({2});
    ASSERT_EQ(lines.size(), 2u);
    ExpectReals(ends(lines[0]), {0, 0, 10, 0}, "the original");
    ExpectReals(ends(lines[1]), {2, 0, 12, 0}, "the copy");
}

TEST_F(Fn23, JunctionRunStopsAtItsTableOfNewMarkers) {
    // 250 uprights between two long level lines end on both: 500 junctions,
    // of which the run's table of new markers takes 499 and says it is full.
    Selected(-1, 0, 300, 0);
    Selected(-1, 10, 300, 10);
    for (int i = 0; i < 250; ++i) Selected(static_cast<float>(i), 0, static_cast<float>(i), 10);
    std::int16_t id1 = 3, id2 = 1, count = 0;
    EXPECT_EQ(INQ_fn23_PlaceJunctionMarkers(kJunctionCircleMarker, id1, id2, 0.1, count), 1);
    EXPECT_EQ(count, kJunctionEntries);
    EXPECT_EQ(Markers().size(), static_cast<std::size_t>(kJunctionEntries));
}

// The junction command: a typed radius places circle markers of it at the
// T's junction; the review hides them on no data and shows them again; a
// command keeps them when shown, a key drops them when hidden. Only a full
// run table would say that some did not fit.
TEST_F(Fn23, TheJunctionCommandPlacesReviewsAndKeepsOrDropsItsMarkers) {
    std::int16_t old = 0;
    SES_msg_SelectSection(23, old);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::int16_t result;
        bool kept;
    };
    const Case cases[] = {
        {"kept by a command", {"0.5", "!cmd"}, EV_COMMAND, true},
        {"hidden, then dropped by a key", {"0.5", "!nd", "!fk 3 1"}, EV_FKEY, false},
        {"hidden and shown again, kept by a key", {"0.5", "!nd", "!nd", "!fk 3 1"}, EV_FKEY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selected(0, 5, 10, 5);
        Selected(10, 0, 10, 10);
        Queue(c.events);
        const std::size_t from = Echoed().size();
        EXPECT_EQ(INQ_fn23_JunctionMarkers(), c.result);
        const std::string shown = Echoed().substr(from);
        EXPECT_NE(shown.find("Markers go where a level or upright piece"), std::string::npos) << shown;
        EXPECT_NE(shown.find("No data: hide or show the new markers"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("did not fit"), std::string::npos) << shown;
        std::vector<Stored> markers;
        for (const Stored& s : AllOf({2002})) markers.push_back(s);
        ASSERT_EQ(markers.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            ASSERT_EQ(markers[0].reals.size(), 5u);
            EXPECT_FLOAT_EQ(markers[0].reals[0], 10);
            EXPECT_FLOAT_EQ(markers[0].reals[1], 5);
            EXPECT_FLOAT_EQ(markers[0].reals[2], 0.5f);
            EXPECT_FLOAT_EQ(markers[0].reals[3], 0);
            EXPECT_FLOAT_EQ(markers[0].reals[4], static_cast<float>(2 * std::numbers::pi));
        }
        DeleteAll();
    }
}

TEST_F(Fn23, JunctionKeys) {
    EXPECT_EQ(INQ_fn23_QuantiseKey(12.9), 12);
    EXPECT_EQ(INQ_fn23_QuantiseKey(-12.9), -12);
    EXPECT_EQ(INQ_fn23_QuantiseKey(40000.0), 0);
    EXPECT_EQ(INQ_fn23_QuantiseKey(std::nan("")), 0);
}

TEST_F(Fn23, TurningNotes) {
    struct Case {
        std::int16_t angle, v4, v5, v6;
        bool turned;
        std::int16_t wantAngle, want5, want6;
    };
    const Case cases[] = {
        {1797, 0, 1, 2, true, 0, 1, 2},     // near upside down: exactly half a turn back
        {2704, 0, 1, 2, true, 900, 1, 2},   // near downwards
        {-900, 0, 1, 2, true, 900, 1, 2},   // -90 degrees reads downwards
        {1790, 0, 1, 2, false, 1790, 1, 2}, // too far off
        {1800, 1, 1, 2, false, 1800, 1, 2}, // style value 4 set
        {1800, 0, 0, 1, true, 0, 2, 3},     // the alignments mirrored
        {1800, 0, 3, 7, true, 0, 3, 7},     // values without a mirror stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const ElementHandle h = Note("Text", 0, 0, 0);
        std::uint32_t word = 0;
        std::int16_t angle = c.angle, zero = 0, v3 = 2, v4 = c.v4, v5 = c.v5, v6 = c.v6, v7 = 5;
        MS_pack_LineStyleWord(0, word, angle, zero, v3, v4, v5, v6, v7);
        MS_elem_WriteData(h, 1, 1, &word);
        EXPECT_EQ(INQ_fn23_TurnNote(h), c.turned);
        std::uint32_t back = 0;
        MS_elem_ReadData(h, 1, 1, &back);
        MS_pack_LineStyleWord(1, back, angle, zero, v3, v4, v5, v6, v7);
        EXPECT_EQ(angle, c.turned ? c.wantAngle : c.angle);
        EXPECT_EQ(v5, c.want5);
        EXPECT_EQ(v6, c.want6);
        EXPECT_EQ(v3, 2);
        EXPECT_EQ(v7, 5);
    }
    // A note of another subtype is never turned.
    const ElementHandle other = Note("Text", 0, 0, 1);
    std::uint32_t word = 0;
    std::int16_t angle = 1800, zero = 0, v3 = 0, v4 = 0, v5 = 0, v6 = 0, v7 = 0;
    MS_pack_LineStyleWord(0, word, angle, zero, v3, v4, v5, v6, v7);
    MS_elem_WriteData(other, 1, 1, &word);
    EXPECT_FALSE(INQ_fn23_TurnNote(other));
}

TEST_F(Fn23, TurningTheNotesOfTheContainerWhenConfirmed) {
    // Every visible note of subtype 0 reading upside down is turned; a hidden
    // one and one of another subtype stay. A key declines.
    const auto upsideDown = [&](std::int16_t subtype) {
        const ElementHandle h = Note("Text", 0, 0, subtype);
        std::uint32_t word = 0;
        std::int16_t angle = 1800, zero = 0, v3 = 0, v4 = 0, v5 = 0, v6 = 0, v7 = 0;
        MS_pack_LineStyleWord(0, word, angle, zero, v3, v4, v5, v6, v7);
        MS_elem_WriteData(h, 1, 1, &word);
        return h;
    };
    const auto angleOf = [](const ElementHandle& h) {
        std::uint32_t word = 0;
        MS_elem_ReadData(h, 1, 1, &word);
        std::int16_t angle = 0, zero = 0, v3 = 0, v4 = 0, v5 = 0, v6 = 0, v7 = 0;
        MS_pack_LineStyleWord(1, word, angle, zero, v3, v4, v5, v6, v7);
        return angle;
    };
    const ElementHandle a = upsideDown(0), b = upsideDown(0), hidden = upsideDown(0), other = upsideDown(1);
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(hidden, rec, len);
    rec[2] = 0;
    MS_attr_SetElementAttributes(hidden, rec);
    Queue({"!fk 3 1"});
    EXPECT_EQ(INQ_fn23_TurnNotesConfirm(), EV_FKEY);
    EXPECT_EQ(angleOf(a), 1800) << "declined: nothing turned";
    Queue({"!nd"});
    EXPECT_EQ(INQ_fn23_TurnNotesConfirm(), 0);
    EXPECT_EQ(angleOf(a), 0);
    EXPECT_EQ(angleOf(b), 0);
    EXPECT_EQ(angleOf(hidden), 1800);
    EXPECT_EQ(angleOf(other), 1800);
}

TEST_F(Fn23, ToolTwoPlacesCopiesOfADetail) {
    // A detail holding one line; tool 2 runs the detail copy: a position
    // places the line's copy moved by it, the key back ends the dialogue
    // and the menu of the tools takes the key again.
    ElementHandle d;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(d, slot, st);
    ASSERT_EQ(st, 0);
    StoreCommitted(2, {1, 0, 0, 0, 10});
    MS_cont_SetOpenSub(0, {g_row, 0});
    const std::string shown = Run({"!fk 1 2", "!fk 2 4", "!fk 24 2", "100,50", "!fk 3 1", "!fk 3 1"});
    EXPECT_NE(shown.find("Position: indicate"), std::string::npos) << shown;
    const auto lines = AllOf({2});
    ASSERT_EQ(lines.size(), 2u) << shown;
    EXPECT_FLOAT_EQ(lines[0].reals[2] + lines[1].reals[2], 100) << "the copy of x = 0 at x = 100";
    EXPECT_EQ(MSGCAT.section, kFn23Section) << "the command's messages again";
}

}  // namespace
