// The defaults record: its byte image at every offset, and the built-in values.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "defaults/record.h"

namespace {

struct Case {
    const char* field;
    std::size_t offset;
    std::size_t size;
    void (*set)(DefaultsRecord&);
    std::uint8_t bytes[4];  // the image of the value set, for numbers
};

// Integers get 0x1234 (or 0x01020304), floats 1.5, characters 'Q'; a text
// gets 'Q' in its first and its last byte.
#define I16(f, off) {#f, off, 2, [](DefaultsRecord& r) { r.f = 0x1234; }, {0x34, 0x12}}
#define I32(f, off) {#f, off, 4, [](DefaultsRecord& r) { r.f = 0x01020304; }, {4, 3, 2, 1}}
#define F32(f, off) {#f, off, 4, [](DefaultsRecord& r) { r.f = 1.5f; }, {0, 0, 0xC0, 0x3F}}
#define CH(f, off) {#f, off, 1, [](DefaultsRecord& r) { r.f = 'Q'; }, {'Q'}}
#define TXT(f, off) \
    {#f, off, sizeof(DefaultsRecord::f), [](DefaultsRecord& r) { r.f[0] = 'Q'; r.f[sizeof r.f - 1] = 'Q'; }, {}}

const Case cases[] = {
    I16(fixed_0, 0), TXT(units_name, 2), I16(units_code, 8), I16(view_convention, 10),
    F32(grid_spacing, 12), F32(dot_radius, 16), F32(triangle_width, 20), F32(rectangle_width, 24),
    F32(rectangle_height, 28), F32(note_height, 32), I16(fixed_36, 36), I16(fixed_38, 38),
    I16(dim_standard, 40), F32(dim_text_height, 44), F32(dim_overshoot_length, 48),
    F32(dim_tail_length, 52), F32(flip_tolerance, 56), F32(gap_size, 60), F32(dim_dot_radius, 64),
    I16(gap_code, 68), I16(fixed_70, 70), F32(upi, 72),
    {"fixed_76[12]", 100, 2, [](DefaultsRecord& r) { r.fixed_76[12] = 0x1234; }, {0x34, 0x12}},
    I16(fixed_76[0], 76), F32(note_width, 104), I16(plot_line_map_mode, 108),
    F32(plot_shift_x, 112), F32(plot_shift_y, 116), F32(note_horizontal_spacing, 120),
    F32(note_vertical_spacing, 124), I16(arrow_scale_mode, 128), I16(max_model_size, 130),
    I16(legacy_version, 132), I16(corner_file_flag, 134), F32(dim_base_space, 136),
    I16(dim_end_cond, 140), CH(drawing_drive, 142), CH(symbol_drive, 143),
    I16(dim_length_precision, 144), I16(dim_length_format, 146), I16(dim_angle_precision, 148),
    I16(dim_angle_format, 150), I16(csc_file_flag, 152), F32(plot_step_size, 156),
    I16(access_memory, 160), I16(balloon_flag, 162), I16(mainframe_compat, 164),
    TXT(character_set_list, 166),
    {"drawing_id_fields[0]", 230, 4, [](DefaultsRecord& r) {
         r.drawing_id_fields[0] = {{'P', 'N'}, 0, 16}; }, {'P', 'N', 0, 16}},
    {"drawing_id_fields[7]", 258, 4, [](DefaultsRecord& r) {
         r.drawing_id_fields[7] = {{'F', 'N'}, 0, 4}; }, {'F', 'N', 0, 4}},
    TXT(drawing_id_set_field, 262), CH(plot_format_drive, 265), TXT(plot_format_group, 266),
    TXT(plot_format_user, 274), F32(curve_quality, 292), CH(performance, 296),
    TXT(panel_style_rc_file, 297), TXT(hoops_picture, 361), TXT(reserved_425, 425),
    TXT(pointer_port, 457), TXT(fkb_port, 489), CH(fkb_sidebar_placement, 521),
    TXT(point_type, 522), F32(point_size, 528), TXT(grid_type, 532), F32(grid_size, 536),
    CH(fkb_sidebar_format, 540), I32(mousebuttons, 544), F32(display_height, 548),
    F32(display_width, 552), I32(message_line_mask, 556), I32(command_bar_mask, 560),
    I32(text_box_limit, 564), CH(display_arrow_scale, 568), I16(dim_leading_zero, 570),
    I16(dim_trailing_zero, 572), I32(cursor_style, 576), F32(selection_proximity, 580),
    CH(fullscreen_cursor, 584), TXT(dtr_plot_format_map, 585), CH(standard_drive, 841),
    CH(standard_drive_end, 842), TXT(standard_drive_part2, 843), TXT(raster_path, 848),
    TXT(access_path, 1104), TXT(access_list, 1360), TXT(standard_drive_part3, 1616),
    I32(max_external_model_count, 1624), CH(show_text_on_callpage, 1628),
    CH(erase_across_views, 1629), CH(overlay_mode, 1630), CH(offset_ellipse, 1631),
    F32(note_line_width, 1632), CH(copy_across_views, 1636), CH(box_display, 1637),
    CH(reserved_1638, 1638),
};

}  // namespace

TEST(DefaultsRecord, EveryFieldLandsAtItsOffsetLittleEndian) {
    static_assert(sizeof(DefaultsRecord) == 1640);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        DefaultsRecord r{};
        c.set(r);
        std::uint8_t image[1640];
        kvdtrdv_record_ToBytes(r, image);
        for (std::size_t i = 0; i < 1640; ++i) {
            std::uint8_t want = 0;
            if (i >= c.offset && i < c.offset + c.size) {
                bool text = c.bytes[0] == 0 && c.bytes[1] == 0 && c.bytes[2] == 0 && c.bytes[3] == 0;
                if (text) want = (i == c.offset || i == c.offset + c.size - 1) ? 'Q' : 0;
                else want = c.bytes[i - c.offset];
            }
            ASSERT_EQ(image[i], want) << "byte " << i;
        }
        DefaultsRecord back{};
        kvdtrdv_record_FromBytes(image, back);
        EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
    }
}

namespace {

struct Length {
    const char* field;
    float DefaultsRecord::*member;
    float inches;
};
const Length lengths[] = {
    {"grid_spacing", &DefaultsRecord::grid_spacing, 0.3937f},
    {"dot_radius", &DefaultsRecord::dot_radius, 0.03937f},
    {"triangle_width", &DefaultsRecord::triangle_width, 0.314961f},
    {"rectangle_width", &DefaultsRecord::rectangle_width, 0.393701f},
    {"rectangle_height", &DefaultsRecord::rectangle_height, 0.19685f},
    {"note_height", &DefaultsRecord::note_height, 0.164062f},
    {"dim_text_height", &DefaultsRecord::dim_text_height, 0.164062f},
    {"dim_overshoot_length", &DefaultsRecord::dim_overshoot_length, 0.09f},
    {"dim_tail_length", &DefaultsRecord::dim_tail_length, 0.25f},
    {"flip_tolerance", &DefaultsRecord::flip_tolerance, 0.39f},
    {"gap_size", &DefaultsRecord::gap_size, 0.1f},
    {"dim_dot_radius", &DefaultsRecord::dim_dot_radius, 0.05f},
    {"note_width", &DefaultsRecord::note_width, 0.117188f},
    {"note_horizontal_spacing", &DefaultsRecord::note_horizontal_spacing, 0.164062f},
    {"note_vertical_spacing", &DefaultsRecord::note_vertical_spacing, 0.246094f},
    {"dim_base_space", &DefaultsRecord::dim_base_space, 0.31496f},
    {"plot_step_size", &DefaultsRecord::plot_step_size, 0.01f},
};

}  // namespace

TEST(DefaultsRecord, BuiltInLengthsInInchesAndMillimetres) {
    struct Unit { const char* name; float upiBefore; float upiAfter; };
    const Unit units[] = {{"zero", 0.0f, 1.0f}, {"minus zero", -0.0f, 1.0f}, {"inch", 1.0f, 1.0f},
                          {"mm", 25.4f, 25.4f}};
    for (const Unit& u : units) {
        SCOPED_TRACE(u.name);
        DefaultsRecord r{};
        std::memset(&r, 0x5A, sizeof r);  // the built-in values clear every byte first
        r.upi = u.upiBefore;
        EXPECT_EQ(kvdtrdv_builtin_defaults(&r), 0);
        EXPECT_EQ(r.upi, u.upiAfter);
        for (const Length& l : lengths) {
            SCOPED_TRACE(l.field);
            EXPECT_EQ(r.*l.member, l.inches * u.upiAfter);
        }
        EXPECT_EQ(r.reserved_425[0], 0);
        EXPECT_EQ(r.pad_1639, 0);
    }
    DefaultsRecord mm{};
    mm.upi = 25.4f;
    kvdtrdv_builtin_defaults(&mm);
    EXPECT_NEAR(mm.grid_spacing, 10.0f, 1e-4);
    EXPECT_EQ(mm.point_size, 1.0f);  // not a length
    EXPECT_EQ(mm.curve_quality, 32.0f);
}

TEST(DefaultsRecord, BuiltInValuesAsBytes) {
    DefaultsRecord r{};
    kvdtrdv_builtin_defaults(&r);
    std::uint8_t b[1640];
    kvdtrdv_record_ToBytes(r, b);
    struct Bytes { const char* field; std::size_t offset; std::vector<std::uint8_t> image; };
    const Bytes cases[] = {
        {"fixed_0", 0, {126, 0}},
        {"units_name", 2, {'i', 'n', 'c', 'h', 0, 0}},
        {"units_code, view_convention", 8, {1, 0, 3, 0}},
        {"fixed_36, fixed_38, dim_standard", 36, {2, 0, 0xFD, 0xFF, 1, 0}},
        {"gap_code, fixed_70, upi", 68, {5, 0, 200, 0, 0, 0, 0x80, 0x3F}},
        {"fixed_76", 76, {0, 0, 2, 0, 63, 0, 36, 0, 0, 0, 0x12, 0x1B, 0x24, 0x36, 0x25, 0x1A,
                          0x3C, 0x34, 0x19, 0x09, 0x28, 0x3F, 36, 0, 63, 0}},
        {"arrow_scale_mode, max_model_size", 128, {1, 0, 0xFF, 0xFF}},
        {"dim_end_cond, drives", 140, {1, 0, '0', '0', 2, 0, 0, 0, 3, 0, 3, 0}},
        {"drawing_id_fields", 230, {'P', 'N', 0, 16, 'F', 'N', 0, 4, 0, 0, 0, 0}},
        {"set field, plot format", 262, {'P', 'N', 0, 'C', 's', 'y', 's', 0}},
        {"curve_quality", 292, {0, 0, 0, 0x42}},
        {"point_type", 521, {0, '@', 0, 0}},
        {"mousebuttons", 544, {3, 0, 0, 0}},
        {"masks", 556, {7, 0, 0, 0, 15, 0, 0, 0, 5, 0, 0, 0}},
        {"zeros, cursor_style", 570, {1, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {"standard_drive", 841, {'C', 0, 0}},
        {"max_external_model_count", 1624, {0x10, 0x27, 0, 0, 0, 0, 1, 0}},
    };
    for (const Bytes& c : cases) {
        SCOPED_TRACE(c.field);
        for (std::size_t i = 0; i < c.image.size(); ++i) EXPECT_EQ(b[c.offset + i], c.image[i]) << i;
    }
    EXPECT_STREQ(r.dtr_plot_format_map, "\\KVHOME\\PLFORM.TBL");
    EXPECT_STREQ(r.raster_path, "C:\\RASTER\\");
    EXPECT_STREQ(r.access_path, "C:\\KVHOME\\");
    EXPECT_STREQ(r.access_list, "C:\\KVHOME\\ACCESS.LST");
    EXPECT_STREQ(r.hoops_picture, "Obsolete");
    EXPECT_STREQ(r.pointer_port, "NOTVALID");
    EXPECT_STREQ(r.fkb_port, "NOFKB");
    EXPECT_STREQ(r.plot_format_user, "format");
    EXPECT_GT(std::strlen(r.panel_style_rc_file), 0u);
    EXPECT_EQ(std::strchr(r.panel_style_rc_file, ' '), nullptr);
}

TEST(DefaultsRecord, ResetGivesTheBuiltInInchRecord) {
    DEFAULTS.upi = 25.4f;
    DEFAULTS.dim_standard = 4;
    kvdtrdv_record_Reset();
    DefaultsRecord want{};
    kvdtrdv_builtin_defaults(&want);
    EXPECT_EQ(std::memcmp(&DEFAULTS, &want, sizeof want), 0);
}
