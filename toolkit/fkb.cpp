// toolkit/fkb.cpp — the function-key box on its serial line.
#include "toolkit/fkb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gwl.h"
#include "toolkit/services.h"

// Opens a serial keypad from a setting text and turns its packets into key texts. FKBOX holds the
// line state and the port handle that the functions share. Opening comes first, since mode strings
// are sent and keys are read only in the open state. Whether it succeeds or fails, an attempt
// leaves the not-set-up state, so another one does nothing until closing or resetting restores it.
FunctionKeyBox FKBOX;

namespace {

struct NamedPort {
    const char* name;
    // For "serial" and "keypad" the 6 characters leave the terminator out, so longer settings that
    // begin with these words match too.
    std::size_t compared;  // characters compared (the name's terminator counts)
    std::int16_t base;
    std::int16_t interrupt;
};
// "com1" is compared with its terminator, so that it matches exactly that
// setting; "com1:" is a prefix of a setting with further fields.
constexpr NamedPort kNamed[] = {
    {"com1", 5, 0x3F8, 4}, {"com1:", 5, 0x3F8, 4}, {"com2", 5, 0x2F8, 3},
    {"com2:", 5, 0x2F8, 3}, {"serial", 6, 0x3E8, 4}, {"keypad", 6, 0x3E8, 4},
};
struct PortOfPair {
    std::int16_t base;
    std::int16_t interrupt;
    const char* port;
};
constexpr PortOfPair kPorts[] = {{0x3F8, 4, "COM1"}, {0x2F8, 3, "COM2"}, {0x3E8, 4, "COM3"}, {0x2E8, 3, "COM4"}};

bool exitHandlerRegistered = false;

// Two whole numbers (decimal, or hexadecimal with 0x) separated by blanks
// or a comma, and nothing after them.
bool ReadPair(const char* text, long& a, long& b) {
    char* end = nullptr;
    a = std::strtol(text, &end, 0);
    if (end == text) return false;
    const char* p = end;
    while (*p == ' ' || *p == ',' || *p == '\t') ++p;
    // A separator is required; otherwise "1016+4" would pass as 1016 and 4.
    if (p == end) return false;
    b = std::strtol(p, &end, 0);
    if (end == p) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

}  // namespace

const char* UIT_fkb_PortName(std::int16_t base, std::int16_t interrupt) {
    for (const PortOfPair& p : kPorts)
        if (p.base == base && p.interrupt == interrupt) return p.port;
    return nullptr;
}

std::int16_t UIT_fkb_OpenPort(const char* setting) {
    if (FKBOX.state != FKB_NOT_SET_UP) return 0;
    if (!setting) {
        FKBOX.state = FKB_NO_SETTING;
        return 2;
    }
    bool named = false;
    for (const NamedPort& n : kNamed) {
        if (std::strncmp(setting, n.name, n.compared) == 0) {
            FKBOX.base = n.base;
            FKBOX.interrupt = n.interrupt;
            named = true;
            break;
        }
    }
    if (!named) {
        long base = 0, interrupt = 0;
        // The upper bound makes the base fit a signed 16-bit field. A pair such as 0x300 and 3
        // passes here but has no port name, so it ends as result 3.
        if (!ReadPair(setting, base, interrupt) || (interrupt != 3 && interrupt != 4) || base < 0 || base > 0x7FFF) {
            FKBOX.state = FKB_NOT_UNDERSTOOD;
            return 1;
        }
        FKBOX.base = static_cast<std::int16_t>(base);
        FKBOX.interrupt = static_cast<std::int16_t>(interrupt);
    }
    if (UIT_fkb_SetupPort(FKBOX.base, FKBOX.interrupt) != 0) {
        // Set-up can fail after the port was opened, so the handle must be closed here.
        UIT_fkb_CloseHandle();
        FKBOX.state = FKB_PORT_FAILED;
        return 3;
    }
    // The state must be open before the mode strings, because UIT_fkb_SendBytes sends nothing
    // otherwise.
    FKBOX.state = FKB_OPEN;
    UIT_fkb_SendBytes(sizeof kFkbMode1, kFkbMode1);
    UIT_fkb_SendBytes(sizeof kFkbMode2, kFkbMode2);
    GW_cmd_Send("function_key_box open 0.1");
    // The flag lives outside FKBOX, so opening again after a reset does not register the handler
    // twice.
    if (!exitHandlerRegistered) {
        exitHandlerRegistered = true;
        std::atexit(UIT_fkb_ClosePort);
    }
    return 0;
}

std::int32_t UIT_fkb_SetupPort(std::int16_t base, std::int16_t interrupt) {
    const char* name = UIT_fkb_PortName(base, interrupt);
    if (!name) return -1;
    const std::int32_t handle = UIT_services().openSerial(name);
    if (handle < 0) return -1;
    // Stored before the writes, so that the caller can close the port when one of them falls
    // short.
    FKBOX.handle = handle;
    const std::int32_t n1 = UIT_services().writePortOnce(handle, kFkbSetup1, sizeof kFkbSetup1);
    if (n1 != static_cast<std::int32_t>(sizeof kFkbSetup1)) return -1;
    const std::int32_t n2 = UIT_services().writePortOnce(handle, kFkbSetup2, sizeof kFkbSetup2);
    return n2 == static_cast<std::int32_t>(sizeof kFkbSetup2) ? 0 : -1;
}

void UIT_fkb_SendBytes(std::int32_t count, const std::uint8_t* bytes) {
    if (FKBOX.state != FKB_OPEN || !bytes) return;
    for (std::int32_t i = 0; i < count; ++i)
        if (UIT_fkb_SendByte(bytes[i]) <= 0) return;
}

std::int32_t UIT_fkb_SendByte(std::uint8_t byte) {
    if (FKBOX.handle < 0) return -1;
    const std::int32_t n = UIT_services().writePortOnce(FKBOX.handle, &byte, 1);
    return n > 0 ? n : -1;
}

void UIT_fkb_ReadPacket(std::uint8_t* buffer) {
    if (!buffer || FKBOX.handle < 0) return;
    // A read of one or two bytes leaves the rest of the buffer as it was, which is why
    // UIT_fkb_KeyText passes a zeroed packet.
    if (UIT_services().readPort(FKBOX.handle, buffer, 3) < 1) buffer[0] = buffer[1] = buffer[2] = 0;
}

void UIT_fkb_FormatKey(std::int32_t code, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    const int c = static_cast<std::int8_t>(code & 0xFF);
    // Codes count through the layout from 32, and positions 5 and 30 are skipped. Code 36 gives 4,
    // "0 4"; 37 gives 5 + 1 = 6, "1 0"; 61 gives 29 + 2 = 31, "5 1"; 0 gives -32, "?-5 -2".
    int n = c - 32;
    if (c >= 37) ++n;
    if (c >= 61) ++n;
    const int row = n / 6, column = n % 6;
    // Only rows 0..5 are keys: any other row must not look like one.
    if (row >= 0 && row <= 5) std::snprintf(buffer, size, "%d %d", row, column);
    else std::snprintf(buffer, size, "?%d %d", row, column);
}

void UIT_fkb_KeyText(char* buffer) {
    if (!buffer) return;
    buffer[0] = '\0';
    if (FKBOX.state != FKB_OPEN) return;
    std::uint8_t packet[3] = {};
    UIT_fkb_ReadPacket(packet);
    UIT_fkb_FormatKey(packet[1], buffer, 16);
}

void UIT_fkb_ClosePort() {
    if (FKBOX.state == FKB_OPEN) {
        GW_cmd_Send("function_key_box close 0.1");
        UIT_fkb_CloseHandle();
    }
    // A failed attempt is cleared here as well, so the port can be tried again.
    FKBOX.state = FKB_NOT_SET_UP;
}

void UIT_fkb_CloseHandle() {
    if (FKBOX.handle >= 0) UIT_services().closePort(FKBOX.handle);
    FKBOX.handle = -1;
}

void UIT_fkb_Reset() {
    // Closed before the record is replaced, or the handle would be lost.
    UIT_fkb_CloseHandle();
    FKBOX = FunctionKeyBox{};
}
