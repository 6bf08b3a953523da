// defaults/file.h — the defaults file "kvdtr.sys": finding it, reading it into a
// DefaultsRecord, writing a whole record back, reading and changing one key.
//
// The file is found as the user's own file first (kvdtrdv_user_defaults_path),
// then in the current directory, then as
// "<drive>:/kvhome/kvdtr.sys" on the drive of the installation. Paths are
// system paths ("C:/kvhome/kvdtr.sys"), opened through PF_path_ToNative; path
// buffers hold 256 bytes. The writer replaces the file whole through a
// temporary file in the same directory, so a failed write leaves the old file
// as it was.
//
// Written form: an empty line, "[kv_defaults]", one "key=value" line per key in
// the order of defaults/key.h, an empty line, "[hoops]", hoops_picture, the
// fixed hoops_driver_options line, mousebuttons, an empty line. An empty text
// is written as "" so that it reads back empty.
#pragma once

#include <string>

#include "defaults/record.h"

extern "C" {
// flag 0: searches the file and leaves the candidate in path; any other flag
// tests the caller's path. 0 when it exists, -1 when it does not.
int kvdtrdv_find_file(int flag, char drive, char* path);

// Creates an empty defaults file where the writer would put it: 0 created,
// -1 not created (it exists, or cannot be created).
int kvdtrdv_create_file(int flag, char drive, char* path);

// Stores every key of the file into the record (no built-in values first):
// 0, or -1 when the file is not found or cannot be opened.
int kvdtrdv_read_section(int flag, char drive, char* path, DefaultsRecord* record);

// The built-in values, then kvdtrdv_read_section with flag 0. The record is
// complete either way; the result tells whether the file was read.
int kvdtrdv_read_defaults(char drive, char* path, DefaultsRecord* record);

// Writes the whole record: 0, or -1 when the file cannot be written (a line
// to the status window; the old file is left as it was).
int kvdtrdv_write_defaults(int flag, char drive, char* path, const DefaultsRecord* record);

// The written value of one key (upper case) into value (256 bytes); stored
// into record too when one is given. 0 when the file was read, found or not;
// -1 when it is missing or cannot be opened.
int kvdtrdv_read_key(char drive, const char* key, char* value, DefaultsRecord* record);

// Changes one key: reads the file over the built-in values, stores the value,
// writes the file back. -1 when the file is missing or unreadable or the key
// unknown; otherwise the writer's result.
int kvdtrdv_update_key(char drive, char* path, const char* key, const char* value);
}

// The user's own defaults file, read before the others and written by the
// defaults form: $XDG_CONFIG_HOME/kvdraft/kvdtr.sys, else
// $HOME/.config/kvdraft/kvdtr.sys; empty when neither setting is there.
std::string kvdtrdv_user_defaults_path();

// The whole text the writer puts into the file for record.
std::string kvdtrdv_file_Text(const DefaultsRecord& record);
