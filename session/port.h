// session/port.h — output ports for plot output, and the serial port of the
// tablet.
//
// A port is named "NAME[:SETTINGS]"; the name part holds at most 9
// characters. "COM1".."COM9" (any case) is a serial line: the terminal device
// named by the setting KVDRAFT_COM<n> (none: the port cannot be opened), set
// to 9,600 baud, 8 data bits, no parity, one stop bit with hardware output
// flow control, or to the settings after ':' (platform/port.h). Any other
// name starting with 'C' is no port. "LPT1".."LPT9" is a pipe into the print
// spooler `lp` (queue from the setting KVDRAFT_LPT<n>, else the default
// queue), started with an argument vector and no shell; its exit status is
// checked at close. Any other spec names an existing file or device (a system
// path), opened for reading and writing; nothing is created.
//
// Output is buffered in blocks of 32,767 bytes; each open port has a buffer of
// its own. A serial write that fails or writes short tells the operator with
// a message box.
#pragma once

#include <cstddef>

#include "session/sys.h"

inline constexpr int kPortBufferBytes = 32767;
inline constexpr int kPortNameChars = 9;

// The handle of the opened port (0 or more), or -1.
int SES_port_Open(const char* spec);
// Buffers n bytes (1 to 32,767) for the port, writing a full block of 32,767
// bytes when the buffer fills: n, or -1 (a bad count or handle, a failed block).
int SES_port_Write(int handle, const void* data, std::size_t n);
// Writes what is buffered and closes the port: 0, or -1 (a failed write, a
// failed close, the spooler reporting a failure).
int SES_port_Close(int handle);
// Writes all n bytes at once, again after a short write: n, or -1.
int SES_port_WriteAll(int handle, const void* data, std::size_t n);

// The tablet's serial port ("COM1".."COM9"): 9,600 baud, 8 data bits, no
// parity, one stop bit, no flow control. Its handle, or -1.
int SES_port_OpenSerial(const char* name);
// Reads up to n bytes: waits at most 15 + 5 x n ms for the first, 5 ms between
// bytes. The count read, or -1.
int SES_port_Read(int handle, void* buffer, std::size_t n);
// One write: the count written, or -1.
int SES_port_WriteOnce(int handle, const void* data, std::size_t n);
// Closes a tablet port: 0, or -1 when closing fails.
int SES_port_CloseHandle(int handle);
