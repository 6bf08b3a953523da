// platform/path.h — drive letters and path names. The system names files as
// "X:\dir\FILE.EXT"; this module maps drive letters to directories, accepts both
// '\' and '/', and matches each component of an existing path without regard to
// case, so "KVDTR.SYS" written once is found again as "kvdtr.sys".
//
// Drive table: by default C: is the user's home directory and Z: is "/", every
// other letter has no directory, and the current drive is C. The settings
// "KVDRIVE_<letter>" (a directory; an empty value takes the letter away) and
// "KVDRIVE_CURRENT" (a letter) change it; "KVDRIVE_TYPE_<letter>" set to
// "removable" or "cdrom" marks a drive whose medium may be missing (any
// other value, or none: a fixed drive). The table is read on first use.
#pragma once

#include <cstddef>
#include <string>

// The longest system path and the longest native result accepted.
inline constexpr std::size_t kPathMax = 4096;

// Maps a system path to a native one. "X:..." (either case) lies on a drive:
// "X:", "X:\" are the drive's directory and "X:rel" counts from it; any other
// path is a native path, absolute or relative to the working directory. '.'
// components are dropped, repeated separators folded, and ".." never climbs
// above a drive's directory (or above "/"). Components that exist are matched
// without regard to case (the exact name first, else the first match in sorted
// order); from the first one that does not exist on, the rest is kept as given.
// The path ends at its first zero byte. 0 success; 1 the drive letter has no
// directory; 2 the path is empty or longer than kPathMax.
int PF_path_ToNative(const std::string& path, std::string& native);

// The system path of an absolute native path: the drive whose directory holds
// it (the longest such directory), "X:\" and the rest with '\' separators.
// 0 success; 1 no drive holds it, or a component holds a '\' (a system path
// could not name it); 2 the path is not absolute.
int PF_path_FromNative(const std::string& native, std::string& system);

// The directory of a drive letter (either case), or "" when it has none.
std::string PF_drive_Directory(char letter);

// The kind of a drive letter: fixed, removable or CD-ROM.
inline constexpr int PF_DRIVE_REMOVABLE = 2, PF_DRIVE_FIXED = 3, PF_DRIVE_CDROM = 5;
int PF_drive_Type(char letter);

// The letter of the current drive ('C' unless a setting says otherwise).
char PF_drive_Current();

// Reloads the drive table from the settings (tests).
void PF_drive_Reset();
