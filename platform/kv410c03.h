// platform/kv410c03.h — the outside files and environment library: real files
// (names through the drive table of platform/path), read line by line.
#pragma once

#include <cstdio>

// The stream of an open handle, or null (platform/kv410sys.cpp).
std::FILE* KV_c03_Stream(int handle);
// The stream mode of an open mode ("r", "rb", "w", "wb", "wbx" exclusive
// creation, "a", "ab", "ae"), or null for another.
const char* KV_c03_StreamMode(const char* mode);
// Every close fails while set (tests).
bool& KV_c03_FailClose();
// The system error number of the last failed call.
int& KV_c03_LastError();

extern "C" {
// Opens a file (modes above); a handle (> 0), 0 on failure.
int SYS_file_open(const char* name, const char* mode, int flags);
// The next line without its line end, zero-terminated and cut to size - 1
// characters (the rest of a longer line is dropped); 0, non-zero at the end.
int SYS_file_getln(int handle, char* buffer, int size);
int SYS_file_close(int handle);
// An environment value, or null.
const char* SYS_env_get(const char* name);
}
