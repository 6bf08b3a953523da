// files/fs.h — file-system services of the drawing files: access checks that
// know about drives, drives and free space, removal and copying, the lock
// files of drawing directories, and raw reads of a file's header.
//
// Paths are system paths ("x:\dir\name"), mapped through platform/path. A
// fixed drive is ready when its letter has a directory; a drive the drive
// table marks removable or CD-ROM is ready when its directory can be
// searched, and until then the operator is asked to retry or cancel (a
// message box of platform/uifrm, which scripts answer). Any Linux directory
// may be shared, so every drive with a directory counts as a network drive
// and directory locks are always taken.
#pragma once

#include <cstdint>
#include <string>

#include "files/path.h"

class PF_Replacement;

// Access modes and status codes.
inline constexpr int kAccessExists = 0, kAccessWrite = 2, kAccessRead = 4;
inline constexpr std::int16_t kNotFound = -102, kNotWritable = -103, kNotReadable = -104, kCannotOpen = -105,
                              kDriveNotReady = -120, kShortWrite = -121, kNoMemory = -130;

std::int16_t DWF_fs_CheckAccess(const char* path, int mode);
std::int16_t DWF_fs_Exists(const char* path);
// Drive index 0 = A: 0 ready, -103 a ready CD-ROM drive, -120 not ready
// (the operator cancelled).
std::int16_t DWF_fs_PrepareDrive(int drive);
// 0 ready (a CD-ROM drive too), 1 not.
std::int16_t DWF_fs_CheckDrive(int drive);
// 0 writable; 1 not ready, a CD-ROM drive, or drive A or B on a read-only
// file system (a file is made there and removed).
std::int16_t DWF_fs_CheckWritable(int drive);
// 0 network (every drive with a directory), -1 unknown letter or no directory.
std::int16_t DWF_fs_DriveKind(char letter);
// 26 letters and a terminator, then the 16-bit count: 0, or 1 when none.
struct DriveRecord {
    char letters[27] = {};
    std::int16_t count = 0;
};
std::int16_t DWF_fs_ListDrives(DriveRecord& record);
// Free space of the path's drive in units of 100 bytes, 64-bit and clamped
// to INT64_MAX / 2; 0 when it cannot be measured.
std::int64_t DWF_fs_DiskFree(const char* path);
// Replaces the measurement (tests; null puts statvfs back).
using DiskFreeProbe = std::int64_t (*)(const char* native);
void DWF_fs_SetDiskFreeProbe(DiskFreeProbe probe);
std::int16_t DWF_fs_Startup();

// 0 deleted; 1 not writable or not deleted.
std::int16_t DWF_fs_Delete(const char* path);
// 0 a directory; 1 not one or cannot be examined.
std::int16_t DWF_fs_IsNotDirectory(const char* path);
// 0 with the size (64-bit); -105 not readable; 1 no status (size 0).
std::int16_t DWF_fs_FileSize(const char* path, std::int64_t& size);
// Copies from the source's position to the target (limit 0: to the end):
// 0; -121 short write; -110 a read failed. With a limit the source ends
// limit bytes after where it stood.
std::int16_t DWF_fs_CopyBytes(int source, int target, std::int64_t limit);
// 0; -110 source unreadable; -111 target exists (keep) or cannot be
// replaced or made; -121 the copy failed (the target is removed).
std::int16_t DWF_fs_CopyFile(const char* source, const char* target, int keepExisting);
// Hidden and archive attributes have no meaning here: nothing is done.
void DWF_fs_SetHidden(const char* path);

// Native descriptors of system paths: flags 0 read, 1 read-write. Never
// through a link in the last component. -1 on failure.
int DWF_fs_OpenNative(const char* path, int flags);
void DWF_fs_CloseNative(int fd);
// Reads exactly n bytes at offset: true when all were read.
bool DWF_fs_ReadAt(int fd, std::int64_t offset, void* buffer, std::size_t n);
bool DWF_fs_WriteAt(int fd, std::int64_t offset, const void* buffer, std::size_t n);

// Starts the change of a kept file through a replacement (platform/file.h):
// the file's bytes are copied into the replacement, changed there through its
// descriptor and put in place by its Commit. 0; -105 when the file cannot be
// read or the replacement not begun.
std::int16_t DWF_fs_BeginChange(const std::string& native, PF_Replacement& change);

// The header offset of a drawing file: 8 when its first bytes hold the
// version marker "ver" (upper-cased), else 0. The position is restored.
std::int16_t DWF_fs_PeekHeaderOffsetFd(int fd);
void DWF_fs_PeekHeaderOffset(int fd, std::int16_t& offset);

// --- Lock files ------------------------------------------------------------
// The lock of a drawing directory is an open-file-description write lock on
// the file kvdraft.lck in it, taken without waiting; a lock file that no
// session holds is stale and taken at once, also one this session may not
// open (another user's, in a directory a group shares: it is removed once no
// process holds a lock on it). A new lock file gets the mode the umask gives.
// The file keeps the local time text of the last taking. 4 tries 2 seconds
// apart.
//   0 taken (handle >= 0), or 0 with handle -1 when the directory cannot be
//   written and the writable test was asked (also when the lock file cannot
//   be made or written: a session that only reads needs no lock there);
//   1 held by another session; kLockNotWritable the lock file cannot be made
//   or written (a full drive, permissions), said at once, the file made by
//   the attempt removed again; kLockIsLink the lock file is a symbolic link,
//   which is never followed (said on the status window; a reader goes on
//   without a lock); -102 no directory.
inline constexpr std::int16_t kLockNotWritable = 2;
inline constexpr std::int16_t kLockIsLink = 3;
std::int16_t DWF_fs_LockDirectory(const DirectoryLocator& where, std::int16_t& handle, int testWritable);
std::int16_t DWF_fs_LockDirectoryAt(const DirectoryLocator& where, std::int16_t& handle, int testWritable);
std::int16_t DWF_fs_LockDirectoryOf(const std::uint8_t* entry, std::int16_t& handle, int testWritable);
// 1 with a negative handle or one this session does not hold (nothing is
// touched); otherwise releases the lock (the handle becomes
// -1), removes the lock file and then the drawing directory when it is
// empty; never the drive's own directory. The result of the last removal.
std::int16_t DWF_fs_UnlockDirectory(const DirectoryLocator& where, std::int16_t& handle);
std::int16_t DWF_fs_UnlockDirectoryAt(const DirectoryLocator& where, std::int16_t& handle);
std::int16_t DWF_fs_UnlockDirectoryOf(const std::uint8_t* entry, std::int16_t& handle);
// Closes the lock this session holds on the drawing directory, if any,
// leaving its file: true when one was held. A handle closed so is refused
// (1) by a later unlock, which then closes nothing.
bool DWF_fs_CloseHeldLock(const DirectoryLocator& where);
// 1 when a file can be created in the directory (system path), else 0.
std::int16_t DWF_fs_DirectoryWritable(const char* directory);
// 0 when the local time text written at byte 0 reads back equal; 1 short.
std::int16_t DWF_fs_CheckLockFile(std::int16_t handle);
// The wait between tries (tests; null puts the real sleep back).
using LockDelay = void (*)(int seconds);
void DWF_fs_SetLockDelay(LockDelay delay);

// Plain files with the system's status codes: 0 done, 2 not found (removal),
// 3 not found (creation), 4 too many open files, 5 access denied,
// -(errno) - 1000 any other error. Paths end at the 16-bit length given by
// reference (whatever follows in the buffer is not part of them).
// On success status 0 and the handle in length.
void INQ_file_Create(char* path, std::int16_t& length, std::int16_t& status);
void INQ_list_RemoveFile(char* path, std::int16_t& length, std::int16_t& status);
