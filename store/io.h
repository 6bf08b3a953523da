// store/io.h — the single-file channel through which drawing files are read and
// written: one open file at a time, status words instead of errors.
// Status: 0 success; -1 the system call failed; 100 a write transferred fewer
// bytes than asked; 100 + n a read returned only n bytes (100 = end of file).
#pragma once

#include <cstdint>

#include "common/types.h"

void MS_io_SetHandle(std::int32_t fd);
std::int32_t MS_io_GetHandle();
void MS_io_Write(const void* buf, std::int16_t n, Status& status);
void MS_io_Read(void* buf, std::int16_t n, Status& status);
