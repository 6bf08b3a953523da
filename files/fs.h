// files/fs.h — file-system services of the drawing files: the lock of a
// drawing directory, held while its directory file is read or written.
//
// The lock file itself comes with the catalogue; until then a lock is a word
// that says the caller holds it.
#pragma once

#include <cstdint>

// Takes the lock of the drawing directory named by the drive and directory
// field: 0 and lock = 1 when taken; 1 for a lock word already held or a null
// field. wait is not used yet.
std::int16_t DWF_fs_LockDirectoryAt(const char* directoryField, std::int16_t& lock, std::int16_t wait);
// Releases it: 0 and lock = 0; 1 when the lock word was not held.
std::int16_t DWF_fs_UnlockDirectoryAt(const char* directoryField, std::int16_t& lock);
