// files/fs.cpp — directory locks.
#include "files/fs.h"

std::int16_t DWF_fs_LockDirectoryAt(const char* directoryField, std::int16_t& lock, std::int16_t) {
    if (!directoryField || lock != 0) return 1;
    lock = 1;
    return 0;
}

std::int16_t DWF_fs_UnlockDirectoryAt(const char*, std::int16_t& lock) {
    if (lock == 0) return 1;
    lock = 0;
    return 0;
}
