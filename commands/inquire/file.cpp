// commands/inquire/file.cpp — small file services: creating and removing files, free space,
// list file names, key labels, markers.
#include "commands/inquire/file.h"

#include "commands/inquire/dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/statvfs.h>
#include <unistd.h>

#include "defaults/install.h"
#include "defaults/status.h"
#include "files/path.h"
#include "platform/path.h"

// Small file-system services that report results through status values or null instead of
// throwing. List names are built in a local string and copied into the shared INQPATH only once
// they are known to fit, so a failed call leaves the previous path there. Key labels share one
// stream, opened by the first read and kept until the reset, and one record buffer. Marker files
// and disk queries keep no state between calls.
char INQPATH[kInquiryPathChars + 1];

namespace {

constexpr int kLabelRecord = 82;
constexpr const char* kLabelFile = "uid\\fkeys.lbl";
char g_label[kLabelRecord + 1];
std::FILE* g_labels = nullptr;

// Stops at the terminator or at length, whichever comes first, so the caller's buffer need not be
// terminated.
std::string cut(const char* path, std::int16_t length) {
    if (!path || length < 0) return "";
    return std::string(path, strnlen(path, static_cast<std::size_t>(length)));
}

// A plain cast would wrap, turning 40000 into -25536; here it becomes 32767.
std::int16_t saturate(unsigned long long v) { return static_cast<std::int16_t>(std::min<unsigned long long>(v, 32767)); }

}  // namespace

void INQ_file_DiskFree(std::int16_t& drive, std::int16_t& total, std::int16_t& freeClusters, std::int16_t& sectors,
                       std::int16_t& bytes) {
    // The failure values are set first, so each early return below already reports -10 and zeros.
    total = -10;
    freeClusters = sectors = bytes = 0;
    if (drive < 1 || drive > 26) return;
    const std::string dir = PF_drive_Directory(static_cast<char>(64 + drive));
    struct statvfs st {};
    if (dir.empty() || ::statvfs(dir.c_str(), &st) != 0) return;
    // 64-bit counts: a large disk neither wraps to zero nor looks full.
    const unsigned long long block = st.f_frsize ? st.f_frsize : st.f_bsize;
    const unsigned long long freeBytes = static_cast<unsigned long long>(st.f_bavail) * block;
    if (freeBytes == 0) return;
    total = saturate(st.f_blocks);
    freeClusters = saturate(st.f_bavail);
    // Sectors times bytes gives the block size: 4096 becomes 8 sectors of 512, while a block of
    // 256 becomes 1 sector of 256.
    sectors = saturate(block / 512 ? block / 512 : 1);
    bytes = static_cast<std::int16_t>(block >= 512 ? 512 : block);
}

void INQ_list_MakeFileName(int kind, std::int16_t& length, const char* typedName, const char* currentName) {
    std::string base;
    switch (kind) {
    case 1: base = std::string(typedName ? typedName : "") + ".rcl"; break;
    case 2: base = std::string(currentName ? currentName : "") + ".rcc"; break;
    case 3: base = "kvrecord.wrk"; break;
    case 4: base = "*.rcl"; break;
    // An unknown kind leaves both length and INQPATH as they were.
    default: return;
    }
    std::string path;
    DWF_path_WorkFilePath(base.c_str(), path, length);
    if (length < 0) return;
    if (path.size() > static_cast<std::size_t>(kInquiryPathChars)) {  // never past the shared buffer
        length = -1;
        return;
    }
    std::memcpy(INQPATH, path.c_str(), path.size() + 1);
    length = static_cast<std::int16_t>(path.size());
}

void INQ_sys_ResetKeyLabels() {
    if (g_labels) std::fclose(g_labels);
    g_labels = nullptr;
}

bool INQ_sys_KeyLabelsOpen() { return g_labels != nullptr; }

// The returned pointer refers to the shared buffer, so the next successful read overwrites it. A
// failed open is not remembered: each later call tries again and reports again.
const char* INQ_sys_ReadKeyLabel(int key) {
    if (!g_labels) {
        const char* p = kvdtrdv_platform_path("sys", kLabelFile);
        std::string native;
        if (p && PF_path_ToNative(p, native) == 0) g_labels = std::fopen(native.c_str(), "rb");
        if (!g_labels) {
            kvdtrdv_status_printf("The function-key label file %s cannot be read\n", p ? p : kLabelFile);
            kvdtrdv_status_printf("while looking for the label of key %d;\n", key);
            kvdtrdv_status_printf("the keys cannot be labelled.\n");
            return nullptr;
        }
    }
    // Records are found by position alone: key 3 starts at byte 164.
    if (key < 1 || std::fseek(g_labels, static_cast<long>(key - 1) * kLabelRecord, SEEK_SET) != 0) return nullptr;
    const std::size_t got = std::fread(g_label, 1, kLabelRecord, g_labels);
    if (got == 0) return nullptr;
    // At most the first 80 bytes of a record are label text; a shorter last record is accepted.
    std::size_t end = std::min<std::size_t>(got, 80);
    while (end > 0 && (g_label[end - 1] == ' ' || g_label[end - 1] == '\r' || g_label[end - 1] == '\n')) --end;
    g_label[end] = 0;
    return g_label;
}

int INQ_file_EnsureMarkerFile(char* path, std::int16_t& length) {
    const std::string p = cut(path, length);
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
        return std::fclose(f) == 0 ? 0 : -1;
    }
    // Only a missing file leads on to creation; one that exists but cannot be opened is a failure.
    if (errno != ENOENT) return -1;
    // O_EXCL makes this fail if the file has appeared since the check above, so existing content
    // is never overwritten.
    const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    std::uint8_t block[kMarkerBlockBytes];
    INQ_dir_MarkerBlock(block, 0);
    const bool ok = ::write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block);
    ::close(fd);
    return ok ? 0 : -1;
}
