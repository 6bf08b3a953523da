// toolkit/tpad.cpp — the text-input panel: its on-screen line editor, font list and events.
#include "toolkit/tpad.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "common/textcfg.h"
#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "store/cp.h"
#include "store/text.h"
#include "toolkit/desc.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"

// Keeps one line of 16-bit codes in TPAD.line and edits it from events. UIT_tpad_Event sends
// device events through the panel's filter to HitItem, and text to UIT_tpad_Command, or to
// TakeFontName while the line lacks the focus; palette keys, control letters and single characters
// all meet in UIT_tpad_Enter. The confirm command packs the line into the same raw event as text
// and empties the line. UIT_tpad_FillPalette gathers the codes behind the palette keys. Events are
// refused until UIT_tpad_Open has set TPAD.shown.
TextPadState TPAD;

namespace {

constexpr const char* kWideForm = "tpadwide";
constexpr const char* kCompactForm = "tpadsmall";
constexpr int kControlLetterAt = 8;  // "CONTROL-R": the ninth character names the key
constexpr char kExcluded4[2] = {'$', '\\'};  // kept as typed in table mode 4
constexpr const char* kHintPrefix = "Character: ";
constexpr const char* kNoKeyFile = "(no key file)";
constexpr int kPaletteGap = 12;  // an empty row between the font's codes and the common ones
constexpr float kMoveStep = 0.1f;  // a move of the panel, in the screen's -1..1
constexpr int kFontHints = 42;    // keys 1001..1042
constexpr int kCommonHints = 14;
constexpr const char* kCommonHintPrefix = "Common character: ";

// Owned here and rebuilt by each UIT_tpad_Draw, so a pointer to the panel or one of its items must
// not be kept across a draw.
std::unique_ptr<Panel> panel;

// Brings a name to the fixed-width form of the font keys: cut to kFontNameChars, upper-cased and
// filled with blanks, so that two names can be compared with ==.
std::string Padded(const std::string& s) {
    std::string p = s.substr(0, kFontNameChars);
    for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    p.resize(kFontNameChars, ' ');
    return p;
}

// Built from the full field width, as the key is blank-padded and its end is not marked by a NUL.
std::string Key(const TextConfigEntry& e) { return std::string(e.key, kFontNameChars); }

void Modified() { TPAD.line.modified = 1; }

// The view follows a cursor that moved right.
void FollowRight() {
    // The view scrolls only when the cursor would leave the last cell. With 60 cells, cursor 75
    // and firstShown 0, the cursor lands in cell 59 and the view starts at code 16.
    TextPadLine& l = TPAD.line;
    if (l.cursor - l.firstShown > kPadCells - 1) {
        l.cursorCell = kPadCells - 1;
        l.firstShown = l.cursor - (kPadCells - 1);
    } else {
        l.cursorCell = l.cursor - l.firstShown;
    }
}

void Redraw() { UIT_tpad_LabelKeys(TPAD.line.codes, TPAD.line.length, TPAD.line.firstShown); }

void CursorLeft() {
    TextPadLine& l = TPAD.line;
    if (l.cursor == 0 || l.length == 0) return;
    --l.cursor;
    // At the left edge the view scrolls by one code and the cursor stays in cell 0.
    if (l.cursor < l.firstShown) {
        l.firstShown = l.cursor;
        l.cursorCell = 0;
    } else {
        l.cursorCell = l.cursor - l.firstShown;
    }
}

void CursorRight() {
    TextPadLine& l = TPAD.line;
    if (l.cursor == l.length || l.length == kPadCodes) return;
    ++l.cursor;
    FollowRight();
}

// Closes the gap at k, which must lie in 0..length-1: with length 5 and k 1, three codes move down
// and the freed last place becomes 0. The cursor is left to the caller.
void DeleteAt(int k) {
    TextPadLine& l = TPAD.line;
    std::memmove(l.codes + k, l.codes + k + 1, static_cast<std::size_t>(l.length - k - 1) * sizeof l.codes[0]);
    l.codes[--l.length] = 0;
}

// Compares only as far as the name goes, so whatever follows a command name in the text is
// ignored.
bool Begins(const char* text, const char* name) { return std::strncmp(text, name, std::strlen(name)) == 0; }

// The letter's case does not matter. 0 means a letter without a code, which UIT_tpad_Command
// reports as not taken.
std::uint16_t ControlCode(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'B': return 28;
    case 'L': return 25;
    case 'N': return 24;
    case 'O': return 6;
    case 'R': return 1;
    case 'T': return 17;
    case 'U': return 4;
    case 'V': return 30;
    case 'W': return 23;
    case 'X': return 29;
    case 'Y': return 16;
    default: return 0;
    }
}

// A character of a one-character command, through the character set in use.
std::uint16_t Translate(unsigned char c, std::int32_t textKind) {
    // The range check keeps the table index inside the table: 'A' (65) reads entry 33. Mode 5 maps
    // every character in the range, mode 4 leaves '$' and '\' out.
    if (c >= 32 && c < 32 + kCharsetEntries) {
        if (TPAD.charsetMode == 5) return TPAD.charset.codes[c - 32];
        if (TPAD.charsetMode == 4 && c != kExcluded4[0] && c != kExcluded4[1]) return TPAD.charset.codes[c - 32];
    }
    // Without a table the character goes from code page 2 to 0, except for text of kind 5, which
    // is taken as it is.
    if (TPAD.charsetMode == 0 && textKind != 5) {
        char b[2] = {static_cast<char>(c), 0};
        std::int16_t error = 0;
        DWF_cp_Convert(2, 0, b, 1, error);
        return static_cast<unsigned char>(b[0]);
    }
    return c;
}

// The font list: the numbered entries of the text configuration file, the
// current font marked.
std::int32_t FontRow(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    // One buffer serves all rows, so the text handed out is valid only until the next row is asked
    // for.
    static char shown[kListTitleChars + 1];
    text = nullptr;
    const TextConfigEntry* e = UIT_services().findFontNumber(row);
    if (!e) return -1;
    std::snprintf(shown, sizeof shown, "%s", e->displayName);
    text = shown;
    a.marked = e->number == TPAD.fontNumber ? 1 : 0;
    a.selectable = 1;
    return 0;
}

// Choosing a font in the list (only while the line goes over as 16-bit text).
std::int32_t ChooseFont(std::int32_t row, std::int16_t*, std::int32_t) {
    // Row numbers from kListPointerOver up are not a choice and change nothing.
    if (row >= kListPointerOver) return 0;
    const TextConfigEntry* e = UIT_services().findFontNumber(row);
    if (!e || !TPAD.doubleByte) return 0;
    // The saved pair is set along with the current one, so UIT_tpad_Hide keeps a font chosen here.
    TPAD.fontNumber = TPAD.savedNumber = e->number;
    TPAD.fontName = TPAD.savedName = Key(*e);
    // A copy is passed because UIT_tpad_FillPalette rewrites the name it is given.
    std::string name = TPAD.fontName;
    UIT_tpad_FillPalette(TPAD.fontNumber, 1, name);
    // Set to 0 first because UIT_tpad_LoadCharset leaves the mode alone when it finds no table;
    // the old font's mode would otherwise stay on.
    TPAD.charsetMode = 0;
    UIT_tpad_LoadCharset(TPAD.charsetMode, TPAD.charset);
    return 0;
}

// The font list stands in the panel's window, over the right of its palette.
void OpenFontList() {
    // Does nothing while a list is open, without a window to stand in, or when the configuration
    // has no numbered fonts.
    if (TPAD.fontList >= 0) return;
    const std::int32_t count = UIT_services().textConfig().numbered;
    if (count < 1 || TPAD.window < 0) return;
    const float rect[4] = {0.4f, -0.65f, 0.95f, 0.94f};
    std::int32_t list = -1;
    if (UIT_list_Create(list, TPAD.window, LIST_KIND_WINDOW, rect, count, ChooseFont, FontRow, LIST_BAR_NONE) == 0)
        TPAD.fontList = list;
}

void CloseFontList() {
    if (TPAD.fontList >= 0) UIT_list_Free(TPAD.fontList);
    TPAD.fontList = -1;
}

// Carries out the panel item with this key: 0 for a key it knows, even if nothing could be done,
// and -1 for another.
std::int32_t HitItem(std::int32_t key) {
    switch (key) {
    case PAD_ITEM_CHARSET: UIT_tpad_SwitchCharset(); return 0;
    case PAD_ITEM_SWITCH: TPAD.displaySwitch = !TPAD.displaySwitch; return 0;
    case PAD_ITEM_HELP: UIT_services().showHelp(15); return 0;
    case PAD_ITEM_MOVE_DOWN:
    case PAD_ITEM_MOVE_UP: {
        // The rectangle is x0, y0, x1, y1 in the screen's -1..1; y runs upwards.
        ObjectAttribute a;
        a.code = objattr::rect;
        if (TPAD.window < 0 || UIT_obj_GetAttributes(TPAD.window, 1, &a) != 0) return 0;
        float r[4];
        for (int i = 0; i < 4; ++i) r[i] = UIT_obj_AttrFloat(a, i);
        float dy = key == PAD_ITEM_MOVE_UP ? kMoveStep : -kMoveStep;
        // The step is shortened so that the panel stays within -1..1. With its upper edge at 0.95
        // a move up shrinks from 0.1 to 0.05; at 1.0 it becomes 0 and nothing is moved.
        dy = std::clamp(dy, -1.0f - std::min(r[1], r[3]), 1.0f - std::max(r[1], r[3]));
        if (dy == 0) return 0;
        const ObjectAttribute moved = UIT_obj_AttrFloats(objattr::rect, r[0], r[1] + dy, r[2], r[3] + dy);
        UIT_obj_SetAttributes(TPAD.window, 1, &moved);
        CloseFontList();  // placed again beside the panel
        OpenFontList();
        return 0;
    }
    case PAD_ITEM_LIST_UP:
    case PAD_ITEM_LIST_DOWN:
        if (TPAD.fontList >= 0)
            UIT_list_Scroll(TPAD.fontList, key == PAD_ITEM_LIST_UP ? LIST_PREVIOUS_PAGE : LIST_NEXT_PAGE, 0);
        return 0;
    case PAD_ITEM_PAGE_BACK:
        if (TPAD.page >= 2) UIT_tpad_FillPalette(TPAD.fontNumber, TPAD.page - 1, TPAD.fontName);
        return 0;
    case PAD_ITEM_PAGE_NEXT:
        // A next page exists only if codes remain beyond the current one; a palette of exactly
        // kPaletteKeys codes has one page.
        if (TPAD.page * kPaletteKeys < static_cast<std::int32_t>(TPAD.palette.size()))
            UIT_tpad_FillPalette(TPAD.fontNumber, TPAD.page + 1, TPAD.fontName);
        return 0;
    default: break;
    }
    if (key >= PAD_ITEM_FIRST_KEY && key < PAD_ITEM_FIRST_KEY + kPaletteKeys) {
        // The key's place on the page plus the codes of the pages before it: the first key of page
        // 2 gives index kPaletteKeys. Keys past the end of the palette do nothing.
        const std::size_t i = static_cast<std::size_t>(key - PAD_ITEM_FIRST_KEY + (TPAD.page - 1) * kPaletteKeys);
        if (i < TPAD.palette.size()) UIT_tpad_Enter(TPAD.palette[i]);
        return 0;
    }
    return -1;
}

// The font-name field's entry: a font name, or '@' for the character before the cursor.
void TakeFontName(const char* typed) {
    // The length is bounded first, so a typed text longer than a font name is cut. Trailing blanks
    // are dropped below so that '@' followed by blanks still counts as '@'.
    std::string name(typed, strnlen(typed, kFontNameChars));
    std::int16_t error = 0;
    if (!name.empty()) DWF_cp_Convert(2, 3, name.data(), static_cast<std::int32_t>(name.size()), error);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name == "@") {
        if (TPAD.line.cursor > 0) UIT_tpad_Enter(TPAD.line.codes[TPAD.line.cursor - 1]);
        return;
    }
    TPAD.fontName = Padded(name);
    const TextConfigEntry* e = UIT_services().findFontKey(TPAD.fontName.c_str());
    // A name that is no font key keeps the current font number, and its characters are then looked
    // up in that font's key file.
    TPAD.fontNumber = e ? e->number : TPAD.fontNumber;
    std::string shown = TPAD.fontName;
    UIT_tpad_FillPalette(TPAD.fontNumber, 1, shown);
    // A name that stands for a single code enters it at once. One with several codes stays as the
    // saved name, and the choice is made on the palette.
    if (TPAD.palette.size() == 1) UIT_tpad_Enter(TPAD.palette[0]);
    else if (TPAD.palette.size() > 1) TPAD.savedName = TPAD.fontName;
}

std::int32_t HideForm(std::int32_t) { return UIT_tpad_Hide(0); }
// The form's callback passes no window number, so the one in TPAD is used.
std::int32_t DrawForm(InterfaceObject*) { return UIT_tpad_Draw(TPAD.window); }

void SetVisible(std::int32_t id, std::uint8_t on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on);
    UIT_obj_SetAttributes(id, 1, &a);
}

}  // namespace

// --- The line ------------------------------------------------------------------------------

void UIT_tpad_Reset() {
    // Clears the codes, the cursor, the view and the line's modes; font, palette and character set
    // stay as they are.
    TPAD.line = TextPadLine{};
    Redraw();
}

void UIT_tpad_Enter(std::uint16_t x) {
    TextPadLine& l = TPAD.line;
    // A 0 code is never entered, not even over a character: the line is
    // handed over as text, and a 0 would end it there.
    if (x == 0) return;
    // In insert mode or at the end the codes from the cursor on move up one place; otherwise the
    // code under the cursor is replaced. In the line ABC with the cursor at 1, X gives AXBC or
    // AXC, and the cursor goes to 2 both times. A full line refuses insertion but can still be
    // overwritten.
    if (l.insertMode || l.cursor >= l.length) {
        if (l.length >= kPadMaxLength) return;
        std::memmove(l.codes + l.cursor + 1, l.codes + l.cursor,
                     static_cast<std::size_t>(l.length - l.cursor) * sizeof l.codes[0]);
        l.codes[l.cursor] = x;
        ++l.length;
    } else {
        l.codes[l.cursor] = x;
    }
    ++l.cursor;
    FollowRight();
    Modified();
    Redraw();
}

void UIT_tpad_ShowPage(std::int32_t index) {
    TextPadLine& l = TPAD.line;
    index = std::clamp(index, 0, l.length);
    // The cursor is walked from the start so that the view follows by the same rule as for typed
    // moves: index 75 ends with firstShown 16 and the cursor in cell 59.
    l.cursor = 0;
    l.firstShown = l.cursorCell = 0;
    while (l.cursor < index) CursorRight();
    Redraw();
}

void UIT_tpad_LabelKeys(const std::uint16_t* codes, std::int32_t length, std::int32_t first) {
    if (!codes) return;
    // What the 60 cells show from first on; drawing them waits for the text
    // display, so the codes are kept for the layer to show.
    TPAD.cells.fill(0);
    for (std::int32_t i = std::max(first, 0), k = 0; i < length && k < kPadCells; ++i, ++k)
        TPAD.cells[static_cast<std::size_t>(k)] = codes[i];
}

// Returns 1 when the text was a command or a single character, 0 when it was neither. The named
// commands are tried before the one-character case. Branches that enter a code return at once,
// because UIT_tpad_Enter has already marked and redrawn the line; edits made here fall through to
// the end for that.
std::int32_t UIT_tpad_Command(const char* text) {
    if (!text || !*text) return 0;
    TextPadLine& l = TPAD.line;
    if (Begins(text, kPadRubout) || Begins(text, kPadRubout2)) {
        if (l.cursor == 0 || l.length == 0) return 1;
        DeleteAt(l.cursor - 1);
        CursorLeft();
    } else if (Begins(text, kPadLeft)) {
        CursorLeft();
    } else if (Begins(text, kPadRight)) {
        CursorRight();
    } else if (Begins(text, kPadHome)) {
        if (l.length == 0 || (l.cursor == 0 && l.cursorCell == 0)) return 1;
        l.cursor = l.firstShown = l.cursorCell = 0;
    } else if (Begins(text, kPadEnd)) {
        if (l.length == 0 || l.cursor == l.length) return 1;
        // One cell is kept free for the cursor behind the last code. Length 75 seen from 0 gives
        // firstShown 16 and cell 59; length 20 leaves the view at 0 and puts the cursor in cell
        // 20.
        l.firstShown = std::max(l.firstShown, l.length - (kPadCells - 1));
        l.cursorCell = l.length - l.firstShown;
        l.cursor = l.length;
    } else if (Begins(text, kPadInsert)) {
        l.insertMode = !l.insertMode;
        return 1;
    } else if (Begins(text, kPadDelete)) {
        if (l.length > 0 && l.cursor < l.length) DeleteAt(l.cursor);
    } else if (Begins(text, kPadFocus)) {
        TPAD.lineFocus = !TPAD.lineFocus;
        return 1;
    } else if (Begins(text, kPadControl) && std::strlen(text) > static_cast<std::size_t>(kControlLetterAt)) {
        const std::uint16_t c = ControlCode(text[kControlLetterAt]);
        if (c == 0) return 0;
        UIT_tpad_Enter(c);
        return 1;
    } else if (std::strcmp(text, kPadSpace) == 0) {
        UIT_tpad_Enter(' ');
        return 1;
    } else if (std::strcmp(text, kPadComma) == 0) {
        UIT_tpad_Enter(',');
        return 1;
    } else if (std::strcmp(text, kPadDollar) == 0) {
        UIT_tpad_Enter('$');
        return 1;
    } else if (text[1] == '\0') {
        UIT_tpad_Enter(Translate(static_cast<unsigned char>(text[0]), UIT_rawEvent().textKind));
        return 1;
    } else {
        return 0;
    }
    Modified();
    Redraw();
    return 1;
}

// Returns 0 when the event was taken and -1 when it is left to others.
std::int32_t UIT_tpad_Event(RawEvent* raw, std::int16_t* eventWord) {
    if (!raw || !TPAD.shown) return -1;
    if ((raw->kind == RAW_DEVICE || raw->kind == RAW_SPECIAL5) && panel) {
        // The panel's items: a button triggered by a press and its release.
        PanelItem* item = nullptr;
        const std::int32_t r = UIT_panel_FilterEvent(raw, panel.get(), item);
        // Only a result of 1 with an item triggers anything; other results from 0 up still count
        // as taken.
        if (r == 1 && item) HitItem(item->key);
        return r >= 0 ? 0 : -1;
    }
    if (raw->kind != RAW_TEXT) return -1;
    const char* text = raw->text;
    // Without the focus on the line, a text is one entry of the font-name field, after which the
    // focus goes back to the line. The focus command is checked first so that it is not read as a
    // font name.
    if (!TPAD.lineFocus) {
        if (Begins(text, kPadFocus)) return UIT_tpad_Command(text) ? 0 : -1;
        TakeFontName(text);
        TPAD.lineFocus = 1;
        return 0;
    }
    TextPadLine& l = TPAD.line;
    if (Begins(text, kPadConfirm)) {
        if (eventWord) *eventWord = EV_TEXT;
        std::uint8_t bytes[2 * kPadCodes] = {};
        for (int i = 0; i < l.length; ++i) {
            bytes[2 * i] = static_cast<std::uint8_t>(l.codes[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(l.codes[i] >> 8);
        }
        bool wide = TPAD.doubleByte != 0;
        for (int i = 0; i < l.length && !wide; ++i) wide = l.codes[i] > 0xFF;
        if (!wide) {
            for (int i = 0; i < l.length; ++i) raw->text[i] = static_cast<char>(bytes[2 * i]);
            raw->textLength = l.length;
            raw->textKind = 5;
        } else {
            std::memcpy(raw->text, bytes, static_cast<std::size_t>(2 * l.length));
            raw->textLength = 2 * l.length;
            raw->textKind = 6;
        }
        raw->text[raw->textLength] = '\0';
        ++TPAD.handedOver;
        // Must follow the copying, since l refers to the line that is cleared here.
        UIT_tpad_Reset();
        return 0;
    }
    if (Begins(text, kPadCutToEnd)) {
        for (int i = l.cursor; i < l.length; ++i) l.codes[i] = 0;
        l.length = l.cursor;
        Modified();
        Redraw();
        return -1;
    }
    return UIT_tpad_Command(text) ? 0 : -1;
}

// --- Palette and character sets -------------------------------------------------------------

std::int32_t UIT_tpad_FillPalette(std::int32_t font, std::int32_t page, std::string& name) {
    if (page >= 2) {
        TPAD.page = page;
        return 1;
    }
    TPAD.page = 1;
    TPAD.palette.clear();
    const TextConfigEntry* record = UIT_services().findFontNumber(font);
    if (!record) {
        name.assign(kFontNameChars, ' ');
        TPAD.keyFile.clear();
        return 0;
    }
    std::size_t used = name.find_last_not_of(' ');
    used = used == std::string::npos ? 0 : used + 1;
    // A name that fills the whole field is replaced by the key of the font's own record.
    if (used > kFontNameChars - 1) name = Key(*record);
    name = Padded(name);
    if (name == Padded(kPadNoFont)) {
        if (panel) for (int k = 0; k < kPaletteKeys; ++k) UIT_panel_SetHint(panel.get(), PAD_ITEM_FIRST_KEY + k, "");
        return 1;
    }
    std::vector<std::uint16_t> codes;
    // 0 can stand for none because at least kPaletteGap empty places come before the common codes.
    std::size_t commonFrom = 0;  // where the common font's codes begin, 0 none
    try {
        if (UIT_services().openKeyFile(record->fileName)) {
            TPAD.keyFile = record->fileName;
            // The state starts at 0 and is carried from call to call, each giving the next code of
            // the name until a negative result ends the list.
            std::int32_t state = 0;
            for (std::int32_t c; (c = UIT_services().lookupKey(name.c_str(), state)) >= 0;)
                codes.push_back(static_cast<std::uint16_t>(c));
        } else {
            TPAD.keyFile.clear();
        }
        // The row is filled up and one more row left empty before the common font.
        const std::size_t own = codes.size();
        // Rounds up to a full row of 12: 30 codes give 36, and the common ones start at 48; 24
        // codes stay at 24, and the common ones start at 36. The places between hold 0, which
        // UIT_tpad_Enter ignores.
        const std::size_t rowEnd = (own + kPaletteGap - 1) / kPaletteGap * kPaletteGap;
        for (const TextConfigEntry& e : UIT_services().textConfig().entries) {
            // Entries numbered -1 supply the common characters; the first whose key file opens and
            // yields codes is used.
            if (e.number != -1 || !UIT_services().openKeyFile(e.fileName)) continue;
            const std::string common = Key(e);
            std::vector<std::uint16_t> extra;
            std::int32_t state = 0;
            for (std::int32_t c; (c = UIT_services().lookupKey(common.c_str(), state)) >= 0;)
                extra.push_back(static_cast<std::uint16_t>(c));
            if (extra.empty()) continue;
            codes.resize(rowEnd + kPaletteGap, 0);
            commonFrom = codes.size();
            codes.insert(codes.end(), extra.begin(), extra.end());
            break;
        }
        UIT_services().openKeyFile(record->fileName);  // the font's own file stays open for the tables
    } catch (const std::bad_alloc&) {
        kvdtrdv_status_printf("Text input: no memory for the characters of font %s\n", name.c_str());
    }
    TPAD.palette = std::move(codes);
    // Hints: the font's first keys, and the first keys of the common font
    // when they are on the first page.
    if (panel) {
        char hint[40];
        for (int k = 0; k < kFontHints && k < static_cast<int>(TPAD.palette.size()); ++k) {
            // Stops before the common codes, which get a hint with their own prefix below.
            if (commonFrom && static_cast<std::size_t>(k) >= commonFrom) break;
            std::snprintf(hint, sizeof hint, "%s%04X", kHintPrefix, TPAD.palette[static_cast<std::size_t>(k)]);
            UIT_panel_SetHint(panel.get(), PAD_ITEM_FIRST_KEY + k, hint);
        }
        for (int k = 0; commonFrom && k < kCommonHints; ++k) {
            const std::size_t i = commonFrom + static_cast<std::size_t>(k);
            // Hints belong to keys, not codes, so a common code beyond the first page gets none
            // here.
            if (i >= TPAD.palette.size() || i >= static_cast<std::size_t>(kPaletteKeys)) break;
            std::snprintf(hint, sizeof hint, "%s%04X", kCommonHintPrefix, TPAD.palette[i]);
            UIT_panel_SetHint(panel.get(), PAD_ITEM_FIRST_KEY + static_cast<std::int32_t>(i), hint);
        }
    }
    return 1;
}

// Returns 1 and fills out only after the whole table has been read; on any failure it returns 0
// and the caller's table stays as it was.
std::int32_t UIT_tpad_ReadCharsetFile(std::int32_t table, CharacterSetTable& out) {
    if (table != 4 && table != 5) return 0;
    const std::string rel = std::string("fonts\\") + (table == 4 ? kCharsetFile4 : kCharsetFile5);
    const char* path = kvdtrdv_install_path(rel.c_str());
    std::string native;
    if (!path || PF_path_ToNative(path, native) != 0) return 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(native.c_str(), "rb"), std::fclose);
    if (!f) return 0;
    CharacterSetTable t;
    char token[64];
    int i = 0;
    // The width 63 leaves room for the NUL in token. Only the first four characters of a token are
    // read as hexadecimal digits: 00E9 gives 233.
    while (i < kCharsetEntries && std::fscanf(f.get(), "%63s", token) == 1) {
        if (std::strlen(token) < 4) break;
        std::uint16_t v = 0;
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            const int c = std::toupper(static_cast<unsigned char>(token[k]));
            if (c >= '0' && c <= '9') v = static_cast<std::uint16_t>(v * 16 + (c - '0'));
            else if (c >= 'A' && c <= 'F') v = static_cast<std::uint16_t>(v * 16 + (c - 55));
            else ok = false;
        }
        // Leaves i at the number of good entries, so the message below names the bad token counted
        // from 1; a file that ends early is reported the same way.
        if (!ok) break;
        t.codes[i++] = v;
    }
    if (i < kCharsetEntries) {
        kvdtrdv_status_printf("Character-set file %s is damaged at token %d; the table stays off\n",
                              native.c_str(), i + 1);
        return 0;
    }
    out = t;
    return 1;
}

void UIT_tpad_LoadCharset(std::int32_t& mode, CharacterSetTable& table) {
    const std::string family = UIT_services().keyFileFamily();
    std::string a = kPadFamilyA, b = kPadFamilyB;
    // The names are filled with blanks to the width in which the key file's family is compared.
    a.resize(kKeyFileFamilyChars, ' ');
    b.resize(kKeyFileFamilyChars, ' ');
    // The mode is not the number of the table: the first family reads table 4 and sets mode 5, the
    // second reads table 5 and sets mode 4. If neither fits or its file fails, mode and table are
    // left alone.
    if (family == a && UIT_tpad_ReadCharsetFile(4, table)) mode = 5;
    else if (family == b && UIT_tpad_ReadCharsetFile(5, table)) mode = 4;
}

// --- The form -----------------------------------------------------------------------------

std::int32_t UIT_tpad_Open() {
    // The start font is chosen only once; later openings keep the font in TPAD.
    if (!TPAD.openedOnce) {
        const TextConfigEntry* start = UIT_services().findFontKey(kPadStartFont);
        if (!start) start = UIT_services().findFontNumber(0);
        if (!start) return 1;
        TPAD.openedOnce = 1;
        TPAD.fontNumber = TPAD.savedNumber = start->number;
        TPAD.fontName = TPAD.savedName = Key(*start);
    }
    // A form that was made before is only made visible again, so its line and palette are still
    // there.
    if (TPAD.window >= 0) {
        SetVisible(TPAD.window, 1);
        TPAD.shown = 1;
        OpenFontList();
        return 0;
    }
    std::int32_t id = UIT_desc_CreateForm(kWideForm, 0, DrawForm, HideForm, UIT_tpad_Event);
    TPAD.compact = 0;
    // The compact form is tried only when the wide one cannot be created. The flag must be right
    // before the draw below, which picks the panel description by it.
    if (id < 0) {
        id = UIT_desc_CreateForm(kCompactForm, 1, DrawForm, HideForm, UIT_tpad_Event);
        TPAD.compact = 1;
    }
    if (id < 0) {
        kvdtrdv_status_printf("Text input: the panel's description cannot be read\n");
        return 1;
    }
    TPAD.window = id;
    // Drawn here because DrawForm uses TPAD.window, which held no valid number until the line
    // above. The panel must also exist before the palette is filled, or its keys get no hints.
    UIT_tpad_Draw(id);
    if (!TPAD.doubleByte) {
        const TextConfigEntry* pal = UIT_services().findFontKey(kPadPaletteFont);
        if (pal) {
            std::string n = Key(*pal);
            UIT_tpad_FillPalette(pal->number, 1, n);
        }
    }
    TPAD.shown = 1;
    OpenFontList();
    return 0;
}

std::int32_t UIT_tpad_Draw(std::int32_t id) {
    if (id < 0) return -1;
    // The old panel is released before a new one is built from the description. If that fails, the
    // items are skipped and only the line's cells are refreshed.
    UIT_panel_Free(panel);
    UIT_desc_CreatePanel(TPAD.compact ? kCompactForm : kWideForm, panel, 0, GW_WINDOW_BASE + id, id);
    if (panel) {
        PanelItem* font = UIT_panel_FindItem(panel.get(), PAD_ITEM_FONT);
        if (font) font->text = TPAD.fontName;
        PanelItem* total = UIT_panel_FindItem(panel.get(), PAD_ITEM_TOTAL);
        if (total) total->text = std::to_string(TPAD.palette.size());
        PanelItem* keys = UIT_panel_FindItem(panel.get(), PAD_ITEM_KEYFILE);
        if (keys) keys->text = TPAD.keyFile.empty() ? kNoKeyFile : TPAD.keyFile;
        auto drop = [](std::int32_t key) {
            // One call removes one item, so it is repeated until none with this key is left.
            while (UIT_panel_DeleteItem(panel.get(), key) == 0) {
            }
        };
        if (TPAD.compact) {
            drop(PAD_ITEM_MOVE_DOWN);
            drop(PAD_ITEM_MOVE_UP);
        }
        if (UIT_services().showHelp(14) == 0) drop(PAD_ITEM_HELP);
    }
    Redraw();
    return 0;
}

// Goes back to the saved font, so a typed name that gave no choice of codes does not outlast the
// panel. With flag 1 the wide form stays visible and only its font list closes; the compact form
// is hidden.
std::int32_t UIT_tpad_Hide(std::int32_t flag) {
    TPAD.fontNumber = TPAD.savedNumber;
    TPAD.fontName = TPAD.savedName;
    CloseFontList();
    if (flag == 1 && !TPAD.compact) return 0;
    if (TPAD.window >= 0) SetVisible(TPAD.window, 0);
    TPAD.shown = 0;
    return 0;
}

// The panel stays owned here; the pointer is valid until the next draw or UIT_tpad_ResetAll.
Panel* UIT_tpad_GetPanel() { return panel.get(); }

void UIT_tpad_ResetAll() {
    UIT_panel_Free(panel);
    TPAD = {};
    UIT_services().closeKeyFile();
}

void UIT_tpad_SwitchCharset() {
    // Any table in use is switched off; from 0 it is read again from its file, and the mode stays
    // 0 if the key file's family has none.
    if (TPAD.charsetMode) TPAD.charsetMode = 0;
    else UIT_tpad_LoadCharset(TPAD.charsetMode, TPAD.charset);
}

void UIT_tpad_RestoreKeyLabels(std::int32_t font, std::int32_t page, const char state[kPadKeyLabelBytes]) {
    // The state is the font name the keys were labelled from (16 characters
    // and a terminator); the words its number and the page shown.
    std::string name(state, strnlen(state, kPadKeyLabelBytes));
    TPAD.fontNumber = font;
    // Page 1 comes first because only that call reads the codes; the second merely selects the
    // page. The name is stored last, in the form the filling gave it.
    UIT_tpad_FillPalette(font, 1, name);
    if (page >= 2) UIT_tpad_FillPalette(font, page, name);
    TPAD.fontName = name;
}
