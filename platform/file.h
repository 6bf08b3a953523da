// platform/file.h — replacing a whole file safely, the one way every writer of
// the program writes a file it keeps: drawings, directory and folder list
// files, transfer files, defaults, menus, pictures.
//
// The new contents go to a fresh temporary file ".kvstore-XXXXXXXX" in the
// same directory (made new with O_EXCL, so nothing planted at a name can be
// written through), which is flushed to disk and renamed over the file; the
// directory is flushed after the rename. A file that existed keeps its mode
// (and its group where the owner may give it); a new file gets the mode the
// process umask gives, as any file the program creates (the umask itself is
// never changed to learn it). A failure at any step leaves the old file as it
// was and no temporary file behind.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

inline constexpr int PF_FILE_OK = 0;
inline constexpr int PF_FILE_CANNOT_OPEN = 1;   // no temporary file could be made, or the target is a directory
inline constexpr int PF_FILE_CANNOT_WRITE = 2;  // writing, flushing or renaming failed (a full drive too)
inline constexpr int PF_FILE_EXISTS = 3;        // a new file was asked for and the name is taken

// Flags of a replacement.
inline constexpr int PF_REPLACE_NEW = 1;         // the file must not exist: an existing one is never replaced
inline constexpr int PF_REPLACE_OWNER_ONLY = 2;  // a new file is made owner-only (0600) whatever the umask
// A symbolic link at the name is itself replaced by the new file and the file
// it names is left alone (outputs written into directories others can write:
// a link planted at an output's name never redirects the output).
inline constexpr int PF_REPLACE_LINK_ITSELF = 4;

// The name every temporary file of a replacement starts with.
inline constexpr const char* PF_TEMP_PREFIX = ".kvstore-";

// One replacement in progress. Begin makes the temporary file; the caller
// writes it through fd() (or Write); Commit puts it in place. A replacement
// that is not committed is dropped with its temporary file.
class PF_Replacement {
public:
    PF_Replacement() = default;
    PF_Replacement(const PF_Replacement&) = delete;
    PF_Replacement& operator=(const PF_Replacement&) = delete;
    ~PF_Replacement() { Abort(); }

    // native is a native path (platform/path.h). When it is a symbolic link,
    // the file it names is replaced, not the link. PF_FILE_OK, CANNOT_OPEN,
    // or EXISTS (PF_REPLACE_NEW and the name is taken).
    int Begin(const std::string& native, int flags = 0);
    int fd() const { return fd_; }
    // Writes n bytes at the current position: false on any failure.
    bool Write(const void* data, std::size_t n);
    // Flushes the file, renames it over the target (never over an existing
    // file with PF_REPLACE_NEW) and flushes the directory. PF_FILE_OK,
    // CANNOT_WRITE, EXISTS; on failure the temporary file is removed.
    int Commit();
    // Drops the temporary file (nothing when none is open).
    void Abort();
    const std::string& target() const { return target_; }

private:
    int fd_ = -1;
    int flags_ = 0;
    std::string temp_, target_;
};

// Replaces the file with text in one step. PF_FILE_OK, CANNOT_OPEN,
// CANNOT_WRITE, EXISTS.
int PF_file_Replace(const std::string& native, const std::string& text, int flags = 0);

// Writes exactly n bytes to fd at its position (retrying short writes and
// interruptions): false on any failure. The writes of a replacement go
// through here.
bool PF_file_WriteAll(int fd, const void* data, std::size_t n);

// One piece of a gathered write: n bytes at data.
struct PF_Piece {
    const void* data;
    std::size_t size;
};

// Writes the pieces one after the other at fd's position in as few calls as
// the kernel takes (one for a file of a few pieces; a whole file in one call
// lets the page cache take it in large pages), retrying short writes and
// interruptions: false on any failure. One step of the test hooks, as one
// PF_file_WriteAll.
bool PF_file_WriteGathered(int fd, const PF_Piece* pieces, std::size_t count);

// Appends everything that is left to read of fd `from` to fd `to`, the bytes
// copied in the kernel where it can (else through a buffer): false on any
// failure. A replacement that starts from a copy of its file uses it.
bool PF_file_CopyAll(int from, int to);

// Removes the temporary files of replacements in the directory that were
// last changed before the given time (those left by a process killed during
// a replacement). Only regular files of this user named with PF_TEMP_PREFIX
// and eight more characters. The count removed.
int PF_file_RemoveStaleTemporaries(const std::string& nativeDir, const std::timespec& before);

// Tests: a hook called at each step of every replacement and at every write
// of PF_file_WriteAll, with the step's number counted from 1 since the hook
// was set (null clears it): a test picks the step at which a child process
// is killed.
void PF_file_SetStepHook(void (*hook)(long step));
// Tests: a hook asked at the same points, with its own count from 1 since it
// was set (null clears it): when it answers true that step fails as a full
// drive would (a write, a copy, the flush, the rename), and the replacement
// fails with it.
void PF_file_SetFailHook(bool (*hook)(long step));
