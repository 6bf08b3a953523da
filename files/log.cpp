// files/log.cpp — the maintenance log: opening and closing it and writing its
// lines about changed drawings.
#include "files/log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "files/fs.h"
#include "files/id.h"
#include "platform/path.h"
#include "store/cp.h"

namespace {
// The descriptor and the mode are shared by the functions below. DWF_log_Open sets both, while
// DWF_log_Close resets only the descriptor to -1, so the last mode outlives a close and the
// descriptor test in active() is what stops writing then.
int g_fd = -1;
int g_mode = 0;

bool active() { return g_fd >= 0 && (g_mode == 151 || g_mode == 152); }

void put(const std::string& text) {
    if (active() && !text.empty() && !DWF_fs_WriteAt(g_fd, -1, text.data(), text.size())) {
        // The log swallows its own failures: the line is lost.
    }
}

std::string field(const std::uint8_t* e, int offset, int width) {
    // The text is converted from page 0 to page 5 before the capitals are made. An empty field
    // skips the conversion.
    std::string t(reinterpret_cast<const char*>(e + offset), static_cast<std::size_t>(dwent::textLength(e, offset, width)));
    std::int16_t error = 0;
    if (!t.empty()) DWF_cp_Convert(0, 5, t.data(), static_cast<std::int32_t>(t.size()), error);
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}
}  // namespace

void DWF_log_Close() {
    if (g_fd >= 0) ::close(g_fd);
    g_fd = -1;
}

std::int16_t DWF_log_Open(const char* path, int mode) {
    // An open log is closed before its file is deleted. A mode other than 151 or 152 therefore
    // ends with the old log gone and none open.
    g_mode = mode;
    DWF_log_Close();
    if (!path) return 1;
    DWF_fs_Delete(path);
    if (mode != 151 && mode != 152) return 0;
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return 1;
    g_fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    return g_fd >= 0 ? 0 : 1;
}

std::int16_t DWF_log_Line(const char* text, int endOfLine) {
    // At most 99 bytes are looked at, so a longer text needs no terminator. Null counts as empty.
    std::string t(text ? text : "", text ? strnlen(text, 99) : 0);
    if (endOfLine == 1) t += '\n';
    put(t);
    return 0;
}

std::int16_t DWF_log_Entry(const std::uint8_t entry[kDrawingEntryBytes], int first, int last, int trailer) {
    // Items outside 1 to 6 are skipped: first 0 and last 9 write items 1 to 6.
    for (int k = std::max(first, 1); k <= last && k <= 6; ++k) {
        switch (k) {
        case 1:
            put(dwent::word(entry, kEntryFrameMarkOffset) == 1 ? "P" : "N");
            put(dwent::word(entry, kEntryOMarkOffset) == 1 ? "O" : " ");
            // The clamp keeps the state to one digit, 12 giving 9. Frame mark 1, O mark 0 and
            // state 2 write "P 2 ".
            put(std::to_string(std::clamp<int>(dwent::word(entry, kEntryStateOffset), 0, 9)) + " ");
            break;
        case 2: put(field(entry, kEntryDriveOffset, 1) + ": "); break;
        case 3: put(field(entry, kEntryDirectoryOffset, 4) + " "); break;
        case 4: put(field(entry, kEntryDirFileOffset, 6) + " "); break;
        case 5: {
            char fields[64];
            DWF_id_SplitFields(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), fields, sizeof fields);
            put(std::string("ID ") + fields + " ");
            break;
        }
        case 6: put(field(entry, kEntryFileNameOffset, 6) + " "); break;
        default: break;
        }
    }
    if (trailer == 1) put("\n");
    return 0;
}
