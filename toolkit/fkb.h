// toolkit/fkb.h — the function-key box: a keypad on a serial line named by
// the fkb_port setting. The line is set up once, sent its mode strings, and
// each key's 3-byte packet becomes the key's row and column in a layout of
// six columns, as the key text "row column" (Part of the session's event
// texts: a text beginning with a digit 0 to 5 is a key).
//
// Settings (compared on their first 5, or 6, characters after the session
// turned them to lower case): "com1" or "com1:..." select base 0x3F8 and
// interrupt 4, "com2" or "com2:..." base 0x2F8 and interrupt 3, "serial" or
// "keypad" base 0x3E8 and interrupt 4; anything else is read as two whole
// numbers (base, interrupt 3 or 4). Only the four standard pairs name a
// port: 0x3F8/4 COM1, 0x2F8/3 COM2, 0x3E8/4 COM3, 0x2E8/3 COM4, each the
// terminal device the session's port layer maps it to; no setting is ever
// opened as a path.
#pragma once

#include <cstddef>
#include <cstdint>

// Line states.
inline constexpr std::int16_t FKB_NOT_SET_UP = 0, FKB_OPEN = 1, FKB_NO_SETTING = 99, FKB_NOT_UNDERSTOOD = -1,
                              FKB_PORT_FAILED = -2;

struct FunctionKeyBox {
    std::int16_t state = FKB_NOT_SET_UP;
    std::int16_t base = 0;        // port base address
    std::int16_t interrupt = 0;   // interrupt line
    std::int32_t handle = -1;     // the session's port handle, negative none
};
extern FunctionKeyBox FKBOX;

// The line-control strings sent to the box.
inline constexpr std::uint8_t kFkbSetup1[3] = {0x1B, 0x12, 0x20};
inline constexpr std::uint8_t kFkbSetup2[2] = {0x1B, 0x11};
inline constexpr std::uint8_t kFkbMode1[7] = {0x1B, 0x13, 0x1B, 0x12, 0x20, 0x1B, 0x11};
inline constexpr std::uint8_t kFkbMode2[7] = {0x1B, 0x13, 0x1B, 0x14, 0x20, 0x1B, 0x11};

// 0 set up (or the state was not 0: nothing done), 2 no setting (null),
// 1 setting not understood, 3 the port could not be opened or set up.
std::int16_t UIT_fkb_OpenPort(const char* setting);
// Opens the port of a base and interrupt and writes the set-up strings: 0 or -1.
std::int32_t UIT_fkb_SetupPort(std::int16_t base, std::int16_t interrupt);
// The port name of a base and interrupt ("COM1".."COM4"), or null.
const char* UIT_fkb_PortName(std::int16_t base, std::int16_t interrupt);
// Only while the line is open: byte by byte, stopping at the first failure.
void UIT_fkb_SendBytes(std::int32_t count, const std::uint8_t* bytes);
// One write of one byte: the count written, or -1.
std::int32_t UIT_fkb_SendByte(std::uint8_t byte);
// Up to 3 bytes from the port; a read of nothing gives three zero bytes.
void UIT_fkb_ReadPacket(std::uint8_t* buffer);
// The key text of the next packet ("" unless the line is open), at least 16
// bytes: "row column" for rows 0..5, else a text that begins with '?'.
void UIT_fkb_KeyText(char* buffer);
// The key text of a code character (signed byte).
void UIT_fkb_FormatKey(std::int32_t code, char* buffer, std::size_t size);
// The exit handler: closes an open line; the state becomes 0.
void UIT_fkb_ClosePort();
void UIT_fkb_CloseHandle();

void UIT_fkb_Reset();
