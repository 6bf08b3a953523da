// dispsvc/pick.cpp — picking.
#include "dispsvc/pick.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "dispsvc/dispatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/sval.h"
#include "platform/kv410c01.h"
#include "platform/kv410c04.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

int pickNumber = 0;   // 0 at load: at most one hit

std::int32_t* record(std::int32_t* hits, int n) { return hits + static_cast<std::ptrdiff_t>(n) * kPickHitWords; }

int windowModel() { return KV_u02_Blocks().MD.currentModel; }

// The effective limit of hits: 0 counts as 1.
int limit() { return std::max(pickNumber, 1); }

// Compares the first three components; the fourth one of a queried pixel plays no part.
bool sameRgb(const std::int32_t a[4], const std::int32_t b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// One hit of the top level (contour, grid): depth 0.
bool topHit(const std::int32_t h[2], bool withDetail) {
    DisplayContext& c = DISPCTX;
    std::int32_t* rec = record(static_cast<std::int32_t*>(c.pick.hits), c.pick.hitCount);
    rec[pickhit::depth] = 0;
    if (withDetail) rec[pickhit::detail] = c.pick.detail;
    rec[pickhit::model] = h[0];
    rec[pickhit::path] = h[1];
    ++c.pick.hitCount;
    // True means that the list is full, not merely that a hit was stored: with a limit of 3 the
    // first hit returns false and the search goes on.
    return c.pick.hitCount >= limit();
}

}  // namespace

void SSR_pick_Reset() { pickNumber = 0; }

// A number outside 1 to 50 is refused and the previous one stays in force. The number also sets
// how many records the caller's hit buffer must hold.
int SSR_pick_SetPickNumber(int n) {
    if (n < 1 || n > 50) return -1;
    pickNumber = n;
    return 0;
}
int SSR_pick_SetMaxHits(int n) { return SSR_pick_SetPickNumber(n); }
// Returns the raw number, which is 0 after a reset even though one hit is then still accepted.
int SSR_pick_GetMaxHits() { return pickNumber; }

int SSR_pick_SetPickMode(int flag) {
    DISPCTX.pick.mode = flag;
    return 0;
}

int SSR_pick_AnyClassOn() {
    std::int32_t trv[10] = {};
    C_mgoper_gettrv(trv);
    for (int i = 0; i < 8; ++i)
        if (trv[i] == 1) return 1;
    return 0;
}

// Enters class 6 in the first free one of the eight class entries and reports 1 if it did. The
// option tells TestElement about it: while it is 1, elements of type 2000 to 2999 other than 2003
// are passed over.
int SSR_pick_AddPartClass() {
    const SharedBlocks& b = KV_u02_Blocks();
    // Cleared first, so that each return that adds nothing leaves it at 0.
    DISPCTX.pick.option = 0;
    if (!(b.MIMG1.word[1] != 1 || C_parts_gtpckelm() != 0)) return 0;
    std::int32_t trv[10] = {};
    C_mgoper_gettrv(trv);
    for (int i = 0; i < 8; ++i)
        if (trv[i] == 6) return 0;
    for (int i = 0; i < 8; ++i) {
        if (trv[i] != 0) continue;
        trv[i] = 6;
        C_mgoper_settrv(trv);
        DISPCTX.pick.option = 1;
        return 1;
    }
    return 0;
}

// Completes the record at *count, whose depth and upper path entries the caller has already
// filled. -1 means either a depth out of range, with nothing counted, or a list that this hit has
// just filled; TestElement ends its search in both cases.
int SSR_pick_AddHit(const std::int32_t h[2], std::int32_t* count, std::int32_t* hits) {
    std::int32_t* rec = record(hits, *count);
    const int d = rec[pickhit::depth];
    if (d > kPickMaxDepth || d < 0) return -1;
    rec[pickhit::model] = h[0];
    rec[pickhit::path + d] = h[1];
    ++*count;
    // Comes before the copy, since there is no next record once the limit is reached. With a limit
    // of 1 the first hit already returns here.
    if (*count >= limit()) return -1;
    // The next record starts as a copy, so a further hit below the same instances finds the upper
    // part of its path in place.
    std::memcpy(record(hits, *count), rec, sizeof(std::int32_t) * kPickHitWords);
    return 0;
}

// Looks for a pixel that differs from bg at p and then in growing square rings around it. 1 means
// found within a rings, 2 found further out, 0 nothing found. p itself is moved and stays on the
// pixel that was found. For a 2 and b 4, the centre and ring 1 give 1, rings 2 and 3 give 2.
int SSR_pick_PixelTest(std::int32_t p[2], int a, int b) {
    bool large = false;
    // With a large outer size just the inner rings are searched, and a miss is reported as 2
    // instead of 0, so the caller goes on to test the elements.
    if (b > 5) {
        b = a;
        large = true;
    }
    if (CLM_mltcl_GetModelColor(windowModel()) != 0) return 0;
    SSR_lsr_SetDrawingArea(DISPCTX.vs.area);
    const std::int32_t bg[3] = {MLTCL.map[124][0], MLTCL.map[124][1], MLTCL.map[124][2]};
    if (SSR_lsr_OpenDrawingCanvas() != 0) return large ? 2 : 0;
    int result = large ? 2 : 0;
    std::int32_t px[4];
    bool found = false;
    if (SSR_lsr_QueryPixelColor(p[0], p[1], px) == 0 && !sameRgb(px, bg)) {
        result = a == 0 ? 2 : 1;
        found = true;
    }
    const int dirs[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    // Ring i starts at the corner i right of and i above the centre, then takes four sides of 2 *
    // i steps each and ends at that corner again, from where the next ring steps outwards. Ring 1
    // visits 8 pixels.
    for (int i = 1; i < b && !found; ++i) {
        p[0] += 1;
        p[1] -= 1;
        for (int side = 0; side < 4 && !found; ++side) {
            for (int step = 0; step < 2 * i && !found; ++step) {
                if (SSR_lsr_QueryPixelColor(p[0], p[1], px) != 0) continue;
                if (!sameRgb(px, bg)) {
                    result = i < a ? 1 : 2;
                    found = true;
                    break;
                }
                p[0] += dirs[side][0];
                p[1] += dirs[side][1];
            }
        }
    }
    // Each path after the successful opening comes through here, so the canvas is closed whether
    // or not a pixel was found.
    SSR_lsr_CloseDrawingCanvas();
    return result;
}

// Makes the view h current, tests its elements and appends the hits to the list in the display
// context. Through DispatchElement it can be entered again for an instance, with the depth taken
// from the instance counter, so it puts back the model and the words it changes.
int SSR_pick_TestElement(const std::int32_t h[2]) {
    SharedBlocks& b = KV_u02_Blocks();
    DisplayContext& c = DISPCTX;
    const int depth = b.DITSV.instanceCounter;
    if (depth > kPickMaxDepth) return kPickTooDeep;
    const int savedModel = b.MD.currentModel;
    const std::int32_t w5 = b.MODEL.word[5], w6 = b.MODEL.word[6], w21 = b.MODEL.word[21];
    const int type = C_mgqry_getgt(h);
    if (type == 3005) {
        C_mgoper_activd(0, h);
        C_mgoper_activv(h);
    } else if (type == 3410) {
        b.MODEL.word[5] = 0;
        b.MODEL.word[6] = h[1];
    } else {
        C_mgoper_activd(1, h);
    }
    auto* hits = static_cast<std::int32_t*>(c.pick.hits);
    record(hits, c.pick.hitCount)[pickhit::depth] = depth;
    int result = 0;
    // The elements first: the dispatch of an instance walks its own view.
    std::vector<std::array<std::int32_t, 2>> top;
    std::int32_t prev[2] = {0, 0}, next[2];
    // Within one model the element numbers must rise; a number that does not ends the loop, as
    // does 0, so a list that turns back on itself cannot hang the pick.
    for (int guard = 0; guard < 1000000; ++guard) {
        C_mgqry_bnexte(prev, next);
        if (next[1] == 0 || (next[0] == prev[0] && next[1] <= prev[1])) break;
        top.push_back({next[0], next[1]});
        prev[0] = next[0];
        prev[1] = next[1];
    }
    const int currentPart = C_meqry_getpahdr(h);
    for (const auto& t : top) {
        std::int32_t e[2] = {t[0], t[1]};
        // Follows the chain of elements that hangs on the top one, each linked through header[18].
        for (int step = 0; step < 100000 && e[1] != 0 && result == 0; ++step) {
            std::int32_t header[20];
            std::int32_t len = 0;
            if (C_mgqry_rtrvhd(e, header, &len) != 0) break;
            const int et = header[0];
            // Types outside 2000 to 2999 are tested in any case. A 2003 is tested when it belongs
            // to another part than the view or the view has none; the rest of that range depends
            // on the option set by AddPartClass.
            bool test = et < 2000 || et >= 3000;
            if (et >= 2000 && et <= 2999) test = et == 2003 ? C_meqry_getpahdr(e) != currentPart || currentPart == 0
                                                            : c.pick.option == 0;
            if (test) {
                std::int32_t* rec = record(hits, c.pick.hitCount);
                rec[pickhit::depth] = depth;
                // Written before the dispatch, so that hits found deeper in an instance already
                // carry this level of the path.
                rec[pickhit::path + std::min(depth, kPickMaxDepth)] = e[1];
                c.pick.detail = 0;
                const int r = SSR_ssr_DispatchElement(e, header, len);
                // An instance below may have filled the list.
                if (r == kPickListFull) result = kPickListFull;
                else if (r == 1) {
                    // Fetched anew, because hits stored below during the dispatch may have raised
                    // the count and moved the current record.
                    rec = record(hits, c.pick.hitCount);
                    rec[pickhit::depth] = depth;
                    // For type 2004 the detail already in the record is kept.
                    if (et != 2004) rec[pickhit::detail] = c.pick.detail;
                    if (SSR_pick_AddHit(e, &c.pick.hitCount, hits) != 0) result = kPickListFull;
                }
            }
            const std::int32_t n = header[18];
            // The chain ends at 0, at the number in header[8], or when it comes back to the top
            // element.
            if (n == 0 || n == header[8] || n == t[1]) break;
            const BlockFKOVY2& o = b.FKOVY2;
            if (o.word[BlockFKOVY2::kOverlayMode] == 1 && e[0] == o.word[BlockFKOVY2::kOverlayModel]) break;
            e[1] = n;
        }
        if (result != 0) break;
    }
    C_mltmi_micrnt(savedModel);
    // The words are put back after the model switch, so the saved values are the ones that remain.
    b.MODEL.word[5] = w5;
    b.MODEL.word[6] = w6;
    b.MODEL.word[21] = w21;
    return result;
}

// Fills hits from the start and returns their number; hits must have room for as many records as
// the limit. It tries the contour first, then the grid, then the elements of the view, and stops
// as soon as one stage fills the list.
int SSR_pick_Traverse(std::int32_t* hits) {
    DisplayContext& c = DISPCTX;
    SSR_sval_DisplayParam();
    c.pick.hits = hits;
    c.pick.hitCount = 0;
    // Paired with the call at the end, around the change that AddPartClass may make to the class
    // entries; a return in between would miss the second call.
    C_mgoper_rsttrv(1);
    const int model = windowModel();
    C_mltmi_micrnt(model);
    std::int32_t kind = 0, view[2] = {model, 0};
    C_meqry_getvdt(&kind, view);
    const bool part = C_parts_ckpartmd(1, model) != 0;
    std::int32_t contour[2] = {0, 0};
    bool done = false;
    if (C_parts_cntptr(3, contour) != 0 && contour[1] != 0) {
        std::int32_t header[20], len = 0;
        if (C_mgqry_rtrvhd(contour, header, &len) == 0 && SSR_ssr_DispatchElement(contour, header, len) == 1)
            done = topHit(contour, true);
    }
    // A contour of kind 1 ends the search without being tested itself, leaving just the hits found
    // so far.
    if (!done && C_parts_cntptr(1, contour) != 0 && contour[1] != 0) done = true;
    if (!done) {
        std::int32_t grid[2] = {model, 0};
        C_meqry_grdptr(2, grid);
        if (grid[1] != 0 && SSR_pick_AnyClassOn()) {
            std::int32_t header[20], len = 0;
            if (C_mgqry_rtrvhd(grid, header, &len) == 0 && SSR_ssr_DispatchElement(grid, header, len) == 1)
                done = topHit(grid, false);
        }
    }
    if (!done) {
        SSR_pick_AddPartClass();
        SSR_pick_TestElement(view);
        const SharedBlocks& b = KV_u02_Blocks();
        // In a part model the view is fetched and tested once more, if there is still room in the
        // list.
        for (int again = 0; part && again < 1 && c.pick.hitCount < limit() &&
                            (b.MIMG1.word[1] != 1 || C_parts_gtpckelm() != 0);
             ++again) {
            C_meqry_getvdt(&kind, view);
            SSR_pick_TestElement(view);
        }
    }
    C_mgoper_rsttrv(2);
    return c.pick.hitCount;
}

// Picks at a device point with an inner size w and an outer size h. Outside pick mode the pixels
// are looked at first, so that an empty spot returns with no hits before any element is walked.
int SSR_pick_Element(std::int32_t point[2], int w, int h, std::int32_t* count, std::int32_t* hits) {
    DisplayContext& c = DISPCTX;
    SSR_sval_ViewportWindow(SSR_qval_ViewportWindow());
    *count = 0;
    hits[0] = 0;
    int r = 1;
    if (!c.pick.mode) {
        h = std::max(h, w);
        // Moves point onto the coloured pixel it finds, and everything below then picks there.
        r = SSR_pick_PixelTest(point, w / 2, h / 2);
        if (r == 0) return 0;
    }
    // The size of the second, wider try. With w 6 and h 10 the test gets 3 and 5: a pixel in ring
    // 2 leads to size 6, one in ring 4 to size 10. In pick mode it is h.
    const int A = r == 1 && !c.pick.mode ? w : h;
    SSR_ssr_SetDrawParm(windowModel(), omode::pick, 1);
    const int ignore = SSR_qcnt_IgnoreControlCode();
    if (DWM_mwh_QueryIgnoreFlag(DLM_dwin_dwinid(c.vs.area)) == 1) SSR_scnt_IgnoreControlCode(1);
    c.pick.point[0] = point[0];
    c.pick.point[1] = point[1];
    double paper[2] = {static_cast<double>(point[0]), static_cast<double>(point[1])};
    SSR_misc_ConvertDevPap(paper);
    // Centres the window on the picked point and keeps its angle and scale.
    const double window[4] = {paper[0], paper[1], c.vs.window[2], c.vs.window[3]};
    SSR_sval_Window(window);
    // First a square of 3 around the point, 98.5 to 101.5 for 100, so that an element right under
    // the point is preferred to its neighbours; the wide square is used when this finds nothing.
    const double small[4] = {point[0] - 1.5, point[1] - 1.5, 3.0, 3.0};
    SSR_sval_ClipRect(small);
    int n = SSR_pick_Traverse(hits);
    if (n == 0) {
        const double wide[4] = {point[0] - A / 2.0, point[1] - A / 2.0, static_cast<double>(A), static_cast<double>(A)};
        SSR_sval_ClipRect(wide);
        n = SSR_pick_Traverse(hits);
    }
    *count = std::min(n, limit());
    SSR_sval_ViewportWindow(SSR_qval_ViewportWindow());
    SSR_scnt_IgnoreControlCode(ignore);
    return 0;
}

// Dispatches a single element in pick mode as if it stood at the top level, and returns the detail
// that the pick left behind, or 0 if the element cannot be read or is not hit.
int SSR_pick_GetNotePosition(const std::int32_t h[2], const std::int32_t point[2]) {
    DisplayContext& c = DISPCTX;
    SharedBlocks& b = KV_u02_Blocks();
    const int ignore = SSR_qcnt_IgnoreControlCode();
    if (DWM_mwh_QueryIgnoreFlag(DLM_dwin_dwinid(c.vs.area)) == 1) SSR_scnt_IgnoreControlCode(1);
    const int savedMode = c.pick.mode;
    c.pick.mode = 1;
    c.outputMode = omode::pick;
    c.pick.point[0] = point[0];
    c.pick.point[1] = point[1];
    SSR_sval_ViewportWindow(SSR_qval_ViewportWindow());
    // Set again after the window call, so that the dispatch below surely runs in pick mode.
    c.outputMode = omode::pick;
    c.displayedOnly = 1;
    // Clears what an earlier walk may have left of instances, mirroring and scale, as these would
    // shift or resize the note.
    c.instanceDepth = c.compositeDepth = 0;
    c.vs.mirrored = 0;
    c.vs.instanceScale = 1.0;
    b.DITSV.instanceCounter = 0;
    c.pick.detail = 0;
    std::int32_t header[20], len = 0;
    int result = 0;
    if (C_mgqry_rtrvhd(h, header, &len) == 0) {
        if (SSR_ssr_DispatchElement(h, header, len) == 1) result = c.pick.detail;
    }
    SSR_sval_ViewportWindow(SSR_qval_ViewportWindow());
    SSR_scnt_IgnoreControlCode(ignore);
    c.pick.mode = savedMode;
    return result;
}

// Looks at note elements of three subtypes and reports 1 at the first wide character; other
// elements, empty text and failed reads give 0.
int SSR_pick_HasWideChars(const std::int32_t h[2]) {
    std::int32_t header[20], n = 0;
    if (C_mgqry_rtrvhd(h, header, &n) != 0 || header[0] != 1000) return 0;
    const int sub = header[1];
    if (sub != 12 && sub != 13 && sub != 22) return 0;
    // The text after the 64-byte head, inside the element's data.
    const int words = n - 16;
    if (words <= 0) return 0;
    std::vector<std::int32_t> buf(static_cast<std::size_t>(words));
    if (C_mgqry_retrve_l(h, words, 16, buf.data()) != 0) return 0;
    const char* t = reinterpret_cast<const char*>(buf.data());
    const int bytes = NLS_code_txtlen(sub, t, 4 * words);
    // Goes by pairs and ignores an odd last byte. A first byte of 0 or 2 marks a character that is
    // not wide: 00 41 passes, 30 42 returns 1.
    for (int i = 0; i + 1 < bytes; i += 2) {
        const unsigned char first = static_cast<unsigned char>(t[i]);
        if (first != 0 && first != 2) return 1;
    }
    return 0;
}

// Returns 1 when no wide characters are found. A note with a parent is judged together with all
// members of that parent, so one wide member turns the answer to 0 for each of them.
int SSR_pick_CheckNote(const std::int32_t h[2]) {
    if (h[1] == 0) return 0;
    std::int32_t parent[2] = {h[0], 0};
    C_mgqry_getpar(h, 1, 0, parent);
    if (parent[1] == 0) return SSR_pick_HasWideChars(h) ? 0 : 1;
    for (int i = 0; i < 100000; ++i) {
        std::int32_t m[2] = {0, 0};
        C_meqry_getmem(parent, 1, i, m);
        if (m[1] == 0) break;
        if (SSR_pick_HasWideChars(m)) return 0;
    }
    return 1;
}
