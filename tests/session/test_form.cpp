// The system defaults form, driven as the operator drives it: pages chosen
// on the frame, items pressed and typed into, saves written to the per-user
// defaults file of a scratch XDG_CONFIG_HOME and read back, and the ways of
// leaving it.
#include "session/form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "defaults/file.h"
#include "defaults/record.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/start.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toggle_look.h"
#include "toolkit/desc.h"
#include "toolkit/echo.h"
#include "toolkit/obj.h"

namespace fs = std::filesystem;

namespace {

// Counts calls of the form's exit hook; at namespace scope, a lambda without captures can reach
// it.
int g_exits = 0;

// Three records matter here: DEFAULTS is the session's, DEFAULTSWORK is the copy edited while the
// form is open, and fileRecord_ is what the test put into the user's file. A save carries the
// working copy to the file and to DEFAULTS.
class DefaultsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        SES_input_Reset();
        UIT_form_ResetDefaults();
        RunMode = 0;
        g_exits = 0;
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        // XDG_CONFIG_HOME is set before anything is written or opened, so the user's file lands in
        // the scratch directory.
        env_.set("XDG_CONFIG_HOME", dir_.str().c_str());
        // The user's file holds the built-in values with a grid of 0.5.
        kvdtrdv_builtin_defaults(&fileRecord_);
        fileRecord_.grid_spacing = 0.5f;
        fs::create_directories(dir_.path() / "kvdraft");
        char path[256];
        std::snprintf(path, sizeof path, "%s", userFile().c_str());
        ASSERT_EQ(kvdtrdv_write_defaults(1, 'C', path, &fileRecord_), 0);
        kvdtrdv_builtin_defaults(&DEFAULTS);
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        const ObjectAttribute full[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1)};
        ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 1, full, 0), 0);
    }
    // The form goes first, while the objects, input state and layer it was built on still exist;
    // the layer goes last.
    void TearDown() override {
        UIT_form_ResetDefaults();
        RunMode = 0;
        kvdtrdv_record_Reset();
        SES_input_Reset();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
    }
    std::string userFile() const { return (dir_.path() / "kvdraft" / "kvdtr.sys").string(); }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A failed ASSERT in this helper ends the helper, not the calling test. Success means a form
    // id in the form range, a frame panel and page 1 shown.
    static void Open() {
        UIT_form_OpenDefaults();
        ASSERT_GE(DEFAULTSFORM.formId, OBJ_FIRST_FORM);
        ASSERT_TRUE(DEFAULTSFORM.frame);
        ASSERT_EQ(DEFAULTSFORM.current, 1);
    }
    // Hands one raw event to the form's handler, the path shared by presses, typed text and
    // pointer events. The word it fills in is dropped.
    static std::int32_t Offer(RawEvent raw) {
        std::int16_t word = 0;
        return UIT_form_DefaultsEvent(&raw, &word);
    }
    // Turns the item's key into a raw press event and sends that through the handler instead of
    // calling the item's action directly.
    static void Press(Panel* panel, std::int32_t key) {
        ASSERT_NE(panel, nullptr);
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(*panel, key, raw)) << key;
        Offer(raw);
    }
    // Frame keys are the page numbers and the dfkey buttons, and stay valid across pages; Item
    // looks in the page shown now, so the right page has to be chosen first.
    static void Frame(std::int32_t key) { Press(DEFAULTSFORM.frame.get(), key); }
    static void Item(std::int32_t key) { Press(UIT_form_PagePanel(), key); }
    // Types a text into an entry item and completes it with Enter.
    static void Type(std::int32_t key, const char* text) {
        // The item has to be on the shown page. The order is that of an operator: open the entry
        // field, send the text, then Enter, which makes the form check and store the value.
        ASSERT_NE(UIT_panel_FindItem(UIT_form_PagePanel(), key), nullptr) << key;
        UIT_panel_EditItem(UIT_form_PagePanel(), key);
        Offer(TextEvent(text));
        Offer(KeyEvent("enter"));
    }
    static std::string Shown(Panel* panel, std::int32_t key) {
        std::string t;
        UIT_panel_GetItemValue(panel, key, t);
        return t;
    }
    static bool Has(std::int32_t key) { return UIT_panel_FindItem(UIT_form_PagePanel(), key) != nullptr; }
    static std::int32_t State(std::int32_t key) { return UIT_panel_GetItemState(UIT_form_PagePanel(), key); }

    // A test that changes this record has to write it out again before Open, since the form reads
    // the file.
    DefaultsRecord fileRecord_{};
    TempDir dir_;
    ScopedEnv env_;
};

TEST_F(DefaultsFormTest, LeavingWithoutSavingGivesTheRightRecordBack) {
    // Quit (11) keeps the record as read again at opening: the file's values.
    DEFAULTS.grid_spacing = 7.0f;
    Open();
    EXPECT_FLOAT_EQ(DEFAULTS.grid_spacing, 0.5f) << "the file is read again at opening";
    EXPECT_EQ(DEFAULTSFORM.path, userFile()) << "the user's file is read first";
    Frame(dfkey::quit);
    EXPECT_EQ(DEFAULTSFORM.formId, -1);
    EXPECT_FLOAT_EQ(DEFAULTS.grid_spacing, 0.5f);
    // Close (13) gives back the record as it was before the opening.
    DEFAULTS.grid_spacing = 7.0f;
    Open();
    Frame(dfkey::close);
    EXPECT_EQ(DEFAULTSFORM.formId, -1);
    EXPECT_FLOAT_EQ(DEFAULTS.grid_spacing, 7.0f);
    // The frame's close routine closes like 11.
    Open();
    UIT_form_DefaultsCloseRequest(0);
    EXPECT_EQ(DEFAULTSFORM.formId, -1);
    EXPECT_FLOAT_EQ(DEFAULTS.grid_spacing, 0.5f);
}

TEST_F(DefaultsFormTest, MillimetresScaleTheLengthsOnly) {
    // Neither value is scaled by the unit change. Nonzero values make a wrong scaling visible: 2.0
    // would turn into 50.8.
    fileRecord_.plot_shift_x = 2.0f;
    fileRecord_.note_line_width = 0.3f;
    char path[256];
    std::snprintf(path, sizeof path, "%s", userFile().c_str());
    ASSERT_EQ(kvdtrdv_write_defaults(1, 'C', path, &fileRecord_), 0);
    Open();
    const DefaultsRecord before = DEFAULTSWORK;
    ASSERT_FLOAT_EQ(before.upi, 1.0f);
    Frame(3);
    ASSERT_EQ(DEFAULTSFORM.current, 3);
    Item(202);
    EXPECT_FLOAT_EQ(DEFAULTSWORK.upi, 25.4f);
    EXPECT_EQ(DEFAULTSWORK.units_code, 3);
    EXPECT_EQ(Shown(DEFAULTSFORM.frame.get(), dfkey::unitName), "mm");
    // Pointers to members let one loop check the 19 lengths; the grid of 0.5, for instance, has to
    // become 12.7.
    const float DefaultsRecord::*lengths[] = {
        &DefaultsRecord::dim_base_space, &DefaultsRecord::dim_dot_radius, &DefaultsRecord::dim_text_height,
        &DefaultsRecord::dim_overshoot_length, &DefaultsRecord::dim_tail_length, &DefaultsRecord::gap_size,
        &DefaultsRecord::flip_tolerance, &DefaultsRecord::grid_spacing, &DefaultsRecord::dot_radius,
        &DefaultsRecord::triangle_width, &DefaultsRecord::rectangle_width, &DefaultsRecord::rectangle_height,
        &DefaultsRecord::note_width, &DefaultsRecord::note_height, &DefaultsRecord::note_horizontal_spacing,
        &DefaultsRecord::note_vertical_spacing, &DefaultsRecord::display_height, &DefaultsRecord::display_width,
        &DefaultsRecord::selection_proximity};
    for (auto m : lengths) EXPECT_FLOAT_EQ(DEFAULTSWORK.*m, before.*m * 25.4f);
    EXPECT_FLOAT_EQ(DEFAULTSWORK.plot_shift_x, 2.0f);
    EXPECT_FLOAT_EQ(DEFAULTSWORK.note_line_width, 0.3f);

    // Saved, the file reads back as the working copy and is the writer's text of it.
    Frame(dfkey::save);
    EXPECT_FALSE(DEFAULTSFORM.changed);
    EXPECT_EQ(Slurp(userFile()), kvdtrdv_file_Text(DEFAULTSWORK));
    DefaultsRecord back{};
    char read[256];
    std::snprintf(read, sizeof read, "%s", userFile().c_str());
    ASSERT_EQ(kvdtrdv_read_defaults('C', read, &back), 0);
    EXPECT_EQ(kvdtrdv_file_Text(back), kvdtrdv_file_Text(DEFAULTSWORK));
    EXPECT_FLOAT_EQ(DEFAULTS.upi, 25.4f) << "the save takes effect at once";
    // Close works here because the save has cleared the changed mark; with unsaved changes it is
    // greyed.
    Frame(dfkey::close);
    EXPECT_EQ(DEFAULTSFORM.formId, -1);
}

TEST_F(DefaultsFormTest, ASaveMakesTheUsersFileWhenThereIsNone) {
    // No file of the user's yet: the save makes it where the form reads it
    // first, and nothing is written into the current directory.
    fs::remove(userFile());
    const fs::path here = fs::current_path() / "kvdtr.sys";
    // The current directory may already hold such a file, so the test compares before and after
    // instead of expecting none.
    const bool hereBefore = fs::exists(here);
    Open();
    Frame(6);
    Type(402, "3");
    ASSERT_FLOAT_EQ(DEFAULTSWORK.grid_spacing, 3.0f);
    ASSERT_EQ(UIT_form_DefaultsSave(), 0) << DEFAULTSFORM.shown;
    EXPECT_EQ(DEFAULTSFORM.path, userFile());
    EXPECT_EQ(Slurp(userFile()), kvdtrdv_file_Text(DEFAULTSWORK));
    EXPECT_EQ(fs::exists(here), hereBefore);
    Frame(dfkey::close);
}

TEST(DefaultsFormIdentifier, TheUnnamedDrawingIsTheWholeFixedText) {
    struct Case {
        const char* id;
        bool named;
    };
    // The fixed text matches when padded to 20 bytes with zeros or blanks, and an empty field
    // counts as unnamed too. One letter more or less, as in NONAMES and NONAM, makes it a name.
    const Case cases[] = {
        {"NONAME", false},          {"NONAME              ", false}, {"", false},
        {"                    ", false}, {"NONAMES", true},        {"NONAME,A", true},
        {"BRACKET,A", true},        {"NONAM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The identifier is 20 bytes with no terminator: the zero fill pads short cases, and the
        // blank-padded ones fill it exactly.
        std::uint8_t id[20] = {};
        std::memcpy(id, c.id, std::strlen(c.id));
        EXPECT_EQ(UIT_form_IsNamedDrawing(id), c.named);
    }
}

TEST_F(DefaultsFormTest, DrawingIdentifierFields) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // A list is pairs of a name and a width whose widths add up to 20, in at most eight pairs. 16
    // + 4 passes, 16 + 3 and 18 + 4 do not; 7 x 1 + 13 passes with eight pairs, while 8 x 1 + 12
    // also makes 20 but has nine. A three-letter name, a missing width and a width of 0 are
    // refused as well.
    const Case cases[] = {{"pn,16,fn,4", true},  {"PN,16,FN,3", false}, {"PN,18,FN,4", false},
                          {"ABC,16,FN,4", false}, {"PN,16,FN", false},   {"PN,0,FN,20", false},
                          {"A,1,B,1,C,1,D,1,E,1,F,1,G,1,H,13", true}, {"A,1,B,1,C,1,D,1,E,1,F,1,G,1,H,1,I,12", false}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DEFAULTSWORK.plot_format_drive = 'Q';  // byte 265, just after the eight entries
        const DefaultsRecord before = DEFAULTSWORK;
        const std::string shownBefore = Shown(UIT_form_PagePanel(), 104);
        Type(104, c.text);
        EXPECT_EQ(DEFAULTSWORK.plot_format_drive, 'Q');
        if (c.accepted) {
            EXPECT_TRUE(DEFAULTSFORM.shown.empty()) << DEFAULTSFORM.shown;
            EXPECT_EQ(Shown(UIT_form_PagePanel(), 104), UIT_form_FormatDrawingIdFields(DEFAULTSWORK));
        } else {
            EXPECT_EQ(std::memcmp(before.drawing_id_fields, DEFAULTSWORK.drawing_id_fields,
                                  sizeof before.drawing_id_fields),
                      0);
            EXPECT_FALSE(DEFAULTSFORM.shown.empty()) << "a message says why";
            EXPECT_EQ(Shown(UIT_form_PagePanel(), 104), shownBefore) << "the item's text is restored";
            // The message is cleared so that a following accepted case can expect an empty one.
            UIT_form_DefaultsMessage("");
        }
    }
    std::string error;
    DefaultsRecord r{};
    ASSERT_EQ(UIT_form_ParseDrawingIdFields("PN,16,FN,4", r, error), 0);
    // Widths are written two characters wide, so 4 comes back with a leading blank.
    EXPECT_EQ(UIT_form_FormatDrawingIdFields(r), "PN,16,FN, 4");
    EXPECT_EQ(r.drawing_id_fields[2].width, 0) << "the entry after the last ends the list";
}

TEST_F(DefaultsFormTest, TextItemsLongerThanTheirFieldsAreRefused) {
    Open();
    // Four characters is the most this item takes, so ABCD fits and ABCDE, one more, is refused
    // whole instead of being cut.
    Type(113, "ABCD");
    EXPECT_STREQ(DEFAULTSWORK.standard_drive_part2, "ABCD");
    Type(113, "ABCDE");
    EXPECT_STREQ(DEFAULTSWORK.standard_drive_part2, "ABCD") << "never written past its field";
    EXPECT_NE(DEFAULTSFORM.shown.find("at most 4"), std::string::npos);
    const std::string longPath(300, 'p');
    Type(100, longPath.c_str());
    EXPECT_LT(std::strlen(DEFAULTSWORK.raster_path), sizeof DEFAULTSWORK.raster_path);
    EXPECT_EQ(kvdtrdv_record_Text(DEFAULTSWORK.raster_path, sizeof DEFAULTSWORK.raster_path),
              kvdtrdv_record_Text(fileRecord_.raster_path, sizeof fileRecord_.raster_path));
}

TEST_F(DefaultsFormTest, DimensionItems) {
    struct Case {
        std::int16_t precision, expected;
    };
    // Choosing item 630 brings the precision into 1 to 3: 5 comes down to 3, 2 stays, and -2 goes
    // up to 1. Each pass writes its own file, as the form reads the precision at opening.
    for (const Case& c : {Case{5, 3}, Case{2, 2}, Case{-2, 1}}) {
        fileRecord_.dim_angle_precision = c.precision;
        fileRecord_.dim_end_cond = 15;
        char path[256];
        std::snprintf(path, sizeof path, "%s", userFile().c_str());
        ASSERT_EQ(kvdtrdv_write_defaults(1, 'C', path, &fileRecord_), 0);
        Open();
        Frame(5);
        ASSERT_EQ(DEFAULTSFORM.current, 5);
        EXPECT_EQ(State(613), 1) << "SLASH shows item 613";
        Item(630);
        EXPECT_EQ(DEFAULTSWORK.dim_angle_format, 3);
        EXPECT_EQ(DEFAULTSWORK.dim_angle_precision, c.expected) << c.precision;
        Item(605);
        EXPECT_EQ(DEFAULTSWORK.dim_end_cond, 0);
        Item(613);
        EXPECT_EQ(DEFAULTSWORK.dim_end_cond, 15);
        // The text is the digit 3 and one backslash. The number becomes the precision and the mark
        // picks the format: a backslash gives 2, a slash gives 1.
        Type(617, "3\\");
        EXPECT_EQ(DEFAULTSWORK.dim_length_format, 2);
        EXPECT_EQ(DEFAULTSWORK.dim_length_precision, 3);
        Type(617, "4/");
        EXPECT_EQ(DEFAULTSWORK.dim_length_format, 1);
        EXPECT_EQ(State(628), 1);
        // Any other mark is a fraction mark too: SLASH, the mark shown as a blank.
        Item(626);
        Type(617, "16:");
        EXPECT_EQ(DEFAULTSWORK.dim_length_format, 1);
        EXPECT_EQ(DEFAULTSWORK.dim_length_precision, 16);
        EXPECT_EQ(Shown(UIT_form_PagePanel(), 617), "16 ");
        Type(617, "2");
        EXPECT_EQ(DEFAULTSWORK.dim_length_format, 1) << "no mark: the format stays";
        EXPECT_EQ(DEFAULTSWORK.dim_length_precision, 2);
        Frame(dfkey::quit);
    }
}

TEST_F(DefaultsFormTest, AllKeysToggle) {
    fileRecord_.command_bar_mask = 5;
    char path[256];
    std::snprintf(path, sizeof path, "%s", userFile().c_str());
    ASSERT_EQ(kvdtrdv_write_defaults(1, 'C', path, &fileRecord_), 0);
    Open();
    Frame(2);
    // 5 is bits 0 and 2, so not all keys are on and the all-keys item starts off.
    ASSERT_EQ(State(178), 0);
    Item(178);
    // All seven bits give 127. Items 171 to 177 stand for bits 0 to 6, so 172 then takes out 2 and
    // leaves 125; with one key missing the all-keys item is off again.
    EXPECT_EQ(DEFAULTSWORK.command_bar_mask, 127);
    for (std::int32_t k = 171; k <= 177; ++k) EXPECT_EQ(State(k), 1) << k;
    Item(172);
    EXPECT_EQ(DEFAULTSWORK.command_bar_mask, 125);
    EXPECT_EQ(State(178), 0);
}

TEST_F(DefaultsFormTest, EditorItemsOnlyInTheEditorMode) {
    for (std::uint8_t mode : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The mode is set before opening, since the pages are built to fit it: the listed items
        // exist in mode 1 and are absent in mode 0.
        RunMode = mode;
        // This hook just counts. The count runs on over both passes, but mode 0 comes first and
        // has to leave it at 0.
        DEFAULTSFORM.exit = [](int) { ++g_exits; };
        Open();
        Frame(2);
        for (std::int32_t k : {130, 133, 134, 141, 142, 151, 127}) EXPECT_EQ(Has(k), mode == 1) << k;
        EXPECT_TRUE(Has(126));
        Frame(7);
        EXPECT_EQ(Has(510), mode == 1);
        Frame(3);
        EXPECT_EQ(Has(208), mode == 1);
        Frame(dfkey::quit);
        EXPECT_EQ(DEFAULTSFORM.formId, -1);
        EXPECT_EQ(g_exits, mode == 1 ? 1 : 0) << "closing ends the defaults editor";
        UIT_form_ResetDefaults();
    }
}

TEST_F(DefaultsFormTest, APendingValueBlocksPagesAndSaving) {
    Open();
    Frame(3);
    const std::string before = Slurp(userFile());
    Type(207, "12");  // the largest model is at least 1000
    // pending holds the key of the item with the refused value, and 0 when there is none; while it
    // is set, page changes and saving are refused.
    EXPECT_EQ(DEFAULTSFORM.pending, 207);
    EXPECT_EQ(DEFAULTSWORK.max_model_size, fileRecord_.max_model_size) << "not stored";
    Frame(1);
    EXPECT_EQ(DEFAULTSFORM.current, 3) << "the page stays";
    EXPECT_EQ(UIT_form_DefaultsSave(), -1);
    EXPECT_EQ(Slurp(userFile()), before) << "nothing written";
    Type(207, "2000");
    EXPECT_EQ(DEFAULTSFORM.pending, 0);
    EXPECT_EQ(DEFAULTSWORK.max_model_size, 2000);
    Frame(1);
    EXPECT_EQ(DEFAULTSFORM.current, 1);
}

TEST_F(DefaultsFormTest, AFailingWriteKeepsTheChanges) {
    // The per-user directory cannot be made: a file stands where it would be.
    TempDir other;
    // A plain file under the directory's name makes creating the directory fail, without depending
    // on permissions, which would not stop root.
    std::ofstream(other.file("kvdraft")) << "not a directory";
    env_.set("XDG_CONFIG_HOME", other.str().c_str());
    Open();
    Frame(3);
    Item(203);
    ASSERT_TRUE(DEFAULTSFORM.changed);
    EXPECT_EQ(UIT_form_DefaultsSave(), -1);
    EXPECT_TRUE(DEFAULTSFORM.changed);
    EXPECT_NE(DEFAULTSFORM.shown.find(other.str()), std::string::npos) << DEFAULTSFORM.shown;
    EXPECT_FLOAT_EQ(DEFAULTSWORK.upi, 2.54f) << "the changes are kept";
    EXPECT_EQ(UIT_panel_FindItem(DEFAULTSFORM.frame.get(), dfkey::close)->disabled, 1)
        << "Close is greyed while changes are unsaved";
    // The close request does not go through the greyed button, so it needs its own refusal.
    UIT_form_DefaultsCloseRequest(0);
    EXPECT_GE(DEFAULTSFORM.formId, 0) << "unsaved changes keep the form open";
    EXPECT_NE(DEFAULTSFORM.shown.find("not saved"), std::string::npos);
}

TEST_F(DefaultsFormTest, TheInputTestPageShowsRawEvents) {
    Open();
    Frame(9);
    ASSERT_EQ(DEFAULTSFORM.current, 9);
    Panel* page = UIT_form_PagePanel();
    RawEvent device;
    device.kind = RAW_DEVICE;
    device.subKind = SUB_SELECT_MOVE;
    // 5 is binary 101: buttons 1 and 3 are down, and button 2, the middle bit, is up. Item 701
    // shows button 3 and item 702 button 2, not the order of the keys.
    device.value = 5;
    device.device[0] = 1.5f;
    UIT_form_ShowInputEvent(device);
    EXPECT_EQ(Shown(page, 705), "Pointer");
    EXPECT_EQ(Shown(page, 700), "Button 1 down");
    EXPECT_EQ(Shown(page, 702), "Button 2 up");
    EXPECT_EQ(Shown(page, 701), "Button 3 down");
    EXPECT_NE(Shown(page, 703).find("1.5"), std::string::npos);
    UIT_form_ShowInputEvent(KeyEvent("f3"));
    EXPECT_EQ(Shown(page, 705), "Key");
    EXPECT_EQ(Shown(page, 704), "f3");
    struct Cell {
        float row, column;
        std::int32_t greyed;  // 0: no item
    };
    // The hits fit 720 + 6 x row + column: row 1, column 2 gives 728, and row 5, column 4 gives
    // 754. The four corners of the 6 by 6 grid have no item, and rows outside it, such as -1 and
    // 7, give 0.
    const Cell cells[] = {{1, 2, 728}, {0, 1, 721}, {5, 4, 754}, {0, 0, 0}, {0, 5, 0}, {5, 0, 0},
                          {5, 5, 0},   {6, 0, 0},   {-1, 3, 0},  {7, 2, 0}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.row * 10 + c.column);
        RawEvent window;
        window.kind = RAW_WINDOW;
        window.device[0] = c.row;
        window.device[1] = c.column;
        UIT_form_ShowInputEvent(window);
        EXPECT_EQ(Shown(page, 705), "Cell");
        EXPECT_EQ(DEFAULTSFORM.greyed, c.greyed);
        if (c.greyed) {
            EXPECT_EQ(UIT_panel_FindItem(page, c.greyed)->disabled, 1);
        }
        // A key event names no cell, so it clears the last one and the next case starts with
        // nothing greyed.
        UIT_form_ShowInputEvent(KeyEvent("a"));
        if (c.greyed) {
            EXPECT_EQ(UIT_panel_FindItem(page, c.greyed)->disabled, 0) << "enabled again by the next event";
        }
    }
    Frame(dfkey::quit);
}

TEST_F(DefaultsFormTest, ThePointerOverAPageItemShowsItsHint) {
    Open();
    Panel* page = UIT_form_PagePanel();
    const PanelItem* item = UIT_panel_FindItem(page, 104);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->hint.has_value()) << "page items carry hints";
    // The pointer over the item: a pointer-over event at its centre in the page's window.
    GW_win_Select(page->window);
    std::array<float, 3> device{};
    // The item's rectangle is in world coordinates and raw events carry device ones, so its centre
    // is converted; the page's window was selected just before, for this conversion.
    ASSERT_EQ(GW_conv_Point(GwSpace::world, GwSpace::device,
                            {(item->rect[0] + item->rect[2]) / 2, (item->rect[1] + item->rect[3]) / 2, 0}, device),
              GW_OK);
    RawEvent raw;
    raw.kind = RAW_DEVICE;
    raw.subKind = SUB_SELECT_OTHER;
    raw.x = device[0];
    raw.y = device[1];
    // The event names the window it hit by a 4-byte little-endian number in select, with the
    // length beside it.
    le::put32(raw.select, static_cast<std::uint32_t>(page->window));
    raw.selectLength = 4;
    Offer(raw);
    EXPECT_EQ(Shown(DEFAULTSFORM.frame.get(), dfkey::hint), *item->hint);
    Frame(dfkey::quit);
}

TEST_F(DefaultsFormTest, ASaveInASessionTakesTheDisplaySettingsAtOnce) {
    // A cross-hair setting saved off takes the cursor echo's cross-hair away;
    // a changed `performance` hands its display command to the graphics
    // layer when the form closes, once.
    fileRecord_.fullscreen_cursor = 1;
    fileRecord_.performance = 0;
    char path[256];
    std::snprintf(path, sizeof path, "%s", userFile().c_str());
    ASSERT_EQ(kvdtrdv_write_defaults(1, 'C', path, &fileRecord_), 0);
    ECHO.crossEnabled = 1;
    // The cast is not checked at run time: the layer in use has to be the headless one, which
    // keeps the commands sent.
    auto& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
    Open();
    Frame(2);
    Item(135);
    Item(140);
    ASSERT_EQ(DEFAULTSWORK.fullscreen_cursor, 0);
    ASSERT_EQ(DEFAULTSWORK.performance, 1);
    Frame(dfkey::save);
    ASSERT_FALSE(DEFAULTSFORM.changed) << DEFAULTSFORM.shown;
    EXPECT_EQ(ECHO.crossEnabled, 0);
    const std::size_t sent = layer.Commands().size();
    Frame(dfkey::close);
    ASSERT_EQ(DEFAULTSFORM.formId, -1);
    ASSERT_EQ(layer.Commands().size(), sent + 1);
    EXPECT_EQ(layer.Commands().back(), kPerformanceCommands[1]);
    // Opened and closed again without a change: no command.
    Open();
    Frame(dfkey::close);
    EXPECT_EQ(layer.Commands().size(), sent + 1);
}

TEST_F(DefaultsFormTest, OnlyTheShownPagesToggleLooksMarked) {
    // As the picture shows them: every page toggle spans its item's box,
    // exactly the shown page's looks marked, the others alike.
    const auto expectOnly = [](std::int32_t shown) {
        const Panel& frame = *DEFAULTSFORM.frame;
        // The shown page's look is the reference: the other toggles have to differ from it and
        // match one another, the first of them serving as the pattern.
        const ToggleLook marked = LookOfToggle(frame, shown);
        ASSERT_TRUE(marked.drawn);
        std::vector<std::int32_t> unmarked;
        for (std::int32_t k : {1, 2, 3, 4, 5, 6, 7, 9}) {
            SCOPED_TRACE(k);
            const ToggleLook look = LookOfToggle(frame, k);
            ASSERT_TRUE(look.drawn);
            const PanelItem* item = UIT_panel_FindItem(DEFAULTSFORM.frame.get(), k);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(look.box[i], item->rect[i], 1e-5f);
            EXPECT_EQ(item->state, k == shown ? 1 : 0);
            if (k == shown) continue;
            EXPECT_NE(look.pens, marked.pens);
            if (unmarked.empty()) unmarked = look.pens;
            EXPECT_EQ(look.pens, unmarked);
        }
    };
    Open();
    expectOnly(1);
    // Page 3 comes twice to check a return to an earlier page, and last because item 207 below
    // belongs to it.
    for (std::int32_t page : {3, 9, 2, 3}) {
        SCOPED_TRACE(page);
        Frame(page);
        ASSERT_EQ(DEFAULTSFORM.current, page);
        expectOnly(page);
    }
    // A pending value keeps the page: its toggle stays the marked one.
    Type(207, "12");
    ASSERT_EQ(DEFAULTSFORM.pending, 207);
    Frame(5);
    ASSERT_EQ(DEFAULTSFORM.current, 3);
    expectOnly(3);
    Frame(dfkey::quit);
}

}  // namespace

