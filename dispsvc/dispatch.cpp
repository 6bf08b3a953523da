// dispsvc/dispatch.cpp — element dispatch and attribute selection.
//
// Drawers take fixed amounts of an element's data (16 bytes of a point, 40 of
// a line, ...). An element whose data is shorter than its drawer takes is not
// drawn: nothing past its record is read.
#include "dispsvc/dispatch.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dispsvc/circle.h"
#include "dispsvc/conic.h"
#include "dispsvc/draw.h"
#include "dispsvc/hatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/note.h"
#include "dispsvc/raster.h"
#include "dispsvc/pstyle.h"
#include "dispsvc/scnt.h"
#include "dispsvc/services.h"
#include "dispsvc/spline.h"
#include "dispsvc/sval.h"
#include "dispsvc/symbol.h"
#include "dispsvc/view.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

// Decides whether and how one element is drawn, then passes its data to the drawer for its type.
// SSR_ssr_DispatchElement filters by visibility, loads line attributes into DISPCTX, selects a
// colour, gathers part breaks and calls drawByType. Attributes must be loaded before the colour is
// selected, because loading may replace the colour in the header with the owner's and records the
// owner type that selection reads. Instances and composites mark their depth in COLOURCTX so that
// a fixed colour holds for their members, and they undo those marks on return.
ColourContext COLOURCTX{};

namespace {

// These masks test bits of header word 9.
constexpr std::int32_t kHidden = 1 << 1;
constexpr std::int32_t kMarked = 1 << 11;
constexpr std::int32_t kTextDirection = 1 << 14;
constexpr std::int32_t kSuppressed = 1 << 15;
constexpr std::int32_t kPartHeader = 1 << 21;

// View found by the last search in viewOf, 0 for none. Inside an instance it is reused, so members
// are coloured by the view found before them instead of searching again.
int keptView = 0;

// Besides choosing the drawer, this test makes SSR_ssr_DispatchElement skip these types in pick
// mode and reset the draw mode before drawing them.
bool displayList(int t) {
    return t == 3012 || t == 3015 || t == 3016 || (t >= 3018 && t <= 3021) || (t >= 3030 && t <= 3032) ||
           (t >= 9000 && t <= 9500);
}

// The element's data as a copy of its first bytes; empty when the record is
// shorter or lies outside the data area.
bool dataCopy(const std::int32_t header[20], int length, int bytes, void* out) {
    // length counts 4-byte words while bytes counts bytes: a 40-byte line needs a length of at
    // least 10. The position is widened to 64 bits so that the bounds test cannot overflow.
    const BlockMD4D& d = KV_u02_Blocks().MD4D;
    const std::int64_t p = static_cast<std::int64_t>(header[14]) + 2;
    if (bytes > 4 * static_cast<std::int64_t>(length) || !d.area || p < 0 || p + length > d.words) return false;
    std::memcpy(out, d.area + p, static_cast<std::size_t>(bytes));
    return true;
}

// Returns a pointer into the shared area, not a copy, or null when the record does not fit. Length
// 0 is accepted, so callers that read a word must check the length too.
const std::int32_t* dataWords(const std::int32_t header[20], int length) {
    const BlockMD4D& d = KV_u02_Blocks().MD4D;
    const std::int64_t p = static_cast<std::int64_t>(header[14]) + 2;
    if (length < 0 || !d.area || p < 0 || p + length > d.words) return nullptr;
    return d.area + p;
}

// Climbs from the view in header[8] through the parent links until it meets type 3005, 3007 or
// 3099. The step limit and the self-parent test end the climb on cyclic links; without a match
// header[8] itself is kept and returned.
int viewOf(const std::int32_t header[20], int model) {
    if (DISPCTX.instanceDepth > 0 && keptView != 0) return keptView;
    int v = header[8];
    for (int step = 0; step < 64 && v != 0; ++step) {
        const std::int32_t h[2] = {model, v};
        const int t = C_mgqry_getgt(h);
        if (t == 3005 || t == 3007 || t == 3099) {
            keptView = v;
            return v;
        }
        std::int32_t up[2];
        C_mgqry_getvwptr(h, up);
        if (up[1] == v) break;
        v = up[1];
    }
    keptView = header[8];
    return header[8];
}

// The break list of an element of a part: n breaks of `words` words in all.
struct PartBreaks {
    int n = 0;
    const std::int32_t* list = nullptr;
    int words = 0;
    // The breaks when they fit their list (records of recordWords words):
    // a count past the list draws nothing.
    bool fits(int recordWords) const { return n <= 0 || (list && static_cast<long long>(n) * recordWords <= words); }
};

// Returns the drawer's result, or 0 when nothing is drawn. Breaks (parts.n > 0) select the
// part-styled drawers, which read the partStyle record that SSR_ssr_DispatchElement fills just
// before this call.
int drawByType(const std::int32_t h[2], std::int32_t header[20], int length, int colour, const PartBreaks& parts) {
    const int type = header[0], sub = header[1];
    const int mode = DISPCTX.outputMode;
    const std::int32_t* rec = DISPCTX.partStyle;
    switch (type) {
    case 1: {
        // showPoint is also cleared while instances and subtype 0 or 1 composites draw, so points
        // inside them do not appear.
        if (!DISPSET.showPoint || sub == 10 || mode == omode::plot) return 0;
        double p[2];
        return dataCopy(header, length, 16, p) ? SSR_ssr_DrawPoint(p) : 0;
    }
    case 2: {
        double line[5];
        if (!dataCopy(header, length, 40, line) || !parts.fits(kLineBreakWords)) return 0;
        return parts.n > 0 ? SSR_ssr_DrawPartStyledLine(rec, parts.n, parts.list, line) : SSR_ssr_DrawLine(line);
    }
    case 3: {
        double circle[5];
        if (!dataCopy(header, length, 40, circle) || !parts.fits(kLineBreakWords)) return 0;
        return parts.n > 0 ? SSR_ssr_DrawPartStyledCircle(rec, parts.n, parts.list, circle)
                           : SSR_ssr_DrawCircle(circle);
    }
    case 15: {
        if (sub < 0 || sub > 4 || !parts.fits(kConicBreakWords)) return 0;
        // Static so that the list can reuse its storage from one conic to the next; the contents
        // hold until the next read.
        static ConicData conic;
        if (!SSR_conic_Read(h[0], sub, dataWords(header, length), length, conic)) return 0;
        if (parts.n > 0)
            return SSR_ssr_DrawPartStyledConic(rec, sub == conicsub::offset ? conic.baseKind : 0, parts.n, parts.list,
                                               conic.head, conic.list.data(), conic.length);
        return SSR_ssr_DrawConicBySubtype(sub, conic.baseKind, conic.head, conic.list.data(), conic.length);
    }
    case 21: {
        // Clears the terminators that SSR_ssr_LoadElementAttributes took from header words 6 and
        // 7.
        DISPCTX.terminator[0] = DISPCTX.terminator[1] = 0;
        static std::vector<double> points;
        int n = 0;
        if (!parts.fits(kConicBreakWords) || !SSR_circle_ReadType21(dataWords(header, length), length, n, points))
            return 0;
        return parts.n > 0 ? SSR_ssr_DrawPartStyledType21(rec, parts.n, parts.list, n, points.data())
                           : SSR_ssr_DrawType21(n, points.data());
    }
    case 25:
        DISPCTX.terminator[0] = DISPCTX.terminator[1] = 0;
        return SSR_ssr_DrawSpline(h);
    case 1000: {
        DISPCTX.lineType = kSolidStyle;
        DISPCTX.textWidthKind = sub < 10 ? 1 : 2;
        DISPCTX.textDirection = header[9] & kTextDirection ? 1 : 0;
        DISPCTX.textCode = sub;
        DISPCTX.textClass = sub == 3 ? 11 : NLS_code_aspstxdm(sub);
        SharedBlocks& b = KV_u02_Blocks();
        if (mode == omode::plot) b.MDFIL.textMode = sub == 12 || sub == 13 ? 1 : sub == 14 || sub == 15 ? 2 : 0;
        // sw[2] may be changed for this one text, by the owner type or by SSR_ssr_ClearNoteSwitch;
        // it is put back before returning.
        const int saved = DISPSET.sw[2];
        if (DISPCTX.ownerType == 3015) DISPSET.sw[2] = DISPSET.sw[1];
        if (DISPCTX.ownerType == 3018 && DISPCTX.ownerSubtype == 1) {
            const std::int32_t owner[2] = {h[0], DISPCTX.ownerWord};
            SSR_ssr_ClearNoteSwitch(owner);
        }
        b.SRTXT2 = BlockSRTXT2{};
        int r = 0;
        const std::int32_t* w = dataWords(header, length);
        if (w && !(mode == omode::plot && sub == 4)) {
            // The text code applies to this layout alone, so the default is set again straight
            // after it.
            NLS_strk_setcode(sub, header[6]);
            r = SSR_ssr_LayoutNote(w, length);
            NLS_strk_setdflt();
        }
        DISPSET.sw[2] = saved;
        return r;
    }
    case 2000: {
        // Drawn at the top level alone: not in plots and not within instances or composites.
        if (mode == omode::plot || DISPCTX.instanceDepth > 0 || DISPCTX.compositeDepth > 0) return 0;
        DISPCTX.lineType = kSolidStyle;
        DISPCTX.lineWidth = 0.0;
        DISPCTX.pattern[0] = DISPCTX.pattern[1] = 0;
        double v[5];
        return dataCopy(header, length, 40, v) ? SSR_ssr_DrawViewSymbol(v) : 0;
    }
    case 2001: {
        double t[5];
        std::int32_t words[12];
        // The 48 bytes hold five doubles in words 0 to 9, followed by two integers in words 10 and
        // 11.
        if (!dataCopy(header, length, 48, words)) return 0;
        std::memcpy(t, words, sizeof t);
        const std::int32_t info[4] = {words[10], header[3], h[1], colour};
        const std::int32_t view[2] = {h[0], words[11]};
        ColourContext& cc = COLOURCTX;
        const int depth = ++DISPCTX.instanceDepth;
        // Records the outermost instance only; a nested one finds the level set and leaves it.
        if (cc.instanceLevel == 0) cc.instanceLevel = depth;
        // The outermost fixed colour wins. An instance at depth 1 with colour 5 sets level 1; one
        // nested at depth 2 sees that level and keeps 5, and on return 2 does not equal 1, so the
        // colour survives until depth 1 ends. Colour 0 with dittoColour on fixes nothing, and
        // members choose their own.
        const bool fixed = cc.overrideLevel == 0 && (colour != 0 || !DISPSET.dittoColour);
        if (fixed) {
            cc.overrideLevel = depth;
            cc.overrideColour = colour;
        }
        const int showPoint = DISPSET.showPoint;
        DISPSET.showPoint = 0;
        const int r = SSR_ssr_DrawInstance(t, info, view);
        DISPSET.showPoint = showPoint;
        if (cc.instanceLevel == depth) cc.instanceLevel = 0;
        if (cc.overrideLevel == depth) cc.overrideLevel = cc.overrideColour = 0;
        --DISPCTX.instanceDepth;
        return r;
    }
    case 2002: {
        DISPCTX.lineType = kSolidStyle;
        DISPCTX.terminator[0] = DISPCTX.terminator[1] = 0;
        DISPCTX.lineWidth = 0.0;
        if (sub == 0 || sub == 1) {
            std::int32_t words[12];
            if (!dataCopy(header, length, 48, words)) return 0;
            double t[5];
            std::memcpy(t, words, sizeof t);
            const std::int32_t info[4] = {words[10], header[3], h[1], colour};
            ColourContext& cc = COLOURCTX;
            // Unlike type 2001, the depth is worked out without raising instanceDepth here. The
            // same local value sets and clears the levels, so they are released by the composite
            // that claimed them.
            const int depth = DISPCTX.instanceDepth + 1;
            if (cc.compositeLevel == 0) cc.compositeLevel = depth;
            const bool fixed = cc.overrideLevel == 0 && (colour != 0 || !DISPSET.userSymColour);
            if (fixed) {
                cc.overrideLevel = depth;
                cc.overrideColour = colour;
            }
            const int showPoint = DISPSET.showPoint;
            DISPSET.showPoint = 0;
            const int r = SSR_ssr_DrawComposite(h, t, info, words[11]);
            DISPSET.showPoint = showPoint;
            if (cc.compositeLevel == depth) cc.compositeLevel = 0;
            if (cc.overrideLevel == depth) cc.overrideLevel = cc.overrideColour = 0;
            return r;
        }
        // The remaining subtypes are drawn as symbols and need a logical colour, not the model
        // colour.
        return SSR_symbol_Draw(h, header, dataWords(header, length), length, SSR_ssr_LogicalColor(colour));
    }
    case 2003: {
        ++DISPCTX.instanceDepth;
        const int savedType = DISPCTX.instanceType;
        // With this type set, SSR_ssr_LoadElementAttributes does not apply the instance scale to
        // line widths, as it does for 2001. The old value is restored because instances nest.
        DISPCTX.instanceType = 2003;
        const int r = SSR_ssr_DrawPartInstance(h, header);
        DISPCTX.instanceType = savedType;
        --DISPCTX.instanceDepth;
        return r;
    }
    case 2004: {
        if (mode == omode::plot) return 0;
        int logical = SSR_ssr_LogicalColor(colour);
        // 125, 126 and 127 are the colours of draw modes 2, 3 and 4; they take precedence over the
        // configured grid colour so that the grid still shows the mode.
        if (logical != 125 && logical != 126 && logical != 127 && DISPSET.gridColour != 0)
            logical = SSR_ssr_LogicalColor(DISPSET.gridColour);
        return SSR_ssr_DrawGridElement(h, logical);
    }
    case 2005: {
        const std::int32_t* w = dataWords(header, length);
        // Uses the header's colour directly, so a fixed instance colour or a draw mode colour is
        // not passed on here.
        return w ? SSR_ssr_DrawRaster(w, length, SSR_ssr_LogicalColor(header[5])) : 0;
    }
    case 2110: {
        if (header[4] == DISPSET.patternType) return 0;
        DISPCTX.lineType = SSR_ssr_MapLineStyle(header[3]);
        DISPCTX.terminator[0] = DISPCTX.terminator[1] = 0;
        DISPCTX.lineWidth = 0.0;
        DISPCTX.pattern[0] = DISPCTX.pattern[1] = 0;
        const std::int32_t* w = dataWords(header, length);
        if (!w || length < 1) return 0;
        // The low 16 bits of the first data word, read as a signed number, identify the pattern
        // definition. A failed lookup draws nothing.
        std::int32_t def[2];
        if (C_meqry_gptptr(static_cast<std::int16_t>(w[0] & 0xffff), def) != 0) return 0;
        std::vector<std::int32_t> defData(static_cast<std::size_t>(C_mgqry_getdleng(def)));
        if (!defData.empty() && C_mgqry_retrve_l(def, static_cast<int>(defData.size()), 0, defData.data()) != 0)
            return 0;
        // The definition points into defData, which must outlive the drawing call.
        return SSR_ssr_DrawHatch(HatchDefinition{defData.data(), static_cast<int>(defData.size())},
                                 FillPayload{w, length});
    }
    case 3130: {
        const int n = KV_u02_Blocks().PARTSC2.contourNumber;
        // Outside draw mode 0 the mode's own colour is left in place.
        if (n != 0 && DISPCTX.drawMode == 0) SSR_lsr_SetColor(121);
        return SSR_ssr_DrawPartsContour(h, n);
    }
    default:
        if (displayList(type)) return SSR_ssr_DrawDisplayList(h);
        return 0;
    }
}

}  // namespace

// Clears the depth marks and the kept view together; either one left over would influence the
// colours of the next drawing.
void SSR_dispatch_Reset() {
    COLOURCTX = ColourContext{};
    keptView = 0;
}

// Over 0 to 120 the mapping is one to one: 1 gives 0, 120 gives 119, and 0 takes the free value
// 120.
int SSR_ssr_LogicalColor(int c) {
    if (c == 0) return 120;
    return c >= 1 && c <= 120 ? c - 1 : c;
}

// The larger range must be tested first: 201 gives 0 and 205 gives 4, while 101 also gives 0 and
// 200 gives 99. Codes 1 to 9 use the table, and anything else is solid.
int SSR_ssr_MapLineStyle(int code) {
    if (code > 200) return code - 201;
    if (code > 100) return code - 101;
    switch (code) {
    case 1: return 20;
    case 2: return 18;
    case 3: return 21;
    case 4: return 22;
    case 5: return 23;
    case 6: return 24;
    case 7: return 25;
    case 8: return 26;
    case 9: return 28;
    default: return kSolidStyle;
    }
}

// Valid styles are stored with 10000 added: 10003 yields 3 and 10009 yields 9, but 10007 is
// refused. On a 0 return *style is untouched, so the caller can fall back to the model's style.
int SSR_ssr_PartHeaderStyle(const std::int32_t h[2], int n, std::int32_t* style) {
    const int s = C_parts_gethdls(h, n);
    if (s <= 9999) return 0;
    const int v = static_cast<std::int16_t>(s - 10000);
    if ((v < 0 || v > 6) && v != 9) return 0;
    *style = v;
    return 1;
}

// Sets defaults first, so each early return leaves width and pattern at zero. May overwrite
// header[5] with the owner's colour, which is why the header is not const.
int SSR_ssr_LoadElementAttributes(const std::int32_t h[2], std::int32_t header[20]) {
    DisplayContext& c = DISPCTX;
    c.lineType = header[3];
    c.terminator[0] = header[6];
    c.terminator[1] = header[7];
    c.textCode = header[1];
    c.ownerType = c.ownerSubtype = c.ownerWord = 0;
    c.lineWidth = 0.0;
    c.pattern[0] = c.pattern[1] = 0;
    std::int32_t owner[2], ot = 0, os = 0;
    C_meqry_cmpchk(h, owner, &ot, &os);
    c.ownerWord = owner[1];
    // An element that is its own owner stands alone, and ownerType stays 0.
    if (!(owner[0] == h[0] && owner[1] == h[1])) {
        c.ownerType = ot;
        c.ownerSubtype = os;
        const int oc = C_mgqry_gethcolr(owner);
        // The element keeps its own colour when userSymColour is on and a 3018 owner of subtype 5
        // has colour 0.
        if (!(DISPSET.userSymColour && oc == 0 && ot == 3018 && os == 5)) header[5] = oc;
        // Owned elements stop here with width 0 and no pattern, except under a 3018 owner of
        // subtype 4, which go on as if they stood alone.
        if (!(ot == 3018 && os == 4)) {
            c.lineType = SSR_ssr_MapLineStyle(header[3]);
            return 0;
        }
    }
    const int type = header[0];
    if (type == 2 || type == 3 || type == 15 || type == 21) {
        c.lineType = SSR_ssr_MapLineStyle(header[3]);
        std::int32_t code = 0, kind = 0;
        double width = 0.0;
        if (C_mgqry_getwdth(h, &code, &kind, &width) != 0) return -1;
        const double k = c.vs.k;
        // Code 100 means the width is given by the record itself, together with its kind. Other
        // codes are looked up, and their kind is set to 2.
        if (code == 100) {
            width *= C_meqry_gtaxscl();
            c.lineWidth = DISPSET.showWidth ? k * width : 0.0;
            c.widthKind = kind;
        } else {
            double w = 0.0;
            SSR_misc_LineWidthByCode(code, &w);
            if (c.instanceType == 2001 && c.instanceDepth > 0 && DISPSET.sw[22]) w *= c.vs.instanceScale;
            c.lineWidth = DISPSET.showWidth ? k * w : 0.0;
            c.widthKind = 2;
        }
        // When plotting, a width below the minimum becomes 0. With lineWidth 3, mmPixel 10 and a
        // minimum of 0.35, 0.3 falls short. The mmPixel test prevents a division by zero.
        if (c.outputMode == omode::plot && c.mmPixel != 0.0 &&
            c.lineWidth / c.mmPixel < KV_u02_Blocks().KVPF2.minPlotWidth)
            c.lineWidth = 0.0;
        // The pattern is read as attached data of type 5001 for these styles; a failed read falls
        // back to no pattern.
        if (header[3] >= 201) {
            std::int32_t n = 0;
            if (C_mgqry_retadta(h, 2, 1, 5001, c.pattern, 2, &n) != 0) c.pattern[0] = c.pattern[1] = 0;
        }
    } else if (type == 25) {
        c.lineType = SSR_ssr_MapLineStyle(header[3]);
    }
    return 0;
}

// Tries three rules in configured order and returns the first colour found, or 0 if none applies.
// With priorities 3, 2, 4 and class mode on, a text (class 1) takes classColour[1]; if that is 0,
// its own colour is tried, then the view's.
int SSR_ssr_ColorByPriority(int colour, int kind, int view) {
    for (int level = 0; level < 3; ++level) {
        const int p = MLTCL.priority[level];
        if (p == 2) {
            // With sw[13] off, even colour 0 is a final answer and ends the search; with it on, 0
            // passes to the next rule.
            if (colour != 0 || !DISPSET.sw[13]) return colour;
        } else if (p == 3 && MLTCL.classMode) {
            int k = -1;
            switch (kind) {
            case 1: case 2: case 3: case 15: case 21: case 2110: k = 0; break;
            case 1000: case 1010: k = 1; break;
            case 3015: case 3016: case 3019: case 3020: case 3021: k = 2; break;
            case 25: case 2001: case 2002: case 2003: case 3018: k = 3; break;
            default: break;
            }
            if (k >= 0 && MLTCL.classColour[k] != 0) return MLTCL.classColour[k];
        } else if (p == 4 && MLTCL.viewMode) {
            char code[2] = {' ', ' '};
            const std::int32_t v[2] = {KV_u02_Blocks().MD.currentModel, view};
            C_meqry_vuid(2, code, v);
            for (int i = 0; i < MLTCL.viewCount; ++i) {
                if (MLTCL.views[i].code[0] == code[0] && MLTCL.views[i].code[1] == code[1]) {
                    if (MLTCL.views[i].colour != 0) return MLTCL.views[i].colour;
                    // The view matched but has no colour of its own: this leaves the view list,
                    // and the next priority level is tried.
                    break;
                }
            }
        }
    }
    return 0;
}

// Earlier tests outrank later ones: draw mode, mark, parts, then line weight or class and view
// priorities. A result of -1 tells the caller to leave the current colour alone.
int SSR_ssr_SelectColor(const std::int32_t header[20], int compositeLevel, int instanceLevel) {
    switch (DISPCTX.drawMode) {
    case 1: return 122;
    case 2: return 125;
    case 3: return 126;
    case 4: return 127;
    case 6: return 128;
    case 7: return 129;
    case 0: break;
    default: return -1;   // modes 5 and 10..13 choose no colour
    }
    const int type = header[0];
    if (header[9] & kMarked) {
        // The change reaches beyond the colour: members drawn under this element also see mode 1.
        // SSR_ssr_DispatchElement restores the mode afterwards.
        DISPCTX.drawMode = 1;
        return 122;
    }
    if (type == 2004) return header[5];
    SharedBlocks& b = KV_u02_Blocks();
    // Refreshed at the top level alone, so members of an instance reuse the mode found for the
    // outermost element.
    if (DISPCTX.instanceDepth == 0)
        COLOURCTX.partsMode = DISPCTX.outputMode == omode::plot ? 0 : C_parts_ckpartmd(1, b.MD.currentModel);
    if (COLOURCTX.partsMode) {
        // The part's colour replaces the element's only outside instances and composites, when the
        // part is of type 3410, has a colour and is not the current part.
        if (DISPSET.partsColour && compositeLevel == 0 && instanceLevel == 0 && type != 3130) {
            const int model = b.MD.currentModel;
            std::int32_t part[2] = {model, header[8]};
            if (type == 2003) part[1] = header[19];
            std::int32_t cur[2];
            C_mgqry_getmcurp(cur);
            const int pc = C_mgqry_gethcolr(part);
            if (C_mgqry_getgt(part) == 3410 && pc != 0 && part[1] != cur[1]) return pc;
        }
        return header[5];
    }
    if (type == 3130) return header[5];
    // An owned element is judged by its owner's type, which SSR_ssr_LoadElementAttributes must
    // already have stored.
    const int t = DISPCTX.ownerType != 0 ? DISPCTX.ownerType : type;
    if (!DISPSET.lineWeight) {
        if (MLTCL.overlayMode == 1) {
            const int m = C_mltmi_miqatr(b.MD.currentModel, 4);
            if (m == 0 || m == 1000) return 121;
            if (m > 0) return m;
        }
        if (DISPCTX.outputMode == omode::plot && b.MDFIL.colourSelection == 0) return header[5];
        // With no class, view or own-colour rule active, the climb to the view is skipped.
        if (!MLTCL.viewMode && !MLTCL.classMode && !DISPSET.sw[13]) return header[5];
        // Inside an instance the member's own type no longer matters; an instance is tested before
        // a composite.
        const int kind = instanceLevel ? 2001 : compositeLevel ? 2002 : t;
        const int c = SSR_ssr_ColorByPriority(header[5], kind, viewOf(header, b.MD.currentModel));
        return c != 0 ? c : header[5];
    }
    // Line weight is shown by style: 2 takes colour 0 of the table, 1, 4, 5 and 6 take colour 2,
    // and 0, 3, 7 and 8 take colour 1. Other styles keep the header's colour.
    if (((t == 2 || t == 3 || t == 12 || t == 15 || t == 21 || t == 25) && header[4] == 0) || t == 2110) {
        const int s = header[3];
        if (s == 2) return DISPSET.lineWeightColour[0];
        if (s == 1 || s == 4 || s == 5 || s == 6) return DISPSET.lineWeightColour[2];
        if (s == 0 || s == 3 || s == 7 || s == 8) return DISPSET.lineWeightColour[1];
    }
    return header[5];
}

// Returns 1 when the switch was cleared. The caller saves sw[2] beforehand and restores it after
// the text.
int SSR_ssr_ClearNoteSwitch(const std::int32_t owner[2]) {
    if (DISPCTX.instanceDepth <= 0 || !DISPSET.sw[2]) return 0;
    if (C_mgqry_ptrchk(owner) != 0 || C_cptxt_brktxt(owner) != 0) return 0;
    DISPSET.sw[2] = 0;
    return 1;
}

int SSR_ssr_DispatchElement(const std::int32_t h[2], std::int32_t header[20], int length) {
    DisplayContext& c = DISPCTX;
    // Kept because SSR_ssr_SelectColor may switch a marked element to mode 1.
    const int drawMode = c.drawMode;
    const int type = header[0];
    if (c.displayedOnly && c.instanceDepth == 0) {
        // Type 2004 is checked by its own header flags and 2003 passes without a viewport test;
        // other types must be displayed in the current viewport.
        if (type == 2004) {
            if (header[2] == 0 || (header[9] & (kHidden | kSuppressed))) return 0;
        } else if (type != 2003 && C_mgqry_getdspb(h, c.viewport) == 0) {
            return 0;
        }
    }
    if (header[2] == 0 && type != 3012) return 0;
    if (header[9] & kHidden) return 0;
    if ((header[9] & kSuppressed) && type != 2003) return 0;
    SSR_ssr_LoadElementAttributes(h, header);
    int colour = COLOURCTX.overrideColour;
    // Under a fixed colour no colour is set again here, and the members are handed the override.
    // Pick mode needs no colour either.
    if (COLOURCTX.overrideLevel == 0 && c.outputMode != omode::pick) {
        colour = SSR_ssr_SelectColor(header, COLOURCTX.compositeLevel, COLOURCTX.instanceLevel);
        if (colour != -1) {
            if (c.outputMode == omode::plot) {
                SSR_services().setDrawColor(colour);
            } else {
                // The drawMode test also excludes marked points, as selection has just moved them
                // to mode 1.
                if (type == 1 && c.drawMode == 0 && DISPSET.pointColour != 0) colour = DISPSET.pointColour;
                SSR_lsr_SetColor(SSR_ssr_LogicalColor(colour));
            }
        }
    }
    int result = 0;
    bool drew = true;
    if (c.outputMode == omode::plot) {
        const SharedBlocks& b = KV_u02_Blocks();
        // Such members count as drawn without output. Instances and subtype 0 or 1 composites are
        // exempt, so their own contents are still reached.
        if (c.instanceDepth > 0 && !b.MDFIL.memberOutput && !b.KVPF3.nestingWord && type != 2001 &&
            !(type == 2002 && (header[1] == 0 || header[1] == 1)) && c.instanceFill == 1) {
            result = 1;
            drew = false;
        } else if (type < 2 || type > 21) {
            SSR_services().setLineStyle(0);
        } else {
            SSR_services().setNewLineStyle(header[3], header[4]);
        }
    }
    if (drew) {
        // Elements of parts carry a part-header list; its part style goes
        // to the part-styled drawers.
        std::unique_ptr<std::int32_t, decltype(&std::free)> partList(nullptr, &std::free);
        bool refused = false;
        PartBreaks parts;
        if ((header[9] & kPartHeader) && type != 1) {
            const int n = C_parts_gethdnum(h);
            if (n > 0) {
                // The attached list's size bounds the breaks read later. At least one word is
                // requested, so a null result means that allocation failed, and the element is
                // then not drawn.
                const int words = C_parts_adsublen(h, 1, 5101);
                partList.reset(static_cast<std::int32_t*>(C_subcore_malloc(4L * (words > 0 ? words : 1))));
                if (!partList) refused = true;
                else C_parts_gethdinf(h, partList.get(), words);
                parts = PartBreaks{n, partList.get(), words > 0 ? words : 0};
                std::int32_t style = 0;
                // The style of the first part header is preferred; the model's style serves when
                // that one is not valid.
                if (!SSR_ssr_PartHeaderStyle(h, 1, &style)) style = C_parts_gethdsty(h[0]);
                c.partStyle[0] = header[1];
                c.partStyle[1] = header[4];
                c.partStyle[2] = header[3];
                c.partStyle[3] = c.lineType;
                c.partStyle[4] = style;
                c.partStyle[5] = SSR_ssr_MapLineStyle(style);
            }
        }
        // A mark's mode 1 is dropped before a display list is drawn, so its members choose colours
        // under the incoming mode.
        if (displayList(type)) c.drawMode = drawMode;
        // Display lists are not entered in pick mode. A colour of -1 becomes 0 for the drawers.
        if (!refused)
            result = (displayList(type) && c.outputMode == omode::pick) ? 0
                                                                        : drawByType(h, header, length, colour < 0 ? 0 : colour, parts);
    }
    c.drawMode = drawMode;
    return result;
}
