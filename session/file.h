// session/file.h — the recorder's file calls: opening an existing file by
// its system name and closing it again, with small status words.
#pragma once

#include <cstdint>

#include "common/types.h"

// Opens the file named by the first length characters of name (a system
// path) for reading and writing, or for reading only when writing is not
// allowed. Status 0 with the handle; 2 not found,
// 5 access denied, 4 too many open files, -10 any other error (handle 0).
void SES_file_OpenExisting(const char* name, std::int16_t length, std::int16_t& handle, Status& status);
// Closes the handle and sets it to 0. Status 0; 6 bad handle; -10 any other error.
void SES_file_CloseHandle(std::int16_t& handle, Status& status);
