// session/form.cpp — the system defaults form: its frame, its pages, their fill and item
// routines, validation, saving and the ways of leaving it.
#include "session/form.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <variant>

#include "common/event.h"
#include "defaults/file.h"
#include "defaults/install.h"
#include "defaults/status.h"
#include "display/draw.h"
#include "display/view.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "session/formcust.h"
#include "session/help.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/services.h"
#include "session/shell.h"
#include "session/start.h"
#include "store/model.h"
#include "toolkit/desc.h"
#include "toolkit/echo.h"
#include "toolkit/fkey.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"
#include "toolkit/style.h"

// Shows the system defaults as a frame with numbered pages, each built on its first visit. Opening
// reads the defaults file into DEFAULTS and copies it to DEFAULTSWORK; the fill routines show that
// working record and the item routines store entries back into it. Changing page or saving first
// reads the numeric entries again, and one that is out of range keeps the user on the page. Saving
// writes the working record and applies the settings. Events go to the frame first and, where it
// does not take them, to the shown page, except on the input test page.
DefaultsFormState DEFAULTSFORM;
// DEFAULTS as they were before opening read the file over them. RestoreLive puts them back as long
// as nothing has been saved.
DefaultsRecord DEFAULTSSAVED;
// The pages edit this copy, so DEFAULTS does not follow each entry while the form is open.
DefaultsRecord DEFAULTSWORK;

namespace {

// A reference cannot be bound again, so assigning to F in UIT_form_ResetDefaults overwrites
// DEFAULTSFORM itself.
DefaultsFormState& F = DEFAULTSFORM;
DefaultsRecord& W = DEFAULTSWORK;

// Texts of the form.
constexpr const char* kDefaultHint = "Point at an item to see what it does";
constexpr const char* kUnsaved = "There are changes that are not saved: Save them, or Quit to leave them";
constexpr const char* kBuiltinLoaded = "The built-in values are loaded: Save keeps them";
constexpr const char* kSavedTo = "Saved to %s";
constexpr const char* kWriteFailed = "The defaults could not be written to %s: the changes are kept";
constexpr const char* kTooLong = "The text is too long: at most %d characters";
constexpr const char* kQuitKey = "escape";
// strncmp stops at the NUL after the six letters of the key name, so a count of 9 compares the
// whole name: a longer key name that begins with it does not match.
constexpr int kQuitKeyChars = 9;
constexpr const char* kUnitNames[5] = {"inch", "feet", "mm", "cm", "meter"};
// Units per inch, in the order of kUnitNames. The position also gives the radio item (200 + i) and
// the stored units_code (i + 1), so all three must keep the same order.
constexpr float kUnitFactors[5] = {1.0f, 1.0f / 12.0f, 25.4f, 2.54f, 0.0254f};
constexpr float kUnitTolerance = 1e-4f;
constexpr const char* kNoDrawingId = "NONAME";
// The widths of the identifier fields must add up to this, and UIT_form_IsNamedDrawing compares as
// many characters.
constexpr int kIdWidthTotal = 20;

// One row of kPages. A null fill marks a number without a page: it cannot be selected.
struct PageInfo {
    const char* title;
    std::int32_t help;  // 0 none
    void (*fill)();
    std::int32_t (*item)(std::int32_t key);
};

// The panel of the current page, or null on page 0 and before the page is built. The item helpers
// below go through it, so F.current must be set before a fill routine runs.
Panel* Page() { return F.current > 0 ? F.pages[F.current].panel.get() : nullptr; }
// In this mode the pages keep their extra items, and closing the form calls F.exit instead of
// refreshing the session.
bool EditorMode() { return RunMode == 1; }

// --- item access ------------------------------------------------------------------

std::string Text(std::int32_t key) {
    std::string t;
    UIT_panel_GetItemValue(Page(), key, t);
    return t;
}
void SetText(std::int32_t key, const std::string& t) { UIT_panel_SetItemText(Page(), key, t.c_str()); }
std::string Field(const char* field, std::size_t width) { return kvdtrdv_record_Text(field, width); }
void SetNumber(std::int32_t key, double v) { UIT_panel_FormatNumber(Page(), key, 0, v); }
void SetToggle(std::int32_t key, bool on) { UIT_panel_SetItemState(Page(), key, on ? 1 : 0); }
bool Toggle(std::int32_t key) { return UIT_panel_GetItemState(Page(), key) == 1; }

// The record holds a choice's value but the panel selects by position, so the list is walked with
// a counter. A value that is not in the list leaves the selection as it was.
void SelectValue(std::int32_t key, std::int32_t value) {
    PanelItem* item = UIT_panel_FindItem(Page(), key);
    if (!item) return;
    if (auto* c = std::get_if<ChoiceList>(&item->ext)) {
        std::int32_t i = 0;
        for (PanelChoice* p = c->first.get(); p; p = p->next.get(), ++i)
            if (p->value == value) {
                UIT_panel_SelectChoice(Page(), key, i);
                return;
            }
    }
}
// The result stays -1 when the call delivers no value; StoreMarker ignores that as outside its
// range.
std::int32_t ChoiceValue(std::int32_t key) {
    std::int32_t v = -1;
    UIT_panel_GetChoice(Page(), key, nullptr, 0, &v);
    return v;
}


// F.numbers holds text entries as well as numeric ones, in the order in which the fill routine
// registered them. That order is also the one EditNext follows.
void EditFirst() {
    if (!F.numbers.empty()) UIT_panel_EditItem(Page(), F.numbers.front());
}

// Moves editing to the entry after key (unless validating).
void EditNext(std::int32_t key) {
    // A validation runs the same item routines over the numeric entries; without this test each
    // accepted value would move the editor on.
    if (F.validating) return;
    const auto it = std::find(F.numbers.begin(), F.numbers.end(), key);
    if (it != F.numbers.end() && it + 1 != F.numbers.end()) UIT_panel_EditItem(Page(), *(it + 1));
}

// A numeric item's value: stored through set when inside its range; out of
// range it becomes the pending item and nothing is stored.
template <class Set>
void ReadNumber(std::int32_t key, Set set) {
    Panel* p = Page();
    PanelItem* item = UIT_panel_FindItem(p, key);
    if (!item) return;
    // The completion of an entry clamps the shown value and notes whether it
    // was outside; a validation reads the shown text again.
    // The completion of an entry shows the value held at its bounds and
    // notes that it was outside; the refusal stands until the item is
    // entered again with a value inside.
    std::int32_t clamp = UIT_panel_GetClampState(p, key);
    // The number is fetched before a validation asks for the clamp state again, so that the state
    // belongs to the text just read.
    const float v = UIT_panel_GetNumber(p, key);
    // A refused item counts as outside even if its text now reads as valid, because the panel has
    // already replaced the entry by its bound. With an upper limit of 10, an entry of 12 is shown
    // as 10, yet it stays refused until the user enters the item again.
    if (F.validating) clamp = UIT_panel_GetClampState(p, key) != 0 || F.refused == key ? 1 : 0;
    // Without a number nothing is stored, and an earlier refusal of this item stands.
    if (v == kPanelNoNumber) return;
    if (clamp != 0) {
        F.pending = key;
        F.refused = key;
        // From here on F.refused remembers the refusal, so the panel's own mark can be cleared for
        // the next entry.
        UIT_panel_SetClampState(p, key, 0);
        return;
    }
    set(v);
    // Accepting a value lifts the refusal of this item alone; another refused item keeps its own
    // mark.
    if (F.pending == key) F.pending = 0;
    if (F.refused == key) F.refused = 0;
    // This is also set when a validation reads an unchanged value; UIT_form_DefaultsValidate puts
    // the flag back afterwards.
    F.changed = true;
    EditNext(key);
}

}  // namespace

void UIT_form_RegisterNumber(std::int32_t key) {
    // Fill routines register their full list of keys. Items deleted outside the editor are not
    // found and drop out here, so editing never moves to a missing item.
    if (UIT_panel_FindItem(Page(), key) == nullptr) return;
    if (F.numbers.size() < static_cast<std::size_t>(kDefaultsNumberItems)) F.numbers.push_back(key);
}

void UIT_form_ClearNumbers() { F.numbers.clear(); }

// The callback runs when a value is accepted. On an empty or refused entry the result stays -1 and
// value is untouched.
std::int32_t UIT_form_ReadReal(std::int32_t key, float& value) {
    std::int32_t r = -1;
    ReadNumber(key, [&](float v) {
        value = v;
        r = 0;
    });
    return r;
}

std::int32_t UIT_form_ReadInteger(std::int32_t key, std::int32_t& value) {
    std::int32_t r = -1;
    ReadNumber(key, [&](float v) {
        // lround rounds halves away from zero: 2.5 is stored as 3 and -2.5 as -3.
        value = static_cast<std::int32_t>(std::lround(v));
        r = 0;
    });
    return r;
}

// A text item into a field of width bytes (at most width - 1 characters):
// a longer text is refused with a message and the field keeps its value.
bool UIT_form_ReadText(std::int32_t key, char* field, std::size_t width, std::size_t limit) {
    const std::string t = Text(key);
    // One byte is kept for the NUL and a limit of 0 means no further limit. A field of 8 bytes
    // takes 7 characters, or 4 when limit is 4.
    const std::size_t most = limit ? std::min(limit, width - 1) : width - 1;
    if (t.size() > most) {
        char m[96];
        std::snprintf(m, sizeof m, kTooLong, static_cast<int>(most));
        UIT_form_DefaultsMessage(m);
        UIT_panel_EditItem(Page(), key);
        return false;
    }
    // Clearing the whole field first gives the NUL and removes the rest of a longer old text.
    std::memset(field, 0, width);
    std::memcpy(field, t.data(), t.size());
    F.changed = true;
    EditNext(key);
    return true;
}

static void ReadLetter(std::int32_t key, char& field) {
    const std::string t = Text(key);
    // One character is kept, in upper case: "c:" is stored as 'C'. An empty entry is stored as
    // '0', not as NUL. The cast to unsigned char is needed because toupper is undefined for
    // negative values other than EOF.
    field = t.empty() ? '0' : static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    F.changed = true;
    EditNext(key);
}

static std::string Letter(char c) { return c ? std::string(1, c) : std::string(); }

// --- page 1: files and drawing identifiers -------------------------------------------

void UIT_form_FillFilesPage() {
    // The list belongs to the page being shown. Fill runs on every visit, so without clearing, the
    // keys of the page before would stay in the editing order.
    UIT_form_ClearNumbers();
    SetText(100, Field(W.raster_path, sizeof W.raster_path));
    SetText(101, Letter(W.drawing_drive));
    SetText(102, Letter(W.symbol_drive));
    SetText(103, Letter(W.standard_drive));
    SetText(113, Field(W.standard_drive_part2, sizeof W.standard_drive_part2));
    // The third part is shown only when there is a second one; the stored text itself is not
    // changed by that.
    SetText(114, W.standard_drive_part2[0] ? Field(W.standard_drive_part3, sizeof W.standard_drive_part3) : "");
    SetText(104, UIT_form_FormatDrawingIdFields(W));
    SetText(105, Field(W.drawing_id_set_field, sizeof W.drawing_id_set_field));
    SetText(108, Field(W.fkb_port, sizeof W.fkb_port));
    // The two further parts of the standard drive, 113 and 114, come right after its letter 103,
    // so that completing one moves on to the next although the keys are not in sequence.
    for (std::int32_t k : {100, 101, 102, 103, 113, 114, 104, 105, 108}) UIT_form_RegisterNumber(k);
    EditFirst();
}

std::int32_t UIT_form_FilesItem(std::int32_t key) {
    switch (key) {
    case 100: UIT_form_ReadText(key, W.raster_path, sizeof W.raster_path); break;
    case 101: ReadLetter(key, W.drawing_drive); break;
    case 102: ReadLetter(key, W.symbol_drive); break;
    case 103:
        ReadLetter(key, W.standard_drive);
        W.standard_drive_end = 0;
        break;
    case 113: UIT_form_ReadText(key, W.standard_drive_part2, sizeof W.standard_drive_part2, 4); break;
    case 114: UIT_form_ReadText(key, W.standard_drive_part3, sizeof W.standard_drive_part3, 6); break;
    case 104: {
        std::string error;
        // A failed parse leaves the record alone, so the rejected text can be replaced by the
        // fields still stored, with the editor kept on the item.
        if (UIT_form_ParseDrawingIdFields(Text(key).c_str(), W, error) != 0) {
            UIT_form_DefaultsMessage(error.c_str());
            SetText(key, UIT_form_FormatDrawingIdFields(W));
            UIT_panel_EditItem(Page(), key);
        } else {
            F.changed = true;
            // The accepted text is shown again in its stored form: "dw,8, sh,12" comes back as
            // "DW, 8,SH,12".
            SetText(key, UIT_form_FormatDrawingIdFields(W));
            EditNext(key);
        }
        break;
    }
    case 105: UIT_form_ReadText(key, W.drawing_id_set_field, sizeof W.drawing_id_set_field); break;
    case 108: UIT_form_ReadText(key, W.fkb_port, sizeof W.fkb_port); break;
    default: return -1;
    }
    return 0;
}

// --- page 2: display and input -----------------------------------------------------

static bool LayoutFilesExist() {
    for (const char* name : {"kvlaysid", "kvlayrow"}) {
        if (UIT_desc_OpenFile(DESC_PLACE_INTERFACE, name, 0) != 0) return false;
        UIT_desc_CloseFile();
    }
    return true;
}

void UIT_form_FillDisplayPage() {
    UIT_form_ClearNumbers();
    // The items go before the registration below. Outside the editor all four entries registered
    // there are among them, so the list stays empty and EditFirst does nothing.
    if (!EditorMode())
        for (std::int32_t k : {127, 130, 133, 134, 141, 142, 150, 151}) UIT_panel_DeleteItem(Page(), k);
    if (!EditorMode() || !LayoutFilesExist()) UIT_panel_DeleteItem(Page(), 125);
    SelectValue(125, W.fkb_sidebar_format);
    SelectValue(126, W.fkb_sidebar_placement);
    SetNumber(130, W.mousebuttons);
    SetNumber(133, W.selection_proximity);
    SelectValue(134, W.cursor_style);
    SetToggle(135, W.fullscreen_cursor != 0);
    SetToggle(140, W.performance != 0);
    SetNumber(141, W.display_height);
    SetNumber(142, W.display_width);
    // The item is missing outside the editor. Where it exists its list is emptied first, because
    // this routine runs on every visit and would otherwise add the names a second time.
    if (UIT_panel_FindItem(Page(), 151)) {
        // The panel style names of the style file, the record's one selected.
        UIT_panel_RemoveChoice(Page(), 151, 1, 0);
        std::int32_t count = 0, selected = -1;
        const char* const* names = nullptr;
        if (UIT_desc_ReadStyleSetNames(count, names) == 0 && names)
            for (std::int32_t i = 0; i < count; ++i) {
                UIT_panel_AddChoice(Page(), 151, 0, i, names[i]);
                if (std::strcmp(names[i], W.panel_style_rc_file) == 0) selected = i;
            }
        // A stored name that is not among the style names leaves selected at -1, and then no
        // choice is made.
        if (selected >= 0) UIT_panel_SelectChoice(Page(), 151, selected);
    }
    // Bit b of the mask belongs to item 161 + b: a mask of 5 switches on 161 and 163.
    for (int b = 0; b < 3; ++b) SetToggle(161 + b, (W.message_line_mask & (1 << b)) != 0);
    for (int b = 0; b < 7; ++b) SetToggle(171 + b, (W.command_bar_mask & (1 << b)) != 0);
    // Item 178 stands for all seven command bar items together. It is on when the low seven bits
    // are all set; higher bits are ignored.
    SetToggle(178, (W.command_bar_mask & 127) == 127);
    for (std::int32_t k : {130, 133, 141, 142}) UIT_form_RegisterNumber(k);
    EditFirst();
}

std::int32_t UIT_form_DisplayItem(std::int32_t key) {
    switch (key) {
    case 125: W.fkb_sidebar_format = static_cast<char>(ChoiceValue(key)); F.changed = true; break;
    case 126: W.fkb_sidebar_placement = static_cast<char>(ChoiceValue(key)); F.changed = true; break;
    case 127: UIT_form_OpenCustomize(F.formId, 1); break;
    case 130: UIT_form_ReadInteger(key, W.mousebuttons); break;
    case 133: UIT_form_ReadReal(key, W.selection_proximity); break;
    case 134: W.cursor_style = ChoiceValue(key); F.changed = true; break;
    case 135: W.fullscreen_cursor = Toggle(key) ? 1 : 0; F.changed = true; break;
    case 140: W.performance = Toggle(key) ? 1 : 0; F.changed = true; break;
    case 141: UIT_form_ReadReal(key, W.display_height); break;
    case 142: UIT_form_ReadReal(key, W.display_width); break;
    case 151: {
        char name[64] = {};
        if (UIT_panel_GetChoice(Page(), key, name, sizeof name, nullptr) >= 0) {
            std::memset(W.panel_style_rc_file, 0, sizeof W.panel_style_rc_file);
            std::snprintf(W.panel_style_rc_file, sizeof W.panel_style_rc_file, "%s", name);
            F.changed = true;
        }
        break;
    }
    case 161:
    case 162:
    case 163: {
        // The reverse of the fill: item 163 gives bit 4, which is set or cleared while the other
        // bits are kept.
        const std::int32_t bit = 1 << (key - 161);
        W.message_line_mask = Toggle(key) ? (W.message_line_mask | bit) : (W.message_line_mask & ~bit);
        F.changed = true;
        break;
    }
    case 178:
        // The collective item writes the whole mask, 127 or 0, and the seven single items are then
        // brought into line with it.
        W.command_bar_mask = Toggle(key) ? 127 : 0;
        for (int b = 0; b < 7; ++b) SetToggle(171 + b, Toggle(key));
        F.changed = true;
        break;
    default:
        if (key >= 171 && key <= 177) {
            const std::int32_t bit = 1 << (key - 171);
            W.command_bar_mask = Toggle(key) ? (W.command_bar_mask | bit) : (W.command_bar_mask & ~bit);
            // The collective item follows each single change: clearing bit 1 of 127 leaves 126 and
            // switches it off; setting that bit again switches it back on.
            SetToggle(178, (W.command_bar_mask & 127) == 127);
            F.changed = true;
            break;
        }
        return -1;
    }
    return 0;
}

// --- page 3: units and model --------------------------------------------------------

static std::int32_t UnitRadio(float upi) {
    for (int i = 0; i < 5; ++i)
        if (std::fabs(upi - kUnitFactors[i]) <= kUnitTolerance * std::max(1.0f, kUnitFactors[i])) return 200 + i;
    return 205;
}

void UIT_form_FillUnitsPage() {
    UIT_form_ClearNumbers();
    if (!EditorMode())
        for (std::int32_t k : {208, 224, 225, 226}) UIT_panel_DeleteItem(Page(), k);
    SetToggle(UnitRadio(W.upi), true);
    SetNumber(206, W.upi);
    SetNumber(207, W.max_model_size);
    SetToggle(208, W.mainframe_compat != 0);
    SetToggle(221, W.show_text_on_callpage != 0);
    SetNumber(222, W.max_external_model_count);
    SetToggle(223, W.offset_ellipse != 0);
    SetToggle(224, W.erase_across_views != 0);
    SetToggle(225, W.overlay_mode != 0);
    SetToggle(226, W.copy_across_views != 0);
    for (std::int32_t k : {206, 207, 222}) UIT_form_RegisterNumber(k);
    EditFirst();
}

std::int32_t UIT_form_UnitsItem(std::int32_t key) {
    if (key >= 200 && key <= 205) {
        F.changed = true;
        F.unitsChanged = true;
        if (key < 205) {
            W.upi = kUnitFactors[key - 200];
            // The codes run from 1 to 5 in radio order, so item 202, millimetres, stores 3.
            W.units_code = static_cast<std::int16_t>(key - 199);
        } else {
            // Choosing the free unit keeps the current factor, so the rescaling below multiplies
            // by 1 until another factor is typed in item 206.
            W.units_code = 6;
        }
        UIT_form_RescaleUnits();
        return 0;
    }
    switch (key) {
    case 206:
        if (float v = 0; UIT_form_ReadReal(key, v) == 0) {
            W.upi = v;
            // The unit code follows from the typed factor: 25.4 matches item 202 and gives 3,
            // while 10 matches none and gives 205 - 199 = 6.
            W.units_code = static_cast<std::int16_t>(UnitRadio(v) - 199);
            F.unitsChanged = true;
        }
        // A refused factor must not rescale anything. When the item held no number, the factor has
        // not changed and this multiplies by 1.
        if (F.pending != key) UIT_form_RescaleUnits();
        break;
    case 207:
        // UIT_form_ReadInteger works on 32 bits and the field has 16, so the value passes through
        // a local and is stored on success only.
        if (std::int32_t v = 0; UIT_form_ReadInteger(key, v) == 0) W.max_model_size = static_cast<std::uint16_t>(v);
        break;
    case 208: W.mainframe_compat = Toggle(key) ? 1 : 0; F.changed = true; break;
    case 221: W.show_text_on_callpage = Toggle(key) ? 1 : 0; F.changed = true; break;
    case 222:
        UIT_form_ReadInteger(key, W.max_external_model_count);
        break;
    case 223: W.offset_ellipse = Toggle(key) ? 1 : 0; F.changed = true; break;
    case 224: W.erase_across_views = Toggle(key) ? 1 : 0; F.changed = true; break;
    case 225: W.overlay_mode = Toggle(key) ? 1 : 0; F.changed = true; break;
    case 226: W.copy_across_views = Toggle(key) ? 1 : 0; F.changed = true; break;
    default: return -1;
    }
    return 0;
}

// --- page 4: paths --------------------------------------------------------------------

void UIT_form_FillPathsPage() {
    UIT_form_ClearNumbers();
    SetText(300, Field(W.access_path, sizeof W.access_path));
    SetText(301, Field(W.access_list, sizeof W.access_list));
    SetNumber(302, W.access_memory);
    // Item 302 is greyed and also left out of the registration below, so the editor does not stop
    // at it.
    UIT_panel_EnableItem(Page(), 302, 0);
    for (std::int32_t k : {300, 301}) UIT_form_RegisterNumber(k);
    EditFirst();
}

std::int32_t UIT_form_PathsItem(std::int32_t key) {
    switch (key) {
    case 300: UIT_form_ReadText(key, W.access_path, sizeof W.access_path); break;
    case 301: UIT_form_ReadText(key, W.access_list, sizeof W.access_list); break;
    case 302: break;  // shown only
    default: return -1;
    }
    return 0;
}

// --- page 5: dimensions ---------------------------------------------------------------

constexpr std::int16_t kStandardCodes[5] = {1, 2, 3, 5, 6};
// Position i belongs to item 605 + i. The codes are not in ascending order, so fill has to search
// the table: code 3 is found at position 4 and shows item 609.
constexpr std::int16_t kEndCodes[9] = {0, 1, 9, 11, 3, 14, 13, 17, 15};
constexpr std::int16_t kGapCodes[3] = {4, 5, 6};
// Items 626, 627 and 628 store 0, 2 and 1; the fill routine and the fraction mark of item 617 use
// the same pairing.
constexpr std::int16_t kLengthFormats[3] = {0, 2, 1};

// Ties each length item to its field in the working record, so that fill and item routine share
// one mapping. Null means the key is no length, which lets the item routine go on to refuse it.
static float* DimLength(std::int32_t key) {
    switch (key) {
    case 619: return &W.dim_base_space;
    case 620: return &W.dim_dot_radius;
    case 621: return &W.dim_text_height;
    case 622: return &W.dim_overshoot_length;
    case 623: return &W.dim_tail_length;
    case 624: return &W.gap_size;
    case 625: return &W.flip_tolerance;
    default: return nullptr;
    }
}

void UIT_form_FillDimensionsPage() {
    UIT_form_ClearNumbers();
    const std::int16_t s = W.dim_standard;
    // Standards 3 and 4 share item 602, but choosing that item stores 3. Values other than 1 to 5
    // show item 604.
    SetToggle(s == 1 ? 600 : s == 2 ? 601 : (s == 3 || s == 4) ? 602 : s == 5 ? 603 : 604, true);
    // An end code that is not in the table shows the last item, 613.
    std::int32_t end = 613;
    for (int i = 0; i < 9; ++i)
        if (kEndCodes[i] == W.dim_end_cond) end = 605 + i;
    SetToggle(end, true);
    SetToggle(W.gap_code == 4 ? 614 : W.gap_code == 5 ? 615 : 616, true);
    // This precision is filled as text, not as a number, because the entry may carry a fraction
    // mark that also selects the length format.
    SetText(617, std::to_string(W.dim_length_precision));
    SetNumber(618, W.dim_angle_precision);
    for (std::int32_t k = 619; k <= 625; ++k)
        if (const float* f = DimLength(k)) SetNumber(k, *f);
    SetToggle(W.dim_length_format == 2 ? 627 : W.dim_length_format == 1 ? 628 : 626, true);
    SetToggle(W.dim_angle_format == 3 ? 630 : 629, true);
    SetToggle(631, W.dim_leading_zero != 0);
    SetToggle(632, W.dim_trailing_zero != 0);
    for (std::int32_t k : {617, 618, 619, 620, 621, 622, 623, 624, 625}) UIT_form_RegisterNumber(k);
    EditFirst();
}

// Branches that store a field directly run on to the common end, which marks the form as changed.
// The numeric entries return early, since ReadNumber sets that mark itself and only for an
// accepted value.
std::int32_t UIT_form_DimensionsItem(std::int32_t key) {
    if (key >= 600 && key <= 604) {
        W.dim_standard = kStandardCodes[key - 600];
    } else if (key >= 605 && key <= 613) {
        W.dim_end_cond = kEndCodes[key - 605];
    } else if (key >= 614 && key <= 616) {
        W.gap_code = kGapCodes[key - 614];
    } else if (key >= 626 && key <= 628) {
        W.dim_length_format = kLengthFormats[key - 626];
    } else if (key == 629) {
        W.dim_angle_format = 4;
    } else if (key == 630) {
        W.dim_angle_format = 3;
        const std::int16_t kept = W.dim_angle_precision;
        // Angle format 3 works with a precision of 1 to 3, so a stored 5 becomes 3 and a 0 becomes
        // 1. The item is written again only if the value moved.
        W.dim_angle_precision = std::clamp<std::int16_t>(W.dim_angle_precision, 1, 3);
        if (W.dim_angle_precision != kept) SetNumber(618, W.dim_angle_precision);
    } else if (key == 631) {
        W.dim_leading_zero = Toggle(key) ? 1 : 0;
    } else if (key == 632) {
        W.dim_trailing_zero = Toggle(key) ? 1 : 0;
    } else if (key == 617) {
        // A fraction mark (any character of the text that is no digit, sign
        // or blank) chooses the length format: '\' COMPACT, another SLASH.
        std::string t = Text(key);
        // Only the first mark counts. The text "/16" selects item 628 and format 1, becomes " 16"
        // and gives a precision of 16; "\8" selects 627 and format 2 and gives 8.
        std::size_t mark = std::string::npos;
        for (std::size_t i = 0; i < t.size() && mark == std::string::npos; ++i) {
            const unsigned char c = static_cast<unsigned char>(t[i]);
            if (!std::isdigit(c) && c != ' ' && c != '+' && c != '-') mark = i;
        }
        if (mark != std::string::npos) {
            const bool compact = t[mark] == '\\';
            W.dim_length_format = compact ? 2 : 1;
            SetToggle(compact ? 627 : 628, true);
            // The mark is blanked because atoi skips leading blanks but would stop at the mark and
            // return 0.
            t[mark] = ' ';
            SetText(key, t);
        }
        W.dim_length_precision = static_cast<std::int16_t>(std::atoi(t.c_str()));
        F.changed = true;
        EditNext(key);
        return 0;
    } else if (key == 618) {
        if (std::int32_t v = 0; UIT_form_ReadInteger(key, v) == 0) W.dim_angle_precision = static_cast<std::int16_t>(v);
        return 0;
    } else if (float* f = DimLength(key)) {
        UIT_form_ReadReal(key, *f);
        return 0;
    } else {
        return -1;
    }
    F.changed = true;
    return 0;
}

// --- page 6: drafting sizes -----------------------------------------------------------

constexpr const char* kMarkers[6] = {"*", "X", "+", "O", "@", "[]"};

// The same mapping for the drafting sizes. Item 411 is not in it because its field is an integer
// and is read separately.
static float* SizeLength(std::int32_t key) {
    switch (key) {
    case 401: return &W.curve_quality;
    case 402: return &W.grid_spacing;
    case 403: return &W.dot_radius;
    case 404: return &W.triangle_width;
    case 405: return &W.rectangle_width;
    case 406: return &W.rectangle_height;
    case 407: return &W.note_width;
    case 408: return &W.note_height;
    case 409: return &W.note_horizontal_spacing;
    case 410: return &W.note_vertical_spacing;
    case 412: return &W.note_line_width;
    case 423: return &W.point_size;
    case 430: return &W.grid_size;
    default: return nullptr;
    }
}

static std::int32_t MarkerValue(const char* field) {
    // Three characters cover the longest marker, "[]", with its NUL, so the whole text is
    // compared. "+" is found at position 2 and gives 426; an unknown marker shows as the first
    // one.
    for (int i = 0; i < 6; ++i)
        if (std::strncmp(field, kMarkers[i], 3) == 0) return 424 + i;
    return 424;
}

static void StoreMarker(char* field, std::int32_t value) {
    // A missing choice arrives as -1 and is dropped here, so the old marker stays.
    if (value < 424 || value > 429) return;
    // The field must have at least three bytes. They are cleared first, so going from "[]" to "X"
    // leaves no second character behind.
    std::memset(field, 0, 3);
    std::memcpy(field, kMarkers[value - 424], std::strlen(kMarkers[value - 424]));
}

void UIT_form_FillSizesPage() {
    UIT_form_ClearNumbers();
    SetToggle(400, W.view_convention == 1);
    for (std::int32_t k : {401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 412, 423, 430})
        if (const float* f = SizeLength(k)) SetNumber(k, *f);
    SetNumber(411, W.text_box_limit);
    SetToggle(413, W.box_display != 0);
    SelectValue(422, MarkerValue(W.point_type));
    SelectValue(437, MarkerValue(W.grid_type));
    SetToggle(441, W.display_arrow_scale != 0);
    for (std::int32_t k : {401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 423, 430}) UIT_form_RegisterNumber(k);
    EditFirst();
}

std::int32_t UIT_form_SizesItem(std::int32_t key) {
    if (float* f = SizeLength(key)) {
        UIT_form_ReadReal(key, *f);
        return 0;
    }
    switch (key) {
    // The toggle stands for two codes: on stores 1 and off stores 3, and fill shows any code but 1
    // as off.
    case 400: W.view_convention = Toggle(key) ? 1 : 3; break;
    case 411: UIT_form_ReadInteger(key, W.text_box_limit); return 0;
    case 413: W.box_display = Toggle(key) ? 1 : 0; break;
    case 422: StoreMarker(W.point_type, ChoiceValue(key)); break;
    case 437: StoreMarker(W.grid_type, ChoiceValue(key)); break;
    case 441: W.display_arrow_scale = Toggle(key) ? 1 : 0; break;
    default: return -1;
    }
    F.changed = true;
    return 0;
}

// --- page 7: plotting -------------------------------------------------------------------

void UIT_form_FillPlotPage() {
    UIT_form_ClearNumbers();
    if (!EditorMode()) UIT_panel_DeleteItem(Page(), 510);
    SetText(500, Letter(W.plot_format_drive));
    SetText(501, Field(W.plot_format_group, sizeof W.plot_format_group));
    SetText(502, Field(W.plot_format_user, sizeof W.plot_format_user));
    SetToggle(503, W.arrow_scale_mode != 0);
    for (std::int32_t k : {500, 501, 502}) UIT_form_RegisterNumber(k);
    EditFirst();
}

std::int32_t UIT_form_PlotItem(std::int32_t key) {
    switch (key) {
    case 500: ReadLetter(key, W.plot_format_drive); break;
    case 501: UIT_form_ReadText(key, W.plot_format_group, sizeof W.plot_format_group); break;
    case 502: UIT_form_ReadText(key, W.plot_format_user, sizeof W.plot_format_user); break;
    case 503: W.arrow_scale_mode = Toggle(key) ? 1 : 0; F.changed = true; break;
    case 510:
        // The plot form is an optional service: without one the item does nothing.
        if (SES_services().plotForm) SES_services().plotForm(nullptr, 7);
        break;
    default: return -1;
    }
    return 0;
}

// --- page 9: input test -------------------------------------------------------------

void UIT_form_FillInputPage() { UIT_form_ClearNumbers(); }
std::int32_t UIT_form_InputItem(std::int32_t) { return 0; }

namespace {

// The index is both the page number and the key of the page's item in the frame. Numbers 0 and 8
// have no fill routine and so are not pages.
const PageInfo kPages[kDefaultsPages] = {
    {"", 0, nullptr, nullptr},
    {"Files and drawing identifiers", kDefaultsHelpContext + 1, UIT_form_FillFilesPage, UIT_form_FilesItem},
    {"Display and input", kDefaultsHelpContext + 2, UIT_form_FillDisplayPage, UIT_form_DisplayItem},
    {"Units and model", kDefaultsHelpContext + 3, UIT_form_FillUnitsPage, UIT_form_UnitsItem},
    {"Paths", kDefaultsHelpContext + 4, UIT_form_FillPathsPage, UIT_form_PathsItem},
    {"Dimensions", kDefaultsHelpContext + 5, UIT_form_FillDimensionsPage, UIT_form_DimensionsItem},
    {"Drafting sizes", kDefaultsHelpContext + 6, UIT_form_FillSizesPage, UIT_form_SizesItem},
    {"Plotting", kDefaultsHelpContext + 7, UIT_form_FillPlotPage, UIT_form_PlotItem},
    {"", 0, nullptr, nullptr},
    {"Input test", kDefaultsHelpContext + 9, UIT_form_FillInputPage, UIT_form_InputItem},
};

void SetVisible(std::int32_t id, std::uint8_t on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on);
    UIT_obj_SetAttributes(id, 1, &a);
}

}  // namespace

// Makes the page's window over the area that the frame reserves for pages, then the panel inside
// it. The window comes first because the panel is created for that window's number. The result is
// false if the area, a free object id, the window or the panel cannot be had.
bool UIT_form_DefaultsMakePage(std::int32_t n) {
    DefaultsPage& p = F.pages[n];
    const PanelItem* area = UIT_panel_FindItem(F.frame.get(), dfkey::pageArea);
    if (!area) return false;
    const std::int32_t id = UIT_obj_NewId();
    if (id < 0) return false;
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, area->rect[0], area->rect[1], area->rect[2], area->rect[3]);
    if (UIT_obj_Create(id, F.formId, 0, 1, &a, 0) != 0) return false;
    p.window = id;
    UIT_obj_Redraw(id);
    UIT_desc_CreatePanel(kDefaultsFormFile, p.panel, n, GW_WINDOW_BASE + id, F.formId);
    if (!p.panel) return false;
    // With a hint line in the frame the page uses none of its own; UIT_form_DefaultsEvent writes
    // the hint of the item under the pointer there.
    if (UIT_panel_FindItem(F.frame.get(), dfkey::hint)) p.panel->hintKey = 0;
    return true;
}

namespace {

// Close is greyed while there are unsaved changes, leaving Save and Quit as the frame's ways on.
void EnableClose() { UIT_panel_EnableItem(F.frame.get(), dfkey::close, F.changed ? 0 : 1); }

void RestoreLive() {
    // After a save DEFAULTS holds applied values, and the copy from before the opening must not
    // come back.
    if (!F.applied) DEFAULTS = DEFAULTSSAVED;
}

void FieldHeading(std::int16_t kind, const char* text) {
    // The heading is written when the kind of event changes. F.lastKind still holds the kind
    // before, because UIT_form_ShowInputEvent updates it at its end.
    if (F.lastKind != kind) UIT_panel_SetItemText(Page(), 705, text);
}

}  // namespace

std::string UIT_form_UserDefaultsPath() { return kvdtrdv_user_defaults_path(); }

// Uses the same tolerance as UnitRadio, so name and radio item agree. A factor without a name is
// shown as a number: 10 gives "10".
std::string UIT_form_UnitName(float upi) {
    for (int i = 0; i < 5; ++i)
        if (std::fabs(upi - kUnitFactors[i]) <= kUnitTolerance * std::max(1.0f, kUnitFactors[i])) return kUnitNames[i];
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(upi));
    return b;
}

std::string UIT_form_FormatDrawingIdFields(const DefaultsRecord& record) {
    std::string out;
    // The first width of 0 ends the list, and so does the end of the array when all entries are in
    // use.
    for (int i = 0; i < kvdtrdv_id_entries && record.drawing_id_fields[i].width != 0; ++i) {
        char b[16];
        const DrawingIdEntry& e = record.drawing_id_fields[i];
        // A name of two characters fills its field without a NUL, so its length has to be bounded.
        const std::string name(e.name, strnlen(e.name, 2));
        // Name and width are padded to two places: A with 8 and SH with 12 give " A, 8,SH,12" once
        // the last comma is removed.
        std::snprintf(b, sizeof b, "%2s,%2d,", name.c_str(), static_cast<int>(e.width));
        out += b;
    }
    if (!out.empty()) out.pop_back();
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Checks everything on a local array and copies it at the end, so a rejected text leaves the
// record as it was and only sets error.
std::int32_t UIT_form_ParseDrawingIdFields(const char* text, DefaultsRecord& record, std::string& error) {
    std::string t = text ? text : "";
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::vector<std::string> parts;
    std::size_t from = 0;
    // Empty parts are kept, which makes the count below catch them: an empty text is one part and
    // "DW,20," is three, and both are refused as incomplete pairs.
    for (;;) {
        const std::size_t comma = t.find(',', from);
        parts.push_back(t.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // Blanks around a part are dropped, so the padded text shown by UIT_form_FormatDrawingIdFields
    // can be read back.
    const auto trim = [](std::string s) {
        while (!s.empty() && s.front() == ' ') s.erase(s.begin());
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    if (parts.size() % 2 != 0) {
        error = "Drawing identifier fields: give pairs of a name and a width";
        return -1;
    }
    if (parts.size() / 2 > static_cast<std::size_t>(kvdtrdv_id_entries)) {
        error = "Drawing identifier fields: at most 8 fields";
        return -1;
    }
    DrawingIdEntry entries[kvdtrdv_id_entries] = {};
    int total = 0;
    for (std::size_t i = 0; i < parts.size() / 2; ++i) {
        const std::string name = trim(parts[2 * i]), width = trim(parts[2 * i + 1]);
        if (name.empty() || name.size() > 2) {
            error = "Drawing identifier fields: a name has one or two characters";
            return -1;
        }
        char* end = nullptr;
        const long w = std::strtol(width.c_str(), &end, 10);
        // The number must use up the whole part, so "8x" is refused. The upper bound of 20 also
        // makes the later cast to 8 bits exact.
        if (width.empty() || *end != '\0' || w <= 0 || w > kIdWidthTotal) {
            error = "Drawing identifier fields: a width is a whole number above 0";
            return -1;
        }
        total += static_cast<int>(w);
        std::memcpy(entries[i].name, name.data(), name.size());
        entries[i].width = static_cast<std::uint8_t>(w);
    }
    if (total != kIdWidthTotal) {
        error = "Drawing identifier fields: the widths must add up to 20";
        return -1;
    }
    // The entries are stored; below eight, the one after the last gets width 0
    // (with eight the record has no ninth entry to end them).
    std::memcpy(record.drawing_id_fields, entries, sizeof entries);
    return 0;
}

void UIT_form_RescaleUnits() {
    // The lengths are multiplied by new over previous factor: going from inch to mm turns 0.125
    // into 3.175. A previous factor of 0 gives 1, which avoids the division by zero.
    const float factor = F.previousFactor != 0 ? W.upi / F.previousFactor : 1.0f;
    for (float* f : {&W.dim_base_space, &W.dim_dot_radius, &W.dim_text_height, &W.dim_overshoot_length,
                     &W.dim_tail_length, &W.gap_size, &W.flip_tolerance, &W.grid_spacing, &W.dot_radius,
                     &W.triangle_width, &W.rectangle_width, &W.rectangle_height, &W.note_width, &W.note_height,
                     &W.note_horizontal_spacing, &W.note_vertical_spacing, &W.display_height, &W.display_width,
                     &W.selection_proximity})
        *f *= factor;
    if (F.current == 3) SetNumber(206, W.upi);
    UIT_panel_SetItemText(F.frame.get(), dfkey::unitName, UIT_form_UnitName(W.upi).c_str());
    // Once the factor is recorded, another call multiplies by 1. That is why each page change can
    // call this routine without harm to the lengths.
    F.previousFactor = W.upi;
}

void UIT_form_DefaultsMessage(const char* text) {
    F.shown = text ? text : "";
    UIT_panel_SetItemText(F.frame.get(), dfkey::message, F.shown.c_str());
}

Panel* UIT_form_PagePanel() { return Page(); }

void UIT_form_OpenDefaults() {
    // A second request while the form is open is ignored, so edits in progress are not
    // overwritten.
    if (F.formId >= 0) return;
    F.unitsChanged = F.changed = false;
    // The copy has to be made before the next step, which reads the file over DEFAULTS.
    DEFAULTSSAVED = DEFAULTS;
    char path[256] = {};
    kvdtrdv_read_defaults(DRIVE.letter, path, &DEFAULTS);
    F.path = path;
    // These three values are compared again when the form closes, to tell whether the drawing must
    // be redrawn.
    F.keptPerformance = DEFAULTS.performance;
    F.keptArrowScale = DEFAULTS.display_arrow_scale;
    F.keptBoxDisplay = DEFAULTS.box_display;
    F.applied = false;
    W = DEFAULTS;
    F.current = 0;
    F.pending = 0;
    F.refused = 0;
    F.lastKind = 0;
    // No button state equals -1, so the first pointer event on the input test page writes all
    // three button texts.
    F.lastButtons = -1;
    F.greyed = 0;
    F.mark = false;
    // Starting from the factor just read makes the rescaling on the first page selection a
    // multiplication by 1.
    F.previousFactor = W.upi;
    F.formId = UIT_desc_CreateForm(kDefaultsFormFile, OBJ_DRAWING_AREA, UIT_form_DefaultsInit,
                                   UIT_form_DefaultsCloseRequest, UIT_form_DefaultsEvent);
    if (F.formId < 0) return;
    SES_help_Show(kHelpPush, kDefaultsHelpContext);
    UIT_obj_Redraw(F.formId);
}

std::int32_t UIT_form_DefaultsInit(InterfaceObject* record) {
    // The id is stored when UIT_desc_CreateForm returns, so a call that comes earlier does
    // nothing. The redraw in UIT_form_OpenDefaults follows the storing for that reason.
    if (F.formId < 0 || record == nullptr) return 0;
    UIT_obj_DrawFrame(record);
    // The frame is built once and page 1 selected then; later calls only draw the border, so the
    // user stays on the current page.
    if (!F.frame) {
        UIT_desc_CreatePanel(kDefaultsFormFile, F.frame, 0, GW_WINDOW_BASE + F.formId, F.formId);
        if (F.frame) F.frame->hintKey = dfkey::hint;
        UIT_panel_SetItemText(F.frame.get(), dfkey::unitName, UIT_form_UnitName(W.upi).c_str());
        UIT_form_DefaultsSelectPage(1);
    }
    return 0;
}

void UIT_form_DefaultsSelectPage(std::int32_t n) {
    if (n < 0 || n >= kDefaultsPages || !kPages[n].fill || !F.frame) return;
    if (UIT_form_DefaultsValidate() != 0) {
        // The page change is refused, so the frame's page items are set back to the old page.
        UIT_panel_SetItemState(F.frame.get(), F.current, 1);
        // If the current page was chosen again, this would switch off the item just switched on.
        if (n != F.current) UIT_panel_SetItemState(F.frame.get(), n, 0);
        return;
    }
    if (F.current > 0) {
        UIT_panel_SetItemState(F.frame.get(), F.current, 0);
        UIT_panel_EndEdit(Page());
        if (F.pages[F.current].window >= 0) SetVisible(F.pages[F.current].window, 0);
    }
    F.current = n;
    DefaultsPage& p = F.pages[n];
    // A page built earlier keeps its window and panel, so a later visit only shows and fills it.
    if (!p.panel && !UIT_form_DefaultsMakePage(n)) return;
    SetVisible(p.window, 1);
    UIT_panel_SetItemText(F.frame.get(), dfkey::pageTitle, kPages[n].title);
    UIT_form_DefaultsMessage("");
    UIT_panel_SetItemText(F.frame.get(), dfkey::hint, kDefaultHint);
    // Rescaling comes before the fill, so that the items show lengths in the current unit.
    UIT_form_RescaleUnits();
    UIT_panel_SetItemState(F.frame.get(), n, 1);
    kPages[n].fill();
    if (kPages[n].help) SES_help_Show(kHelpSetContext, kPages[n].help);
}

// Runs the numeric entries of the current page through its item routine again, which also stores
// accepted values. It returns 0 when all are accepted, or -1 with the editor on the first refused
// one.
std::int32_t UIT_form_DefaultsValidate() {
    if (F.loading || F.current <= 0 || !kPages[F.current].item) return 0;
    // Reading an unchanged number sets F.changed, so the flag is kept here and put back when
    // nothing was refused.
    const bool changed = F.changed;
    F.pending = 0;
    F.validating = true;
    for (std::int32_t key : F.numbers) {
        const PanelItem* item = UIT_panel_FindItem(Page(), key);
        // Only numeric items are read again: text items were taken when entered.
        if (!item || !std::holds_alternative<NumberLimits>(item->ext)) continue;
        kPages[F.current].item(key);
        if (F.pending) break;
    }
    F.validating = false;
    if (F.pending) {
        UIT_panel_EditItem(Page(), F.pending);
        // A refusal counts as a change, so the form does not close as if there were nothing left
        // to settle.
        F.changed = true;
        return -1;
    }
    F.changed = changed;
    return 0;
}

std::int32_t UIT_form_DefaultsSave() {
    if (UIT_form_DefaultsValidate() != 0) return -1;
    // The defaults file is found as it is read, the user's own first (the
    // installation's shipped one is not the user's): the user's file is
    // made, empty, when there is none yet, so that the search finds it.
    const std::string user = UIT_form_UserDefaultsPath();
    char path[256] = {};
    // Without a path of the user's own, the save goes to the file that was read when the form
    // opened.
    std::snprintf(path, sizeof path, "%s", user.empty() ? F.path.c_str() : user.c_str());
    bool made = false;
    std::error_code ec;
    if (!user.empty() && !std::filesystem::exists(user, ec)) {
        const std::filesystem::path dir = std::filesystem::path(user).parent_path();
        // A folder made here is limited to its owner; one that already exists keeps its
        // permissions.
        if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
            std::filesystem::create_directories(dir, ec);
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        }
        made = kvdtrdv_create_file(1, DRIVE.letter, path) == 0;
        if (!made) {
            kvdtrdv_status_printf("Can't open ini file for writing/update %s\n", path);
            char m[400];
            std::snprintf(m, sizeof m, kWriteFailed, user.c_str());
            UIT_form_DefaultsMessage(m);
            return -1;
        }
    }
    if (kvdtrdv_write_defaults(0, DRIVE.letter, path, &W) != 0) {
        // A file made just now is still empty if the write fails. It is removed so that the next
        // search does not find it as the user's defaults.
        if (made) std::filesystem::remove(user, ec);
        char m[400];
        std::snprintf(m, sizeof m, kWriteFailed, path);
        UIT_form_DefaultsMessage(m);
        return -1;
    }
    F.path = path;
    // From now on RestoreLive does nothing, and closing the form refreshes the session.
    F.applied = true;
    std::int16_t status = 0;
    if (F.unitsChanged) {
        SES_start_ApplySettings(1, &status);
        SES_start_ApplySettings(2, &status);
    } else {
        // Without a change of unit the drafting scale in use must survive the save. Its four
        // values are put aside, stage 1 is applied with the unit factor in use, and the values are
        // then put back.
        const float words[4] = {DRAFTSET.unitFactor, DRAFTSET.rectangleWidth, DRAFTSET.rectangleHeight,
                                DRAFTSET.triangleWidth};
        DEFAULTS.upi = DRAFTSET.unitFactor;
        SES_start_ApplySettings(1, &status);
        DRAFTSET.unitFactor = words[0];
        DRAFTSET.rectangleWidth = words[1];
        DRAFTSET.rectangleHeight = words[2];
        DRAFTSET.triangleWidth = words[3];
    }
    W = DEFAULTS;
    char m[400];
    std::snprintf(m, sizeof m, kSavedTo, path);
    UIT_form_DefaultsMessage(m);
    UIT_area_UpdateCursorEcho();
    // F.unitsChanged is left set, because the close request still needs it to decide whether the
    // scale menu and the drawing must follow.
    F.changed = false;
    return 0;
}

// Closes the form if nothing is unsaved; otherwise it shows the message and the form stays. The
// Quit item clears F.changed beforehand and so gets through at once.
std::int32_t UIT_form_DefaultsCloseRequest(std::int32_t) {
    if (F.formId < 0) return 0;
    if (F.changed) {
        UIT_form_DefaultsMessage(kUnsaved);
        // In the editor, escape with unsaved changes shows the message and drops the flags, so a
        // second escape closes the form. In the session the flag stays, and so does the form.
        if (EditorMode() && F.quitRequested) F.changed = F.unitsChanged = false;
        F.quitRequested = false;
        return 0;
    }
    // The flags are taken before the closing, because the last validation inside it can still
    // store values.
    const bool saved = F.applied, units = F.unitsChanged;
    const bool performance = DEFAULTS.performance != F.keptPerformance;
    const bool redraw = units || performance || DEFAULTS.display_arrow_scale != F.keptArrowScale ||
                        DEFAULTS.box_display != F.keptBoxDisplay;
    UIT_form_CloseDefaults();
    if (saved && !EditorMode()) {
        MS_model_SetScale(DRAFTSET.unitFactor);
        MS_model_ReadUnits();
        if (units) UIT_smenu_ApplyScale();
        if (performance) GW_cmd_Send(kPerformanceCommands[DEFAULTS.performance != 0 ? 1 : 0]);
        // The entry starts zeroed: if the service leaves it so, the identifier reads as blank and
        // no redraw follows.
        std::uint8_t entry[kSessionEntryBytes] = {};
        SES_services().currentEntry(entry);
        if (redraw && UIT_form_IsNamedDrawing(entry + kSessionEntryIdOffset)) DSP_view_RedrawAll();
    }
    F.quitRequested = false;
    return 0;
}

bool UIT_form_IsNamedDrawing(const std::uint8_t* id) {
    // The identifier's 20 characters, a NUL read as a blank, against the
    // fixed text blank-padded to 20.
    char have[kIdWidthTotal], none[kIdWidthTotal];
    std::memset(none, ' ', sizeof none);
    std::memcpy(none, kNoDrawingId, std::strlen(kNoDrawingId));
    bool empty = true;
    for (int i = 0; i < kIdWidthTotal; ++i) {
        have[i] = id[i] == 0 ? ' ' : static_cast<char>(id[i]);
        if (have[i] != ' ') empty = false;
    }
    // An identifier of blanks or NULs, and NONAME with either after it, count as unnamed;
    // "NONAME1" is a name.
    return !empty && std::memcmp(have, none, sizeof have) != 0;
}

void UIT_form_DefaultsListen(std::int32_t on) {
    if (on) SES_input_AddListener(UIT_form_DefaultsEvent);
    else SES_input_RemoveHandler(UIT_form_DefaultsEvent);
}

// Takes the form down in order: the customisation form, the help context pushed at opening, the
// listener, the panels, and last the form object. The last validation's result is ignored, since
// the form closes in any case. In the editor F.exit then takes over; in the session the layout and
// function keys are set up again.
std::int32_t UIT_form_CloseDefaults() {
    if (F.formId < 0) return 0;
    UIT_form_ResetCustomize();
    SES_help_Show(kHelpPop);
    UIT_form_DefaultsValidate();
    F.pending = F.refused = 0;
    if (!EditorMode()) UIT_panel_EndEdit(Page());
    UIT_form_DefaultsListen(0);
    if (F.current > 0 && F.pages[F.current].window >= 0) SetVisible(F.pages[F.current].window, 0);
    // The panels go first, while their windows are there: freeing a panel
    // selects its window, and a window selected after it was released is
    // made anew, empty, over the whole drawing area (the view windows
    // would stay covered by it).
    for (DefaultsPage& p : F.pages) {
        UIT_panel_Free(p.panel);
        p.window = -1;
    }
    UIT_panel_Free(F.frame);
    UIT_obj_Destroy(F.formId);
    // Events and close requests test this id, so they ignore the form from here on.
    F.formId = -1;
    F.current = 0;
    if (EditorMode()) {
        if (F.exit) F.exit(0);
        return 0;
    }
    DSP_view_ShowScale();
    // The layout in use is read before the new one is set, as the comparison below needs the old
    // value.
    std::int32_t layout = 0;
    SES_shell_GetLayout(layout);
    SES_shell_SetLayout(DEFAULTS.fkb_sidebar_placement);
    // The view windows are laid out anew with another layout: the drawing is drawn in them again.
    if (layout != DEFAULTS.fkb_sidebar_placement) DSP_view_RedrawAll();
    // The standard keys follow a changed command_bar_mask; the bar is drawn again.
    UIT_fkey_Rebuild(0);
    UIT_fkey_DrawAll();
    return 0;
}

void UIT_form_ShowInputEvent(const RawEvent& raw) {
    // The cell greyed by the event before is enabled again, so at most one cell is greyed at a
    // time.
    if (F.greyed) {
        UIT_panel_EnableItem(Page(), F.greyed, 1);
        F.greyed = 0;
    }
    if (raw.kind == RAW_DEVICE) {
        FieldHeading(RAW_DEVICE, "Pointer");
        // The button texts are written only when the state changes, not on each pointer movement.
        // Bit 2 belongs to item 702 and bit 4 to item 701.
        if (raw.value != F.lastButtons) {
            UIT_panel_SetItemText(Page(), 700, (raw.value & 1) ? "Button 1 down" : "Button 1 up");
            UIT_panel_SetItemText(Page(), 702, (raw.value & 2) ? "Button 2 down" : "Button 2 up");
            UIT_panel_SetItemText(Page(), 701, (raw.value & 4) ? "Button 3 down" : "Button 3 up");
            F.lastButtons = raw.value;
            if (raw.subKind != SUB_LOC_PRESS) F.lastPress = raw.value;
        }
        char b[96];
        std::snprintf(b, sizeof b, "%g  %g  %g", static_cast<double>(raw.device[0]), static_cast<double>(raw.device[1]),
                      static_cast<double>(raw.device[2]));
        UIT_panel_SetItemText(Page(), 703, b);
        // A press that is the next pointer event after a select release greys cell 29, provided
        // bit 2 was not set in the last recorded state. Any other pointer event in between clears
        // the mark.
        const bool press = raw.subKind == SUB_LOC_PRESS;
        if (raw.subKind == SUB_SELECT_RELEASE) {
            F.mark = true;
        } else if (press && F.mark && (F.lastPress & 2) == 0) {
            F.mark = false;
            F.greyed = 720 + 29;
            UIT_panel_EnableItem(Page(), F.greyed, 0);
        } else {
            F.mark = false;
        }
    } else if (raw.kind == RAW_KEY) {
        FieldHeading(RAW_KEY, "Key");
        UIT_panel_SetItemText(Page(), 704, raw.key);
    } else if (raw.kind == RAW_WINDOW) {
        FieldHeading(RAW_WINDOW, "Cell");
        // The cell number is row times 6 plus column: device values 2 and 3 give 15, which greys
        // item 735.
        const int cell = static_cast<int>(raw.device[0]) * 6 + static_cast<int>(raw.device[1]);
        // Cells outside the 6 x 6 grid, and its four corners, have no item.
        if (cell >= 0 && cell < 36 && cell != 0 && cell != 5 && cell != 30 && cell != 35) {
            F.greyed = 720 + cell;
            UIT_panel_EnableItem(Page(), F.greyed, 0);
        }
    } else {
        return;
    }
    // This is set last, so that the headings above compare with the event before. Events of other
    // kinds return earlier and leave it alone.
    F.lastKind = raw.kind;
}

// Returns -1 for events that are not the form's, 0 for those it has used. Escape is handled before
// the panels see it, so it works while an item is being edited.
std::int32_t UIT_form_DefaultsEvent(RawEvent* raw, std::int16_t* result) {
    // While the customisation sub-form is open the form is hidden: its events are the sub-form's.
    if (raw == nullptr || F.formId < 0 || CUSTOMFORM.formId >= 0) return -1;
    if (result) *result = 0;
    if (raw->kind == RAW_KEY && std::strncmp(raw->key, kQuitKey, kQuitKeyChars) == 0) {
        RestoreLive();
        F.quitRequested = true;
        if (F.changed) UIT_panel_EnableItem(F.frame.get(), dfkey::close, 1);
        UIT_form_DefaultsCloseRequest(0);
        return 0;
    }
    if (F.current == 9) UIT_form_ShowInputEvent(*raw);
    PanelItem* item = nullptr;
    const std::int32_t r = F.frame ? UIT_panel_FilterEvent(raw, F.frame.get(), item) : -1;
    if (r >= 0) {
        if (r == 1 && item) {
            const std::int32_t key = item->key;
            // Frame keys that are page numbers select that page; the other keys are the form's
            // commands.
            if (key > 0 && key < kDefaultsPages && kPages[key].fill) {
                UIT_form_DefaultsSelectPage(key);
            } else {
                switch (key) {
                case dfkey::builtin:
                    kvdtrdv_builtin_defaults(&W);
                    UIT_form_DefaultsMessage(kBuiltinLoaded);
                    // While this is set a validation returns at once, so nothing is read back from
                    // items that are only partly refilled.
                    F.loading = true;
                    if (F.current > 0) kPages[F.current].fill();
                    F.loading = false;
                    F.changed = true;
                    break;
                case dfkey::quit:
                    F.changed = false;
                    UIT_form_DefaultsCloseRequest(0);
                    break;
                case dfkey::save: UIT_form_DefaultsSave(); break;
                case dfkey::close:
                    RestoreLive();
                    UIT_form_DefaultsCloseRequest(0);
                    break;
                case dfkey::help: SES_help_Show(kHelpContext); break;
                default: break;
                }
            }
        }
        // A command above may have closed the form and freed its frame, so the id is tested first.
        if (F.formId >= 0) EnableClose();
        return 0;
    }
    // On the input test page the event has already been shown, so its items are not operated.
    if (F.current == 9 || F.current <= 0) return r;
    Panel* page = Page();
    const bool hover = raw->kind == RAW_DEVICE && raw->subKind == SUB_SELECT_OTHER;
    // Old hits are cleared so that the hint below comes from the item this event finds under the
    // pointer.
    if (hover && page) UIT_panel_ClearHits(page);
    const std::int32_t pr = page ? UIT_panel_FilterEvent(raw, page, item) : -1;
    if (pr < 0) return pr;
    if (pr == 1 && item && kPages[F.current].item) kPages[F.current].item(item->key);
    // The pointer over a page item: its hint shows in the frame's hint line.
    if (hover && pr == 0)
        if (const PanelItem* over = UIT_panel_HoveredItem(page))
            UIT_panel_SetItemText(F.frame.get(), dfkey::hint, over->hint ? over->hint->c_str() : kHintNone);
    if (F.changed) UIT_panel_EnableItem(F.frame.get(), dfkey::close, 0);
    return 0;
}

void UIT_form_ResetDefaults() {
    const auto mode = RunMode;
    // With another run mode in force, the closing takes the session's way and does not call
    // F.exit. The caller's mode is put back right after.
    RunMode = 0;
    if (F.formId >= 0) {
        F.changed = false;
        UIT_form_CloseDefaults();
    }
    RunMode = mode;
    SES_input_RemoveHandler(UIT_form_DefaultsEvent);
    for (DefaultsPage& p : F.pages) p.panel.reset();
    F.frame.reset();
    F = DefaultsFormState{};
}

std::int32_t UIT_form_RunDefaultsEditor() {
    DisplayTarget = 0;
    GW_win_SelectByName(GW_ROOT_NAME);
    std::int16_t status = 0;
    DSP_win_StartGraphics(status);
    UIT_desc_ReadStyles(DEFAULTS.panel_style_rc_file);
    InterfaceObject* area = nullptr;
    if (UIT_obj_Find(OBJ_DRAWING_AREA, area) != 0) UIT_smenu_Create(0);
    // If the menu did not make the drawing area either, a plain one is created, since the form
    // needs it as its parent.
    if (UIT_obj_Find(OBJ_DRAWING_AREA, area) != 0) {
        const ObjectAttribute whole = UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1);
        UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 1, &whole, 0);
    }
    // An exit routine that is already set is kept; the default ends the program.
    if (!F.exit) F.exit = SES_msg_ExitProgram;
    UIT_form_OpenDefaults();
    if (F.formId < 0) return -1;
    for (;;) {
        std::int16_t word = 0;
        SES_input_NextEvent(word);
        // The loop ends with the event source or with the form, whichever goes first; the second
        // case arises when F.exit returns.
        if (word == SES_EVENT_ENDED || F.formId < 0) return 0;
    }
}
