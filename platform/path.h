// platform/path.h — drive letters and path names. The system names files as
// "X:\dir\FILE.EXT"; this module maps drive letters to directories, accepts both
// '\' and '/', and matches each component of an existing path without regard to
// case, so "KVDTR.SYS" written once is found again as "kvdtr.sys".
#pragma once

#include <string>

// Maps a system path to a native one. 0 success; 1 the drive letter has no
// directory; 2 the path is empty or too long.
int PF_path_ToNative(const std::string& path, std::string& native);

// The directory of a drive letter (either case), or "" when it has none.
std::string PF_drive_Directory(char letter);

// The letter of the current drive ('C' unless a setting says otherwise).
char PF_drive_Current();

// Reloads the drive table from the settings (tests).
void PF_drive_Reset();
