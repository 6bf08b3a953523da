// defaults/record.cpp — the system defaults record: its built-in values, byte form and text
// fields.
#include "defaults/record.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/le.h"

DefaultsRecord DEFAULTS{};

// The offsets are those of the persisted record; the compiler must not move a
// field.
#define KV_AT(field, off) static_assert(offsetof(DefaultsRecord, field) == (off), #field)
KV_AT(fixed_0, 0);
KV_AT(units_name, 2);
KV_AT(units_code, 8);
KV_AT(view_convention, 10);
KV_AT(grid_spacing, 12);
KV_AT(dot_radius, 16);
KV_AT(triangle_width, 20);
KV_AT(rectangle_width, 24);
KV_AT(rectangle_height, 28);
KV_AT(note_height, 32);
KV_AT(fixed_36, 36);
KV_AT(fixed_38, 38);
KV_AT(dim_standard, 40);
KV_AT(pad_42, 42);
KV_AT(dim_text_height, 44);
KV_AT(dim_overshoot_length, 48);
KV_AT(dim_tail_length, 52);
KV_AT(flip_tolerance, 56);
KV_AT(gap_size, 60);
KV_AT(dim_dot_radius, 64);
KV_AT(gap_code, 68);
KV_AT(fixed_70, 70);
KV_AT(upi, 72);
KV_AT(fixed_76, 76);
KV_AT(pad_102, 102);
KV_AT(note_width, 104);
KV_AT(plot_line_map_mode, 108);
KV_AT(pad_110, 110);
KV_AT(plot_shift_x, 112);
KV_AT(plot_shift_y, 116);
KV_AT(note_horizontal_spacing, 120);
KV_AT(note_vertical_spacing, 124);
KV_AT(arrow_scale_mode, 128);
KV_AT(max_model_size, 130);
KV_AT(legacy_version, 132);
KV_AT(corner_file_flag, 134);
KV_AT(dim_base_space, 136);
KV_AT(dim_end_cond, 140);
KV_AT(drawing_drive, 142);
KV_AT(symbol_drive, 143);
KV_AT(dim_length_precision, 144);
KV_AT(dim_length_format, 146);
KV_AT(dim_angle_precision, 148);
KV_AT(dim_angle_format, 150);
KV_AT(csc_file_flag, 152);
KV_AT(pad_154, 154);
KV_AT(plot_step_size, 156);
KV_AT(access_memory, 160);
KV_AT(balloon_flag, 162);
KV_AT(mainframe_compat, 164);
KV_AT(character_set_list, 166);
KV_AT(drawing_id_fields, 230);
KV_AT(drawing_id_set_field, 262);
KV_AT(plot_format_drive, 265);
KV_AT(plot_format_group, 266);
KV_AT(plot_format_user, 274);
KV_AT(curve_quality, 292);
KV_AT(performance, 296);
KV_AT(panel_style_rc_file, 297);
KV_AT(hoops_picture, 361);
KV_AT(reserved_425, 425);
KV_AT(pointer_port, 457);
KV_AT(fkb_port, 489);
KV_AT(fkb_sidebar_placement, 521);
KV_AT(point_type, 522);
KV_AT(pad_525, 525);
KV_AT(point_size, 528);
KV_AT(grid_type, 532);
KV_AT(pad_535, 535);
KV_AT(grid_size, 536);
KV_AT(fkb_sidebar_format, 540);
KV_AT(pad_541, 541);
KV_AT(mousebuttons, 544);
KV_AT(display_height, 548);
KV_AT(display_width, 552);
KV_AT(message_line_mask, 556);
KV_AT(command_bar_mask, 560);
KV_AT(text_box_limit, 564);
KV_AT(display_arrow_scale, 568);
KV_AT(pad_569, 569);
KV_AT(dim_leading_zero, 570);
KV_AT(dim_trailing_zero, 572);
KV_AT(pad_574, 574);
KV_AT(cursor_style, 576);
KV_AT(selection_proximity, 580);
KV_AT(fullscreen_cursor, 584);
KV_AT(dtr_plot_format_map, 585);
KV_AT(standard_drive, 841);
KV_AT(standard_drive_end, 842);
KV_AT(standard_drive_part2, 843);
KV_AT(raster_path, 848);
KV_AT(access_path, 1104);
KV_AT(access_list, 1360);
KV_AT(standard_drive_part3, 1616);
KV_AT(max_external_model_count, 1624);
KV_AT(show_text_on_callpage, 1628);
KV_AT(erase_across_views, 1629);
KV_AT(overlay_mode, 1630);
KV_AT(offset_ellipse, 1631);
KV_AT(note_line_width, 1632);
KV_AT(copy_across_views, 1636);
KV_AT(box_display, 1637);
KV_AT(reserved_1638, 1638);
KV_AT(pad_1639, 1639);
#undef KV_AT

namespace {

// Every field wider than a byte, with its width; everything else is bytes and
// is copied as it stands.
struct Numeric {
    std::size_t offset;
    std::size_t size;  // 2 or 4 (a float goes by its bit pattern)
    std::size_t count;
};

#define KV_NUM(field, n) {offsetof(DefaultsRecord, field), sizeof(DefaultsRecord::field) / (n), (n)}
constexpr Numeric kNumeric[] = {
    KV_NUM(fixed_0, 1), KV_NUM(units_code, 1), KV_NUM(view_convention, 1),
    KV_NUM(grid_spacing, 1), KV_NUM(dot_radius, 1), KV_NUM(triangle_width, 1),
    KV_NUM(rectangle_width, 1), KV_NUM(rectangle_height, 1), KV_NUM(note_height, 1),
    KV_NUM(fixed_36, 1), KV_NUM(fixed_38, 1), KV_NUM(dim_standard, 1),
    KV_NUM(dim_text_height, 1), KV_NUM(dim_overshoot_length, 1), KV_NUM(dim_tail_length, 1),
    KV_NUM(flip_tolerance, 1), KV_NUM(gap_size, 1), KV_NUM(dim_dot_radius, 1),
    KV_NUM(gap_code, 1), KV_NUM(fixed_70, 1), KV_NUM(upi, 1), KV_NUM(fixed_76, 13),
    KV_NUM(note_width, 1), KV_NUM(plot_line_map_mode, 1), KV_NUM(plot_shift_x, 1),
    KV_NUM(plot_shift_y, 1), KV_NUM(note_horizontal_spacing, 1), KV_NUM(note_vertical_spacing, 1),
    KV_NUM(arrow_scale_mode, 1), KV_NUM(max_model_size, 1), KV_NUM(legacy_version, 1),
    KV_NUM(corner_file_flag, 1), KV_NUM(dim_base_space, 1), KV_NUM(dim_end_cond, 1),
    KV_NUM(dim_length_precision, 1), KV_NUM(dim_length_format, 1), KV_NUM(dim_angle_precision, 1),
    KV_NUM(dim_angle_format, 1), KV_NUM(csc_file_flag, 1), KV_NUM(plot_step_size, 1),
    KV_NUM(access_memory, 1), KV_NUM(balloon_flag, 1), KV_NUM(mainframe_compat, 1),
    KV_NUM(curve_quality, 1), KV_NUM(point_size, 1), KV_NUM(grid_size, 1),
    KV_NUM(mousebuttons, 1), KV_NUM(display_height, 1), KV_NUM(display_width, 1),
    KV_NUM(message_line_mask, 1), KV_NUM(command_bar_mask, 1), KV_NUM(text_box_limit, 1),
    KV_NUM(dim_leading_zero, 1), KV_NUM(dim_trailing_zero, 1), KV_NUM(cursor_style, 1),
    KV_NUM(selection_proximity, 1), KV_NUM(max_external_model_count, 1),
    KV_NUM(note_line_width, 1),
};
#undef KV_NUM

}  // namespace

void kvdtrdv_record_ToBytes(const DefaultsRecord& record, std::uint8_t* bytes) {
    std::memcpy(bytes, &record, kvdtrdv_record_size);
    const auto* host = reinterpret_cast<const std::uint8_t*>(&record);
    for (const Numeric& n : kNumeric) {
        for (std::size_t i = 0; i < n.count; ++i) {
            std::size_t at = n.offset + i * n.size;
            if (n.size == 2) {
                std::uint16_t v;
                std::memcpy(&v, host + at, 2);
                le::put16(bytes + at, v);
            } else {
                std::uint32_t v;
                std::memcpy(&v, host + at, 4);
                le::put32(bytes + at, v);
            }
        }
    }
}

void kvdtrdv_record_FromBytes(const std::uint8_t* bytes, DefaultsRecord& record) {
    std::memcpy(&record, bytes, kvdtrdv_record_size);
    auto* host = reinterpret_cast<std::uint8_t*>(&record);
    for (const Numeric& n : kNumeric) {
        for (std::size_t i = 0; i < n.count; ++i) {
            std::size_t at = n.offset + i * n.size;
            if (n.size == 2) {
                std::uint16_t v = le::u16(bytes + at);
                std::memcpy(host + at, &v, 2);
            } else {
                std::uint32_t v = le::u32(bytes + at);
                std::memcpy(host + at, &v, 4);
            }
        }
    }
}

std::string kvdtrdv_record_Text(const char* field, std::size_t width) {
    const char* end = static_cast<const char*>(std::memchr(field, 0, width));
    return std::string(field, end ? static_cast<std::size_t>(end - field) : width);
}

void kvdtrdv_record_SetText(char* field, std::size_t width, const char* text) {
    if (width == 0) return;
    std::size_t n = text ? std::min(std::strlen(text), width - 1) : 0;
    // memmove: the new text may be a piece of the field itself.
    if (n) std::memmove(field, text, n);
    std::memset(field + n, 0, width - n);
}

int kvdtrdv_builtin_defaults(DefaultsRecord* record) {
    if (!record) return 0;
    float upi = record->upi;
    // Only the sign bit set (or nothing) means "no unit yet": inches.
    if ((std::bit_cast<std::uint32_t>(upi) & 0x7fffffffu) == 0) upi = 1.0f;
    DefaultsRecord& r = *record;
    r = DefaultsRecord{};
    auto L = [upi](float inches) { return inches * upi; };
    auto text = [](char* field, std::size_t width, const char* value) {
        kvdtrdv_record_SetText(field, width, value);
    };

    r.fixed_0 = 126;
    std::memcpy(r.units_name, "inch", 4);  // the name the upi reader gives; no terminator
    r.units_code = 1;
    r.view_convention = 3;
    r.grid_spacing = L(0.3937f);
    r.dot_radius = L(0.03937f);
    r.triangle_width = L(0.314961f);
    r.rectangle_width = L(0.393701f);
    r.rectangle_height = L(0.19685f);
    r.note_height = L(0.164062f);
    r.fixed_36 = 2;
    r.fixed_38 = -3;
    r.dim_standard = 1;
    r.dim_text_height = L(0.164062f);
    r.dim_overshoot_length = L(0.09f);
    r.dim_tail_length = L(0.25f);
    r.flip_tolerance = L(0.39f);
    r.gap_size = L(0.1f);
    r.dim_dot_radius = L(0.05f);
    r.gap_code = 5;
    r.fixed_70 = 200;
    r.upi = upi;
    constexpr std::int16_t fixed76[13] = {0, 2, 63, 36, 0, 6930, 13860, 6693, 13372, 2329, 16168, 36, 63};
    std::copy(std::begin(fixed76), std::end(fixed76), r.fixed_76);
    r.note_width = L(0.117188f);
    r.plot_line_map_mode = 0;
    r.plot_shift_x = 0;
    r.plot_shift_y = 0;
    r.note_horizontal_spacing = L(0.164062f);
    r.note_vertical_spacing = L(0.246094f);
    r.arrow_scale_mode = 1;
    r.max_model_size = 65535;
    r.legacy_version = 0;
    r.corner_file_flag = 0;
    r.dim_base_space = L(0.31496f);
    r.dim_end_cond = 1;
    r.drawing_drive = '0';
    r.symbol_drive = '0';
    r.dim_length_precision = 2;
    r.dim_length_format = 0;
    r.dim_angle_precision = 3;
    r.dim_angle_format = 3;
    r.csc_file_flag = 0;
    r.plot_step_size = L(0.01f);
    r.access_memory = 0;
    r.balloon_flag = 0;
    r.mainframe_compat = 0;
    std::memcpy(r.drawing_id_fields[0].name, "PN", 2);
    r.drawing_id_fields[0].width = 16;
    std::memcpy(r.drawing_id_fields[1].name, "FN", 2);
    r.drawing_id_fields[1].width = 4;
    text(r.drawing_id_set_field, sizeof r.drawing_id_set_field, "PN");
    r.plot_format_drive = 'C';
    text(r.plot_format_group, sizeof r.plot_format_group, "sys");
    text(r.plot_format_user, sizeof r.plot_format_user, "format");
    r.curve_quality = 32.0f;
    r.performance = 0;
    // The style set in force; a name the style file does not list selects all
    // of its styles.
    text(r.panel_style_rc_file, sizeof r.panel_style_rc_file, "standard");
    text(r.hoops_picture, sizeof r.hoops_picture, "Obsolete");
    text(r.pointer_port, sizeof r.pointer_port, "NOTVALID");
    text(r.fkb_port, sizeof r.fkb_port, "NOFKB");
    r.fkb_sidebar_placement = 0;
    text(r.point_type, sizeof r.point_type, "@");
    r.point_size = 1.0f;
    text(r.grid_type, sizeof r.grid_type, "@");
    r.grid_size = 1.0f;
    r.fkb_sidebar_format = 0;
    r.mousebuttons = 3;
    r.display_height = 0;
    r.display_width = 0;
    r.message_line_mask = 7;
    r.command_bar_mask = 15;
    r.text_box_limit = 5;
    r.display_arrow_scale = 0;
    r.dim_leading_zero = 1;
    r.dim_trailing_zero = 1;
    r.cursor_style = 1;
    r.selection_proximity = 0;
    r.fullscreen_cursor = 0;
    text(r.dtr_plot_format_map, sizeof r.dtr_plot_format_map, "\\KVHOME\\PLFORM.TBL");
    r.standard_drive = 'C';
    text(r.raster_path, sizeof r.raster_path, "C:\\RASTER\\");
    text(r.access_path, sizeof r.access_path, "C:\\KVHOME\\");
    text(r.access_list, sizeof r.access_list, "C:\\KVHOME\\ACCESS.LST");
    r.max_external_model_count = 10000;
    r.show_text_on_callpage = 0;
    r.erase_across_views = 0;
    r.overlay_mode = 1;
    r.offset_ellipse = 0;
    r.note_line_width = 0;
    r.copy_across_views = 0;
    r.box_display = 0;
    return 0;
}

void kvdtrdv_record_Reset() {
    DEFAULTS = DefaultsRecord{};
    kvdtrdv_builtin_defaults(&DEFAULTS);
}
