// files/chk.cpp — the working image of the drawing-image check.
#include "files/chk.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/le.h"
#include "files/fs.h"
#include "files/lib.h"

namespace {

constexpr std::size_t kHeader100 = 264, kHeader101 = 256, kHeader102 = 424;

std::uint32_t be32(const std::uint8_t* p) { return le::swap(le::u32(p)); }
void putBe32(std::uint8_t* p, std::uint32_t v) { le::store<std::uint32_t>(p, le::swap(v)); }

std::uint8_t* dataAt(CheckImage& im, std::uint32_t d) {
    return d >= 1 && d < im.heapTop && 4ull * d <= im.data.size() ? im.data.data() + 4u * (d - 1u) : nullptr;
}
const std::uint8_t* dataAt(const CheckImage& im, std::uint32_t d) {
    return d >= 1 && d < im.heapTop && 4ull * d <= im.data.size() ? im.data.data() + 4u * (d - 1u) : nullptr;
}

// The header block's length in dwords of the record header (1, or 2 in -102).
std::uint32_t headDwords(const CheckImage& im) { return im.version == -102 ? 2 : 1; }

void writeAll(std::vector<std::uint8_t>& out, const std::uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); }

}  // namespace

void DWF_chk_LoadImage(CheckContext& ctx, const std::uint8_t* image, std::size_t size, std::int16_t& status) {
    CheckImage im;
    status = 1;
    auto fail = [&](std::int16_t s) {
        status = s;
        ctx.image = CheckImage{};
    };
    if (!image) return fail(1);
    std::size_t at = 0;
    if (ctx.version == -102) {
        if (size < kHeader102) return fail(1);
        im.version = -102;
        im.header.assign(image, image + kHeader102);
        im.oFlag = image[86] == 'O';
        im.limit = be32(image + 8);
        im.heapTop = be32(image + 12);
        im.freeHead = be32(image + 420);
        const std::uint64_t extra = be32(image + 16);
        at = kHeader102;
        const std::uint64_t dirBytes = 4ull * (im.limit ? im.limit - 1 : 0), dataBytes = 4ull * (im.heapTop ? im.heapTop - 1 : 0);
        if (im.limit < 1 || im.heapTop < 1 || at + dirBytes + dataBytes + extra > size) return fail(1);
        im.dir.assign(image + at, image + at + dirBytes);
        im.data.assign(image + at + dirBytes, image + at + dirBytes + dataBytes);
        im.extra.assign(image + at + dirBytes + dataBytes, image + at + dirBytes + dataBytes + extra);
        im.entries = (im.limit - 1) / 12;
    } else {
        if (size < kHeader101) return fail(1);
        im.version = -101;
        im.header.assign(image, image + kHeader101);
        if (image[0] == 'v') {
            if (size < kHeader100) return fail(1);
            im.version = -100;
            im.header.assign(image, image + kHeader100);
            if (image[2] != 'r') {
                std::memcpy(im.header.data() + 1, "er ", 3);
                im.header[59] = '1';
                le::store<std::uint16_t>(im.header.data() + 8, 256);
                le::store<std::uint32_t>(im.header.data() + 4, 0x00030003u);
                im.repaired = true;
            }
            const std::uint16_t r1 = le::u16(im.header.data() + 4), r2 = le::u16(im.header.data() + 6);
            im.revision = r2 != 0 ? r2 : r1;
        }
        const std::uint8_t* h = im.header.data();
        const bool v100 = im.version == -100;
        im.oFlag = h[v100 ? 60 : 52] == 'O';
        if (h[v100 ? 176 : 168] & 0x80) return fail(2);
        at = im.header.size();
        if (v100) {
            if (size < at + 16) return fail(1);
            im.limit = le::u32(image + at);
            im.heapTop = le::u32(image + at + 4);
            im.freeHead = le::u32(image + at + 8);
            im.serial = le::u32(image + at + 12);
            for (std::uint32_t* c : {&im.limit, &im.freeHead, &im.serial})
                if (static_cast<std::int32_t>(*c) < 0) {
                    *c &= 0xffffu;
                    im.repaired = true;
                }
            at += 16;
        } else {
            if (size < at + 8) return fail(1);
            im.limit = le::u16(image + at);
            im.heapTop = le::u16(image + at + 2);
            im.freeHead = le::u16(image + at + 4);
            im.serial = le::u16(image + at + 6);
            if (im.limit == 0x7fff && le::u16(h + 190) != 0) {
                im.limit = le::u16(h + 190);
                im.largeCounts = true;
            }
            if (im.heapTop == 0x7fff && le::u16(h + 192) != 0) {
                im.heapTop = le::u16(h + 192);
                im.largeCounts = true;
            }
            at += 8;
        }
        const std::uint64_t dirBytes = (v100 ? 32ull : 4ull) * (im.limit ? im.limit - 1 : 0);
        const std::uint64_t dataBytes = 4ull * (im.heapTop ? im.heapTop - 1 : 0);
        // Areas that do not fit are refused before anything is allocated.
        if (im.limit < 1 || im.heapTop < 1 || im.limit > 0xffffu || dirBytes > size - at) return fail(1);
        im.dir.assign(image + at, image + at + dirBytes);
        at += dirBytes;
        if (dataBytes > 64ull * 1024 * 1024) return fail(1);
        im.data.assign(dataBytes, 0);
        const std::size_t have = std::min<std::uint64_t>(dataBytes, size - at);
        std::copy(image + at, image + at + have, im.data.begin());
        if (have < dataBytes) im.shortRead = true;
        im.entries = v100 ? im.limit - 1 : (im.limit - 1) / 6;
    }
    ctx.repaired = ctx.repaired || im.repaired;
    ctx.version = im.version;
    ctx.image = std::move(im);
    status = 0;
}

void DWF_chk_StoreImage(CheckContext& ctx, std::vector<std::uint8_t>& out) {
    CheckImage& im = ctx.image;
    out.clear();
    if (im.version != -100 && im.version != -101) return;
    std::vector<std::uint8_t> header = im.header;
    writeAll(out, header.data(), header.size());
    if (im.version == -100) {
        std::uint8_t c[16];
        le::store<std::uint32_t>(c, im.limit);
        le::store<std::uint32_t>(c + 4, im.heapTop);
        le::store<std::uint32_t>(c + 8, im.freeHead);
        le::store<std::uint32_t>(c + 12, im.serial);
        writeAll(out, c, 16);
    } else {
        // Counts above 0x7fff go to header words 190 and 192; the free head
        // and the serial are stored as they are.
        std::uint8_t c[8];
        std::uint8_t* h = out.data();
        // A count kept in its header word (as loaded, or too large for the
        // block) is stored in the large form.
        const bool bigLimit = im.limit > 0x7fff || (im.limit != 0 && le::u16(h + 190) == im.limit && im.largeCounts);
        const bool bigHeap = im.heapTop > 0x7fff || (im.heapTop != 0 && le::u16(h + 192) == im.heapTop && im.largeCounts);
        le::store<std::uint16_t>(c, static_cast<std::uint16_t>(bigLimit ? 0x7fff : im.limit));
        le::store<std::uint16_t>(c + 2, static_cast<std::uint16_t>(bigHeap ? 0x7fff : im.heapTop));
        le::store<std::uint16_t>(c + 4, static_cast<std::uint16_t>(im.freeHead));
        le::store<std::uint16_t>(c + 6, static_cast<std::uint16_t>(im.serial));
        if (bigLimit) le::store<std::uint16_t>(h + 190, static_cast<std::uint16_t>(im.limit));
        if (bigHeap) le::store<std::uint16_t>(h + 192, static_cast<std::uint16_t>(im.heapTop));
        writeAll(out, c, 8);
    }
    writeAll(out, im.dir.data(), im.dir.size());
    writeAll(out, im.data.data(), im.data.size());
    im = CheckImage{};
}

std::uint32_t DWF_chk_RefToNumber(const CheckImage& im, std::uint32_t r) {
    if (r == 0) return 0;
    return im.version == -101 ? (r - 1) / 6 + 1 : im.version == -102 ? (r - 1) / 12 + 1 : r;
}
std::uint32_t DWF_chk_NumberToRef(const CheckImage& im, std::uint32_t k) {
    if (k == 0) return 0;
    return im.version == -101 ? 6 * k - 5 : im.version == -102 ? 12 * k - 11 : k;
}
std::uint32_t DWF_chk_EntryPosition(const CheckImage& im, std::uint32_t k) {
    return im.version == -101 ? 6 * k - 5 : im.version == -102 ? 12 * k - 11 : 8 * k - 7;
}

std::uint32_t DWF_chk_ReadItem(const CheckImage& im, std::uint32_t pos, std::uint32_t k) {
    const std::uint32_t h = headDwords(im);
    if (im.version == -102) {
        const std::uint8_t* p = dataAt(im, pos + h + k);
        return p ? be32(p) : 0;
    }
    const std::uint8_t* p = dataAt(im, pos + h + k / 2);
    return p ? le::u16(p + 2 * (k % 2)) : 0;
}

void DWF_chk_WriteItem(CheckImage& im, std::uint32_t pos, std::uint32_t k, std::uint32_t value) {
    const std::uint32_t h = headDwords(im);
    if (im.version == -102) {
        if (std::uint8_t* p = dataAt(im, pos + h + k)) putBe32(p, value);
        return;
    }
    if (std::uint8_t* p = dataAt(im, pos + h + k / 2)) le::store<std::uint16_t>(p + 2 * (k % 2), static_cast<std::uint16_t>(value));
}

double DWF_chk_ReadReal(const CheckImage& im, std::uint32_t pos, std::uint32_t k) {
    if (im.version == -102) {
        const std::uint8_t* a = dataAt(im, pos + 2 + 2 * k);
        const std::uint8_t* b = dataAt(im, pos + 3 + 2 * k);
        if (!a || !b) return 0;
        const std::uint64_t bits = (std::uint64_t{be32(a)} << 32) | be32(b);
        return std::bit_cast<double>(bits);
    }
    const std::uint8_t* p = dataAt(im, pos + 1 + k);
    return p ? static_cast<double>(le::f32(p)) : 0.0;
}

bool DWF_chk_ReadRecordHeader(const CheckImage& im, std::uint32_t pos, std::uint32_t& element, std::uint32_t& length) {
    if (im.version == -102) {
        const std::uint8_t* a = dataAt(im, pos);
        const std::uint8_t* b = dataAt(im, pos + 1);
        if (!a) return false;
        length = be32(a);
        element = b ? be32(b) : 0;
        return true;
    }
    const std::uint8_t* p = dataAt(im, pos);
    if (!p) return false;
    length = le::u16(p);
    element = le::u16(p + 2);
    return true;
}

void DWF_chk_LoadForCheck(const char* path, CheckContext& ctx, std::int16_t& status, std::int16_t& readCount) {
    status = -1;
    readCount = 0;
    ctx.image = CheckImage{};
    const int fd = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) return;
    struct stat st {};
    std::vector<std::uint8_t> bytes;
    if (::fstat(fd, &st) == 0 && st.st_size >= 0 && st.st_size <= 256ll * 1024 * 1024) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        if (!DWF_fs_ReadAt(fd, 0, bytes.data(), bytes.size())) bytes.clear();
    }
    ::close(fd);
    if (bytes.empty()) return;
    ctx.version = -100;
    DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
    if (status == 0 && ctx.image.shortRead) readCount = 2;
}

void DWF_chk_SaveChecked(const char* path, CheckContext& ctx, std::int16_t checkStatus, std::int16_t& status) {
    status = -1;
    if (!path || checkStatus != 0 || (ctx.image.version != -100 && ctx.image.version != -101)) return;
    std::vector<std::uint8_t> out;
    DWF_chk_StoreImage(ctx, out);
    const std::string target(path);
    const std::size_t slash = target.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string(".") : target.substr(0, slash)) + "/.kvcheck-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return;
    bool ok = DWF_fs_WriteAt(fd, 0, out.data(), out.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(name.data(), path) == 0) {
        status = 0;
        return;
    }
    ::unlink(name.data());
}

std::int16_t DWF_chk_AppendMember(const char* path, const std::uint8_t memberHeader[256], const std::uint8_t* image,
                                  std::size_t length) {
    if (!path || !memberHeader || (!image && length > 0) || length > 0xffffffffu) return -111;
    bool created = false;
    int fd = ::open(path, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return -111;
        created = true;
        std::uint8_t head[kLibraryHeadBytes] = {};
        std::memcpy(head + 2, kLibraryMarker, sizeof kLibraryMarker - 1);
        if (!DWF_fs_WriteAt(fd, 0, head, sizeof head)) {
            ::close(fd);
            ::unlink(path);
            return -1;
        }
    }
    struct stat st {};
    const off_t old = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    std::uint8_t member[256];
    std::memcpy(member, memberHeader, 256);
    le::store<std::uint32_t>(member, static_cast<std::uint32_t>(length));
    std::uint8_t count[2] = {};
    bool ok = old >= kLibraryHeadBytes && DWF_fs_WriteAt(fd, old, member, 256) &&
              DWF_fs_WriteAt(fd, old + 256, image, length) && DWF_fs_ReadAt(fd, 0, count, 2);
    if (ok) {
        le::store<std::uint16_t>(count, static_cast<std::uint16_t>(le::u16(count) + 1));
        ok = DWF_fs_WriteAt(fd, 0, count, 2);
    }
    ok = ::fsync(fd) == 0 && ok;
    if (!ok) {
        // Any failed write: the library goes back to its old length (the
        // count, written last, is then unchanged).
        if (!created && old >= 0 && ::ftruncate(fd, old) != 0) errno = EIO;
        ::close(fd);
        if (created) ::unlink(path);
        return -1;
    }
    return ::close(fd) == 0 ? 0 : -1;
}
