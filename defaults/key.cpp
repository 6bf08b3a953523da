// defaults/key.cpp — the keys of the defaults file: finding a key, storing and checking its
// value, formatting it for the writer.
#include "defaults/key.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "defaults/install.h"
#include "defaults/status.h"

namespace {

// How a value text becomes the field.
enum class Store : std::uint8_t {
    Upi, ViewConv, F32, F32Abs, F32Clamp, DimStandard, GapCode, LineMap, ArrowScale,
    Int16, Int32, Int32Abs, Flag, EndCond, Drive, StandardDrive, LengthFormat, AngleFormat,
    Text, TextBlanks, IdFields, IdSetField, GroupUser, Placement, SidebarFormat, Marker,
    Overlay, Ellipse, BoxDisplay,
};

// How the field becomes the written value.
enum class Write : std::uint8_t {
    Float, Int, UInt16, ViewConv, LineMap, ArrowScale, FlagNonZero, FlagOne, EndCond, Char,
    StandardDrive, LengthFormat, AngleFormat, Text, QuotedText, TextOrOmit, IdFields,
    IdSetField, GroupUser, Placement, SidebarFormat, Marker, Overlay, Ellipse, BoxDisplay,
};

// What the check accepts.
enum class Check : std::uint8_t {
    Any,             // every value
    Letters,         // first character one of letters
    Range,           // number within lo..hi
    LettersOrRange,  // either of the two
    EndWords,        // one of the nine end-condition words, whole
    Drive,           // A to Z or '0'
    Precision,       // 0 to 8 (decimal) or 10000
    OnOff,           // the words ON or OFF
};

constexpr double kHuge = std::numeric_limits<double>::infinity();

struct KeyRule {
    const char* key;
    std::size_t offset;  // of the field in the record
    std::size_t size;    // of the field in bytes (a text's width)
    Store store;
    Write write;
    Check check;
    const char* letters;  // Letters, LettersOrRange
    double lo, hi;        // Range: lo < v (loOpen) or lo <= v, and v <= hi
    bool loOpen;
    const char* rule;     // rule text of the check's message
    bool hoops;
};

#define KV_F(field) offsetof(DefaultsRecord, field), sizeof(DefaultsRecord::field)

constexpr const char* kLength = "> 0.0 and < 100000.0";
constexpr const char* kFlagYNO = "YES, NO, ON, or OFF";
constexpr const char* kFlagYN = "YES or NO";
constexpr const char* kDrive = "A-Z or 0 for the current drive";

#define KV_LENGTH(name, field) \
    {name, KV_F(field), Store::F32, Write::Float, Check::Range, "", 0, 1e5, true, kLength, false}
#define KV_FLAG(name, field, write, letters, rule) \
    {name, KV_F(field), Store::Flag, write, Check::Letters, letters, 0, 0, false, rule, false}
#define KV_TEXT(name, field, store, write) \
    {name, KV_F(field), store, write, Check::Any, "", 0, 0, false, "", false}

// The rows, in the order of the written file.
const KeyRule kKeys[] = {
    {"UPI", KV_F(upi), Store::Upi, Write::Float, Check::LettersOrRange, "IFMC", 0, kHuge, true,
     "INCHES, FEET, CM, MM, METERS or a positive number", false},
    {"VIEW_CONVENTION", KV_F(view_convention), Store::ViewConv, Write::ViewConv, Check::Letters,
     "13", 0, 0, false, "1ST or 3RD", false},
    KV_LENGTH("GRID_SPACING", grid_spacing),
    KV_LENGTH("DOT_RADIUS", dot_radius),
    KV_LENGTH("TRIANGLE_WIDTH", triangle_width),
    KV_LENGTH("RECTANGLE_HEIGHT", rectangle_height),
    KV_LENGTH("RECTANGLE_WIDTH", rectangle_width),
    KV_LENGTH("NOTE_HEIGHT", note_height),
    {"DIM_STANDARD", KV_F(dim_standard), Store::DimStandard, Write::Int, Check::LettersOrRange,
     "SJAI", 1, 6, false, ">= 1 and <= 6 or STAN., JIS, ISO, ISOE, ANSI, or IBM", false},
    KV_LENGTH("DIM_TEXT_HEIGHT", dim_text_height),
    KV_LENGTH("DIM_OVERSHOOT_LENGTH", dim_overshoot_length),
    KV_LENGTH("DIM_TAIL_LENGTH", dim_tail_length),
    KV_LENGTH("FLIP_TOLERANCE", flip_tolerance),
    KV_LENGTH("GAP_SIZE", gap_size),
    KV_LENGTH("DIM_DOT_RADIUS", dim_dot_radius),
    {"GAP_CODE", KV_F(gap_code), Store::GapCode, Write::Int, Check::LettersOrRange, "NSA", 4, 6,
     false, ">= 4 and <= 6 or NO GAP, SUBTRACT GAP, or ADD GAP", false},
    KV_LENGTH("NOTE_WIDTH", note_width),
    {"PLOT_LINE_MAP_MODE", KV_F(plot_line_map_mode), Store::LineMap, Write::LineMap,
     Check::Letters, "WC", 0, 0, false, "WEIGHT or COLOR", false},
    {"PLOT_SHIFT_X", KV_F(plot_shift_x), Store::F32, Write::Float, Check::Range, "", -1e5, 1e5,
     false, "> -100000.0 and < 100000.0", false},
    {"PLOT_SHIFT_Y", KV_F(plot_shift_y), Store::F32, Write::Float, Check::Range, "", -1e5, 1e5,
     false, "> -100000.0 and < 100000.0", false},
    {"PLOT_STEP_SIZE", KV_F(plot_step_size), Store::F32, Write::Float, Check::Range, "", 0.001,
     30, false, "> 0.001 and < 30", false},
    KV_LENGTH("NOTE_HORIZONTAL_SPACING", note_horizontal_spacing),
    KV_LENGTH("NOTE_VERTICAL_SPACING", note_vertical_spacing),
    {"ARROW_SCALE_MODE", KV_F(arrow_scale_mode), Store::ArrowScale, Write::ArrowScale,
     Check::Letters, "SN", 0, 0, false, "SCALE or NO SCALE", false},
    {"MAX_MODEL_SIZE", KV_F(max_model_size), Store::Int16, Write::UInt16, Check::Range, "", 1000,
     65535, false, ">= 1000 and <= 65535", false},
    KV_FLAG("CORNER_FILE_FLAG", corner_file_flag, Write::FlagNonZero, "YNO", kFlagYNO),
    KV_LENGTH("DIM_BASE_SPACE", dim_base_space),
    {"DIM_END_COND", KV_F(dim_end_cond), Store::EndCond, Write::EndCond, Check::EndWords, "", 0,
     0, false, "NONE,ARR.,45ARR.,60ARR.,DOT,DOTP.,SLASHP.,ANSIARR., or SLASH", false},
    {"DRAWING_DRIVE", KV_F(drawing_drive), Store::Drive, Write::Char, Check::Drive, "", 0, 0,
     false, kDrive, false},
    {"SYMBOL_DRIVE", KV_F(symbol_drive), Store::Drive, Write::Char, Check::Drive, "", 0, 0,
     false, kDrive, false},
    {"STANDARD_DRIVE", KV_F(standard_drive), Store::StandardDrive, Write::StandardDrive,
     Check::Drive, "", 0, 0, false, kDrive, false},
    {"DIM_LENGTH_PRECISION", KV_F(dim_length_precision), Store::Int16, Write::Int,
     Check::Precision, "", 0, 0, false, ">= 0 and <= %d", false},
    {"DIM_LENGTH_FORMAT", KV_F(dim_length_format), Store::LengthFormat, Write::LengthFormat,
     Check::Letters, "CMSD", 0, 0, false, "MINUS, COMPACT, SLASH, or DECIMAL", false},
    {"DIM_ANGLE_PRECISION", KV_F(dim_angle_precision), Store::Int16, Write::Int, Check::Range, "",
     -3, 8, false, ">= -3 and < 8", false},
    {"DIM_ANGLE_FORMAT", KV_F(dim_angle_format), Store::AngleFormat, Write::AngleFormat,
     Check::Letters, "MD", 0, 0, false, "MINUS or DECIMAL", false},
    KV_FLAG("CSC_FILE_FLAG", csc_file_flag, Write::FlagNonZero, "YNO", kFlagYNO),
    {"ACCESS_MEMORY", KV_F(access_memory), Store::Int16, Write::Int, Check::Range, "", 0, 16000,
     false, ">= 0 and <= 16000", false},
    KV_FLAG("BALLOON_FLAG", balloon_flag, Write::FlagNonZero, "YNO", kFlagYNO),
    KV_FLAG("MAINFRAME_COMPAT", mainframe_compat, Write::FlagNonZero, "YNO", kFlagYNO),
    KV_TEXT("RASTER_PATH", raster_path, Store::TextBlanks, Write::Text),
    KV_TEXT("ACCESS_PATH", access_path, Store::Text, Write::QuotedText),
    KV_TEXT("ACCESS_LIST", access_list, Store::Text, Write::Text),
    KV_FLAG("SHOW_TEXT_ON_CALLPAGE", show_text_on_callpage, Write::FlagNonZero, "YN", kFlagYN),
    {"MAX_EXTERNAL_MODEL_COUNT", KV_F(max_external_model_count), Store::Int32Abs, Write::Int,
     Check::Range, "", 10000, 32000, false, ">= 10000 and <= 32000", false},
    KV_TEXT("CHARACTER_SET_LIST", character_set_list, Store::Text, Write::TextOrOmit),
    {"DRAWING_ID_FIELDS", KV_F(drawing_id_fields), Store::IdFields, Write::IdFields, Check::Any,
     "", 0, 0, false, "", false},
    {"DRAWING_ID_SET_FIELD", KV_F(drawing_id_set_field), Store::IdSetField, Write::IdSetField,
     Check::Any, "", 0, 0, false, "", false},
    {"PLOT_FORMAT_GROUP_USER", offsetof(DefaultsRecord, plot_format_drive), 27, Store::GroupUser,
     Write::GroupUser, Check::Any, "", 0, 0, false, "", false},
    KV_TEXT("DTR_PLOT_FORMAT_MAP", dtr_plot_format_map, Store::Text, Write::Text),
    KV_FLAG("PERFORMANCE", performance, Write::FlagNonZero, "YNO", kFlagYNO),
    {"CURVE_QUALITY", KV_F(curve_quality), Store::F32, Write::Float, Check::Range, "", 4, 1024,
     false, "> 4. and < 1024", false},
    KV_TEXT("PANEL_STYLE_RC_FILE", panel_style_rc_file, Store::Text, Write::Text),
    KV_TEXT("POINTER_PORT", pointer_port, Store::Text, Write::Text),
    KV_TEXT("FKB_PORT", fkb_port, Store::Text, Write::Text),
    {"FKB_SIDEBAR_PLACEMENT", KV_F(fkb_sidebar_placement), Store::Placement, Write::Placement,
     Check::Letters, "RLOTB", 0, 0, false, "RIGHT, LEFT, TOP, BOTTOM, or OFF", false},
    {"FKB_SIDEBAR_FORMAT", KV_F(fkb_sidebar_format), Store::SidebarFormat, Write::SidebarFormat,
     Check::Letters, "TI", 0, 0, false, "TEXT, or ICONIC", false},
    {"POINT_TYPE", KV_F(point_type), Store::Marker, Write::Marker, Check::Letters, "SXPCDB", 0, 0,
     false, "STAR, X, PLUS, CIRCLE, DOT, or BOX", false},
    {"POINT_SIZE", KV_F(point_size), Store::F32Clamp, Write::Float, Check::Range, "", 1, 32,
     false, ">= 1 and <= 32", false},
    {"GRID_TYPE", KV_F(grid_type), Store::Marker, Write::Marker, Check::Letters, "SXPCDB", 0, 0,
     false, "STAR, X, PLUS, CIRCLE, DOT, or BOX", false},
    {"GRID_SIZE", KV_F(grid_size), Store::F32Clamp, Write::Float, Check::Range, "", 1, 32, false,
     ">= 1 and <= 32", false},
    {"DISPLAY_HEIGHT", KV_F(display_height), Store::F32Abs, Write::Float, Check::Range, "", 0,
     1e5, false, ">= 0.0 and < 100000.0", false},
    {"DISPLAY_WIDTH", KV_F(display_width), Store::F32Abs, Write::Float, Check::Range, "", 0, 1e5,
     false, ">= 0.0 and < 100000.0", false},
    {"MESSAGE_LINE_MASK", KV_F(message_line_mask), Store::Int32Abs, Write::Int, Check::Range, "",
     0, 1e5, true, kLength, false},
    {"COMMAND_BAR_MASK", KV_F(command_bar_mask), Store::Int32Abs, Write::Int, Check::Range, "", 0,
     1e5, true, kLength, false},
    {"TEXT_BOX_LIMIT", KV_F(text_box_limit), Store::Int32Abs, Write::Int, Check::Range, "", 0,
     1e5, true, kLength, false},
    KV_FLAG("DISPLAY_ARROW_SCALE", display_arrow_scale, Write::FlagOne, "YNO", kFlagYNO),
    KV_FLAG("DIM_LEADING_ZERO", dim_leading_zero, Write::FlagOne, "YN", kFlagYN),
    KV_FLAG("DIM_TRAILING_ZERO", dim_trailing_zero, Write::FlagOne, "YN", kFlagYN),
    {"CURSOR_STYLE", KV_F(cursor_style), Store::Int32, Write::Int, Check::Range, "", 0, 3, false,
     "> -1 and < 4", false},
    {"SELECTION_PROXIMITY", KV_F(selection_proximity), Store::F32, Write::Float, Check::Range, "",
     0, 100, true, "> 0.0 and < 100.0", false},
    KV_FLAG("FULLSCREEN_CURSOR", fullscreen_cursor, Write::FlagOne, "YNO", kFlagYNO),
    KV_FLAG("ERASE_ACROSS_VIEWS", erase_across_views, Write::FlagOne, "YN", kFlagYN),
    KV_FLAG("COPY_ACROSS_VIEWS", copy_across_views, Write::FlagOne, "YN", kFlagYN),
    {"OVERLAY_MODE", KV_F(overlay_mode), Store::Overlay, Write::Overlay, Check::Letters, "OL", 0,
     0, false, "OVERLAY or LAYERS", false},
    {"OFFSET_ELLIPSE", KV_F(offset_ellipse), Store::Ellipse, Write::Ellipse, Check::Letters, "ES",
     0, 0, false, "ELLIPSE or SPLINE", false},
    {"NOTE_LINE_WIDTH", KV_F(note_line_width), Store::F32Abs, Write::Float, Check::Range, "", 0,
     999, false, "> 0.0 and < 999.0", false},
    // The file writes On and Off, and storing reads a second letter N as on;
    // the check accepts exactly those two words, so that a checked value always
    // stores what it says (YES would store off).
    {"BOX_DISPLAY", KV_F(box_display), Store::BoxDisplay, Write::BoxDisplay, Check::OnOff, "", 0,
     0, false, "ON or OFF", false},
    {"HOOPS_PICTURE", KV_F(hoops_picture), Store::Text, Write::Text, Check::Any, "", 0, 0, false,
     "", true},
    {"MOUSEBUTTONS", KV_F(mousebuttons), Store::Int32Abs, Write::Int, Check::Range, "", 0, 1e5,
     true, kLength, true},
};

#undef KV_F
#undef KV_LENGTH
#undef KV_FLAG
#undef KV_TEXT

struct EndWord {
    std::int16_t code;
    const char* word;
};
const EndWord kEndWords[] = {{0, "NONE"},     {1, "ARROW"},      {3, "DOT"},
                             {9, "45ARROW"},  {11, "60ARROW"},   {13, "SLASHPLUS"},
                             {14, "DOTPLUS"}, {15, "SLASH"},     {17, "ANSIARROW"}};

struct Marker {
    char letter;        // first letter of the value that selects it
    const char* field;  // what the field holds
    const char* word;   // what the writer writes
};
const Marker kMarkers[] = {{'S', "*", "star"},   {'X', "X", "X"},   {'P', "+", "plus"},
                           {'C', "O", "circle"}, {'D', "@", "dot"}, {'B', "[]", "box"}};

constexpr std::size_t kWork = 256;  // the work area of a value: 255 characters

const KeyRule* findKey(const char* key) {
    if (!key) return nullptr;
    for (const KeyRule& k : kKeys)
        if (std::strcmp(k.key, key) == 0) return &k;
    return nullptr;
}

// The value upper-cased (letters a to z only), at most 255 characters.
std::string upperWork(const char* value) {
    std::string w;
    for (const char* p = value; *p && w.size() < kWork - 1; ++p)
        w += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    return w;
}

char first(const std::string& s) { return s.empty() ? '\0' : s[0]; }

std::uint8_t* bytesOf(DefaultsRecord& r, std::size_t offset) {
    return reinterpret_cast<std::uint8_t*>(&r) + offset;
}
const std::uint8_t* bytesOf(const DefaultsRecord& r, std::size_t offset) {
    return reinterpret_cast<const std::uint8_t*>(&r) + offset;
}
char* textOf(DefaultsRecord& r, const KeyRule& k) {
    return reinterpret_cast<char*>(bytesOf(r, k.offset));
}
std::string textOf(const DefaultsRecord& r, std::size_t offset, std::size_t width) {
    return kvdtrdv_record_Text(reinterpret_cast<const char*>(bytesOf(r, offset)), width);
}

// Truncation toward zero that never overflows.
std::int64_t truncated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.0e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.0e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// An integer field of 1, 2 or 4 bytes: 16-bit fields keep the low 16 bits,
// 32-bit fields are held to their range.
void setInt(DefaultsRecord& r, const KeyRule& k, std::int64_t v) {
    std::uint8_t* p = bytesOf(r, k.offset);
    if (k.size == 1) {
        auto b = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v));
        std::memcpy(p, &b, 1);
    } else if (k.size == 2) {
        auto h = static_cast<std::uint16_t>(static_cast<std::uint64_t>(v));
        std::memcpy(p, &h, 2);
    } else {
        auto w = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        std::memcpy(p, &w, 4);
    }
}

std::int64_t getInt(const DefaultsRecord& r, const KeyRule& k) {
    const std::uint8_t* p = bytesOf(r, k.offset);
    if (k.size == 1) {
        signed char c;
        std::memcpy(&c, p, 1);
        return c;
    }
    if (k.size == 2) {
        std::int16_t h;
        std::memcpy(&h, p, 2);
        return h;
    }
    std::int32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

void setFloat(DefaultsRecord& r, const KeyRule& k, double v) {
    auto f = static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    std::memcpy(bytesOf(r, k.offset), &f, 4);
}

float getFloat(const DefaultsRecord& r, const KeyRule& k) {
    float f;
    std::memcpy(&f, bytesOf(r, k.offset), 4);
    return f;
}

// A text cut at its first blank keeps no bytes after its end: what follows
// the terminator would differ from the same text read back.
void cutAtBlank(char* field, std::size_t width) {
    kvdtrdv_cut_at_blank(field);
    const std::size_t n = strnlen(field, width);
    std::memset(field + n, 0, width - n);
}

void setText(DefaultsRecord& r, const KeyRule& k, const char* value, bool cut) {
    char* field = textOf(r, k);
    kvdtrdv_record_SetText(field, k.size, value);
    if (cut) cutAtBlank(field, k.size);
}

// Copies text into a field of width bytes, cut at its first blank unless the
// blanks are kept.
void setPart(char* field, std::size_t width, const std::string& text, bool keepBlanks) {
    kvdtrdv_record_SetText(field, width, text.c_str());
    if (!keepBlanks) cutAtBlank(field, width);
}

std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = s.find(',', start);
        parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void storeUpi(DefaultsRecord& r, const std::string& upper, double number) {
    float upi;
    switch (first(upper)) {
    case 'I': upi = 1.0f; break;
    case 'F': upi = 1.0f / 12.0f; break;
    case 'C': upi = 2.54f; break;
    case 'M': upi = upper.compare(0, 2, "ME") == 0 ? 0.0254f : 25.4f; break;
    default: upi = static_cast<float>(std::clamp(number, -static_cast<double>(FLT_MAX),
                                                 static_cast<double>(FLT_MAX)));
    }
    r.upi = upi;
    struct Unit { double upi; const char* name; std::int16_t code; };
    constexpr Unit units[] = {{1, "inch", 1}, {0.08333, "feet", 2}, {25.4, "mm", 3},
                              {2.54, "cm", 4}, {0.0254, "meter", 5}};
    const char* name = "other";
    std::int16_t code = 6;
    for (const Unit& u : units) {
        if (std::fabs(upi - u.upi) < 0.00001) {
            name = u.name;
            code = u.code;
            break;
        }
    }
    std::memset(r.units_name, 0, sizeof r.units_name);
    std::memcpy(r.units_name, name, std::strlen(name));
    r.units_code = code;
}

// The list is "name,width" pairs, a name without a width ending it and pairs
// beyond the eighth ignored. A name is at most 2 printable characters; a width
// a whole number 1..255 (0 would end the list there). An empty value empties
// the list. A value that gives no entry, or a pair that is no entry, is
// refused: false, and the list stays as it was.
bool storeIdFields(DefaultsRecord& r, const std::string& upper) {
    if (trimmed(upper).empty()) {
        std::memset(r.drawing_id_fields, 0, sizeof r.drawing_id_fields);
        return true;  // with no entry the set field keeps its name
    }
    std::vector<std::string> parts = splitCommas(upper);
    DrawingIdEntry entries[kvdtrdv_id_entries] = {};
    std::size_t n = 0;
    for (std::size_t i = 0; n < kvdtrdv_id_entries && i + 1 < parts.size(); i += 2, ++n) {
        const std::string name = trimmed(trimmed(parts[i]).substr(0, 2));
        const std::string width = trimmed(parts[i + 1]);
        const double w = std::trunc(kvdtrdv_key_Decimal(width.c_str()));
        const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
        });
        if (name.empty() || !printable || width.empty() || !(w >= 1 && w <= 255)) return false;
        DrawingIdEntry& e = entries[n];
        std::memcpy(e.name, name.data(), name.size());
        e.width = static_cast<std::uint8_t>(w);
    }
    if (n == 0) return false;
    // Only the eight entries of the record are ever touched: a list of fewer
    // entries is ended by the first zero width and a full list needs no end
    // marker (a ninth entry would lie on top of drawing_id_set_field and the
    // plot-format drive letter).
    std::memcpy(r.drawing_id_fields, entries, sizeof entries);
    return true;
}

int entriesInUse(const DefaultsRecord& r) {
    int n = 0;
    while (n < kvdtrdv_id_entries && r.drawing_id_fields[n].width != 0) ++n;
    return n;
}

std::string entryName(const DrawingIdEntry& e) { return kvdtrdv_record_Text(e.name, 2); }

// The name drawing_id_set_field reads back as: its own when an entry in use
// has it, else the first entry's. With no entry in use there is nothing to
// resolve against and the name stays: an empty list written and read again
// keeps the record as it was.
std::string resolvedSetField(const DefaultsRecord& r, const std::string& name) {
    int used = entriesInUse(r);
    if (used == 0) return name;
    for (int i = 0; i < used; ++i)
        if (entryName(r.drawing_id_fields[i]) == name) return name;
    return entryName(r.drawing_id_fields[0]);
}

// A list read from a file resolves the set field kept in the record at once,
// as reading the list and the field written after it would: the record read
// never names a field the list does not have (and a write and a read keep it).
void resolveSetField(DefaultsRecord& r) {
    const std::string kept = kvdtrdv_record_Text(r.drawing_id_set_field, sizeof r.drawing_id_set_field);
    kvdtrdv_record_SetText(r.drawing_id_set_field, sizeof r.drawing_id_set_field, resolvedSetField(r, kept).c_str());
}

void storeIdSetField(DefaultsRecord& r, const std::string& upper) {
    std::string name = upper.substr(0, 2);
    std::string stored = resolvedSetField(r, name);
    // An empty name with an empty list names nothing, as it should.
    if (stored != name && !(name.empty() && entriesInUse(r) == 0))
        kvdtrdv_status_printf("WARNING: drawing id field with the name %s doesn't exist\n", upper.c_str());
    kvdtrdv_record_SetText(r.drawing_id_set_field, sizeof r.drawing_id_set_field, stored.c_str());
}

// standard_drive and plot_format_group_user: drive letter, then up to two texts.
void storeCommaList(DefaultsRecord& r, const char* value, bool standard, bool keepBlanks) {
    if (standard) {
        std::memset(r.standard_drive_part2, 0, sizeof r.standard_drive_part2);
        std::memset(r.standard_drive_part3, 0, sizeof r.standard_drive_part3);
    }
    std::string v(value);
    if (v.empty()) return;
    std::vector<std::string> parts = splitCommas(v);
    std::size_t lead = parts[0].find_first_not_of(' ');
    // An empty first part names no drive: the letter stays.
    if (lead != std::string::npos) {
        // A byte the writer cannot write as a letter is taken as it writes it.
        char letter = std::isgraph(static_cast<unsigned char>(parts[0][lead])) ? parts[0][lead] : 'C';
        if (standard) {
            r.standard_drive = letter;
            r.standard_drive_end = 0;
        } else {
            r.plot_format_drive = letter;
        }
    }
    if (parts.size() > 1) {
        if (standard) setPart(r.standard_drive_part2, sizeof r.standard_drive_part2, parts[1], keepBlanks);
        else setPart(r.plot_format_group, sizeof r.plot_format_group, parts[1], keepBlanks);
    }
    if (parts.size() > 2) {
        if (standard) setPart(r.standard_drive_part3, sizeof r.standard_drive_part3, parts[2], keepBlanks);
        else setPart(r.plot_format_user, sizeof r.plot_format_user, parts[2], keepBlanks);
    }
}

// Whether the key takes the value as a number: number fields always, the
// keys of letters or a number when the value starts with none of their letters.
bool takesNumber(const KeyRule& k, char c) {
    switch (k.store) {
    case Store::F32:
    case Store::F32Abs:
    case Store::F32Clamp:
    case Store::Int16:
    case Store::Int32:
    case Store::Int32Abs: return true;
    case Store::Upi:
    case Store::DimStandard:
    case Store::GapCode: return c == '\0' || std::strchr(k.letters, c) == nullptr;
    default: return false;
    }
}

// True when the text, blanks around it aside, is one number as the decimal
// conversion reads it and nothing else: a value cut inside its exponent
// ("1.5e"), a sign alone or a number with more after it is no number.
bool wholeNumber(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return false;
    const std::size_t end = text.find_last_not_of(" \t") + 1;
    std::size_t i = begin;
    if (text[i] == '+' || text[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    bool any = i > digits;
    if (i < end && text[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        any = any || i > fraction;
    }
    if (!any) return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponent = i;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == exponent) return false;
    }
    return i == end;
}

// Stores the value; false when the key's field cannot take it (left as it was).
// A quoted value keeps its blanks; an unquoted one ends at its first blank.
// Values from a file (fromFile) must be numbers whole where the key takes a
// number (elsewhere a text that does not begin with one is 0), and a list of
// drawing-id fields resolves the set field against it.
bool storeValue(const KeyRule& k, const char* value, bool quoted, DefaultsRecord& r, bool fromFile) {
    const std::string upper = upperWork(value);
    const double number = kvdtrdv_key_Decimal(value);
    const char c = first(upper);
    if (fromFile && takesNumber(k, c) && !wholeNumber(upper)) return false;
    switch (k.store) {
    case Store::Upi: storeUpi(r, upper, number); break;
    case Store::ViewConv: setInt(r, k, c == '1' ? 1 : 3); break;
    case Store::F32: setFloat(r, k, number); break;
    case Store::F32Abs: setFloat(r, k, std::fabs(number)); break;
    case Store::F32Clamp: setFloat(r, k, std::clamp(number, 1.0, 32.0)); break;
    case Store::DimStandard:
        if (c == 'S') setInt(r, k, 1);
        else if (c == 'J') setInt(r, k, 2);
        else if (upper.compare(0, 2, "IS") == 0) setInt(r, k, 3);
        else if (c == 'A') setInt(r, k, 5);
        else if (c == 'I') setInt(r, k, 6);
        else setInt(r, k, truncated(number));
        break;
    case Store::GapCode:
        if (c == 'N') setInt(r, k, 4);
        else if (c == 'S') setInt(r, k, 5);
        else if (c == 'A') setInt(r, k, 6);
        else setInt(r, k, truncated(number));
        break;
    case Store::LineMap: setInt(r, k, c == 'C' ? 0 : 1); break;
    case Store::ArrowScale: setInt(r, k, c == 'S' ? 1 : 0); break;
    case Store::Int16:
    case Store::Int32: setInt(r, k, truncated(number)); break;
    case Store::Int32Abs: setInt(r, k, truncated(std::fabs(number))); break;
    case Store::Flag: setInt(r, k, (c == 'Y' || c == 'O') ? 1 : 0); break;
    case Store::EndCond:
        for (const EndWord& w : kEndWords)
            if (upper == w.word) setInt(r, k, w.code);
        break;
    case Store::Drive:
        // A byte the writer cannot write as a letter is taken as it writes
        // it: the current drive.
        if (c) setInt(r, k, std::isgraph(static_cast<unsigned char>(c)) ? c : '0');
        break;
    case Store::StandardDrive: storeCommaList(r, value, true, quoted); break;
    case Store::LengthFormat: setInt(r, k, c == 'C' ? 2 : (c == 'M' || c == 'S') ? 1 : 0); break;
    case Store::AngleFormat: setInt(r, k, c == 'M' ? 3 : 4); break;
    case Store::Text: setText(r, k, value, !quoted); break;
    case Store::TextBlanks: setText(r, k, value, false); break;
    case Store::IdFields:
        if (!storeIdFields(r, upper)) return false;
        if (fromFile) resolveSetField(r);
        break;
    case Store::IdSetField: storeIdSetField(r, upper); break;
    case Store::GroupUser: storeCommaList(r, value, false, quoted); break;
    case Store::Placement:
        setInt(r, k, c == 'R' ? 1 : c == 'L' ? 0 : c == 'T' ? 3 : c == 'B' ? 4 : 2);
        break;
    case Store::SidebarFormat: setInt(r, k, c == 'T' ? 0 : c == 'I' ? 2 : 1); break;
    case Store::Marker:
        for (const Marker& m : kMarkers)
            if (c == m.letter) setText(r, k, m.field, false);
        break;
    case Store::Overlay: setInt(r, k, c == 'L' ? 0 : 1); break;
    case Store::Ellipse: setInt(r, k, c == 'E' ? 1 : 0); break;
    case Store::BoxDisplay: setInt(r, k, upper.size() > 1 && upper[1] == 'N' ? 1 : 0); break;
    }
    return true;
}

bool inRange(const KeyRule& k, double v) {
    bool above = k.loOpen ? v > k.lo : v >= k.lo;
    return above && v <= k.hi;
}

bool accepted(const KeyRule& k, const std::string& upper, double number,
              const DefaultsRecord* record, int& limit) {
    const char c = first(upper);
    const bool letter = c != '\0' && std::strchr(k.letters, c) != nullptr;
    switch (k.check) {
    case Check::Any: return true;
    case Check::Letters: return letter;
    case Check::Range: return inRange(k, number);
    case Check::LettersOrRange: return letter || inRange(k, number);
    case Check::EndWords:
        return std::any_of(std::begin(kEndWords), std::end(kEndWords),
                           [&](const EndWord& w) { return upper == w.word; });
    case Check::Drive: return (c >= 'A' && c <= 'Z') || c == '0';
    case Check::Precision:
        limit = (record && record->dim_length_format != 0) ? 10000 : 8;
        return number >= 0 && number <= limit;
    case Check::OnOff: return upper == "ON" || upper == "OFF";
    }
    return false;
}

std::string formatted(const char* format, double v) {
    char b[400];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

std::string formattedInt(std::int64_t v) { return std::to_string(v); }

// A real as six decimals, as the file has always held it, unless those lose
// the value (a small or a long one): then with the nine significant digits
// that read back as the same float.
std::string floatText(float v) {
    const std::string fixed = formatted("%f", v);
    if (static_cast<float>(kvdtrdv_key_Decimal(fixed.c_str())) == v || !std::isfinite(v)) return fixed;
    return formatted("%.9g", v);
}

bool isWordStart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '/' ||
           c == '\\';
}

// A text read back unquoted must start a word token, hold no separator and end
// without a blank (word tokens lose their trailing blanks); anything else, the
// empty text first of all, goes between quotes.
// A text as it stands between quotes: the characters the tokenizer treats
// specially there ('"', '[', ']') get a backslash, so the text reads back as
// it was, and control characters become blanks, so a value can never break
// its line and start a key of its own.
std::string quotedBody(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '"' || c == '[' || c == ']') out += '\\';
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
    return out;
}

std::string quoted(const std::string& text) {
    std::string out(1, '"');
    out += quotedBody(text);
    out += '"';
    return out;
}

std::string textValue(const std::string& text) {
    bool plain = !text.empty() && isWordStart(text[0]) &&
                 text.find_first_of(" =;,\"[]") == std::string::npos;
    for (char c : text) plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    return plain ? text : quoted(text);
}

std::string upperAscii(std::string s) {
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

}  // namespace

double kvdtrdv_key_Decimal(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    bool any = p > digits;
    if (*p == '.') {
        ++p;
        const char* frac = p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        any = any || p > frac;
    }
    if (!any) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            p = e;
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        }
    }
    std::string number(start, p);
    return std::strtod(number.c_str(), nullptr);
}

std::size_t kvdtrdv_key_Count() { return std::size(kKeys); }
const char* kvdtrdv_key_Name(std::size_t index) {
    return index < std::size(kKeys) ? kKeys[index].key : nullptr;
}
bool kvdtrdv_key_InHoops(std::size_t index) {
    return index < std::size(kKeys) && kKeys[index].hoops;
}

bool kvdtrdv_key_Format(std::size_t index, const DefaultsRecord& r, std::string& value) {
    if (index >= std::size(kKeys)) return false;
    const KeyRule& k = kKeys[index];
    const std::int64_t i = k.size <= 4 ? getInt(r, k) : 0;
    switch (k.write) {
    case Write::Float: value = floatText(getFloat(r, k)); break;
    case Write::Int: value = formattedInt(i); break;
    case Write::UInt16: value = formattedInt(static_cast<std::uint16_t>(i)); break;
    case Write::ViewConv: value = i == 1 ? "1ST" : "3RD"; break;
    case Write::LineMap: value = i == 1 ? "WEIGHT" : "COLOR"; break;
    case Write::ArrowScale: value = i == 1 ? "SCALE" : "NOSCALE"; break;
    case Write::FlagNonZero: value = i != 0 ? "YES" : "NO"; break;
    case Write::FlagOne: value = i == 1 ? "YES" : "NO"; break;
    case Write::EndCond:
        // A code outside the nine words is written as an empty value, which
        // leaves the field as it is when read.
        value = "\"\"";
        for (const EndWord& w : kEndWords)
            if (i == w.code) value = w.word;
        break;
    case Write::Char: {
        char c = static_cast<char>(i);
        // A drive byte that is no printable letter would put a control
        // character into the file; it reads back as the current drive. A
        // mark that starts no word ('?', '"') goes between quotes.
        value = textValue(std::string(1, std::isgraph(static_cast<unsigned char>(c)) ? c : '0'));
        break;
    }
    case Write::StandardDrive: {
        std::string part2 = kvdtrdv_record_Text(r.standard_drive_part2, sizeof r.standard_drive_part2);
        std::string part3 = kvdtrdv_record_Text(r.standard_drive_part3, sizeof r.standard_drive_part3);
        char letter = std::isgraph(static_cast<unsigned char>(r.standard_drive)) ? r.standard_drive : 'C';
        value = "\"" + quotedBody(std::string(1, letter));
        // The third part follows only a second one.
        if (!part2.empty()) {
            value += "," + quotedBody(part2);
            if (!part3.empty()) value += "," + quotedBody(part3);
        }
        value += "\"";
        break;
    }
    case Write::LengthFormat: value = i == 1 ? "SLASH" : i == 2 ? "COMPACT" : "DECIMAL"; break;
    case Write::AngleFormat: value = i == 4 ? "DECIMAL" : "MINUS"; break;
    case Write::Text: value = textValue(textOf(r, k.offset, k.size)); break;
    case Write::QuotedText: value = quoted(textOf(r, k.offset, k.size)); break;
    case Write::TextOrOmit: {
        std::string t = textOf(r, k.offset, k.size);
        if (t.empty()) return false;
        value = textValue(t);
        break;
    }
    case Write::IdFields: {
        // An empty list is written as "", which reads back empty; left out,
        // the next read would keep the list the record held before.
        int used = entriesInUse(r);
        std::string v;
        for (int n = 0; n < used; ++n) {
            char b[16];
            std::snprintf(b, sizeof b, "%2s,%2d,", entryName(r.drawing_id_fields[n]).c_str(),
                          r.drawing_id_fields[n].width);
            v += b;
        }
        if (!v.empty()) v.pop_back();
        value = quoted(upperAscii(v));
        break;
    }
    case Write::IdSetField:
        // Written as the reader will resolve it against the list written before it.
        value = textValue(upperAscii(resolvedSetField(r, textOf(r, k.offset, sizeof r.drawing_id_set_field))));
        break;
    case Write::GroupUser: {
        char letter = std::isgraph(static_cast<unsigned char>(r.plot_format_drive)) ? r.plot_format_drive : 'C';
        value = "\"" + quotedBody(std::string(1, letter)) + "," +
                quotedBody(kvdtrdv_record_Text(r.plot_format_group, sizeof r.plot_format_group)) + "," +
                quotedBody(kvdtrdv_record_Text(r.plot_format_user, sizeof r.plot_format_user)) + "\"";
        break;
    }
    case Write::Placement: {
        constexpr const char* words[] = {"left", "right", "off", "top", "bottom"};
        value = (i >= 0 && i <= 4) ? words[i] : "off";
        break;
    }
    case Write::SidebarFormat: value = i == 0 ? "text" : i == 2 ? "iconic" : "both"; break;
    case Write::Marker: {
        // A marker outside the six is written empty and left as it is when read.
        std::string t = textOf(r, k.offset, k.size);
        value = "\"\"";
        for (const Marker& m : kMarkers)
            if (t == m.field) value = m.word;
        break;
    }
    case Write::Overlay: value = i == 1 ? "OVERLAY" : "LAYERS"; break;
    case Write::Ellipse: value = i == 1 ? "ELLIPSE" : "SPLINE"; break;
    case Write::BoxDisplay: value = i != 0 ? "On" : "Off"; break;
    }
    return true;
}

int kvdtrdv_parse_key(int mode, const char* key, const char* value, DefaultsRecord* record) {
    const KeyRule* k = findKey(key);
    if (!k) return -1;
    if (mode != 1) return 0;
    if (!record) return -1;
    storeValue(*k, value ? value : "", false, *record, false);
    return 0;
}

int kvdtrdv_key_Store(const char* key, const char* value, bool quoted, DefaultsRecord* record) {
    const KeyRule* k = findKey(key);
    if (!k || !record) return -1;
    // Control characters become blanks, as the writer writes them: the record
    // holds only what a write and a read give back.
    std::string text = value ? value : "";
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return storeValue(*k, text.c_str(), quoted, *record, true) ? 0 : 1;
}

int kvdtrdv_check_value(const char* key, const char* value, char* message,
                        const DefaultsRecord* record) {
    constexpr std::size_t kMessage = 512;
    const KeyRule* k = findKey(key);
    if (!k) {
        if (message) std::snprintf(message, kMessage, "field %s not supported", key ? key : "");
        return -1;
    }
    if (!value) value = "";
    int limit = 0;
    if (accepted(*k, upperWork(value), kvdtrdv_key_Decimal(value), record, limit)) return 0;
    if (message) {
        char rule[128];
        if (k->check == Check::Precision) std::snprintf(rule, sizeof rule, k->rule, limit);
        else std::snprintf(rule, sizeof rule, "%s", k->rule);
        std::snprintf(message, kMessage, "%s: value %.255s must be %s", key, value, rule);
    }
    return -1;
}
