// store/msg.cpp — showing numbered messages with parameters, and the status line and its
// fields.
#include "store/msg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "common/le.h"
#include "store/ann.h"
#include "store/attr.h"
#include "store/io.h"
#include "store/rec.h"
#include "store/services.h"

namespace {
constexpr int kMaxParameters = 10;
constexpr int kTextSlot = 21;

// Out-of-range counts are pulled in rather than refused: -3 becomes 0 and 14 becomes 10. The
// callers size their byte spans from the result, so ten text slots, 210 bytes, is the most they
// ask for.
std::int16_t clampCount(std::int16_t count) {
    return count < 0 ? 0 : count > kMaxParameters ? kMaxParameters : count;
}

// The kind goes with the layout the caller has just written to the parameter block: 1 for 16-bit
// words, 2 for floats, 3 and 13 for 21-byte text slots, 5 for 32-bit integers, 9 for one
// zero-terminated text. The block must therefore be filled before this call.
void show(std::int16_t n, std::int16_t count, std::int16_t kind) { MS_services().showFieldMessage(n, count, kind); }

// The message parameter block, cut to what the program's block holds.
std::span<std::uint8_t> parameters(std::size_t bytes) {
    const std::span<std::uint8_t> block = MS_services().messageParameters();
    return block.first(std::min(bytes, block.size()));
}

// The fields lie back to back, 21 bytes each, and are copied without looking for terminators, so
// the caller must supply count * 21 readable bytes.
void showStrings(std::int16_t n, std::int16_t count, const char* fields, std::int16_t kind) {
    count = clampCount(count);
    const std::span<std::uint8_t> p = parameters(static_cast<std::size_t>(count) * kTextSlot);
    std::memcpy(p.data(), fields, p.size());
    show(n, count, kind);
}
}  // namespace

void MS_msg_ShowMessageDwords(std::int16_t n, std::int16_t count, const float* values) {
    count = clampCount(count);
    const std::span<std::uint8_t> p = parameters(4 * static_cast<std::size_t>(count));
    // Only whole four-byte slots are written, even when the block was cut short. With count 3 the
    // offsets 0, 4 and 8 take values 0, 1 and 2.
    for (std::size_t i = 0; i + 4 <= p.size(); i += 4) le::putf32(p.data() + i, values[i / 4]);
    show(n, count, 2);
}

void MS_msg_FormatReadout(double value, char out[21]) {
    // The comparison is negated because every comparison with NaN is false, which sends NaN into
    // the assignment too. Without the threshold, -0.0000004 would print as "-4e-07".
    if (!(std::fabs(value) >= 5e-7)) value = 0;  // no "-0", and a NaN reads 0
    std::snprintf(out, 21, "%.6g", value);
}

// Each number becomes a blank-padded 21-byte field: 2.5 is stored as "2.5)" followed by 17 spaces.
// The formatter yields at most 20 characters, so the ')' stays inside its slot.
void MS_msg_ShowMessageReals(std::int16_t n, std::int16_t count, const double* values) {
    count = clampCount(count);
    const std::span<std::uint8_t> p = parameters(static_cast<std::size_t>(count) * kTextSlot);
    for (std::size_t i = 0; i + kTextSlot <= p.size(); i += kTextSlot) {
        char text[21];
        MS_msg_FormatReadout(values[i / kTextSlot], text);
        // A text field ends at its ')' (a shrinking field takes just the digits).
        std::memset(p.data() + i, ' ', kTextSlot);
        const std::size_t len = std::strlen(text);
        std::memcpy(p.data() + i, text, len);
        p[i + len] = ')';
    }
    show(n, count, 3);
}

void MS_msg_ShowMessageValues(std::int16_t n, std::int16_t count, const std::int32_t* values) {
    count = clampCount(count);
    const std::span<std::uint8_t> p = parameters(4 * static_cast<std::size_t>(count));
    for (std::size_t i = 0; i + 4 <= p.size(); i += 4)
        le::put32(p.data() + i, static_cast<std::uint32_t>(values[i / 4]));
    show(n, count, 5);
}

void MS_msg_ShowMessageWords(std::int16_t n, std::int16_t count, const std::int16_t* values) {
    count = clampCount(count);
    const std::span<std::uint8_t> p = parameters(2 * static_cast<std::size_t>(count));
    for (std::size_t i = 0; i + 2 <= p.size(); i += 2)
        le::put16(p.data() + i, static_cast<std::uint16_t>(values[i / 2]));
    show(n, count, 1);
}

void MS_msg_ShowMessageStrings(std::int16_t n, std::int16_t count, const char* fields) {
    showStrings(n, count, fields, 3);
}

void MS_msg_ShowMessageStrings13(std::int16_t n, std::int16_t count, const char* fields) {
    showStrings(n, count, fields, 13);
}

void MS_msg_ShowMessageText(std::int16_t n, const char* text) {
    const std::span<std::uint8_t> block = MS_services().messageParameters();
    // An empty block must be caught here, since size() - 1 below would wrap round to a huge
    // length.
    if (block.empty()) return;
    // One byte is held back for the terminator, so longer text is truncated. A null text is shown
    // as an empty string.
    const std::size_t len = text ? ::strnlen(text, block.size() - 1) : 0;
    if (len) std::memcpy(block.data(), text, len);
    block[len] = 0;
    show(n, 1, 9);
}

void MS_msg_ShowMessagePlus100(std::int16_t n) { MS_services().showMessage(static_cast<std::int16_t>(n + 100)); }

namespace {

constexpr std::size_t kStatusWrap = 80;
std::int32_t counterShown = -1;  // the sequence number field 2 shows, -1 none

// Right-aligns in five columns and keeps only the last five digits: 42 gives "   42" and 123456
// gives "23456". A value such as -12345 still takes six characters.
std::string number5(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%5d", n % 100000);
    return b;
}

// A single-byte text event (kind 2, code 13) is shown as its own characters, taken by length and
// not by terminator. Other events become four number columns.
std::string describe(const RecordedEvent& e) {
    if (e.kind == 2 && e.code == 13 && !e.twoByte)
        return std::string(reinterpret_cast<const char*>(e.text), static_cast<std::size_t>(e.length));
    return number5(e.kind) + number5(e.code) + number5(e.value1) + number5(e.value2);
}

}  // namespace

// Modes 12 and 13 act whatever the input mode is. Other modes need a negative InputMode and at
// least one record; they hold InputMode at -1 during the display and leave it at -5.
void MS_msg_UpdateStatusLine(std::int16_t mode) {
    if (mode == 12) {
        const std::string line = number5(RECORDER.sequence) + ' ' + describe(MS_io_LastRecordedEvent());
        std::string wrapped;
        // A 170-character line becomes pieces of 80, 80 and 10, with a newline before each piece
        // but the first.
        for (std::size_t i = 0; i < line.size(); i += kStatusWrap) {
            if (i) wrapped += '\n';
            wrapped += line.substr(i, kStatusWrap);
        }
        MS_services().showStatusArea(wrapped.c_str());
        return;
    }
    if (mode == 13) {
        MS_services().showStatusArea("");
        return;
    }
    if (InputMode >= 0 || RECORDER.recordCount <= 0) return;
    InputMode = -1;
    const std::string text = number5(RECORDER.recordCount) + ' ' + number5(RECORDER.sequence);
    MS_services().showStatusArea(text.c_str());
    if (RECORDER.step == 1 && (RECORDER.sequence == 1 || mode == 1)) RECORDER.step = 0;
    InputMode = -5;
}

void MS_msg_ShowStatusField(std::int16_t index) {
    // Indexed directly by the field number; the null entries are numbers the switch handles
    // without the table.
    static const char* const fixed[8] = {nullptr, "RECORDING", nullptr, "ELEMENT TABLE FULL", "PLAYBACK",
                                         nullptr, "PAUSED", "STEP"};
    switch (index) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 7: MS_services().showStatusArea(fixed[index]); return;
    case 2:
        // Repeated requests with an unchanged sequence number skip the redraw.
        if (counterShown == RECORDER.sequence) return;
        counterShown = RECORDER.sequence;
        MS_services().showStatusArea(number5(RECORDER.sequence).c_str());
        return;
    case 5: MS_services().showStatusArea(""); return;
    default: return;
    }
}

// Makes the next request for field 2 draw again even if the sequence number has not moved.
void MS_msg_ResetStatusFields() { counterShown = -1; }

// Maps an element's type, and for some types its subtype, to a message number; 0 means there is
// none to show.
std::int16_t MS_msg_ElementTypeMessage(const ElementHandle& h) {
    std::int16_t rec[10] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    if (h.number == 0 || (len == 0 && rec[0] == 0)) return 0;
    const std::int16_t type = rec[0], s = rec[1];
    // Looks the subtype up by its distance from first. For type 2002, subtype 3 gives index 2 and
    // message 169, while subtype 9 lies past the list and gives 159.
    auto pick = [s](std::initializer_list<std::int16_t> bySubtype, int first, std::int16_t other) -> std::int16_t {
        const int i = s - first;
        if (i >= 0 && i < static_cast<int>(bySubtype.size())) return bySubtype.begin()[i];
        return other;
    };
    switch (type) {
    case 1: return rec[3] == 7 ? 178 : 151;
    case 2: return 152;
    case 3: return 153;
    case 12:
    case 15: return pick({154, 155, 157, 158, 174}, 0, 0);
    case 21: return 156;
    case 2002: return pick({167, 159, 169, 168, 165, 173, 175, 166}, 1, 159);
    case 3015:
    case 3016:
    case 3019:
    case 3020:
    case 3021: {
        // The value is read as raw bits so that the sign can be tested directly: -2.5 is
        // 0xC0200000 and selects 177. The initial 0 has a clear sign bit and leads to the ordinary
        // message.
        std::uint32_t first = 0;
        MS_ann_ReadValueMember(h, 1, 0, &first);
        // A negative first value (sign bit set, -0.0 excluded).
        if ((first & 0x80000000u) != 0 && first != 0x80000000u) return 177;
        switch (type) {
        case etype::dimension3015: return 160;
        case etype::dimension3016: return 161;
        case etype::dimension3019: return 254;
        case etype::dimension3020: return 255;
        default: return 314;
        }
    }
    case 1000: return s == 4 ? 307 : 162;
    case 2000: return 163;
    case 2001: return 164;
    case 3018: return pick({170, 171, 172, 176, 159}, 1, 0);
    case 2110: return 180;
    case 2005: return 181;
    default: return 0;
    }
}

void MS_msg_ShowElementType(const ElementHandle& h) {
    const std::int16_t n = MS_msg_ElementTypeMessage(h);
    if (n != 0) MS_services().showMessage(n);
}

void MS_msg_ShowMessageValues2(std::int16_t n, std::int16_t count, const std::int32_t* values) {
    MS_msg_ShowMessageValues(n, count, values);
}

StatusLine STATUSLINE;

// Blanks the whole array and leaves no terminating zero, so the text has to be read by its size.
void MS_msg_ResetStatusLine() { std::memset(STATUSLINE.text, ' ', sizeof STATUSLINE.text); }
