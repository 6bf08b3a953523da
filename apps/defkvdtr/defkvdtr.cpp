// The defaults editor plug-in: one dialog window showing part of the defaults
// record, filled from the defaults file of the installation drive and written
// back when the host closes it.
#include "apps/defkvdtr/defkvdtr.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "defaults/file.h"
#include "defaults/install.h"
#include "defaults/key.h"
#include "defaults/record.h"
#include "platform/cfgutil.h"
#include "platform/path.h"
#include "platform/uifrm.h"

namespace {

// Shows fields of a defaults record in a dialog window, takes the operator's edits back into the
// record and writes it to a drive's defaults file. kvdtrdv_main must run first: it finds the
// window, notes it in the context and fills it. One table, kControls, drives both directions:
// fillDialog goes from record to controls, closeCallback compares or stores the other way. The
// record, drive list and unsaved mark are shared by every context in the process. While a
// context's window_id is 0, rereading, resetting and closing do nothing.
struct EditorState {
    int resource = -1;       // dialog resources, loaded once per process
    DefaultsRecord record{}; // what the dialog edits
    DriveList drives{};
    bool unsaved = false;    // the record holds values a failed save did not write
};

// The state is a function-local static, created on first use and kept until the process ends. Two
// contexts therefore edit the same record, and filling one window replaces the values the other
// would compare against.
EditorState& editor() {
    static EditorState s;
    return s;
}

// Only the low byte of the context's drive value is the letter: 0x0143 gives 0x43, 'C'.
char driveOf(const DefaultsEditorContext* c) { return static_cast<char>(c->drive & 0xFF); }

// Controls of the editor window.
enum class Ctl { length, count, toggle, toggleOne, standard, gap, endCond, lengthFormat,
                 angleFormat, idFields, idSetField, symbolDrive, drawingDrive };

struct Control {
    int id;
    // Selects the branch in both fillDialog and closeCallback, so a new kind needs a case in each.
    // toggle shows any non-zero field as on, toggleOne only the value 1.
    Ctl kind;
    // The field's type must fit the kind, as it is reached by raw offset: a float for length, 16
    // bits for the standard, gap, end-condition and format lists, one character for the drive
    // lists.
    std::size_t offset;  // of the field
};

#define KV_AT(field) offsetof(DefaultsRecord, field)
// Rows are handled from top to bottom, and a comparison ends at the first row that differs. The
// count rows do not use their offset: control 11 is tied to max_model_size by its number and any
// other count control to max_external_model_count, so another count row needs its own branch in
// fillDialog and closeCallback.
const Control kControls[] = {
    {25, Ctl::length, KV_AT(dot_radius)},
    {26, Ctl::length, KV_AT(triangle_width)},
    {27, Ctl::length, KV_AT(rectangle_height)},
    {28, Ctl::length, KV_AT(rectangle_width)},
    {66, Ctl::length, KV_AT(note_height)},
    {38, Ctl::standard, KV_AT(dim_standard)},
    {56, Ctl::length, KV_AT(dim_text_height)},
    {57, Ctl::length, KV_AT(dim_overshoot_length)},
    {58, Ctl::length, KV_AT(dim_tail_length)},
    {59, Ctl::length, KV_AT(flip_tolerance)},
    {60, Ctl::length, KV_AT(gap_size)},
    {61, Ctl::length, KV_AT(dim_dot_radius)},
    {40, Ctl::gap, KV_AT(gap_code)},
    {68, Ctl::length, KV_AT(note_width)},
    {94, Ctl::length, KV_AT(note_horizontal_spacing)},
    {31, Ctl::length, KV_AT(note_vertical_spacing)},
    {16, Ctl::toggle, KV_AT(display_arrow_scale)},
    {11, Ctl::count, KV_AT(max_model_size)},
    {62, Ctl::length, KV_AT(dim_base_space)},
    {39, Ctl::endCond, KV_AT(dim_end_cond)},
    {41, Ctl::lengthFormat, KV_AT(dim_length_format)},
    {42, Ctl::angleFormat, KV_AT(dim_angle_format)},
    {5, Ctl::toggleOne, KV_AT(show_text_on_callpage)},
    {12, Ctl::count, KV_AT(max_external_model_count)},
    {13, Ctl::idFields, KV_AT(drawing_id_fields)},
    {14, Ctl::idSetField, KV_AT(drawing_id_set_field)},
    {18, Ctl::toggleOne, KV_AT(balloon_flag)},
    {54, Ctl::toggle, KV_AT(dim_leading_zero)},
    {55, Ctl::toggle, KV_AT(dim_trailing_zero)},
    {19, Ctl::symbolDrive, KV_AT(symbol_drive)},
    {52, Ctl::drawingDrive, KV_AT(drawing_drive)},
};
#undef KV_AT

// The end-condition list, by position.
constexpr std::int16_t kEndCodes[] = {0, 1, 9, 11, 3, 14, 13, 17, 15};

// The reference points into the record itself, so assigning through it changes the field. Only
// offsets of float fields may be passed, as in the length rows.
float& floatAt(DefaultsRecord& r, std::size_t offset) {
    return *reinterpret_cast<float*>(reinterpret_cast<char*>(&r) + offset);
}

// Toggles and flags of the table are one- or two-byte fields.
int flagAt(const DefaultsRecord& r, std::size_t offset) {
    if (offset == offsetof(DefaultsRecord, display_arrow_scale) ||
        offset == offsetof(DefaultsRecord, show_text_on_callpage))
        return reinterpret_cast<const char*>(&r)[offset];
    std::int16_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, 2);
    return v;
}

// Writes the same width that flagAt reads. A one-byte flag missing from this test would be written
// as two bytes and overwrite the byte after it; such a field has to be added to both functions.
void setFlagAt(DefaultsRecord& r, std::size_t offset, int on) {
    if (offset == offsetof(DefaultsRecord, display_arrow_scale) ||
        offset == offsetof(DefaultsRecord, show_text_on_callpage)) {
        reinterpret_cast<char*>(&r)[offset] = static_cast<char>(on);
        return;
    }
    auto v = static_cast<std::int16_t>(on);
    std::memcpy(reinterpret_cast<char*>(&r) + offset, &v, 2);
}

std::string fmtFloat(float v) {
    char b[64];
    std::snprintf(b, sizeof b, "%f", v);
    return b;
}

// Builds the text that parseIdFields takes apart again. Names and widths are padded to two places,
// so the entries AB of width 8 and C of width 12 give "AB, 8, C,12". The first entry of width 0
// ends the list; a full list has no such entry and ends at the array's bound.
std::string idFieldsText(const DefaultsRecord& r) {
    std::string text;
    for (int i = 0; i < kvdtrdv_id_entries && r.drawing_id_fields[i].width != 0; ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%2s,%2d", kvdtrdv_record_Text(r.drawing_id_fields[i].name, 2).c_str(),
                      r.drawing_id_fields[i].width);
        if (!text.empty()) text += ',';
        text += b;
    }
    return text;
}

struct IdEntry {
    std::string name;
    int width;
};

// Strips spaces only, at both ends. Text made up of nothing but spaces gives an empty string,
// which is tested first because there is no first character to count from.
std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The operator's text of control 13 read as pairs "name,width"; a name left
// without a width is dropped.
std::vector<IdEntry> parseIdFields(const std::string& text) {
    std::vector<IdEntry> entries;
    std::size_t p = 0;
    while (entries.size() < static_cast<std::size_t>(kvdtrdv_id_entries)) {
        // Each round takes one name and one width. With "AB, 8,CD" the first round yields AB and 8
        // and moves p to "CD"; the second finds no comma there and stops, so CD is left out.
        std::size_t comma = text.find(',', p);
        if (comma == std::string::npos) break;
        // Trimming comes before the cut to two characters; otherwise the padded " C" would lose
        // its place to the space, and " AB" would become " A".
        IdEntry e{trimmed(text.substr(p, comma - p)).substr(0, 2), 0};
        std::size_t next = text.find(',', comma + 1);
        e.width = std::atoi(text.substr(comma + 1, next == std::string::npos ? std::string::npos
                                                                              : next - comma - 1).c_str());
        entries.push_back(e);
        if (next == std::string::npos) break;
        p = next + 1;
    }
    return entries;
}

int entriesInUse(const DefaultsRecord& r) {
    int n = 0;
    while (n < kvdtrdv_id_entries && r.drawing_id_fields[n].width != 0) ++n;
    return n;
}

// A failed read looks the same as an empty control. closeCallback skips empty texts, so in both
// cases the record's value stays.
std::string text(int win, int id) {
    char b[256];
    if (UI_uiapi_GetAttrText(win, id, UI_ATTR_TEXT, b, sizeof b) != 0) return "";
    return b;
}

// Gives -1 when the list cannot be read; closeCallback then leaves the field alone.
int listPosition(int win, int id) {
    int pos = -1, count = 0;
    if (UI_uiapi_ListGetInfo(win, id, &pos, &count) != 0) return -1;
    return pos;
}

int listCount(int win, int id) {
    int pos = -1, count = 0;
    UI_uiapi_ListGetInfo(win, id, &pos, &count);
    return count;
}

// The position a list control shows for the record's field.
int shownPosition(const DefaultsRecord& r, const DriveList& drives, Ctl kind) {
    // closeCallback uses this same mapping to see whether a list was moved, so it must match what
    // fillDialog displayed. Values outside a list fall back to a fixed entry: a gap_code of 6
    // gives position 2, while 9 gives position 1, the entry for code 5. An end condition of 11 is
    // found at position 3, and an unknown one gives position 1.
    switch (kind) {
    case Ctl::standard: return r.dim_standard >= 1 && r.dim_standard <= 6 ? r.dim_standard - 1 : 0;
    case Ctl::gap: return r.gap_code >= 4 && r.gap_code <= 6 ? r.gap_code - 4 : 1;
    case Ctl::endCond: {
        int pos = 1;
        for (int i = 0; i < 9; ++i)
            if (kEndCodes[i] == r.dim_end_cond) pos = i;
        return pos;
    }
    case Ctl::lengthFormat: return r.dim_length_format >= 0 && r.dim_length_format <= 2 ? r.dim_length_format : 0;
    case Ctl::angleFormat: return r.dim_angle_format == 3 ? 0 : 1;
    case Ctl::symbolDrive:
    case Ctl::drawingDrive: {
        const char field = kind == Ctl::symbolDrive ? r.symbol_drive : r.drawing_drive;
        // The character '0' stands for the "Current" entry, which fillDialog adds after the drive
        // letters. With three drives at positions 0 to 2 it is position 3.
        if (kind == Ctl::drawingDrive && field == '0') return drives.count;
        for (int i = 0; i < drives.count; ++i)
            if (drives.letters[i] == field) return i;
        return 0;
    }
    default: return -1;
    }
}

void setList(int win, int id, int position) {
    UI_uiapi_ListSetPosition(win, id, position);
    UI_uiapi_ListSelectItems(win, id, position);
}

// Runs fn with the current directory at "<drive>:\KVHOME", then goes back.
// False when that directory cannot be entered.
template <typename Fn>
bool inKvhome(char drive, Fn fn) {
    char dir[16];
    std::snprintf(dir, sizeof dir, "%c:\\KVHOME", drive);
    std::string native;
    std::vector<char> cwd(1024);
    // The current directory belongs to the whole process, so it is saved before anything changes.
    // If it cannot be read, or its path does not fit the 1024 bytes, fn is not run, since there
    // would be no way back.
    if (!::getcwd(cwd.data(), cwd.size())) return false;
    if (PF_path_ToNative(dir, native) != 0 || ::chdir(native.c_str()) != 0) return false;
    fn();
    if (::chdir(cwd.data()) != 0) {
        // The host's directory is gone; nothing better to go back to.
    }
    // True means only that fn ran. Whether its work succeeded has to come out through what fn
    // captures, as rc does in closeCallback.
    return true;
}

std::string kvhomeFile(char drive) {
    char p[32];
    std::snprintf(p, sizeof p, "%c:/kvhome/kvdtr.sys", drive);
    return p;
}

// Replaces the whole record and then every control in the table, so edits not yet stored are lost.
// Mode 1 reads the drive's file; any other mode takes the built-in values.
void fillDialog(DefaultsEditorContext* ctx, int mode) {
    EditorState& s = editor();
    DefaultsRecord& r = s.record;
    const char drive = driveOf(ctx);
    if (mode == 1) {
        char path[256] = {};
        bool entered = inKvhome(drive, [&] { kvdtrdv_read_defaults(drive, path, &r); });
        if (!entered) {
            // Read the drive's file by name, not a file of the host's directory.
            kvdtrdv_builtin_defaults(&r);
            std::snprintf(path, sizeof path, "%s", kvhomeFile(drive).c_str());
            kvdtrdv_read_section(1, drive, path, &r);
        }
    } else {
        kvdtrdv_builtin_defaults(&r);
    }
    // The record has just been replaced, so values left over from a failed save no longer exist
    // and closing need not ask about them.
    s.unsaved = false;
    const int win = ctx->window_id;
    // The drives are fetched before the loop because shownPosition searches this list, and
    // closeCallback later turns positions back into letters with the same copy.
    defdrive_get_drives(&s.drives);
    for (const Control& c : kControls) {
        switch (c.kind) {
        case Ctl::length:
            UI_uiapi_SetAttrText(win, c.id, UI_ATTR_TEXT, fmtFloat(floatAt(r, c.offset)).c_str());
            break;
        case Ctl::count: {
            long v = c.id == 11 ? static_cast<long>(r.max_model_size) : static_cast<long>(r.max_external_model_count);
            UI_uiapi_SetAttrText(win, c.id, UI_ATTR_TEXT, std::to_string(v).c_str());
            break;
        }
        case Ctl::toggle:
            UI_uiapi_SetAttr(win, c.id, UI_ATTR_STATE, flagAt(r, c.offset) != 0 ? 1 : 0);
            break;
        case Ctl::toggleOne:
            UI_uiapi_SetAttr(win, c.id, UI_ATTR_STATE, flagAt(r, c.offset) == 1 ? 1 : 0);
            break;
        case Ctl::standard:
        case Ctl::gap:
        case Ctl::endCond:
        case Ctl::lengthFormat:
        case Ctl::angleFormat: setList(win, c.id, shownPosition(r, s.drives, c.kind)); break;
        case Ctl::idFields: UI_uiapi_SetAttrText(win, c.id, UI_ATTR_TEXT, idFieldsText(r).c_str()); break;
        case Ctl::idSetField:
            UI_uiapi_SetAttrText(win, c.id, UI_ATTR_TEXT,
                                 kvdtrdv_record_Text(r.drawing_id_set_field, sizeof r.drawing_id_set_field).c_str());
            break;
        case Ctl::symbolDrive:
        case Ctl::drawingDrive: {
            const bool drawing = c.kind == Ctl::drawingDrive;
            // The window can be filled many times, so the old items go first; otherwise the
            // letters would pile up and positions would no longer match s.drives.
            UI_uiapi_ListDeleteItems(win, c.id);
            for (int i = 0; i < s.drives.count; ++i) {
                char letter[2] = {s.drives.letters[i], 0};
                const char* item = letter;
                UI_uiapi_ListAddItems(win, c.id, &item, 1);
            }
            if (drawing) {
                const char* current = "Current";
                UI_uiapi_ListAddItems(win, c.id, &current, 1);
            }
            const int pos = shownPosition(r, s.drives, c.kind);
            setList(win, c.id, pos);
            break;
        }
        }
    }
}

// Type 5: 1 when a control differs from the record. Other types: stores the
// controls; type 4 also writes the file (0 written, 1 not written).
int closeCallback(int type, void* context) {
    auto* ctx = static_cast<DefaultsEditorContext*>(context);
    EditorState& s = editor();
    DefaultsRecord& r = s.record;
    const int win = ctx->window_id;
    const bool compare = type == 5;
    // After a failed save the controls equal the record, but the file does
    // not hold them: closing must still ask, or the changes are lost.
    if (compare && s.unsaved) return 1;
    for (const Control& c : kControls) {
        char* base = reinterpret_cast<char*>(&r) + c.offset;
        switch (c.kind) {
        case Ctl::length: {
            std::string t = text(win, c.id);
            if (t.empty()) break;  // an empty field leaves its value
            double v = kvdtrdv_key_Decimal(t.c_str());
            if (compare) {
                // The control shows six decimals, so the text read back can differ slightly from
                // the float behind it: 0.1f is about 0.1000000015 but shows as 0.100000. The
                // tolerance keeps an untouched field from counting as changed.
                if (std::fabs(v - floatAt(r, c.offset)) >= 0.00001) return 1;
            } else {
                floatAt(r, c.offset) = static_cast<float>(v);
            }
            break;
        }
        case Ctl::count: {
            std::string t = text(win, c.id);
            if (t.empty()) break;
            long v = std::atol(t.c_str());
            if (c.id == 11) {
                // The number is reduced to the field's 16 bits before both the comparison and the
                // store, so the two passes judge the same value: 65540 becomes 4 in each.
                auto u = static_cast<std::uint16_t>(static_cast<unsigned long>(v));
                if (compare && u != r.max_model_size) return 1;
                if (!compare) r.max_model_size = u;
            } else {
                auto i = static_cast<std::int32_t>(v);
                if (compare && i != r.max_external_model_count) return 1;
                if (!compare) r.max_external_model_count = i;
            }
            break;
        }
        case Ctl::toggle:
        case Ctl::toggleOne: {
            int on = 0;
            UI_uiapi_GetAttr(win, c.id, UI_ATTR_STATE, &on);
            on = on != 0;
            int field = flagAt(r, c.offset);
            // Repeats the rule by which fillDialog set the control. A field of 2 shows as on for
            // toggle and off for toggleOne, so comparing the raw field with the control would
            // report a change nobody made.
            int shown = c.kind == Ctl::toggle ? field != 0 : field == 1;
            if (compare && on != shown) return 1;
            if (!compare) setFlagAt(r, c.offset, on);
            break;
        }
        case Ctl::standard:
        case Ctl::gap:
        case Ctl::endCond:
        case Ctl::lengthFormat:
        case Ctl::angleFormat: {
            // A list counts as changed only when the operator moved it from
            // the position its field shows: a field that no entry shows
            // (gap_code 3, say) is kept, not replaced by the entry shown.
            int pos = listPosition(win, c.id);
            if (pos < 0 || pos == shownPosition(r, s.drives, c.kind)) break;
            std::int16_t v;
            // This chain is the inverse of shownPosition, and the two must change together.
            // Position 0 of the standard list stores 1, position 2 of the gap list stores 6, and
            // positions 0 and 1 of the angle list store 3 and 4.
            if (c.kind == Ctl::standard) v = static_cast<std::int16_t>(pos + 1);
            else if (c.kind == Ctl::gap) v = static_cast<std::int16_t>(pos + 4);
            else if (c.kind == Ctl::endCond) {
                // kEndCodes has nine entries, so 8 is the last position that may index it.
                if (pos > 8) break;
                v = kEndCodes[pos];
            } else if (c.kind == Ctl::lengthFormat) v = static_cast<std::int16_t>(pos);
            else if (pos == 0 || pos == 1) v = pos == 0 ? 3 : 4;
            else break;
            std::int16_t field;
            std::memcpy(&field, base, 2);
            if (compare && v != field) return 1;
            if (!compare) std::memcpy(base, &v, 2);
            break;
        }
        case Ctl::symbolDrive:
        case Ctl::drawingDrive: {
            int pos = listPosition(win, c.id);
            if (pos < 0 || pos == shownPosition(r, s.drives, c.kind)) break;
            char letter;
            // "Current" is the last item of the drawing list and has no letter in s.drives, so it
            // is recognised by the item count before the letters are looked up. With drives C and
            // D the list has three items, and position 2 stores '0'.
            if (c.kind == Ctl::drawingDrive && pos == listCount(win, c.id) - 1) letter = '0';
            else if (pos < s.drives.count) letter = s.drives.letters[pos];
            else break;
            if (compare && letter != *base) return 1;
            if (!compare) *base = letter;
            break;
        }
        case Ctl::idFields: {
            std::string t = text(win, c.id);
            if (t.empty()) break;
            std::vector<IdEntry> entries = parseIdFields(t);
            if (compare) {
                // The lengths are compared first because the loop below walks only the typed
                // entries. Without this test, deleting the last pair would go unnoticed, as all
                // remaining pairs still match.
                if (static_cast<int>(entries.size()) != entriesInUse(r)) return 1;
                for (std::size_t i = 0; i < entries.size(); ++i)
                    if (entries[i].name != kvdtrdv_record_Text(r.drawing_id_fields[i].name, 2) ||
                        entries[i].width != r.drawing_id_fields[i].width)
                        return 1;
                break;
            }
            for (std::size_t i = 0; i < entries.size(); ++i) {
                DrawingIdEntry& e = r.drawing_id_fields[i];
                // Clearing first matters for one-letter names: writing C over AB would otherwise
                // leave CB. The copy itself is at most two characters, as parseIdFields cuts names
                // to that length.
                std::memset(e.name, 0, sizeof e.name);
                std::memcpy(e.name, entries[i].name.data(), entries[i].name.size());
                e.name_end = 0;
                e.width = static_cast<std::uint8_t>(entries[i].width);
            }
            // The end marker goes into the entry after the last one; a full
            // list of eight has no such entry in the record.
            if (entries.size() < static_cast<std::size_t>(kvdtrdv_id_entries))
                r.drawing_id_fields[entries.size()].width = 0;
            break;
        }
        case Ctl::idSetField: {
            std::string t = text(win, c.id).substr(0, 2);
            if (t.empty()) break;
            if (compare && t != kvdtrdv_record_Text(r.drawing_id_set_field, sizeof r.drawing_id_set_field))
                return 1;
            if (!compare) kvdtrdv_record_SetText(r.drawing_id_set_field, sizeof r.drawing_id_set_field, t.c_str());
            break;
        }
        }
    }
    // A comparison that gets here found no difference and answers 0. Types other than 4 and 5 also
    // end here, with the controls stored in the record but nothing written to disk.
    if (type != 4) return 0;

    const char drive = driveOf(ctx);
    char path[256] = {};
    int rc = -1;
    bool entered = inKvhome(drive, [&] { rc = kvdtrdv_write_defaults(0, drive, path, &r); });
    if (!entered) {
        // No \KVHOME on the drive: write where the file belongs, which fails
        // and is reported, rather than into the host's directory.
        std::snprintf(path, sizeof path, "%s", kvhomeFile(drive).c_str());
        rc = kvdtrdv_write_defaults(1, drive, path, &r);
    }
    if (rc != 0) {
        const char* message = UI_uiapi_FindStringById(s.resource, 71);
        DEFERROR_error_dialog(message ? message : "The defaults file could not be written.", s.resource, win, 100);
        // The controls were already stored above, so a later comparison would find them equal to
        // the record. This mark makes type 5 answer 1 until a write succeeds or the dialog is
        // filled again.
        s.unsaved = true;
        return 1;
    }
    s.unsaved = false;
    return 0;
}

// A path that cannot be translated counts as no file, just like a failed stat.
// kvdtrdv_reread_defaults then falls back to the built-in values.
bool fileOnDrive(char drive) {
    char p[32];
    std::snprintf(p, sizeof p, "%c:\\KVHOME\\KVDTR.SYS", drive);
    std::string native;
    struct stat st {};
    return PF_path_ToNative(p, native) == 0 && ::stat(native.c_str(), &st) == 0;
}

}  // namespace

// Returns -1 for a null context, the result of UI_uiapi_ExitEnv when the resource or window cannot
// be had, and 0 once the window is filled.
int kvdtrdv_main(DefaultsEditorContext* context) {
    if (!context) return -1;
    EditorState& s = editor();
    // The identifier is kept only after a successful load, so later calls reuse it, while a call
    // after a failed load tries again.
    if (s.resource <= 0) {
        std::string name = std::string(CFU_init_setverstr("kvdtr??")) + ".uir";
        const char* path = kvdtrdv_install_path(name.c_str());
        int id = path ? UI_uiapi_LoadResourceFile(path) : -1;
        if (id <= 0) return UI_uiapi_ExitEnv();
        s.resource = id;
    }
    context->resource_id = s.resource;
    const int win = UI_uiapi_FindWinById(s.resource, 1);
    context->window_id = win;
    if (win <= 0) {
        // A failed lookup may have left a negative number here. The other entry points test only
        // for 0, so it is set to exactly that.
        context->window_id = 0;
        return UI_uiapi_ExitEnv();
    }
    if (!context->embedded) UI_uiapi_SetAttr(win, 0, 775, 2);
    if (context->parent_window) UI_uiapi_WinSetParent(win, context->parent_window);
    UI_uiapi_InitWindow(win);
    if (!context->embedded) {
        int attr = 0;
        UI_uiapi_GetAttr(win, 0, 769, &attr);
        // The attribute is read, masked and written back so that its other bits keep their values;
        // the second pass reads it afresh before clearing bit 32.
        UI_uiapi_SetAttr(win, 0, 769, attr & ~(2 | 8 | 4));
        UI_uiapi_GetAttr(win, 0, 769, &attr);
        UI_uiapi_SetAttr(win, 0, 769, attr & ~32);
    }
    // Fills the controls through the context, so window_id has to be set by now. An embedded
    // window is mapped only afterwards, with its values in place.
    kvdtrdv_reread_defaults(0, 0, context);
    if (context->embedded) UI_uiapi_MapObject(win);
    return 0;
}

// The first two arguments are ignored. Edits in the window are discarded in favour of the drive's
// file, or of the built-in values when the drive has none.
int kvdtrdv_reread_defaults(int, int, DefaultsEditorContext* context) {
    if (!context || context->window_id == 0) return 0;
    fillDialog(context, fileOnDrive(driveOf(context)) ? 1 : 2);
    return 0;
}

// Shows the built-in values even if the drive has a file. That file stays as it is until
// closeCallback runs with type 4.
int kvdtrdv_set_defaults(int, int, DefaultsEditorContext* context) {
    if (!context || context->window_id == 0) return 0;
    fillDialog(context, 2);
    return 0;
}

int defclose_close_kvdtr(DefaultsEditorContext* context, int argument, int* status) {
    int local = 0;
    // Callers may pass no status; the local one stands in, so the code below can read and write it
    // freely. If no window is open, the caller's status comes back unchanged, or 0 when none was
    // given.
    if (!status) status = &local;
    if (!context || context->window_id == 0) return *status;
    const char* title = UI_uiapi_FindStringById(editor().resource, 70);
    defclose_close_file(&closeCallback, context, editor().resource, context->window_id,
                        title ? title : "", argument, status);
    // window_id is cleared only when the close went through. After a refused close or failed save
    // the window remains usable; after a real one, kvdtrdv_main must be called again before the
    // other entry points have any effect.
    if (*status == DEFKVDTR_CLOSED) context->window_id = 0;
    return *status;
}
