// platform/kvcat.cpp — the catalogue back end, built twice as a run-time
// module: kvcat1.so (KV_CATALOGUE_BACKEND 1, with slots 20-23) and kvcat2.so
// (2, without them). The catalogue is a per-user directory tree: one
// directory per drawing directory (4 characters), one per folder (6), and in
// it one transfer file per drawing, named after its identifier. The tree is
// $KVDRAFT_CATALOGUE, else $XDG_DATA_HOME/kvdraft/catalogue (XDG_DATA_HOME
// defaulting to ~/.local/share); it is made with mode 0700 and refused when it
// is a link, another user's, or open to others. Connection texts (user,
// password, parameters) are taken and kept nowhere.
#include "platform/kvcat.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef KV_CATALOGUE_BACKEND
// Fills a block of function words with a catalogue back end that keeps each drawing as a file in a
// directory tree. Functions that work on the catalogue compare the caller's handle with the one
// live connection first; those that handle a drawing then build its path with folderPath and
// encodeId and move whole files. Outcomes pass through ok and fail, which leave number and detail
// in globals for the two error functions. So the caller connects first, and reads an error before
// the next catalogue call overwrites it.
#define KV_CATALOGUE_BACKEND 1
#endif

namespace {

// Error numbers of this back end (slot 4) and the detail (slot 8: errno).
enum : std::int16_t {
    kErrNone = 0,
    kErrNoConnection = -1,
    kErrNoFile = -1005,
    kErrTree = 3,
    kErrExists = 4,
    kErrMissing = 5,
    kErrWrite = 6,
    // Covers any refusal by folderPath, so a tree that cannot be made or is not closed also ends
    // here, as does a wrong row count in kvcatCopy and kvcatDelete.
    kErrName = 7,
    kErrSeveral = 8,
};

std::int16_t g_error = 0;
std::int32_t g_detail = 0;
// The one live handle, 0 when there is none. A new connection replaces it, which makes the earlier
// handle stale.
int g_handle = 0;

// Returns 0, the failure status, so that callers can write "return fail(...)". An errno argument
// is read before anything here runs.
int fail(std::int16_t e, int detail = 0) {
    g_error = e;
    g_detail = detail;
    return 0;
}

int ok() {
    g_error = kErrNone;
    g_detail = 0;
    return 1;
}

// A variable that is set but empty counts as unset. The empty result means no place was found, and
// makeTree refuses it, as it does a relative path.
std::string treeRoot() {
    if (const char* t = std::getenv("KVDRAFT_CATALOGUE"); t && *t) return t;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/kvdraft/catalogue";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/kvdraft/catalogue";
    return "";
}

// A directory of the tree: made 0700 when missing; it must be a real
// directory of this user, closed to others.
bool ownDirectory(const std::string& path) {
    // Making first and checking afterwards puts new and existing directories through the same
    // test. lstat sees a link itself, not its target, so a link fails S_ISDIR; mode 0700 passes
    // the mask, 0750 does not.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// For "/a/b/c" the loop makes "/a" and "/a/b", starting at 1 to pass the leading slash;
// ownDirectory then makes and checks "/a/b/c".
bool makeTree(const std::string& root) {
    if (root.empty() || root[0] != '/') return false;
    // The parents are made as needed; only the tree itself must be closed.
    for (std::size_t i = 1; i < root.size(); ++i)
        if (root[i] == '/') {
            const std::string parent = root.substr(0, i);
            if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    return ownDirectory(root);
}

// A directory or folder name: 1..width letters, digits, '_' or '-' (blanks
// at the end ignored), lower-cased for the tree.
bool treeName(const char* text, int width, std::string& out) {
    out.clear();
    if (!text) return false;
    // Characters past the width are not looked at: with width 4, "Ab1 " gives "ab1" and "PLANT"
    // gives "plan". A blank inside the name fails the test below.
    for (int i = 0; i < width && text[i]; ++i) out += text[i];
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (out.empty()) return false;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '-')) return false;
        c = static_cast<char>(std::tolower(u));
    }
    return true;
}

// The file name of a 20-character identifier: trailing blanks cut, letters
// and digits as they stand, every other character as %XX.
std::string encodeId(const char* id) {
    std::string t(id, 20);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
    std::string out;
    for (char c : t) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            out += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        }
    }
    return out + ".xfr";
}

// Takes back what encodeId made, blank-padding to 20 bytes without a terminator. Other names are
// refused, among them a temporary left by writeFile, whose random ending follows the ".xfr". On
// failure id may be partly filled.
bool decodeId(const std::string& name, char id[20]) {
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".xfr") != 0) return false;
    std::memset(id, ' ', 20);
    int n = 0;
    for (std::size_t i = 0; i + 4 < name.size(); ++i) {
        if (n >= 20) return false;
        char c = name[i];
        if (c == '%') {
            // Both hex digits must lie before the ".xfr": in "A%2.xfr" the second would be the
            // dot, so the name is refused.
            if (i + 2 >= name.size() - 4) return false;
            const std::string hex = name.substr(i + 1, 2);
            char* end = nullptr;
            const long v = std::strtol(hex.c_str(), &end, 16);
            if (!end || *end) return false;
            c = static_cast<char>(v);
            i += 2;
        }
        id[n++] = c;
    }
    return n > 0;
}

// Builds root/dir/folder, "AB12" and "Plan" giving root/ab12/plan. The root is made and checked in
// either case; the two levels below only when make is set. Without it a missing folder passes here
// and shows up later as a failed open or an empty list.
bool folderPath(const char* dir, const char* folder, bool make, std::string& out) {
    std::string d, f;
    if (!treeName(dir, 4, d) || !treeName(folder, 6, f)) return false;
    const std::string root = treeRoot();
    if (!makeTree(root)) return false;
    out = root + "/" + d;
    if (make ? !ownDirectory(out) : false) return false;
    out += "/" + f;
    if (make && !ownDirectory(out)) return false;
    return true;
}

bool readFile(const std::string& path, std::string& data) {
    // O_NOFOLLOW makes the open fail when the last component is a link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    data.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// Writes the file whole through a fresh temporary beside it, mode 0600; a
// link at the target is replaced, never written through.
bool writeFile(const std::string& path, const std::string& data) {
    // The temporary shares the target's directory so that rename stays within one file system and
    // swaps the file in one step; a failure before it leaves the old target whole. kvcatExport
    // writes through here too, so exported files also get mode 0600.
    std::string tmp = path + ".XXXXXX";
    // mkstemp overwrites the X's in place and needs a writable, zero-terminated buffer; rename and
    // unlink must then use this name, not tmp.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    bool good = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (good && done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        // One write may take only part of the data, hence the loop. Treating 0 as failure keeps it
        // from running forever.
        if (n <= 0) good = false;
        else done += static_cast<std::size_t>(n);
    }
    // close can report an error that write did not, so it is checked before the rename.
    if (::close(fd) != 0) good = false;
    if (good && ::rename(name.data(), path.c_str()) != 0) good = false;
    if (!good) ::unlink(name.data());
    return good;
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat lets a dangling link count as present.
    return ::lstat(path.c_str(), &st) == 0;
}

// The identifier of the first member of a transfer file: the first 20 bytes
// of its member header, in host code, after the 20-byte file header (binary
// form) or the file header's 80-byte card (card-image form).
bool memberId(const std::string& data, char id[20]) {
    static const char* const kDigits = "0123456789";
    // 80 bytes cover the form test, which reads up to byte 51, and the binary identifier at 20 to
    // 39. The card form needs 100, checked once the form is known.
    if (data.size() < 20 + 60) return false;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(data.data()) + 20;
    const bool card = b[28] == b[29] && b[29] == b[30] && b[30] == b[31] && (b[28] == 0x40 || b[28] == 0x20);
    const std::size_t at = card ? 80 : 20;
    if (data.size() < at + 20) return false;
    const unsigned char* h = reinterpret_cast<const unsigned char*>(data.data()) + at;
    for (int i = 0; i < 20; ++i) {
        // Letters lie in separate runs in the host code, so each run has its own base: 0xD3 is 'J'
        // + 2, 'L'. A byte with no case here becomes '?', which still counts as non-blank below.
        const unsigned char c = h[i];
        char o = '?';
        if (c >= 0xF0 && c <= 0xF9) o = kDigits[c - 0xF0];
        else if (c >= 0xC1 && c <= 0xC9) o = static_cast<char>('A' + (c - 0xC1));
        else if (c >= 0xD1 && c <= 0xD9) o = static_cast<char>('J' + (c - 0xD1));
        else if (c >= 0xE2 && c <= 0xE9) o = static_cast<char>('S' + (c - 0xE2));
        else if (c >= 0x81 && c <= 0x89) o = static_cast<char>('a' + (c - 0x81));
        else if (c >= 0x91 && c <= 0x99) o = static_cast<char>('j' + (c - 0x91));
        else if (c >= 0xA2 && c <= 0xA9) o = static_cast<char>('s' + (c - 0xA2));
        else if (c == 0x40) o = ' ';
        else if (c == 0x4B) o = '.';
        else if (c == 0x60) o = '-';
        else if (c == 0x6D) o = '_';
        else if (c == 0x61) o = '/';
        else if (c == 0x6B) o = ',';
        id[i] = o;
    }
    for (int i = 0; i < 20; ++i)
        if (id[i] != ' ') return true;
    return false;
}

// Names of the subdirectories (or files) of a directory, sorted.
std::vector<std::string> entries(const std::string& path, bool directories) {
    std::vector<std::string> out;
    DIR* d = ::opendir(path.c_str());
    if (!d) return out;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st {};
        if (::lstat((path + "/" + n).c_str(), &st) != 0) continue;
        if (directories ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) out.push_back(n);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// Names into the buffer, width bytes each upper-cased and blank-padded, as
// many as its byte count holds.
void putNames(const std::vector<std::string>& names, int width, int* bytes, char* buffer) {
    // A null pointer or a size of 0 or less gives capacity 0: nothing is written, and the count,
    // if there is one, returns 0.
    const int capacity = bytes && *bytes > 0 && buffer ? *bytes : 0;
    int used = 0;
    for (const std::string& n : names) {
        if (static_cast<int>(n.size()) > width) continue;
        // Only whole names go in: 20 bytes at width 6 hold three names and return 18. Names longer
        // than the width were skipped above, not cut.
        if (used + width > capacity) break;
        std::memset(buffer + used, ' ', static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < n.size(); ++i)
            buffer[used + static_cast<int>(i)] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[i])));
        used += width;
    }
    if (bytes) *bytes = used;
}

bool connected(int h) { return g_handle > 0 && h == g_handle; }

int kvcatReset(int) {
    g_error = kErrNone;
    g_detail = 0;
    return 1;
}

// Returns a handle, or -1 with the error set; a failed attempt leaves an earlier connection live.
int kvcatConnect(const void*, const char*, const char*, int) {
    if (!makeTree(treeRoot())) {
        fail(kErrTree, errno);
        return -1;
    }
    ok();
    // Runs from 1 to 1000 and back to 1, so a live handle is never 0, the mark for no connection.
    g_handle = g_handle % 1000 + 1;
    return g_handle;
}

// A stale handle changes nothing and still returns success.
int kvcatDisconnect(int h) {
    if (connected(h)) g_handle = 0;
    return 1;
}

int kvcatAvailable() { return 1; }
std::int16_t kvcatErrorNumber() { return g_error; }
std::int32_t kvcatErrorDetail(int) { return g_detail; }

int kvcatExport(int h, const char* dir, const char* folder, const char* rows, int count, int* value,
                const char* path) {
    // Cleared before any check, so each failure leaves 0 in value.
    if (value) *value = 0;
    if (!connected(h)) return fail(kErrNoConnection);
    if (count != 1 || !rows) return fail(kErrSeveral);
    std::string where;
    if (!folderPath(dir, folder, false, where)) return fail(kErrName);
    std::string data;
    // The drawing is read completely before the target is touched, so a missing one leaves an
    // existing file at path alone.
    if (!readFile(where + "/" + encodeId(rows), data)) return fail(kErrMissing, errno);
    if (!path || !writeFile(path, data)) return fail(kErrWrite, errno);
    if (value) *value = 1;
    return ok();
}

int kvcatListDrawings(int h, const char* dir, const char* folder, int* bytes, char* buffer) {
    if (!connected(h)) return fail(kErrNoConnection);
    std::string where;
    if (!folderPath(dir, folder, false, where)) return fail(kErrName);
    const int capacity = bytes && *bytes > 0 && buffer ? *bytes : 0;
    int used = 0;
    for (const std::string& n : entries(where, false)) {
        char id[20];
        if (!decodeId(n, id)) continue;
        if (used + kCatRowBytes > capacity) break;
        // A row is the 20 identifier bytes and 8 blanks; a 60-byte buffer takes two rows and
        // returns 56.
        std::memset(buffer + used, ' ', kCatRowBytes);
        std::memcpy(buffer + used, id, 20);
        used += kCatRowBytes;
    }
    if (bytes) *bytes = used;
    return ok();
}

int kvcatListDirectories(int h, int* bytes, char* buffer) {
    if (!connected(h)) return fail(kErrNoConnection);
    putNames(entries(treeRoot(), true), 4, bytes, buffer);
    return ok();
}

int kvcatListFolders(int h, const char* dir, int* bytes, char* buffer) {
    if (!connected(h)) return fail(kErrNoConnection);
    std::string d;
    if (!treeName(dir, 4, d)) return fail(kErrName);
    putNames(entries(treeRoot() + "/" + d, true), 6, bytes, buffer);
    return ok();
}

int kvcatParameters(int, const char*, const char*, const char*, const char*, const char*, const char*) { return 1; }

int kvcatImport(int h, const char* dir, const char* folder, const char* path, int flag) {
    if (!connected(h)) return fail(kErrNoConnection);
    std::string data;
    if (!path || !readFile(path, data)) return fail(kErrNoFile, errno);
    char id[20];
    // The identifier comes from the file's contents, not its name. Reading it before folderPath
    // means an unusable file creates no directories.
    if (!memberId(data, id)) return fail(kErrNoFile);
    std::string where;
    if (!folderPath(dir, folder, true, where)) return fail(kErrName, errno);
    const std::string target = where + "/" + encodeId(id);
    // Flag 0 refuses to replace a drawing; any other value overwrites it.
    if (flag == 0 && exists(target)) return fail(kErrExists);
    if (!writeFile(target, data)) return fail(kErrWrite, errno);
    return ok();
}

// Stand in for slots with nothing to do here: they report success without checking the handle or
// touching the error state.
int kvcatOne(std::intptr_t) { return 1; }
int kvcatOption(int, int) { return 1; }
#if KV_CATALOGUE_BACKEND == 1
int kvcatTwo(std::intptr_t, std::intptr_t) { return 1; }
int kvcatFour(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t) { return 1; }
#endif

int kvcatCopy(int h, const char* dir, const char* folder, int n, const char* block) {
    if (!connected(h)) return fail(kErrNoConnection);
    // The block holds two rows, the source at byte 0 and the new identifier at byte 28. Equal
    // identifiers end in kErrExists.
    if (n != 2 || !block) return fail(kErrName);
    std::string where, data;
    if (!folderPath(dir, folder, false, where)) return fail(kErrName);
    if (!readFile(where + "/" + encodeId(block), data)) return fail(kErrMissing, errno);
    const std::string target = where + "/" + encodeId(block + kCatRowBytes);
    if (exists(target)) return fail(kErrExists);
    if (!writeFile(target, data)) return fail(kErrWrite, errno);
    return ok();
}

int kvcatDelete(int h, const char* dir, const char* folder, int n, const char* block) {
    if (!connected(h)) return fail(kErrNoConnection);
    if (n != 1 || !block) return fail(kErrName);
    std::string where;
    if (!folderPath(dir, folder, false, where)) return fail(kErrName);
    if (::unlink((where + "/" + encodeId(block)).c_str()) != 0) return fail(kErrMissing, errno);
    return ok();
}

int kvcatInfo(int h, void* info) {
    if (!connected(h) || !info) return fail(kErrNoConnection);
    std::memset(info, 0, kCatInfoBytes);
    // The level tells the two builds apart, 2 for the first and 3 for the second; the other bytes
    // stay 0.
    const std::int32_t level = KV_CATALOGUE_BACKEND == 1 ? 2 : 3;
    std::memcpy(static_cast<char*>(info) + 8, &level, sizeof level);
    return ok();
}

// The cast only stores the address. The caller must cast each word back to its function's own type
// before calling it.
template <typename F>
CatWord word(F f) {
    return reinterpret_cast<CatWord>(f);
}

}  // namespace

// Expects room for kCatBlockWords words. Words not assigned below keep what the caller had in
// them. C linkage keeps the name equal to kCatEntryName for lookup by name.
extern "C" __attribute__((visibility("default"))) void kvcat_Entry(CatWord* block) {
    if (!block) return;
    block[0] = word(&kvcatReset);
    block[1] = word(&kvcatConnect);
    block[2] = word(&kvcatDisconnect);
    block[3] = word(&kvcatAvailable);
    block[4] = word(&kvcatErrorNumber);
    block[5] = word(&kvcatExport);
    block[6] = word(&kvcatListDrawings);
    block[7] = word(&kvcatListDirectories);
    block[8] = word(&kvcatErrorDetail);
    block[9] = word(&kvcatListFolders);
    block[10] = word(&kvcatParameters);
    block[11] = word(&kvcatImport);
    block[12] = word(&kvcatOne);
    block[13] = word(&kvcatOption);
    block[14] = word(&kvcatOne);
    block[15] = word(&kvcatOne);
    block[16] = word(&kvcatCopy);
    block[17] = word(&kvcatDelete);
    block[18] = word(&kvcatInfo);
#if KV_CATALOGUE_BACKEND == 1
    // Slots 20-23: only the first back end has them.
    block[19] = word(&kvcatTwo);
    block[20] = word(&kvcatFour);
    block[21] = word(&kvcatFour);
    block[22] = word(&kvcatFour);
#endif
}
