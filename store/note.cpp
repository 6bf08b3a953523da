// store/note.cpp — notes and labels: formatting, measuring, laying out and storing their text,
// and the placement workspace.
#include "store/note.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/le.h"
#include "store/atext.h"
#include "store/attr.h"
#include "store/dmath.h"
#include "store/elabel.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/pack.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/text.h"
#include "store/textm.h"
#include "store/tol.h"
#include "store/vec.h"

#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"

namespace {
// Built-in placement: all reals 0.0 and all words 0 (no rotation, no offset,
// no flags); a saved copy starts as the built-in one.
constexpr std::uint32_t kBuiltIn[kNoteWorkspaceDwords] = {};
std::uint32_t saved[kNoteWorkspaceDwords] = {};
}  // namespace

void MS_note_SaveWorkspace(int mode, std::uint32_t rec[kNoteWorkspaceDwords]) {
    switch (mode) {
    case 0: std::copy(rec, rec + kNoteWorkspaceDwords, saved); break;
    case 1: std::copy(kBuiltIn, kBuiltIn + kNoteWorkspaceDwords, rec); break;
    case 2: std::copy(saved, saved + kNoteWorkspaceDwords, rec); break;
    default: break;
    }
}

void MS_note_ResetWorkspace() { std::copy(kBuiltIn, kBuiltIn + kNoteWorkspaceDwords, saved); }

void MS_note_GetLabelParts(const ElementHandle& h, std::int16_t typesub[2], std::int16_t& n,
                           ElementHandle others[2], ElementHandle& note, Status& err) {
    n = 0;
    note = ElementHandle{};
    others[0] = others[1] = ElementHandle{};
    std::int16_t flag = 0, len = 0;
    MS_elem_GetType(h, typesub[0], typesub[1], flag, len);
    err = 1;
    if (typesub[0] == etype::note) {
        note = h;
        err = 0;
        return;
    }
    if (typesub[0] != etype::label) return;
    // The member list is read once, as far as the label's record can hold
    // it: a damaged list of many empty places is then one pass, not one
    // reading of the whole list for every ten places.
    const int places = std::max(0, 2 * static_cast<int>(len) - 1);
    std::vector<ElementHandle> m(static_cast<std::size_t>(places));
    if (places > 0) MS_memb_ReadMemberHandles(h, places, 0, m.data());
    for (const ElementHandle& e : m) {
        if (e.number == 0) continue;
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(e, t, s, f, l);
        if (t == etype::note && note.number == 0) {
            note = e;
            continue;
        }
        if (n < 2) others[n] = e;
        ++n;
    }
    MS_model_Select(h.model);
    err = n == 2 && note.number == 0 ? 1 : 0;
}


// --- Notes -----------------------------------------------------------------------

NoteWorkspace NOTEWORKSPACE;
std::int16_t NoteSubtypeWord = 0;

namespace {

// The height of a text line is this factor of the style height over the
// measured run: room between the lines of a note.
constexpr double kNoteLeadFactor = 0.2;
// A placed text keeps this factor of its height clear of the leader's elbow.
constexpr double kPlaceClearFactor = 0.5;
// Run length over the measured pitches (K1) and the shelf beyond it (K2).
constexpr double kLayoutRunFactor = 1.0;
constexpr double kLayoutShelfFactor = 1.0;
// The character that stands for an empty label text.
constexpr std::uint8_t kEmptyLabelChar = '*';
// A mark label's mark: its payload dwords and its size per unit of text size.
constexpr int kMarkDwords = 5;
constexpr double kMarkSizeFactor = 0.5;

float realOf(std::uint32_t d) { return std::bit_cast<float>(d); }
std::uint32_t dwordOf(float f) { return std::bit_cast<std::uint32_t>(f); }
std::int16_t low16(std::uint32_t d) { return static_cast<std::int16_t>(d & 0xFFFF); }

bool isWideSubtype(std::int16_t s) { return s == kNoteWideSubtypeA || s == kNoteWideSubtypeB; }

TextRunStyle runStyle(const std::uint32_t style[kNoteStyleValues]) {
    TextRunStyle t;
    t.charWidth = realOf(style[1]);
    t.gap = realOf(style[2]);
    t.height = realOf(style[4]);
    return t;
}

// Character count of the text without trailing blanks (8-bit 0x20 or 16-bit 0x0020).
int trimmedCount(const std::uint8_t* text, int n, int bytes) {
    while (n > 0) {
        const bool blank = bytes == 2 ? text[2 * n - 2] == ' ' && text[2 * n - 1] == 0 : text[n - 1] == ' ';
        if (!blank) break;
        --n;
    }
    return n;
}

// The payload of a note as listed in note.h.
std::vector<std::uint32_t> buildPayload(const float pos[2], const std::uint32_t style[kNoteStyleValues], int nchars,
                                        const std::uint8_t* text, int bytes, bool registered) {
    std::vector<std::uint32_t> d(static_cast<std::size_t>(MS_note_PayloadDwords(nchars, bytes)), 0);
    d[0] = style[0];
    std::int16_t v5 = low16(style[5]), zero = 0, f7 = low16(style[7]), f8 = low16(style[8]), f9 = low16(style[9]),
                 f10 = low16(style[10]), f11 = low16(style[11]);
    MS_pack_LineStyleWord(0, d[1], v5, zero, f7, f8, f9, f10, f11);
    d[2] = dwordOf(pos[0]);
    d[3] = dwordOf(pos[1]);
    d[4] = style[1];
    std::int16_t lo = low16(style[12]), hi = low16(style[13]);
    MS_pack_SplitWord24(0, d[5], lo, hi);
    d[6] = style[2];
    d[7] = style[3];
    d[8] = registered ? style[4] : 0;
    // The characters, then blanks: a 16-bit text ends with one 16-bit blank
    // where the record has room for it.
    std::vector<std::uint8_t> bytesOut((d.size() - kNoteHeaderDwords) * 4, ' ');
    const std::size_t tl = static_cast<std::size_t>(nchars) * static_cast<std::size_t>(bytes);
    if (tl > 0) std::memcpy(bytesOut.data(), text, tl);
    if (bytes == 2 && nchars > 0 && tl + 1 < bytesOut.size()) bytesOut[tl + 1] = 0;
    for (std::size_t i = 0; i + kNoteHeaderDwords < d.size(); ++i)
        d[kNoteHeaderDwords + i] = le::u32(bytesOut.data() + 4 * i);
    return d;
}

void storeLine(std::int16_t subtype, const float from[2], const float to[2], std::int16_t colour, ElementHandle& h,
               Status& err) {
    float line[5];
    Status lerr = 0;
    MS_geom_LineFromPoints(from, to, line, lerr);
    if (lerr != 0) {
        err = 5;
        return;
    }
    std::uint32_t d[5];
    for (int i = 0; i < 5; ++i) d[i] = dwordOf(line[i]);
    ElementSpec spec = {etype::line, subtype, 1, 1, 0, colour, 0, 0};
    std::uint16_t serial = 0;
    MS_elem_StoreElement(spec, 5, d, serial, h, err);
    if (err != 0) err = 100;
}

}  // namespace

void MS_note_Reset() {
    NOTEWORKSPACE = NoteWorkspace{};
    NoteSubtypeWord = 0;
}

int MS_note_PayloadDwords(int nchars, int bytes) {
    return std::max(10, (bytes * std::max(nchars, 0) + 3) / 4 + kNoteHeaderDwords);
}

void MS_note_FormatText(float pos[2], std::uint32_t style[kNoteStyleValues], std::int16_t& len, std::uint8_t* text,
                        const ElementHandle& h, Status& err) {
    len = 0;
    err = 1;
    std::int16_t type = 0, subtype = 0, flag = 0, dwords = 0;
    if (h.number == 0) return;
    MS_elem_GetType(h, type, subtype, flag, dwords);
    if (type != etype::note || dwords < kNoteHeaderDwords) return;
    std::vector<std::uint32_t> d(static_cast<std::size_t>(dwords));
    if (MS_elem_ReadData(h, dwords, 0, d.data()) != 0) return;
    NoteWorkspace& ws = NOTEWORKSPACE;
    ws.note = h;
    ws.bytes = isWideSubtype(subtype) ? 2 : 1;
    ws.pos[0] = realOf(d[2]);
    ws.pos[1] = realOf(d[3]);
    std::uint32_t* s = ws.style;
    s[0] = d[0];
    std::int16_t v5 = 0, zero = 0, f7 = 0, f8 = 0, f9 = 0, f10 = 0, f11 = 0;
    MS_pack_LineStyleWord(1, d[1], v5, zero, f7, f8, f9, f10, f11);
    s[5] = static_cast<std::uint32_t>(std::int32_t{v5});
    s[6] = 0;
    s[7] = static_cast<std::uint32_t>(f7);
    s[8] = static_cast<std::uint32_t>(f8);
    s[9] = static_cast<std::uint32_t>(f9);
    s[10] = static_cast<std::uint32_t>(f10);
    s[11] = static_cast<std::uint32_t>(f11);
    s[1] = d[4];
    std::int16_t lo = 0, hi = 0;
    MS_pack_SplitWord24(1, d[5], lo, hi);
    s[12] = static_cast<std::uint32_t>(std::int32_t{lo});
    s[13] = static_cast<std::uint32_t>(std::int32_t{hi});
    s[2] = d[6];
    s[3] = d[7];
    s[4] = d[8];
    if (d[8] == 0) {
        // An unregistered height is the note's explicit size value.
        std::int16_t code = 0, index = 0, entry = 0;
        float value = 0.0f;
        MS_elem_GetSizeValue(h, code, index, entry, value);
        s[4] = dwordOf(value);
    }
    const std::size_t nbytes = (d.size() - kNoteHeaderDwords) * 4;
    std::vector<std::uint8_t> raw(nbytes);
    for (std::size_t i = 0; i + kNoteHeaderDwords < d.size(); ++i) le::put32(raw.data() + 4 * i, d[kNoteHeaderDwords + i]);
    const int n = trimmedCount(raw.data(), static_cast<int>(nbytes) / ws.bytes, ws.bytes);
    ws.chars.assign(raw.begin(), raw.begin() + n * ws.bytes);
    std::copy(ws.pos, ws.pos + 2, pos);
    std::copy(s, s + kNoteStyleValues, style);
    len = static_cast<std::int16_t>(std::min(n, kNoteMaxChars));
    if (text && len > 0) std::memcpy(text, ws.chars.data(), static_cast<std::size_t>(len * ws.bytes));
    err = 0;
}

std::int16_t MS_note_GetTextParts(int mode, const ElementHandle& h, std::int16_t typesub[2], float rec[6],
                                  std::uint32_t style[kNoteStyleValues], std::int16_t& nchars, std::uint8_t* text) {
    if (mode < 0 || (mode > 3 && mode != 11)) return 1;
    std::int16_t n = 0;
    ElementHandle others[2], note;
    Status err = 0;
    MS_note_GetLabelParts(h, typesub, n, others, note, err);
    if (typesub[0] != etype::note && typesub[0] != kLabelType) return 3;
    const bool inAux = EDITWORDS.auxiliaryModel != 0 && EDITWORDS.auxiliaryModel == h.model;
    const bool isNote = typesub[0] == etype::note;
    const std::int16_t sub = typesub[1];
    const bool wantsLayout = mode == 0 || mode == 2 || mode == 3 ||
                             isNote || sub == 4 || (sub == 1 && note.number != 0);
    float wpos[2] = {0.0f, 0.0f};
    std::uint32_t wstyle[kNoteStyleValues] = {};
    std::int16_t len = 0;
    if (wantsLayout) {
        if (note.number == 0) return 4;
        Status ferr = 0;
        MS_note_FormatText(wpos, wstyle, len, nullptr, note, ferr);
        if (ferr != 0) return 4;
    }
    const bool wantPos = (mode == 0 && !inAux) || mode == 1 || mode == 11;
    if (wantPos && rec) {
        std::fill(rec, rec + 6, 0.0f);
        float s[2] = {0, 0}, e[2] = {0, 0}, t1[2], t2[2];
        Status gerr = 0;
        // Members come from drawing files: one whose record does not hold
        // the points read here makes the label unreadable (4) rather than
        // giving points read past it.
        if (isNote) {
            rec[0] = wpos[0];
            rec[1] = wpos[1];
        } else if (sub == 1) {
            MS_geom_GetEndGeometry(others[0], s, e, t1, t2, gerr);
            if (gerr != 0) return 4;
            rec[0] = s[0], rec[1] = s[1], rec[2] = e[0], rec[3] = e[1];
            rec[4] = wpos[0], rec[5] = wpos[1];
        } else if (sub == 2 || sub == 3) {
            const int k = sub == 2 ? 3 : 2;
            float v[3] = {0, 0, 0};
            if (!ms::payload::read(others[0], ms::payload::info(others[0]).len, 0, k, v)) return 4;
            std::copy(v, v + k, rec);
        } else if (sub == 4) {
            std::int16_t t = 0, st = 0, f = 0, l = 0;
            if (n >= 2) {
                MS_geom_GetEndGeometry(others[0], s, e, t1, t2, gerr);
                if (gerr != 0) return 4;
                rec[0] = s[0], rec[1] = s[1];
                MS_geom_GetEndGeometry(others[1], s, e, t1, t2, gerr);
                if (gerr != 0) return 4;
                rec[2] = e[0], rec[3] = e[1];
            } else if (n == 1) {
                MS_geom_GetEndGeometry(others[0], s, e, t1, t2, gerr);
                if (gerr != 0) return 4;
                MS_elem_GetType(others[0], t, st, f, l);
                if (st == 9) rec[0] = s[0], rec[1] = s[1];
                else rec[2] = e[0], rec[3] = e[1];
            }
            if (ExchangeMode != 0) {
                rec[4] = (rec[0] + rec[2]) / 2;
                rec[5] = (rec[1] + rec[3]) / 2;
            } else {
                rec[4] = wpos[0], rec[5] = wpos[1];
            }
        }
    }
    if (style && (mode == 0 || mode == 2 || (mode == 11 && inAux))) std::copy(wstyle, wstyle + kNoteStyleValues, style);
    if (mode == 0 || mode == 3) {
        const NoteWorkspace& ws = NOTEWORKSPACE;
        nchars = len;
        // One character always remains: an empty text reads as one blank.
        const int keep = std::max<int>(len, 1);
        if (text) {
            if (len > 0) std::memcpy(text, ws.chars.data(), static_cast<std::size_t>(len * ws.bytes));
            else {
                text[0] = ' ';
                if (ws.bytes == 2) text[1] = 0;
            }
        }
        (void)keep;
    }
    if ((mode == 0 || mode == 11) && inAux) {
        std::uint32_t saved14[kNoteWorkspaceDwords];
        std::copy(NOTEWORKSPACE.style, NOTEWORKSPACE.style + kNoteWorkspaceDwords, saved14);
        MS_note_SaveWorkspace(0, saved14);
        if (mode == 0) return 2;
    }
    return 0;
}

void MS_note_GetTextInfo(int mode, const ElementHandle& h, std::int16_t typesub[2], float rec[6],
                         std::uint32_t style[kNoteStyleValues], std::int16_t& nchars, std::uint8_t* text,
                         Status& status) {
    status = MS_note_GetTextParts(mode, h, typesub, rec, style, nchars, text);
}

void MS_elem_ReplaceData(const ElementHandle& h, int n, const std::uint32_t* data, Status& err) {
    MS_elem_WriteDataWords(h, 2 * n, 0, data, 1, err);
}

void MS_note_StoreNote(int mode, const float pos[2], const std::uint32_t style[kNoteStyleValues], int nchars,
                       const std::uint8_t* text, ElementHandle& h, Status& err) {
    if (mode < 1 || mode > 6 || nchars < 0) return;
    if (nchars > 0 && !text) {
        err = 1;
        return;
    }
    std::copy(style, style + kNoteStyleValues, NOTEWORKSPACE.style);
    int bytes = 1;
    if (mode == 1 || mode == 3 || mode == 5) bytes = isWideSubtype(NoteSubtypeWord) ? 2 : 1;
    else if (mode == 4 || mode == 6) bytes = TEXTSTATE.doubleByte ? 2 : 1;
    const float height = realOf(style[4]);
    bool registers = mode == 6 || (mode == 5 && height > 0.0f);
    if (mode == 2 || mode == 4) {
        std::int16_t code = 0, index = 0, entry = 0;
        float value = 0.0f;
        MS_elem_GetSizeValue(h, code, index, entry, value);
        registers = code == 100;
    }
    const std::vector<std::uint32_t> d = buildPayload(pos, style, nchars, text, bytes, registers);
    const auto n = static_cast<std::int16_t>(d.size());
    if (mode == 1 || mode == 3 || mode == 5) {
        ElementSpec spec = {etype::note, NoteSubtypeWord, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        if (mode == 3) MS_elem_StoreElementQuiet(spec, n, d.data(), serial, h, err);
        else MS_elem_StoreElement(spec, n, d.data(), serial, h, err);
        if (err != 0) return;
    } else {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, subtype, flag, len);
        if (type != etype::note) {
            err = 2;
            return;
        }
        MS_elem_ReplaceData(h, n, d.data(), err);
        if (err != 0) return;
        if ((mode == 4 || mode == 6) && TEXTSTATE.doubleByte) {
            std::int16_t rec[kAttributeWords] = {}, alen = 0;
            MS_attr_GetAttributes(h, rec, alen);
            rec[1] = kNoteWideSubtypeA;
            MS_attr_PackDirectoryEntry(h, rec);
        }
    }
    if (registers && MS_elem_SetSizeValue(h, 100, height, 0) != 0) err = 100;
}

void MS_note_MeasureRun(const std::uint8_t* text, int n, int bytes, int start, double box[4], double& w, double& h1,
                        double& h2, int& breakAt) {
    const TextRunStyle ts = runStyle(NOTEWORKSPACE.style);
    DSP_text_MeasureRun(ts, text, n, bytes, start, box, breakAt);
    w = box[2] - box[0];
    h1 = box[3] - box[1];
    h2 = ts.height;
}

void MS_note_MeasureText(int mode, int nbytes, const std::uint8_t* text, double& width, double& height) {
    width = height = 0.0;
    const int bytes = mode == 2 ? 2 : 1;
    if (!text || nbytes <= 0) return;
    const int n = trimmedCount(text, nbytes / bytes, bytes);
    NOTEWORKSPACE.bytes = bytes;
    NOTEWORKSPACE.chars.assign(text, text + n * bytes);
    if (n == 0) return;
    double box[4], w = 0, h1 = 0, h2 = 0;
    int next = 0;
    MS_note_MeasureRun(text, n, bytes, 0, box, w, h1, h2, next);
    if (next > 0) {
        double w2 = 0, h12 = 0;
        int again = 0;
        MS_note_MeasureRun(text, n, bytes, next, box, w2, h12, h2, again);
        w = DSP_math_MaxDouble(w, w2);
        h1 = DSP_math_MaxDouble(h1, h12);
    }
    width = w;
    height = kNoteLeadFactor * realOf(NOTEWORKSPACE.style[4]) + h1;
    if (width < 0) width = 0;
    if (height < 0) width = height = 0;
}

void MS_note_LayoutText(const float a[2], float b[2], const float c[2], const std::uint32_t style[kNoteStyleValues],
                        int nchars, const std::uint8_t* text, float p[2], float q[2], std::int16_t& s1,
                        std::int16_t& s2) {
    const int bytes = NoteSubtypeWord != 0 ? 2 : 1;
    std::copy(style, style + 4, NOTEWORKSPACE.style);
    std::int16_t lo = low16(style[12]), hi = low16(style[13]);
    MS_pack_SplitWord24(0, NOTEWORKSPACE.style[12], lo, hi);
    double W = 0, H = 0;
    MS_note_MeasureText(bytes == 2 ? 2 : 1, std::max(nchars, 0) * bytes, text, W, H);
    const double g = realOf(style[2]);
    const double w = realOf(style[1]) + g;
    const double pitches = w != 0.0 ? (g + W) / w : 0.0;
    const double L = kLayoutRunFactor * w * pitches + g;
    const float ca[2] = {c[0] - a[0], c[1] - a[1]};
    float u[2] = {0, 0}, len = 0;
    MS_vec_Normalize2(ca, u, len);
    float d[2] = {b[0] - a[0], b[1] - a[1]};
    const float tol = DistanceTolerance;
    if (std::fabs(d[0]) > tol || std::fabs(d[1]) > tol) {
        const double dist = std::hypot(d[0], d[1]);
        float du[2] = {0, 0}, dl = 0;
        MS_vec_Normalize2(d, du, dl);
        if (std::fabs(du[0] - u[0]) > tol || std::fabs(du[1] - u[1]) > tol || dist > len) {
            s1 = s2 = 2;
            return;
        }
    }
    const double ang = std::atan2(u[1], u[0]);
    const double ux = std::cos(ang), uy = std::sin(ang);
    if (EDITWORDS.labelPlacement != 0) {
        p[0] = static_cast<float>(b[0] - L * ux), p[1] = static_cast<float>(b[1] - L * uy);
        q[0] = static_cast<float>(b[0] + (g + L) * ux), q[1] = static_cast<float>(b[1] + (g + L) * uy);
        b[0] = static_cast<float>(p[0] + w * ux), b[1] = static_cast<float>(p[1] + w * uy);
    } else {
        p[0] = static_cast<float>(b[0] - w * ux), p[1] = static_cast<float>(b[1] - w * uy);
        const double run = g + kLayoutShelfFactor * L;
        q[0] = static_cast<float>(p[0] + run * ux), q[1] = static_cast<float>(p[1] + run * uy);
    }
    s1 = std::hypot(p[0] - c[0], p[1] - c[1]) < len ? 0 : 1;
    s2 = std::hypot(q[0] - a[0], q[1] - a[1]) < len ? 0 : 1;
}

void MS_note_PlaceText(const float limit[2], const float pos[2], const std::uint32_t style[kNoteStyleValues], int n,
                       const std::uint8_t* text, float out[2], Status& status) {
    status = 1;
    if (n <= 0 || !text) return;
    const TextRunStyle ts = runStyle(style);
    double box[4];
    int run = 0;
    DSP_text_Extents(ts, text, n, isWideSubtype(NoteSubtypeWord) ? 2 : 1, box, run);
    const double width = box[2] - box[0];
    out[0] = static_cast<float>(pos[0] - kPlaceClearFactor * ts.height - ts.gap);
    out[1] = pos[1];
    if (out[0] + width < limit[0]) return;
    if (out[0] <= limit[0]) out[0] = static_cast<float>(pos[0] + width);
    status = 0;
}

void MS_note_StoreLabel(int mode, std::int16_t typesub[2], const float points[6],
                        const std::uint32_t callerStyle[kNoteStyleValues], int nchars, const std::uint8_t* text,
                        ElementHandle& h, Status& err) {
    err = 1;
    if (!(mode >= 0 && mode <= 3) && mode != 10) return;
    if (typesub[0] != etype::note && typesub[0] != kLabelType) return;
    std::uint32_t style[kNoteStyleValues] = {};
    if (mode == 1 || mode == 2) MS_note_SaveWorkspace(1, style);
    else std::copy(callerStyle, callerStyle + kNoteStyleValues, style);
    const int storeMode = (mode == 2 || mode == 3) ? 5 : 1;
    err = 0;
    if (typesub[0] == etype::note) {
        if (mode == 10) {
            err = 1;
            return;
        }
        MS_note_StoreNote(storeMode, points, style, std::max(nchars, 0), text, h, err);
        if (err != 0) err = 100;
        return;
    }
    const std::int16_t sub = typesub[1];
    std::vector<ElementHandle> members;
    float notePos[2] = {points[0], points[1]};
    std::uint8_t one[2] = {kEmptyLabelChar, 0};
    const std::uint8_t* chars = text;
    int count = nchars;
    // Members are stored as they are built; a failure takes them back.
    auto fail = [&](Status e) {
        for (const ElementHandle& m : members) {
            Status s = 0;
            MS_elem_DeleteElement(m, s);
        }
        err = e;
    };
    ElementHandle m;
    switch (sub) {
    case 1: {
        const float elbow[2] = {points[2], points[3]};
        float line[5];
        Status lerr = 0;
        MS_geom_LineFromPoints(points, elbow, line, lerr);
        if (lerr != 0) return fail(5);
        storeLine(7, points, elbow, 0, m, err);
        if (err != 0) return fail(err);
        members.push_back(m);
        notePos[0] = points[4], notePos[1] = points[5];
        if (nchars > 0) {
            float start[2];
            Status ps = 1;
            MS_note_PlaceText(elbow, notePos, style, nchars, text, start, ps);
            if (ps == 0) {
                storeLine(11, elbow, start, 0, m, err);
                if (err != 0) return fail(err);
                members.push_back(m);
            }
        }
        break;
    }
    case 2: {
        std::uint32_t d[5] = {dwordOf(points[0]), dwordOf(points[1]), dwordOf(points[2]), dwordOf(0.0f),
                              dwordOf(static_cast<float>(2.0 * std::numbers::pi))};
        ElementSpec spec = {etype::circle, 1, 1, 1, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        MS_elem_StoreElement(spec, 5, d, serial, m, err);
        if (err != 0) return fail(100);
        members.push_back(m);
        break;
    }
    case 3: {
        // A mark {x, y, scale, angle, size} at the first point, its size
        // taken from the annotation text size.
        const float size = static_cast<float>(TEXTDEFAULTS.textSize * kMarkSizeFactor);
        const std::uint32_t d[kMarkDwords] = {dwordOf(points[0]), dwordOf(points[1]), dwordOf(1.0f), dwordOf(0.0f),
                                              dwordOf(size)};
        ElementSpec spec = {etype::composite, 2, 1, 1, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        MS_elem_StoreElement(spec, kMarkDwords, d, serial, m, err);
        if (err != 0) return fail(100);
        members.push_back(m);
        break;
    }
    case 4: {
        const float a[2] = {points[0], points[1]}, c[2] = {points[2], points[3]};
        float b[2] = {points[4], points[5]};
        if (b[0] < std::min(a[0], c[0]) || b[0] > std::max(a[0], c[0])) return fail(5);
        if (count <= 0) {
            chars = one;
            count = 1;
        }
        float p[2] = {0, 0}, q[2] = {0, 0};
        std::int16_t s1 = 2, s2 = 2;
        MS_note_LayoutText(a, b, c, style, count, chars, p, q, s1, s2);
        if (s1 == 2 || (s1 != 0 && s2 != 0)) return fail(5);
        if (s1 <= 1) {
            storeLine(9, a, p, s1 == 1 ? 127 : 0, m, err);
            if (err != 0) return fail(err);
            members.push_back(m);
        }
        if (s2 <= 1) {
            storeLine(10, q, c, s2 == 1 ? 127 : 0, m, err);
            if (err != 0) return fail(err);
            members.push_back(m);
        }
        const float dv[2] = {c[0] - a[0], c[1] - a[1]};
        float rad = static_cast<float>(std::atan2(dv[1], dv[0])), deg = 0.0f;
        std::int16_t dms[3] = {};
        MS_math_ConvertAngleDMS(1, rad, deg, dms);
        style[5] = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(deg * 10.0)));
        style[10] = 1;
        notePos[0] = b[0], notePos[1] = b[1];
        break;
    }
    default: break;
    }
    if (count > 0) {
        const std::int16_t keepSub = NoteSubtypeWord;
        ElementHandle note;
        MS_note_StoreNote(storeMode, notePos, style, count, chars, note, err);
        NoteSubtypeWord = keepSub;
        if (err != 0) return fail(100);
        members.push_back(note);
    }
    ElementHandle label = h;
    if (mode != 10) {
        std::uint16_t serial = 0;
        MS_elem_StoreEmptyElement(kLabelType, sub, 0, serial, label, err);
        if (err != 0) return fail(100);
    }
    members.push_back(ElementHandle{});
    Status merr = 0;
    MS_memb_SetMembers(label, static_cast<int>(members.size()) - 1, 0, members.data(), merr);
    if (merr != 0) {
        members.pop_back();
        if (mode != 10) members.push_back(label);
        return fail(100);
    }
    h = label;
    err = 0;
}

namespace {

// A label's start or end line shorter than this cannot keep a stub.
constexpr double kLeastLeader = 0.2;
constexpr double kStubLength = 0.1;
constexpr std::int16_t kHiddenColour = 127;

// Rewrites line h from a to b, giving it colour (negative: unchanged).
Status rewriteLine(const ElementHandle& h, const float a[2], const float b[2], int colour) {
    float line[5];
    Status lerr = 0;
    MS_geom_LineFromPoints(a, b, line, lerr);
    if (lerr != 0) return 5;
    std::uint32_t d[5];
    for (int i = 0; i < 5; ++i) d[i] = std::bit_cast<std::uint32_t>(line[i]);
    Status err = 0;
    MS_elem_ReplaceData(h, 5, d, err);
    if (err != 0) return 100;
    if (colour >= 0) {
        std::int16_t rec[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(h, rec, len);
        if (colour == 0 && rec[5] != kHiddenColour) return 0;
        rec[5] = static_cast<std::int16_t>(colour);
        MS_attr_PackDirectoryEntry(h, rec);
    }
    return 0;
}

void insertMember(const ElementHandle& label, const ElementHandle& m, int pos, Status& err) {
    ElementHandle list[2] = {m, {}};
    MS_memb_SetMembers(label, 1, pos, list, err);
}

}  // namespace

void MS_note_UpdateLabel(int mode, const ElementHandle& h, std::int16_t typesub[2], const float points[6],
                         const std::uint32_t callerStyle[kNoteStyleValues], std::int16_t& nchars,
                         const std::uint8_t* callerText, Status& err) {
    if (mode < 0 || mode > 6) {
        err = 1;
        return;
    }
    const std::int16_t doubleByte = TEXTSTATE.doubleByte;
    std::int16_t n = 0;
    ElementHandle others[2], note;
    Status perr = 0;
    MS_note_GetLabelParts(h, typesub, n, others, note, perr);
    const bool isNote = typesub[0] == etype::note;
    if (!isNote && typesub[0] != kLabelType) {
        err = 3;
        return;
    }
    const std::int16_t sub = isNote ? 0 : typesub[1];
    const bool hasNote = note.number != 0;
    if (!hasNote && mode != 1) {
        err = 3;
        return;
    }
    err = 0;
    // What the note will carry.
    float wpos[2] = {0, 0};
    std::uint32_t style[kNoteStyleValues] = {};
    std::vector<std::uint8_t> chars;
    int bytes = 1;
    const bool readBack = mode != 0 && mode != 5 && hasNote;
    if (readBack) {
        std::vector<std::uint8_t> own(2 * kNoteMaxChars);
        std::int16_t len = 0;
        Status ferr = 0;
        MS_note_FormatText(wpos, style, len, own.data(), note, ferr);
        bytes = NOTEWORKSPACE.bytes;
        chars.assign(own.begin(), own.begin() + len * bytes);
        TEXTSTATE.doubleByte = bytes == 2 ? 1 : 0;
    }
    if (mode == 0 || mode == 2 || mode == 5 || mode == 6) std::copy(callerStyle, callerStyle + kNoteStyleValues, style);
    if (mode == 0 || mode == 3 || mode == 4 || mode == 5) {
        bytes = TEXTSTATE.doubleByte ? 2 : 1;
        int count = std::max<int>(nchars, 0);
        if (!isNote && sub == 3) count = std::min(count, 2);
        chars.assign(callerText, callerText + (callerText ? count * bytes : 0));
    }
    if (chars.empty()) {
        chars.assign(static_cast<std::size_t>(bytes), 0);
        chars[0] = kEmptyLabelChar;
    }
    const int count = static_cast<int>(chars.size()) / bytes;
    const bool takePosition = mode == 0 || mode == 1 || mode == 5 || (!isNote && (sub == 1 || sub == 4));
    float notePos[2] = {wpos[0], wpos[1]};
    const auto done = [&](Status e) {
        TEXTSTATE.doubleByte = doubleByte;
        err = e;
    };
    if (takePosition) {
        if (isNote) {
            notePos[0] = points[0], notePos[1] = points[1];
        } else if (sub == 1) {
            const float a[2] = {points[0], points[1]}, elbow[2] = {points[2], points[3]};
            if (const Status e = rewriteLine(others[0], a, elbow, -1); e != 0) return done(e);
            notePos[0] = points[4], notePos[1] = points[5];
            if (hasNote) {
                float start[2];
                Status ps = 1;
                MS_note_PlaceText(elbow, notePos, style, count, chars.data(), start, ps);
                if (ps == 0 && n >= 2) {
                    if (const Status e = rewriteLine(others[1], elbow, start, -1); e != 0) return done(e);
                } else if (ps == 0) {
                    ElementHandle m;
                    Status e = 0;
                    storeLine(11, elbow, start, 0, m, e);
                    if (e != 0) return done(e);
                    insertMember(h, m, 1, e);
                    if (e != 0) return done(100);
                } else if (n >= 2) {
                    Status e = 0;
                    MS_memb_RemoveMember(h, others[1], e);
                    MS_elem_DeleteElement(others[1], e);
                }
            }
        } else if (sub == 2 || sub == 5 || sub == 3) {
            const int k = sub == 3 ? 2 : 3;
            std::uint32_t d[3];
            for (int i = 0; i < k; ++i) d[i] = std::bit_cast<std::uint32_t>(points[i]);
            MS_elem_WriteData(others[0], k, 0, d);
            notePos[0] = points[0], notePos[1] = points[1];
        } else if (sub == 4) {
            const float a[2] = {points[0], points[1]}, c[2] = {points[2], points[3]};
            float b[2] = {points[4], points[5]};
            if (b[0] < std::min(a[0], c[0]) || b[0] > std::max(a[0], c[0])) return done(5);
            float p[2] = {0, 0}, q[2] = {0, 0};
            std::int16_t s1 = 2, s2 = 2;
            MS_note_LayoutText(a, b, c, style, count, chars.data(), p, q, s1, s2);
            if (s1 == 2 || s2 == 2) return done(5);
            notePos[0] = b[0], notePos[1] = b[1];
            // The start and end lines among the members.
            ElementHandle startLine, endLine;
            for (int i = 0; i < std::min<int>(n, 2); ++i) {
                std::int16_t t = 0, st = 0, f = 0, l = 0;
                MS_elem_GetType(others[i], t, st, f, l);
                if (st == 10 || (i == 1 && st != 9)) endLine = others[i];
                else if (startLine.number == 0) startLine = others[i];
                else endLine = others[i];
            }
            const double leader = std::hypot(c[0] - a[0], c[1] - a[1]);
            const float u[2] = {static_cast<float>((c[0] - a[0]) / std::max(leader, 1e-30)),
                                static_cast<float>((c[1] - a[1]) / std::max(leader, 1e-30))};
            const auto side = [&](std::int16_t s, ElementHandle& line, std::int16_t subtype, const float* from,
                                  const float* to, bool atStart) -> Status {
                if (s == 0) {
                    if (line.number != 0) return rewriteLine(line, from, to, 0);
                    Status e = 0;
                    storeLine(subtype, from, to, 0, line, e);
                    if (e != 0) return e;
                    insertMember(h, line, 0, e);
                    return e != 0 ? 100 : 0;
                }
                if (leader < kLeastLeader) return 5;
                if (line.number == 0) return 0;
                float s0[2], s1p[2];
                if (atStart) {
                    s0[0] = a[0], s0[1] = a[1];
                    s1p[0] = static_cast<float>(a[0] + kStubLength * u[0]), s1p[1] = static_cast<float>(a[1] + kStubLength * u[1]);
                } else {
                    s0[0] = static_cast<float>(c[0] - kStubLength * u[0]), s0[1] = static_cast<float>(c[1] - kStubLength * u[1]);
                    s1p[0] = c[0], s1p[1] = c[1];
                }
                return rewriteLine(line, s0, s1p, kHiddenColour);
            };
            if (const Status e = side(s1, startLine, 9, a, p, true); e != 0) return done(e);
            if (const Status e = side(s2, endLine, 10, q, c, false); e != 0) return done(e);
            // Line members after the second leave the label.
            for (int i = 2; i < 32767; ++i) {
                ElementHandle m[1];
                MS_memb_ReadMemberHandles(h, 1, i, m);
                if (m[0].model == 0 && m[0].number == 0) break;
                std::int16_t t = 0, st = 0, f = 0, l = 0;
                MS_elem_GetType(m[0], t, st, f, l);
                if (t != etype::line) continue;
                Status e = 0;
                MS_ref_RemoveReference(h, m[0], e);
                --i;
            }
            if (hasNote) {
                const float dv[2] = {c[0] - a[0], c[1] - a[1]};
                float rad = static_cast<float>(std::atan2(dv[1], dv[0])), deg = 0.0f;
                std::int16_t dms[3] = {};
                MS_math_ConvertAngleDMS(1, rad, deg, dms);
                style[5] = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(deg * 10.0)));
                style[10] = 1;
            }
        }
    }
    if (!hasNote) return done(0);
    const int storeMode = (mode == 0 || mode == 2) ? 4 : 6;
    ElementHandle target = note;
    Status serr = 0;
    TEXTSTATE.doubleByte = bytes == 2 ? 1 : 0;
    MS_note_StoreNote(storeMode, notePos, style, count, chars.data(), target, serr);
    if (serr == 2) return done(3);
    if (serr != 0) return done(100);
    if (mode == 4) {
        std::int16_t rec[kAttributeWords] = {}, alen = 0;
        MS_attr_GetAttributes(target, rec, alen);
        rec[1] = NoteSubtypeWord;
        MS_attr_PackDirectoryEntry(target, rec);
    }
    nchars = static_cast<std::int16_t>(count);
    done(0);
}
