// The settings option of the dimensioning command: the text height, the
// overshoot, the end condition, the symbol and its spacing and the gap code
// through the settings menu, the dual precision typed, and the dual unit,
// tolerances, their texts and both precisions through a sample of notes in
// the temporary window, whose cells the operator indicates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/text.h"
#include "common/event.h"
#include "defaults/record.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "session/aux.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/text.h"
#include "store/adim.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/note.h"
#include "store/scan.h"
#include "store/tol.h"
#include "toolkit/obj.h"
#include "toolkit/text.h"

DimensionSettingsSample DIMSAMPLE;

void ANN_dim_ResetSettingsSample() { DIMSAMPLE = DimensionSettingsSample{}; }

namespace {

// Menus: 15 the option's title, 16 its rows, 17 gap codes, 18 symbols,
// 19 "Next", 22 end conditions.
constexpr std::int16_t kTitleMenu = 15;
constexpr std::int16_t kRowMenu = 16;
constexpr std::int16_t kGapMenu = 17;
constexpr std::int16_t kSymbolMenu = 18;
constexpr std::int16_t kNextMenu = 19;
constexpr std::int16_t kEndMenu = 22;
// Field messages.
constexpr std::int16_t kMessageHeight = 47;
constexpr std::int16_t kMessageValue = 48;
constexpr std::int16_t kMessageOvershoot = 49;
constexpr std::int16_t kMessageSpacing = 50;
constexpr std::int16_t kMessageSymbol = 51;
constexpr std::int16_t kMessageGap = 52;
constexpr std::int16_t kMessageMain = 53;
constexpr std::int16_t kMessageText = 54;
constexpr std::int16_t kMessageReal = 55;
constexpr std::int16_t kMessageDual = 56;
constexpr std::int16_t kMessagePrecision = 57;
constexpr std::int16_t kMessageRefused = 97;
constexpr std::int16_t kMessageNoRoom = 98;
// Waits: the main state takes an indicated cell, typed text, no data, a key
// and a command selection; the loops of the rows their own classes.
constexpr std::uint16_t kMaskMain = 0x5e00;
constexpr std::uint16_t kMaskEndMenu = 0x4400;
constexpr std::uint16_t kMaskTyped = 0x5c00;
constexpr std::uint16_t kMaskMenu = 0x4c00;
constexpr std::uint16_t kMaskCell = 0x5400;
constexpr std::uint16_t kMaskKeyOrCommand = 0x0600;
// The values of the rows of menus 22 and 18.
constexpr std::int16_t kEndConditions[9] = {0, 3, 14, 15, 13, 1, 9, 11, 17};
constexpr std::int16_t kSymbols[3] = {5, 6, 0};
constexpr std::int16_t kFirstGapCode = 4;  // row r of menu 17 gives r + 3
constexpr std::int16_t kSpacingLimit = 9;
// DSP_draw_ShowHide and MS_elem_SetMarkFlag operations.
constexpr int kShow = 1;
constexpr int kHide = 2;
constexpr int kDeletePending = 3;
constexpr int kMarkRedraw = 2;
constexpr int kUnmarkRedraw = 1;

// --- The sample's layout --------------------------------------------------------------------
// Two sides, the primary value's left of kSideLimit and the dual value's
// right of it; five bands from the top, band b holding the lines below its
// limit, one line step apart: 1 the dual unit (3 x 3 cells, dual side), 2
// the tolerance modes (4 cells), 3 the tolerance values (plus, minus), 4
// the suffix and the two tolerance texts, 5 the precision pair. A cell of
// bands 3-5 is a label of kLabelChars and a field of 16 characters.
constexpr float kSideX[2] = {0.0f, 12.0f};
constexpr float kSideLimit = 11.0f;
constexpr float kBandLimit[5] = {10.5f, 7.0f, 5.5f, 3.0f, -0.5f};
constexpr std::int16_t kBandLines[5] = {3, 1, 2, 3, 1};
constexpr std::int16_t kBandColumns[5] = {3, 4, 1, 1, 1};
constexpr float kColumnWidth[5] = {3.5f, 2.6f, 10.0f, 10.0f, 10.0f};
constexpr float kLineStep = 1.0f;
constexpr float kTitleY = 12.5f;
constexpr float kHeadingY = 11.2f;
constexpr int kLabelChars = 4;
constexpr float kTitleMeasures[3] = {1.0f, 0.5f, 0.25f};
constexpr float kCellMeasures[3] = {0.6f, 0.3f, 0.15f};
constexpr int kBandAtOnce = 2;  // bands 1 and 2 change their setting when indicated

constexpr const char* kUnitNames[9] = {"mm", "cm", "m", "ft '", "ft", "ft-in", "in \"", "in", "none"};
constexpr const char* kModeNames[4] = {"none", "tol.", "limits", "frame"};
constexpr const char* kLabels[3][3] = {{"Plus", "Min.", ""}, {"Suff", "Tx 1", "Tx 2"}, {"Prec", "", ""}};

float lineY(int band, int line) { return kBandLimit[band - 1] - 0.5f * kLineStep - static_cast<float>(line) * kLineStep; }

std::int16_t& tolMode(int side) { return side == 0 ? DIMSETTINGS.primaryTolMode : DIMSETTINGS.dualTolMode; }

// The field a cell of bands 3-5 edits.
float* realField(int side, int line) {
    if (line == 0) return side == 0 ? &DIMSETTINGS.primaryTolPlus : &DIMSETTINGS.dualTolPlus;
    return side == 0 ? &DIMSETTINGS.primaryTolMinus : &DIMSETTINGS.dualTolMinus;
}
DimTextField& textField(int side, int line) {
    DimensionSettings& s = DIMSETTINGS;
    if (line == 0) return side == 0 ? s.primarySuffix : s.dualSuffix;
    if (line == 1) return side == 0 ? s.primaryTolText1 : s.dualTolText1;
    return side == 0 ? s.primaryTolText2 : s.dualTolText2;
}
void pairOf(int side, std::int16_t pair[2]) {
    pair[0] = side == 0 ? DIMSETTINGS.lengthPrecision : DIMSETTINGS.dualPrecision;
    pair[1] = side == 0 ? DIMSETTINGS.lengthFormat : DIMSETTINGS.dualFormat;
}
void setPair(int side, const std::int16_t pair[2]) {
    (side == 0 ? DIMSETTINGS.lengthPrecision : DIMSETTINGS.dualPrecision) = pair[0];
    (side == 0 ? DIMSETTINGS.lengthFormat : DIMSETTINGS.dualFormat) = pair[1];
}

// The 16 characters a cell of bands 3-5 shows: a real from its first digit,
// a text as it stands, a pair as the precision display gives it.
DimTextField fieldText(int side, int band, int line) {
    DimTextField f = DimBlankField();
    if (band == 3) {
        char number[kDimTextField];
        ANN_text_FormatNumber(*realField(side, line), kDimTextField, 4, number);
        int at = 0;
        for (int i = 0; i < kDimTextField - 1 && number[i] != ')'; ++i)
            if (at > 0 || number[i] != ' ') f[static_cast<std::size_t>(at++)] = number[i];
    } else if (band == 4) {
        f = textField(side, line);
    } else {
        std::int16_t pair[2], n = 0;
        char text[20];
        pairOf(side, pair);
        ANN_dim_FormatPrecision(1, pair, 0, text, n);
        for (int i = 0; i < n && i < kDimTextField; ++i) f[static_cast<std::size_t>(i)] = text[i];
    }
    return f;
}

std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// One note of the sample at (x, y) with the measures {height, width, gap};
// recorded in DIMSAMPLE with its cell (band 0 for the title and labels).
bool storeNote(float x, float y, const float measures[3], const char* text, int n, const SettingsCell& cell) {
    if (DIMSAMPLE.count >= kSampleNotes) return false;
    std::uint32_t ws[kNoteWorkspaceDwords];
    MS_note_SaveWorkspace(1, ws);
    ws[0] = bits(measures[0]);
    ws[1] = bits(measures[1]);
    ws[2] = bits(measures[2]);
    ws[3] = bits(static_cast<float>(measures[0] * dimk::kNoteSpacingFactor));
    ws[4] = bits(measures[0]);
    ws[5] = 0;
    const float pos[2] = {x, y};
    const std::int16_t subtype = NoteSubtypeWord;
    NoteSubtypeWord = 0;
    ElementHandle note{};
    Status st = 0;
    // Stored quietly: registering its height would leave an entry of the
    // sample in the model's size table after the rollback.
    MS_note_StoreNote(1, pos, ws, n, reinterpret_cast<const std::uint8_t*>(text), note, st);
    NoteSubtypeWord = subtype;
    if (st != 0 || note.number == 0) {
        if (note.number != 0) dimx::deleteElement(note);
        return false;
    }
    SampleNote& s = DIMSAMPLE.notes[DIMSAMPLE.count++];
    s.note = note;
    s.cell = cell;
    return true;
}

bool storeText(float x, float y, const float measures[3], const char* text, const SettingsCell& cell) {
    return storeNote(x, y, measures, text, static_cast<int>(std::strlen(text)), cell);
}

bool storeField(int side, int band, int line) {
    SettingsCell cell{static_cast<std::int16_t>(side), static_cast<std::int16_t>(band), 0,
                      static_cast<std::int16_t>(line), static_cast<std::int16_t>(band - 1), kLabelChars};
    char text[kLabelChars + kDimTextField];
    std::memset(text, ' ', sizeof text);
    const char* label = kLabels[band - 3][line];
    std::memcpy(text, label, std::min<std::size_t>(std::strlen(label), kLabelChars));
    const DimTextField f = fieldText(side, band, line);
    std::memcpy(text + kLabelChars, f.data(), kDimTextField);
    return storeNote(kSideX[side], lineY(band, line), kCellMeasures, text, static_cast<int>(sizeof text), cell);
}

// Whether a cell of bands 1 and 2 shows the current value, and whether a
// line of bands 3 and 4 is used by its side's tolerance mode: the values
// for modes 1 (text) and 2 (limits), the texts for mode 1.
bool isCurrent(const SettingsCell& c) {
    if (c.band == 1) {
        const int k = c.line * kBandColumns[0] + c.column;
        return DIMSETTINGS.dualUnit == 0 ? k == 8 : k + 1 == DIMSETTINGS.dualUnit;
    }
    return c.band == 2 && tolMode(c.side) == c.column;
}
bool isUsed(const SettingsCell& c) {
    const std::int16_t m = tolMode(c.side);
    if (c.band == 3) return m == 1 || m == 2;
    if (c.band == 4 && c.line > 0) return m == 1;
    return true;
}

// The marks and the visible lines follow the settings.
void updateSample() {
    for (int i = 0; i < DIMSAMPLE.count; ++i) {
        const SampleNote& s = DIMSAMPLE.notes[i];
        std::int16_t t = 0, st = 0, flag = 0, len = 0;
        MS_elem_GetType(s.note, t, st, flag, len);
        if (t == 0) continue;
        if (s.cell.band == 1 || s.cell.band == 2) {
            const bool current = isCurrent(s.cell);
            if (current != (flag == 2)) MS_elem_SetMarkFlag(current ? kMarkRedraw : kUnmarkRedraw, s.note);
        } else if (s.cell.band >= 3) {
            const bool used = isUsed(s.cell);
            if (used != (flag != 0)) DSP_draw_ShowHide(used ? kShow : kHide, s.note);
        }
    }
}

const SampleNote* sampleNote(const ElementHandle& h) {
    for (int i = 0; i < DIMSAMPLE.count; ++i)
        if (DIMSAMPLE.notes[i].note == h) return &DIMSAMPLE.notes[i];
    return nullptr;
}

// The cell of a sample note from its position: the side by its x, the band
// by its y (the last band whose limit is not below it), the line within the
// band and the column within the side. false when the position is no cell.
bool findCell(const ElementHandle& h, SettingsCell& cell) {
    const SampleNote* s = sampleNote(h);
    float p[2];
    if (s == nullptr || !dimx::reals(h, 2, 2, p)) return false;
    cell = SettingsCell{};
    cell.side = p[0] < kSideLimit ? 0 : 1;
    for (int b = 1; b <= 5; ++b)
        if (kBandLimit[b - 1] >= p[1]) cell.band = static_cast<std::int16_t>(b);
    if (cell.band == 0) return false;
    const int b = cell.band - 1;
    const double line = std::floor((kBandLimit[b] - p[1]) / kLineStep);
    const double column = std::floor((p[0] - kSideX[cell.side]) / kColumnWidth[b]);
    if (line < 0 || line >= kBandLines[b] || column < 0 || column >= kBandColumns[b]) return false;
    cell.line = static_cast<std::int16_t>(line);
    cell.column = static_cast<std::int16_t>(column);
    if (cell.band == 1 && cell.side == 0) return false;  // the dual unit's label
    if (cell.band == 5 && cell.line > 0) return false;
    cell.kind = cell.band <= kBandAtOnce ? std::int16_t{1} : static_cast<std::int16_t>(cell.band - 1);
    cell.textOffset = cell.band <= kBandAtOnce ? std::int16_t{0} : std::int16_t{kLabelChars};
    return true;
}

// The defaults record keeps the lengths in its own unit.
float toDefaultsUnit(float v) {
    const float upi = DEFAULTS.upi != 0 ? DEFAULTS.upi : 1.0f;
    const float factor = DrawingScale / upi;
    return factor != 0 && std::isfinite(factor) ? v / factor : v;
}
void setTextHeight(float v) {
    DIMSETTINGS.textHeight = v;
    DEFAULTS.dim_text_height = toDefaultsUnit(v);
}
void setOvershoot(float v) {
    DIMSETTINGS.overshootLength = v;
    DEFAULTS.dim_overshoot_length = toDefaultsUnit(v);
}

void showNumber(float v) {
    char field[kDimTextField];
    ANN_text_FormatNumber(v, kDimTextField, 4, field);
    const std::int16_t first = ANN_text_FirstNonBlank(field);
    int n = 0;
    char text[kDimTextField];
    if (first > 0)
        for (int i = first - 1; i < kDimTextField - 1 && field[i] != ')'; ++i) text[n++] = field[i];
    std::memset(MSGCAT.parameters, ' ', 20);
    std::memcpy(MSGCAT.parameters, text, static_cast<std::size_t>(n));
    SES_msg_GetText(kMessageValue, 1, 3);
    UIT_text_Type(n, text);
}

void showInteger(int v) {
    char text[20];
    const int n = std::snprintf(text, sizeof text, "%d", v);
    std::memset(MSGCAT.parameters, ' ', 20);
    std::memcpy(MSGCAT.parameters, text, static_cast<std::size_t>(std::clamp(n, 0, 20)));
    SES_msg_GetText(kMessageValue, 1, 3);
}

// What a row's loop leaves: back to the main state's wait, or an event the
// main state acts on at once.
struct Leave {
    bool pass = false;
    std::int16_t event = 0;
};

// A key of menu 15 or 19 goes back to the main state; another key leaves
// the loop and is acted on.
Leave leaveByKey() {
    std::int16_t group = 0, row = 0;
    SES_input_GetLastKey(group, row);
    if (group == kTitleMenu || group == kNextMenu) return {};
    return {true, EV_FKEY};
}

// Rows 1 and 3: a typed real (a text height above 0).
Leave rowReal(std::int16_t message, bool height) {
    for (;;) {
        SES_msg_Show(message);
        showNumber(height ? DIMSETTINGS.textHeight : DIMSETTINGS.overshootLength);
        std::int16_t event = 0;
        ANN_dim_WaitInput(kMaskTyped, event);
        if (event == EV_TEXT) {
            std::int16_t count = 0, end = 0;
            float v[1] = {};
            SES_num_ReadReals(1, count, v, end);
            if (end == 1) continue;
            if (!std::isfinite(v[0]) || (height && !(v[0] > 0))) {
                SES_msg_Show(kMessageRefused);
                continue;
            }
            height ? setTextHeight(v[0]) : setOvershoot(v[0]);
        } else if (event == EV_NODATA) {
            height ? setTextHeight(DIMSAVED.textHeight) : setOvershoot(DIMSAVED.overshootLength);
        } else if (event == EV_FKEY) {
            return leaveByKey();
        } else {
            return {true, event};
        }
    }
}

// Row 4: the symbol spacing, an integer 0-9.
Leave rowSpacing() {
    for (;;) {
        SES_msg_Show(kMessageSpacing);
        showInteger(DIMSETTINGS.symbolSpacing);
        std::int16_t event = 0;
        ANN_dim_WaitInput(kMaskTyped, event);
        if (event == EV_TEXT) {
            std::int16_t count = 0, end = 0, v[1] = {};
            SES_num_ReadIntegers(1, count, v, end);
            if (end == 1) continue;
            if (v[0] < 0 || v[0] > kSpacingLimit) {
                SES_msg_Show(kMessageRefused);
                continue;
            }
            DIMSETTINGS.symbolSpacing = v[0];
        } else if (event == EV_NODATA) {
            DIMSETTINGS.symbolSpacing = DIMSAVED.symbolSpacing;
        } else if (event == EV_FKEY) {
            return leaveByKey();
        } else {
            return {true, event};
        }
    }
}

// Rows 2, 5 and 6: a menu of values with the current one highlighted.
Leave rowMenu(std::int16_t row) {
    const std::int16_t menu = row == 2 ? kEndMenu : row == 5 ? kSymbolMenu : kGapMenu;
    const std::int16_t message = row == 2 ? kMessageMain : row == 5 ? kMessageSymbol : kMessageGap;
    const std::uint16_t mask = row == 2 ? kMaskEndMenu : kMaskMenu;
    SES_msg_Erase(kNextMenu);
    SES_msg_ShowOnLine(menu, 0);
    Leave out;
    for (;;) {
        std::int16_t current = 0;
        if (row == 2) {
            for (int i = 0; i < 9; ++i)
                if (kEndConditions[i] == DIMSETTINGS.endCondition) current = static_cast<std::int16_t>(i + 1);
        } else if (row == 5) {
            for (int i = 0; i < 3; ++i)
                if (kSymbols[i] == DIMSETTINGS.symbolIndex) current = static_cast<std::int16_t>(i + 1);
        } else if (DIMSETTINGS.gapCode >= kFirstGapCode && DIMSETTINGS.gapCode < kFirstGapCode + 3) {
            current = static_cast<std::int16_t>(DIMSETTINGS.gapCode - kFirstGapCode + 1);
        }
        SES_msg_SetHighlight(menu, current);
        SES_msg_Show(message);
        std::int16_t event = 0;
        ANN_dim_WaitInput(mask, event);
        if (event == EV_NODATA) {
            if (row == 5) DIMSETTINGS.symbolIndex = 0;
            if (row == 6) DIMSETTINGS.gapCode = DIMSAVED.gapCode;
            continue;
        }
        if (event != EV_FKEY) {
            out = {true, event};
            break;
        }
        std::int16_t group = 0, r = 0;
        SES_input_GetLastKey(group, r);
        if (group != menu) {
            out = leaveByKey();
            break;
        }
        if (row == 2 && r >= 1 && r <= 9) DIMSETTINGS.endCondition = kEndConditions[r - 1];
        if (row == 5 && r >= 1 && r <= 3) DIMSETTINGS.symbolIndex = kSymbols[r - 1];
        if (row == 6 && r >= 1 && r <= 3) DIMSETTINGS.gapCode = static_cast<std::int16_t>(r + kFirstGapCode - 1);
    }
    SES_msg_Erase(menu);
    return out;
}

// Bands 3-5 of an indicated cell: the cell's text into the typed input, and
// each text typed stored into the setting and the cell until another event.
void editCell(const ElementHandle& note, SettingsCell& cell) {
    const std::int16_t message = cell.kind == 2 ? kMessageReal : cell.kind == 3 ? kMessageText : kMessagePrecision;
    Status st = 0;
    for (;;) {
        SES_msg_Show(message);
        SES_msg_ClearLine(3);
        std::uint32_t words[kDimTextField / 4] = {};
        MS_elem_ReadData(note, kDimTextField / 4, kNoteHeaderDwords + cell.textOffset / 4, words);
        char shown[kDimTextField];
        std::memcpy(shown, words, kDimTextField);
        int n = kDimTextField;
        while (n > 0 && shown[n - 1] == ' ') --n;
        UIT_text_Type(n, shown);
        std::int16_t event = 0;
        ANN_dim_WaitInput(kMaskCell, event);
        if (event != EV_TEXT) break;
        std::uint8_t typed[kTypedTextBytes];
        std::int16_t length = 0;
        SES_text_GetTyped(length, typed);
        while (length > 0 && typed[length - 1] == ' ') --length;
        if (length > kDimTextField) continue;
        char text[kDimTextField];
        std::memset(text, ' ', sizeof text);
        std::memcpy(text, typed, static_cast<std::size_t>(std::max<std::int16_t>(length, 0)));
        float value = 0;
        std::int16_t pair[2] = {};
        if (cell.kind == 2) {
            std::int16_t count = 0, end = 0;
            float v[1] = {};
            SES_num_ReadReals(1, count, v, end);
            if (end == 1) continue;
            if (!std::isfinite(v[0])) {
                SES_msg_Show(kMessageRefused);
                continue;
            }
            value = v[0];
        } else if (cell.kind == 4) {
            std::int16_t unused[2] = {};
            pairOf(cell.side, pair);
            ANN_dim_ReadPrecision(1, pair, unused, st);
            if (st != 0) continue;
        }
        ANN_dim_SettingsPick(2, note, text, value, pair, cell, st);
    }
    ANN_dim_SettingsPick(3, note, nullptr, 0, nullptr, cell, st);
}

struct Saved {
    bool dlistToggled = false;
    bool typedSession = false;
    bool window = false;
};

Saved prepare() {
    Saved s;
    if (DSP_dlist_GetMode() == 2) {
        DSP_dlist_ToggleMode();
        s.dlistToggled = true;
    }
    TypedTextMode = 0;
    s.typedSession = SES_text_SessionActive() != 0;
    if (s.typedSession) SES_text_Session(0, nullptr, 0, 0);
    std::int32_t id = 0;
    s.window = SES_aux_OpenTempWindow(-1, id) == 0;
    DIMSAMPLE.window = s.window ? id : 0;
    UIT_obj_SetSuspended(1);
    MS_cont_CommitOrRollback(1);
    return s;
}

void finish(const Saved& s) {
    // The sample is all that is pending: erased and rolled back.
    DSP_draw_ShowHide(kDeletePending, ElementHandle{});
    MS_cont_CommitOrRollback(0);
    ANN_dim_ResetSettingsSample();
    if (s.window) SES_aux_CloseTempWindow();
    UIT_obj_SetSuspended(0);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 1);
    TypedTextMode = 1;
    if (s.typedSession) SES_text_Session(0, nullptr, 0, 1);
    if (s.dlistToggled) DSP_dlist_ToggleMode();
}

// The main state; the event that ends the option (5 or 6).
std::int16_t mainState() {
    Leave pending;
    for (;;) {
        std::int16_t event = 0;
        if (pending.pass) {
            event = pending.event;
            pending = {};
        } else {
            SES_msg_Erase(0);
            SES_msg_ShowOnLine(kTitleMenu, 1);
            SES_msg_ShowOnLine(kRowMenu, 0);
            SES_msg_ShowOnLine(kNextMenu, 0);
            SES_msg_Show(kMessageMain);
            MS_scan_SetClasses(8, 0, 0, 0, 0, 0, 0, 0, 0);
            ANN_dim_WaitInput(kMaskMain, event);
        }
        switch (event) {
        case EV_TEXT: {
            std::int16_t dual[2] = {DIMSETTINGS.dualPrecision, DIMSETTINGS.dualFormat}, unused[2] = {};
            Status st = 0;
            ANN_dim_ReadPrecision(1, dual, unused, st);
            if (st == 0) {
                setPair(1, dual);
                updateSample();
                for (int i = 0; i < DIMSAMPLE.count; ++i) {
                    const SampleNote& s = DIMSAMPLE.notes[i];
                    if (s.cell.band != 5 || s.cell.side != 1) continue;
                    const DimTextField f = fieldText(1, 5, 0);
                    MS_elem_WriteData(s.note, kDimTextField / 4, kNoteHeaderDwords + kLabelChars / 4, f.data());
                    DSP_draw_ShowHide(kShow, s.note);
                }
            }
            char buffer[20];
            ANN_dim_ShowSetting(kMessageDual, 1, dual, buffer);
            break;
        }
        case EV_NODATA:
            DIMSETTINGS.dualPrecision = DIMSAVED.dualPrecision;
            DIMSETTINGS.dualFormat = DIMSAVED.dualFormat;
            return EV_FKEY;
        case EV_FKEY: {
            std::int16_t group = 0, row = 0;
            SES_input_GetLastKey(group, row);
            if (group == kTitleMenu) break;
            if (group != kRowMenu) return EV_FKEY;
            SES_msg_SetHighlight(kRowMenu, row);
            switch (row) {
            case 1: pending = rowReal(kMessageHeight, true); break;
            case 2: pending = rowMenu(2); break;
            case 3: pending = rowReal(kMessageOvershoot, false); break;
            case 4: pending = rowSpacing(); break;
            case 5: pending = rowMenu(5); break;
            case 6: pending = rowMenu(6); break;
            default: return EV_FKEY;
            }
            SES_msg_SetHighlight(kRowMenu, 0);
            break;
        }
        case EV_LOCATOR:
        case EV_LOCATOR_AGAIN:
        case EV_DROP: {
            ElementHandle h, located;
            std::int16_t type[2] = {}, locatedType[2] = {};
            float point[2] = {};
            ANN_dim_PickPoint(h, type, located, locatedType, point);
            if (locatedType[0] == etype::line) break;
            SettingsCell cell;
            Status st = 0;
            const std::int16_t kind = ANN_dim_SettingsPick(1, located, nullptr, 0, nullptr, cell, st);
            if (kind >= 2) editCell(located, cell);
            break;
        }
        default:
            // A command selection, or the end of the input.
            return EV_COMMAND;
        }
    }
}

}  // namespace

void ANN_dim_SettingsSample(std::int32_t window, std::int16_t op, Status& status) {
    status = 0;
    if (op != 1) return;
    DIMSAMPLE.count = 0;
    DIMSAMPLE.window = window;
    DIMSAMPLE.active = true;
    bool ok = storeText(kSideX[0], kTitleY, kTitleMeasures, "Dimension settings", SettingsCell{});
    ok = ok && storeText(kSideX[0], kHeadingY, kCellMeasures, "Value", SettingsCell{});
    ok = ok && storeText(kSideX[1], kHeadingY, kCellMeasures, "Dual value", SettingsCell{});
    ok = ok && storeText(kSideX[0], lineY(1, 0), kCellMeasures, "Dual unit", SettingsCell{0, 1, 0, 0, 0, 0});
    for (int k = 0; ok && k < 9; ++k) {
        const SettingsCell c{1, 1, static_cast<std::int16_t>(k % 3), static_cast<std::int16_t>(k / 3), 1, 0};
        ok = storeText(kSideX[1] + static_cast<float>(c.column) * kColumnWidth[0], lineY(1, c.line), kCellMeasures,
                       kUnitNames[k], c);
    }
    for (int side = 0; ok && side < 2; ++side) {
        for (int m = 0; ok && m < 4; ++m) {
            const SettingsCell c{static_cast<std::int16_t>(side), 2, static_cast<std::int16_t>(m), 0, 1, 0};
            ok = storeText(kSideX[side] + static_cast<float>(m) * kColumnWidth[1], lineY(2, 0), kCellMeasures,
                           kModeNames[m], c);
        }
        for (int band = 3; ok && band <= 5; ++band)
            for (int line = 0; ok && line < kBandLines[band - 1]; ++line) ok = storeField(side, band, line);
    }
    if (!ok) {
        dimx::message(kMessageNoRoom);
        status = 5;
        return;
    }
    DSP_draw_ShowHide(kShow, ElementHandle{});
    updateSample();
}

std::int16_t ANN_dim_SettingsPick(std::int16_t op, const ElementHandle& note, const char* text, float value,
                                  const std::int16_t* pair, SettingsCell& cell, Status& status) {
    status = 0;
    if (op == 1) {
        if (!findCell(note, cell)) {
            cell = SettingsCell{};
            return 0;
        }
        if (cell.band == 1) {
            const int k = cell.line * kBandColumns[0] + cell.column;
            DIMSETTINGS.dualUnit = static_cast<std::int16_t>(k == 8 ? 0 : k + 1);
            updateSample();
        } else if (cell.band == 2) {
            tolMode(cell.side) = cell.column;
            updateSample();
        }
        return cell.kind;
    }
    if (op == 3) {
        cell = SettingsCell{};
        return 0;
    }
    if (op != 2 || cell.kind < 2 || cell.kind > 4 || sampleNote(note) == nullptr) {
        status = 1;
        return 0;
    }
    if (cell.kind == 2) {
        if (!std::isfinite(value)) {
            status = 1;
            return 0;
        }
        *realField(cell.side, cell.line) = value;
    } else if (cell.kind == 3) {
        if (text == nullptr) {
            status = 1;
            return 0;
        }
        DimTextField& f = textField(cell.side, cell.line);
        std::memcpy(f.data(), text, kDimTextField);
    } else {
        if (pair == nullptr) {
            status = 1;
            return 0;
        }
        setPair(cell.side, pair);
    }
    const DimTextField f = fieldText(cell.side, cell.band, cell.line);
    MS_elem_WriteData(note, kDimTextField / 4, kNoteHeaderDwords + cell.textOffset / 4, f.data());
    DSP_draw_ShowHide(kShow, note);
    return 0;
}

void ANN_dim_Settings(std::int16_t& event) {
    const Saved saved = prepare();
    MS_scan_SetClasses(8, 1, 0, 0, 0, 0, 0, 0, 0);
    Status st = 0;
    ANN_dim_SettingsSample(DIMSAMPLE.window, 1, st);
    if (st != 0) {
        // As the menu does without room: a key (back to the previous
        // option) or a command selection.
        std::int16_t ev = 0;
        SES_input_Wait(kMaskKeyOrCommand, ev);
        event = ev == EV_FKEY ? EV_FKEY : EV_COMMAND;
    } else {
        event = mainState();
    }
    finish(saved);
}
