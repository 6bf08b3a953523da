// defaults/record.h — the system defaults record: 1,640 bytes of drafting sizes,
// dimension styles, plotting, drives and paths, display and input settings.
//
// The layout is fixed: every subsystem reads the drafting program's instance
// DEFAULTS, the defaults form copies it whole, and the legacy binary profile is
// laid out by the same offsets. In memory the record is a plain struct (host
// order); where it meets a file it goes through kvdtrdv_record_ToBytes and
// kvdtrdv_record_FromBytes, which give the little-endian image.
//
// Text fields are NUL-terminated within their width, except units_name, which
// holds up to six letters without a terminator. Lengths are in drawing units;
// upi is the number of drawing units per inch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One entry of the drawing-identifier layout: a field name of up to two
// characters and its width; the first entry of width 0 ends the list.
struct DrawingIdEntry {
    char name[2];
    char name_end;        // terminator of a two-character name
    std::uint8_t width;
};
static_assert(sizeof(DrawingIdEntry) == 4);

inline constexpr int kvdtrdv_id_entries = 8;

struct DefaultsRecord {
    std::int16_t fixed_0;                 //   0 carried unchanged (126)
    char units_name[6];                   //   2 follows upi; no terminator
    std::int16_t units_code;              //   8 1 inch, 2 feet, 3 mm, 4 cm, 5 meter, 6 other
    std::int16_t view_convention;         //  10 1 first angle, 3 third angle
    float grid_spacing;                   //  12
    float dot_radius;                     //  16
    float triangle_width;                 //  20
    float rectangle_width;                //  24
    float rectangle_height;               //  28
    float note_height;                    //  32
    std::int16_t fixed_36;                //  36 carried unchanged
    std::int16_t fixed_38;                //  38 carried unchanged
    std::int16_t dim_standard;            //  40 1 to 6
    std::uint8_t pad_42[2];               //  42
    float dim_text_height;                //  44
    float dim_overshoot_length;           //  48
    float dim_tail_length;                //  52
    float flip_tolerance;                 //  56
    float gap_size;                       //  60
    float dim_dot_radius;                 //  64
    std::int16_t gap_code;                //  68 4 no gap, 5 subtract, 6 add
    std::int16_t fixed_70;                //  70 carried unchanged
    float upi;                            //  72 drawing units per inch
    std::int16_t fixed_76[13];            //  76 carried unchanged
    std::uint8_t pad_102[2];              // 102
    float note_width;                     // 104
    std::int16_t plot_line_map_mode;      // 108 1 WEIGHT, 0 COLOR
    std::uint8_t pad_110[2];              // 110
    float plot_shift_x;                   // 112
    float plot_shift_y;                   // 116
    float note_horizontal_spacing;        // 120
    float note_vertical_spacing;          // 124
    std::int16_t arrow_scale_mode;        // 128 1 SCALE, 0 NOSCALE
    std::uint16_t max_model_size;         // 130
    std::int16_t legacy_version;          // 132 version word of a legacy profile read
    std::int16_t corner_file_flag;        // 134 flag
    float dim_base_space;                 // 136
    std::int16_t dim_end_cond;            // 140 end-condition code
    char drawing_drive;                   // 142 A to Z, or '0' for the current drive
    char symbol_drive;                    // 143 as drawing_drive
    std::int16_t dim_length_precision;    // 144
    std::int16_t dim_length_format;       // 146 0 DECIMAL, 1 SLASH, 2 COMPACT
    std::int16_t dim_angle_precision;     // 148
    std::int16_t dim_angle_format;        // 150 3 MINUS, 4 DECIMAL
    std::int16_t csc_file_flag;           // 152 flag
    std::uint8_t pad_154[2];              // 154
    float plot_step_size;                 // 156
    std::int16_t access_memory;           // 160
    std::int16_t balloon_flag;            // 162 flag
    std::int16_t mainframe_compat;        // 164 flag
    char character_set_list[64];          // 166
    DrawingIdEntry drawing_id_fields[kvdtrdv_id_entries];  // 230
    char drawing_id_set_field[3];         // 262 name of one entry of drawing_id_fields
    char plot_format_drive;               // 265 plot_format_group_user: drive letter
    char plot_format_group[8];            // 266 plot_format_group_user: group
    char plot_format_user[18];            // 274 plot_format_group_user: user
    float curve_quality;                  // 292
    char performance;                     // 296 flag
    char panel_style_rc_file[64];         // 297
    char hoops_picture[64];               // 361
    char reserved_425[32];                // 425 carried unchanged
    char pointer_port[32];                // 457
    char fkb_port[32];                    // 489
    char fkb_sidebar_placement;           // 521 0 left, 1 right, 2 off, 3 top, 4 bottom
    char point_type[3];                   // 522 one marker character, or "[]"
    std::uint8_t pad_525[3];              // 525
    float point_size;                     // 528 1 to 32
    char grid_type[3];                    // 532 as point_type
    std::uint8_t pad_535;                 // 535
    float grid_size;                      // 536 1 to 32
    char fkb_sidebar_format;              // 540 0 text, 1 both, 2 iconic
    std::uint8_t pad_541[3];              // 541
    std::int32_t mousebuttons;            // 544
    float display_height;                 // 548
    float display_width;                  // 552
    std::int32_t message_line_mask;       // 556
    std::int32_t command_bar_mask;        // 560
    std::int32_t text_box_limit;          // 564
    char display_arrow_scale;             // 568 flag
    std::uint8_t pad_569;                 // 569
    std::int16_t dim_leading_zero;        // 570 flag
    std::int16_t dim_trailing_zero;       // 572 flag
    std::uint8_t pad_574[2];              // 574
    std::int32_t cursor_style;            // 576 0 to 3
    float selection_proximity;            // 580
    char fullscreen_cursor;               // 584 flag
    char dtr_plot_format_map[256];        // 585
    char standard_drive;                  // 841 drive letter
    char standard_drive_end;              // 842 terminator of the drive letter
    char standard_drive_part2[5];         // 843 second comma part of standard_drive
    char raster_path[256];                // 848
    char access_path[256];                // 1104
    char access_list[256];                // 1360
    char standard_drive_part3[8];         // 1616 third comma part of standard_drive
    std::int32_t max_external_model_count;  // 1624
    char show_text_on_callpage;           // 1628 flag
    char erase_across_views;              // 1629 flag
    char overlay_mode;                    // 1630 1 OVERLAY, 0 LAYERS
    char offset_ellipse;                  // 1631 1 ELLIPSE, 0 SPLINE
    float note_line_width;                // 1632
    char copy_across_views;               // 1636 flag
    char box_display;                     // 1637 flag: 1 On, 0 Off
    char reserved_1638;                   // 1638 carried unchanged
    std::uint8_t pad_1639;                // 1639
};

inline constexpr std::size_t kvdtrdv_record_size = 1640;
static_assert(sizeof(DefaultsRecord) == kvdtrdv_record_size);

// The drafting program's instance: filled at start-up, edited by the defaults
// form, read by every subsystem. This module owns it.
extern DefaultsRecord DEFAULTS;

extern "C" {
// Fills the record with the built-in values. The lengths are inch values times
// the record's current upi (1.0 when that is zero), so a record whose upi is
// 25.4 gets millimetre lengths; upi itself is kept. Returns 0.
int kvdtrdv_builtin_defaults(DefaultsRecord* record);
}

// DEFAULTS back to the built-in inch values, as start-up leaves it when there
// is no defaults file (tests).
void kvdtrdv_record_Reset();

// The record's little-endian image of 1,640 bytes, and back.
void kvdtrdv_record_ToBytes(const DefaultsRecord& record, std::uint8_t* bytes);
void kvdtrdv_record_FromBytes(const std::uint8_t* bytes, DefaultsRecord& record);

// A text field as a string: up to its first NUL, at most width characters.
std::string kvdtrdv_record_Text(const char* field, std::size_t width);

// Copies text into a field of width bytes: at most width - 1 characters, the
// rest of the field cleared.
void kvdtrdv_record_SetText(char* field, std::size_t width, const char* text);
