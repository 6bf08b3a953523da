// files/lib.cpp — library file versions and indexes.
#include "files/lib.h"

#include <array>
#include <cstring>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "common/le.h"
#include "files/dir.h"
#include "files/fs.h"
#include "files/head.h"
#include "files/text.h"

namespace {

std::int64_t sizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

// Walks the -100 chain from the first entry: true when it ends exactly at the
// end of the file. Each step moves forward, so the walk ends.
bool walk100(int fd, std::int64_t size, std::vector<std::int64_t>* offsets, std::vector<std::array<std::uint8_t, 256>>* heads,
             std::size_t limit) {
    std::int64_t pos = kLibraryHeadBytes;
    while (pos < size) {
        std::uint8_t head[kLibraryEntryHeadBytes];
        if (pos + kLibraryEntryHeadBytes > size || !DWF_fs_ReadAt(fd, pos, head, sizeof head)) return false;
        if (offsets) {
            if (offsets->size() >= limit) return true;
            offsets->push_back(pos);
            std::array<std::uint8_t, 256> h{};
            std::memcpy(h.data(), head, 256);
            heads->push_back(h);
        }
        pos += kLibraryEntryHeadBytes + static_cast<std::int64_t>(le::u32(head));
        const int parts = le::u16(head + 4);
        for (int k = 0; k < parts; ++k) {
            std::uint8_t part[kLibraryEntryHeadBytes];
            if (pos + kLibraryEntryHeadBytes > size || !DWF_fs_ReadAt(fd, pos, part, sizeof part)) return false;
            pos += kLibraryEntryHeadBytes + static_cast<std::int64_t>(le::u32(part));
        }
    }
    return pos == size;
}

bool walk101(int fd, std::int64_t size, std::vector<std::int64_t>* offsets, std::size_t limit) {
    std::int64_t pos = 0;
    while (pos < size) {
        std::uint8_t counts[4];
        if (pos + 260 > size || !DWF_fs_ReadAt(fd, pos + 256, counts, 4)) return false;
        if (offsets) {
            if (offsets->size() >= limit) return true;
            offsets->push_back(pos);
        }
        pos += 260 + 4 * (static_cast<std::int64_t>(le::u16(counts)) + le::u16(counts + 2));
    }
    return pos == size;
}

bool isMarked100(int fd) {
    char head[kLibraryHeadBytes + 1] = {};
    if (!DWF_fs_ReadAt(fd, 0, head, kLibraryHeadBytes)) return false;
    head[26] = '\0';
    return std::strstr(head + 2, kLibraryMarker) != nullptr;
}

}  // namespace

void DWF_lib_CleanEntry(std::uint8_t* entry) {
    entry[kEntryDriveOffset + 1] = 0;
    entry[kEntryDirectoryOffset + 4] = entry[kEntryDirFileOffset + 6] = 0;
    entry[kEntryIdentifierOffset + 20] = entry[kEntryFileNameOffset + 6] = 0;
    // Names from the file stay bare, so that no path leaves its directory.
    for (const auto& [offset, width] : {std::pair{kEntryDirectoryOffset, 4}, std::pair{kEntryDirFileOffset, 6},
                                        std::pair{kEntryFileNameOffset, 6}}) {
        char* text = reinterpret_cast<char*>(entry + offset);
        if (text[0] != '\0' && !DWF_text_IsBareName(text, width)) std::memset(text, 0, static_cast<std::size_t>(width) + 1);
    }
}

std::int16_t DWF_lib_DetectVersion(int fd, std::int16_t& version) {
    const std::int64_t size = sizeOf(fd);
    if (size <= 0) return 1;
    if (isMarked100(fd) && walk100(fd, size, nullptr, nullptr, 0)) {
        version = -100;
        return 0;
    }
    if (walk101(fd, size, nullptr, 0)) {
        version = -101;
        return 0;
    }
    return 1;
}

std::int16_t DWF_lib_ReadIndex(const char* path, std::int16_t& table, std::int32_t& count,
                               std::vector<std::int64_t>& offsets, std::int16_t& version) {
    count = 0;
    offsets.clear();
    if (DWF_fs_CheckAccess(path, kAccessRead) != 0) return 1;
    const int fd = DWF_fs_OpenNative(path, 0);
    if (fd < 0) return kCannotOpen;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (DWF_lib_DetectVersion(fd, version) != 0) return 1;
    if (DWF_dir_Alloc(table, kDirectoryLookupEntries) != 0) return kNoMemory;
    const std::int64_t size = sizeOf(fd);
    std::int16_t result = 0;
    if (version == -100) {
        std::vector<std::array<std::uint8_t, 256>> heads;
        walk100(fd, size, &offsets, &heads, kDirectoryLookupEntries + 1);
        if (offsets.size() > static_cast<std::size_t>(kDirectoryLookupEntries)) {
            offsets.resize(kDirectoryLookupEntries);
            heads.resize(kDirectoryLookupEntries);
            result = kNoMemory;
        }
        std::uint8_t head[2];
        DWF_fs_ReadAt(fd, 0, head, 2);
        if (le::u16(head) > kDirectoryLookupEntries) result = kNoMemory;
        for (std::size_t i = 0; i < heads.size(); ++i) {
            std::uint8_t entry[kDrawingEntryBytes];
            std::memcpy(entry, heads[i].data() + 6, kDrawingEntryBytes);
            DWF_lib_CleanEntry(entry);
            DWF_dir_PutEntry(table, static_cast<std::int32_t>(i), entry);
        }
    } else {
        walk101(fd, size, &offsets, kDirectoryLookupEntries + 1);
        if (offsets.size() > static_cast<std::size_t>(kDirectoryLookupEntries)) {
            offsets.resize(kDirectoryLookupEntries);
            result = kNoMemory;
        }
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            std::uint8_t entry[kDrawingEntryBytes];
            dwent::clear(entry);
            entry[kEntryDriveOffset] = 'C';
            DWF_dir_PutEntry(table, static_cast<std::int32_t>(i), entry);
        }
    }
    count = static_cast<std::int32_t>(offsets.size());
    return result;
}
