// hostx/file.cpp — the host transfer file: writing its file header, members and
// closing record, kept in memory until a good close.
#include "hostx/file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include "hostx/code.h"
#include "hostx/msg.h"
#include "hostx/rec.h"
#include "platform/file.h"
#include "platform/path.h"

// Builds a transfer file as one string in XFEROUT, and reads one back from the bytes held by a
// TransferReader. Export runs HX_exp_WriteHeader, then HX_exp_WriteMember for each member, then
// HX_exp_CloseFile, which alone hands the data to PF_file_Replace; a piece that fails sets broken,
// and close checks it. Reading goes through take, which moves r.pos forward. The first member
// header settles r.card, and later reads on the same reader depend on it.
TransferWriter XFEROUT;

namespace {
constexpr std::int64_t kMaxTransferFile = std::int64_t{1} << 30;

// Running out of memory becomes a false result and a set broken flag instead of an exception, so
// callers can print their own message and stop.
bool append(const std::uint8_t* p, std::size_t n) {
    try {
        XFEROUT.data.append(reinterpret_cast<const char*>(p), n);
    } catch (const std::bad_alloc&) {
        XFEROUT.broken = true;
        return false;
    }
    return true;
}

bool pad(std::int64_t n) {
    try {
        XFEROUT.data.append(static_cast<std::size_t>(n), static_cast<char>(kHostBlank));
    } catch (const std::bad_alloc&) {
        XFEROUT.broken = true;
        return false;
    }
    return true;
}

bool cardForm() { return EXCHCTL.card_image == 2; }

// Words count from 1, so word 6 starts at byte 20 and a 108-byte header there needs 128 bytes of
// buffer. The sign tests must come first: the sum is unsigned, and from = 0 with 108 bytes would
// wrap round to 104 and pass.
bool wordsInBuffer(std::int32_t from, std::int64_t bytes) {
    return from >= 1 && bytes >= 0 &&
           static_cast<std::uint64_t>(from - 1) * 4 + static_cast<std::uint64_t>(bytes) <= RECBUF.bytes.size();
}
}  // namespace

// The outer remainder turns a full card of padding into none: 108 bytes need 52 more, while 160
// bytes give 80 % 80 = 0.
int HX_file_CardPadding(std::int64_t length) {
    if (length <= 0) return 0;
    return static_cast<int>((kHxCard - length % kHxCard) % kHxCard);
}

std::string HX_file_NativePath(const char* name) {
    std::string native;
    if (!name || !*name || PF_path_ToNative(name, native) != 0) return {};
    return native;
}

int HX_exp_WriteHeader(std::int32_t index) {
    // Drops whatever an earlier, unclosed export had gathered.
    XFEROUT = TransferWriter{};
    XFEROUT.native = HX_file_NativePath(EXCHCTL.transfer_file);
    if (XFEROUT.native.empty()) {
        HX_msg_Print(kSevBoth, 29, EXCHCTL.transfer_file);
        return -1;
    }
    // Set before the first piece is added, so a failure below leaves an open, broken file that
    // HX_exp_CloseFile refuses. After a bad path open stays false, and close returns 0 without
    // doing anything.
    XFEROUT.open = true;
    if (!wordsInBuffer(index, kHxFileHeaderBytes) ||
        !append(&RECBUF.bytes[static_cast<std::size_t>(index - 1) * 4], kHxFileHeaderBytes)) {
        XFEROUT.broken = true;
        HX_msg_Print(kSevBoth, 30, EXCHCTL.transfer_file);
        return -2;
    }
    if (cardForm() && !pad(kHxCard - kHxFileHeaderBytes)) {
        HX_msg_Print(kSevBoth, 30, EXCHCTL.transfer_file);
        return -3;
    }
    return 0;
}

int HX_exp_WriteMember(std::int32_t index, std::int32_t n) {
    // n counts from the file header's first word, so 128 is 20 bytes of file header plus 108 of
    // member header. Those five leading words are stepped over for every member, not just the
    // first, which puts the member header at word index + 5 and the body at index + 32.
    const std::int64_t body = static_cast<std::int64_t>(n) - 128;
    if (!XFEROUT.open || !wordsInBuffer(index + 5, kHxMemberHeaderBytes) ||
        !append(&RECBUF.bytes[static_cast<std::size_t>(index + 4) * 4], kHxMemberHeaderBytes)) {
        XFEROUT.broken = true;
        HX_msg_Print(kSevBoth, 27, EXCHCTL.transfer_file);
        return -1;
    }
    if (cardForm() && !pad(52)) {
        HX_msg_Print(kSevBoth, 27, EXCHCTL.transfer_file);
        return -2;
    }
    // An n below 128 makes body negative and fails here, after the member header has already been
    // added; broken then keeps the half-written member from reaching the disk.
    if (body < 0 || !wordsInBuffer(index + 32, body) ||
        !append(&RECBUF.bytes[static_cast<std::size_t>(index + 31) * 4], static_cast<std::size_t>(body))) {
        XFEROUT.broken = true;
        HX_msg_Print(kSevBoth, 28, EXCHCTL.transfer_file);
        return -3;
    }
    if (cardForm() && !pad(HX_file_CardPadding(body))) {
        HX_msg_Print(kSevBoth, 28, EXCHCTL.transfer_file);
        return -4;
    }
    return 0;
}

// last is inclusive: index 1 and last 40 give n = 160, so the body is 32 bytes, words 33 to 40.
int HX_exp_WriteMembers(std::int32_t index, std::int32_t last, int first) {
    if (first && HX_exp_WriteHeader(index) != 0) return 1;
    return HX_exp_WriteMember(index, 4 * (last - index + 1)) != 0 ? 1 : 0;
}

int HX_exp_CloseFile(const std::uint8_t closing[kHxMemberHeaderBytes]) {
    if (!XFEROUT.open) return 0;
    int r = 0;
    if (!append(closing, kHxMemberHeaderBytes)) r = -1;
    else if (cardForm() && !pad(52)) r = -2;
    if (r != 0) {
        HX_msg_Print(kSevBoth, 31, EXCHCTL.transfer_file);
    } else if (XFEROUT.broken) {
        // A member that failed leaves the old file in place.
        HX_msg_Print(kSevBoth, 32, EXCHCTL.transfer_file);
        r = -3;
    } else if (PF_file_Replace(XFEROUT.native, XFEROUT.data) != PF_FILE_OK) {
        HX_msg_Print(kSevBoth, 32, EXCHCTL.transfer_file);
        r = -3;
    }
    // Done on success and failure alike, so a second close finds open false and returns 0.
    XFEROUT = TransferWriter{};
    return r;
}

void HX_exp_DropFile() { XFEROUT = TransferWriter{}; }

int HX_file_Load(const std::string& native, TransferReader& r) {
    r = TransferReader{};
    std::ifstream in(native, std::ios::binary);
    if (!in) return -1;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Checked before the resize, so an oversized file is refused without allocating for it. An
    // empty file loads with 0, and the first take on it fails instead.
    if (size < 0 || size > kMaxTransferFile) return -1;
    in.seekg(0);
    try {
        r.data.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (size > 0 && !in.read(reinterpret_cast<char*>(r.data.data()), size)) return -1;
    return 0;
}

namespace {
// Takes n bytes or nothing: a short piece fails.
bool take(TransferReader& r, std::size_t n, std::uint8_t* dst) {
    // Comparing n with the bytes left avoids the overflow that pos + n could have, and the test on
    // pos keeps the subtraction from wrapping.
    if (r.pos > r.data.size() || n > r.data.size() - r.pos) return false;
    if (dst && n) std::memcpy(dst, &r.data[r.pos], n);
    r.pos += n;
    return true;
}
}  // namespace

void HX_file_ReadMemberHeader(TransferReader& r, std::uint8_t dst[kHxMemberHeaderBytes], bool first,
                              std::int16_t& status) {
    // 220 bytes is the longest case: 60 of file header padding, the 108-byte member header and its
    // own 52. The first 60 are read alone because they suffice to tell the two forms apart.
    std::uint8_t buf[220] = {};
    if (!take(r, 60, buf)) { status = -1; return; }
    if (first) {
        // In card form these four bytes lie in the file header's padding, so they are all blank,
        // in host code (0x40) or ASCII (0x20). In plain form they are the header word whose low
        // half gives the body length.
        const bool allBlank = buf[28] == buf[29] && buf[29] == buf[30] && buf[30] == buf[31] &&
                              (buf[28] == 0x40 || buf[28] == 0x20);
        r.card = allBlank;
    }
    if (first && r.card) {
        if (!take(r, 160, buf + 60)) { status = -2; return; }
        // 60 bytes of the header card's padding, then the header and its 52.
        std::memcpy(dst, buf + 60, kHxMemberHeaderBytes);
        status = 0;
        return;
    }
    // These 60 bytes were already the start of the header, so 48 more complete its 108.
    if (!take(r, 48, buf + 60)) { status = -3; return; }
    std::memcpy(dst, buf, kHxMemberHeaderBytes);
    if (!first && r.card && !take(r, 52, nullptr)) { status = -4; return; }
    status = 0;
}

void HX_file_ReadChunked(int mode, TransferReader& r, std::int64_t n, std::int64_t pad, std::uint8_t* dst,
                         std::int16_t& status) {
    if (n < 0 || pad < 0) { status = -3; return; }
    // Mode 1 takes body and padding separately, so the status tells a short body (-1) from short
    // padding (-2).
    if (mode == 1) {
        if (!take(r, static_cast<std::size_t>(n), dst)) { status = -1; return; }
        if (!take(r, static_cast<std::size_t>(pad), nullptr)) { status = -2; return; }
    } else if (!take(r, static_cast<std::size_t>(n + pad), nullptr)) {
        status = -3;
        return;
    }
    status = 0;
}

// Bit 0 is the lowest bit: bytes 00 03 00 2A with first 0 and count 16 give 42. A count of 32 or
// more returns the whole word whatever first is, which also keeps the mask shift below 32.
std::uint32_t HX_rec_GetField(const std::uint8_t w[4], int first, int count) {
    const std::uint32_t v = std::uint32_t{w[0]} << 24 | std::uint32_t{w[1]} << 16 | std::uint32_t{w[2]} << 8 | w[3];
    if (count >= 32) return v;
    if (first < 0 || count <= 0 || first > 31) return 0;
    return (v >> first) & ((1u << count) - 1);
}

// Both sides are padded or cut to 20 characters, so a short pattern is no prefix search: "AB?"
// matches "ABC" but not "ABCD". A null or empty pattern matches only an all-blank identifier.
int HX_file_MatchId(const std::string& id, const char* pattern) {
    std::string p = pattern ? pattern : "";
    std::string s = id;
    p.resize(20, ' ');
    s.resize(20, ' ');
    for (int i = 0; i < 20; ++i)
        if (p[i] != '?' && p[i] != s[i]) return 1;
    return 0;
}

namespace {
std::string toPc(const std::uint8_t* host, int n) {
    std::uint8_t out[64] = {};
    std::int32_t len = n;
    std::int16_t wide = 0;
    HX_code_ConvertField(3, 0, len, host, out, sizeof out, wide);
    return std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(len));
}
bool endMarker(const std::string& id) {
    for (const char* m : kHxEndMarkers)
        if (id.compare(0, 8, m) == 0) return true;
    return false;
}
}  // namespace

int HX_file_ListImage(TransferReader& r, const char* pattern, std::size_t capacity, std::vector<HxMember>& list) {
    list.clear();
    r.pos = 0;
    if (!take(r, kHxFileHeaderBytes, nullptr)) return -2;
    bool first = true;
    // Each pass consumes at least a 108-byte header, so a file with no end marker stops with -4
    // when its bytes run out.
    for (;;) {
        std::uint8_t h[kHxMemberHeaderBytes];
        std::int16_t st = 0;
        // The form is decided on the bytes after the file header.
        HX_file_ReadMemberHeader(r, h, first, st);
        if (st != 0) return -4;
        first = false;
        HxMember m;
        m.id = toPc(h, 20);
        m.id.resize(20, ' ');
        std::string field = toPc(h + 20, 6);
        while (!field.empty() && field.back() == ' ') field.pop_back();
        m.field = field;
        // Tested before the length is used, since no body is skipped after a closing record.
        if (endMarker(m.id)) return 0;
        m.words = HX_rec_GetField(h + 28, 0, 16);
        if (HX_file_MatchId(m.id, pattern) == 0) {
            // Only a further match overflows the list; members already found stay in it.
            if (list.size() >= capacity) return -5;
            list.push_back(m);
        }
        const std::int64_t body = 4 * static_cast<std::int64_t>(m.words);
        std::int16_t skip = 0;
        HX_file_ReadChunked(0, r, body, r.card ? HX_file_CardPadding(body) : 0, nullptr, skip);
        if (skip != 0) return -6;
    }
}

int HX_file_ListMembers(const char* path, const char* pattern, std::size_t capacity, std::vector<HxMember>& list) {
    TransferReader r;
    if (HX_file_Load(HX_file_NativePath(path), r) != 0) return -1;
    int err = 0;
    HX_code_LoadTables(7, err);
    const int result = err != 0 ? -3 : HX_file_ListImage(r, pattern, capacity, list);
    // Runs after a failed table load as well as after a listing.
    HX_code_FreeTables();
    return result;
}

// Call with first true once, then false on the same reader: first rewinds it and lets the header
// read decide the form.
int HX_file_ReadNextMember(TransferReader& r, bool first, std::uint8_t header[kHxMemberHeaderBytes],
                           std::vector<std::uint8_t>& body, std::int16_t& status) {
    if (first) {
        r.pos = 0;
        if (!take(r, kHxFileHeaderBytes, nullptr)) { status = -1; return status; }
    }
    HX_file_ReadMemberHeader(r, header, first, status);
    if (status != 0) return status;
    const std::string id = toPc(header, 20);
    if (endMarker(id)) { status = 9; return status; }
    const std::int64_t n = 4 * static_cast<std::int64_t>(HX_rec_GetField(header + 28, 0, 16));
    // Checked before body is sized, so a damaged length cannot cause an allocation larger than the
    // file's remaining bytes.
    if (r.pos > r.data.size() || static_cast<std::uint64_t>(n) > r.data.size() - r.pos) { status = -5; return status; }
    body.assign(static_cast<std::size_t>(n), 0);
    HX_file_ReadChunked(1, r, n, r.card ? HX_file_CardPadding(n) : 0, body.data(), status);
    return status;
}
