// The paste dialog and the pastes it starts: text, bitmaps and metafile
// pictures from the clipboard into the current container.
#include "raster/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/le.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "display/draw.h"
#include "platform/clip.h"
#include "platform/uidlg.h"
#include "session/start.h"
#include "platform/uifrm.h"
#include "raster/geom.h"
#include "session/dlg.h"
#include "store/cont.h"
#include "store/note.h"
#include "store/sel.h"
#include "toolkit/text.h"

// Runs the paste dialog and turns the clipboard's text, bitmap or metafile into stored elements.
// The dialog procedure decodes its caller's record into CLIPPASTE when it opens, changes that
// state as controls are used and encodes it back. OK reads the number fields, opens the clipboard
// and hands its data to the routine for the chosen source. Those routines and the element builders
// share CLIPPASTE for place, scales and drawing state, and PASTERUN for a metafile's check pass,
// so pastes must not overlap.
ClipboardPasteState CLIPPASTE;
PasteRun PASTERUN;

// Both globals go back to their members' start values. g_record is left alone, as it follows the
// open dialog and not the paste state.
void RAS_clip_Reset() {
    CLIPPASTE = ClipboardPasteState{};
    PASTERUN = PasteRun{};
}

namespace {

// The longest run stored as one note. A line of 600 characters without tabs gives notes of 255,
// 255 and 90 characters, each starting where the one before ended.
constexpr int kPieceChars = 255;
constexpr int kTypedChars = 255;
constexpr int kTabColumns = 8;
// The note layout's factors on the workspace's line spacing and step.
constexpr float kLineSpacingFactor = 1.0f, kStepFactor = 1.0f;
// Without note settings of its own the layout goes by the drafting text
// height: a step of one height, lines one and a half heights apart.
constexpr float kFallbackHeight = 3.5f, kFallbackSpacing = 1.5f;
constexpr const char* kNumberFormat = "%.6g";
constexpr const char* kNoBitmapTitle = "Paste";
constexpr const char* kNoBitmapText = "The clipboard holds no bitmap that can be pasted.";
// The header fields read below end at byte 35, so a block of this size holds them all.
constexpr std::int32_t kDibHeaderMin = 40;

// The byte offsets of the record's fields.
namespace off {
// The scroll bars take four 4-byte values and pen, brush and text three each, hence the jumps from
// 8 to 24 and from 68 to 80. An offset changed here must match both the decoder and the encoder.
constexpr int window = 0, instance = 4, bars = 8, fill = 24, source = 28, typeText = 32, select = 36;
constexpr int xScale = 40, yScale = 44, x = 48, y = 52, xExtent = 56, yExtent = 60, windowY = 64;
constexpr int pen = 68, brush = 80, text = 92, penDrawn = 104, brushFilled = 108, pending = 112, reserved116 = 116;
}  // namespace off

// Not owned. It must stay valid from UI_WM_INITDIALOG until UI_WM_DESTROY clears it.
std::uint8_t* g_record = nullptr;  // the session's record while the dialog is open

void showNumber(int dialog, int item, float v) {
    char text[32];
    std::snprintf(text, sizeof text, kNumberFormat, static_cast<double>(v));
    UI_dlg_SetText(dialog, item, text);
}

// A number field read into its value; a text that is no number keeps it.
void readNumber(int dialog, int item, float& v) {
    char text[64] = {};
    UI_dlg_GetText(dialog, item, text, sizeof text);
    char* end = nullptr;
    const float f = std::strtof(text, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Something must have been parsed, only blanks may follow it and the value must be finite: "12
    // " gives 12, while "12a", an empty field and "inf" leave v as it was.
    if (end != text && end && *end == '\0' && std::isfinite(f)) v = f;
}

// The pointer leads into CLIPPASTE, so a write through it changes the paste state at once. Other
// ids give null, which callers must test.
float* fieldOf(int item) {
    switch (item) {
    case kPasteX: return &CLIPPASTE.x;
    case kPasteY: return &CLIPPASTE.y;
    case kPasteXScale: return &CLIPPASTE.xScale;
    case kPasteYScale: return &CLIPPASTE.yScale;
    default: return nullptr;
    }
}

// An unknown bar gives 0, which fieldOf turns into null, so the scroll handler ends there.
int fieldOfBar(int bar) {
    switch (bar) {
    case kPasteXSpin: return kPasteX;
    case kPasteYSpin: return kPasteY;
    case kPasteXScaleSpin: return kPasteXScale;
    case kPasteYScaleSpin: return kPasteYScale;
    default: return 0;
    }
}

// Does nothing when the dialog was opened without a record or has already been destroyed.
void save() {
    if (g_record) RAS_clip_EncodeState(CLIPPASTE, g_record);
}

// Must run before the first element is stored, because the builders add each new element to the
// selection. When the check gives 0 the selection is emptied; otherwise the pasted elements join
// it.
void clearUnusableSelection() {
    if (!CLIPPASTE.selectPasted) return;
    std::int16_t result = 0;
    MS_sel_CheckFirstInContainer(result);
    if (result == 0) MS_sel_ClearSelection();
}

// Ends a text or metafile paste, so it has to come after the last element is stored; the redraw
// comes last to show the committed result.
void finish() {
    MS_cont_CommitOrRollback(1);
    if (CLIPPASTE.selectPasted) MS_sel_FlagSelection(1, 0);
    DSP_view_RedrawAll();
}

// False means no text data at all. Data that begins with a zero byte gives true and an empty
// string, for which no note is stored.
bool textOnClipboard(std::string& text) {
    const std::vector<std::uint8_t>* d = PF_clip_GetData(PF_CLIP_TEXT);
    if (!d) return false;
    text.assign(d->begin(), d->end());
    // A text ends at its first zero byte, as the system's texts do.
    if (const auto z = text.find('\0'); z != std::string::npos) text.resize(z);
    return true;
}

// The data is a 16-byte head (width, height, bytes per row, planes, bits per pixel) followed by
// the rows, first row first. Returns 1 for data that cannot be used.
std::int32_t pasteBitmapDescription(const std::vector<std::uint8_t>& d) {
    if (d.size() < 16) return 1;
    const std::int32_t width = le::s32(d.data()), height = le::s32(d.data() + 4), bpr = le::s32(d.data() + 8);
    const std::uint16_t planes = le::u16(d.data() + 12), bits = le::u16(d.data() + 14);
    if (planes != 1 || bits < 1 || bits > 8 || width <= 0 || height <= 0 || bpr <= 0) return 1;
    std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    // A 1-bit bitmap keeps zeroed colours: no colour map is stored at that depth, and two equal
    // colours make the image's sense 0.
    if (bits > 1) {
        const std::vector<std::uint8_t>* pal = PF_clip_GetData(PF_CLIP_PALETTE);
        if (pal && !pal->empty()) {
            // Palette entries take four bytes, of which the first three are red, green and blue.
            // Entries past 256 are ignored and absent ones stay black.
            const std::size_t n = std::min<std::size_t>(pal->size() / 4, 256);
            for (std::size_t i = 0; i < n; ++i) {
                red[i] = (*pal)[4 * i];
                green[i] = (*pal)[4 * i + 1];
                blue[i] = (*pal)[4 * i + 2];
            }
        } else {
            // Without a palette the pixel values become a grey ramp: 4 bits give 0, 16, 32 up to
            // 240, and 8 bits give the value itself.
            const int levels = 1 << bits;
            for (int i = 0; i < levels; ++i) red[i] = green[i] = blue[i] = static_cast<std::uint8_t>(std::min(255, i * 256 / levels));
        }
    }
    // The size passed leaves out the 16-byte head, so the builder's bounds check covers the rows
    // alone.
    return RAS_clip_RasterToElement(0, red, green, blue, bits, width, height, bpr, d.data() + 16,
                                    static_cast<std::int64_t>(d.size()) - 16);
}

// Damage is recorded in PASTERUN by RAS_clip_MetaRecord; the value returned here does not report
// it.
int walkRecord(void*, const MetaRecord& r) {
    RAS_clip_MetaRecord(0, nullptr, &r, 0, 0);
    return 0;
}

void initDialog(int dialog) {
    ClipboardPasteState& s = CLIPPASTE;
    PF_clip_Open(s.mainWindow);
    // Both arrays are indexed by the source value (text 0, bitmap 1, metafile 2), so their order
    // must follow the kSource constants.
    const bool has[3] = {PF_clip_IsAvailable(PF_CLIP_TEXT),
                         PF_clip_IsAvailable(PF_CLIP_BITMAP) || PF_clip_IsAvailable(PF_CLIP_DIB),
                         PF_clip_IsAvailable(PF_CLIP_METAFILE)};
    const int radios[3] = {kPasteSourceText, kPasteSourceBitmap, kPasteSourceMetafile};
    for (int i = 0; i < 3; ++i) {
        UI_dlg_Enable(dialog, radios[i], has[i] ? 1 : 0);
        // A remembered source that the clipboard lacks is shown unchecked, but s.source keeps it
        // until another button is pressed.
        UI_dlg_SetCheck(dialog, radios[i], s.source == i && has[i] ? 1 : 0);
    }
    PF_clip_Close();
    UI_dlg_Enable(dialog, kPasteTypeText, s.source == kSourceText ? 1 : 0);
    // Typed input exists for text only, so the flag is dropped with any other source; the command
    // handler keeps the same rule.
    if (s.source != kSourceText) s.typeText = 0;
    UI_dlg_SetCheck(dialog, kPasteTypeText, s.typeText);
    UI_dlg_SetCheck(dialog, kPasteSelect, s.selectPasted);
    UI_dlg_SetCheck(dialog, kPasteFillShapes, s.fillShapes);
    // The bars start mid-range to leave room both ways. Their position is not read: the values
    // live in the fields, and a click only steps them.
    for (int bar : {kPasteXSpin, kPasteYSpin, kPasteXScaleSpin, kPasteYScaleSpin}) UI_dlg_SetSpin(dialog, bar, 1, 20000, 10000);
    for (int item : {kPasteX, kPasteY, kPasteXScale, kPasteYScale})
        if (const float* v = fieldOf(item)) showNumber(dialog, item, *v);
    SES_dlg_CenterWindow(dialog, UI_dlg_Owner(dialog));
}

void paste(int dialog) {
    // Edits to the number fields are not followed as they happen, so they are collected here. A
    // field that holds no number keeps its last value.
    for (int item : {kPasteX, kPasteY, kPasteXScale, kPasteYScale})
        if (float* v = fieldOf(item)) readNumber(dialog, item, *v);
    CLIPPASTE.fillShapes = UI_dlg_GetCheck(dialog, kPasteFillShapes);
    // The vectors that PF_clip_GetData points to are used only before the matching close.
    PF_clip_Open(CLIPPASTE.mainWindow);
    switch (CLIPPASTE.source) {
    case kSourceText: {
        std::string text;
        if (textOnClipboard(text)) RAS_clip_PasteText(text);
        break;
    }
    case kSourceBitmap:
        // Only this source needs a message here: a damaged metafile writes its own status line,
        // and absent text or metafile data pastes nothing.
        if (RAS_clip_PasteBitmap() != 0)
            UI_uiapi_MessageBox(dialog, kNoBitmapTitle, kNoBitmapText, UI_BUTTONS_OK);
        break;
    default:
        if (const std::vector<std::uint8_t>* d = PF_clip_GetData(PF_CLIP_METAFILE)) RAS_clip_PasteMetafile(*d);
        break;
    }
    PF_clip_Close();
}

}  // namespace

// Reads the first 120 + 4 * 254 = 1136 bytes of the record. Flags become 0 or 1, the source 0 to 2
// and colour components 0 to 255, so later code can switch on them and use them unchecked; reals
// are copied as they are.
void RAS_clip_DecodeState(const std::uint8_t* b, ClipboardPasteState& s) {
    s.mainWindow = le::s32(b + off::window);
    s.instance = le::s32(b + off::instance);
    for (int i = 0; i < 4; ++i) s.scrollBars[i] = le::s32(b + off::bars + 4 * i);
    s.fillShapes = le::s32(b + off::fill) != 0 ? 1 : 0;
    s.source = std::clamp(le::s32(b + off::source), 0, 2);
    s.typeText = le::s32(b + off::typeText) != 0 ? 1 : 0;
    s.selectPasted = le::s32(b + off::select) != 0 ? 1 : 0;
    s.xScale = le::f32(b + off::xScale);
    s.yScale = le::f32(b + off::yScale);
    s.x = le::f32(b + off::x);
    s.y = le::f32(b + off::y);
    s.xExtent = le::f32(b + off::xExtent);
    s.yExtent = le::f32(b + off::yExtent);
    s.windowY = le::f32(b + off::windowY);
    for (int i = 0; i < 3; ++i) {
        s.pen[i] = std::clamp(le::s32(b + off::pen + 4 * i), 0, 255);
        s.brush[i] = std::clamp(le::s32(b + off::brush + 4 * i), 0, 255);
        s.text[i] = std::clamp(le::s32(b + off::text + 4 * i), 0, 255);
    }
    s.penDrawn = le::s32(b + off::penDrawn) != 0 ? 1 : 0;
    s.brushFilled = le::s32(b + off::brushFilled) != 0 ? 1 : 0;
    // The list holds x, y pairs, so the count is kept within the array and even: 7 becomes 6 and
    // 300 becomes 254.
    s.pending = std::clamp(le::s32(b + off::pending), 0, kPendingReals) & ~1;
    s.reserved116 = le::s32(b + off::reserved116);
    for (int i = 0; i < kPendingReals; ++i) s.pendingList[i] = le::f32(b + kPasteOffsetPendingList + 4 * i);
}

// The mirror of RAS_clip_DecodeState at the same offsets. Record bytes past the pending list are
// not touched.
void RAS_clip_EncodeState(const ClipboardPasteState& s, std::uint8_t* b) {
    auto put = [&](int at, std::int32_t v) { le::put32(b + at, static_cast<std::uint32_t>(v)); };
    put(off::window, s.mainWindow);
    put(off::instance, s.instance);
    for (int i = 0; i < 4; ++i) put(off::bars + 4 * i, s.scrollBars[i]);
    put(off::fill, s.fillShapes);
    put(off::source, s.source);
    put(off::typeText, s.typeText);
    put(off::select, s.selectPasted);
    le::putf32(b + off::xScale, s.xScale);
    le::putf32(b + off::yScale, s.yScale);
    le::putf32(b + off::x, s.x);
    le::putf32(b + off::y, s.y);
    le::putf32(b + off::xExtent, s.xExtent);
    le::putf32(b + off::yExtent, s.yExtent);
    le::putf32(b + off::windowY, s.windowY);
    for (int i = 0; i < 3; ++i) {
        put(off::pen + 4 * i, s.pen[i]);
        put(off::brush + 4 * i, s.brush[i]);
        put(off::text + 4 * i, s.text[i]);
    }
    put(off::penDrawn, s.penDrawn);
    put(off::brushFilled, s.brushFilled);
    put(off::pending, s.pending);
    put(off::reserved116, s.reserved116);
    for (int i = 0; i < kPendingReals; ++i) le::putf32(b + kPasteOffsetPendingList + 4 * i, s.pendingList[i]);
}

void RAS_clip_TextSteps(float& lineSpacing, float& step) {
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    MS_note_SaveWorkspace(1, ws);
    float a = 0, b = 0;
    // The workspace words carry the bit patterns of floats, so they are copied and not converted.
    std::memcpy(&a, &ws[0], 4);
    std::memcpy(&b, &ws[1], 4);
    lineSpacing = a * kLineSpacingFactor;
    step = b * kStepFactor;
    if (!(lineSpacing > 0) || !(step > 0) || !std::isfinite(lineSpacing + step)) {
        const float h = RAS_clip_NoteHeight();
        step = h;
        lineSpacing = h * kFallbackSpacing;
    }
}

// Each candidate must be positive and finite and the last is a constant, so callers can multiply
// by the result unchecked.
float RAS_clip_NoteHeight() {
    const float note = DRAFTSET.noteHeight;
    if (note > 0 && std::isfinite(note)) return note;
    const float text = DEFAULTS.dim_text_height;
    return text > 0 && std::isfinite(text) ? text : kFallbackHeight;
}

std::int32_t RAS_clip_PasteText(const std::string& text) {
    ClipboardPasteState& s = CLIPPASTE;
    if (s.typeText) {
        std::string typed;
        for (char c : text) {
            // The limit counts characters after the line feeds are dropped.
            if (typed.size() >= static_cast<std::size_t>(kTypedChars)) break;
            if (c == '\n') continue;
            // A carriage return becomes '$' and the line feed after it vanishes, so "AB", return,
            // line feed, "CD" is typed as "AB$CD".
            typed += c == '\r' ? '$' : c;
        }
        UIT_text_Type(static_cast<std::int32_t>(typed.size()), typed.c_str());
        return 0;
    }
    float spacing = 0, step = 0;
    RAS_clip_TextSteps(spacing, step);
    clearUnusableSelection();
    const float x0 = s.x;
    float x = s.x, y = s.y;
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Each turn takes a piece up to a tab, a line feed or the length limit, then the separator
    // itself. One of the two is never empty, so i advances every time.
    while (i < n) {
        std::size_t end = i;
        while (end < n && end - i < static_cast<std::size_t>(kPieceChars) && text[end] != '\t' && text[end] != '\n') ++end;
        std::string piece = text.substr(i, end - i);
        // Measured before trimming and escaping, so the position follows the characters of the
        // source text and not those added to the note.
        const float width = step * static_cast<float>(piece.size());
        // Drops one control character at the end, such as the carriage return before a line feed.
        if (!piece.empty() && static_cast<unsigned char>(piece.back()) < 32) piece.pop_back();
        std::string note;
        for (std::size_t k = 0; k < piece.size(); ++k) {
            // A '$' gets a backslash unless one already precedes it: "US$5" is stored as "US\$5".
            // The note can therefore be longer than its piece.
            if (piece[k] == '$' && (k == 0 || piece[k - 1] != '\\')) note += '\\';
            note += piece[k];
        }
        if (!note.empty())
            RAS_clip_StoreText(255, 255, 255, x, y, note.c_str(), static_cast<std::int32_t>(note.size()));
        x += width;
        i = end;
        if (i < n && text[i] == '\t') {
            // A tab goes to the next multiple of eight columns from the line's start. At column 3
            // it adds 5 steps, and at column 8 it adds a full 8, to column 16.
            const auto column = static_cast<std::int64_t>(std::trunc((x - x0) / step));
            x += static_cast<float>(kTabColumns - column % kTabColumns) * step;
            ++i;
        } else if (i < n && text[i] == '\n') {
            // Back to the left edge and one line down, as y grows upward. Empty lines move down
            // too, though no note is stored for them.
            x = x0;
            y -= spacing;
            ++i;
        }
    }
    finish();
    return 0;
}

std::int32_t RAS_clip_DibToElement(const std::uint8_t* dib, std::size_t n, std::int32_t where) {
    if (!dib || n < static_cast<std::size_t>(kDibHeaderMin)) return 1;
    const std::uint32_t header = le::u32(dib);
    const std::int32_t width = le::s32(dib + 4), rawHeight = le::s32(dib + 8);
    const std::uint16_t planes = le::u16(dib + 12), bits = le::u16(dib + 14);
    const std::uint32_t compression = le::u32(dib + 16), sizeImage = le::u32(dib + 20), used = le::u32(dib + 32);
    // INT32_MIN is refused because its absolute value does not fit 32 bits. The header may be
    // longer than 40 bytes but must lie within the data.
    if (header < static_cast<std::uint32_t>(kDibHeaderMin) || header > n || planes != 1 || bits < 1 || bits > 8 ||
        compression != 0 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
        return 1;
    const std::int32_t height = std::abs(rawHeight);
    // The colour table: the colours used, or 2^bits for none; its first 256
    // entries at most are the palette.
    const std::uint64_t table = used != 0 ? used : (1u << bits);
    // The sum is formed in 64 bits, so a huge colour count cannot wrap round and pass.
    if (header + 4 * table > n) return 1;
    std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    // Entries are stored blue, green, red and a fourth byte that is skipped.
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(table, 256); ++i) {
        const std::uint8_t* e = dib + header + 4 * i;
        blue[i] = e[0];
        green[i] = e[1];
        red[i] = e[2];
    }
    // The pixels follow the whole table, even where it has more than the 256 entries read. A
    // 40-byte header with 256 colours puts them at byte 1064.
    const std::uint8_t* pixels = dib + header + 4 * table;
    const std::int64_t available = static_cast<std::int64_t>(n - header - 4 * table);
    std::int64_t bytesPerRow = 0;
    // The last form rounds the row up to four bytes: 10 pixels of 4 bits are 40 bits, giving 71 /
    // 32 = 2 words or 8 bytes.
    if (where == kDibInMetafile) bytesPerRow = available / height;
    else if (sizeImage != 0) bytesPerRow = sizeImage / static_cast<std::uint32_t>(height);
    else bytesPerRow = (static_cast<std::int64_t>(width) * bits + 31) / 32 * 4;
    // The divisions round down, so fewer bytes than rows gives 0. Whether a row covers the width
    // is checked by RAS_clip_RasterToElement.
    if (bytesPerRow <= 0 || bytesPerRow > INT32_MAX) return 1;
    return RAS_clip_RasterToElement(rawHeight > 0 ? 1 : 0, red, green, blue, bits, width, height,
                                    static_cast<std::int32_t>(bytesPerRow), pixels, available);
}

std::int32_t RAS_clip_PasteBitmap() {
    std::int32_t r = 1;
    // The plain bitmap is tried only when there is no device-independent one; a refused one does
    // not fall back to it.
    if (const std::vector<std::uint8_t>* dib = PF_clip_GetData(PF_CLIP_DIB)) {
        r = RAS_clip_DibToElement(dib->data(), dib->size(), kDibOnClipboard);
    } else if (const std::vector<std::uint8_t>* bmp = PF_clip_GetData(PF_CLIP_BITMAP)) {
        r = pasteBitmapDescription(*bmp);
    }
    if (r != 0) return 1;
    if (CLIPPASTE.selectPasted) MS_sel_FlagSelection(1, 0);
    DSP_view_RedrawAll();
    return 0;
}

std::int32_t RAS_clip_PasteMetafile(const std::vector<std::uint8_t>& metafile) {
    // First the whole picture is checked with nothing stored and the drawing
    // state put back; a damaged one pastes nothing.
    const ClipboardPasteState before = CLIPPASTE;
    PASTERUN = PasteRun{};
    PASTERUN.checkOnly = true;
    const std::int32_t walked = RAS_wmf_Walk(metafile.data(), metafile.size(), walkRecord, nullptr);
    const bool sound = walked == kWmfWhole && !PASTERUN.damaged;
    // The reason is copied out now because PASTERUN is cleared before the message is printed.
    const std::string why = walked != kWmfWhole ? "its records leave its data" : PASTERUN.why;
    // The check pass ran the same record handler and may have changed pen, extents and pending
    // points; the real pass must start from the user's settings.
    CLIPPASTE = before;
    // This also switches checkOnly off; left on, the second walk would store nothing.
    PASTERUN = PasteRun{};
    if (!sound) {
        kvdtrdv_status_printf("Paste: the metafile picture is damaged (%s); nothing was pasted.\n", why.c_str());
        return 1;
    }
    // Only reached for a sound picture, so a damaged one leaves the selection alone.
    clearUnusableSelection();
    RAS_geom_ResetBox();
    RAS_wmf_Walk(metafile.data(), metafile.size(), walkRecord, nullptr);
    // Points still waiting after the last record would be lost without this, and they must be
    // stored before finish commits.
    RAS_clip_FlushPending();
    CLIPPASTE.pending = 0;
    finish();
    return 0;
}

std::intptr_t RAS_clip_PasteDialog(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case UI_WM_INITDIALOG:
        g_record = reinterpret_cast<std::uint8_t*>(lParam);
        // Without a record the dialog works on CLIPPASTE as it stands.
        if (g_record) RAS_clip_DecodeState(g_record, CLIPPASTE);
        initDialog(dialog);
        save();
        return 1;
    case UI_WM_COMMAND: {
        // The control's id is in the low 16 bits of the parameter.
        const int id = static_cast<int>(wParam & 0xFFFF);
        switch (id) {
        case kPasteSourceText:
            CLIPPASTE.source = kSourceText;
            UI_dlg_SetCheck(dialog, kPasteSourceText, 1);
            UI_dlg_Enable(dialog, kPasteTypeText, 1);
            break;
        case kPasteSourceBitmap:
        case kPasteSourceMetafile:
            CLIPPASTE.source = id == kPasteSourceBitmap ? kSourceBitmap : kSourceMetafile;
            UI_dlg_SetCheck(dialog, id, 1);
            CLIPPASTE.typeText = 0;
            UI_dlg_SetCheck(dialog, kPasteTypeText, 0);
            UI_dlg_Enable(dialog, kPasteTypeText, 0);
            break;
        case kPasteTypeText: CLIPPASTE.typeText = UI_dlg_GetCheck(dialog, kPasteTypeText); break;
        case kPasteSelect: CLIPPASTE.selectPasted = UI_dlg_GetCheck(dialog, kPasteSelect); break;
        case kPasteFillShapes: CLIPPASTE.fillShapes = UI_dlg_GetCheck(dialog, kPasteFillShapes); break;
        case UI_IDCANCEL:
            // Cancel keeps the choices made with buttons and scroll bars; numbers merely typed are
            // not read.
            save();
            UI_dlg_End(dialog, UI_IDCANCEL);
            break;
        case UI_IDOK:
            // The paste comes before the save, so the numbers it reads from the fields reach the
            // record.
            paste(dialog);
            save();
            UI_dlg_End(dialog, UI_IDOK);
            break;
        default: return 0;
        }
        // After UI_dlg_End this does nothing if the dialog's destruction has already cleared
        // g_record.
        save();
        return 1;
    }
    case UI_WM_VSCROLL: {
        const int item = fieldOfBar(static_cast<int>(lParam));
        float* value = fieldOf(item);
        if (!value) return 0;
        // Takes up a number typed since the last click, so the step starts from what the field
        // shows: 12.5 typed and one line up gives 13.5.
        readNumber(dialog, item, *value);
        if (wParam == UI_SB_LINEUP) *value += kPasteStep;
        else if (wParam == UI_SB_LINEDOWN) *value -= kPasteStep;
        else return 1;
        showNumber(dialog, item, *value);
        save();
        return 1;
    }
    case UI_WM_SYSCOMMAND:
        if (wParam == UI_SC_CLOSE) {
            save();
            UI_dlg_End(dialog, UI_IDCANCEL);
            return 1;
        }
        return 0;
    case UI_WM_DESTROY:
        g_record = nullptr;
        return 1;
    default: return 0;
    }
}
