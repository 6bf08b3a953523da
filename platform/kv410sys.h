// platform/kv410sys.h — the rest of the outside files and environment library
// that the plot file writer calls: writing, reading, measuring, deleting and
// renaming files opened through platform/kv410c03, the error code of the last
// failure, the program search path, the host name, the date and the volume
// types of drive letters.
//
// Settings (environment): "KV410C03_PATH" the search path (directories
// separated by ':'; default the process's PATH), "KV410C03_HOST" the host
// name (default the system's), "KV410C03_DATE" the date and time as
// "YYYY-MM-DD HH:MM" (default the clock). They are read at every call.
//
// Error codes follow the command status words: 3 not found, 4 too many open
// files, 5 access denied, 6 bad handle, otherwise minus the system error
// number minus 1000.
#pragma once

#include <cstdint>

// Volume type of a drive letter and kind (default 16: a drawing volume).
void KV_sys_SetVolumeType(char drive, int kind, int type);
// Makes the n-th SYS_file_write from now fail (0: none), or every close fail
// (tests). Reset clears both and the volume types.
void KV_sys_FailWrite(int n);
void KV_sys_FailClose(bool on);
// Makes the n-th SYS_file_read from now fail (0: none).
void KV_sys_FailRead(int n);
void KV_sys_Reset();
// The command status word of a system error number.
int KV_sys_ErrorCode(int systemError);

extern "C" {
// Bytes written (fewer on failure).
int SYS_file_write(int handle, const void* bytes, int length);
// Bytes read (0 at the end), negative on failure.
int SYS_file_read(int handle, void* buffer, int count);
// The file's length in bytes, -1 on failure.
long SYS_file_length(int handle);
// Writes a line and its line end; 0, or non-zero on failure.
int SYS_file_putln(int handle, const char* line);
// 0, or an error code.
int SYS_file_delete(const char* name, int flags);
int SYS_file_rename(const char* from, const char* to);
// 0 when the file exists and may be written or does not exist; an error code
// when it exists and may not be written.
int SYS_file_writable(const char* name);
// The error code of the last failed file call.
int SYS_file_error(void);
// 0 and the full path when the file is found on the search path, else 1.
int SYS_file_getpath(const char* name, char* path, int flags);
// The host name, zero-terminated, at most 63 characters.
void SYS_env_gethost(char* name);
// Year, month, day, hour, minute.
void SYS_env_date(int mode, std::int32_t out[5]);
int IDM_idm_vvtbl_vvtype(int drive, int kind);
}
