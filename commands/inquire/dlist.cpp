// commands/inquire/dlist.cpp — the drawing-list files: the catalogue, the key index, the
// drawing records and the key patterns.
#include "commands/inquire/dlist.h"


#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "defaults/install.h"
#include "platform/path.h"
#include "store/cp.h"

DrawingLists DRAWINGLISTS;

namespace {

std::string Text(const std::uint8_t* p, int n) { return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)); }

void Put(std::uint8_t* p, const std::string& s, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(i < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(i)] : ' ');
}

int Upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }

std::vector<std::uint8_t> ReadAll(std::FILE* f) {
    std::vector<std::uint8_t> out;
    if (!f) return out;
    std::rewind(f);
    std::uint8_t buf[4096];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        out.insert(out.end(), buf, buf + n);
        if (n < sizeof buf) break;
    }
    return out;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Opens for reading and writing, else for reading only. A file that has
// no write permission at all is opened for reading whoever runs.
ListFile Open(const std::string& path, bool& readOnly) {
    readOnly = false;
    struct stat st {};
    const bool writable = ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (std::FILE* f = writable ? std::fopen(path.c_str(), "r+b") : nullptr) return ListFile(f);
    readOnly = true;
    return ListFile(std::fopen(path.c_str(), "rb"));
}

int CompareAt(const std::string& pattern, int k) {
    IndexEntry e;
    if (!INQ_fn23_IndexRecord(DRAWINGLISTS.indexImage, k, e)) return -2;
    return INQ_fn23_ComparePattern(pattern.data(), static_cast<int>(pattern.size()), e.key.data(), e.keyLength);
}

}  // namespace

std::int16_t INQ_fn23_KeyLength(const std::string& key) {
    const std::size_t bang = key.rfind('!');
    if (bang != std::string::npos) return static_cast<std::int16_t>(bang + 1);
    return static_cast<std::int16_t>(Trimmed(key).size());
}

int INQ_fn23_ComparePattern(const char* pattern, int length, const char* key, int keyLength) {
    if (length <= 0 || keyLength <= 0 || !pattern || !key) return -1;
    for (int i = 0; i < length; ++i) {
        const char p = pattern[i];
        if (p == '*') return 0;
        // Past the key's end the key reads as blanks.
        const char k = i < keyLength ? (key[i] == '!' ? ' ' : key[i]) : ' ';
        if (p == '?') continue;
        const int a = Upper(k), b = Upper(p);
        if (a > b) return 1;
        if (a < b) return -1;
    }
    return 0;
}

int INQ_fn23_CatalogueCount(const std::vector<std::uint8_t>& file) {
    if (file.empty()) return 0;
    // Only whole records the file holds count.
    const int held = file.size() >= 1 ? static_cast<int>((file.size() - 1) / kCatalogueRecordBytes) : 0;
    return std::min<int>(file[0], held);
}

bool INQ_fn23_CatalogueRecord(const std::vector<std::uint8_t>& file, int k, CatalogueEntry& out) {
    if (k < 1 || k > INQ_fn23_CatalogueCount(file)) return false;
    const std::size_t at = static_cast<std::size_t>(kCatalogueRecordBytes) * static_cast<std::size_t>(k) - 63;
    if (at + kCatalogueRecordBytes > file.size()) return false;
    out.name = Text(&file[at], 16);
    out.description = Text(&file[at + 16], 40);
    out.key = Text(&file[at + 56], 8);
    return true;
}

int INQ_fn23_IndexCount(const std::vector<std::uint8_t>& file) {
    if (file.size() < 2) return 0;
    const int count = static_cast<std::int16_t>(file[0] | file[1] << 8);
    const int held = static_cast<int>((file.size() - 2) / kIndexRecordBytes);
    return std::clamp(count, 0, held);
}

bool INQ_fn23_IndexRecord(const std::vector<std::uint8_t>& file, int k, IndexEntry& out) {
    if (k < 1 || k > INQ_fn23_IndexCount(file)) return false;
    const std::size_t at = static_cast<std::size_t>(kIndexRecordBytes) * static_cast<std::size_t>(k) - 16;
    if (at + kIndexRecordBytes > file.size()) return false;
    out.key = Text(&file[at], kListKeyChars);
    out.keyLength = INQ_fn23_KeyLength(out.key);
    out.record = static_cast<std::int16_t>(file[at + 16] | file[at + 17] << 8);
    return true;
}

void INQ_fn23_UnpackRecord(const std::uint8_t* b, DrawingListRecord& r) {
    std::memcpy(r.raw, b, kDrawingRecordBytes);
    r.identifier = Text(b + 10, 20);
    r.number = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = static_cast<char>(b[30 + i]);
        r.number = static_cast<std::int16_t>(r.number * 10 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0));
    }
    r.value = 0;
    static constexpr int kWeights[4] = {1000, 100, 10, 1};
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(b[33 + i]);
        if (c == ' ') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        r.value = static_cast<std::int16_t>(r.value + (c - '0') * kWeights[i]);
    }
    r.name = Text(b + 37, 16);
    r.directory = Text(b + 53, 4);
    r.field = Text(b + 57, 6);
    r.flag = static_cast<char>(b[63]);
    r.description = Text(b + 66, 80);
}

void INQ_fn23_PackRecord(DrawingListRecord& r) {
    Put(r.raw + 10, r.identifier, 20);
    Put(r.raw + 37, r.name, 16);
    Put(r.raw + 53, r.directory, 4);
    Put(r.raw + 57, r.field, 6);
    r.raw[63] = static_cast<std::uint8_t>(r.flag);
    Put(r.raw + 66, r.description, 80);
}

void INQ_fn23_ResetLists() { DRAWINGLISTS = DrawingLists{}; }

std::string INQ_fn23_ListDirectory() {
    if (!DRAWINGLISTS.root.empty()) return DRAWINGLISTS.root;
    const char* base = kvdtrdv_install_path(kListDirectory);
    std::string native;
    if (base && PF_path_ToNative(base, native) == 0) return native;
    return std::string(kListDirectory);
}

bool INQ_fn23_OpenListCatalogue(std::vector<CatalogueEntry>& out) {
    out.clear();
    bool readOnly = false;
    ListFile f = Open(INQ_fn23_ListDirectory() + "/" + kCatalogueName, readOnly);
    if (!f) return false;
    const std::vector<std::uint8_t> image = ReadAll(f.get());
    const int n = INQ_fn23_CatalogueCount(image);
    for (int k = 1; k <= n; ++k) {
        CatalogueEntry e;
        if (INQ_fn23_CatalogueRecord(image, k, e)) out.push_back(e);
    }
    return true;
}

std::string INQ_fn23_IndexFileName(const std::string& listKey) {
    return !listKey.empty() && Upper(listKey[0]) == 'D' ? kIndexNameD : kIndexName;
}

std::string INQ_fn23_DataFileName(const std::string& listKey) {
    std::string data = Trimmed(listKey) + kDataSuffix;
    for (char& c : data) c = static_cast<char>(Upper(c));
    return data;
}

bool INQ_fn23_OpenIndexFile(const std::string& listKey) {
    DrawingLists& d = DRAWINGLISTS;
    d.index.reset();
    d.indexImage.clear();
    d.indexCount = 0;
    bool readOnly = false;
    d.index = Open(INQ_fn23_ListDirectory() + "/" + INQ_fn23_IndexFileName(listKey), readOnly);
    if (!d.index) return false;
    d.indexImage = ReadAll(d.index.get());
    d.indexCount = INQ_fn23_IndexCount(d.indexImage);
    return true;
}

bool INQ_fn23_OpenDataFile(const std::string& listKey) {
    DrawingLists& d = DRAWINGLISTS;
    d.data.reset();
    d.dataCount = 0;
    d.dataReadOnly = false;
    const std::string data = INQ_fn23_DataFileName(listKey);
    // The key names a file of the list directory, never a path.
    if (data.find('/') != std::string::npos || data.rfind("..", 0) == 0) return false;
    d.data = Open(INQ_fn23_ListDirectory() + "/" + data, d.dataReadOnly);
    if (!d.data) return false;
    std::fseek(d.data.get(), 0, SEEK_END);
    const long size = std::ftell(d.data.get());
    d.dataCount = size > 0 ? static_cast<int>(size / kDrawingRecordBytes) : 0;
    return true;
}

bool INQ_fn23_OpenList(const std::string& listKey) {
    INQ_fn23_CloseList();
    if (INQ_fn23_OpenIndexFile(listKey) && INQ_fn23_OpenDataFile(listKey)) return true;
    INQ_fn23_CloseList();
    return false;
}

void INQ_fn23_CloseList() {
    DrawingLists& d = DRAWINGLISTS;
    d.index.reset();
    d.data.reset();
    d.indexImage.clear();
    d.indexCount = d.dataCount = 0;
    d.dataReadOnly = false;
}

int INQ_fn23_AccessDataRecord(int write, int k, DrawingListRecord& r) {
    DrawingLists& d = DRAWINGLISTS;
    if (!d.data || k < 1 || k > d.dataCount) return 1;
    const long at = static_cast<long>(kDrawingRecordBytes) * (k - 1);
    if (std::fseek(d.data.get(), at, SEEK_SET) != 0) return 1;
    std::int16_t error = 0;
    if (write == 0) {
        std::uint8_t b[kDrawingRecordBytes];
        if (std::fread(b, 1, sizeof b, d.data.get()) != sizeof b) return 1;
        std::uint8_t own[kDrawingRecordBytes];
        std::memcpy(own, b, sizeof own);
        DWF_cp_Convert(5, 0, reinterpret_cast<char*>(own), static_cast<std::int32_t>(sizeof own), error);
        INQ_fn23_UnpackRecord(own, r);
        std::memcpy(r.stored, b, sizeof r.stored);
        return 0;
    }
    if (d.dataReadOnly) return 1;
    INQ_fn23_PackRecord(r);
    // The interpreted fields (identifier to flag, and the description) go
    // back into the stored bytes in the system page.
    static constexpr int kFields[][2] = {{10, 54}, {66, 80}};
    std::uint8_t out[kDrawingRecordBytes];
    std::memcpy(out, r.stored, sizeof out);
    for (const auto& f : kFields) {
        std::memcpy(out + f[0], r.raw + f[0], static_cast<std::size_t>(f[1]));
        DWF_cp_Convert(0, 5, reinterpret_cast<char*>(out + f[0]), f[1], error);
    }
    if (std::fwrite(out, 1, sizeof out, d.data.get()) != sizeof out) return 1;
    if (std::fflush(d.data.get()) != 0) return 1;
    std::memcpy(r.stored, out, sizeof r.stored);
    return 0;
}

int INQ_fn23_FindExact(const std::string& pattern) {
    int first = 1, last = DRAWINGLISTS.indexCount;
    while (first <= last) {
        const int middle = (first + last) / 2;
        const int c = CompareAt(pattern, middle);
        if (c == -2) return 0;
        if (c == 0) return middle;
        // A key after the pattern: the pattern lies before it.
        if (c > 0) last = middle - 1;
        else first = middle + 1;
    }
    return 0;
}

bool INQ_fn23_FindRange(const std::string& pattern, int& first, int& last) {
    if (pattern.empty()) return false;
    if (pattern[0] == '*' || pattern[0] == '?') {
        first = 1;
        last = DRAWINGLISTS.indexCount;
        return last >= 1;
    }
    const int hit = INQ_fn23_FindExact(pattern);
    if (hit == 0) return false;
    first = last = hit;
    while (first > 1 && CompareAt(pattern, first - 1) == 0) --first;
    while (last < DRAWINGLISTS.indexCount && CompareAt(pattern, last + 1) == 0) ++last;
    return true;
}
