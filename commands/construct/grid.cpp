// Option 4 of command 1: the model's grid — its origin, regular or
// irregular steps and extent, and grid lines over a region.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/construct/cmd.h"
#include "commands/construct/point.h"
#include "defaults/record.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cinput.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/heap.h"
#include "store/input.h"

namespace {

// Menus and messages of section 1 used here.
constexpr std::int16_t kMenuDisplay = 5, kMenuKind = 6, kMenuLeave = 9;
constexpr std::int16_t kMsgNothingDrawn = 4, kMsgNoRoom = 7;
constexpr std::int16_t kMsgOrigin = 11, kMsgOriginY = 12, kMsgSteps = 13, kMsgBadStep = 14;
constexpr std::int16_t kMsgXList = 15, kMsgYList = 19, kMsgCounts = 17, kMsgXCount = 20;
constexpr std::int16_t kMsgFirstCorner = 23, kMsgCornerY = 24, kMsgLinesCorner = 25;
constexpr std::int16_t kMsgStepsAre = 62, kMsgOriginIs = 64, kMsgXIs = 65, kMsgCornerIs = 66;
constexpr std::int16_t kMsgSecondCorner = 78;
constexpr std::int16_t kMsgReview = 26, kMsgCounts2 = 27, kMsgReset = 29, kMsgStepPair = 68, kMsgStepX = 74,
                       kMsgStepY = 75;
constexpr int kMaxSteps = 20;

enum GridState { kOrigin = 2, kOriginY, kRegular, kXList, kYList, kFirst, kFirstY, kSecond, kSecondY, kReview, kReset };

struct Grid {
    ElementHandle h;
    GridHeader header;
    float origin[2] = {};
    float xs[kGridMaxSpacings] = {};
    float ys[kGridMaxSpacings] = {};
    bool isNew = true;
    std::int16_t kind = 1;
    bool linesMode = false;
    float corner[2][2] = {};  // container frame
};

void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

std::int16_t& Count(Grid& g, int axis) { return g.header.words[3 + axis]; }

void ShowMenus(const Grid& g) {
    SES_msg_Erase(0);
    const std::int16_t shown = g.header.words[0];
    SES_msg_ShowOnLine(static_cast<std::int16_t>(g.isNew ? shown + 1 : shown + 3), 1);
    SES_msg_ShowOnLine(kMenuDisplay, static_cast<std::int16_t>(g.header.words[1] + 1));
    SES_msg_ShowOnLine(kMenuKind, g.kind);
    SES_msg_ShowOnLine(kMenuLeave, 0);
}

// Reads typed steps into list (all above zero); 0 when none were usable.
std::int16_t ReadSteps(std::int16_t n, float* list) {
    float v[kMaxSteps] = {};
    const std::int16_t count = CON_cmd_ReadReals(n, v);
    if (count == 0) return 0;
    for (int i = 0; i < count; ++i)
        if (!(v[i] > 0)) {
            SES_msg_Show(kMsgBadStep);
            return 0;
        }
    for (int i = 0; i < count && i < kMaxSteps; ++i) list[i] = v[i];
    return count;
}

// A position from a pick or a point element, in the container frame.
bool PickedPoint(std::int16_t cls, const float* placement, float* local) {
    float model[2] = {};
    if (cls == EV_PICK) {
        MS_grid_SnapLocatorPoint(model);
    } else {
        ElementHandle h, located;
        std::int16_t t[2] = {}, lt[2] = {};
        float pos[2] = {};
        MS_input_ResolveLocator(h, t, located, lt, pos);
        if (located.number == 0 || lt[0] != etype::point) return false;
        Status st = 0;
        CON_point_ReferencePoint(located, model, st);
        if (st != 0) return false;
    }
    MS_geom_TransformPoint(2, placement, model, local);
    return true;
}

// Writes the grid, draws it when shown; false after a write failure.
bool StoreGrid(Grid& g) {
    const std::int16_t shown = g.header.words[0];
    std::int16_t drawn = 0;
    if (!g.isNew && shown && g.h.number) DSP_draw_Element(5, 1, g.h, drawn);
    g.header.words[0] = 1;
    Status err = 0;
    MS_grid_Access(4, g.h, g.header, g.origin, g.xs, g.ys, err);
    g.header.words[0] = shown;
    if (err != 0) return false;
    MS_grid_Access(2, g.h, g.header, g.origin, g.xs, g.ys, err);
    MS_cont_CommitOrRollback(1);
    if (shown) {
        drawn = 0;
        CON_cmd_SelectGraphics();
        DSP_draw_Element(5, 0, g.h, drawn);
        if (!drawn) SES_msg_Show(kMsgNothingDrawn);
    }
    g.isNew = false;
    return true;
}

// The extent from the two corners, and the grid lines in lines mode.
bool SetExtent(Grid& g, const float* placement) {
    std::int16_t cells[2][2] = {};
    for (int k = 0; k < 2; ++k) {
        float model[2] = {};
        MS_geom_TransformPoint(1, placement, g.corner[k], model);
        CON_input_KeyedToWorld(1, model, cells[k], g.origin, g.xs, g.ys, Count(g, 0), Count(g, 1));
    }
    const std::int16_t x0 = std::min(cells[0][0], cells[1][0]), x1 = std::max(cells[0][0], cells[1][0]);
    const std::int16_t y0 = std::min(cells[0][1], cells[1][1]), y1 = std::max(cells[0][1], cells[1][1]);
    g.header.words[5] = x0;
    g.header.words[6] = y0;
    g.header.words[7] = x1;
    g.header.words[8] = y1;
    const bool lines = g.linesMode;
    g.linesMode = false;
    if (!lines || x0 >= 10000 || x1 >= 10000 || y0 >= 10000 || y1 >= 10000) return true;
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const auto store = [&](std::int16_t ax, std::int16_t ay, std::int16_t bx, std::int16_t by) {
        float a[2] = {}, b[2] = {}, line[5] = {};
        std::int16_t ca[2] = {ax, ay}, cb[2] = {bx, by};
        CON_input_KeyedToWorld(2, a, ca, g.origin, g.xs, g.ys, Count(g, 0), Count(g, 1));
        CON_input_KeyedToWorld(2, b, cb, g.origin, g.xs, g.ys, Count(g, 0), Count(g, 1));
        Status st = 0;
        MS_geom_LineFromPoints(a, b, line, st);
        if (st != 0) return true;  // an extent without length: no line
        ElementHandle h;
        if (CON_cmd_StoreReals(spec, 5, line, h) != 0) return false;
        std::int16_t drawn = 0;
        CON_cmd_SelectGraphics();
        DSP_draw_Element(5, 0, h, drawn);
        return true;
    };
    for (std::int16_t i = x0; i <= x1; ++i)
        if (!store(i, y0, i, y1)) return false;
    for (std::int16_t j = y0; j <= y1; ++j)
        if (!store(x0, j, x1, j)) return false;
    return true;
}

// The dialogue of one run: the grid, the container's placement, the state
// word and the status to end with.
struct GridRun {
    Grid g;
    float placement[5] = {};
    int state = kOrigin;
    int review = 0;  // the item the review shows: 0 origin, 1 counts, 2.. the steps
    std::int16_t status = 0;
};

enum class Step { carryOn, leave };

// Start: the model's grid, or a new one of one default step per direction
// (room for it reserved first); false when there is no room.
bool StartGrid(GridRun& r) {
    CON_cmd_ReadPlacement(r.placement);
    Grid& g = r.g;
    Status err = 0;
    MS_grid_Access(1, g.h, g.header, g.origin, g.xs, g.ys, err);
    if (err == 0) {
        g.isNew = false;
        g.kind = Count(g, 0) > 1 || Count(g, 1) > 1 ? 2 : 1;
        return true;
    }
    Status room = 0;
    MS_heap_ReserveSpace(1, kGridPayload + 1, room);
    if (room != 0) return false;
    g = Grid{};
    const float step = DEFAULTS.grid_spacing > 0 ? DEFAULTS.grid_spacing : 1.0f;
    g.xs[0] = g.ys[0] = step;
    Count(g, 0) = Count(g, 1) = 1;
    g.header.words[0] = 1;
    g.header.words[2] = 1;
    return true;
}

// The prompt of the state; the mask of its wait.
std::uint16_t Prompt(const GridRun& r) {
    const Grid& g = r.g;
    switch (r.state) {
    case kOrigin: SES_msg_Show(kMsgOrigin); CON_cmd_ShowReals(kMsgOriginIs, 2, g.origin); return 0x7e00;
    case kOriginY: SES_msg_Show(kMsgOriginY); CON_cmd_ShowReals(kMsgXIs, 1, g.origin); return 0x1e00;
    case kRegular: {
        SES_msg_Show(kMsgSteps);
        const float steps[2] = {g.xs[0], g.ys[0]};
        CON_cmd_ShowReals(kMsgStepsAre, 2, steps);
        return 0x1e00;
    }
    case kXList: SES_msg_Show(kMsgXList); return 0x1e00;
    case kYList: SES_msg_Show(kMsgYList); return 0x1e00;
    case kFirst: SES_msg_Show(kMsgFirstCorner); return 0x7e00;
    case kFirstY:
    case kSecondY: SES_msg_Show(kMsgCornerY); return 0x1600;
    // The second corner takes no data too (it switches lines mode on).
    case kSecond: SES_msg_Show(r.g.linesMode ? kMsgLinesCorner : kMsgSecondCorner); return 0x7e00;
    case kReview: {
        // The origin, the counts, then each step of the lists in turn.
        SES_msg_Show(kMsgReview);
        const int i = r.review;
        if (i == 0) {
            CON_cmd_ShowReals(kMsgOriginIs, 2, g.origin);
        } else if (i == 1) {
            const float counts[2] = {static_cast<float>(g.header.words[3]), static_cast<float>(g.header.words[4])};
            CON_cmd_ShowReals(kMsgCounts2, 2, counts);
        } else {
            const int k = i - 2;
            const bool x = k < g.header.words[3], y = k < g.header.words[4];
            const float both[3] = {static_cast<float>(k + 1), x ? g.xs[k] : 0.0f, y ? g.ys[k] : 0.0f};
            if (x && y) CON_cmd_ShowReals(kMsgStepPair, 3, both);
            else if (x) CON_cmd_ShowReals(kMsgStepX, 2, both);
            else {
                const float one[2] = {both[0], both[2]};
                CON_cmd_ShowReals(kMsgStepY, 2, one);
            }
        }
        return 0xe00;
    }
    case kReset: SES_msg_Show(kMsgReset); return 0xe00;
    default: return 0x7e00;
    }
}

// Rewrites the grid's header (its attributes) with the shown flag as given.
void RewriteHeader(Grid& g) {
    Status err = 0;
    MS_grid_Access(2, g.h, g.header, g.origin, g.xs, g.ys, err);
}

// A key of the option's menus: the display mode, the kind, the action
// menu, or leaving the option (status 0).
Step TakeKey(GridRun& r) {
    Grid& g = r.g;
    std::int16_t group = 0, number = 0;
    SES_input_GetLastKey(group, number);
    const bool action = group >= 1 && group <= 4;
    if (group == kMenuLeave) {
        SES_msg_Erase(0);
        r.status = 0;
        return Step::leave;
    }
    if (group == kMenuKind && (number == 1 || number == 2)) {
        g.kind = number;
        if (r.state >= kXList) r.state = kRegular;
        SES_msg_SetHighlight(kMenuKind, number);
    } else if (group == kMenuDisplay && !g.isNew && number >= 1) {
        g.header.words[1] = static_cast<std::int16_t>(number - 1);
        const std::int16_t shown = g.header.words[0];
        g.header.words[0] = 1;
        RewriteHeader(g);
        g.header.words[0] = shown;
        SES_msg_SetHighlight(kMenuDisplay, number);
    } else if (action && number == 1) {
        r.state = kOrigin;
        ShowMenus(g);
    } else if (action && number == 4 && !g.isNew) {
        std::int16_t drawn = 0;
        if (g.header.words[0]) DSP_draw_Element(5, 1, g.h, drawn);
        g.header.words[0] = static_cast<std::int16_t>(!g.header.words[0]);
        RewriteHeader(g);
        if (g.header.words[0]) {
            CON_cmd_SelectGraphics();
            DSP_draw_Element(5, 0, g.h, drawn);
        }
        ShowMenus(g);
    } else if (action && (number == 2 || number == 3) && !g.isNew) {
        r.state = number == 2 ? kReview : kReset;
        r.review = 0;
    } else {
        ShowMenus(g);
    }
    return Step::carryOn;
}

int AfterOrigin(const Grid& g) { return g.kind == 2 ? kXList : kRegular; }

// State 12 confirmed: the grid is erased when shown, its header and origin
// go back to a new grid's (its step lists stay), and it is a new grid again.
void ResetGrid(GridRun& r) {
    Grid& g = r.g;
    std::int16_t drawn = 0;
    if (g.header.words[0] && g.h.number) DSP_draw_Element(5, 1, g.h, drawn);
    const std::int16_t nx = Count(g, 0), ny = Count(g, 1);
    g.header = GridHeader{};
    g.header.words[0] = 1;
    g.header.words[2] = 1;
    Count(g, 0) = nx;
    Count(g, 1) = ny;
    g.origin[0] = g.origin[1] = 0;
    if (g.h.number) RewriteHeader(g);
    g.isNew = true;
    r.state = kOrigin;
    ShowMenus(g);
}

// State 2: the origin (a position, a point element or typed values).
void TakeOrigin(GridRun& r, std::int16_t cls) {
    Grid& g = r.g;
    if (cls == EV_PICK || cls == EV_LOCATOR) {
        if (PickedPoint(cls, r.placement, g.origin)) r.state = AfterOrigin(g);
    } else if (cls == EV_TEXT) {
        float v[2] = {};
        const std::int16_t n = CON_cmd_ReadReals(2, v);
        if (n >= 1) g.origin[0] = v[0];
        if (n == 2) g.origin[1] = v[1];
        if (n >= 1) r.state = n == 1 ? kOriginY : AfterOrigin(g);
    } else if (cls == EV_NODATA) {
        r.state = AfterOrigin(g);
    }
}

// State 3: the origin's y.
void TakeOriginY(GridRun& r, std::int16_t cls) {
    if (cls == EV_TEXT) {
        float v[1] = {};
        if (CON_cmd_ReadReals(1, v) == 0) return;
        r.g.origin[1] = v[0];
    }
    if (cls == EV_TEXT || cls == EV_NODATA) r.state = AfterOrigin(r.g);
}

// State 4: one regular step per direction (one value for both).
void TakeRegular(GridRun& r, std::int16_t cls) {
    Grid& g = r.g;
    if (cls == EV_TEXT) {
        float v[2] = {};
        const std::int16_t n = ReadSteps(2, v);
        if (n == 0) return;
        g.xs[0] = v[0];
        g.ys[0] = n == 2 ? v[1] : v[0];
        Count(g, 0) = Count(g, 1) = 1;
        r.state = kFirst;
    } else if (cls == EV_NODATA) {
        r.state = kFirst;
    }
}

// States 5 and 6: the irregular lists; no data for the y list copies the x list.
void TakeList(GridRun& r, std::int16_t cls) {
    Grid& g = r.g;
    const int axis = r.state == kXList ? 0 : 1;
    if (cls == EV_TEXT) {
        float list[kMaxSteps] = {};
        const std::int16_t n = ReadSteps(kMaxSteps, list);
        if (n == 0) return;
        std::copy(list, list + n, axis == 0 ? g.xs : g.ys);
        Count(g, axis) = n;
    } else if (cls == EV_NODATA && axis == 1) {
        std::copy(g.xs, g.xs + Count(g, 0), g.ys);
        Count(g, 1) = Count(g, 0);
    } else if (cls != EV_NODATA) {
        return;
    }
    const float shown[2] = {static_cast<float>(Count(g, 0)), static_cast<float>(Count(g, 1))};
    CON_cmd_ShowReals(axis == 0 ? kMsgXCount : kMsgCounts, static_cast<std::int16_t>(axis + 1), shown);
    r.state = axis == 0 ? kYList : kFirst;
}

// A write of the grid or its lines that failed: message 7 and the wait for
// a key or a command.
Step Failed(GridRun& r) {
    r.status = CON_cmd_StoreFailure(kMsgNoRoom) == 0 ? 0 : 1;
    return Step::leave;
}

// After the second corner: the extent (and the lines), the grid stored.
Step Extent(GridRun& r) {
    if (!SetExtent(r.g, r.placement) || !StoreGrid(r.g)) return Failed(r);
    r.state = kFirst;
    return Step::carryOn;
}

// States 7 and 9: a corner of the extent. No data at the first stores the
// grid as it stands; at the second it switches lines mode on.
Step TakeCorner(GridRun& r, std::int16_t cls) {
    Grid& g = r.g;
    const int k = r.state == kFirst ? 0 : 1;
    if (cls == EV_PICK || cls == EV_LOCATOR) {
        if (!PickedPoint(cls, r.placement, g.corner[k])) return Step::carryOn;
    } else if (cls == EV_TEXT) {
        float v[2] = {};
        const std::int16_t n = CON_cmd_ReadReals(2, v);
        if (n == 0) return Step::carryOn;
        g.corner[k][0] = v[0];
        if (n == 1) {
            r.state = k == 0 ? kFirstY : kSecondY;
            return Step::carryOn;
        }
        g.corner[k][1] = v[1];
        CON_cmd_ShowReals(kMsgCornerIs, 2, g.corner[k]);
    } else if (cls == EV_NODATA) {
        if (k == 1) g.linesMode = true;
        else if (!StoreGrid(g)) return Failed(r);
        return Step::carryOn;
    } else {
        return Step::carryOn;
    }
    if (k == 1) return Extent(r);
    r.state = kSecond;
    return Step::carryOn;
}

// States 8 and 10: a corner's y.
Step TakeCornerY(GridRun& r, std::int16_t cls) {
    if (cls != EV_TEXT) return Step::carryOn;
    float v[1] = {};
    if (CON_cmd_ReadReals(1, v) == 0) return Step::carryOn;
    const int k = r.state == kFirstY ? 0 : 1;
    r.g.corner[k][1] = v[0];
    if (k == 1) return Extent(r);
    r.state = kSecond;
    return Step::carryOn;
}

}  // namespace

void CON_grid_Define(std::int16_t& status) {
    GridRun r;
    if (!StartGrid(r)) {
        CON_cmd_StoreFailure(kMsgNoRoom);
        status = 1;
        return;
    }
    ShowMenus(r.g);
    for (Step s = Step::carryOn; s == Step::carryOn;) {
        const std::int16_t cls = CON_cmd_Wait(Prompt(r));
        ClearPrompts();
        if (cls == EV_COMMAND) {
            r.status = 1;
            break;
        }
        if (cls == EV_FKEY) {
            s = TakeKey(r);
            continue;
        }
        switch (r.state) {
        case kOrigin: TakeOrigin(r, cls); break;
        case kOriginY: TakeOriginY(r, cls); break;
        case kRegular: TakeRegular(r, cls); break;
        case kXList:
        case kYList: TakeList(r, cls); break;
        case kFirst:
        case kSecond: s = TakeCorner(r, cls); break;
        case kFirstY:
        case kSecondY: s = TakeCornerY(r, cls); break;
        case kReview: {
            // Each no data shows the next item; after the last the origin again.
            const int items = 2 + std::max<int>(0, std::max(Count(r.g, 0), Count(r.g, 1)));
            if (cls == EV_NODATA) r.review = (r.review + 1) % std::min(items, 2 + kGridMaxSpacings);
            break;
        }
        case kReset:
            if (cls == EV_NODATA) ResetGrid(r);
            break;
        default: r.state = kOrigin; break;
        }
    }
    status = r.status;
}
