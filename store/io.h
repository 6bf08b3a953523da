// store/io.h — the single-file channel through which drawing files are read and
// written: one open file at a time, status words instead of errors.
// Status: 0 success; -1 the system call failed; 100 a write transferred fewer
// bytes than asked; 100 + n a read returned only n bytes (100 = end of file).
// A handle of 0 means no file is open; a failed open leaves -1.
#pragma once

#include <cstdint>

#include "common/types.h"

void MS_io_SetHandle(std::int32_t fd);
std::int32_t MS_io_GetHandle();

// Opens the file named by the first len characters of name (a system path,
// '\' or '/', optional drive letter) read-write, else read-only. The caller's
// field is not changed. Status -1 when both fail. A file already open through
// the channel is not closed.
void MS_io_Open(const char* name, std::int16_t len, Status& status);

// Creates (or empties) the file with owner read and write permission and opens
// it with MS_io_Open. Files have no hidden attribute here; the name is the
// only mark such files carry.
void MS_io_CreateHidden(const char* name, std::int16_t len, Status& status);

// Closes the open file: status 0 and handle 0; -1 and the handle kept when the
// close fails. With no file open: status 0, nothing closed. The first two
// arguments are not used.
void MS_io_Close(const char* name, std::int16_t len, Status& status);

void MS_io_Write(const void* buf, std::int16_t n, Status& status);
void MS_io_Read(void* buf, std::int16_t n, Status& status);

// whence 0 from the start, 1 from the current position, 2 from the end;
// pos = the new position, or -1 with status -1 on failure or another whence.
void MS_io_Seek(std::int16_t whence, std::int32_t offset, std::int32_t& pos, Status& status);

// Bytes moved by the last read or write.
std::int16_t MS_io_LastCount();

// Forgets the handle without closing it (tests).
void MS_io_Reset();
