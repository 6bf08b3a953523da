// platform/kv410c03.h — the outside files and environment library: real files
// (names through the drive table of platform/path), read line by line.
#pragma once

extern "C" {
// Opens a file ("r" reading, "w" writing); a handle (> 0), 0 on failure.
int SYS_file_open(const char* name, const char* mode, int flags);
// The next line without its line end, zero-terminated and cut to size - 1
// characters (the rest of a longer line is dropped); 0, non-zero at the end.
int SYS_file_getln(int handle, char* buffer, int size);
int SYS_file_close(int handle);
// An environment value, or null.
const char* SYS_env_get(const char* name);
}
