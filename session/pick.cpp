// session/pick.cpp — the created-elements table, element references of the
// command recorder, position codes, and the cursor marks of the input loop.
#include "session/pick.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/gwl.h"
#include "session/dlg.h"
#include "session/macro.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/rec.h"
#include "store/scan.h"

CreatedElements CREATED;
PointSelectOptions PICKOPTIONS;

namespace {

constexpr std::int16_t kGridType = 2004;
constexpr std::int16_t kNoPosition = 1000;
constexpr std::int16_t kFirstCode = 1001;
constexpr double kCodeSteps = 998.0;  // 1001..1999 spans the element

bool readyDrawn = false;

bool Recording() {
    return InputMode == 1 || (InputMode == 12 && RECORDER.fileHandle > 0);
}

// The chain class of a type, as the scan state names its classes.
int ElementClass(int type) {
    if (type == 1 || type == 991) return 1;
    if (type == 2 || type == 992) return 2;
    if (type == 3 || type == 993) return 3;
    if (type >= 1 && type <= 999) return 4;
    if (type >= 1000 && type <= 1999) return 5;
    if (type >= 2000 && type <= 2999) return 6;
    if (type >= 3000 && type <= 3999) return 7;
    return 0;
}

bool ClassAccepted(int cls) {
    std::uint16_t classes[8] = {};
    std::uint16_t flag = 0, position = 0;
    MS_scan_GetState(classes, flag, position);
    for (std::uint16_t c : classes) {
        if (c == 0) break;
        if (c == 8 || c == cls) return true;
    }
    return false;
}

bool ReadReals(const ElementHandle& h, int n, float* out) {
    std::uint32_t raw[5] = {};
    MS_elem_ReadData(h, n, 0, raw);
    for (int i = 0; i < n; ++i) out[i] = std::bit_cast<float>(raw[i]);
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(out[i])) return false;
    return true;
}

std::int16_t CodeOf(double relative) {
    const double r = std::clamp(relative, 0.0, 1.0);
    auto code = static_cast<std::int16_t>(kFirstCode + std::lround(r * kCodeSteps));
    SES_pick_ClampLineCode(code);
    return code;
}

double RelativeOf(std::int16_t code) { return (code - kFirstCode) / kCodeSteps; }

// The rows of key with a live element number, in table order.
int LiveRowsOfKey(std::int16_t key, int* rows) {
    int n = 0;
    for (int i = 0; i < CREATED.count; ++i)
        if (CREATED.rows[i].key == key && CREATED.rows[i].number != 0) rows[n++] = i;
    return n;
}

}  // namespace

// --- Created-elements table -------------------------------------------------------

std::int16_t SES_pick_AddCreated(std::uint16_t number, std::int16_t key) {
    if (CREATED.count >= CREATED.capacity) {
        auto* end = std::remove_if(CREATED.rows, CREATED.rows + CREATED.count,
                                   [](const CreatedEntry& e) { return e.number == 0; });
        CREATED.count = static_cast<std::int16_t>(end - CREATED.rows);
        if (CREATED.count >= CREATED.capacity) {
            ++CREATED.dropped;
            return 1;
        }
    }
    CREATED.rows[CREATED.count++] = {number, key};
    return 0;
}

void SES_pick_ClearCreated() {
    CREATED.count = 0;
    CREATED.dropped = 0;
}

void SES_pick_ForgetElement(std::uint16_t number) {
    if (number == 0) return;
    for (int i = 0; i < CREATED.count; ++i)
        if (CREATED.rows[i].number == number) CREATED.rows[i].number = 0;
}

// --- References -----------------------------------------------------------------

void SES_pick_ResolveReference(ElementHandle& handle, float point[2], std::int16_t& key,
                               std::int16_t& occurrence, std::int16_t& code, Status& status) {
    status = PICK_FOUND;
    if (Recording()) {
        occurrence = 0;
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(handle, type, subtype, flag, len);
        if (type == 0 || type == kGridType) return;
        int found = -1;
        for (int i = CREATED.count - 1; i >= 0; --i) {
            if (CREATED.rows[i].number == handle.number) {
                found = i;
                break;
            }
        }
        if (found < 0) return;
        key = CREATED.rows[found].key;
        std::int16_t n = 1;
        for (int i = found - 1; i >= 0 && CREATED.rows[i].key == key; --i)
            if (CREATED.rows[i].number != 0) ++n;
        Status s = 0;
        SES_pick_PositionCode(1, handle, type, point, code, s);
        if (s != 0) code = kNoPosition;
        occurrence = n;
        return;
    }
    if (InputMode >= 0) {
        status = PICK_NOT_FOUND;
        return;
    }
    if (occurrence == 0) {
        status = PICK_NO_OCCURRENCE;
        return;
    }
    handle = {};
    status = PICK_NOT_FOUND;
    if (CREATED.count == 0 || code == 99) return;
    static int rows[kCreatedCapacity];
    int n = LiveRowsOfKey(key, rows);
    if (n == 0) n = LiveRowsOfKey(static_cast<std::int16_t>(key - 1), rows);
    if (n == 0) return;
    int occ = occurrence;
    if (occ > n) {
        occ %= n;
        if (occ == 0) occ = n;
    }
    if (occ < 1) occ = 1;
    for (int i = occ - 1; i < n; ++i) {
        const ElementHandle h{CURMODEL.workRow, CREATED.rows[rows[i]].number};
        Status err = 0;
        MS_elem_CheckHandle(h, err);
        if (err != 0) continue;
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, subtype, flag, len);
        if (!ClassAccepted(ElementClass(type))) {
            status = PICK_CLASS_REFUSED;
            return;
        }
        Status s = 0;
        SES_pick_PositionCode(2, h, type, point, code, s);
        handle = h;
        status = PICK_FOUND;
        return;
    }
}

void SES_pick_PositionCode(std::int32_t mode, const ElementHandle& handle, std::int16_t type,
                           float point[2], std::int16_t& code, Status& status) {
    status = 0;
    float p[5] = {};
    if (type == 2) {
        // {nx, ny, c, t0, t1}: the point at t is c (nx, ny) + t (ny, -nx).
        if (!ReadReals(handle, 5, p) || p[4] == p[3]) {
            status = 2;
            return;
        }
        if (mode == 1) {
            const double t = p[1] * point[0] - p[0] * point[1];
            code = CodeOf((t - p[3]) / (p[4] - p[3]));
        } else {
            const double t = p[3] + RelativeOf(code) * (p[4] - p[3]);
            point[0] = static_cast<float>(p[2] * p[0] + t * p[1]);
            point[1] = static_cast<float>(p[2] * p[1] - t * p[0]);
        }
        return;
    }
    if (type == 3) {
        // {cx, cy, r, a0, a1}; a full circle runs from 0 to 2 pi.
        if (!ReadReals(handle, 5, p) || p[2] <= 0) {
            status = 2;
            return;
        }
        constexpr double kTwoPi = 2 * std::numbers::pi;
        double span = p[4] - p[3];
        if (span <= 0) span += kTwoPi;
        if (mode == 1) {
            double a = std::atan2(point[1] - p[1], point[0] - p[0]);
            if (a < 0) a += kTwoPi;
            // fmod, not repeated steps of 2 pi: a huge stored start angle
            // would never be brought into range by adding.
            double rel = std::fmod(a - p[3], kTwoPi);
            if (rel < 0) rel += kTwoPi;
            code = CodeOf(rel / span);
        } else {
            const double a = p[3] + RelativeOf(code) * span;
            point[0] = static_cast<float>(p[0] + p[2] * std::cos(a));
            point[1] = static_cast<float>(p[1] + p[2] * std::sin(a));
        }
        return;
    }
    if (mode == 1) {
        code = kNoPosition;
    } else if (type == 1 && ReadReals(handle, 2, p)) {
        point[0] = p[0];
        point[1] = p[1];
    }
}

void SES_pick_ClampLineCode(std::int16_t& code) {
    if (code <= 1000 || code > 2100) code = 1001;
    else if (code >= 2000) code = 1999;
    else if (code == 1499 || code == 1500) code = 1498;
}

// --- Options and marks -------------------------------------------------------------

void SES_pick_ResetOptions() { PICKOPTIONS = {}; }

void SES_pick_SetInputCursor() { SES_dlg_SetCursor(1); }

void SES_pick_SetCursorMode() {
    SES_dlg_SetCursor(0);
    if (readyDrawn) return;
    readyDrawn = true;
    GW_ready_Show(0.87f, 0.97f, -0.5f, 0.9f);
}

void SES_pick_EmptyHook() {}

void SES_pick_Reset() {
    SES_pick_ClearCreated();
    CREATED.capacity = kCreatedCapacity;
    PICKOPTIONS = {};
    readyDrawn = false;
}
