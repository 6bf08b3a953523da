// platform/file.h — replacing a whole file safely. The new contents go to a
// fresh temporary file in the same directory (never through a name an
// attacker could plant a link at), are flushed to disk and then renamed over
// the old file, which keeps its permissions. A failure leaves the old file as
// it was and no temporary file behind.
#pragma once

#include <string>

inline constexpr int PF_FILE_OK = 0;
inline constexpr int PF_FILE_CANNOT_OPEN = 1;   // no temporary file could be made, or the target is a directory
inline constexpr int PF_FILE_CANNOT_WRITE = 2;  // writing, flushing or renaming failed

// native is a native path (see platform/path.h). When it is a symbolic link,
// the file it names is replaced, not the link.
int PF_file_Replace(const std::string& native, const std::string& text);
