// The key rules: storing a value text into its field and checking it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "defaults/key.h"
#include "defaults/status.h"

namespace {

// Returns a fresh record by value, zeroed before the built-in defaults are filled in, so a test
// can change its copy without affecting another.
DefaultsRecord builtIn() {
    DefaultsRecord r{};
    kvdtrdv_builtin_defaults(&r);
    return r;
}

std::string units(const DefaultsRecord& r) { return kvdtrdv_record_Text(r.units_name, 6); }

// One row of the table of stored values: the key and text to store, how to read the field back,
// and the number expected there. Reading through a function that returns double lets integer,
// character and float fields share one table.
struct StoreCase {
    const char* key;
    const char* value;
    std::function<double(const DefaultsRecord&)> field;
    // Compared exactly. A float field widens to double without rounding, so a value that float
    // cannot hold exactly needs the f suffix: 25.4f matches the stored field, the double 25.4
    // would not.
    double want;
};

}  // namespace

// Storing is separate from checking: kvdtrdv_parse_key returns 0 for each of these rows, even for
// texts such as "abc" that kvdtrdv_check_value refuses. A caller that needs valid values has to
// check them before storing.
TEST(DefaultsKeys, StoringNumbersAndWords) {
    using R = const DefaultsRecord&;
    // Words match in either case. Numbers going into integer fields lose their fraction towards
    // zero, so "4.9" gives 4 and "-2.7" gives -2. MAX_MODEL_SIZE keeps 16 bits, so 65537 - 65536
    // leaves 1, but 1e30 ends at 65535. Some keys drop a minus sign, such as MOUSEBUTTONS, where
    // "-2" gives 2. POINT_SIZE does not: "-3" ends at 1, and "40" at 32.
    const StoreCase cases[] = {
        {"UPI", "MM", [](R r) { return r.upi; }, 25.4f},
        {"UPI", "METERS", [](R r) { return r.upi; }, 0.0254f},
        {"UPI", "feet", [](R r) { return r.upi; }, 1.0f / 12.0f},
        {"UPI", "Cm", [](R r) { return r.upi; }, 2.54f},
        {"UPI", "12", [](R r) { return r.upi; }, 12.0f},
        {"UPI", "12", [](R r) { return r.units_code; }, 6},
        {"UPI", "inches", [](R r) { return r.units_code; }, 1},
        {"UPI", "METERS", [](R r) { return r.units_code; }, 5},
        {"VIEW_CONVENTION", "1ST", [](R r) { return r.view_convention; }, 1},
        {"VIEW_CONVENTION", "first", [](R r) { return r.view_convention; }, 3},
        {"GRID_SPACING", "2.5", [](R r) { return r.grid_spacing; }, 2.5f},
        {"GRID_SPACING", "abc", [](R r) { return r.grid_spacing; }, 0},
        {"GRID_SPACING", "0x10", [](R r) { return r.grid_spacing; }, 0},   // decimal only
        {"GRID_SPACING", "inf", [](R r) { return r.grid_spacing; }, 0},
        {"DIM_STANDARD", "STAN.", [](R r) { return r.dim_standard; }, 1},
        {"DIM_STANDARD", "JIS", [](R r) { return r.dim_standard; }, 2},
        {"DIM_STANDARD", "ISO", [](R r) { return r.dim_standard; }, 3},
        {"DIM_STANDARD", "ISOE", [](R r) { return r.dim_standard; }, 3},
        {"DIM_STANDARD", "ANSI", [](R r) { return r.dim_standard; }, 5},
        {"DIM_STANDARD", "IBM", [](R r) { return r.dim_standard; }, 6},
        {"DIM_STANDARD", "4.9", [](R r) { return r.dim_standard; }, 4},
        {"GAP_CODE", "no gap", [](R r) { return r.gap_code; }, 4},
        {"GAP_CODE", "ADD", [](R r) { return r.gap_code; }, 6},
        {"GAP_CODE", "5", [](R r) { return r.gap_code; }, 5},
        {"PLOT_LINE_MAP_MODE", "color", [](R r) { return r.plot_line_map_mode; }, 0},
        {"PLOT_LINE_MAP_MODE", "x", [](R r) { return r.plot_line_map_mode; }, 1},
        {"ARROW_SCALE_MODE", "NOSCALE", [](R r) { return r.arrow_scale_mode; }, 0},
        {"MAX_MODEL_SIZE", "65535", [](R r) { return r.max_model_size; }, 65535},
        {"MAX_MODEL_SIZE", "65537", [](R r) { return r.max_model_size; }, 1},  // low 16 bits
        {"MAX_MODEL_SIZE", "1e30", [](R r) { return r.max_model_size; }, 65535},
        {"DIM_END_COND", "arrow", [](R r) { return r.dim_end_cond; }, 1},
        {"DIM_END_COND", "ANSIARROW", [](R r) { return r.dim_end_cond; }, 17},
        {"DIM_END_COND", "SLASH", [](R r) { return r.dim_end_cond; }, 15},
        {"DIM_END_COND", "45ARROW", [](R r) { return r.dim_end_cond; }, 9},
        {"DIM_END_COND", "NONE", [](R r) { return r.dim_end_cond; }, 0},
        {"DIM_END_COND", "dot", [](R r) { return r.dim_end_cond; }, 3},
        {"DIM_END_COND", "60ARROW", [](R r) { return r.dim_end_cond; }, 11},
        {"DIM_END_COND", "SLASHPLUS", [](R r) { return r.dim_end_cond; }, 13},
        {"DIM_END_COND", "DOTPLUS", [](R r) { return r.dim_end_cond; }, 14},
        {"DRAWING_DRIVE", "d", [](R r) { return r.drawing_drive; }, 'D'},
        {"DIM_LENGTH_FORMAT", "COMPACT", [](R r) { return r.dim_length_format; }, 2},
        {"DIM_LENGTH_FORMAT", "MINUS", [](R r) { return r.dim_length_format; }, 1},
        {"DIM_LENGTH_FORMAT", "SLASH", [](R r) { return r.dim_length_format; }, 1},
        {"DIM_LENGTH_FORMAT", "x", [](R r) { return r.dim_length_format; }, 0},
        {"DIM_ANGLE_PRECISION", "-2.7", [](R r) { return r.dim_angle_precision; }, -2},
        {"DIM_ANGLE_FORMAT", "DECIMAL", [](R r) { return r.dim_angle_format; }, 4},
        {"DIM_ANGLE_FORMAT", "MINUS", [](R r) { return r.dim_angle_format; }, 3},
        {"CORNER_FILE_FLAG", "ON", [](R r) { return r.corner_file_flag; }, 1},
        {"CORNER_FILE_FLAG", "NO", [](R r) { return r.corner_file_flag; }, 0},
        {"CORNER_FILE_FLAG", "yes", [](R r) { return r.corner_file_flag; }, 1},
        {"PERFORMANCE", "Y", [](R r) { return r.performance; }, 1},
        {"MAX_EXTERNAL_MODEL_COUNT", "-12000", [](R r) { return r.max_external_model_count; }, 12000},
        {"MOUSEBUTTONS", "-2", [](R r) { return r.mousebuttons; }, 2},
        {"DISPLAY_WIDTH", "-5", [](R r) { return r.display_width; }, 5.0f},
        {"NOTE_LINE_WIDTH", "-0.5", [](R r) { return r.note_line_width; }, 0.5f},
        {"POINT_SIZE", "0.5", [](R r) { return r.point_size; }, 1.0f},
        {"POINT_SIZE", "40", [](R r) { return r.point_size; }, 32.0f},
        {"POINT_SIZE", "-3", [](R r) { return r.point_size; }, 1.0f},
        {"GRID_SIZE", "7.5", [](R r) { return r.grid_size; }, 7.5f},
        {"CURSOR_STYLE", "2", [](R r) { return r.cursor_style; }, 2},
        {"FKB_SIDEBAR_PLACEMENT", "right", [](R r) { return r.fkb_sidebar_placement; }, 1},
        {"FKB_SIDEBAR_PLACEMENT", "bottom", [](R r) { return r.fkb_sidebar_placement; }, 4},
        {"FKB_SIDEBAR_PLACEMENT", "what", [](R r) { return r.fkb_sidebar_placement; }, 2},
        {"FKB_SIDEBAR_FORMAT", "iconic", [](R r) { return r.fkb_sidebar_format; }, 2},
        {"FKB_SIDEBAR_FORMAT", "both", [](R r) { return r.fkb_sidebar_format; }, 1},
        {"OVERLAY_MODE", "LAYERS", [](R r) { return r.overlay_mode; }, 0},
        {"OFFSET_ELLIPSE", "ELLIPSE", [](R r) { return r.offset_ellipse; }, 1},
        {"BOX_DISPLAY", "On", [](R r) { return r.box_display; }, 1},
        {"BOX_DISPLAY", "Off", [](R r) { return r.box_display; }, 0},
        {"DIM_LEADING_ZERO", "NO", [](R r) { return r.dim_leading_zero; }, 0},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // A new record for each row keeps one stored value from influencing the next, which
        // matters because a single key such as UPI sets several fields.
        DefaultsRecord r = builtIn();
        ASSERT_EQ(kvdtrdv_parse_key(1, c.key, c.value, &r), 0);
        EXPECT_EQ(c.field(r), c.want);
    }
}

TEST(DefaultsKeys, UnitNamesFollowUpi) {
    struct Case { const char* value; const char* name; };
    // The name is chosen by comparing the number with the known units, with a small tolerance. One
    // foot is 1/12 = 0.083333..., so "0.08333" is off by about 0.000003 and counts as feet, while
    // "0.0833" is off by about 0.00003 and becomes "other". The single letter "I" is enough for
    // inch.
    const Case cases[] = {{"MM", "mm"}, {"METERS", "meter"}, {"FEET", "feet"}, {"12", "other"},
                          {"I", "inch"}, {"CM", "cm"}, {"0.0833", "other"}, {"0.08333", "feet"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DefaultsRecord r = builtIn();
        // Any value that the built-in defaults do not depend on would do here; it only has to be
        // known, so that a conversion of lengths along with the unit would show.
        r.grid_spacing = 3.0f;
        kvdtrdv_parse_key(1, "UPI", c.value, &r);
        EXPECT_EQ(units(r), c.name);
        EXPECT_EQ(r.grid_spacing, 3.0f);  // lengths are not rescaled
    }
}

TEST(DefaultsKeys, WordsThatFitNothingLeaveTheirFieldUnchanged) {
    DefaultsRecord r = builtIn();
    // 3 is the code that "dot" stores. "ARROWS" merely begins with the known word ARROW, so the
    // unchanged 3 shows that whole words are compared, not beginnings.
    r.dim_end_cond = 3;
    kvdtrdv_parse_key(1, "DIM_END_COND", "ARROWS", &r);
    EXPECT_EQ(r.dim_end_cond, 3);
    // Point and grid types are stored as symbols, not as the words given: "box" becomes "[]" and
    // "plus" becomes "+". The unknown "triangle" leaves the built-in "@" in place.
    kvdtrdv_parse_key(1, "POINT_TYPE", "triangle", &r);
    EXPECT_STREQ(r.point_type, "@");
    kvdtrdv_parse_key(1, "POINT_TYPE", "box", &r);
    EXPECT_STREQ(r.point_type, "[]");
    kvdtrdv_parse_key(1, "GRID_TYPE", "plus", &r);
    EXPECT_STREQ(r.grid_type, "+");
}

TEST(DefaultsKeys, TextsAreBoundedAndCutAtTheirFirstBlank) {
    DefaultsRecord r = builtIn();
    // Longer than each of the fields it is stored into below, so the lengths found afterwards, 31
    // and 255, are the most those fields keep besides the closing null.
    const std::string longText(300, 'p');
    kvdtrdv_parse_key(1, "POINTER_PORT", longText.c_str(), &r);
    EXPECT_EQ(std::string(r.pointer_port), std::string(31, 'p'));
    // Most of what is stored here depends on the key: this path loses everything from its first
    // blank, while the raster path below keeps its blanks and is limited by length alone.
    kvdtrdv_parse_key(1, "ACCESS_LIST", "C:\\A B\\x.lst", &r);
    EXPECT_STREQ(r.access_list, "C:\\A");
    kvdtrdv_parse_key(1, "RASTER_PATH", "C:\\My Raster\\", &r);
    EXPECT_STREQ(r.raster_path, "C:\\My Raster\\");  // blanks kept
    kvdtrdv_parse_key(1, "RASTER_PATH", longText.c_str(), &r);
    EXPECT_EQ(std::strlen(r.raster_path), 255u);
    kvdtrdv_parse_key(1, "HOOPS_PICTURE", "Pic", &r);
    EXPECT_STREQ(r.hoops_picture, "Pic");  // not upper-cased
}

// The written value of standard_drive: the letter, the second part when it
// is not empty, and the third only behind a second.
TEST(DefaultsKeys, StandardDriveIsWrittenPartByPart) {
    // The count serves as "not found", since valid indexes stay below it. The key is looked up by
    // name so that the test does not depend on its place in the table, and the assertion stops the
    // test before an invalid index is used.
    std::size_t index = kvdtrdv_key_Count();
    for (std::size_t i = 0; i < kvdtrdv_key_Count(); ++i)
        if (std::strcmp(kvdtrdv_key_Name(i), "STANDARD_DRIVE") == 0) index = i;
    ASSERT_LT(index, kvdtrdv_key_Count());
    struct Case { const char* part2; const char* part3; const char* written; };
    // The quotes belong to the written value. In the last row the second part is empty, so "XYZ"
    // is left out and just the letter is written.
    const Case cases[] = {
        {"", "", "\"D\""},
        {"AB", "", "\"D,AB\""},
        {"AB", "XYZ", "\"D,AB,XYZ\""},
        {"", "XYZ", "\"D\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        DefaultsRecord r = builtIn();
        r.standard_drive = 'D';
        // Both parts are zeroed over their full size first, since strcpy writes no further than
        // its closing null and would leave built-in characters behind a shorter text.
        std::memset(r.standard_drive_part2, 0, sizeof r.standard_drive_part2);
        std::memset(r.standard_drive_part3, 0, sizeof r.standard_drive_part3);
        std::strcpy(r.standard_drive_part2, c.part2);
        std::strcpy(r.standard_drive_part3, c.part3);
        std::string value;
        ASSERT_TRUE(kvdtrdv_key_Format(index, r, value));
        EXPECT_EQ(value, c.written);
    }
}

// The two keys treat omitted parts differently. STANDARD_DRIVE replaces all three parts, so a bare
// "E" empties the second and third; PLOT_FORMAT_GROUP_USER changes only what is given. The same
// record is used throughout, so each step depends on what the one before it left.
TEST(DefaultsKeys, CommaListsOfDrives) {
    DefaultsRecord r = builtIn();
    kvdtrdv_parse_key(1, "STANDARD_DRIVE", "D,AB,XYZ", &r);
    EXPECT_EQ(r.standard_drive, 'D');
    EXPECT_STREQ(r.standard_drive_part2, "AB");
    EXPECT_STREQ(r.standard_drive_part3, "XYZ");
    kvdtrdv_parse_key(1, "STANDARD_DRIVE", "E", &r);
    EXPECT_EQ(r.standard_drive, 'E');
    EXPECT_STREQ(r.standard_drive_part2, "");
    EXPECT_STREQ(r.standard_drive_part3, "");
    // Blanks before the letter are skipped. The second part keeps 4 characters and the third 7, so
    // "ABCDEFG" is cut to "ABCD" and "123456789" to "1234567".
    kvdtrdv_parse_key(1, "STANDARD_DRIVE", "  F,ABCDEFG,123456789", &r);
    EXPECT_EQ(r.standard_drive, 'F');
    EXPECT_STREQ(r.standard_drive_part2, "ABCD");
    EXPECT_STREQ(r.standard_drive_part3, "1234567");

    kvdtrdv_parse_key(1, "PLOT_FORMAT_GROUP_USER", "D,grp", &r);
    EXPECT_EQ(r.plot_format_drive, 'D');
    EXPECT_STREQ(r.plot_format_group, "grp");
    EXPECT_STREQ(r.plot_format_user, "format");  // not given: kept
    // An empty value gives no part at all, so the drive letter D from the step before stays.
    kvdtrdv_parse_key(1, "PLOT_FORMAT_GROUP_USER", "", &r);
    EXPECT_EQ(r.plot_format_drive, 'D');
    // The group ends at its first blank, which turns "a b" into "a", and the user name is cut to
    // its first 17 characters.
    kvdtrdv_parse_key(1, "PLOT_FORMAT_GROUP_USER", "E,a b,averyveryverylongusername", &r);
    EXPECT_STREQ(r.plot_format_group, "a");
    EXPECT_STREQ(r.plot_format_user, "averyveryverylong");
}

TEST(DefaultsKeys, DrawingIdFields) {
    DefaultsRecord r = builtIn();
    // Nine name and width pairs for a list of eight, so the last one, I9 with width 9, has to be
    // dropped.
    const char* eight = "A1,1,B2,2,C3,3,D4,4,E5,5,F6,6,G7,7,H8,8,I9,9";
    // Remembered so that a write beyond the end of the list into this field would be noticed.
    const char before = r.plot_format_drive;
    kvdtrdv_parse_key(1, "DRAWING_ID_FIELDS", eight, &r);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The pairs are built so that position i holds the letter 'A' + i and the width i + 1: the
        // entry at i = 2 is "C3" with width 3.
        EXPECT_EQ(r.drawing_id_fields[i].name[0], 'A' + i);
        EXPECT_EQ(r.drawing_id_fields[i].width, i + 1);
    }
    // Eight entries fill the list: nothing is written past it.
    EXPECT_EQ(r.plot_format_drive, before);
    EXPECT_STREQ(r.drawing_id_set_field, "PN");

    // Names are upper-cased, and blanks around names and widths are ignored. The record still
    // holds the eight entries from above, so a width of 0 at index 7, where 8 stood, shows that a
    // shorter list also clears the entries behind it.
    kvdtrdv_parse_key(1, "DRAWING_ID_FIELDS", "pn,16, fn , 4,XX", &r);
    EXPECT_EQ(kvdtrdv_record_Text(r.drawing_id_fields[0].name, 2), "PN");
    EXPECT_EQ(kvdtrdv_record_Text(r.drawing_id_fields[1].name, 2), "FN");
    EXPECT_EQ(r.drawing_id_fields[1].width, 4);
    EXPECT_EQ(r.drawing_id_fields[2].width, 0);  // a name without a width ends the list
    EXPECT_EQ(r.drawing_id_fields[7].width, 0);
}

// A name is accepted when the record's own list of drawing id fields contains it, so the outcome
// depends on the record as well as on the value. The built-in list contains FN.
TEST(DefaultsKeys, DrawingIdSetFieldMustNameAnEntry) {
    kvdtrdv_status_reset();
    DefaultsRecord r = builtIn();
    kvdtrdv_parse_key(1, "DRAWING_ID_SET_FIELD", "fn", &r);
    EXPECT_STREQ(r.drawing_id_set_field, "FN");
    // FN is in place at this point, so finding PN afterwards shows that an unknown name resets the
    // field instead of leaving it alone. The name is upper-cased before it is looked up, which is
    // why the warning says ZZ.
    kvdtrdv_parse_key(1, "DRAWING_ID_SET_FIELD", "zz", &r);
    EXPECT_STREQ(r.drawing_id_set_field, "PN");
    EXPECT_NE(kvdtrdv_status_view().text.find("WARNING: drawing id field with the name ZZ doesn't exist"),
              std::string::npos);
}

TEST(DefaultsKeys, RecognisingKeys) {
    struct Case { const char* key; int want; };
    // Keys must match exactly: lower case, a trailing blank or a shortened name is refused,
    // although values are matched in either case. UNITS_NAME is refused even though the record has
    // such a field, because UPI sets it.
    const Case cases[] = {{"UPI", 0}, {"MOUSEBUTTONS", 0}, {"HOOPS_PICTURE", 0}, {"BOX_DISPLAY", 0},
                          {"upi", -1}, {"UPI ", -1}, {"UP", -1}, {"HOOPS_DRIVER_OPTIONS", -1},
                          {"UNITS_NAME", -1}, {"FIXED_0", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // With 0 as its first argument the call only tells whether the key is known, so neither a
        // value nor a record is needed.
        EXPECT_EQ(kvdtrdv_parse_key(0, c.key, nullptr, nullptr), c.want);
        DefaultsRecord r = builtIn(), before = r;
        if (c.want != 0) {
            // In storing mode an unknown key has to fail without side effects, so the whole record
            // is compared byte by byte with the copy taken before.
            EXPECT_EQ(kvdtrdv_parse_key(1, c.key, "1", &r), -1);
            EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
        }
    }
    // Adding or removing a key changes this number, so it has to be updated together with the key
    // table.
    EXPECT_EQ(kvdtrdv_key_Count(), 79u);
}

TEST(DefaultsKeys, CheckingValuesAtTheBoundsOfTheirRules) {
    struct Case { const char* key; const char* value; int want; };
    // Accepting is not the same as storing. FKB_SIDEBAR_FORMAT stores "both" as 1 but the check
    // refuses it, and a MAX_MODEL_SIZE of 65536 is refused although storing would keep its low
    // bits. The words for on and off also vary by key: CORNER_FILE_FLAG takes "off",
    // SHOW_TEXT_ON_CALLPAGE refuses "ON", and BOX_DISPLAY refuses "YES".
    const Case cases[] = {
        {"GRID_SPACING", "100000", 0}, {"GRID_SPACING", "100000.1", -1}, {"GRID_SPACING", "0", -1},
        {"GRID_SPACING", "0.000001", 0}, {"GRID_SPACING", "abc", -1},
        {"UPI", "mm", 0}, {"UPI", "0.5", 0}, {"UPI", "0", -1}, {"UPI", "x", -1},
        {"VIEW_CONVENTION", "3RD", 0}, {"VIEW_CONVENTION", "2ND", -1},
        {"DIM_STANDARD", "6", 0}, {"DIM_STANDARD", "7", -1}, {"DIM_STANDARD", "0", -1},
        {"DIM_STANDARD", "ansi", 0},
        {"GAP_CODE", "4", 0}, {"GAP_CODE", "3", -1}, {"GAP_CODE", "SUB", 0},
        {"PLOT_SHIFT_X", "-100000", 0}, {"PLOT_SHIFT_X", "-100001", -1},
        {"PLOT_STEP_SIZE", "0.001", 0}, {"PLOT_STEP_SIZE", "0.0009", -1}, {"PLOT_STEP_SIZE", "30", 0},
        {"MAX_MODEL_SIZE", "999", -1}, {"MAX_MODEL_SIZE", "1000", 0}, {"MAX_MODEL_SIZE", "65536", -1},
        {"CORNER_FILE_FLAG", "off", 0}, {"CORNER_FILE_FLAG", "maybe", -1},
        {"SHOW_TEXT_ON_CALLPAGE", "ON", -1}, {"SHOW_TEXT_ON_CALLPAGE", "n", 0},
        {"DIM_END_COND", "DOTPLUS", 0}, {"DIM_END_COND", "DOTP", -1},
        {"DRAWING_DRIVE", "0", 0}, {"DRAWING_DRIVE", "C", 0}, {"DRAWING_DRIVE", "1", -1},
        {"STANDARD_DRIVE", "d,x", 0},
        {"DIM_ANGLE_PRECISION", "8", 0}, {"DIM_ANGLE_PRECISION", "-3", 0}, {"DIM_ANGLE_PRECISION", "9", -1},
        {"ACCESS_MEMORY", "16000", 0}, {"ACCESS_MEMORY", "16001", -1},
        {"MAX_EXTERNAL_MODEL_COUNT", "9999", -1}, {"MAX_EXTERNAL_MODEL_COUNT", "32000", 0},
        {"CURVE_QUALITY", "4", 0}, {"CURVE_QUALITY", "1025", -1},
        {"POINT_SIZE", "32", 0}, {"POINT_SIZE", "0.9", -1}, {"POINT_TYPE", "circle", 0},
        {"POINT_TYPE", "triangle", -1},
        {"DISPLAY_HEIGHT", "0", 0}, {"MESSAGE_LINE_MASK", "0", -1}, {"MOUSEBUTTONS", "1", 0},
        {"CURSOR_STYLE", "3", 0}, {"CURSOR_STYLE", "4", -1}, {"CURSOR_STYLE", "-1", -1},
        {"SELECTION_PROXIMITY", "100", 0}, {"SELECTION_PROXIMITY", "0", -1},
        {"NOTE_LINE_WIDTH", "999", 0}, {"NOTE_LINE_WIDTH", "999.5", -1},
        {"FKB_SIDEBAR_PLACEMENT", "top", 0}, {"FKB_SIDEBAR_FORMAT", "both", -1},
        {"OVERLAY_MODE", "layers", 0}, {"OFFSET_ELLIPSE", "circle", -1},
        {"BOX_DISPLAY", "On", 0}, {"BOX_DISPLAY", "OFF", 0}, {"BOX_DISPLAY", "YES", -1},
        {"RASTER_PATH", "anything at all", 0}, {"DRAWING_ID_FIELDS", "", 0},
    };
    // One record can serve all rows, because checking a value does not store it.
    DefaultsRecord r = builtIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        char message[512] = "untouched";
        EXPECT_EQ(kvdtrdv_check_value(c.key, c.value, message, &r), c.want);
        // An accepted value must leave the message buffer alone, so a caller has to go by the
        // return value and not by the buffer. The texts for refused values are compared in the
        // tests below.
        if (c.want == 0) {
            EXPECT_STREQ(message, "untouched");
        }
    }
}

TEST(DefaultsKeys, CheckMessages) {
    DefaultsRecord r = builtIn();
    // Needs no initial content, because each refused value writes a complete message before it is
    // compared.
    char message[512];
    EXPECT_EQ(kvdtrdv_check_value("GRID_SPACING", "0", message, &r), -1);
    EXPECT_STREQ(message, "GRID_SPACING: value 0 must be > 0.0 and < 100000.0");
    // An unknown key is refused with -1 just like a bad value, so only the message tells the two
    // apart.
    EXPECT_EQ(kvdtrdv_check_value("NOPE", "1", message, &r), -1);
    EXPECT_STREQ(message, "field NOPE not supported");
    EXPECT_EQ(kvdtrdv_check_value("DIM_STANDARD", "9", message, &r), -1);
    EXPECT_STREQ(message, "DIM_STANDARD: value 9 must be >= 1 and <= 6 or STAN., JIS, ISO, ISOE, ANSI, or IBM");

    // The precision limit follows the length format.
    EXPECT_EQ(kvdtrdv_check_value("DIM_LENGTH_PRECISION", "9", message, &r), -1);
    EXPECT_STREQ(message, "DIM_LENGTH_PRECISION: value 9 must be >= 0 and <= 8");
    // This is why the check takes a record: with length format 1 the upper limit rises from 8 to
    // 10000, and the 9 refused a moment ago is accepted. When both keys are being set, the format
    // has to be in the record before the precision is checked.
    r.dim_length_format = 1;
    EXPECT_EQ(kvdtrdv_check_value("DIM_LENGTH_PRECISION", "9", message, &r), 0);
    EXPECT_EQ(kvdtrdv_check_value("DIM_LENGTH_PRECISION", "10001", message, &r), -1);
    EXPECT_STREQ(message, "DIM_LENGTH_PRECISION: value 10001 must be >= 0 and <= 10000");

    // The message repeats the value, so a long value makes a long message: 20 characters before
    // it, 400 digits and 21 after it make 441, which still fits the buffer of 512. As a number the
    // value is beyond the range of a double, and it has to be refused all the same.
    const std::string longValue(400, '9');
    EXPECT_EQ(kvdtrdv_check_value("CURSOR_STYLE", longValue.c_str(), message, &r), -1);
    EXPECT_LT(std::strlen(message), 512u);
}

TEST(DefaultsKeys, EveryRangeIsCheckedOnBothSidesOfBothBounds) {
    // Each numeric key: a value just below its lower bound, the lower bound, a
    // value just inside it, the upper bound and a value just above; whether the
    // lower bound itself is accepted; and the rule text of the message.
    struct Case { const char* key; const char* below; const char* lo; const char* inside; const char* hi;
                  const char* above; bool loAccepted; const char* rule; };
    // Shared by the keys that hold a length, so their rule text is written once. The tests compare
    // it literally, so a change of wording in the messages has to be made here as well.
    constexpr const char* kLen = "> 0.0 and < 100000.0";
    // Limits apply to the number as written, before any fraction is dropped. DIM_STANDARD shows
    // it: 1.5 is accepted, but 6.5 is refused although storing would cut it to 6. Where loAccepted
    // is false the bound itself is refused and the inside value lies just above it, as with 0 and
    // 0.0001 for the lengths.
    const Case cases[] = {
        {"GRID_SPACING", "-0.5", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"DOT_RADIUS", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"TRIANGLE_WIDTH", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"RECTANGLE_HEIGHT", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"RECTANGLE_WIDTH", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"NOTE_HEIGHT", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"DIM_TEXT_HEIGHT", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"DIM_OVERSHOOT_LENGTH", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"DIM_TAIL_LENGTH", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"FLIP_TOLERANCE", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"GAP_SIZE", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"DIM_DOT_RADIUS", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"NOTE_WIDTH", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"NOTE_HORIZONTAL_SPACING", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"NOTE_VERTICAL_SPACING", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"DIM_BASE_SPACE", "-1", "0", "0.0001", "100000", "100000.5", false, kLen},
        {"DIM_STANDARD", "0.5", "1", "1.5", "6", "6.5", true,
         ">= 1 and <= 6 or STAN., JIS, ISO, ISOE, ANSI, or IBM"},
        {"GAP_CODE", "3.5", "4", "4.5", "6", "6.5", true, ">= 4 and <= 6 or NO GAP, SUBTRACT GAP, or ADD GAP"},
        {"PLOT_SHIFT_X", "-100000.5", "-100000", "-99999", "100000", "100000.5", true,
         "> -100000.0 and < 100000.0"},
        {"PLOT_SHIFT_Y", "-100000.5", "-100000", "-99999", "100000", "100000.5", true,
         "> -100000.0 and < 100000.0"},
        {"PLOT_STEP_SIZE", "0.0009", "0.001", "0.002", "30", "30.01", true, "> 0.001 and < 30"},
        {"MAX_MODEL_SIZE", "999.5", "1000", "1001", "65535", "65535.5", true, ">= 1000 and <= 65535"},
        {"DIM_ANGLE_PRECISION", "-3.5", "-3", "-2", "8", "8.5", true, ">= -3 and < 8"},
        {"ACCESS_MEMORY", "-0.5", "0", "1", "16000", "16000.5", true, ">= 0 and <= 16000"},
        {"MAX_EXTERNAL_MODEL_COUNT", "9999.5", "10000", "10001", "32000", "32000.5", true,
         ">= 10000 and <= 32000"},
        {"CURVE_QUALITY", "3.99", "4", "5", "1024", "1024.01", true, "> 4. and < 1024"},
        {"POINT_SIZE", "0.99", "1", "2", "32", "32.01", true, ">= 1 and <= 32"},
        {"GRID_SIZE", "0.99", "1", "2", "32", "32.01", true, ">= 1 and <= 32"},
        {"DISPLAY_HEIGHT", "-0.01", "0", "1", "100000", "100000.5", true, ">= 0.0 and < 100000.0"},
        {"DISPLAY_WIDTH", "-0.01", "0", "1", "100000", "100000.5", true, ">= 0.0 and < 100000.0"},
        {"MESSAGE_LINE_MASK", "-1", "0", "0.5", "100000", "100000.5", false, kLen},
        {"COMMAND_BAR_MASK", "-1", "0", "0.5", "100000", "100000.5", false, kLen},
        {"TEXT_BOX_LIMIT", "-1", "0", "0.5", "100000", "100000.5", false, kLen},
        {"CURSOR_STYLE", "-0.5", "0", "1", "3", "3.5", true, "> -1 and < 4"},
        {"SELECTION_PROXIMITY", "-1", "0", "0.001", "100", "100.01", false, "> 0.0 and < 100.0"},
        {"NOTE_LINE_WIDTH", "-0.01", "0", "1", "999", "999.01", true, "> 0.0 and < 999.0"},
        {"MOUSEBUTTONS", "-1", "0", "0.5", "100000", "100000.5", false, kLen},
    };
    DefaultsRecord r = builtIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Builds the whole expected message from the row, with the value repeated exactly as it
        // was typed. For GAP_CODE and "3.5" it begins "GAP_CODE: value 3.5 must be >= 4 and <= 6".
        auto refused = [&](const char* value) {
            char message[512] = "untouched";
            EXPECT_EQ(kvdtrdv_check_value(c.key, value, message, &r), -1) << value;
            EXPECT_EQ(std::string(message), std::string(c.key) + ": value " + value + " must be " + c.rule);
        };
        // The counterpart for accepted values: the result is 0 and the marker text is still in the
        // buffer. Both helpers use EXPECT, so one wrong value does not keep the remaining ones
        // from being tried.
        auto taken = [&](const char* value) {
            char message[512] = "untouched";
            EXPECT_EQ(kvdtrdv_check_value(c.key, value, message, &r), 0) << value;
            EXPECT_STREQ(message, "untouched");
        };
        refused(c.below);
        // Only the lower bound varies between keys. The upper bound is accepted for each key in
        // the table, so it needs no flag of its own.
        if (c.loAccepted) taken(c.lo);
        else refused(c.lo);
        taken(c.inside);
        taken(c.hi);
        refused(c.above);
    }
}
