// The input layer of the dimensioning command: the kind words and the wait
// that announces a kind changed behind the command's back, the point a
// picked element gives, the typed precision settings and their display, and
// the container's placement.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimx.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/adim.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/geom.h"
#include "store/heap.h"
#include "store/input.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "defaults/status.h"

// WaitInput compares the kind in DIMSETTINGS with both words here, announced and lastSet; a kind
// equal to neither counts as changed by something other than the command.
DimensionKindWords DIMKIND;
// Written by ANN_dim_PickPoint when a dimension of subtype 7 or 8 is picked and its radius can be
// read. Other picks leave the previous value standing until ANN_dim_ResetInput, so a nonzero value
// need not belong to the latest pick.
float PickedArcRadius = 0.0f;

namespace {

// Room a new dimension needs before the command waits: directory entries
// and data dwords (30 words).
constexpr int kRoomEntries = 6;
constexpr int kRoomDwords = 15;
constexpr std::uint16_t kCommandSelectionOnly = 0x0200;
constexpr std::int16_t kMessageRefused = 97;
constexpr std::int16_t kMessageNoRoom = 98;
// The dimension classes (MS_dim_SubtypeClass1) that measure to the end of
// their member: a pick takes that end instead of the text position.
constexpr std::int16_t kMeasuresToEnd = 8;
// The two integer forms of a displayed precision: narrow and wide (a width
// of 10 or more).
constexpr const char* kNarrowInteger = "%d";
constexpr const char* kWideInteger = "%5d";

// The range depends on the format, so the same number can pass or fail: a plain 0 is valid in
// format 0, while "/0" is refused because formats 1 and 2 start at 1.
bool ValidPrecision(std::int16_t format, std::int16_t value) {
    switch (format) {
    case 0:
    case 4: return value >= 0 && value <= 8;
    case 1:
    case 2: return value >= 1 && value <= 10000;
    case 3: return value >= 0 && value <= 3;
    default: return false;
    }
}

// The format a mark character gives, or -1 when it is no mark of the kind.
std::int16_t MarkFormat(std::int16_t kind, std::uint8_t c) {
    if (kind == 2) return c == '-' ? 3 : -1;
    if (c == '\\') return 2;
    if (c == '/' || c == '-') return 1;
    return -1;
}

// Closes the gap and ends the text with a zero byte in the place that falls free, so nothing is
// written beyond the old length.
void RemoveAt(std::int32_t& length, std::uint8_t* text, std::int32_t at) {
    if (at < 0 || at >= length) return;
    std::memmove(text + at, text + at + 1, static_cast<std::size_t>(length - at - 1));
    --length;
    text[length] = '\0';
}

// The length of the current event's text as the readers take it.
std::int32_t EventLength() {
    // The lower bound matters as much as the upper: a negative length would become a huge size in
    // the memchr of the splitter.
    return std::clamp<std::int32_t>(INPEVT.textLength, 0, static_cast<std::int32_t>(kEventTextBytes) - 2);
}

// Shared front of both precision readers. Status 0 means that n numbers were read; -1 means
// refused with the message shown here; another value is the number reader's own end code, passed
// on without a message from here.
void Read(std::int16_t kind, std::int16_t count, std::int16_t& format1, std::int16_t& format2, std::int16_t& n,
          std::int16_t values[2], Status& status) {
    std::int32_t length = EventLength();
    std::int16_t found = 0;
    ANN_dim_SplitPrecisionText(count, kind, length, INPEVT.text, format1, format2, found);
    // The number reader gets no text argument, so the event must carry the shortened length once
    // the format marks have been cut out of its text.
    INPEVT.textLength = length;
    n = 0;
    if (found == 0) {
        status = -1;
        SES_msg_Show(kMessageRefused);
        return;
    }
    std::int16_t end = 0;
    SES_num_ReadIntegers(found, n, values, end);
    if (end != 0) {
        status = end;
        return;
    }
    if (n <= 0) {
        status = -1;
        SES_msg_Show(kMessageRefused);
        return;
    }
    status = 0;
}

}  // namespace

void ANN_dim_ResetInput() {
    DIMKIND = DimensionKindWords{};
    PickedArcRadius = 0.0f;
}

std::int16_t ANN_dim_KindNameMessage(std::int16_t kind) {
    switch (kind) {
    case 1: return 161;
    case 2: return 160;
    case 3: return 254;
    case 5: return 255;
    case 6: return 314;
    default: return 0;
    }
}

// On entry, event may hold one of three request codes that act on the kind words and return
// without waiting. A caller that wants input must therefore set event to 0 first, as the modify
// step does before its calls.
void ANN_dim_WaitInput(std::uint16_t mask, std::int16_t& event) {
    std::int16_t& kind = DIMSETTINGS.kind;
    if (event == kDimKindSave) {
        DIMKIND.announced = DIMKIND.lastSet = kind;
        return;
    }
    if (event == kDimKindSet) {
        // For this request mask carries the new kind, not an event mask. The announced word stays
        // as it was, which is what lets a later restore request bring the saved kind back.
        kind = DIMKIND.lastSet = static_cast<std::int16_t>(mask);
        return;
    }
    if (event == kDimKindRestore) {
        kind = DIMKIND.lastSet = DIMKIND.announced;
        return;
    }
    Status room = 0;
    // Room is checked before the operator is asked for anything. When it is short, the wait is
    // narrowed to a command selection, so no point or value is accepted for a dimension that could
    // not be stored.
    MS_heap_ReserveSpace(kRoomEntries, kRoomDwords, room);
    if (room != 0) {
        SES_msg_Show(kMessageNoRoom);
        SES_input_Wait(kCommandSelectionOnly, event);
        if (event == SES_EVENT_ENDED) event = EV_COMMAND;
        return;
    }
    SES_input_Wait(mask, event);
    // Input that has ended ends the command as a command selection does:
    // every step of the dimensions goes back on it, none waits again.
    if (event == SES_EVENT_ENDED) {
        event = EV_COMMAND;
        return;
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    // Example: kind 1 was saved and the settings now say 3. That matches neither word, so the
    // refusal and message 254 appear, event 6 replaces what was entered, and announced becomes 3.
    // The next wait finds the kind equal to announced and lets its input through.
    if (kind != DIMKIND.announced && kind != DIMKIND.lastSet) {
        SES_msg_Show(kMessageRefused);
        if (const std::int16_t name = ANN_dim_KindNameMessage(kind); name != 0) SES_msg_Show(name);
        event = 6;
        DIMKIND.announced = kind;
    }
}

// Asks for one member at a time until an empty handle comes back, with 512 as the upper limit. If
// several members fit, the last one wins; a part that is not found stays an empty handle with
// number 0.
void ANN_dim_FindMembers(const ElementHandle& dim, ElementHandle& line, ElementHandle& note) {
    line = ElementHandle{};
    note = ElementHandle{};
    for (int i = 0; i < 512; ++i) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(dim, 1, i, m);
        if (m[0].number == 0) break;
        const dimx::Info e = dimx::info(m[0]);
        if ((e.type == etype::line || e.type == etype::circle) && e.subtype == 1) line = m[0];
        else if (e.type == etype::note) note = m[0];
    }
}

void ANN_dim_PickPoint(ElementHandle& h, std::int16_t type[2], ElementHandle& located, std::int16_t locatedType[2],
                       float point[2]) {
    // The locator's point is the fallback: the branches below replace it only after a successful
    // read, so point keeps this value when a member is missing or unreadable.
    MS_input_ResolveLocator(h, type, located, locatedType, point);
    float p[2];
    if (locatedType[0] == etype::point) {
        if (dimx::reals(located, 0, 2, p)) std::copy(p, p + 2, point);
    } else if (MS_elem_IsTypeInClass(3, type[0]) != 0) {
        ElementHandle line, note;
        ANN_dim_FindMembers(h, line, note);
        float r = 0;
        if ((type[1] == 7 || type[1] == 8) && dimx::reals(line, 2, 1, &r)) PickedArcRadius = r;
        if (MS_dim_SubtypeClass1(1, type[0], type[1]) == kMeasuresToEnd) {
            float s[2], e[2], ts[2], te[2];
            // Starting at 1 makes a missing line member count as a failed read, since the geometry
            // call is then skipped.
            Status st = 1;
            if (line.number != 0) MS_geom_GetEndGeometry(line, s, e, ts, te, st);
            if (st == 0) std::copy(e, e + 2, point);
        } else if (dimx::reals(note, 2, 2, p)) {
            std::copy(p, p + 2, point);
        }
    }
    MS_msg_ShowElementType(h);
}

// Cuts the format marks out of the text and reports how many numbers to read. With count 2 and
// kind 1, the text "/64", separator, "-32" becomes "64", separator, "32", with both formats 1 and
// found 2. A number without a mark keeps the default format, 4 for kind 2 and otherwise 0.
void ANN_dim_SplitPrecisionText(std::int16_t count, std::int16_t kind, std::int32_t& length, std::uint8_t* text,
                                std::int16_t& format1, std::int16_t& format2, std::int16_t& found) {
    format1 = format2 = kind == 2 ? 4 : 0;
    std::int32_t chars = length;
    while (chars > 0 && text[chars - 1] == ' ') --chars;
    found = chars > 0 ? 1 : 0;
    if (found == 0) return;
    if (const std::int16_t f = MarkFormat(kind, text[0]); f >= 0) {
        format1 = f;
        RemoveAt(length, text, 0);
    }
    if (count != 2) return;
    // The search comes after the first mark is removed, so the position found is valid in the
    // shortened text.
    const std::uint8_t* sep = static_cast<const std::uint8_t*>(std::memchr(text, kPrecisionSeparator,
                                                                          static_cast<std::size_t>(length)));
    if (sep == nullptr) return;
    // Set even when nothing follows the separator; the number reader's own count then decides how
    // many values are checked.
    found = 2;
    const auto after = static_cast<std::int32_t>(sep - text) + 1;
    if (after < length) {
        if (const std::int16_t f = MarkFormat(kind, text[after]); f >= 0) {
            format2 = f;
            RemoveAt(length, text, after);
        }
    }
}

// Succeeds when as many values are valid as count asks for. With count 2, format 0 value 3 and
// format 1 value 0 give one valid value, hence -1.
void ANN_dim_CheckPrecision(std::int16_t count, std::int16_t format1, std::int16_t value1, std::int16_t format2,
                            std::int16_t value2, Status& status) {
    int valid = ValidPrecision(format1, value1) ? 1 : 0;
    if (count == 2 && ValidPrecision(format2, value2)) ++valid;
    status = valid == count ? 0 : -1;
}

// Each pair is value first, then format. Nothing is stored until the whole text has passed, so a
// refused text leaves both pairs as they were, and a single number leaves the dual pair alone.
// AskPrecision relies on this when it asks again.
void ANN_dim_ReadPrecision(std::int16_t count, std::int16_t lengthPair[2], std::int16_t dualPair[2],
                           Status& status) {
    std::int16_t f1 = 0, f2 = 0, n = 0, v[2] = {};
    Read(1, count, f1, f2, n, v, status);
    if (status != 0) return;
    ANN_dim_CheckPrecision(n, f1, v[0], f2, v[1], status);
    if (status != 0) {
        SES_msg_Show(kMessageRefused);
        return;
    }
    lengthPair[0] = v[0];
    lengthPair[1] = f1;
    if (n == 2) {
        dualPair[0] = v[1];
        dualPair[1] = f2;
    }
}

void ANN_dim_ReadAnglePrecision(std::int16_t count, std::int16_t anglePair[2], Status& status) {
    std::int16_t f1 = 0, f2 = 0, n = 0, v[2] = {};
    Read(2, count, f1, f2, n, v, status);
    if (status != 0) return;
    // The zeros fill the second place: format 0 with value 0 is valid, so the first value alone
    // decides even if two numbers were read.
    ANN_dim_CheckPrecision(n, f1, v[0], 0, 0, status);
    if (status != 0) {
        SES_msg_Show(kMessageRefused);
        return;
    }
    anglePair[0] = v[0];
    anglePair[1] = f1;
}

// Writes no terminating zero; length tells how much of out is filled. The pair {16, 1} gives "/16"
// at width 1 and "//   16" at width 12. At width 10 the number is already padded but the mark is
// still single.
void ANN_dim_FormatPrecision(std::int16_t width, const std::int16_t pair[2], std::int16_t, char* out,
                             std::int16_t& length) {
    int n = 0;
    const char mark = pair[1] == 1 ? '/' : pair[1] == 2 ? '\\' : pair[1] == 3 ? '-' : '\0';
    if (mark != '\0') {
        out[n++] = mark;
        if (width > 10 && (pair[1] == 1 || pair[1] == 2)) out[n++] = mark;
    }
    char digits[16];
    const int d = std::snprintf(digits, sizeof digits, width >= 10 ? kWideInteger : kNarrowInteger, pair[0]);
    for (int i = 0; i < d && n < 20; ++i) out[n++] = digits[i];
    length = static_cast<std::int16_t>(n);
}

void ANN_dim_ShowSetting(std::int16_t message, std::int16_t count, const std::int16_t pair[2], char buffer[20]) {
    if (count != 1) return;
    // Blanks first, because the formatter fills just the front of the buffer and all 20 bytes are
    // copied to the message parameters.
    std::memset(buffer, ' ', 20);
    std::int16_t length = 0;
    ANN_dim_FormatPrecision(1, pair, 0, buffer, length);
    std::memset(MSGCAT.parameters, ' ', 20);
    std::memcpy(MSGCAT.parameters, buffer, 20);
    SES_msg_GetText(message, 1, 3);
}

void ANN_dim_GetPlacement(float placement[5]) {
    std::int16_t isSub = 0;
    MS_cont_GetPlacement(isSub, placement);
    if (placement[4] == 0.0f || !std::isfinite(placement[4])) {
        // Said once for the same container, as the store says a damaged record.
        static std::uint32_t said = 0;
        // Row and container share one key, row in the upper half: row 2, container 5 gives
        // 0x00020005. Only the last key is remembered, so two damaged containers used in turn are
        // each reported again.
        const std::uint32_t which = (std::uint32_t{CURMODEL.currentRow} << 16) | CURMODEL.header.container;
        if (said != which) {
            said = which;
            kvdtrdv_status_printf("DIM: container %u of model row %u has no usable scale; it counts as 1\n",
                                  unsigned{CURMODEL.header.container}, unsigned{CURMODEL.currentRow});
        }
        placement[4] = 1.0f;
    }
}

// Because of the replacement in ANN_dim_GetPlacement the scale is finite and not zero, though its
// sign is not checked.
void ANN_dim_PlacementScale(float& scale) {
    float p[5];
    ANN_dim_GetPlacement(p);
    scale = p[4];
}

float ANN_dim_PointDistance(const float p[2], const float q[2]) {
    return static_cast<float>(std::hypot(double{p[0]} - q[0], double{p[1]} - q[1]));
}
