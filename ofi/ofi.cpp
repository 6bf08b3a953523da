// ofi/ofi.cpp — the record layer and the output route of the plot file.
#include "ofi/ofi.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/le.h"
#include "platform/kv410c03.h"
#include "platform/kv410f02.h"
#include "platform/kv410sys.h"
#include "platform/kv410u02.h"

// Carries a plot file's records from their writers to the disk, through a single static route
// state. OFI_ofi_InitialOfiFile chooses the route and writes the first record, the record
// functions pass framed bytes to OFI_ofi_WriteOfiData, and OFI_ofi_CloseOfiFile commits the file
// or removes it. A volume of 0 sends each write straight to a temporary; any other volume gathers
// bytes into blocks. An error word set along the way makes the close drop the file.
const char ofi::kNotice[ofi::kNoticeLength + 1] = "OFI PLOT FILE OF THE DRAFTING SYSTEM.";
static_assert(sizeof ofi::kNotice == ofi::kNoticeLength + 1);

namespace {

// The state of the output route: one plot file at a time.
struct OfiWriteBuffer {
    std::int32_t handle = 0;      // plain file or block file
    std::int32_t volume = 0;      // non-zero: the block route
    std::array<std::uint8_t, ofi::kBlockSize> block{};
    int fill = 0;
    int pending = 0;
    std::string name;             // the plot file's name (at most kNameMax bytes)
    std::string temporary;        // plain route: the file being written
    bool open = false;
};

OfiWriteBuffer& wb() {
    static OfiWriteBuffer b;
    return b;
}

std::int32_t& errorWord() { return KV_u02_Blocks().MDFIL.error; }

// Keeps the first reason, so follow-on failures cannot hide the cause. A reason of 0 becomes 1,
// since 0 means no error.
void setError(int e) {
    if (errorWord() == 0) errorWord() = e != 0 ? e : 1;
}

void clearRoute() {
    OfiWriteBuffer& b = wb();
    b.handle = 0;
    b.volume = 0;
    b.fill = 0;
    b.pending = 0;
    b.open = false;
    b.temporary.clear();
}

// A failed block write or close: the block file is closed and deleted at once.
int blockFailed(int code, bool closeIt) {
    OfiWriteBuffer& b = wb();
    // closeIt is false after a failed close, so the handle is not closed twice. The route is
    // cleared last because the close needs its handle and volume.
    if (closeIt) C_fkpl1_utl_close(b.handle, b.volume);
    C_fkpl1_utl_delete(b.name.c_str());
    setError(code);
    clearRoute();
    return 1;
}

int writeBlock(int length) {
    OfiWriteBuffer& b = wb();
    std::int32_t status = 0;
    const int r = C_fkpl1_utl_write(b.handle, b.block.data(), length, &status, b.volume);
    if (r != 0) return blockFailed(r, true);
    b.fill = 0;
    b.pending = 0;
    return 0;
}

// A name for the temporary beside `name` that does not exist yet.
bool openTemporary(const std::string& name) {
    OfiWriteBuffer& b = wb();
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string t = name + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".tmp";
        // Exclusive creation makes an existing file fail with EEXIST, and only that leads to
        // another serial number. For plot.ofi and process 1234 the first name is
        // plot.ofi.~1234-1.tmp.
        const int h = SYS_file_open(t.c_str(), "wbx", 2);
        if (h > 0) {
            b.handle = h;
            b.temporary = t;
            return true;
        }
        if (KV_c03_LastError() != EEXIST) return false;
    }
    return false;
}

}  // namespace

bool OFI_ofi_IsOpen() { return wb().open; }

void OFI_ofi_Reset() {
    // Discards first: a fresh buffer would lose the handle and the temporary's name.
    OFI_ofi_DiscardOfiFile();
    wb() = OfiWriteBuffer{};
}

int OFI_ofi_InitialOfiFile(const char* name) {
    OfiWriteBuffer& b = wb();
    if (b.open) OFI_ofi_DiscardOfiFile();
    // A cut name would name, and later delete, another file.
    if (!name || std::strlen(name) == 0 || std::strlen(name) > ofi::kNameMax) {
        setError(name && *name ? ofi::kErrNameTooLong : 3);
        return 1;
    }
    clearRoute();
    b.name = name;
    if (C_fkpl1_utl_chkvol(name) != 0) {
        std::int32_t handle = 0, volume = 0;
        const int r = C_fkpl1_utl_open(name, 1, &handle, &volume);
        if (r != 0) {
            setError(r);
            return 1;
        }
        b.handle = handle;
        // Kept non-zero, because 0 would select the plain route.
        b.volume = volume != 0 ? volume : 1;
        b.block.fill(0);
    } else {
        // An existing file the user may not write is refused, as opening it
        // for writing would be.
        const int w = SYS_file_writable(name);
        if (w != 0) {
            setError(w);
            return 1;
        }
        if (!openTemporary(b.name)) {
            setError(SYS_file_error());
            return 1;
        }
    }
    b.open = true;
    // A failure here leaves the file open, so the caller still has to close or discard it. An
    // error word set earlier also fails this first record.
    return OFI_ofi_WriteFileInfo() != 0 ? 1 : 0;
}

// Writes the 'V' record in one of two forms: the format name from the table row in PLDT.word[3],
// counted from 1, or a fixed 90-byte record when the path lookup fails, the row is out of range or
// its name is empty.
int OFI_ofi_WriteFileInfo(void) {
    SharedBlocks& s = KV_u02_Blocks();
    char path[260] = {};
    const int row = s.PLDT.word[3];
    const char* format = nullptr;
    std::size_t formatLength = 0;
    if (SYS_file_getpath("kviplt.exe", path, 0) == 0 && row >= 1 &&
        row <= static_cast<int>(sizeof s.VODTBL.rows / sizeof s.VODTBL.rows[0])) {
        // The format name: zero-terminated within the rest of the row.
        const auto* r = s.VODTBL.rows[row - 1];
        format = reinterpret_cast<const char*>(r + 101);
        formatLength = strnlen(format, sizeof s.VODTBL.rows[0] - 101);
    }
    if (formatLength > 0) {
        std::string text = "KVI-OFI:";
        text.append(format, formatLength);
        // Rounds up with room for at least one closing zero: 11 characters take 6 words, 12 take
        // 7.
        const std::size_t n = (text.size() + 2) / 2;
        std::vector<std::uint8_t> rec(4 + 2 * n, 0);
        rec[0] = ofi::kEsc;
        rec[1] = ofi::kClassHeader;
        rec[2] = 'V';
        rec[3] = static_cast<std::uint8_t>(n);
        std::memcpy(rec.data() + 4, text.data(), text.size());
        return OFI_ofi_WriteOfiData(rec.data(), static_cast<int>(rec.size()));
    }
    std::uint8_t rec[90];
    std::memset(rec, ' ', sizeof rec);
    rec[0] = ofi::kEsc;
    rec[1] = ofi::kClassHeader;
    rec[2] = 'V';
    // 43 words are the 86 bytes after the 4-byte head. The notice ends at byte 40, the MDINF bytes
    // fill 41 to 72, and the host name, cut at 15, starts at 74; unfilled bytes stay blank.
    rec[3] = 43;
    std::memcpy(rec + 4, ofi::kNotice, ofi::kNoticeLength);
    std::memcpy(rec + 41, s.MDINF.bytes, 32);
    char host[64] = {};
    SYS_env_gethost(host);
    const std::size_t h = strnlen(host, 15);
    std::memcpy(rec + 74, host, h);
    return OFI_ofi_WriteOfiData(rec, sizeof rec);
}

int OFI_ofi_WriteOfiData(const void* bytes, int length) {
    if (errorWord() != 0) return 1;
    if (length <= 0) return 0;
    OfiWriteBuffer& b = wb();
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    // With no file open the volume is 0 as well, so the open test below covers both routes.
    if (b.volume == 0) {
        if (!b.open) {
            setError(6);
            return 1;
        }
        if (SYS_file_write(b.handle, p, length) < length) {
            setError(SYS_file_error());
            return 1;
        }
        return 0;
    }
    const int total = b.fill + length;
    if (total < ofi::kBlockSize) {
        std::memcpy(b.block.data() + b.fill, p, static_cast<std::size_t>(length));
        b.fill = total;
        b.pending = 1;
        return 0;
    }
    // Complete the buffered block, then every further full block; keep the rest.
    int used = 0;
    // With 3900 bytes buffered and 4200 arriving, total is 8100 and two blocks go out, taking 100
    // and then 4000 bytes; 100 remain as the new fill. writeBlock sets fill back to 0, which lets
    // the second pass take a whole block.
    for (int q = total / ofi::kBlockSize; q > 0; --q) {
        const int take = ofi::kBlockSize - b.fill;
        std::memcpy(b.block.data() + b.fill, p + used, static_cast<std::size_t>(take));
        used += take;
        b.fill = ofi::kBlockSize;
        if (writeBlock(ofi::kBlockSize) != 0) return 1;
    }
    const int r = length - used;
    b.block.fill(0);
    std::memcpy(b.block.data(), p + used, static_cast<std::size_t>(r));
    b.fill = r;
    b.pending = r > 0 ? 1 : 0;
    return 0;
}

int OFI_ofi_WriteRecord(int cls, int code, const std::uint8_t* payload, std::size_t bytes, bool longForm) {
    const std::size_t words = (bytes + 1) / 2;
    // 255 in the length byte is the long-form mark, so a payload of 509 bytes, 255 words, already
    // needs the 32-bit count.
    const bool lf = longForm || words > 254;
    std::uint8_t head[8] = {ofi::kEsc, static_cast<std::uint8_t>(cls), static_cast<std::uint8_t>(code),
                            static_cast<std::uint8_t>(lf ? ofi::kLongForm : words)};
    if (lf) le::put32(head + 4, static_cast<std::uint32_t>(words));
    std::vector<std::uint8_t> rec(head, head + (lf ? 8 : 4));
    if (bytes > 0) rec.insert(rec.end(), payload, payload + bytes);
    // Pads an odd payload to the counted words: 5 bytes count as 3 words and get one zero.
    if (bytes % 2) rec.push_back(0);
    return OFI_ofi_WriteOfiData(rec.data(), static_cast<int>(rec.size()));
}

int OFI_ofi_WriteEndCode(void) {
    const std::uint8_t rec[4] = {ofi::kEsc, ofi::kClassHeader, 'E', 0};
    return OFI_ofi_WriteOfiData(rec, 4);
}

int OFI_ofi_CloseOfiFile(void) {
    OfiWriteBuffer& b = wb();
    if (!b.open) {
        setError(6);
        return 1;
    }
    if (b.volume == 0) {
        const bool failed = SYS_file_close(b.handle) != 0;
        if (failed) setError(SYS_file_error());
        // Only a complete file takes the name.
        if (failed || errorWord() != 0) {
            SYS_file_delete(b.temporary.c_str(), 0);
            clearRoute();
            return 1;
        }
        const int r = SYS_file_rename(b.temporary.c_str(), b.name.c_str());
        if (r != 0) {
            SYS_file_delete(b.temporary.c_str(), 0);
            setError(r);
            clearRoute();
            return 1;
        }
        clearRoute();
        return 0;
    }
    if (errorWord() != 0) return blockFailed(errorWord(), true);
    // The last block goes out at its true length, without padding to 4000. If it fails,
    // blockFailed has already closed and deleted the file.
    if (b.pending && b.fill > 0 && writeBlock(b.fill) != 0) return 1;
    const int r = C_fkpl1_utl_close(b.handle, b.volume);
    if (r != 0) return blockFailed(r, false);
    clearRoute();
    return 0;
}

// Leaves the error word alone, so the reason for giving up survives. After blockFailed it finds
// nothing open and does nothing.
void OFI_ofi_DiscardOfiFile() {
    OfiWriteBuffer& b = wb();
    if (!b.open) return;
    if (b.volume == 0) {
        SYS_file_close(b.handle);
        SYS_file_delete(b.temporary.c_str(), 0);
    } else {
        C_fkpl1_utl_close(b.handle, b.volume);
        C_fkpl1_utl_delete(b.name.c_str());
    }
    clearRoute();
}

// Swaps the handle alone: the former one is not closed, and volume and open stay as they were.
int OFI_ofi_SetFileHandle(std::int32_t handle) {
    wb().handle = handle;
    return 0;
}

std::int32_t OFI_ofi_QueryFileHandle(void) { return wb().handle; }
