// The defaults file: finding, reading, writing, single keys, and the shipped
// copy in data/.
#include <cstring>
#include <functional>

#include "defaults/file.h"
#include "defaults/key.h"
#include "platform/path.h"
#include "tests/defaults/fixture.h"

namespace {

using DefaultsFileTest = ScratchDir;

// The record is cleared before the call, so upi is 0 on entry. WrittenForm shows what comes of
// that: upi=1.000000, the inch values.
DefaultsRecord builtIn() {
    DefaultsRecord r{};
    kvdtrdv_builtin_defaults(&r);
    return r;
}

// Every kind of field away from its built-in value, and some texts empty.
DefaultsRecord everyKind() {
    DefaultsRecord r = builtIn();
    // An ASSERT inside a lambda returns from the lambda only. A refused key is recorded as a
    // failure with its name, but the remaining fields are still filled in.
    auto set = [&r](const char* key, const char* value) {
        ASSERT_EQ(kvdtrdv_parse_key(1, key, value, &r), 0) << key;
    };
    set("UPI", "MM");
    set("VIEW_CONVENTION", "1ST");
    r.grid_spacing = 12.5f;
    r.dot_radius = 0.75f;
    r.rectangle_height = 4.25f;
    r.dim_standard = 4;
    r.gap_code = 6;
    r.plot_line_map_mode = 1;
    r.plot_shift_x = -12.5f;
    // Unlike 12.5 or 0.75, the value 0.05 has no exact float form. The round trip holds only if
    // the written decimals round back to the same float.
    r.plot_step_size = 0.05f;
    r.arrow_scale_mode = 0;
    r.max_model_size = 40000;
    r.corner_file_flag = 1;
    r.dim_end_cond = 17;
    r.drawing_drive = 'D';
    r.symbol_drive = 'E';
    set("STANDARD_DRIVE", "F,AB,XYZ");
    r.dim_length_precision = 5;
    r.dim_length_format = 2;
    r.dim_angle_precision = -2;
    r.dim_angle_format = 4;
    r.csc_file_flag = 1;
    r.access_memory = 123;
    r.balloon_flag = 1;
    r.mainframe_compat = 1;
    set("RASTER_PATH", "D:\\My Raster\\");
    set("ACCESS_PATH", "D:\\KVHOME\\");
    set("ACCESS_LIST", "");
    r.show_text_on_callpage = 1;
    r.max_external_model_count = 20000;
    set("CHARACTER_SET_LIST", "latin1.chr");
    set("DRAWING_ID_FIELDS", "PN,12,DT,6,X,2");
    set("DRAWING_ID_SET_FIELD", "DT");
    set("PLOT_FORMAT_GROUP_USER", "G,grp,usr");
    set("DTR_PLOT_FORMAT_MAP", "");
    r.performance = 1;
    r.curve_quality = 64;
    set("PANEL_STYLE_RC_FILE", "");
    set("POINTER_PORT", "COM1");
    set("FKB_PORT", "");
    r.fkb_sidebar_placement = 4;
    r.fkb_sidebar_format = 2;
    set("POINT_TYPE", "box");
    r.point_size = 2.5f;
    set("GRID_TYPE", "star");
    r.grid_size = 3;
    r.display_height = 10.5f;
    r.display_width = 20.25f;
    r.message_line_mask = 3;
    r.command_bar_mask = 31;
    r.text_box_limit = 9;
    r.display_arrow_scale = 1;
    r.dim_leading_zero = 0;
    r.dim_trailing_zero = 0;
    r.cursor_style = 3;
    r.selection_proximity = 4.5f;
    r.fullscreen_cursor = 1;
    r.erase_across_views = 1;
    r.copy_across_views = 1;
    r.overlay_mode = 0;
    r.offset_ellipse = 1;
    r.note_line_width = 0.25f;
    r.box_display = 1;
    set("HOOPS_PICTURE", "");
    r.mousebuttons = 2;
    return r;
}

// Compares raw bytes, so it also sees padding and whatever follows the terminator inside a text
// field. Two records that print alike can still differ here. Records to be compared should
// therefore start from the same bytes, as builtIn() and the DefaultsRecord{} initialisers arrange.
bool same(const DefaultsRecord& a, const DefaultsRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST_F(DefaultsFileTest, WrittenRecordReadsBackEqual) {
    const DefaultsRecord written = everyKind();
    char path[256] = {};
    // With 0 as first argument the callee picks the file and stores its name in path. With 1 it
    // takes the name already in path, as the tests with other.sys and nodir/kvdtr.sys do.
    ASSERT_EQ(kvdtrdv_write_defaults(0, 'Q', path, &written), 0);
    EXPECT_STREQ(path, "kvdtr.sys");
    DefaultsRecord back{};
    ASSERT_EQ(kvdtrdv_read_defaults('Q', path, &back), 0);
    EXPECT_TRUE(same(back, written)) << read("kvdtr.sys");
    EXPECT_STREQ(back.access_list, "");
    EXPECT_STREQ(back.hoops_picture, "");
    // The unit was set by the word MM, while the file holds upi as a number. The code 3 therefore
    // has to be worked out again from that number on reading.
    EXPECT_EQ(back.units_code, 3);
}

TEST_F(DefaultsFileTest, EightDrawingIdEntriesReadBackAndTouchNothingElse) {
    DefaultsRecord r = builtIn();
    kvdtrdv_parse_key(1, "DRAWING_ID_FIELDS", "A,1,B,2,C,3,D,4,E,5,F,6,G,7,H,8", &r);
    kvdtrdv_parse_key(1, "DRAWING_ID_SET_FIELD", "H", &r);
    kvdtrdv_parse_key(1, "UPI", "INCH", &r);  // the unit name as reading gives it
    // The built-in drive letter is C (see "C,sys,format" in WrittenForm), so a Q after reading can
    // only have come from the file.
    r.plot_format_drive = 'Q';
    ASSERT_EQ(kvdtrdv_write_defaults(0, 'Q', nullptr, &r), 0);
    // Names and widths are each padded on the left to two characters: the entry A with width 1
    // becomes " A, 1". Reading must drop the padding in a way that gives the same bytes in the
    // record, since the comparison below is bytewise.
    EXPECT_NE(read("kvdtr.sys").find("drawing_id_fields=\" A, 1, B, 2, C, 3, D, 4, E, 5, F, 6, G, 7, H, 8\"\n"),
              std::string::npos);
    DefaultsRecord back{};
    ASSERT_EQ(kvdtrdv_read_defaults('Q', nullptr, &back), 0);
    EXPECT_TRUE(same(back, r));
    EXPECT_EQ(back.plot_format_drive, 'Q');
    EXPECT_EQ(back.drawing_id_fields[7].width, 8);
}

TEST_F(DefaultsFileTest, WrittenForm) {
    const std::string text = kvdtrdv_file_Text(builtIn());
    // rfind with position 0 can match only at the start of the text, so this fixes the opening: an
    // empty line, the section line, then upi as the first key.
    EXPECT_EQ(text.rfind("\n[kv_defaults]\nupi=1.000000\nview_convention=3RD\ngrid_spacing=0.393700\n", 0), 0u);
    // The newlines around each entry tie it to whole lines: "\ndim_standard=1\n" would not match
    // dim_standard=10. Entries that span several lines also fix the order of their keys. Quotes
    // are part of the expected form, and differ by key: access_path has them, raster_path has none
    // when it holds a plain path.
    const char* lines[] = {
        "\nrectangle_height=0.196850\nrectangle_width=0.393701\n",
        "\ndim_standard=1\n", "\ngap_code=5\n", "\nplot_line_map_mode=COLOR\n",
        "\narrow_scale_mode=SCALE\n", "\nmax_model_size=65535\n", "\ncorner_file_flag=NO\n",
        "\ndim_end_cond=ARROW\n", "\ndrawing_drive=0\n", "\nstandard_drive=\"C\"\n",
        "\ndim_length_format=DECIMAL\n", "\ndim_angle_format=MINUS\n",
        "\nraster_path=C:\\RASTER\\\n", "\naccess_path=\"C:\\KVHOME\\\"\n",
        "\naccess_list=C:\\KVHOME\\ACCESS.LST\n", "\nmax_external_model_count=10000\n",
        "\ndrawing_id_fields=\"PN,16,FN, 4\"\n", "\ndrawing_id_set_field=PN\n",
        "\nplot_format_group_user=\"C,sys,format\"\n", "\ndtr_plot_format_map=\\KVHOME\\PLFORM.TBL\n",
        "\ncurve_quality=32.000000\n", "\npointer_port=NOTVALID\n", "\nfkb_sidebar_placement=left\n",
        "\nfkb_sidebar_format=text\n", "\npoint_type=dot\n", "\noverlay_mode=OVERLAY\n",
        "\noffset_ellipse=SPLINE\n",
        "\nbox_display=Off\n\n[hoops]\nhoops_picture=Obsolete\n"
        "hoops_driver_options=\"subscreen stretching\"\nmousebuttons=3\n\n",
    };
    for (const char* l : lines) {
        SCOPED_TRACE(l);
        EXPECT_NE(text.find(l), std::string::npos);
    }
    EXPECT_EQ(text.find("character_set_list"), std::string::npos);  // left out while empty
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");

    // Empty texts are written so that they read back empty.
    DefaultsRecord r = builtIn();
    r.raster_path[0] = '\0';
    r.dim_end_cond = 2;  // no word
    const std::string t2 = kvdtrdv_file_Text(r);
    EXPECT_NE(t2.find("\nraster_path=\"\"\n"), std::string::npos);
    EXPECT_NE(t2.find("\ndim_end_cond=\"\"\n"), std::string::npos);
    // A width of 0 ends the list. Clearing the first entry is enough to make it empty, although
    // the second entry, FN with width 4, is still in the record.
    r.drawing_id_fields[0].width = 0;  // an empty list reads back empty, not as the built-in one
    EXPECT_NE(kvdtrdv_file_Text(r).find("\ndrawing_id_fields=\"\"\n"), std::string::npos);
}

TEST_F(DefaultsFileTest, ReadingFilesWrittenByHand) {
    using R = const DefaultsRecord&;
    // text is a std::string and not a plain pointer because the long-line case builds its contents
    // at run time.
    struct Case {
        const char* name;
        std::string text;
        std::function<bool(R)> ok;
    };
    // The built-in gap_code is 5, so a 5 after reading means that the line was passed over, and a
    // 4 or 6 that it was taken. Many cases end with a gap_code line for this reason: it shows that
    // the line under test did not swallow the next one. In the long-line case the 400 characters
    // are cut to 255, and the rest must not be read as a new line.
    const Case cases[] = {
        {"keys before the section are ignored", "gap_code=4\n[kv_defaults]\ndim_standard=2\n",
         [](R r) { return r.gap_code == 5 && r.dim_standard == 2; }},
        {"hoops keys, and a key after [hoops]",
         "[kv_defaults]\n[hoops]\nhoops_picture=pic\nmousebuttons=2\ngap_code=6\n",
         [](R r) { return std::strcmp(r.hoops_picture, "pic") == 0 && r.mousebuttons == 2 && r.gap_code == 6; }},
        {"mixed-case section line", "[KV_Defaults]\ngap_code=4\n", [](R r) { return r.gap_code == 4; }},
        {"no section line", "gap_code=4\n", [](R r) { return r.gap_code == 5; }},
        {"blanks around =", "[kv_defaults]\n  gap_code   =   6  \n", [](R r) { return r.gap_code == 6; }},
        {"keys in any case", "[kv_defaults]\nGap_Code=6\n", [](R r) { return r.gap_code == 6; }},
        {"tab drops the key", "[kv_defaults]\ngap_code\t=6\ndim_standard=3\n",
         [](R r) { return r.gap_code == 5 && r.dim_standard == 3; }},
        {"two pairs on a line", "[kv_defaults]\ngap_code=6;dim_standard=2\n",
         [](R r) { return r.gap_code == 6 && r.dim_standard == 2; }},
        {"comment lines", "[kv_defaults]\n; gap_code=6\n# gap_code=4\n", [](R r) { return r.gap_code == 5; }},
        {"quoted path ending in a backslash", "[kv_defaults]\naccess_path=\"D:\\KV\\\"\n",
         [](R r) { return std::strcmp(r.access_path, "D:\\KV\\") == 0; }},
        {"last line without a newline", "[kv_defaults]\nmousebuttons=2",
         [](R r) { return r.mousebuttons == 2; }},
        {"empty value keeps the field and the next key",
         "[kv_defaults]\nraster_path=\ngap_code=6\n",
         [](R r) { return std::strcmp(r.raster_path, "C:\\RASTER\\") == 0 && r.gap_code == 6; }},
        {"empty value at the end of the file", "[kv_defaults]\ngap_code=6\npointer_port=",
         [](R r) { return r.gap_code == 6 && std::strcmp(r.pointer_port, "NOTVALID") == 0; }},
        {"quoted empty value", "[kv_defaults]\nraster_path=\"\"\ngap_code=6\n",
         [](R r) { return r.raster_path[0] == '\0' && r.gap_code == 6; }},
        {"unknown keys are skipped", "[kv_defaults]\ncolour=red\nhoops_driver_options=\"x\"\ngap_code=4\n",
         [](R r) { return r.gap_code == 4; }},
        {"long line", "[kv_defaults]\nraster_path=" + std::string(400, 'r') + "\ngap_code=4\n",
         [](R r) { return std::strlen(r.raster_path) == 255 && r.gap_code == 4; }},
        {"windows line ends", "\r\n[kv_defaults]\r\ngap_code=4\r\nfkb_port=COM2\r\n",
         [](R r) { return r.gap_code == 4 && std::strcmp(r.fkb_port, "COM2") == 0; }},
        {"drawing ids before the set field",
         "[kv_defaults]\ndrawing_id_fields=\"AB, 3,CD, 4\"\ndrawing_id_set_field=cd\n",
         [](R r) { return std::strcmp(r.drawing_id_set_field, "CD") == 0 && r.drawing_id_fields[1].width == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("kvdtr.sys", c.text);
        // The record starts cleared, not filled with built-in values. kvdtrdv_read_defaults puts
        // those in itself before it applies the file, which is why "no section line" still yields
        // gap_code 5.
        DefaultsRecord r{};
        char path[256];
        EXPECT_EQ(kvdtrdv_read_defaults('Q', path, &r), 0);
        EXPECT_TRUE(c.ok(r));
    }
}

// Every kind of text value read, written and read again: a quoted value keeps
// its blanks, an unquoted one ends at its first blank, an empty one stays
// empty; the second read gives the same field and the same written file.
TEST_F(DefaultsFileTest, TextValuesSurviveTheRoundTrip) {
    using R = const DefaultsRecord&;
    // field turns the setting under test into one string, so that settings spread over several
    // fields, such as the drive, group and user of a plot format, can be compared with a single
    // want.
    struct Case {
        const char* line;
        std::function<std::string(R)> field;
        std::string want;
    };
    const Case cases[] = {
        {"access_list=\"C:\\My Dir\\ACCESS.LST\"", [](R r) { return std::string(r.access_list); },
         "C:\\My Dir\\ACCESS.LST"},
        {"pointer_port=\"COM 1\"", [](R r) { return std::string(r.pointer_port); }, "COM 1"},
        {"pointer_port=COM 1", [](R r) { return std::string(r.pointer_port); }, "COM"},
        {"fkb_port=\"\"", [](R r) { return std::string(r.fkb_port); }, ""},
        {"raster_path=C:\\RASTER DIR\\", [](R r) { return std::string(r.raster_path); }, "C:\\RASTER DIR\\"},
        {"access_path=\"C:\\KV HOME\\\"", [](R r) { return std::string(r.access_path); }, "C:\\KV HOME\\"},
        {"hoops_picture=\"my picture\"", [](R r) { return std::string(r.hoops_picture); }, "my picture"},
        {"character_set_list=\"latin greek\"", [](R r) { return std::string(r.character_set_list); },
         "latin greek"},
        {"standard_drive=\"D,A B\"",
         [](R r) { return std::string(1, r.standard_drive) + "|" + r.standard_drive_part2; }, "D|A B"},
        {"plot_format_group_user=\"E,my grp,user one\"",
         [](R r) { return std::string(1, r.plot_format_drive) + "|" + r.plot_format_group + "|" + r.plot_format_user; },
         "E|my grp|user one"},
        {"drawing_id_fields=\"\"", [](R r) { return std::to_string(r.drawing_id_fields[0].width); }, "0"},
        {"drawing_id_fields=\"AB, 3\"",
         [](R r) {
             // The name is passed with its length, 2. For "AB, 3" this gives AB, then the width 3,
             // then the width of the next entry, which must be 0 to end the list: AB3|0.
             return kvdtrdv_record_Text(r.drawing_id_fields[0].name, 2) + std::to_string(r.drawing_id_fields[0].width) +
                    "|" + std::to_string(r.drawing_id_fields[1].width);
         },
         "AB3|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        write("kvdtr.sys", std::string("[kv_defaults]\n") + c.line + "\ngap_code=4\n");
        DefaultsRecord first{};
        char path[256];
        ASSERT_EQ(kvdtrdv_read_defaults('Q', path, &first), 0);
        EXPECT_EQ(c.field(first), c.want);
        EXPECT_EQ(first.gap_code, 4) << "the next line keeps its own key";
        // The same file is overwritten, so the second read sees only what the writer made of the
        // first record and nothing of the hand-written line.
        ASSERT_EQ(kvdtrdv_write_defaults(0, 'Q', path, &first), 0);
        DefaultsRecord second{};
        ASSERT_EQ(kvdtrdv_read_defaults('Q', path, &second), 0);
        EXPECT_EQ(c.field(second), c.want);
        EXPECT_EQ(kvdtrdv_file_Text(second), kvdtrdv_file_Text(first));
    }
}

// A drawing-identifier list the reader cannot take keeps the list the record
// held, with one line naming file, line and key.
TEST_F(DefaultsFileTest, UnreadableDrawingIdListKeepsTheField) {
    // In turn: a list without quotes, a width that is not a number, a width of 0, a width that is
    // too large, and an entry without a name. The unquoted form is refused only when it comes from
    // a file; everyKind passes such a list to kvdtrdv_parse_key and it is taken.
    for (const char* value : {"PN,16,FN,4", "\"PN,x\"", "\"PN,0\"", "\"PN,300\"", "\",16\""}) {
        SCOPED_TRACE(value);
        // The status text gathers over calls, and the check below wants exactly one line for each
        // value, so it is emptied on every pass.
        kvdtrdv_status_reset();
        write("kvdtr.sys", std::string("[kv_defaults]\ndrawing_id_fields=") + value + "\ngap_code=4\n");
        DefaultsRecord r = builtIn();
        // AB with width 3 is not the built-in list (PN,16,FN,4), so the test can tell a list that
        // was kept from one that was reset to the built-in values.
        std::memcpy(r.drawing_id_fields[0].name, "AB", 2);
        r.drawing_id_fields[0].width = 3;
        r.drawing_id_fields[1].width = 0;
        char path[256] = "kvdtr.sys";
        // kvdtrdv_read_section applies the file to the record as it stands. kvdtrdv_read_defaults
        // would first put in the built-in values and so overwrite the AB entry.
        ASSERT_EQ(kvdtrdv_read_section(1, 'Q', path, &r), 0);
        EXPECT_EQ(kvdtrdv_record_Text(r.drawing_id_fields[0].name, 2), "AB");
        EXPECT_EQ(r.drawing_id_fields[0].width, 3);
        EXPECT_EQ(r.gap_code, 4);
        const std::string status = statusText();
        EXPECT_NE(status.find("kvdtr.sys:2: drawing_id_fields:"), std::string::npos) << status;
        // find gives the first line end. If that is also the last two characters of the text,
        // there is no second line.
        EXPECT_EQ(status.find("\r\n"), status.size() - 2) << "one line";
    }
}

TEST_F(DefaultsFileTest, MissingFileGivesBuiltInValuesAndWritingCreatesIt) {
    DefaultsRecord r{};
    // Both records hold upi 25.4 before the built-in values are filled in, so they start from the
    // same unit. The call returns -1 for the missing file, yet the record must be complete.
    r.upi = 25.4f;
    char path[256];
    EXPECT_EQ(kvdtrdv_read_defaults('Q', path, &r), -1);
    DefaultsRecord mm{};
    mm.upi = 25.4f;
    kvdtrdv_builtin_defaults(&mm);
    EXPECT_TRUE(same(r, mm));
    EXPECT_EQ(kvdtrdv_read_section(0, 'Q', path, &r), -1);
    EXPECT_EQ(statusText(), "");  // a missing file is not reported

    ASSERT_EQ(kvdtrdv_write_defaults(0, 'Q', path, &r), 0);
    EXPECT_STREQ(path, "kvdtr.sys");
    EXPECT_EQ(read("kvdtr.sys"), kvdtrdv_file_Text(r));
    // No file whose name contains .kvdtr.sys. may remain beside the finished one after a
    // successful write.
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".kvdtr.sys."), std::string::npos);
}

TEST_F(DefaultsFileTest, FailedWritesAreReportedAndLeaveNoFile) {
    const DefaultsRecord r = builtIn();
    // A directory where the file should be.
    std::filesystem::create_directory("kvdtr.sys");
    char path[256] = {};
    // The write has to fail without removing what stands in its way: the directory must still be
    // there afterwards.
    EXPECT_EQ(kvdtrdv_write_defaults(0, 'Q', path, &r), -1);
    EXPECT_NE(statusText().find("Can't open ini file for writing/update kvdtr.sys"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory("kvdtr.sys"));
    EXPECT_EQ(kvdtrdv_read_defaults('Q', path, nullptr), -1);

    // A file in a directory that does not exist.
    std::snprintf(path, sizeof path, "nodir/kvdtr.sys");
    // The first argument 1 makes the writer use the name in path. It must report the missing
    // directory as a failure and not create it.
    EXPECT_EQ(kvdtrdv_write_defaults(1, 'Q', path, &r), -1);
    EXPECT_FALSE(std::filesystem::exists("nodir"));
    std::size_t entries = 0;
    // status.log is among the entries because the fixture points the status log into this
    // directory and the failed writes were reported there.
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
        ++entries;
        EXPECT_EQ(e.path().filename().string().find(".kvdtr.sys."), std::string::npos);
    }
    EXPECT_EQ(entries, 2u);  // the directory and the status log
}

TEST_F(DefaultsFileTest, RewritingKeepsTheModeAndReplacesTheWholeText) {
    write("kvdtr.sys", "; my comment\n[kv_defaults]\ngap_code=4\nextra=1\n");
    // The mode is 0640. A file created anew under the common umask 022 would get 0644, so the
    // check at the end shows that the old mode was carried over.
    std::filesystem::permissions("kvdtr.sys", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                  std::filesystem::perms::group_read);
    DefaultsRecord r{};
    char path[256];
    ASSERT_EQ(kvdtrdv_read_defaults('Q', path, &r), 0);
    ASSERT_EQ(kvdtrdv_write_defaults(0, 'Q', path, &r), 0);
    // The file equals the generated text exactly, so the comment and the unknown key extra are
    // gone. Rewriting keeps only what the record can hold.
    EXPECT_EQ(read("kvdtr.sys"), kvdtrdv_file_Text(r));
    EXPECT_EQ(std::filesystem::status("kvdtr.sys").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST_F(DefaultsFileTest, SingleKeys) {
    char path[256], value[256];
    EXPECT_EQ(kvdtrdv_read_key('Q', "GAP_CODE", value, nullptr), -1);
    EXPECT_EQ(kvdtrdv_update_key('Q', path, "GAP_CODE", "ADD"), -1);  // no file

    // The gap_code=1 above the section line must not be found, and the one that counts has a
    // comment line before it and blanks around its equals sign. Its value NO GAP keeps the inner
    // blank and stands for code 4.
    write("kvdtr.sys", "gap_code=1\n[kv_defaults]\n# c\ngap_code = NO GAP\nraster_path=\naccess_list=x\n");
    DefaultsRecord r = builtIn();
    EXPECT_EQ(kvdtrdv_read_key('Q', "GAP_CODE", value, &r), 0);
    EXPECT_STREQ(value, "NO GAP");
    EXPECT_EQ(r.gap_code, 4);
    EXPECT_EQ(kvdtrdv_read_key('Q', "RASTER_PATH", value, &r), 0);
    EXPECT_STREQ(value, "");  // no value: nothing stored
    EXPECT_STREQ(r.raster_path, "C:\\RASTER\\");
    // A key that is absent and a key without a value both give 0 and an empty text, so the return
    // value does not tell them apart. Here -1 from kvdtrdv_read_key meant that there was no file.
    EXPECT_EQ(kvdtrdv_read_key('Q', "CURSOR_STYLE", value, &r), 0);  // not in the file
    EXPECT_STREQ(value, "");

    EXPECT_EQ(kvdtrdv_update_key('Q', path, "NOT_A_KEY", "1"), -1);
    // The update reads the whole file, changes one setting and writes everything again. The last
    // check shows this: the file is then the generated text, without the comment line or the stray
    // key above the section.
    EXPECT_EQ(kvdtrdv_update_key('Q', path, "DIM_STANDARD", "JIS"), 0);
    DefaultsRecord back{};
    ASSERT_EQ(kvdtrdv_read_defaults('Q', path, &back), 0);
    EXPECT_EQ(back.dim_standard, 2);
    EXPECT_EQ(back.gap_code, 4);  // the rest of the file kept its values
    EXPECT_STREQ(back.access_list, "x");
    EXPECT_EQ(read("kvdtr.sys"), kvdtrdv_file_Text(back));
}

TEST_F(DefaultsFileTest, FindingAndCreating) {
    char path[256];
    std::snprintf(path, sizeof path, "other.sys");
    EXPECT_EQ(kvdtrdv_find_file(1, 'Q', path), -1);
    EXPECT_EQ(kvdtrdv_create_file(1, 'Q', path), 0);
    EXPECT_EQ(kvdtrdv_find_file(1, 'Q', path), 0);
    // Creating never replaces a file: a second call for the same name fails, both for a name given
    // by the caller and for the standard one.
    EXPECT_EQ(kvdtrdv_create_file(1, 'Q', path), -1);  // exists

    // With 0 the name other.sys left in path is not used; it is overwritten with the name of the
    // file created, which starts out empty.
    EXPECT_EQ(kvdtrdv_create_file(0, 'Q', path), 0);
    EXPECT_STREQ(path, "kvdtr.sys");
    EXPECT_EQ(read("kvdtr.sys"), "");
    EXPECT_EQ(kvdtrdv_create_file(0, 'Q', path), -1);
    EXPECT_EQ(kvdtrdv_find_file(0, 'Q', path), 0);
    EXPECT_STREQ(path, "kvdtr.sys");
}

// The shipped data/kvdtr.sys is a comment block followed by exactly what the
// writer writes for the built-in inch values. Run with KV_WRITE_DATA=1 to
// write it again after the writer changed.
namespace {
// The text that follows begins with a newline, so an empty line separates this block from the
// section line. The comparison is byte for byte: any change to the comments in data/kvdtr.sys has
// to be made here as well.
const char* const kShippedHeader =
    "; kvdtr.sys - the system defaults of the drafting program, with the built-in\n"
    "; values (inch units). The program reads kvdtr.sys from the current directory,\n"
    "; else from \\kvhome on the installation drive.\n"
    ";\n"
    "; One key=value a line after the section line [kv_defaults]; keys in any case;\n"
    "; lines starting with ';' or '#' are comments. Lengths are in drawing units:\n"
    "; upi (units per inch) comes first; after a change of upi, change the lengths\n"
    "; too. A value between double quotes may hold blanks and commas; \"\" is an\n"
    "; empty value. The [hoops] section holds two more keys.\n"
    ";\n"
    "; The defaults editor rewrites this file whole, without these comments.\n";
}  // namespace

// A plain TEST without the scratch directory, because it works on the file in the source tree and
// not on a copy.
TEST(ShippedDefaults, DataFileIsWhatTheWriterWrites) {
    const std::filesystem::path shipped = std::filesystem::path(KV_SOURCE_DIR) / "data" / "kvdtr.sys";
    DefaultsRecord r{};
    kvdtrdv_builtin_defaults(&r);
    const std::string want = kShippedHeader + kvdtrdv_file_Text(r);
    // Only the presence of the variable counts, so KV_WRITE_DATA=0 also rewrites the file. The
    // temporary stream is closed at the end of this statement, and the read below therefore sees
    // the complete new text.
    if (std::getenv("KV_WRITE_DATA")) std::ofstream(shipped, std::ios::binary) << want;
    std::ifstream in(shipped, std::ios::binary);
    std::ostringstream have;
    have << in.rdbuf();
    EXPECT_EQ(have.str(), want) << "data/kvdtr.sys differs from the writer; run test_defaults with KV_WRITE_DATA=1";
}

TEST_F(DefaultsFileTest, DataFileReadsBackAsTheBuiltInValues) {
    std::filesystem::copy_file(std::filesystem::path(KV_SOURCE_DIR) / "data" / "kvdtr.sys", "kvdtr.sys");
    DefaultsRecord r{};
    // Filled with a pattern so that a field the reader fails to set shows up in the bytewise
    // comparison. upi alone goes back to 0, to match the value that builtIn() starts from.
    std::memset(&r, 0x33, sizeof r);
    r.upi = 0;
    char path[256];
    ASSERT_EQ(kvdtrdv_read_defaults('Q', path, &r), 0);
    DefaultsRecord want = builtIn();
    kvdtrdv_parse_key(1, "UPI", "1.0", &want);  // the unit name read back is "inch"
    EXPECT_TRUE(same(r, want));
}

TEST_F(DefaultsFileTest, FileOnTheInstallationDrive) {
    // Drive R is the scratch directory; its \kvhome holds the file, in capitals.
    env_.set("KVDRIVE_R", dir_.c_str());
    std::filesystem::create_directory(dir_ / "KVHOME");
    write(dir_ / "KVHOME" / "KVDTR.SYS", "[kv_defaults]\ngap_code=6\n");
    char path[256];
    // The scratch directory itself holds no kvdtr.sys, so the search goes on to drive R. The path
    // comes back with the drive letter and in small letters although the names on disk are
    // capitals; the lookup must ignore case.
    EXPECT_EQ(kvdtrdv_find_file(0, 'R', path), 0);
    EXPECT_STREQ(path, "R:/kvhome/kvdtr.sys");
    DefaultsRecord r{};
    EXPECT_EQ(kvdtrdv_read_defaults('R', path, &r), 0);
    EXPECT_EQ(r.gap_code, 6);
    EXPECT_EQ(kvdtrdv_update_key('R', path, "GAP_CODE", "NO"), 0);
    // Reading through the capital name shows that the update went into the existing file and did
    // not create a second one in small letters. The expected record is built as reading would give
    // it: built-in values, the unit name set through UPI, and gap_code 4 for NO.
    EXPECT_EQ(read(dir_ / "KVHOME" / "KVDTR.SYS"), [] {
        DefaultsRecord w{};
        kvdtrdv_builtin_defaults(&w);
        kvdtrdv_parse_key(1, "UPI", "1", &w);
        w.gap_code = 4;
        return kvdtrdv_file_Text(w);
    }());
    EXPECT_FALSE(std::filesystem::exists("kvdtr.sys"));  // not written to the current directory
}

// Texts holding the characters the file format treats specially read back as
// they were written, and none can break its line to start a key of its own.
TEST_F(DefaultsFileTest, TextsWithQuotesBracketsAndControlCharactersReadBackSafely) {
    struct Case { const char* stored; const char* readBack; };
    // Quotes, backslashes and brackets come back unchanged, but a newline or a tab comes back as a
    // blank. The fifth text would otherwise put max_model_size=1000 on a line of its own.
    const Case cases[] = {
        {"ab\"cd", "ab\"cd"},
        {"a\\\"b", "a\\\"b"},
        {"[x]\\[y\\]", "[x]\\[y\\]"},
        {"C:\\R\\", "C:\\R\\"},
        {"C:\\R\nmax_model_size=1000", "C:\\R max_model_size=1000"},
        {"tab\there", "tab here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        DefaultsRecord r = builtIn();
        // The text goes straight into the field and not through kvdtrdv_parse_key, so the writer
        // gets the special characters exactly as listed.
        std::snprintf(r.raster_path, sizeof r.raster_path, "%s", c.stored);
        ASSERT_EQ(kvdtrdv_write_defaults(0, 'Q', nullptr, &r), 0);
        DefaultsRecord back{};
        ASSERT_EQ(kvdtrdv_read_defaults('Q', nullptr, &back), 0);
        EXPECT_STREQ(back.raster_path, c.readBack) << read("kvdtr.sys");
        // The built-in value is 65535. If the newline in the fifth text had reached the file, the
        // reader would have found 1000 here.
        EXPECT_EQ(back.max_model_size, r.max_model_size);
    }
}

// Every key with every kind of value, the empty one included: the record a
// file gives, written and read again, is the same record byte for byte. Each
// value is given to every key of one file (the keys meet as in a real file),
// and the empty values to each key alone as well.
TEST_F(DefaultsFileTest, EveryKeyWithEveryValueReadsBackAsTheSameRecord) {
    // Some literals are split because a hex escape takes every hex digit that follows: "\x9cCOM"
    // in one piece would read the C as part of the number. Among the numbers, 2147483648 is one
    // above the largest 32-bit signed integer, and 1e400 is beyond the range of a double. Keys may
    // refuse a value; the test asks only that the resulting record is stable.
    const char* values[] = {
        "", "\"\"", "0", "1", "-1", "2.5", "0.0000001", "1e-7", "0.1", "123456.789", "99999.99", "1e30",
        "1e400", "-1e400", "70000", "65535", "-32769", "2147483648", "YES", "NO", "ON", "OFF", "Off",
        "A", "z", "C,AB,CD", "\"C,A B,CD\"", "PN,16,FN,4", "\"PN,16\"", "PN", "FN", "DT", "star",
        "ELLIPSE", "LAYERS", "left", "iconic", "\"two words\"", "1ST", "SCALE", "ARROW", "INCHES", "MM",
        "\"a \\\"quoted\\\" [text]\"", "\x9c" "COM 1\"", "two words", "\"AC\x13" "CE\"", "AB\x7f" "C",
        "\xbd" "D", "\"\xbd\xc9sys,format\"", "\"?\"", "\"=\"", "\"\\\"\"", "\"[\"",
        "\"G,a\\\"b,u\\[v\\]\"", "\";x\"", "\"#\"",
    };
    std::vector<std::string> keys;
    // The names come from the program's own key table, so a key added there is tested without a
    // change here.
    for (std::size_t k = 0; k < kvdtrdv_key_Count(); ++k) {
        std::string key = kvdtrdv_key_Name(k);
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        keys.push_back(key);
    }
    const auto roundTrip = [&](const std::string& text) {
        SCOPED_TRACE(text);
        write("kvdtr.sys", text);
        DefaultsRecord first = builtIn();
        char path[256] = "kvdtr.sys";
        ASSERT_EQ(kvdtrdv_read_section(1, 'Q', path, &first), 0);
        ASSERT_EQ(kvdtrdv_write_defaults(1, 'Q', path, &first), 0);
        // Both reads start from the built-in values. A setting that the writer leaves out, as it
        // does an empty character_set_list, therefore compares equal only if it matches the
        // built-in one.
        DefaultsRecord second = builtIn();
        ASSERT_EQ(kvdtrdv_read_section(1, 'Q', path, &second), 0);
        EXPECT_TRUE(same(first, second)) << read("kvdtr.sys");
    };
    for (const char* value : values) {
        std::string text = "[kv_defaults]\n";
        for (const std::string& key : keys) text += key + "=" + value + "\n";
        roundTrip(text);
    }
    // Alone in the file, an empty value cannot be masked by the effect of another key, for
    // instance the list of drawing fields and the field chosen from it.
    for (const std::string& key : keys)
        for (const char* value : {"", "\"\""}) roundTrip("[kv_defaults]\n" + key + "=" + value + "\n");
    // A list without the set field's entry (the built-in "PN"), the field not given.
    roundTrip("[kv_defaults]\ndrawing_id_fields=\"P,1,N,4\"\n");
}

// A number the file holds cut short or with more after it is not taken: the
// setting keeps what it held, and a line names the file, the line and the key.
TEST_F(DefaultsFileTest, ANumberCutShortKeepsTheSettingAndIsSaid) {
    // The first three numbers are refused: an exponent without digits, a sign without digits, and
    // a letter after the number. The others are complete, including 4. with nothing after the
    // point, 2000 with a blank after it, and the last line, which has no newline.
    write("kvdtr.sys",
          "[kv_defaults]\ngrid_spacing=1.5e\nnote_height=-\nupi=25.4x\ndim_standard=4.\ngap_code=5\n"
          "max_model_size=2000 \nplot_shift_x=-2.5E+1\nnote_width=0.2");
    const DefaultsRecord before = builtIn();
    DefaultsRecord r = builtIn();
    char path[256] = "kvdtr.sys";
    ASSERT_EQ(kvdtrdv_read_section(1, 'Q', path, &r), 0);
    EXPECT_EQ(r.grid_spacing, before.grid_spacing);
    EXPECT_EQ(r.note_height, before.note_height);
    EXPECT_EQ(r.upi, before.upi);
    // The built-in value is 1, so the 4 shows that the number ending in a point was taken.
    EXPECT_EQ(r.dim_standard, 4);
    EXPECT_EQ(r.gap_code, 5);
    EXPECT_EQ(r.max_model_size, 2000);
    EXPECT_EQ(r.plot_shift_x, -25.0f);
    EXPECT_EQ(r.note_width, 0.2f);
    EXPECT_EQ(statusText(),
              "kvdtr.sys:2: grid_spacing: the value 1.5e cannot be read; the setting keeps what it held\r\n"
              "kvdtr.sys:3: note_height: the value - cannot be read; the setting keeps what it held\r\n"
              "kvdtr.sys:4: upi: the value 25.4x cannot be read; the setting keeps what it held\r\n");
}
