// defaults/profile.h — the legacy binary profile "pfpfpfpf.pfp" of an earlier
// release, read into a DefaultsRecord. The file holds the record's fields
// little-endian at their record offsets' order, without the padding; a version
// word says which of the later fields it holds.
#pragma once

#include "defaults/record.h"

extern "C" {
// Reads "<drive>:<installation path of pfpfpfpf.pfp>" into the record (path
// receives that name, 256 bytes): 0, or -1 when it cannot be opened. Fields
// the file does not reach keep what the record held, then the version rules
// fill what that version did not have. Every text field read ends within its
// width. The first argument is not used.
int kvdtrdv_read_profile(int unused, char drive, char* path, DefaultsRecord* record);
}
