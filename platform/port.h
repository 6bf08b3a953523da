// platform/port.h — serial lines and byte devices under the port services.
//
// A serial line is a terminal device (termios). It is opened without becoming
// the controlling terminal and without waiting for a carrier, set raw with
// the line settings below, and read with a time-out (poll). Any other output
// port is an existing file or device opened for reading and writing; nothing
// is ever created here.
//
// Line settings, the text after ':' in a port name, in one of two forms:
//   "9600,n,8,1[,x|p]"                        baud, parity, data bits, stop bits,
//                                             then x (XON/XOFF) or p (hardware
//                                             flow control); none without
//   "baud=9600 parity=n data=8 stop=1 [xon=on] [octs=on]"
// Bauds 110 to 115200 as the terminal layer knows them; parity n, e, o, m or
// s (any case); 5 to 8 data bits; 1 or 2 stop bits.
#pragma once

#include <cstddef>
#include <cstdint>

struct termios;

struct PfLineSettings {
    std::int32_t baud = 9600;
    char parity = 'n';     // n none, e even, o odd, m mark, s space
    std::int32_t dataBits = 8;
    std::int32_t stopBits = 1;
    char flow = 0;         // 0 none, 'x' XON/XOFF, 'p' hardware (RTS/CTS)
};

// 0 when the text is a settings text of either form (s filled), -1 otherwise
// (s unspecified).
int PF_port_ParseSettings(const char* text, PfLineSettings& s);

// The terminal settings of a line: raw, the receiver on, modem lines
// ignored, then speed, data bits, parity, stop bits and flow control. 0, or
// -1 for settings the line cannot take (t unchanged).
int PF_port_MakeTermios(const PfLineSettings& s, termios& t);
// Opens the terminal device at a native path for reading and writing and
// sets it: the descriptor, or -1 (not a terminal, cannot be opened or set).
// Both queues are emptied.
int PF_port_OpenLine(const char* native, const PfLineSettings& s);
// The settings the line has now (read back from the terminal layer): 0 or -1.
int PF_port_ReadBack(int fd, PfLineSettings& s);
// Opens an existing file or device at a native path for reading and writing:
// the descriptor, or -1. Never creates a file.
int PF_port_OpenExisting(const char* native);

// Reads up to n bytes, waiting at most timeoutMs for the first and intervalMs
// between bytes: the count read (0 when nothing came), or -1.
int PF_port_Read(int fd, void* buffer, std::size_t n, int timeoutMs, int intervalMs);
// One write: the count written, or -1.
int PF_port_WriteOnce(int fd, const void* data, std::size_t n);
// Empties both queues of a terminal line: 0, or -1.
int PF_port_Purge(int fd);
// 0, or -1 when closing failed.
int PF_port_Close(int fd);
