// The fence option of command 10: the fence entered vertex by vertex, as a
// box or as the window outline; the selection by the fence in every shown
// container; elements picked one by one; the end list of the ends the fence
// decides move, with their markers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "commands/annotate/editx.h"
#include "commands/annotate/fence.h"
#include "commands/annotate/services.h"
#include "commands/annotate/text.h"
#include "defaults/status.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "toolkit/echo.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"

namespace {

// Menus of section 10 that the option shows.
constexpr std::int16_t kMenuMode = 2;     // inside, outside, clear, pick, window
constexpr std::int16_t kMenuEnds = 4;     // end selection on, off
constexpr std::int16_t kMenuPoints = 5;   // discard the vertices
constexpr std::int16_t kMenuEnd = 6;      // end of the option
constexpr std::int16_t kItemInside = 1;
constexpr std::int16_t kItemOutside = 2;
constexpr std::int16_t kItemClear = 3;
// Pick and window must stay numbered above kItemClear: ANN_fence_Option tests a saved choice with
// "> kItemClear" to tell these two from the rest.
constexpr std::int16_t kItemPick = 4;
constexpr std::int16_t kItemWindow = 5;
// Messages.
constexpr std::int16_t kMsgEmpty = 70;
constexpr std::int16_t kMsgFirstVertex = 71;
constexpr std::int16_t kMsgNextVertex = 72;
constexpr std::int16_t kMsgFull = 73;
constexpr std::int16_t kMsgPickFirst = 76;
constexpr std::int16_t kMsgPickNext = 77;
constexpr std::int16_t kMsgWindow = 78;
constexpr std::int16_t kMsgBox = 79;
constexpr std::int16_t kMsgNoRoom = 90;
constexpr std::int16_t kMsgStoreFull = 258;  // common
// Input masks (the bit of class n is 0x8000 >> n).
constexpr std::uint16_t kMaskFirst = 0x6e00;     // vertex, position, no data, key, command
// 0x6e00 is 0x4000 + 0x2000 + 0x0800 + 0x0400 + 0x0200, the bits of classes 1, 2, 4, 5 and 6.
constexpr std::uint16_t kMaskA = 0x6e00;         // after no data, menu 4 and with vertices
constexpr std::uint16_t kMaskB = 0x6e00;         // after a vertex or a refused one
constexpr std::uint16_t kMaskC = 0x0e00;         // the fence is full: no data, key, command
constexpr std::uint16_t kMaskD = 0x4e00;         // picking: element, no data, key, command
// 0x8000 >> 5, the menu key alone. The end of input still gets through, because editx::Wait turns
// it into a command selection whatever the mask.
constexpr std::uint16_t kMaskKeyOnly = 0x0400;
constexpr std::uint16_t kMaskNoData = 0x0800;
constexpr std::uint16_t kMaskBox = 0x2400;       // position, key
// Half the window's extent makes the outline the window's edge.
constexpr double kWindowHalf = 0.5;
// The filler words of a note's text (blank and empty words): a note of
// nothing else is never selected by a fence.
constexpr std::uint16_t kFiller[3] = {0x0000, 0x0020, 0x2020};
// The text starts at dword 9 of the payload, which is 16-bit word 18.
constexpr int kNoteTextDword = 9;
constexpr int kNoteTextDwords = 64;
// Points taken along an arc for the fence test.
constexpr int kArcSamples = 16;
// Bounds the walk over the selected elements in ANN_fence_SelectEnds, so that a chain leading back
// into itself still ends.
constexpr std::uint16_t kWalkLimit = 65535;

float* Slot(int k) { return &FENCE.polygon[2 * k + 2]; }
// Declared ahead because ANN_fence_Apply needs the bool answer, which the public
// ANN_fence_FromWindow drops; the body stands further down.
bool FromWindow();

// Op 1 erases and op 0 draws. With no fence element nothing happens, so callers need not test for
// one.
void DrawFence(int op) {
    if (FENCE.element.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, FENCE.element, drawn);
}

// Erases the fence when it shows (two or more vertices, not the window).
void EraseShown() {
    // The window outline is written to the element but not drawn, so there is no picture of it to
    // take away. The test reads FENCE.count and FENCE.window, so callers must erase before they
    // change either.
    if (FENCE.count >= 2 && FENCE.window == 0) DrawFence(1);
}

// The number is kept in FENCE.prompt so that a refused input can bring the same prompt back after
// another message.
void ShowPrompt(std::int16_t n) {
    FENCE.prompt = n;
    SES_msg_Show(n);
}

// len is the payload length in dwords; the readers below measure their offsets against it.
struct Info {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
};
Info InfoOf(const ElementHandle& h) {
    Info i;
    MS_elem_GetType(h, i.type, i.subtype, i.flag, i.len);
    return i;
}

// Reads n reals from dword off on, and answers false with out untouched when the payload is too
// short: 2 reals at offset 5 need a len of at least 7.
bool Reals(const ElementHandle& h, int n, int off, float* out) {
    const Info i = InfoOf(h);
    if (i.len < off + n) return false;
    return MS_elem_ReadData(h, n, off, reinterpret_cast<std::uint32_t*>(out)) == 0;
}

// A polyline's vertex count (a real in dword 0), as far as its payload holds
// vertices: a damaged count reads no further than the record.
int PolylineCount(const ElementHandle& h, const Info& i) {
    float n = 0;
    // Written as !(n >= 1) so that a NaN count is refused along with zero and negative ones.
    if (!Reals(h, 1, 0, &n) || !(n >= 1)) return 0;
    // Dword 0 is the count and each vertex takes two more, so a len of 41 holds 20 vertices.
    const int held = (i.len - 1) / 2;
    if (n > held) {
        // A damaged drawing: said once for the element, which is read no
        // further than its record.
        static ElementHandle said;
        // Just the last element reported is remembered: repeated reads of one polyline give one
        // message, while two damaged ones read by turns are reported each time.
        if (said != h) {
            said = h;
            kvdtrdv_status_printf("FENCE: polyline %u of model row %u counts %g vertices in a record of %d\n",
                                  unsigned{h.number}, unsigned{h.model}, double{n}, held);
        }
        return held;
    }
    // n lies between 1 and held here, so the cast cannot overflow; a fraction is cut off.
    return static_cast<int>(n);
}

bool IsLabel(const Info& i) { return i.type == etype::label && i.subtype == 4; }
// Limited to subtypes 1 to 3, so the rule for subtypes 9 and 10 in ANN_dim_MeasuredPoints does not
// come into play for the end list.
bool IsEndDimension(const Info& i) {
    return MS_elem_IsTypeInClass(3, i.type) != 0 && i.subtype >= 1 && i.subtype <= 3;
}

// Any nonzero answer becomes 1, because ANN_fence_ElementTest adds the answers up and compares the
// sum with the number of points.
std::int16_t Inside(const float (*poly)[2], const float p[2]) {
    std::int16_t in = 0;
    ANN_services().fencePointInside(poly, p[0], p[1], in);
    return in != 0 ? 1 : 0;
}

// A view into FENCE.polygon past its four header reals, not a copy: a change of the fence shows
// through it at once.
const float (*Polygon())[2] { return reinterpret_cast<const float (*)[2]>(&FENCE.polygon[4]); }

// In display mode 2 an element of any model passes; in the other modes it must belong to the work
// model.
bool InWorkModel(const ElementHandle& h) {
    return DSP_dlist_GetMode() == 2 || h.model == MS_model_GetWorkRow();
}

// The points an element is tested by.
std::vector<std::array<float, 2>> DefiningPoints(const ElementHandle& h) {
    std::vector<std::array<float, 2>> pts;
    const Info i = InfoOf(h);
    // Coordinates that are NaN or infinite are left out, so they neither count as inside nor keep
    // an element from being wholly inside.
    auto add = [&](float x, float y) {
        if (std::isfinite(x) && std::isfinite(y)) pts.push_back({x, y});
    };
    switch (i.type) {
    case etype::line:
    case etype::conic: {
        float s[2], e[2], ts[2], te[2];
        Status st = 1;
        // Lines and conics are tested by their two ends alone. When the geometry cannot be had, no
        // point is added and the element counts as outside.
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        if (st == 0) {
            add(s[0], s[1]);
            add(e[0], e[1]);
        }
        break;
    }
    case etype::circle: {
        float c[5];
        // Reals 0 and 1 are the centre, 2 the radius, 3 and 4 the start and end angles in radians.
        if (!Reals(h, 5, 0, c)) break;
        const double r = std::fabs(double{c[2]});
        double a0 = c[3], a1 = c[4];
        // An end angle that is not above the start is taken as a full turn: 0 and 0 run from 0 to
        // 2 pi, with samples 22.5 degrees apart.
        if (!(a1 > a0)) a1 = a0 + 2 * 3.14159265358979323846;
        // Both ends are included, so 16 steps give 17 points; on a full turn the last falls on the
        // first.
        for (int k = 0; k <= kArcSamples; ++k) {
            const double a = a0 + (a1 - a0) * k / kArcSamples;
            add(static_cast<float>(c[0] + r * std::cos(a)), static_cast<float>(c[1] + r * std::sin(a)));
        }
        break;
    }
    case etype::polyline: {
        // A polyline: the vertex count, then the vertices at dwords 2k - 1, 2k.
        const int n = PolylineCount(h, i);
        std::vector<float> v(static_cast<std::size_t>(2 * n));
        if (n > 0 && Reals(h, 2 * n, 1, v.data()))
            for (int k = 0; k < n; ++k) add(v[2 * k], v[2 * k + 1]);
        break;
    }
    case etype::note: {
        float corners[8], edges[20], centre[2];
        // The four corners of the note's box are its test points; the edges and the centre are not
        // used here.
        ANN_text_AnchorPoint(h, corners, edges, centre);
        for (int k = 0; k < 4; ++k) add(corners[2 * k], corners[2 * k + 1]);
        break;
    }
    default: {
        // Other types are judged by their first two reals, taken as a position; a payload shorter
        // than that gives no point.
        float p[2];
        if (Reals(h, 2, 0, p)) add(p[0], p[1]);
        break;
    }
    }
    return pts;
}

// True when every word of the note's text is a filler word.
bool OnlyFiller(const ElementHandle& h, const Info& i) {
    // A len of 20 leaves 11 dwords behind the text start, hence 22 words to check; longer texts
    // are judged by their first 128 words.
    const int dwords = std::min(i.len - kNoteTextDword, kNoteTextDwords);
    if (dwords <= 0) return true;
    std::vector<std::uint16_t> w(static_cast<std::size_t>(2 * dwords));
    // A failed read answers false, so that a note whose text cannot be read stays open to
    // selection.
    if (MS_elem_ReadWords(h, 2 * dwords, 2 * kNoteTextDword, w.data()) != 0) return false;
    return std::all_of(w.begin(), w.end(), [](std::uint16_t x) {
        return std::find(std::begin(kFiller), std::end(kFiller), x) != std::end(kFiller);
    });
}

void ApplyToOwner(const ElementHandle& owner, bool add) {
    const Info o = InfoOf(owner);
    // For a note annotation of subtype 2 the members are selected or unselected, and the owner
    // itself is left alone.
    if (o.type == etype::noteAnnotation && o.subtype == 2) {
        std::int16_t type = 0, count = 0, refs = 0, first = 0;
        MS_memb_GetMemberCount(owner, type, count, refs, first);
        // A negative count is raised to 0, because the cast to an unsigned size would otherwise
        // ask for a huge vector.
        std::vector<ElementHandle> m(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
        if (!m.empty()) MS_memb_ReadMemberHandles(owner, count, 0, m.data());
        for (const ElementHandle& e : m) {
            if (e.number == 0) continue;
            if (add) MS_sel_AddElement(e);
            else MS_sel_RemoveElement(e);
        }
        return;
    }
    if (add) MS_sel_AddElement(owner);
    else MS_sel_RemoveElement(owner);
}

// The markers shown, with the point each stands at.
struct Marker {
    float at[2];
    std::int32_t picture;
};
// Held outside FENCE, so assigning a fresh FenceState does not clear it; ANN_fence_ResetState
// calls ANN_fence_ForgetEndMarkers for that.
std::vector<Marker> g_markers;

// An end that no longer has a point, such as a vertex number beyond the polyline's payload, is
// passed over in silence.
void ShowEntry(std::int16_t mode, const ElementHandle& h, std::int16_t end) {
    float p[2];
    if (ANN_fence_EndPoint(h, end, p)) ANN_fence_EndMarker(mode, p);
}

bool Selected(const ElementHandle& h) {
    std::int16_t s = 0;
    MS_sel_IsSelected(h, s);
    return s != 0;
}

bool Live(const ElementHandle& h) {
    if (h.number == 0) return false;
    Status err = 1;
    MS_elem_CheckHandle(h, err);
    return err == 0;
}

// Toggles the selection of one picked element.
void Toggle(const ElementHandle& h) {
    // Two calls in a row bring the selection back to where it was; the undo in
    // ANN_fence_PickElements depends on this.
    if (Selected(h)) {
        MS_memb_FlagMembers(1, h);
        MS_sel_RemoveElement(h);
        if (FENCE.endSelection != 0) ANN_fence_ShowElementEndMarkers(0, h);
    } else {
        MS_memb_FlagMembers(2, h);
        MS_sel_AddElement(h);
        if (FENCE.endSelection != 0) ANN_fence_ShowElementEndMarkers(1, h);
    }
}

// Runs fn once, or per shown overlay with a container of the current
// container's name.
template <typename Fn>
void ForEachModel(Fn fn) {
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    const int mode = DSP_dlist_GetMode();
    // In display modes 0 and 1, and inside a subcontainer, the work is limited to the current
    // container.
    if (mode == 0 || mode == 1 || isSub != 0) {
        fn();
        return;
    }
    char name[2] = {};
    Status st = 0;
    ElementHandle c = current;
    // The call with 0 fetches the current container's name; the calls with 1 in the loop look that
    // name up in the model just selected.
    MS_cont_FindByName(0, name, c, st);
    const int before = MS_model_GetCurrentRow();
    const int used = std::clamp<int>(DISPLIST.used, 0, kDisplayListRows);
    for (int p = used; p >= 1; --p) {
        const int r = DISPLIST.order[p - 1];
        // order holds row indices into entries, so a value out of range is skipped before it is
        // used as an index.
        if (r < 0 || r >= kDisplayListRows) continue;
        const std::uint8_t* e = DISPLIST.entries[r];
        // Joins two bytes into a 16-bit word, low byte first: 0x34 followed by 0x12 gives 0x1234.
        const auto word = [e](int at) { return static_cast<std::int16_t>(e[at] | (e[at + 1] << 8)); };
        if (word(dlrow::shown) == 0 || word(dlrow::row) <= 0) continue;
        if (MS_model_Select(word(dlrow::row)) != 0) continue;
        ElementHandle found;
        Status fs = 1;
        // A fresh copy for each row keeps the name intact for the next search, whatever the call
        // does with its argument.
        char n2[2] = {name[0], name[1]};
        MS_cont_FindByName(1, n2, found, fs);
        if (fs == 0) fn();
    }
    // The walk changes the selected model, so the row that was current before is selected again
    // for the caller.
    if (before > 0) MS_model_Select(before);
}

}  // namespace

bool ANN_fence_EndPoint(const ElementHandle& h, std::int16_t end, float point[2]) {
    const Info i = InfoOf(h);
    if (i.len <= 0) return false;
    if (i.type == etype::line) {
        float s[2], e[2], ts[2], te[2];
        Status st = 1;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        if (st != 0) return false;
        // End 1 is the start point of a line; any other number answers its far end.
        const float* q = end == 1 ? s : e;
        point[0] = q[0];
        point[1] = q[1];
        return true;
    }
    if (IsLabel(i)) {
        std::int16_t typesub[2] = {};
        float rec[6] = {};
        std::uint32_t style[kNoteStyleValues] = {};
        std::int16_t nchars = 0;
        std::uint8_t text[2 * kNoteMaxChars] = {};
        Status st = 1;
        MS_note_GetTextInfo(1, h, typesub, rec, style, nchars, text, st);
        if (st != 0 || end < 1 || end > 2) return false;
        // rec holds the two ends one after the other: end 1 is rec[0] and rec[1], end 2 is rec[2]
        // and rec[3].
        point[0] = rec[2 * (end - 1)];
        point[1] = rec[2 * (end - 1) + 1];
        return true;
    }
    if (IsEndDimension(i)) {
        // ANN_dim_MeasuredPoints leaves a point alone when its line is missing and still reports
        // status 0, so a NAN that survives the call is the sign that this end does not exist.
        float p1[2] = {NAN, NAN}, p2[2] = {NAN, NAN};
        Status st = 0;
        ANN_dim_MeasuredPoints(h, p1, p2, st);
        const float* q = end == 1 ? p1 : p2;
        if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return false;
        point[0] = q[0];
        point[1] = q[1];
        return true;
    }
    if (i.type == etype::polyline) {
        // Vertex 3 lies at dwords 5 and 6, so the payload must be at least 7 long. The test comes
        // first because end may be any number from the list.
        if (end < 1 || i.len < 2 * end + 1) return false;
        return Reals(h, 2, 2 * end - 1, point);
    }
    return false;
}

void ANN_fence_EndMarker(std::int16_t mode, const float point[2]) {
    if (mode == 1) {
        Marker m{{point[0], point[1]}, 0};
        // The picture is stored with the point, because mode 0 hands it back to the same service
        // to remove the marker.
        UIT_services().showPickCursor(1, m.picture, m.at);
        g_markers.push_back(m);
    } else if (mode == 0) {
        // The coordinates must match exactly, so a marker has to be removed while its element
        // still gives the same point as when it was shown. Of several markers at one point, one
        // goes per call.
        const auto at = std::find_if(g_markers.begin(), g_markers.end(), [point](const Marker& m) {
            return m.at[0] == point[0] && m.at[1] == point[1];
        });
        if (at == g_markers.end()) return;
        UIT_services().showPickCursor(0, at->picture, at->at);
        g_markers.erase(at);
    }
}

void ANN_fence_ForgetEndMarkers() { g_markers.clear(); }

void ANN_fence_ShowEndMarkers(std::int16_t mode) {
    if (mode != 0 && mode != 1) return;
    const FenceSelection& f = FENCESELECTION;
    const int count = std::clamp<int>(f.count, 0, kFenceEntries);
    for (int k = 0; k < count; ++k) {
        const FenceSelection::Entry& e = f.entries[k];
        // Entries of dead or unselected elements are skipped, so removing the markers with mode 0
        // has to happen while the elements are still selected.
        if (!Live(e.h) || !Selected(e.h)) continue;
        ShowEntry(mode, e.h, e.flag);
    }
}

// Does not ask whether h is selected, unlike ANN_fence_ShowEndMarkers: Toggle calls it after the
// element has already left the selection.
void ANN_fence_ShowElementEndMarkers(std::int16_t mode, const ElementHandle& h) {
    if (mode != 0 && mode != 1) return;
    const FenceSelection& f = FENCESELECTION;
    const int count = std::clamp<int>(f.count, 0, kFenceEntries);
    const bool polyline = InfoOf(h).type == 21;
    for (int k = 0; k < count; ++k) {
        if (f.entries[k].h != h) continue;
        // The inner loop runs on over the entries that follow for the same element and then
        // returns, so a polyline's entries must stand together; ANN_fence_SelectEnds adds them
        // vertex after vertex. Other elements stop at their first entry.
        for (; k < count && f.entries[k].h == h; ++k) {
            ShowEntry(mode, h, f.entries[k].flag);
            if (!polyline) return;
        }
        return;
    }
}

std::int16_t ANN_fence_ElementTest(const ElementHandle& h) {
    const auto pts = DefiningPoints(h);
    if (pts.empty()) return 0;
    int in = 0;
    for (const auto& p : pts) in += Inside(Polygon(), p.data());
    if (in == 0) return 0;
    // With four points, four inside give 1 and one to three give 2.
    return in == static_cast<int>(pts.size()) ? 1 : 2;
}

// Walks the current container, tests each element's own geometry and applies the outcome to its
// owner. Touching the fence counts as being in it: results 1 and 2 are treated alike, so an
// element across the outline is added by an inside selection and not by an outside one.
void ANN_fence_SelectInModel() {
    ScanStateGuard guard;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
    std::int16_t where = 0;
    MS_sel_CheckFirstInContainer(where);
    if (where == 2) MS_sel_ClearSelection();
    const bool here = where == 1;
    // With fewer than two vertices no element is tested and r stays 0: an inside selection then
    // changes nothing, and an outside one adds every element that passes the filters.
    const bool test = FENCE.count >= 2;
    ElementHandle h{}, next;
    // The limit on steps ends the walk even when the chain of elements leads back into itself.
    for (std::int64_t steps = MS_cont_WalkStepLimit(); steps > 0; --steps) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        // h moves on before the filters, so that each continue below carries on from this element
        // and does not fetch it again.
        h = next;
        // The fence's own element can turn up in the walk and must not select itself.
        if (h == FENCE.element) continue;
        std::int16_t attr[6] = {};
        MS_elem_AttrWords(0, h, 6, 0, attr);
        if (attr[2] == 0 || attr[5] == 127) continue;
        std::int16_t typesub[2] = {};
        ElementHandle ignored;
        std::int16_t kind = 0;
        MS_ref_ClassifyType(0, h, typesub, ignored, kind);
        if (kind == 1) continue;
        ElementHandle owner = h;
        std::int16_t ownerType[2] = {};
        MS_ref_GetFirstDimension(h, owner, ownerType);
        std::int16_t r = 0;
        if (test) {
            const Info i = InfoOf(h);
            // Notes with no payload behind the text start, or with filler words alone, are passed
            // over in both modes, so an outside selection does not add them either.
            if (i.type == etype::note && (i.len <= kNoteTextDword || OnlyFiller(h, i))) continue;
            r = ANN_fence_ElementTest(h);
        }
        if (r != 0) {
            // An outside selection also takes out what the fence touches, provided the selection
            // already lies here. The second pass (window 2) must not do so: its outline is the
            // whole window, and it would undo what the first pass chose there.
            if (FENCE.inside != 0) ApplyToOwner(owner, true);
            else if (here && FENCE.window != 2) ApplyToOwner(owner, false);
        } else if (FENCE.inside == 0) {
            ApplyToOwner(owner, true);
        }
    }
}

void ANN_edit_ForEachModel() { ForEachModel(ANN_fence_SelectInModel); }

void ANN_fence_InvertInModels() { ForEachModel([] { ANN_services().invertSelection(); }); }

void ANN_fence_SelectEnds() {
    std::int16_t where = 0;
    MS_sel_CheckFirstInContainer(where);
    if (where != 1) {
        MS_sel_ClearSelection();
        MS_sel_ClearCandidateList();
        return;
    }
    float poly[kFenceSlots][2];
    std::copy(FENCE.polygon + 4, FENCE.polygon + kFencePolygonReals, &poly[0][0]);
    // True when the fence's answer for a point agrees with the mode: inside with FENCE.inside 1,
    // outside with 0.
    const auto same = [](std::int16_t in) { return (in != 0) == (FENCE.inside != 0); };
    ElementHandle restart{}, h;
    for (std::uint32_t guard = 0; guard < kWalkLimit; ++guard) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) break;
        restart = h;
        ElementHandle owner = h;
        std::int16_t ownerType[2] = {};
        MS_ref_GetFirstDimension(h, owner, ownerType);
        // Elements that belong to another one, and those of models not being worked on, get no end
        // entries.
        if (owner != h || !InWorkModel(h)) continue;
        const Info i = InfoOf(h);
        if (i.flag == 0) continue;
        if (i.type == etype::polyline) {
            const int n = PolylineCount(h, i);
            // Counts the vertices on the chosen side, each of which is listed by its number. If
            // that is the whole polyline, no end stands out and its entries are taken back: of 4
            // vertices, 3 agreeing leave three entries, 4 leave none.
            int agreed = 0;
            for (std::int16_t k = 1; k <= n; ++k) {
                float v[2];
                if (!ANN_fence_EndPoint(h, k, v)) continue;
                std::int16_t in = 0;
                ANN_services().fencePointInside(poly, v[0], v[1], in);
                if (!same(in)) continue;
                ANN_services().fenceAddSelected(h, k);
                ++agreed;
            }
            if (n > 0 && agreed == n) ANN_services().fenceRemoveSelected(h);
        } else if (i.type == etype::line || IsLabel(i) || IsEndDimension(i)) {
            float a[2], b[2];
            if (!ANN_fence_EndPoint(h, 1, a) || !ANN_fence_EndPoint(h, 2, b)) continue;
            std::int16_t ina = 0, inb = 0;
            ANN_services().fencePointInside(poly, a[0], a[1], ina);
            ANN_services().fencePointInside(poly, b[0], b[1], inb);
            // Ends on the same side of the fence give nothing to single out, so the element gets
            // no entry.
            if ((ina != 0) == (inb != 0)) continue;
            const std::int16_t insideEnd = ina != 0 ? 1 : 2;
            // With end 1 inside, an inside selection lists end 1 and an outside one lists 3 - 1 =
            // 2.
            ANN_services().fenceAddSelected(h, FENCE.inside != 0 ? insideEnd : static_cast<std::int16_t>(3 - insideEnd));
        }
    }
    // The markers are drawn from the finished list, after entries of wholly chosen polylines have
    // gone.
    ANN_fence_ShowEndMarkers(1);
}

void ANN_fence_Apply() {
    // Skipped for a rectangle or window outline, which are closed already. ANN_fence_AddPoint
    // stops at 20 vertices, which leaves slot 21 for the copy. Three vertices put the copy in slot
    // 4, set the last span to 3 and raise the count to 4.
    if (FENCE.closed == 0 && FENCE.count >= 1 && FENCE.count < kFenceSlots) {
        Slot(FENCE.count + 1)[0] = Slot(1)[0];
        Slot(FENCE.count + 1)[1] = Slot(1)[1];
        if (FENCE.count == 2) FENCE.polygon[3] = 1.0f;
        if (FENCE.count >= 3) FENCE.polygon[2] = static_cast<float>(FENCE.count);
        FENCE.closed = 1;
        ++FENCE.count;
    }
    ANN_edit_ForEachModel();
    // Not done when the fence is itself the window outline, since the first pass has then used
    // that outline already.
    if (FENCE.window == 0 && FENCE.inside == 0) {
        // Without a graphics window there is nothing outside it to add.
        ANN_fence_Reset();
        if (FromWindow()) {
            FENCE.window = 2;
            ANN_edit_ForEachModel();
        }
        FENCE.window = 0;
    }
    MS_sel_FlagSelection(1, 1);
    // Must come before the reset below, because it tests the ends against the polygon in FENCE.
    if (FENCE.endSelection != 0) ANN_fence_SelectEnds();
    ANN_fence_Reset();
    FENCE.closed = 0;
    ANN_fence_Write();
}

void ANN_fence_FromWindow() { FromWindow(); }

namespace {

// The window outline as the fence; false (the fence unchanged) without a
// graphics window.
bool FromWindow() {
    std::int32_t id = -1;
    // Leaves before anything in FENCE is touched, which lets callers count on an unchanged fence
    // when the answer is false.
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return false;
    ObjectAttribute list[4];
    list[0].code = objattr::centre;
    list[1].code = objattr::zoom;
    list[2].code = objattr::field;
    list[3].code = objattr::rotation;
    if (UIT_obj_GetAttributes(id, 4, list) < 0) return false;
    const double cx = UIT_obj_AttrFloat(list[0], 0), cy = UIT_obj_AttrFloat(list[0], 1);
    const double s = UIT_obj_AttrFloat(list[1], 0);
    // Half the visible width in model units: zoom 2 and a field of 10 give 2 * 10 * 0.5 = 10.
    const double W = s * UIT_obj_AttrFloat(list[2], 0) * kWindowHalf;
    const double H = s * UIT_obj_AttrFloat(list[2], 1) * kWindowHalf;
    const double a = UIT_obj_AttrFloat(list[3], 0);
    const double c = std::cos(a), sn = std::sin(a);
    // Corners around the window's centre before rotation, in the same order as
    // ANN_fence_SetRectangle uses, with the first repeated to close the outline.
    const double local[5][2] = {{-W, -H}, {-W, H}, {W, H}, {W, -H}, {-W, -H}};
    for (int k = 1; k <= 5; ++k) {
        const double x = local[k - 1][0], y = local[k - 1][1];
        // Turns the corner by the window's angle and moves it to the centre. With W 2, H 1 and a
        // quarter turn, (-2, -1) becomes (cx - 1, cy + 2).
        Slot(k)[0] = static_cast<float>(cx + x * c + y * sn);
        Slot(k)[1] = static_cast<float>(cy - x * sn + y * c);
    }
    FENCE.polygon[2] = 4.0f;
    FENCE.polygon[3] = 1.0f;
    ANN_fence_Write();
    // The count includes the closing copy and closed is set, so ANN_fence_Apply does not add
    // another one.
    FENCE.count = 5;
    FENCE.closed = 1;
    return true;
}

}  // namespace

void ANN_fence_AddPoint(std::int16_t eventClass, std::uint16_t& mask, std::int16_t& result) {
    // Full at 20, one less than the slots, to keep room for the closing copy. The mask handed back
    // no longer lets points in.
    if (FENCE.count >= kFenceMaxVertices) {
        ShowPrompt(kMsgFull);
        mask = kMaskC;
        result = 2;
        return;
    }
    float p[2] = {};
    bool have = false;
    if (eventClass == EV_PICK) {
        p[0] = INPEVT.x;
        p[1] = INPEVT.y;
        // A free position is snapped to the grid; a picked point element below gives its stored
        // coordinates unchanged.
        MS_grid_SnapLocatorPoint(p);
        have = true;
    } else if (eventClass == EV_LOCATOR) {
        ElementHandle h, picked;
        std::int16_t type[2] = {}, pickedType[2] = {};
        float at[2] = {};
        MS_input_ResolveLocator(h, type, picked, pickedType, at);
        // The picked element must be of type point and its two coordinates readable; otherwise the
        // vertex is refused.
        have = picked.number != 0 && pickedType[0] == etype::point && Reals(picked, 2, 0, p);
    }
    if (!have) {
        mask = kMaskB;
        SES_msg_Show(FENCE.prompt);
        result = 2;
        return;
    }
    const int k = FENCE.count + 1;
    Slot(k)[0] = p[0];
    Slot(k)[1] = p[1];
    if (k == 2) FENCE.polygon[3] = 1.0f;
    // The fourth vertex sets the last span to 3, one span for each pair of neighbours.
    if (k >= 3) FENCE.polygon[2] = static_cast<float>(k - 1);
    // The old picture goes before the longer polygon is written to the element, and the new one is
    // drawn after.
    if (k >= 2) DrawFence(1);
    ANN_fence_Write();
    if (k >= 2) DrawFence(0);
    FENCE.count = static_cast<std::int16_t>(k);
    mask = kMaskB;
    result = 1;
}

void ANN_fence_InputPoints(std::uint16_t mask, std::int16_t& boxStatus, std::int16_t& status) {
    for (;;) {
        status = editx::Wait(mask);
        float p[2] = {};
        if (status == EV_PICK) {
            p[0] = INPEVT.x;
            p[1] = INPEVT.y;
            MS_grid_SnapLocatorPoint(p);
        } else if (status == EV_LOCATOR) {
            ElementHandle h, picked;
            std::int16_t type[2] = {}, pickedType[2] = {};
            float at[2] = {};
            MS_input_ResolveLocator(h, type, picked, pickedType, at);
            // A pick that is not a usable point is ignored and the wait goes on;
            // ANN_fence_AddPoint would refuse it with a prompt instead.
            if (picked.number == 0 || pickedType[0] != etype::point || !Reals(picked, 2, 0, p)) continue;
        } else {
            return;
        }
        // The opposite corner from the box echo of the graphics window, in
        // the window's -1..1 square; the window's placement takes it to the
        // model.
        std::int32_t id = -1;
        float box[4] = {};
        ObjectAttribute list[4];
        list[0].code = objattr::centre;
        list[1].code = objattr::zoom;
        list[2].code = objattr::field;
        list[3].code = objattr::rotation;
        // The order counts: each call needs what the one before it supplied, first the window's
        // id, then its placement, then the echo, and a failure stops the chain.
        if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0 || UIT_obj_GetAttributes(id, 4, list) < 0 ||
            UIT_area_EchoAtPoint(id, p, box) != 0) {
            // The echo failed: the point is a vertex.
            status = EV_PICK;
            // ANN_fence_AddPoint reads a position from INPEVT, so the point is put there. This
            // also turns a picked point element into a plain position, matching the class
            // answered.
            INPEVT.x = p[0];
            INPEVT.y = p[1];
            return;
        }
        const double cx = UIT_obj_AttrFloat(list[0], 0), cy = UIT_obj_AttrFloat(list[0], 1);
        const double s = UIT_obj_AttrFloat(list[1], 0);
        const double W = s * UIT_obj_AttrFloat(list[2], 0) * kWindowHalf;
        const double H = s * UIT_obj_AttrFloat(list[2], 1) * kWindowHalf;
        const double a = UIT_obj_AttrFloat(list[3], 0), c = std::cos(a), sn = std::sin(a);
        // Scales the echoed corner to half extents of the window: box[2] of 0.5 with W 10 is 5
        // model units from the centre.
        const double x = box[2] * W, y = box[3] * H;
        const float q[2] = {static_cast<float>(cx + x * c + y * sn), static_cast<float>(cy - x * sn + y * c)};
        // Sorts the corners, whichever way the box was drawn: (5, 2) and (1, 8) give x {1, 5} and
        // y {2, 8}. The rectangle stays parallel to the model axes even in a turned window.
        const float xs[2] = {std::min(p[0], q[0]), std::max(p[0], q[0])};
        const float ys[2] = {std::min(p[1], q[1]), std::max(p[1], q[1])};
        // Goes on waiting afterwards, so a further point replaces the rectangle; boxStatus is 2 by
        // then and makes the call erase the earlier one.
        ANN_fence_SetRectangle(boxStatus, xs, ys);
    }
}

void ANN_fence_BoxMode(std::int16_t& status) {
    SES_msg_ShowOnLine(kMenuPoints, 0);
    FENCE.pointMenu = 1;
    ShowPrompt(kMsgBox);
    // Declared outside the loop so that the rectangle shown is still known, and erased, after a
    // refused menu choice.
    std::int16_t boxStatus = 0;
    for (;;) {
        ANN_fence_InputPoints(kMaskBox, boxStatus, status);
        if (status == EV_PICK || status == EV_COMMAND) return;
        if (status != EV_FKEY) {
            SES_msg_Show(FENCE.prompt);
            continue;
        }
        std::int16_t group = 0, item = 0;
        SES_input_GetLastKey(group, item);
        if (group == kMenuMode) {
            // Pick and window input are refused during box input; the prompt is shown again and
            // the wait resumes.
            if (item == kItemPick || item == kItemWindow) {
                SES_msg_Show(FENCE.prompt);
                continue;
            }
            // The class stays EV_FKEY, and ANN_fence_Option reads the same choice again and
            // carries it out.
            return;
        }
        if (group == kMenuEnds) {
            SES_msg_SetHighlight(kMenuEnds, item);
            FENCE.endSelection = item == 1 ? 1 : 0;
            SES_msg_Show(FENCE.prompt);
        }
        return;
    }
}

void ANN_fence_PickElements(std::int16_t& status) {
    // picked selects which of the two prompts is shown; undone is set once the last element has
    // been toggled back, so that a second no-data event does not toggle it again.
    bool picked = false, undone = false;
    ElementHandle last;
    for (;;) {
        SES_msg_Show(picked ? kMsgPickNext : kMsgPickFirst);
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
        status = editx::Wait(kMaskD);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (status == EV_LOCATOR) {
            ElementHandle h, e;
            std::int16_t type[2] = {}, etype[2] = {};
            float at[2] = {};
            MS_input_ResolveLocator(h, type, e, etype, at);
            if (e.number == 0) continue;
            // In display mode 1 elements of models other than the work model cannot be picked.
            if (DSP_dlist_GetMode() == 1 && e.model != MS_model_GetWorkRow()) continue;
            MS_msg_ShowElementType(e);
            // The array named etype does not hide the etype in etype::view, because a name before
            // :: is looked up among scopes alone. Views have their type shown but are not toggled.
            if (etype[0] == etype::view) continue;
            Toggle(e);
            last = e;
            picked = true;
            undone = false;
        } else if (status == EV_NODATA) {
            // The element may have been deleted since it was picked, hence the check that it is
            // still live.
            if (last.number != 0 && !undone && Live(last)) {
                Toggle(last);
                undone = true;
            } else {
                picked = false;
            }
        } else if (status == EV_FKEY || status == EV_COMMAND) {
            return;
        }
    }
}

// Runs as a loop of four steps. Head starts an empty fence, Prompt shows the message that fits the
// vertex count, Wait reads an event and Handle acts on it and names the next step. Handle can also
// be entered without a wait, when box input, picking or a replayed menu choice has already
// supplied the event. The fence element exists for the length of the option and is deleted on the
// way out.
void ANN_fence_Option(std::int16_t& status) {
    FENCE.lastKey[0] = FENCE.lastKey[1] = 0;
    FENCE.window = 0;
    FENCE.inside = 1;
    bool firstPass = true;
    SES_msg_Erase(0);
    SES_msg_ShowOnLine(kMenuEnds, FENCE.endSelection != 0 ? 1 : 2);
    SES_msg_ShowOnLine(kMenuMode, FENCE.lastKey[1]);
    SES_msg_ShowOnLine(kMenuEnd, 0);
    ANN_fence_Reset();
    // Created after the reset above, so the element starts with an empty polygon.
    if (FENCE.element.number == 0) {
        std::int16_t spec[8] = {-15, 3, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        Status st = 0;
        MS_elem_StoreElementQuiet(spec, kFencePolygonReals, reinterpret_cast<const std::uint32_t*>(FENCE.polygon),
                                  serial, FENCE.element, st);
        if (st != 0) {
            // With the handle back at {0, 0}, drawing and writing the fence do nothing.
            FENCE.element = ElementHandle{};
            SES_msg_Show(kMsgNoRoom);
            SES_msg_Show(kMsgStoreFull);
            status = editx::Wait(kMaskNoData);
            SES_msg_Show(kMsgStoreFull);
            SES_msg_Show(kMsgNoRoom);
            MS_cont_CommitOrRollback(1);
            return;
        }
    }
    std::int16_t where = 0;
    MS_sel_CheckFirstInContainer(where);
    if (where != 0) MS_sel_FlagSelection(1, 1);

    // Erases while the handle is still valid, then deletes the element and clears the handle, so
    // that the next run creates a new one.
    const auto endOption = [&](std::int16_t cls) {
        DrawFence(1);
        Status st = 0;
        MS_elem_DeleteElement(FENCE.element, st);
        FENCE.element = ElementHandle{};
        status = cls;
    };

    enum class Next { Head, Prompt, Wait, Handle };
    Next next = Next::Head;
    std::uint16_t mask = kMaskFirst;
    // True from the prompt for the first vertex until an event other than no data arrives; it
    // makes a no-data event start box input and not remove a vertex.
    bool firstEvent = false;
    std::int16_t event = 0;
    // The mode choice in force before the current key, kept so that switching end selection can
    // return to it.
    std::int16_t savedKey[2] = {};
    std::int16_t replay[2] = {};  // a saved choice handled again
    for (;;) {
        switch (next) {
        case Next::Head: {
            FENCE.closed = 0;
            MS_sel_CheckFirstInContainer(where);
            if (where == 0) {
                MS_sel_ClearSelection();
                // Not shown on the first pass, when an empty selection is simply the starting
                // state.
                if (!firstPass) SES_msg_Show(kMsgEmpty);
            }
            firstPass = false;
            ANN_fence_Reset();
            ANN_fence_Write();
            next = Next::Prompt;
            break;
        }
        case Next::Prompt:
            if (FENCE.count == 0) {
                ShowPrompt(kMsgFirstVertex);
                FENCE.pointMenu = 0;
                firstEvent = true;
                SES_msg_ShowOnLine(kMenuEnd, 0);
                mask = kMaskFirst;
            } else {
                ShowPrompt(kMsgNextVertex);
                if (FENCE.count >= 2) {
                    SES_msg_ShowOnLine(kMenuPoints, 0);
                    FENCE.pointMenu = 1;
                    mask = kMaskA;
                } else {
                    SES_msg_SetHighlight(kMenuMode, 0);
                    FENCE.lastKey[0] = FENCE.lastKey[1] = 0;
                }
            }
            next = Next::Wait;
            break;
        case Next::Wait:
            event = editx::Wait(mask);
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            if (event != EV_NODATA) firstEvent = false;
            next = Next::Handle;
            break;
        case Next::Handle:
            if (event == EV_LOCATOR || event == EV_PICK) {
                std::int16_t result = 0;
                ANN_fence_AddPoint(event, mask, result);
                // A refused vertex goes straight to Wait to keep the mask set by
                // ANN_fence_AddPoint; Prompt would set kMaskA and let points into a full fence
                // again. With no vertex yet, Prompt is wanted, since it arms box input anew.
                next = result == 1 || FENCE.count == 0 ? Next::Prompt : Next::Wait;
            } else if (event == EV_NODATA) {
                if (firstEvent && FENCE.count == 0) {
                    firstEvent = false;
                    // The class that ended box input lands in event and is handled at once, so a
                    // failed echo becomes a vertex here.
                    ANN_fence_BoxMode(event);
                    next = Next::Handle;
                } else {
                    ANN_fence_RemoveLastPoint();
                    mask = kMaskA;
                    next = Next::Prompt;
                }
            } else if (event == EV_FKEY) {
                // Has to happen before lastKey is overwritten below.
                if (FENCE.lastKey[0] == kMenuMode) {
                    savedKey[0] = FENCE.lastKey[0];
                    savedKey[1] = FENCE.lastKey[1];
                }
                // A replayed choice takes the place of the last key and is cleared right away, so
                // it is used once.
                std::int16_t group = replay[0], item = replay[1];
                if (group == 0) SES_input_GetLastKey(group, item);
                replay[0] = replay[1] = 0;
                FENCE.lastKey[0] = group;
                FENCE.lastKey[1] = item;
                SES_msg_SetHighlight(group, item);
                // For choices without a meaning here: after pick or window input a new fence is
                // started, otherwise the present one goes on.
                const auto otherItem = [&] {
                    SES_msg_SetHighlight(kMenuMode, 0);
                    if (savedKey[1] > kItemClear) {
                        EraseShown();
                        next = Next::Head;
                    } else {
                        next = Next::Prompt;
                    }
                };
                if (group == kMenuMode && (item == kItemPick || item == kItemWindow) && FENCE.count >= 2) {
                    SES_msg_SetHighlight(kMenuMode, 0);
                    SES_msg_Show(FENCE.prompt);
                    next = Next::Wait;
                } else if (group == kMenuMode) {
                    SES_msg_ShowOnLine(kMenuEnd, 0);
                    FENCE.pointMenu = 0;
                    if (item == kItemInside || item == kItemOutside) {
                        std::int16_t isSub = 0;
                        ElementHandle current;
                        MS_cont_GetCurrent(isSub, current);
                        if (FENCE.remembered.number != 0 && FENCE.remembered.number != current.number) {
                            MS_sel_ClearSelection();
                            FENCE.remembered = current;
                            FENCE.inside = 1;
                        }
                        EraseShown();
                        MS_sel_FlagSelection(0, 1);
                        const std::int16_t chosen = item == kItemInside ? 1 : 0;
                        // Choosing the mode already in force applies the fence as it is. A change
                        // of mode sets FENCE.inside first, because the selection reads it, and
                        // with no vertices inverts the present selection.
                        if (chosen == FENCE.inside) {
                            if (FENCE.count == 0) MS_sel_FlagSelection(1, 1);
                            else ANN_fence_Apply();
                        } else {
                            FENCE.inside = chosen;
                            if (FENCE.count == 0) {
                                ANN_fence_InvertInModels();
                                MS_sel_FlagSelection(1, 1);
                            } else {
                                ANN_fence_Apply();
                            }
                        }
                        next = Next::Head;
                    } else if (item == kItemClear) {
                        // Comes before the reset, which sets to 0 the count that the erase looks
                        // at.
                        EraseShown();
                        ANN_fence_Reset();
                        ANN_fence_Write();
                        MS_sel_FlagSelection(0, 1);
                        FENCE.count = 0;
                        next = Next::Prompt;
                    } else if (item == kItemPick) {
                        FENCE.window = 0;
                        // Comes back with a key or a command in event, which Handle then deals
                        // with directly.
                        ANN_fence_PickElements(event);
                        next = Next::Handle;
                    } else if (item == kItemWindow) {
                        EraseShown();
                        FENCE.window = 1;
                        ANN_fence_FromWindow();
                        ShowPrompt(kMsgWindow);
                        // The outline is complete, so nothing but a menu key is let in; choosing
                        // inside or outside then applies it.
                        mask = kMaskKeyOnly;
                        next = Next::Wait;
                    } else {
                        otherItem();
                    }
                } else if (group == kMenuEnds) {
                    SES_msg_SetHighlight(kMenuEnds, item);
                    // Both tests compare with the old setting, so they must stand before the
                    // assignment; choosing the setting already in force leaves the markers alone.
                    if (item == 1 && FENCE.endSelection == 0) ANN_fence_ShowEndMarkers(1);
                    if (item != 1 && FENCE.endSelection != 0) ANN_fence_ShowEndMarkers(0);
                    FENCE.endSelection = item == 1 ? 1 : 0;
                    mask = kMaskA;
                    // Puts the mode choice back as the last key, so that switching end selection
                    // does not count as leaving that mode.
                    FENCE.lastKey[0] = savedKey[0];
                    FENCE.lastKey[1] = savedKey[1];
                    if (savedKey[1] > kItemClear && savedKey[0] == kMenuMode) {
                        // Pick or window input resumes.
                        replay[0] = savedKey[0];
                        replay[1] = savedKey[1];
                        event = EV_FKEY;
                        next = Next::Handle;
                    } else {
                        next = Next::Prompt;
                    }
                } else if (group == kMenuPoints) {
                    EraseShown();
                    ANN_fence_Reset();
                    ANN_fence_Write();
                    SES_msg_ShowOnLine(kMenuEnd, 0);
                    FENCE.pointMenu = 0;
                    FENCE.count = 0;
                    next = Next::Prompt;
                } else if (group == kMenuEnd) {
                    endOption(EV_FKEY);
                    return;
                } else {
                    otherItem();
                }
            } else if (event == EV_COMMAND) {
                endOption(EV_COMMAND);
                return;
            } else {
                // Any other class of event drops the vertices entered so far and starts over with
                // an empty fence.
                next = Next::Head;
            }
            break;
        }
    }
}
