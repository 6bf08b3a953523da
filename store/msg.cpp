#include "store/msg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/le.h"
#include "session/area.h"
#include "session/macro.h"
#include "session/msg.h"
#include "session/record.h"
#include "store/io.h"

namespace {
constexpr int kMaxParameters = 10;
constexpr int kTextSlot = 21;

std::int16_t clampCount(std::int16_t count) {
    return count < 0 ? 0 : count > kMaxParameters ? kMaxParameters : count;
}

void show(std::int16_t n, std::int16_t count, std::int16_t kind) { SES_msg_GetText(n, count, kind); }

void showStrings(std::int16_t n, std::int16_t count, const char* fields, std::int16_t kind) {
    count = clampCount(count);
    std::memcpy(MSGCAT.parameters, fields, static_cast<std::size_t>(count) * kTextSlot);
    show(n, count, kind);
}
}  // namespace

void MS_msg_ShowMessageDwords(std::int16_t n, std::int16_t count, const float* values) {
    count = clampCount(count);
    for (int i = 0; i < count; ++i) le::putf32(MSGCAT.parameters + 4 * i, values[i]);
    show(n, count, 2);
}

void MS_msg_ShowMessageValues(std::int16_t n, std::int16_t count, const std::int32_t* values) {
    count = clampCount(count);
    for (int i = 0; i < count; ++i) le::put32(MSGCAT.parameters + 4 * i, static_cast<std::uint32_t>(values[i]));
    show(n, count, 5);
}

void MS_msg_ShowMessageWords(std::int16_t n, std::int16_t count, const std::int16_t* values) {
    count = clampCount(count);
    for (int i = 0; i < count; ++i) le::put16(MSGCAT.parameters + 2 * i, static_cast<std::uint16_t>(values[i]));
    show(n, count, 1);
}

void MS_msg_ShowMessageStrings(std::int16_t n, std::int16_t count, const char* fields) {
    showStrings(n, count, fields, 3);
}

void MS_msg_ShowMessageStrings13(std::int16_t n, std::int16_t count, const char* fields) {
    showStrings(n, count, fields, 13);
}

void MS_msg_ShowMessageText(std::int16_t n, const char* text) {
    std::size_t len = text ? ::strnlen(text, kMessageParameterBytes - 1) : 0;
    if (len) std::memcpy(MSGCAT.parameters, text, len);
    MSGCAT.parameters[len] = 0;
    show(n, 1, 9);
}

void MS_msg_ShowMessagePlus100(std::int16_t n) { SES_msg_Show(static_cast<std::int16_t>(n + 100)); }

namespace {

constexpr std::size_t kStatusWrap = 80;
std::int32_t counterShown = -1;  // the sequence number field 2 shows, -1 none

std::string number5(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%5d", n % 100000);
    return b;
}

std::string describe(const RecordedEvent& e) {
    if (e.kind == 2 && e.code == 13 && !e.twoByte)
        return std::string(reinterpret_cast<const char*>(e.text), static_cast<std::size_t>(e.length));
    return number5(e.kind) + number5(e.code) + number5(e.value1) + number5(e.value2);
}

}  // namespace

void MS_msg_UpdateStatusLine(std::int16_t mode) {
    if (mode == 12) {
        const std::string line = number5(RECORDER.sequence) + ' ' + describe(MS_io_LastRecordedEvent());
        std::string wrapped;
        for (std::size_t i = 0; i < line.size(); i += kStatusWrap) {
            if (i) wrapped += '\n';
            wrapped += line.substr(i, kStatusWrap);
        }
        SES_area_Show(wrapped.c_str());
        return;
    }
    if (mode == 13) {
        SES_area_Show("");
        return;
    }
    if (InputMode >= 0 || RECORDER.recordCount <= 0) return;
    InputMode = -1;
    const std::string text = number5(RECORDER.recordCount) + ' ' + number5(RECORDER.sequence);
    SES_area_Show(text.c_str());
    if (RECORDER.step == 1 && (RECORDER.sequence == 1 || mode == 1)) RECORDER.step = 0;
    InputMode = -5;
}

void MS_msg_ShowStatusField(std::int16_t index) {
    static const char* const fixed[8] = {nullptr, "RECORDING", nullptr, "ELEMENT TABLE FULL", "PLAYBACK",
                                         nullptr, "PAUSED", "STEP"};
    switch (index) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 7: SES_area_Show(fixed[index]); return;
    case 2:
        if (counterShown == RECORDER.sequence) return;
        counterShown = RECORDER.sequence;
        SES_area_Show(number5(RECORDER.sequence).c_str());
        return;
    case 5: SES_area_Show(""); return;
    default: return;
    }
}

void MS_msg_ResetStatusFields() { counterShown = -1; }

StatusLine STATUSLINE;

void MS_msg_ResetStatusLine() { std::memset(STATUSLINE.text, ' ', sizeof STATUSLINE.text); }
