// Command 1, option 2: point elements along a chain of up to 20 connected
// lines, arcs, curves and polylines, a given number of equal divisions or
// at a given spacing, between a start point and an end point picked on the
// chain; optionally each with an instance of a chosen container.
#include "commands/construct/chain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "commands/construct/cmd.h"
#include "commands/construct/point.h"
#include "commands/construct/pts.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/tol.h"

ChainPointBlock CONCHAIN;

void CON_chain_Reset() { CONCHAIN = {}; }

namespace {

// Messages of section 1.
constexpr std::int16_t kMsgTooMany = 5;
constexpr std::int16_t kMsgFailed = 6;
constexpr std::int16_t kMsgNoRoom = 7;
constexpr std::int16_t kMenuChain = 8;
constexpr std::int16_t kMsgContainer = 18;
constexpr std::int16_t kMsgFactorTitle = 35;
constexpr std::int16_t kMsgFactorPrompt = 36;
constexpr std::int16_t kMsgFactor = 37;
constexpr std::int16_t kMsgShownContainer = 38;
constexpr std::int16_t kMsgCountPrompt = 39;
constexpr std::int16_t kMsgCount = 40;
constexpr std::int16_t kMsgNextCounted = 41;
constexpr std::int16_t kMsgFullCounted = 42;
constexpr std::int16_t kMsgNext = 43;
constexpr std::int16_t kMsgFull = 45;
constexpr std::int16_t kMsgEndPosition = 47;
constexpr std::int16_t kMsgUnknownName = 50;
constexpr std::int16_t kMsgAccept = 51;
constexpr std::int16_t kMsgSpacingSmall = 55;
constexpr std::int16_t kMsgCurveEnded = 56;
constexpr std::int16_t kMsgFirst = 59;
constexpr std::int16_t kMsgNoFactor = 60;
constexpr std::int16_t kMsgSpacing = 73;
constexpr std::int16_t kMsgCountTyped = 77;

constexpr std::int16_t kMaxCount = 999;
constexpr int kMaxMembers = 20;

// Chain classes and wait masks of the dialogue.
constexpr std::uint16_t kFirstMask = 0x4600;
constexpr std::uint16_t kAnyMask = 0x7e00;
constexpr std::uint16_t kEndPositionMask = 0x2600;
constexpr std::uint16_t kResultMask = 0x0600;
constexpr std::uint16_t kAcceptMask = 0x4e00;
constexpr std::uint16_t kContainerMask = 0x1e00;
constexpr std::uint16_t kFactorMask = 0x5e00;

bool Usable(std::int16_t type) { return type == etype::line || type == etype::circle || type == etype::conic ||
                                        type == etype::curve16 || type == etype::polyline; }

struct Member {
    ElementHandle h;
    std::int16_t type = 0;
    float start[2] = {}, end[2] = {};  // the element's own ends
    bool forward = true;               // the chain runs from its start to its end
    const float* From() const { return forward ? start : end; }
    const float* To() const { return forward ? end : start; }
};

bool Near(const float* a, const float* b) {
    return std::fabs(a[0] - b[0]) <= DistanceTolerance && std::fabs(a[1] - b[1]) <= DistanceTolerance;
}

// The chain being built and where the dialogue stands.
struct Chain {
    std::array<Member, kMaxMembers> members{};
    int n = 0;
    bool counted = false;
    bool typedCount = false;
    float startPoint[2] = {}, endPoint[2] = {};
    bool hasEnd = false;
    float towards[2] = {};  // the position giving the way from the start on a single member
    bool hasTowards = false;

    void Abandon() {
        for (int i = 0; i < n; ++i) MS_elem_SetMarkFlag(1, members[static_cast<std::size_t>(i)].h);
        n = 0;
        counted = typedCount = hasEnd = hasTowards = false;
    }
    bool Holds(const ElementHandle& h) const {
        for (int i = 0; i < n; ++i)
            if (members[static_cast<std::size_t>(i)].h == h) return true;
        return false;
    }
    const float* FreeEnd() const { return members[static_cast<std::size_t>(n - 1)].To(); }
};

bool ReadEnds(const ElementHandle& h, Member& m) {
    float ts[2] = {}, te[2] = {};
    Status st = 0;
    MS_geom_GetEndGeometry(h, m.start, m.end, ts, te, st);
    return st == 0;
}

// A point put onto member h: a temporary point element crossed with it.
bool OntoMember(const ElementHandle& h, const float* at, float* out) {
    std::int16_t spec[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    ElementHandle temp;
    if (CON_cmd_StoreReals(spec, 2, at, temp) != 0) return false;
    Status st = 0;
    float p[2] = {at[0], at[1]};
    MS_geom_IntersectElements(temp, h, at, at, p, st);
    Status d = 0;
    MS_elem_DeleteElement(temp, d);
    if (st != 0) return false;
    out[0] = p[0];
    out[1] = p[1];
    return true;
}

// The stretch of member m from a to b, the way the chain runs.
bool MemberStretch(const Member& m, const float* a, const float* b, PtsStretch& s) {
    if (m.type == etype::circle) {
        std::uint32_t w[5] = {};
        MS_elem_ReadData(m.h, 5, 0, w);
        float c[5] = {};
        std::memcpy(c, w, sizeof c);
        constexpr double turn = 2 * std::numbers::pi;
        const auto angle = [&](const float* p) {
            double x = std::atan2(static_cast<double>(p[1]) - c[1], static_cast<double>(p[0]) - c[0]);
            return x < 0 ? x + turn : x;
        };
        const double from = angle(a), to = angle(b);
        double span = m.forward ? to - from : from - to;
        while (span < 0) span += turn;
        s = {};
        s.length = static_cast<float>(c[2] * span);
        s.start = static_cast<float>(from);
        s.direction = m.forward ? 1 : -1;
        s.closed = 1;
        return true;
    }
    Status st = 1;
    CON_pts_Interval(m.h, m.type, a, b, b, s, st);
    return st == 0;
}

// Resolves the locator event: the element picked (its handle and type).
bool Located(ElementHandle& h, std::int16_t& type, float* pos) {
    ElementHandle top, picked;
    std::int16_t t[2] = {}, lt[2] = {};
    MS_input_ResolveLocator(top, t, picked, lt, pos);
    if (picked.number == 0) return false;
    MS_msg_ShowElementType(picked);
    h = picked;
    type = lt[0];
    return true;
}

void ShowNumbers(std::int16_t msg, std::initializer_list<float> values) {
    const std::vector<float> v(values);
    CON_cmd_ShowReals(msg, static_cast<std::int16_t>(v.size()), v.data());
}

class Dialogue {
public:
    explicit Dialogue(std::int16_t& status) : status_(status) {}
    void Run();

private:
    // Each step returns the class of the event it leaves to the first step
    // (0 to prompt there again).
    std::int16_t FirstElement(std::int16_t cls);
    std::int16_t CountOrStart();
    std::int16_t MembersAndEnd();
    std::int16_t Place();
    std::int16_t ChooseContainer();
    bool Key(std::int16_t cls);  // true when the dialogue ends

    std::int16_t& status_;
    Chain chain_;
    float placement_[5] = {0, 0, 1, 0, 1};
};

bool Dialogue::Key(std::int16_t cls) {
    chain_.Abandon();
    if (cls != EV_FKEY) {
        status_ = 1;
        return true;
    }
    std::int16_t group = 0, number = 0;
    SES_input_GetLastKey(group, number);
    if (group != kMenuChain) {
        status_ = 0;
        return true;
    }
    SES_msg_SetHighlight(kMenuChain, number);
    if (number != 2) CONCHAIN.factor = 0;
    CONCHAIN.container = number == 2 ? CONCHAIN.container : 0;
    return false;
}

void Dialogue::Run() {
    CON_cmd_ReadPlacement(placement_);
    SES_msg_ShowOnLine(kMenuChain, 1);
    std::int16_t pending = 0;
    for (;;) {
        std::int16_t cls = pending;
        pending = 0;
        if (cls == 0) {
            SES_msg_Show(kMsgFirst);
            MS_scan_SetClasses(2, 3, 4, 0, 0, 0, 0, 0, 0);
            CONCHAIN.state = 1010;
            cls = CON_cmd_Wait(kFirstMask);
            SES_msg_ClearLine(2);
        }
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            if (Key(cls)) return;
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            if (number == 2) pending = ChooseContainer();
            continue;
        }
        if (cls != EV_LOCATOR) continue;
        pending = FirstElement(cls);
    }
}

std::int16_t Dialogue::FirstElement(std::int16_t) {
    ElementHandle h;
    std::int16_t type = 0;
    float pos[2] = {};
    if (!Located(h, type, pos) || !Usable(type)) return 0;
    Member m;
    m.h = h;
    m.type = type;
    if (!ReadEnds(h, m)) {
        SES_msg_Show(kMsgFailed);
        return 0;
    }
    MS_elem_SetMarkFlag(2, h);
    chain_.members[0] = m;
    chain_.n = 1;
    return CountOrStart();
}

std::int16_t Dialogue::CountOrStart() {
    auto& b = CONCHAIN;
    for (;;) {
        if (chain_.typedCount) ShowNumbers(kMsgCountTyped, {static_cast<float>(b.count)});
        else ShowNumbers(kMsgCountPrompt, {static_cast<float>(b.count)});
        MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
        const std::int16_t cls = CON_cmd_Wait(kAnyMask);
        SES_msg_ClearLine(2);
        switch (cls) {
        case EV_TEXT: {
            std::int16_t v[1] = {};
            std::int16_t count = 0, end = 0;
            SES_num_ReadIntegers(1, count, v, end);
            if (end == 1 || count < 1 || v[0] < 1) continue;
            if (v[0] > kMaxCount) {
                SES_msg_Show(kMsgTooMany);
                b.count = kMaxCount;
                chain_.Abandon();
                return 0;
            }
            b.count = v[0];
            chain_.counted = chain_.typedCount = true;
            ShowNumbers(kMsgCount, {static_cast<float>(b.count)});
            continue;
        }
        case EV_NODATA:
            if (chain_.counted) {
                // The divisions run over the whole element.
                const Member& m = chain_.members[0];
                std::copy(m.start, m.start + 2, chain_.startPoint);
                std::copy(m.end, m.end + 2, chain_.endPoint);
                chain_.hasEnd = true;
                return Place();
            }
            if (b.count >= 1 && b.count <= kMaxCount) {
                chain_.counted = true;
                ShowNumbers(kMsgCount, {static_cast<float>(b.count)});
            }
            continue;
        case EV_PICK:
        case EV_LOCATOR: {
            float at[2] = {};
            if (cls == EV_PICK) {
                MS_grid_SnapLocatorPoint(at);
            } else {
                ElementHandle h;
                std::int16_t type = 0;
                if (!Located(h, type, at) || type != etype::point) continue;
                std::uint32_t w[2] = {};
                MS_elem_ReadData(h, 2, 0, w);
                std::memcpy(at, w, sizeof at);
            }
            if (!OntoMember(chain_.members[0].h, at, chain_.startPoint)) {
                SES_msg_Show(kMsgFailed);
                chain_.Abandon();
                return 0;
            }
            return MembersAndEnd();
        }
        default: chain_.Abandon(); return cls;
        }
    }
}

std::int16_t Dialogue::MembersAndEnd() {
    auto& b = CONCHAIN;
    for (;;) {
        const float next = static_cast<float>(chain_.n + 1);
        b.state = chain_.counted ? 3000 : 3010;
        if (chain_.counted) {
            if (chain_.n < kMaxMembers) ShowNumbers(kMsgNextCounted, {b.spacing, next});
            else ShowNumbers(kMsgFullCounted, {b.spacing});
        } else {
            if (chain_.n < kMaxMembers) ShowNumbers(kMsgNext, {next});
            else SES_msg_Show(kMsgFull);
        }
        MS_scan_SetClasses(1, 2, 3, 4, 0, 0, 0, 0, 0);
        const std::int16_t cls = CON_cmd_Wait(kAnyMask);
        SES_msg_ClearLine(2);
        if (cls == EV_LOCATOR || cls == EV_PICK) {
            float at[2] = {};
            ElementHandle h;
            std::int16_t type = 0;
            if (cls == EV_LOCATOR) {
                if (!Located(h, type, at)) continue;
                if (type != etype::point) {
                    if (!Usable(type) || chain_.Holds(h) || chain_.n >= kMaxMembers) continue;
                    Member m;
                    m.h = h;
                    m.type = type;
                    bool joined = ReadEnds(h, m);
                    if (joined) {
                        Member& last = chain_.members[static_cast<std::size_t>(chain_.n - 1)];
                        // The second member also settles which way the first one runs.
                        const bool settle = chain_.n == 1;
                        const float* freeEnds[2] = {last.To(), last.From()};
                        joined = false;
                        for (int e = 0; e < (settle ? 2 : 1) && !joined; ++e) {
                            if (Near(m.start, freeEnds[e])) m.forward = true, joined = true;
                            else if (Near(m.end, freeEnds[e])) m.forward = false, joined = true;
                            if (joined && e == 1) last.forward = !last.forward;
                        }
                    }
                    if (!joined) {
                        SES_msg_Show(kMsgFailed);
                        chain_.Abandon();
                        return 0;
                    }
                    MS_elem_SetMarkFlag(2, h);
                    chain_.members[static_cast<std::size_t>(chain_.n++)] = m;
                    continue;
                }
                std::uint32_t w[2] = {};
                MS_elem_ReadData(h, 2, 0, w);
                std::memcpy(at, w, sizeof at);
            } else {
                MS_grid_SnapLocatorPoint(at);
            }
            if (!OntoMember(chain_.members[static_cast<std::size_t>(chain_.n - 1)].h, at, chain_.endPoint)) {
                SES_msg_Show(kMsgFailed);
                chain_.Abandon();
                return 0;
            }
            chain_.hasEnd = true;
            return Place();
        }
        if (cls == EV_TEXT && chain_.counted) {
            float v[1] = {};
            if (CON_cmd_ReadReals(1, v) == 1 && v[0] != 0) b.spacing = std::fabs(v[0]);
            continue;
        }
        if (cls == EV_NODATA && chain_.counted) {
            if (!(b.spacing > 0)) {
                SES_msg_Show(kMsgSpacingSmall);
                continue;
            }
            if (chain_.n == 1) {
                // A single member: a position says which way from the start.
                SES_msg_Show(kMsgEndPosition);
                const std::int16_t c2 = CON_cmd_Wait(kEndPositionMask);
                SES_msg_ClearLine(2);
                if (c2 != EV_PICK) {
                    chain_.Abandon();
                    return c2;
                }
                float at[2] = {};
                MS_grid_SnapLocatorPoint(at);
                if (!OntoMember(chain_.members[0].h, at, chain_.towards)) {
                    SES_msg_Show(kMsgFailed);
                    chain_.Abandon();
                    return 0;
                }
                chain_.hasTowards = true;
            }
            chain_.hasEnd = false;
            return Place();
        }
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            chain_.Abandon();
            return cls;
        }
    }
}

std::int16_t Dialogue::Place() {
    auto& b = CONCHAIN;
    const float scale = placement_[4] != 0 ? std::fabs(placement_[4]) : 1.0f;
    // The stretch of each member between the chain's start and end.
    const int n = chain_.n;
    std::array<PtsStretch, kMaxMembers> parts{};
    double total = 0;
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
        Member& m = chain_.members[static_cast<std::size_t>(i)];
        const float* from = i == 0 ? chain_.startPoint : m.From();
        const float* to = m.To();
        if (i == n - 1 && chain_.hasEnd) to = chain_.endPoint;
        if (n == 1 && chain_.hasTowards) {
            // Without an end the points run towards the element's end on
            // the side indicated.
            PtsStretch probe, toStart, toEnd;
            Status a = 1, bs = 1, be = 1;
            CON_pts_Interval(m.h, m.type, from, chain_.towards, chain_.towards, probe, a);
            CON_pts_Interval(m.h, m.type, from, m.start, m.start, toStart, bs);
            CON_pts_Interval(m.h, m.type, from, m.end, m.end, toEnd, be);
            to = be == 0 && toEnd.direction == probe.direction ? m.end : m.start;
            if (m.type == etype::circle) to = chain_.towards;
        }
        if (n == 1 && (chain_.hasEnd || chain_.hasTowards)) {
            ok = [&] {
                Status st = 1;
                if (m.type == etype::circle) {
                    // A single arc runs the way that stays on it: from its
                    // start angle on, the farther pick comes second.
                    std::uint32_t w[5] = {};
                    MS_elem_ReadData(m.h, 5, 0, w);
                    float c[5] = {};
                    std::memcpy(c, w, sizeof c);
                    constexpr double turn = 2 * std::numbers::pi;
                    const auto rel = [&](const float* p) {
                        const double a = std::atan2(static_cast<double>(p[1]) - c[1], static_cast<double>(p[0]) - c[0]);
                        return std::fmod(std::fmod(a - c[3], turn) + 2 * turn, turn);
                    };
                    m.forward = rel(to) >= rel(from);
                    return MemberStretch(m, from, to, parts[0]);
                }
                CON_pts_Interval(m.h, m.type, from, to, to, parts[0], st);
                return st == 0;
            }();
        } else {
            ok = MemberStretch(m, from, to, parts[static_cast<std::size_t>(i)]);
        }
        total += parts[static_cast<std::size_t>(i)].length;
    }
    if (!ok) {
        SES_msg_Show(kMsgFailed);
        chain_.Abandon();
        return 0;
    }
    double spacing = 0;
    double length = total;
    if (chain_.hasEnd) {
        int divisions = b.count;
        if (!chain_.counted) {
            const double model = b.spacing * scale;
            const double q = model > 0 ? std::round(total / model) : 0;
            if (!(q >= 1)) {
                SES_msg_Show(kMsgFailed);
                chain_.Abandon();
                return 0;
            }
            if (q > kMaxCount) {
                SES_msg_Show(kMsgTooMany);
                b.count = kMaxCount;
                chain_.Abandon();
                return 0;
            }
            divisions = static_cast<int>(q);
        }
        spacing = total / std::max(divisions, 1);
        b.spacing = static_cast<float>(spacing / scale);
    } else {
        spacing = b.spacing * scale;
        length = b.count * spacing;
    }
    // Member by member, each taking the rest of the spacing left by the one
    // before it; a stretch of no length (a start at a member's end) has none.
    Status st = 0;
    double next = 0;  // distance of the next point from the current member's start
    double left = length;
    for (int i = 0; i < n && st == 0 && left >= -DistanceTolerance; ++i) {
        PtsStretch s = parts[static_cast<std::size_t>(i)];
        const double full = s.length;
        s.length = static_cast<float>(std::min<double>(full, left));
        float spOut = 0, last = -1;
        CON_pts_PlaceAlongFrom(b.container, b.factor, chain_.members[static_cast<std::size_t>(i)].h,
                               chain_.members[static_cast<std::size_t>(i)].type, s, static_cast<float>(spacing),
                               static_cast<float>(next), spOut, last, st);
        next = (last >= 0 ? last + spacing : next) - full;
        left -= full;
    }
    chain_.Abandon();
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(3, 0, ElementHandle{}, drawn);
    if (st == 1) {
        SES_msg_Show(kMsgFailed);
        MS_cont_CommitOrRollback(0);
        return 0;
    }
    if (st != 0) {
        SES_msg_Show(st == 2 ? kMsgSpacingSmall : st == 3 ? kMsgCurveEnded : kMsgNoRoom);
        const std::int16_t cls = CON_cmd_Wait(kResultMask);
        MS_cont_CommitOrRollback(1);
        return cls;
    }
    ShowNumbers(kMsgSpacing, {b.spacing});
    SES_msg_Show(kMsgAccept);
    MS_scan_SetClasses(2, 3, 4, 0, 0, 0, 0, 0, 0);
    bool hidden = false;
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kAcceptMask);
        SES_msg_ClearLine(2);
        if (cls == EV_NODATA) {
            DSP_draw_ShowHide(hidden ? 1 : 2, ElementHandle{});
            hidden = !hidden;
            continue;
        }
        if (hidden) DSP_draw_ShowHide(3, ElementHandle{});
        MS_cont_CommitOrRollback(1);
        SES_msg_ClearLine(3);
        return cls;
    }
}

std::int16_t Dialogue::ChooseContainer() {
    auto& b = CONCHAIN;
    SES_msg_Show(kMsgContainer);
    std::int16_t slot = -1;
    ElementHandle shown;
    Status err = 0;
    MS_elem_GetListedContainer(slot, shown, err);
    if (err != 0) shown = {};
    for (;;) {
        if (shown.number != 0) {
            char name[8] = {};
            Status ne = 0;
            MS_elem_GetContainerName(shown, name, ne);
            char fields[42] = {};
            std::snprintf(fields, 21, "%d", slot);
            std::memcpy(fields + 21, name, sizeof name);
            MS_msg_ShowMessageStrings(kMsgShownContainer, 2, fields);
        }
        const std::int16_t cls = CON_cmd_Wait(kContainerMask);
        SES_msg_ClearLine(2);
        if (cls == EV_TEXT) {
            // The name: the typed text up to 8 characters, blank-filled.
            char name[8];
            std::fill(std::begin(name), std::end(name), ' ');
            const auto* text = reinterpret_cast<const char*>(INPEVT.text);
            const int len = std::clamp<int>(INPEVT.textLength, 0, static_cast<int>(sizeof INPEVT.text));
            int k = 0;
            for (int i = 0; i < len && k < 8 && text[i] != '\0'; ++i) {
                if (k == 0 && text[i] == ' ') continue;
                name[k++] = text[i];
            }
            while (k > 0 && name[k - 1] == ' ') --k;
            ElementHandle found;
            std::int16_t foundSlot = -1;
            MS_elem_FindContainerByName(name, found, foundSlot);
            if (foundSlot < 0 || found.number == 0) {
                SES_msg_Show(kMsgUnknownName);
                continue;
            }
            shown = found;
            slot = foundSlot;
        } else if (cls != EV_NODATA) {
            return cls;
        }
        if (shown.number == 0) {
            SES_msg_Show(kMsgUnknownName);
            continue;
        }
        break;
    }
    b.container = slot;
    SES_msg_Show(kMsgFactorTitle);
    ShowNumbers(kMsgFactor, {1.0f});
    for (;;) {
        SES_msg_Show(kMsgFactorPrompt);
        b.state = 1510;
        const std::int16_t cls = CON_cmd_Wait(kFactorMask);
        SES_msg_ClearLine(2);
        if (cls == EV_TEXT) {
            float v[1] = {};
            if (CON_cmd_ReadReals(1, v) != 1 || v[0] == 0) continue;
            ShowNumbers(kMsgFactor, {v[0]});
            b.factor = placement_[4] * v[0];
            return 0;
        }
        if (cls == EV_NODATA) {
            SES_msg_Show(kMsgNoFactor);
            b.factor = 0;
            return 0;
        }
        return cls;
    }
}

}  // namespace

void CON_point_AlongChain(std::int16_t& status) {
    status = 0;
    Dialogue d(status);
    d.Run();
}
