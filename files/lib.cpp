// files/lib.cpp — library file versions and indexes.
#include "files/lib.h"

#include <array>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "common/le.h"
#include "files/dir.h"
#include "files/fs.h"
#include "files/head.h"
#include "files/text.h"
#include "store/cp.h"

namespace {

// Works out which of four versions a library file has and lists its members. A version is accepted
// only when the chain of members, followed by their stored lengths, ends exactly at the end of the
// file. DWF_lib_ReadIndex detects the version, walks the same chain again to collect offsets and
// puts an entry for each member into a directory table, so that table index i and offsets[i]
// belong together. Without an offsets vector the walks only check.
std::int64_t sizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

// Walks the -100 chain from the first entry: true when it ends exactly at the
// end of the file. Each step moves forward, so the walk ends.
bool walk100(int fd, std::int64_t size, std::vector<std::int64_t>* offsets, std::vector<std::array<std::uint8_t, 256>>* heads,
             std::size_t limit) {
    // An entry is a head with the data length at byte 0 and a part count at byte 4, then the data,
    // then that many parts, each with its own head and length. Data of 1000 bytes and one part of
    // 200 take 1200 bytes plus two heads.
    std::int64_t pos = kLibraryHeadBytes;
    while (pos < size) {
        std::uint8_t head[kLibraryEntryHeadBytes];
        if (pos + kLibraryEntryHeadBytes > size || !DWF_fs_ReadAt(fd, pos, head, sizeof head)) return false;
        if (offsets) {
            // Reaching the limit returns true without checking the rest of the chain, so only a
            // walk without offsets proves the layout. heads must be given whenever offsets is.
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
        // The counts at bytes 256 and 258 are numbers of 4-byte units: 10 and 5 give 260 + 4 * 15
        // = 320 bytes for the member.
        pos += 260 + 4 * (static_cast<std::int64_t>(le::u16(counts)) + le::u16(counts + 2));
    }
    return pos == size;
}

// The host members' chain: true when it ends exactly at the end of the file.
bool walkHost(int fd, std::int64_t size, std::vector<std::int64_t>* offsets, std::size_t limit) {
    std::int64_t pos = 0;
    while (pos < size) {
        std::uint8_t head[4];
        if (pos + kHostHeadBytes > size || !DWF_fs_ReadAt(fd, pos, head, 4)) return false;
        if (offsets) {
            if (offsets->size() >= limit) return true;
            offsets->push_back(pos);
        }
        pos += kHostHeadBytes + static_cast<std::int64_t>(le::u32(head));
    }
    return pos == size;
}

int hostVersion(int fd) {
    char head[31] = {};
    if (!DWF_fs_ReadAt(fd, 0, head, 30)) return 0;
    head[30] = '\0';
    for (char& c : head) if (c == '\0') c = ' ';
    const std::string text(head + 16, 14);
    return text == kHostMarker103 ? -103 : text == kHostMarker102 ? -102 : 0;
}

// An entry of a host member from its head and the 400 bytes after it.
void hostEntry(int version, const std::uint8_t* b, std::uint8_t* entry) {
    dwent::clear(entry);
    entry[kEntryDriveOffset] = 'C';
    auto text = [&](int at, int n, int offset, int width) {
        char t[21] = {};
        std::memcpy(t, b + at, static_cast<std::size_t>(std::min(n, 20)));
        // The first blank ends the text, because setText stops at a NUL: "AB  " is stored as "AB".
        for (int i = 0; i < n && i < 20; ++i) if (t[i] == ' ') t[i] = '\0';
        std::int16_t error = 0;
        if (t[0]) DWF_cp_Convert(5, 0, t, 0, error);
        dwent::setText(entry, offset, width, t);
    };
    int marks = 0;
    if (version == -102) {
        text(32, 4, kEntryDirectoryOffset, 4);
        text(40, 6, kEntryDirFileOffset, 6);
        std::memcpy(entry + kEntryIdentifierOffset, b + 168, 20);
        // Start of three adjacent bytes: frame mark, level and O mark. They sit at 212 in version
        // -102 and at 178 in version -103.
        marks = 212;
    } else {
        dwent::setText(entry, kEntryDirectoryOffset, 4, kHostDirectory);
        char name[9] = {};
        std::memcpy(name, b + 130, 8);
        DWF_text_CutAtDoubleZero(name);
        for (char& c : name) if (c == ' ') c = '\0';
        dwent::setText(entry, kEntryDirFileOffset, 6, name);
        std::memcpy(entry + kEntryIdentifierOffset, b + 152, 20);
        text(172, 6, kEntryFileNameOffset, 6);
        marks = 178;
    }
    std::int16_t error = 0;
    DWF_cp_Convert(5, 0, reinterpret_cast<char*>(entry + kEntryIdentifierOffset), 20, error);
    dwent::setWord(entry, kEntryFrameMarkOffset, b[marks] == 'P' ? 1 : 0);
    const std::uint8_t level = b[marks + 1];
    dwent::setWord(entry, kEntryStateOffset, level == '2' ? 2 : level == '3' ? 3 : 1);
    dwent::setWord(entry, kEntryOMarkOffset, b[marks + 2] == 'O' ? 1 : 0);
    DWF_lib_CleanEntry(entry);
}

bool isMarked100(int fd) {
    char head[kLibraryHeadBytes + 1] = {};
    if (!DWF_fs_ReadAt(fd, 0, head, kLibraryHeadBytes)) return false;
    // The cut limits the search to bytes 2-25, and a NUL before the marker ends it earlier. Bytes
    // 0 and 1 are skipped because they hold the member count, where a zero byte would stop the
    // search at once.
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
        // A name that fails the check is emptied as a whole, not shortened. The terminators set
        // above come first, so that the names checked here end inside their fields.
        if (text[0] != '\0' && !DWF_text_IsBareName(text, width)) std::memset(text, 0, static_cast<std::size_t>(width) + 1);
    }
}

// Version -100 reports the count stored in the file's first two bytes. The others are counted by
// walking, which stops at kDirectoryLookupEntries + 1, so that value means more members than a
// directory table takes. An unknown version gives 0.
std::int32_t DWF_lib_CountMembers(int fd, std::int16_t version) {
    const std::int64_t size = sizeOf(fd);
    std::vector<std::int64_t> offsets;
    if (version == -100) {
        std::uint8_t head[2] = {};
        return DWF_fs_ReadAt(fd, 0, head, 2) ? le::u16(head) : 0;
    }
    if (version == -101) walk101(fd, size, &offsets, kDirectoryLookupEntries + 1);
    else if (version == -102 || version == -103) walkHost(fd, size, &offsets, kDirectoryLookupEntries + 1);
    return static_cast<std::int32_t>(offsets.size());
}

std::int16_t DWF_lib_DetectVersion(int fd, std::int16_t& version) {
    const std::int64_t size = sizeOf(fd);
    // An empty file has to be refused here: walk101 starts at 0, would find the end at once and so
    // make it version -101.
    if (size <= 0) return 1;
    if (isMarked100(fd) && walk100(fd, size, nullptr, nullptr, 0)) {
        version = -100;
        return 0;
    }
    if (walk101(fd, size, nullptr, 0)) {
        version = -101;
        return 0;
    }
    const int host = hostVersion(fd);
    if (host != 0 && walkHost(fd, size, nullptr, 0)) {
        version = static_cast<std::int16_t>(host);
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
    // Allocated only once the version is known, so a file that is not a library gets no table. A
    // kNoMemory result set further down still comes with a filled table, cut to
    // kDirectoryLookupEntries members.
    if (DWF_dir_Alloc(table, kDirectoryLookupEntries) != 0) return kNoMemory;
    const std::int64_t size = sizeOf(fd);
    std::int16_t result = 0;
    if (version == -100) {
        std::vector<std::array<std::uint8_t, 256>> heads;
        // One entry more than the table holds is asked for, to tell a table that is just full from
        // an overflow.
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
            // The entry image follows the 4-byte length and the 2-byte part count.
            std::memcpy(entry, heads[i].data() + 6, kDrawingEntryBytes);
            DWF_lib_CleanEntry(entry);
            DWF_dir_PutEntry(table, static_cast<std::int32_t>(i), entry);
        }
    } else if (version == -102 || version == -103) {
        walkHost(fd, size, &offsets, kDirectoryLookupEntries + 1);
        if (offsets.size() > static_cast<std::size_t>(kDirectoryLookupEntries)) {
            offsets.resize(kDirectoryLookupEntries);
            result = kNoMemory;
        }
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            // Zeros stand in for what the last member may lack: when fewer than 400 bytes follow
            // its head, only those up to the end of the file are read.
            std::uint8_t b[kHostHeadBytes + 400] = {};
            const std::int64_t have = std::min<std::int64_t>(sizeof b, size - offsets[i]);
            DWF_fs_ReadAt(fd, offsets[i], b, static_cast<std::size_t>(have));
            std::uint8_t entry[kDrawingEntryBytes];
            hostEntry(version, b, entry);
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
            // No name is taken from these members, so the entry carries only the drive, and its
            // index leads to the member through offsets.
            dwent::clear(entry);
            entry[kEntryDriveOffset] = 'C';
            DWF_dir_PutEntry(table, static_cast<std::int32_t>(i), entry);
        }
    }
    count = static_cast<std::int32_t>(offsets.size());
    return result;
}
