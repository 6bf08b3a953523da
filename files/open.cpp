// files/open.cpp — checking, opening, starting, storing and reading drawings.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/pack.h"
#include "files/temp.h"
#include "common/le.h"
#include "display/draw.h"
#include "files/blk.h"
#include "files/cur.h"
#include "files/dfile.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fs.h"
#include "files/id.h"
#include "files/services.h"
#include "files/text.h"
#include "files/upg.h"
#include "files/ver.h"
#include "files/clist.h"
#include "platform/file.h"
#include "platform/path.h"
#include "session/sess.h"
#include "session/macro.h"
#include "session/start.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/file.h"
#include "store/model.h"
#include "store/sel.h"
#include "store/tol.h"

namespace {

int g_failAt = 0;   // the write that fails, counted from 1; 0 none
int g_writes = 0;

// A drawing file is written as its pieces (version block, header, counts,
// directory, data) gathered into one write, so that the kernel takes the
// whole file in one call. Each piece counts as one write of the file, so
// that a test can make any one of them fail: the pieces before it are
// written (the file cut where that piece starts) and the write fails.
class DrawingWrite {
public:
    void add(const void* p, std::size_t n) {
        ++g_writes;
        if (g_failAt != 0 && g_writes == g_failAt && cut_ == kNone) cut_ = count_;
        // A piece past the five of a drawing file would not be written: the
        // write fails there rather than leave it out.
        if (count_ == pieces_.size()) cut_ = std::min(cut_, count_);
        else pieces_[count_++] = PF_Piece{p, n};
    }
    bool write(int fd) const {
        const std::size_t upto = std::min(cut_, count_);
        const bool written = PF_file_WriteGathered(fd, pieces_.data(), upto);
        if (!written || upto == count_) return written;
        errno = EIO;
        return false;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::array<PF_Piece, 5> pieces_{};
    std::size_t count_ = 0, cut_ = kNone;
};

// The directory and data areas of the current model as pieces of the write;
// false when the model does not hold them.
bool addBlocks(DrawingWrite& out) {
    const std::size_t dirBytes = 32u * (CURMODEL.header.elementLimit > 0 ? CURMODEL.header.elementLimit - 1u : 0u);
    const std::size_t dataBytes = 4u * (CURMODEL.header.heapTop > 0 ? CURMODEL.header.heapTop - 1u : 0u);
    if (!CURMODEL.dirBase || dirBytes > 4u * static_cast<std::size_t>(CURMODEL.dirSize) ||
        dataBytes > 4u * static_cast<std::size_t>(CURMODEL.heapSize))
        return false;
    out.add(CURMODEL.dirBase, dirBytes);
    out.add(CURMODEL.heapBase, dataBytes);
    return true;
}

}  // namespace

void WorkModelAside::take() {
    row = MS_model_FindRow(kWorkModelNumber);
    if (row == 0 || MS_model_FindRow(kSpareModel) != 0) return;
    MS_model_Row(row)->number = kSpareModel;
    active = true;
}

void WorkModelAside::restore() {
    if (!active) return;
    if (MS_model_FindRow(kWorkModelNumber) != 0) MS_model_Delete(kWorkModelNumber);
    MS_model_Row(row)->number = kWorkModelNumber;
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    MS_model_Select(row);
    MS_model_ViewStateSlots(2, row);
    active = false;
}

void WorkModelAside::drop() {
    if (active) MS_model_Delete(kSpareModel);
    active = false;
}

void DWF_file_PrepareForWork() {
    // A selection names elements of the drawing that is being replaced.
    MS_sel_ClearSelection();
    MS_model_ReleaseDetailDrawings();
    MS_model_ReleaseReferenceDrawings();
    if (!SES_sess_Replaying) MS_elem_ResetWorkCounters(0);
    float unit = 1.0f;
    MS_model_GetScale(unit);
    MS_tol_SetScale(unit > 0 ? unit : 1.0f);
    MS_model_ResetSomeState();
    Status st = 0;
    MS_model_LoadContainerTable(1, st);
    MS_model_ReadUnits();
    const std::uint8_t* h = DWF_head_StateBlock();
    DWF_services().setPlotScaleFactor(le::u16(h + hdr::kFramePresent) != 0 ? le::f32(h + hdr::kPlotScale) : 1.0f);
    ElementHandle defaultView{}, view{};
    std::int16_t found = 0;
    MS_cont_FindVisibleView(defaultView, view, found);
    if (found) MS_cont_ViewOp(3, view);
}

namespace {

bool sameText(const char* a, const char* b, int n) { return std::memcmp(a, b, static_cast<std::size_t>(n)) == 0; }

}  // namespace

void DWF_file_FailNthWrite(int n) {
    g_failAt = n;
    g_writes = 0;
}

int DWF_file_WriteCount() { return g_writes; }

namespace {
std::int32_t g_loadedFlag = 0;
}
std::int32_t DWF_file_LoadedFlag() { return g_loadedFlag; }

void DWF_cont_ShowPlacementPoint(int show) {
    if (MS_model_SelectWork() != 0) return;
    const ElementHandle container{CURMODEL.currentRow, CURMODEL.header.container};
    ElementHandle point;
    std::int16_t drawn = 0;
    std::int16_t attr[10] = {};
    std::int16_t len = 0;
    if (MS_cont_GetPlacementPoint(container, point) == 0) MS_attr_GetAttributes10(point, attr, len);
    // Only a point carries the flag: a container's matrix element is left alone.
    if (attr[0] == etype::point) {
        if (show == 1) {
            attr[4] = 1;
            MS_attr_SetElementAttributes(point, attr);
            DSP_draw_Element(5, 0, point, drawn);
        } else {
            DSP_draw_Element(5, 1, point, drawn);
            attr[4] = 0;
            MS_attr_SetElementAttributes(point, attr);
        }
    }
    if (show == 1) return;
    // Hiding leaves a plain point at the origin in the container.
    ElementSpec spec = {etype::point, 0, 1, 0, 0, 0, 0, 0};
    const std::uint32_t origin[2] = {0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 2, origin, serial, h, st);
    if (st != 0) return;
    DSP_draw_Element(5, 0, h, drawn);
    MS_cont_CommitOrRollback(1);
}

// --- Blocks ------------------------------------------------------------------

void DWF_file_WriteBlocks(int fd, std::int16_t& status) {
    DrawingWrite out;
    status = addBlocks(out) && out.write(fd) ? 0 : -1;
}

void DWF_file_ReadBlocks(int fd, std::int16_t& status) {
    const std::size_t dirBytes = (CURMODEL.header.fileVersion2 < 2 ? 4u : 32u) * (CURMODEL.header.elementLimit > 0 ? CURMODEL.header.elementLimit - 1u : 0u);
    const std::size_t dataBytes = 4u * (CURMODEL.header.heapTop > 0 ? CURMODEL.header.heapTop - 1u : 0u);
    if (!CURMODEL.dirBase || dirBytes > 4u * static_cast<std::size_t>(CURMODEL.dirSize) ||
        dataBytes > 4u * static_cast<std::size_t>(CURMODEL.heapSize) || !DWF_fs_ReadAt(fd, -1, CURMODEL.dirBase, dirBytes)) {
        status = -1;
        return;
    }
    // A file that ends inside the data area answers 100 + the bytes it gave
    // (held to the status word's range); a failed read -1.
    std::size_t got = 0;
    while (got < dataBytes) {
        const ssize_t r = ::read(fd, reinterpret_cast<char*>(CURMODEL.heapBase) + got, dataBytes - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            status = -1;
            return;
        }
        if (r == 0) {
            status = static_cast<std::int16_t>(std::min<std::size_t>(100 + got, INT16_MAX));
            return;
        }
        got += static_cast<std::size_t>(r);
    }
    status = 0;
}

std::int16_t DWF_file_SizeForWrite(int fd) {
    DrawingWrite out;
    std::uint8_t block[kVersionBlockBytes] = {'v', 'e', 'r', ' '};
    le::store<std::uint32_t>(block + 4, DWF_ver_StampLevels());
    out.add(block, sizeof block);
    const std::uint8_t* h = DWF_head_StateBlock();
    const std::uint16_t length = std::clamp<std::uint16_t>(le::u16(h + hdr::kLength), 8, kHeaderBytes);
    out.add(h, length);
    // The colour record of the drawing is kept in the model (type 3100), which
    // the display loads its colours from: nothing more is written here.
    std::uint8_t counts[kCountsBytes];
    le::store<std::uint32_t>(counts, CURMODEL.header.elementLimit);
    le::store<std::uint32_t>(counts + 4, CURMODEL.header.heapTop);
    le::store<std::uint32_t>(counts + 8, CURMODEL.header.nextFree);
    le::store<std::uint32_t>(counts + 12, CURMODEL.serial);
    out.add(counts, sizeof counts);
    // A model that does not hold its areas writes nothing at all.
    if (!addBlocks(out)) return -1;
    return out.write(fd) ? 0 : -1;
}

// --- Reading -------------------------------------------------------------------

std::int16_t DWF_file_ReadDrawing(int fd, std::uint16_t model, std::uint16_t role, std::uint16_t& row,
                                  std::int64_t offset) {
    row = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    const std::int64_t size = st.st_size;
    std::uint8_t* h = DWF_head_StateBlock();
    std::uint8_t saved[kDrawingStateBytes];
    std::memcpy(saved, h, sizeof saved);
    auto refuse = [&](std::int16_t code) {
        std::memcpy(h, saved, sizeof saved);
        return code;
    };
    std::uint16_t pair[2] = {1, 1};
    const int version = DWF_ver_ReadVersionBlock(fd, offset, pair);
    if (version < 0) return refuse(12);
    // With the version block the header follows it and the counts are four
    // 32-bit words; without it (the older layout) the header starts the file,
    // the counts are 16-bit and the directory is in the 24-byte form.
    const bool compact = version == 0;
    const std::uint16_t length = le::u16(h + hdr::kLength);
    const std::int64_t headerAt = offset + (compact ? 0 : kVersionBlockBytes);
    if (length < 8 || length > kHeaderBytes) return refuse(12);
    std::memset(h + 8, 0, kHeaderBytes - 8);
    if (!DWF_fs_ReadAt(fd, headerAt + 8, h + 8, length - 8u)) return refuse(12);
    const std::int64_t countBytes = compact ? 8 : kCountsBytes;
    std::uint8_t counts[kCountsBytes];
    if (!DWF_fs_ReadAt(fd, headerAt + length, counts, static_cast<std::size_t>(countBytes))) return refuse(12);
    if (h[hdr::kFlags] & 0x80) {
        const int r = MS_model_GetWorkRow();
        std::memcpy(h, saved, sizeof saved);
        if (r) MS_model_ViewStateSlots(2, r);
        return 60;
    }
    std::uint32_t limit = 0, words = 0, nextFree = 0, serial = 0;
    if (compact) {
        limit = le::u16(counts);
        words = le::u16(counts + 2);
        nextFree = le::u16(counts + 4);
        serial = le::u16(counts + 6);
        // A count that did not fit 15 bits is kept in the header.
        if (limit == 0x7fff && length >= hdr::kLimit16 + 2 && le::u16(h + hdr::kLimit16) != 0) limit = le::u16(h + hdr::kLimit16);
        if (words == 0x7fff && length >= hdr::kHeap16 + 2 && le::u16(h + hdr::kHeap16) != 0) words = le::u16(h + hdr::kHeap16);
    } else {
        limit = le::u32(counts);
        words = le::u32(counts + 4);
        nextFree = le::u32(counts + 8);
        serial = le::u32(counts + 12);
    }
    // Counts come from outside: their areas must lie inside the file and the
    // store before anything is made.
    const std::int64_t blocksAt = headerAt + length + countBytes;
    const std::int64_t entryBytes = compact ? 4 : 32;
    const std::int64_t need = entryBytes * (static_cast<std::int64_t>(limit) - 1) + 4 * (static_cast<std::int64_t>(words) - 1);
    const std::uint32_t entries = compact ? (limit >= 1 ? (limit - 1) / 6 + 1 : 0) : limit;
    if (limit < 1 || words < 1 || limit > 0xFFFF || nextFree > limit || 8ull * entries > 524280ull ||
        blocksAt + need > size)
        return refuse(10);
    le::store<std::uint16_t>(h + hdr::kLength, static_cast<std::uint16_t>(length - 8));
    MS_model_Delete(model);
    std::uint32_t dirDefault = 0, dataDefault = 0;
    MS_model_GetCapacityDefaults(dirDefault, dataDefault);
    const std::uint32_t dirDwords = std::max({8u * entries, compact ? limit : 0u, dirDefault}),
                        dataDwords = std::max(words, dataDefault);
    std::uint16_t newRow = 0;
    if (MS_model_OpenFromFile(model, role, dirDwords, dataDwords, newRow) != 0) return refuse(-1);
    MS_model_InitFixedElements(0, 0);
    std::memcpy(h + hdr::kKeptText, h + hdr::kOrigin, 6);
    CURMODEL.header.elementLimit = static_cast<std::uint16_t>(limit);
    CURMODEL.header.heapTop = words;
    CURMODEL.header.nextFree = static_cast<std::uint16_t>(nextFree);
    CURMODEL.header.fileVersion1 = pair[0];
    CURMODEL.header.fileVersion2 = pair[1];
    CURMODEL.serial = static_cast<std::uint16_t>(serial);
    std::int16_t status = 0;
    if (::lseek(fd, static_cast<off_t>(blocksAt), SEEK_SET) < 0) status = -1;
    else DWF_file_ReadBlocks(fd, status);
    if (status != 0) {
        MS_model_Delete(model);
        return refuse(-1);
    }
    if (compact) DWF_file_ConvertDirectory(limit, words);
    DWF_file_ConvertRecords(1, 0, CURMODEL.header.elementLimit, CURMODEL.header.heapTop);
    if (pair[1] == 2) le::store<float>(h + hdr::kPlotScale, 1.0f);
    MS_model_ViewStateSlots(1, newRow);
    DWF_file_UpgradeElements(h + hdr::kOrigin);
    row = newRow;
    return 0;
}

std::int16_t DWF_file_LoadIntoModel(std::uint16_t model, std::uint16_t role, std::uint8_t entry[kDrawingEntryBytes],
                                    std::uint16_t& row) {
    row = 0;
    const std::int16_t check = DWF_file_CheckDrawing(entry);
    if (check == 10) return 1;
    if (check != 13 && check != 17 && check != 18 && check != 57) return -1;
    std::string path;
    DWF_path_FormatDrawingPath(entry, path);
    const int fd = DWF_fs_OpenNative(path.c_str(), 0);
    if (fd < 0) return -1;
    const std::int16_t status = DWF_file_ReadDrawing(fd, model, role, row, 0);
    ::close(fd);
    if (status == 10 || status == 60) return status;
    return status == 0 ? 0 : status == 12 ? 10 : -1;
}

// --- Checks --------------------------------------------------------------------

std::int16_t DWF_file_CheckDrawing(std::uint8_t entry[kDrawingEntryBytes]) {
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    const std::int16_t dir = DWF_dir_CheckDirectory(where);
    if (dir != 0 && dir != 22) return dir;
    std::uint8_t found[kDrawingEntryBytes];
    const std::int16_t s = DWF_dir_FindDrawing(where, reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), found);
    if (s == kNotWritable) return 8;
    if (s == 2) return 10;
    if (s != 0) return 14;
    std::memcpy(entry, found, kDrawingEntryBytes);
    std::string path;
    DWF_path_FormatDrawingPath(entry, path);
    if (path.empty() || DWF_fs_CheckAccess(path.c_str(), kAccessExists) != 0) return 10;
    if (DWF_fs_CheckAccess(path.c_str(), kAccessRead) != 0) return 58;
    const std::int16_t state = dwent::word(entry, kEntryStateOffset);
    if (DWF_fs_CheckAccess(path.c_str(), kAccessWrite) != 0) return 57;
    return state == 2 ? 18 : state == 3 ? 17 : 13;
}

std::int16_t DWF_file_CheckDrawingOk(std::uint8_t entry[kDrawingEntryBytes]) {
    const std::int16_t s = DWF_file_CheckDrawing(entry);
    return s == 8 || s == 13 || s == 17 || s == 57 ? 0 : s;
}

// --- Opening and starting --------------------------------------------------------

std::int16_t DWF_file_OpenDrawing(std::uint8_t entry[kDrawingEntryBytes], char owner[8], std::uint16_t model,
                                  std::uint16_t role, int options) {
    std::int16_t lock = -1;
    if (DWF_fs_LockDirectoryOf(entry, lock, 1) != 0) return 28;
    std::uint8_t work[kDrawingEntryBytes];
    std::memcpy(work, entry, sizeof work);
    std::int16_t status = DWF_file_CheckDrawing(work);
    if (status == 2) status = 10;
    else if (status == 13 || status == 17 || status == 57) status = 0;
    else if (status == 18) {
        char stored[8];
        status = DWF_head_ReadOwner(work, stored) == 0 && sameText(stored, owner, 8) ? 0 : 18;
    } else if (status != 8 && status != 10 && status != 14 && status != 58) status = 1;
    std::memset(owner, ' ', 8);
    auto unlock = [&] { DWF_fs_UnlockDirectoryOf(entry, lock); };
    if (status != 0) {
        unlock();
        return status;
    }
    const bool oMark = dwent::word(work, kEntryOMarkOffset) == 1;
    if (oMark && InputMode != 0) {
        unlock();
        return 31;
    }
    if ((options & 1) && oMark) model = kOpenModelWithOMark;
    // A copy left pending by the copy commands is finished before the work
    // model is replaced (nothing happens when none is pending).
    MS_model_CopyElements(2, 0, ElementHandle{});
    WorkModelAside aside;
    if (model == kWorkModelNumber) aside.take();
    std::uint16_t row = 0;
    const std::int16_t loaded = DWF_file_LoadIntoModel(model, role, work, row);
    if (loaded != 0) {
        aside.restore();
        unlock();
        switch (loaded) {
        case 1: return dwfstatus::notInDirectory;
        case 20: return dwfstatus::noDirectory;
        case 100: return dwfstatus::loadNoRoom;
        case 200: return dwfstatus::loadFailed;
        case 60: return dwfstatus::notLoadable;
        default: return dwfstatus::readFailed;
        }
    }
    // The image data files of its raster elements are named after the
    // drawing; a drawing whose images cannot be read is not opened, and the
    // work model stays.
    std::uint8_t before[kDrawingEntryBytes];
    DWF_cur_GetEntry(before);
    DWF_cur_SetEntry(work);
    std::int16_t imageFailed = 0;
    if (MS_model_Select(row) == 0 && MS_model_ProcessExternalFiles(1, 0, imageFailed) != 0 && imageFailed) {
        DWF_cur_SetEntry(before);
        if (aside.active) aside.restore();
        else MS_model_Delete(model);
        unlock();
        return 12;
    }
    aside.drop();
    std::memcpy(entry, work, kDrawingEntryBytes);
    DWF_cur_SetEntry(entry);
    DWF_head_SetFromEntry(entry);
    const std::int16_t saved = MS_model_ViewStateSlots(1, row);
    unlock();
    if (saved != 0) return saved;
    DWF_file_PrepareForWork();
    std::int16_t applied = 0;
    SES_start_ApplySettings(2, &applied);
    return 0;
}

std::int16_t DWF_file_NewDrawing(std::uint8_t entry[kDrawingEntryBytes], std::uint16_t model, std::uint16_t role) {
    MS_model_CopyElements(2, 0, ElementHandle{});
    std::uint32_t dir = 0, data = 0;
    MS_model_GetCapacityDefaults(dir, data);
    dwent::setWord(entry, kEntryFrameMarkOffset, 0);
    dwent::setWord(entry, kEntryOMarkOffset, 0);
    dwent::setWord(entry, kEntryStateOffset, 1);
    WorkModelAside aside;
    if (model == kWorkModelNumber) aside.take();
    else MS_model_Delete(model);
    std::uint16_t row = 0;
    const std::int16_t opened = MS_model_OpenFromFile(model, role, dir, data, row);
    if (opened != 0) {
        aside.restore();
        return opened == 100 ? 19 : 20;
    }
    aside.drop();
    MS_model_InitFixedElements(0, 1);
    // A new drawing's header starts empty: no origin code, a blank description.
    std::uint8_t* h = DWF_head_StateBlock();
    std::memset(h, 0, kDrawingStateBytes);
    char blank[kDescriptionRecordBytes];
    std::memset(blank, ' ', sizeof blank);
    DWF_head_SetDescription(blank);
    h[hdr::kOMark] = ' ';
    char owner[8];
    std::memset(owner, ' ', 8);
    DWF_head_PrepareForStore(entry, owner);
    DWF_head_StampDate(0);
    DWF_head_StampStoreDate();
    DWF_cur_SetEntry(entry);
    DWF_head_SetFromEntry(entry);
    DWF_file_PrepareForWork();
    DWF_services().setPlotScaleFactor(1.0f);
    std::int16_t applied = 0;
    SES_start_ApplySettings(1, &applied);
    MS_model_ViewStateSlots(1, row);
    return 0;
}

// --- Storing ---------------------------------------------------------------------

namespace {

// The status of a lock that could not be taken.
std::int16_t lockFailure(std::int16_t taken) {
    if (taken == kLockNotWritable) return kStatusLockNotWritable;
    return taken == kLockIsLink ? kStatusLockIsLink : 28;
}

// Removes what killed stores left in the directory: temporary files of
// replacements that are not newer than the lock just taken (no other store
// can run while it is held).
void removeStaleTemporaries(const DirectoryLocator& where, std::int16_t lock) {
    struct stat held {};
    std::string dir, native;
    DWF_path_DirectoryPath(where, dir);
    if (lock < 0 || ::fstat(lock, &held) != 0 || dir.empty() || PF_path_ToNative(dir, native) != 0) return;
    std::timespec after = held.st_mtim;
    if (++after.tv_nsec >= 1000000000L) {
        after.tv_nsec = 0;
        ++after.tv_sec;
    }
    PF_file_RemoveStaleTemporaries(native, after);
}

}  // namespace

std::int16_t DWF_file_OpenStore(int replace, int options, char owner[8], std::uint8_t entry[kDrawingEntryBytes]) {
    if (RunMode != 0) return 57;
    char* id = reinterpret_cast<char*>(entry + kEntryIdentifierOffset);
    char checked[kIdChars + 1];
    std::memcpy(checked, id, kIdChars);
    checked[kIdChars] = '\0';
    if ((ExchangeMode == 0 && DWF_text_CheckCharacters(checked) != 0) || strnlen(checked, kIdChars) != kIdChars ||
        std::memcmp(checked, kReservedId, kIdChars + 1) == 0)
        return -131;
    EDT_temp_ClearScratchElements();
    const std::int16_t check = EDT_pack_CheckModel();
    if ((check == 0 || check == 20) && (options & 1)) EDT_pack_CompactModel(1);

    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    std::int16_t status = DWF_dir_CheckDirectory(where);
    if (status != 0) {
        if (replace == 0 || status == 22) return status;
        if (status == 5) {
            if (DWF_dir_CreateDirectory(where) != 0) return 27;
        } else if (status == 7) {
            std::int16_t lock = -1;
            if (const std::int16_t taken = DWF_fs_LockDirectoryAt(where, lock, 0); taken != 0) return lockFailure(taken);
            const std::int16_t made = DWF_dir_CreateDirectoryFile(where);
            DWF_fs_UnlockDirectoryAt(where, lock);
            if (made == 2) return kStatusListDamaged;
            if (made != 0) return 27;
        }
        status = 0;
    }
    // One lock for the whole store: what was checked stays true until the
    // drawing is written.
    std::int16_t lock = -1;
    if (const std::int16_t taken = DWF_fs_LockDirectoryAt(where, lock, 0); taken != 0) return lockFailure(taken);
    auto finish = [&](std::int16_t code) {
        DWF_fs_UnlockDirectoryAt(where, lock);
        return code;
    };
    removeStaleTemporaries(where, lock);
    // The folder list gives new folders their numbers and names the
    // directory files: a damaged one is mended from them, or nothing is stored.
    if (DWF_clist_Check(where) == 2) return finish(kStatusListDamaged);
    for (int i = 0; i < kIdChars; ++i) id[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(id[i])));
    id[kIdChars] = '\0';

    std::uint8_t stored[kDrawingEntryBytes];
    const std::int16_t found = DWF_dir_FindDrawing(where, id, stored);
    char storeOwner[8];
    std::memset(storeOwner, ' ', 8);
    const bool isNew = found == 2;
    if (found == kNotWritable) status = 8;
    else if (found != 0 && found != 2) status = 14;
    else if (isNew) {
        if (ExchangeMode != 0) {
            DWF_head_OwnerField(0, owner);
            DWF_head_OwnerField(1, storeOwner);
        } else {
            dwent::setWord(entry, kEntryStateOffset, 1);
            DWF_head_OwnerField(0, owner);
        }
    } else if (replace == 0) status = 13;
    else {
        const std::int16_t state = dwent::word(stored, kEntryStateOffset);
        if (state == 3) status = 17;
        else if (state == 2) {
            char header[8], file[8];
            DWF_head_OwnerField(1, header);
            const bool readable = DWF_head_ReadOwner(stored, file) == 0;
            if (!readable || (!sameText(header, file, 8) && !sameText(owner, file, 8))) status = 18;
            else std::memcpy(storeOwner, file, 8);
        }
        std::memcpy(entry + kEntryFileNameOffset, stored + kEntryFileNameOffset, kEntryFileNameChars + 1);
        if (status == 0) dwent::setWord(entry, kEntryStateOffset, state);
    }
    std::memset(owner, ' ', 8);
    if (status != 0) return finish(status);

    std::uint8_t content[6];
    const bool holdsRaster = DWF_file_StatusByte(content) != 0;
    const std::uint8_t* h = DWF_head_StateBlock();
    if (le::u16(h + hdr::kFramePresent) == 1) dwent::setWord(entry, kEntryFrameMarkOffset, 1);
    if (content[0] & 0x20) dwent::setWord(entry, kEntryOMarkOffset, 1);

    // Free space first: a store refused for room changes nothing.
    std::string dirPath;
    DWF_path_DirectoryPath(where, dirPath);
    const std::int64_t need = (static_cast<std::int64_t>(le::u16(h + hdr::kLength)) + 32LL * CURMODEL.header.elementLimit +
                               4LL * CURMODEL.header.heapTop + 65552) / 100;
    if (DWF_fs_DiskFree(dirPath.c_str()) < need) return finish(56);

    // A new drawing is entered now (its slot gives its file name); an
    // existing one keeps its record until its new file is in place.
    std::int16_t count = 0;
    if (isNew) {
        const std::int16_t entered = DWF_dir_UpdateRecord(entry, 1, count);
        if (entered == 2 || entered == -133) return finish(8);
        if (entered == kNotWritable) return finish(57);
        if (entered != 0 && entered != -134) return finish(15);
        // The slot was chosen among names no file carries; should a file of
        // the name have come since, nothing is stored over it.
        if (DWF_file_NameTaken(entry)) {
            std::int16_t left = 0;
            DWF_dir_UpdateRecord(entry, 2, left);
            return finish(kStatusNameTaken);
        }
    } else {
        std::string path;
        DWF_path_FormatDrawingPath(entry, path);
        if (!path.empty() && DWF_fs_Exists(path.c_str()) == 0 && DWF_fs_CheckAccess(path.c_str(), kAccessWrite) != 0)
            return finish(57);
    }
    auto forgetNew = [&] {
        if (isNew) {
            std::int16_t left = 0;
            DWF_dir_UpdateRecord(entry, 2, left);
        }
    };

    std::string path, native;
    DWF_path_FormatDrawingPath(entry, path);
    if (path.empty() || PF_path_ToNative(path, native) != 0) {
        forgetNew();
        return finish(33);
    }
    // A new drawing's file never replaces a file that exists.
    PF_Replacement file;
    const int begun = file.Begin(native, isNew ? PF_REPLACE_NEW : 0);
    if (begun != PF_FILE_OK) {
        forgetNew();
        return finish(begun == PF_FILE_EXISTS ? kStatusNameTaken : 33);
    }
    DWF_head_PrepareForStore(entry, storeOwner);
    if (options & 2) DWF_head_StampStoreDate();
    std::memcpy(DWF_head_StateBlock() + hdr::kContent, content, sizeof content);
    std::int16_t written = DWF_file_SizeForWrite(file.fd());
    if (written == 0) {
        // The image data files of the raster elements are named after the
        // drawing being stored, and are written before the drawing replaces
        // the old one: a failure leaves the stored drawing as it was.
        std::uint8_t before[kDrawingEntryBytes];
        DWF_cur_GetEntry(before);
        DWF_cur_SetEntry(entry);
        std::int16_t imageFailed = 0;
        if (MS_model_ProcessExternalFiles(3, 0, imageFailed) != 0 && imageFailed) written = -1;
        DWF_cur_SetEntry(before);
    }
    const int committed = written == 0 ? file.Commit() : PF_FILE_CANNOT_WRITE;
    if (committed != PF_FILE_OK) {
        file.Abort();
        // A new drawing's name was free: the image files written for it go
        // too, unless a file of the name has come since (they are then not ours).
        if (isNew && committed != PF_FILE_EXISTS) DWF_file_RemoveParts(entry);
        forgetNew();
        return finish(committed == PF_FILE_EXISTS ? kStatusNameTaken : 49);
    }
    // The drawing's other files go now that it is in place: the parts of a
    // packed drawing and the data files of images it no longer holds. The
    // data files of its raster images, written above, stay.
    std::array<bool, kImageNumbers> images{};
    // Found by the content byte's walk: a drawing without raster elements
    // keeps no image files.
    if (holdsRaster) {
        const auto row = static_cast<std::uint16_t>(MS_model_GetCurrentRow());
        for (std::uint32_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
            const ElementHandle at{row, static_cast<std::uint16_t>(n)};
            // An element's type word, read only where the element has a
            // record (as MS_elem_GetType reads it): images are few.
            if (MS_elem_RecordOffset(static_cast<int>(n)) == 0 ||
                static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(static_cast<int>(n)))) != 2005)
                continue;
            std::uint32_t d = 0;
            if (MS_elem_ReadData(at, 1, 10, &d) != 0) continue;
            const int number = MS_file_StoredImageNumber(d);
            if (number > 0 && number < kImageNumbers) images[static_cast<std::size_t>(number)] = true;
        }
    }
    DWF_file_RemovePartsKeeping(
        entry,
        [](const std::string& suffix, void* data) {
            if (suffix.size() != 3 || suffix[0] != 'r') return false;
            const int n = MS_file_ImageNumber(suffix.c_str() + 1);
            return n > 0 && (*static_cast<std::array<bool, kImageNumbers>*>(data))[static_cast<std::size_t>(n)];
        },
        &images);
    if (!isNew) {
        // A reserved drawing's record keeps its state (-134): the owner stored it.
        const std::int16_t entered = DWF_dir_UpdateRecord(entry, 1, count);
        if (entered != 0 && entered != -134) return finish(15);
    }
    if (DWF_file_GetStoreOption()) DWF_file_UpgradeElements(DWF_head_StateBlock() + hdr::kOrigin);
    return finish(0);
}

// --- Extra drawings ----------------------------------------------------------------

namespace {
AuxDrawingLoader auxLoader = nullptr;
}

void DWF_file_SetAuxDrawingLoader(AuxDrawingLoader loader) { auxLoader = loader; }

void DWF_file_OpenAuxDrawing(const AuxDrawingRequest& request, Status& status) {
    if (auxLoader) {
        auxLoader(request, status);
        return;
    }
    std::uint8_t entry[kDrawingEntryBytes];
    DWF_cur_GetEntry(entry);
    const char drive = std::isalpha(static_cast<unsigned char>(request.kind)) ? request.kind
                                                                                : static_cast<char>(entry[kEntryDriveOffset]);
    dwent::clear(entry);
    entry[kEntryDriveOffset] = static_cast<std::uint8_t>(drive);
    char field[7] = {};
    for (int i = 0; i < 4 && request.field4[i] != ' ' && request.field4[i]; ++i) field[i] = request.field4[i];
    dwent::setText(entry, kEntryDirectoryOffset, kEntryDirectoryChars, field);
    std::memset(field, 0, sizeof field);
    for (int i = 0; i < 6 && request.field6[i] != ' ' && request.field6[i]; ++i)
        field[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(request.field6[i])));
    dwent::setText(entry, kEntryDirFileOffset, kEntryDirFileChars, field);
    std::memcpy(entry + kEntryIdentifierOffset, request.id20, kIdChars);
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    const std::int16_t dir = DWF_dir_CheckDirectory(where);
    if (dir != 0 && dir != 22) {
        status = 20;
        return;
    }
    std::int16_t lock = -1;
    if (DWF_fs_LockDirectoryAt(where, lock, 1) != 0) {
        status = 1;
        return;
    }
    const int work = MS_model_GetWorkRow();
    std::uint16_t row = 0;
    const std::int16_t loaded = DWF_file_LoadIntoModel(request.number, 3, entry, row);
    if (loaded == 0 && row != 0 && MS_model_Select(row) == 0) {
        // Its raster elements' image data files, named after the drawing.
        std::uint8_t before[kDrawingEntryBytes];
        DWF_cur_GetEntry(before);
        DWF_cur_SetEntry(entry);
        std::int16_t imageFailed = 0;
        MS_model_ProcessExternalFiles(1, 0, imageFailed);
        DWF_cur_SetEntry(before);
    }
    DWF_fs_UnlockDirectoryAt(where, lock);
    if (work) {
        MS_model_Select(work);
        MS_model_ViewStateSlots(2, work);
    }
    status = loaded == 0 ? (dwent::word(entry, kEntryStateOffset) == 2 ? 2 : 0) : 1;
}
