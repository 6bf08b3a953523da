// files/path.h — where the work files of a session live: the input journal,
// the session state file and the journal copy.
//
// The work-file directory is the setting KVDRAFT_WORKDIR when it is set and not
// empty (a configured directory), else "$XDG_STATE_HOME/kvdraft/work"
// (XDG_STATE_HOME defaults to "$HOME/.local/state"). It is created owner-only
// (0700) when missing, and refused when it is a symbolic link, not a directory,
// not the user's own, or writable by group or others. There is no fallback to a shared directory: without a
// usable work directory there are no work files.
#pragma once

#include <cstdint>
#include <string>

#include "files/head.h"

// The work-file directory in use, without creating it ("" when neither the
// setting nor a home directory gives one).
std::string DWF_path_WorkDirectory();

// path = "<work directory>/<base name>", the directory made ready first;
// length = the path's length, or -1 (path empty) when there is no usable
// directory or the base name is empty or holds a '/'.
void DWF_path_WorkFilePath(const char* baseName, std::string& path, std::int16_t& length);

// 1 when no work-file directory is configured (KVDRAFT_WORKDIR unset): the
// session end then removes its work files. HasEnvironmentDir is the opposite.
std::int16_t DWF_path_NoEnvironmentDir();
std::int16_t DWF_path_HasEnvironmentDir();

// --- Paths of a drawing directory -------------------------------------------
// The locator of an entry (its bytes 6..19).
DirectoryLocator DWF_path_LocatorOf(const std::uint8_t entry[kDrawingEntryBytes]);

// The system paths (lower case), each empty when a part is missing or is not
// a bare name (files/text.h): the drawing directory "x:\dir"; the directory
// file "x:\dir\name.dir" and its companion "x:\dir\name.dix"; the folder list
// file "x:\dir\kvdirs.lst"; the lock file "x:\dir\kvdraft.lck".
void DWF_path_DirectoryPath(const DirectoryLocator& where, std::string& path);
void DWF_path_DirectoryFiles(const DirectoryLocator& where, std::string& file, std::string& companion);
void DWF_path_FolderListPath(const DirectoryLocator& where, std::string& path);
void DWF_path_LockPath(const DirectoryLocator& where, std::string& path);
// The drive's own directory "x:" (never removed by the drawing files).
void DWF_path_DriveRoot(char drive, std::string& path);

// The file path of a drawing as a system path "x:\dir\name" in lower case:
// the entry's drive letter, drawing directory and file name (the texts in
// the system code page). The store appends a letter and two digits to it for
// the image data files. path is empty when the drive letter or the file name
// is missing, or a text holds a character that a path component cannot
// carry ('/', '\', ':', a control character) or is "." or "..".
void DWF_path_FormatDrawingPath(const std::uint8_t entry[kDrawingEntryBytes], std::string& path);
