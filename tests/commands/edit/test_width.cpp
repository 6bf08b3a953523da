// The widths-by-value option of command 6: typed values and their bounds,
// stepping through the table, the table as stored after adding, editing
// and removing values, applying a width with its take-back, line type 8,
// copying another drawing's table, and the first use in a recording.
#include "tests/commands/edit/appear_fixture.h"

#include <cstring>
#include <limits>

#include "commands/edit/lstyle.h"
#include "commands/edit/ltype.h"
#include "commands/edit/services.h"
#include "commands/edit/width.h"
#include "store/dir.h"
#include "store/model.h"
#include "store/sel.h"
#include "store/size.h"

using namespace appeartest;

namespace {

class WidthTest : public AppearTest {
protected:
    void SetUp() override {
        AppearTest::SetUp();
        EDT_width_Reset();
        EDT_sheet_ResetPalette();
        kept_ = EDT_services();
        std::int16_t old = 0;
        SES_msg_SelectSection(26, old);
    }
    void TearDown() override {
        EDT_services() = kept_;
        AppearTest::TearDown();
    }
    static std::int16_t RunWidths(const std::vector<std::string>& events) { return Run(EDT_cmd_F26Panels, events); }
    // The stored table as {value, use count} pairs, without the free entries
    // the table keeps at its end to grow into.
    static std::vector<std::pair<float, std::uint32_t>> Table() {
        std::int16_t n = 0;
        std::uint32_t raw[2 * kSizeTableEntries] = {};
        std::vector<std::pair<float, std::uint32_t>> out;
        if (MS_elem_ReadSizeTable(n, raw) != 0) return out;
        for (int i = 0; i < n; ++i) {
            float v = 0;
            std::memcpy(&v, &raw[2 * i], sizeof v);
            out.emplace_back(v, raw[2 * i + 1]);
        }
        while (!out.empty() && out.back().first == 0.0f && out.back().second == 0) out.pop_back();
        return out;
    }
    static void Add(std::initializer_list<float> values) {
        for (float v : values) {
            std::int16_t index = 0, uses = 0;
            ASSERT_EQ(MS_elem_LookupSizeCode(v, index, uses), 0);
        }
    }
    static float ValueOf(const ElementHandle& h) {
        std::int16_t code = 0, index = 0, entry = 0;
        float value = 0;
        MS_elem_GetSizeValue(h, code, index, entry, value);
        return value;
    }
    EditServices kept_{};
};

TEST_F(WidthTest, TypedValuesUpTo999AreAddedAndCurrent) {
    RunWidths({"999", "1000", "0.5", "!cmd"});
    const auto t = Table();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_FLOAT_EQ(t[0].first, 999);
    EXPECT_FLOAT_EQ(t[1].first, 0.5f);
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.5f);
}

TEST_F(WidthTest, ZeroStepsToTheNextValueAndWrapsRound) {
    Add({0.5f, 0.7f, 0.35f});
    EDT_width_Current() = 0.7f;
    RunWidths({"0", "!cmd"});
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.35f);
    RunWidths({"0", "!cmd"});
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.5f);
}

TEST_F(WidthTest, TheTableAsStoredAfterEditingAndRemoving) {
    Add({0.5f, 0.7f, 0.35f});
    const ElementHandle line = Line(1);
    ASSERT_EQ(MS_elem_SetSizeValue(line, 100, 0.7f, 0), 0);
    // Edit: the current value 0.5 becomes 0.55.
    EDT_width_Current() = 0.5f;
    RunWidths({"!fk 5 3", "0.55", "!cmd"});
    auto t = Table();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_FLOAT_EQ(t[0].first, 0.55f);
    EXPECT_EQ(t[1].second, 1u);  // 0.7 is used by the line
    // Removing a used value is refused; an unused one frees its entry and the
    // next value becomes current.
    EDT_width_Current() = 0.7f;
    RunWidths({"!fk 5 3", "!nd", "!cmd"});
    EXPECT_TRUE(Shown("Elements still use that width"));
    EXPECT_FLOAT_EQ(Table()[1].first, 0.7f);
    EDT_width_Current() = 0.55f;
    RunWidths({"!fk 5 3", "!nd", "!cmd"});
    t = Table();
    EXPECT_EQ(t[0].first, 0.0f);
    EXPECT_FLOAT_EQ(t[1].first, 0.7f);
    EXPECT_FLOAT_EQ(t[2].first, 0.35f);
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.7f);
}

TEST_F(WidthTest, ApplyingAWidthIsTakenBackAndLineType8NeverGetsOne) {
    Add({0.5f});
    EDT_width_Current() = 0.5f;
    const ElementHandle line = Line(1, 0, 4);
    const ElementHandle construction = Line(2, 8);
    RunWidths({Loc(line, 0, 1), Loc(construction, 0, 2), "!cmd"});
    EXPECT_EQ(Width(line), 100);
    EXPECT_FLOAT_EQ(ValueOf(line), 0.5f);
    EXPECT_EQ(Width(construction), 0);
    RunWidths({"!fk 5 2", Loc(line, 0, 1), "!cmd"});
    EXPECT_EQ(Width(line), 0);
    const ElementHandle arc = Arc();
    RunWidths({Loc(arc, 2, 0), "!nd", "!cmd"});
    EXPECT_EQ(Width(arc), 0);
}

TEST_F(WidthTest, AnotherDrawingsTableIsRefusedWhileUsedAndAFailedLoadChangesNothing) {
    Add({0.5f});
    const ElementHandle line = Line(1);
    ASSERT_EQ(MS_elem_SetSizeValue(line, 100, 0.5f, 0), 0);
    EDT_services().composeIdentifier = [](const char*, char* text) -> std::int16_t {
        std::snprintf(text, 21, "%-20s", "OTHER");
        return 0;
    };
    EDT_services().checkDrawing = [](std::uint8_t*) -> std::int16_t { return 0; };
    EDT_services().loadIntoModel = [](std::uint16_t, std::uint16_t, std::uint8_t*, std::uint16_t&) -> std::int16_t {
        return 1;
    };
    RunWidths({"!fk 5 5", "OTHER", "!cmd"});
    EXPECT_TRUE(Shown("the table cannot be replaced"));
    ASSERT_EQ(MS_elem_SetSizeValue(line, 0, 0, 0), 0);
    const auto before = Table();
    RunWidths({"!fk 5 5", "OTHER", "!cmd"});
    EXPECT_TRUE(Shown("That drawing cannot be used"));
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(MS_model_FindRow(5051), 0);
}

TEST_F(WidthTest, TheFirstUseInARecordingClearsTheCurrentValue) {
    Add({0.5f});
    EDT_width_Current() = 0.5f;
    RECWIDTHRESET = 1;
    InputMode = 1;
    EDT_sheet_ShowPage(1);
    InputMode = 0;
    EXPECT_EQ(EDT_width_Current(), 0.0f);
    EXPECT_EQ(RECWIDTHRESET, 0);
    EXPECT_TRUE(Shown("starts afresh in a recording"));
}

TEST_F(WidthTest, NewElementsTakeTheCurrentWidth) {
    Add({0.5f});
    EDT_width_Current() = 0.5f;
    RunWidths({"!fk 5 6", "!nd", "!cmd"});
    EXPECT_EQ(WIDTHSET.newSet, 100);
    const ElementHandle made = Line(3);
    EXPECT_EQ(Width(made), 100);
    EXPECT_FLOAT_EQ(ValueOf(made), 0.5f);
    RunWidths({"!fk 5 6", "!nd", "!cmd"});
    EXPECT_EQ(WIDTHSET.newSet, 0);
    EXPECT_EQ(Width(Line(4)), 0);
}

// A width for new elements read back from a state file that names no table
// entry is dropped when the option starts; one that does stays.
TEST_F(WidthTest, ARestoredWidthForNewElementsIsCheckedWhenTheOptionStarts) {
    Add({0.5f});
    struct Case {
        std::int16_t set, kind, index;
        float value;
        std::int16_t wantSet;
    };
    const Case cases[] = {
        {100, 1, 1, 0.5f, 100},
        {100, 1, 0, 0.5f, 0},                                          // no entry
        {100, 3, 1, 0.5f, 0},                                          // no such unit kind
        {100, 0, 240, 0.5f, 0},                                        // past the table
        {100, 0, 1, std::numeric_limits<float>::quiet_NaN(), 0},       // not a value
        {7, 0, 1, 0.5f, 0},                                            // not the set word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        WIDTHSET.newSet = c.set;
        WIDTHSET.newKind = c.kind;
        WIDTHSET.newIndex = c.index;
        WIDTHSET.newValue = c.value;
        RunWidths({"!cmd"});
        EXPECT_EQ(WIDTHSET.newSet, c.wantSet);
        if (c.wantSet == 0) {
            EXPECT_EQ(WIDTHSET.newIndex, 0);
        }
    }
}

// A size picked on the palette while the width for new elements is on is
// the palette's reference: it becomes the width new elements get when the
// table holds it; refused, or outside that worker, nothing changes.
TEST_F(WidthTest, ThePalettesReferencePickSetsTheWidthForNewElements) {
    Add({0.5f, 0.7f});
    EDT_width_Current() = 0.5f;
    RunWidths({"!fk 5 6", "!nd", "!cmd"});
    ASSERT_EQ(WIDTHSET.newSet, 100);
    // The worker has ended: the palette is out of reference mode.
    EXPECT_EQ(SHEETPALETTE.referenceFlag, 0);
    EXPECT_EQ(EDT_width_TakeReference(0.7f), 1);
    EXPECT_FLOAT_EQ(WIDTHSET.newValue, 0.5f);

    // As the worker leaves it while it waits for input.
    WIDTHSET.forNewActive = 1;
    STYLEPAL.widthCode = 100;
    SHEETPALETTE.referenceFlag = 1;
    SHEETPALETTE.mode = 100;
    EDT_width_CompareValue() = 0.5f;
    SHEETPALETTE.referenceSize = 0.7f;  // the palette marks the picked entry first
    EXPECT_EQ(EDT_width_TakeReference(0.7f), 0);
    EXPECT_FLOAT_EQ(WIDTHSET.newValue, 0.7f);
    EXPECT_EQ(WIDTHSET.newIndex, 2);
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.7f);
    EXPECT_FLOAT_EQ(SHEETPALETTE.referenceSize, 0.7f);
    EXPECT_FLOAT_EQ(EDT_width_CompareValue(), 0.5f);  // the compared value is another mark
    EXPECT_TRUE(Shown("0.7"));
    EXPECT_FLOAT_EQ(ValueOf(Line(5)), 0.7f);

    SHEETPALETTE.referenceSize = 0.9f;
    EXPECT_EQ(EDT_width_TakeReference(0.9f), 1);  // not in the table
    EXPECT_FLOAT_EQ(WIDTHSET.newValue, 0.7f);
    EXPECT_FLOAT_EQ(SHEETPALETTE.referenceSize, 0.7f);
    EXPECT_FLOAT_EQ(ValueOf(Line(6)), 0.7f);
    WIDTHSET.forNewActive = 0;
}

}  // namespace

namespace {

bool Marked(const ElementHandle& h) { return (MS_dir_ReadByte(dirent::firstByte(h.number)) & 0x80) != 0; }

// Editing the table: a typed value replaces the current one in the table,
// in the elements of the container that use it and in the width for new
// elements; a listed value only becomes current; values past the bounds are
// not taken; edited values are rounded to 0.0001.
TEST_F(WidthTest, AnEditedValueIsReplacedInTheTableItsElementsAndTheWidthForNewElements) {
    Add({0.5f, 0.7f, 0.35f});
    const ElementHandle user = Line(1), other = Line(2);
    ASSERT_EQ(MS_elem_SetSizeValue(user, 100, 0.5f, 0), 0);
    ASSERT_EQ(MS_elem_SetSizeValue(other, 100, 0.7f, 0), 0);
    EDT_width_Current() = 0.5f;
    RunWidths({"!fk 5 6", "!nd", "!cmd"});
    ASSERT_EQ(WIDTHSET.newSet, 100);
    ASSERT_FLOAT_EQ(WIDTHSET.newValue, 0.5f);

    RunWidths({"!fk 5 3", "1000", "0.00001", "0.123456", "!cmd"});
    std::vector<std::pair<float, std::uint32_t>> want = {{0.1235f, 1}, {0.7f, 1}, {0.35f, 0}};
    EXPECT_EQ(Table(), want);
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.1235f);
    EXPECT_FLOAT_EQ(ValueOf(user), 0.1235f);
    EXPECT_FLOAT_EQ(ValueOf(other), 0.7f);
    EXPECT_FLOAT_EQ(WIDTHSET.newValue, 0.1235f);
    EXPECT_FLOAT_EQ(STOREDEFAULTS.sizeValue, 0.1235f);
    EXPECT_FLOAT_EQ(ValueOf(Line(3)), 0.1235f) << "a new element gets the edited width";
    want[0].second = 2;

    // A value the table lists becomes current; the table stays.
    RunWidths({"!fk 5 3", "0.35", "!cmd"});
    EXPECT_EQ(Table(), want);
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.35f);
    // Removing the last listed value: the one before it becomes current.
    RunWidths({"!fk 5 3", "!nd", "!cmd"});
    want[2] = {0.0f, 0};
    want.pop_back();
    EXPECT_EQ(Table(), want);
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.7f);
    RunWidths({"!fk 5 6", "!nd", "!cmd"});
}

TEST_F(WidthTest, EntriesAreAppendedAfterTheLastOneInUse) {
    Add({0.5f, 0.7f});
    // The table keeps free entries at its end to grow into: two entries go
    // after 0.7, use counts as given.
    const std::uint32_t added[4] = {std::bit_cast<std::uint32_t>(0.25f), 0, std::bit_cast<std::uint32_t>(1.5f), 0};
    EXPECT_EQ(MS_elem_AddSizeEntries(2, added), 0);
    const std::vector<std::pair<float, std::uint32_t>> want = {{0.5f, 0}, {0.7f, 0}, {0.25f, 0}, {1.5f, 0}};
    EXPECT_EQ(Table(), want);
    // Past the 239 entries: refused, the table as it was.
    std::vector<std::uint32_t> many(2 * 236);
    for (std::size_t i = 0; i < many.size(); i += 2) many[i] = std::bit_cast<std::uint32_t>(2.0f + static_cast<float>(i));
    EXPECT_EQ(MS_elem_AddSizeEntries(236, many.data()), 100);
    EXPECT_EQ(Table(), want);
    EXPECT_EQ(MS_elem_AddSizeEntries(235, many.data()), 0);
    EXPECT_EQ(Table().size(), 239u);
}

TEST_F(WidthTest, SelectingTheCurrentWidthMarksItsElementsAndUnmarksTheLastOnes) {
    Add({0.5f, 0.7f});
    const ElementHandle a = Line(1), b = Line(2), c = Line(3);
    ASSERT_EQ(MS_elem_SetSizeValue(a, 100, 0.5f, 0), 0);
    ASSERT_EQ(MS_elem_SetSizeValue(b, 100, 0.7f, 0), 0);
    ASSERT_EQ(MS_elem_SetSizeValue(c, 100, 0.5f, 0), 0);
    EDT_width_Current() = 0.5f;
    RunWidths({"!fk 5 4", "!nd", "0.7", "!nd", "!cmd"});
    EXPECT_FALSE(Marked(a));
    EXPECT_TRUE(Marked(b));
    EXPECT_FALSE(Marked(c));
    EXPECT_TRUE(Shown("2 elements")) << "the first selection counted 0.5's two";
    ElementHandle restart, h;
    MS_sel_NextSelected(restart, h);
    EXPECT_EQ(h, b);
    restart = h;
    MS_sel_NextSelected(restart, h);
    EXPECT_EQ(h.number, 0) << "the selection holds b alone";
}

TEST_F(WidthTest, APickAfterAResetIsTheNextReset) {
    Add({0.5f});
    const ElementHandle a = Line(1), b = Line(2);
    ASSERT_EQ(MS_elem_SetSizeValue(a, 100, 0.5f, 0), 0);
    ASSERT_EQ(MS_elem_SetSizeValue(b, 100, 0.5f, 0), 0);
    RunWidths({"!fk 5 2", Loc(a, 0, 1), Loc(b, 0, 2), "!nd", "!cmd"});
    EXPECT_EQ(Width(a), 0);
    EXPECT_EQ(Width(b), 100) << "no data took b's reset back";
    EXPECT_FLOAT_EQ(ValueOf(b), 0.5f);
}

}  // namespace

namespace {

// The value compared with: from an element of width code 100, typed (it must
// be in the table; 0 is none), or the current value by no data.
TEST_F(WidthTest, TheComparedValueFromAnElementTypedOrTheCurrentOne) {
    Add({0.5f, 0.7f});
    EDT_width_Current() = 0.5f;
    const ElementHandle wide = Line(1), plain = Line(2);
    ASSERT_EQ(MS_elem_SetSizeValue(wide, 100, 0.7f, 0), 0);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        float before, after;
    };
    const Case cases[] = {
        {"picked: the element's width", {"!fk 5 7", Loc(wide, 0, 1), "!cmd"}, 0, 0.7f},
        {"an element without a width by value leaves it", {"!fk 5 7", Loc(plain, 0, 2), "!cmd"}, 0.35f, 0.35f},
        {"typed, in the table", {"!fk 5 7", "0.5", "!cmd"}, 0, 0.5f},
        {"typed, not in the table: refused", {"!fk 5 7", "0.9", "!cmd"}, 0.7f, 0.7f},
        {"typed 0: none", {"!fk 5 7", "0", "!cmd"}, 0.7f, 0},
        {"no data: the current value", {"!fk 5 7", "!nd", "!cmd"}, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EDT_width_CompareValue() = c.before;
        RunWidths(c.events);
        EXPECT_FLOAT_EQ(EDT_width_CompareValue(), c.after);
        EXPECT_FLOAT_EQ(EDT_width_Current(), 0.5f) << "the current value stays";
    }
    // Page 1 shows the compared value (the message shows reals from 1 on).
    EDT_width_CompareValue() = 2.5f;
    const std::size_t from = Echoed().size();
    EDT_sheet_ShowPage(1);
    EXPECT_NE(Echoed().find("Compared with 2.500E+0", from), std::string::npos) << Echoed().substr(from);
}

// Row 4 of a unit menu turns to the next unit kind (0, 1, 2 and round); the
// width for new elements follows the kind while it is set.
TEST_F(WidthTest, TheUnitKindsInTurn) {
    Add({0.5f});
    EDT_width_Current() = 0.5f;
    const std::int16_t after[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int menu = WIDTHSET.kind == 1 ? 8 : WIDTHSET.kind == 2 ? 10 : 6;
        RunWidths({"!fk " + std::to_string(menu) + " 4", "!cmd"});
        EXPECT_EQ(WIDTHSET.kind, after[i]);
    }
    RunWidths({"!fk 5 6", "!nd", "!fk 6 4", "!cmd"});
    ASSERT_EQ(WIDTHSET.newSet, 100);
    EXPECT_EQ(WIDTHSET.kind, 1);
    EXPECT_EQ(WIDTHSET.newKind, 1);
    EXPECT_FLOAT_EQ(WIDTHSET.newValue, 0.5f);
    EXPECT_EQ(WIDTHSET.newIndex, 1);
}

// Row 1 of an even unit menu shows the palette and of an odd one hides it;
// while a recording runs the palette is not shown.
TEST_F(WidthTest, TheUnitMenusShowAndHideThePalette) {
    Add({0.5f});
    RunWidths({"!fk 6 1", "!cmd"});
    EXPECT_EQ(WIDTHSET.paletteShown, 1);
    RunWidths({"!fk 7 1", "!cmd"});
    EXPECT_EQ(WIDTHSET.paletteShown, 0);
    RunWidths({"!fk 8 1", "!cmd"});
    EXPECT_EQ(WIDTHSET.paletteShown, 1);
    RunWidths({"!fk 9 1", "!cmd"});
    EXPECT_EQ(WIDTHSET.paletteShown, 0);
    InputMode = 1;
    RunWidths({"!fk 6 1", "!cmd"});
    InputMode = 0;
    EXPECT_EQ(WIDTHSET.paletteShown, 0) << "not shown while recording";
}

// While the width for new elements is on, the current value taken from an
// element or the next value of the table is the width new elements get.
TEST_F(WidthTest, TheWidthForNewElementsFollowsTheCurrentValue) {
    Add({0.5f, 0.7f, 0.35f});
    EDT_width_Current() = 0.5f;
    const ElementHandle wide = Line(1);
    ASSERT_EQ(MS_elem_SetSizeValue(wide, 100, 0.35f, 0), 0);
    RunWidths({"!fk 5 6", "!nd", Loc(wide, 0, 1), "!cmd"});
    ASSERT_EQ(WIDTHSET.newSet, 100);
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.35f);
    EXPECT_FLOAT_EQ(WIDTHSET.newValue, 0.35f);
    EXPECT_EQ(WIDTHSET.newIndex, 3);
    EXPECT_FLOAT_EQ(ValueOf(Line(2)), 0.35f);
    // 0 typed: the next value round the table (0.5 after 0.35).
    RunWidths({"!fk 5 6", "0", "!cmd"});
    EXPECT_FLOAT_EQ(EDT_width_Current(), 0.5f);
    EXPECT_FLOAT_EQ(WIDTHSET.newValue, 0.5f);
    EXPECT_EQ(WIDTHSET.newIndex, 1);
    EXPECT_FLOAT_EQ(ValueOf(Line(3)), 0.5f);
    // A typed value the table does not hold ends the worker; nothing changes.
    RunWidths({"!fk 5 6", "0.9", "!cmd"});
    EXPECT_FLOAT_EQ(WIDTHSET.newValue, 0.5f);
    EXPECT_EQ(WIDTHSET.newSet, 100);
    // Off again: new elements get no width.
    RunWidths({"!fk 5 6", "!nd", "!cmd"});
    EXPECT_EQ(WIDTHSET.newSet, 0);
    EXPECT_EQ(WIDTHSET.newValue, 0.0f);
    EXPECT_EQ(Width(Line(4)), 0);
}

// Another drawing's table appended to the work model's with use counts 0:
// the drawing (loaded into a model of its own) is named by a typed
// identifier; the current value and unit kind start afresh, the loaded
// model goes and the work model is the work model again.
TEST_F(WidthTest, AnotherDrawingsTableIsAppended) {
    Add({0.5f, 0.7f});
    EDT_width_Current() = 0.7f;
    WIDTHSET.kind = 2;
    EDT_services().composeIdentifier = [](const char*, char* text) -> std::int16_t {
        std::snprintf(text, 21, "%-20s", "OTHER");
        return 0;
    };
    EDT_services().checkDrawing = [](std::uint8_t*) -> std::int16_t { return 0; };
    EDT_services().loadIntoModel = [](std::uint16_t model, std::uint16_t role, std::uint8_t* entry,
                                      std::uint16_t& row) -> std::int16_t {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), 5), "OTHER");
        if (MS_model_AddRow(model, role, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 1;
        MS_model_SetRole(model, 1, 0);
        MS_model_InitFixedElements(0, 1);
        for (const float v : {0.25f, 0.6f}) {
            std::int16_t index = 0, uses = 0;
            MS_elem_LookupSizeCode(v, index, uses);
        }
        MS_model_SetRole(kWorkModelNumber, 1, 0);
        return 0;
    };
    RunWidths({"!fk 5 5", "OTHER", "!cmd"});
    const std::vector<std::pair<float, std::uint32_t>> want = {{0.5f, 0}, {0.7f, 0}, {0.25f, 0}, {0.6f, 0}};
    EXPECT_EQ(Table(), want);
    EXPECT_EQ(EDT_width_Current(), 0.5f) << "started afresh: the first value of the table";
    EXPECT_EQ(WIDTHSET.kind, 0);
    EXPECT_EQ(MS_model_FindRow(5051), 0) << "the loaded model is gone";
    EXPECT_EQ(MS_model_RowNumber(MS_model_GetWorkRow()), kWorkModelNumber);
}

// A selection made before the option: no data gives the current value to
// every selected line, arc and curve (not to points nor to line type 8) and
// clears the selection; the reset worker's no data takes it back from every
// selected element again.
TEST_F(WidthTest, TheSelectionTakesTheCurrentWidthAndGivesItBack) {
    Add({0.5f});
    EDT_width_Current() = 0.5f;
    const ElementHandle line = Line(1), arc = Arc(), point = Point(), construction = Line(2, 8);
    for (const ElementHandle& h : {line, arc, point, construction}) MS_sel_AddElement(h);
    RunWidths({"!nd", "!cmd"});
    EXPECT_EQ(Width(line), 100);
    EXPECT_FLOAT_EQ(ValueOf(line), 0.5f);
    EXPECT_EQ(Width(arc), 100);
    EXPECT_FLOAT_EQ(ValueOf(arc), 0.5f);
    EXPECT_EQ(Width(point), 0);
    EXPECT_EQ(Width(construction), 0);
    ElementHandle restart, h;
    MS_sel_NextSelected(restart, h);
    EXPECT_EQ(h.number, 0) << "the selection is cleared";
    EXPECT_EQ(Table()[0].second, 2u) << "two elements use 0.5";

    for (const ElementHandle& e : {line, arc}) MS_sel_AddElement(e);
    RunWidths({"!fk 5 2", "!nd", "!cmd"});
    EXPECT_EQ(Width(line), 0);
    EXPECT_EQ(Width(arc), 0);
    EXPECT_EQ(Table()[0].second, 0u);
    MS_sel_NextSelected(restart, h);
    EXPECT_EQ(h.number, 0);
}

}  // namespace
