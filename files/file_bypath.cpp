// files/file_bypath.cpp — loading a drawing from a library file and saving the
// current drawing as a one-entry library file, by path.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/pack.h"
#include "files/temp.h"
#include "common/le.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fs.h"
#include "files/img.h"
#include "files/lib.h"
#include "platform/file.h"
#include "platform/path.h"
#include "session/start.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

constexpr std::int64_t kEntryHeadAt = kLibraryHeadBytes;  // the one entry of a saved file
constexpr int kPiece = 1024;

// The count sits little-endian in bytes 0 and 1 and the text starts at byte 2 without a
// terminator; the bytes behind it stay zero. Form 1 and form 2 ignore count in the text, while
// form 3 pads it to five characters, so a count of 1 reads as four spaces and "1" after the
// marker.
void libraryHead(std::uint8_t head[kLibraryHeadBytes], std::uint16_t count, int form) {
    std::memset(head, 0, kLibraryHeadBytes);
    le::store<std::uint16_t>(head, count);
    char text[26] = {};
    if (form == 1) std::snprintf(text, sizeof text, "%s REPLACED", kLibraryMarker);
    else if (form == 2) std::snprintf(text, sizeof text, "%s NEW", kLibraryMarker);
    else std::snprintf(text, sizeof text, "%s %5u", kLibraryMarker, static_cast<unsigned>(count));
    std::memcpy(head + 2, text, std::strlen(text));
}

// A failing fstat gives -1. The load then refuses each image block, since no length fits in what
// is left, and the save fails its test of the entry position.
std::int64_t sizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

}  // namespace

// --- Loading -------------------------------------------------------------------

std::int16_t DWF_file_LoadFile(const char* path, int index, std::uint16_t model, std::uint16_t role) {
    // Works in three stages: find the entry's offset in the index, read the drawing into a model
    // while the old work model waits under the spare number, then bring in the image blocks and
    // refresh the session. Failures up to the reading of the drawing return 1.
    std::int16_t table = 0, version = 0;
    std::int32_t count = 0;
    std::vector<std::int64_t> offsets;
    const std::int16_t read = DWF_lib_ReadIndex(path, table, count, offsets, version);
    // The table can go at once because the offsets needed below are held in the vector.
    if (read == 0 || read == kNoMemory) DWF_dir_Free(table);
    if ((read != 0 && read != kNoMemory) || version != -100 || index < 0 || index >= count) return 1;
    const std::int64_t at = offsets[static_cast<std::size_t>(index)];
    const int fd = DWF_fs_OpenNative(path, 0);
    if (fd < 0) return 1;
    // Closes the descriptor on each return below, the early ones included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    std::uint8_t head[kLibraryEntryHeadBytes];
    if (!DWF_fs_ReadAt(fd, at, head, sizeof head)) return 1;
    const std::int64_t size = sizeOf(fd);

    // The work model stays until the drawing has been read in its place.
    const int oldRow = model == kWorkModelNumber ? MS_model_FindRow(kWorkModelNumber) : 0;
    // Renumbering frees the work number for the new model without copying anything. It is possible
    // only while no spare model exists; otherwise, or for another model number, the model is
    // deleted before the read.
    if (oldRow && MS_model_FindRow(kSpareModel) == 0) MS_model_Row(oldRow)->number = kSpareModel;
    const bool setAside = oldRow && MS_model_Row(oldRow)->number == kSpareModel;
    if (!setAside) MS_model_Delete(model);
    std::uint16_t row = 0;
    if (DWF_file_ReadDrawing(fd, model, role, row, at + kLibraryEntryHeadBytes) != 0) {
        // A read that fails part way may leave a model under this number. It has to go before the
        // old one takes the number back, or two models would share it.
        if (MS_model_FindRow(model) != 0) MS_model_Delete(model);
        if (setAside) {
            MS_model_Row(oldRow)->number = kWorkModelNumber;
            MS_model_SetRole(kWorkModelNumber, 1, 0);
            MS_model_Select(oldRow);
            MS_model_ViewStateSlots(2, oldRow);
        }
        return 1;
    }
    if (setAside) MS_model_Delete(kSpareModel);

    std::uint8_t entry[kDrawingEntryBytes];
    // Entry head layout as used here: a 32-bit length of the drawing data at 0, a 16-bit number of
    // image blocks at 4, the directory entry from 6.
    std::memcpy(entry, head + 6, kDrawingEntryBytes);
    DWF_lib_CleanEntry(entry);
    DWF_cur_SetEntry(entry);
    DWF_head_SetFromEntry(entry);
    DWF_cur_ClearChanged();
    const std::int16_t saved = MS_model_ViewStateSlots(1, row);
    if (saved != 0) return saved;

    // The image blocks follow the drawing data.
    const int blocks = le::u16(head + 4);
    // The stored length leads past the drawing: with a length of 5000 the first block head lies
    // 5000 bytes behind the end of the entry head.
    std::int64_t pos = at + kLibraryEntryHeadBytes + le::u32(head);
    for (int k = 0; k < blocks; ++k) {
        std::uint8_t bh[kLibraryEntryHeadBytes];
        // A block head that cannot be read ends the loop but not the load; blocks already read are
        // kept.
        if (!DWF_fs_ReadAt(fd, pos, bh, sizeof bh)) break;
        pos += kLibraryEntryHeadBytes;
        const std::uint32_t bytes = le::u32(bh);
        const int number = le::u16(bh + 4);
        // Sizes come from the file: a block larger than what is left of the
        // file, or of a number outside the table, is refused.
        if (static_cast<std::int64_t>(bytes) > size - pos || number >= kImageBlockEntries || bytes > 0x7FFFFFFF) {
            // Stepping over the refused block keeps the walk aligned after a bad number. After an
            // oversized length the position lies past the end, so the next head read ends the
            // loop. The 0x7FFFFFFF limit keeps the length within the signed 32-bit size the block
            // store takes.
            pos += bytes;
            continue;
        }
        const std::int16_t block = MS_blk_Allocate(static_cast<std::int32_t>(bytes));
        if (block < 0) {
            // Without room the slot is recorded with handle -1 and size 0, and the load goes on
            // with the next block.
            DWF_img_RecordBlock(-1, number, 0);
            pos += bytes;
            continue;
        }
        bool ok = true;
        char piece[kPiece];
        // Copies through a fixed buffer: a block of 2500 bytes moves as 1024, 1024 and 452.
        for (std::uint32_t done = 0; ok && done < bytes; done += kPiece) {
            const auto n = static_cast<std::int16_t>(std::min<std::uint32_t>(kPiece, bytes - done));
            ok = DWF_fs_ReadAt(fd, pos + done, piece, static_cast<std::size_t>(n)) &&
                 MS_blk_WriteBytes(block, static_cast<std::int32_t>(done), piece, n) == 0;
        }
        // Advanced before the result is tested, so a failed copy does not shift the blocks behind
        // it.
        pos += bytes;
        if (!ok) {
            MS_blk_Free(block);
            DWF_img_RecordBlock(-1, number, 0);
        } else {
            DWF_img_RecordBlock(block, number, static_cast<std::int32_t>(bytes));
        }
    }
    if (DWF_img_Table()) DWF_img_LinkBlocks(1);

    // The session still holds state of the previous drawing, so it is rebuilt from the new one. A
    // scale that is not positive counts as 1.
    MS_model_ReleaseDetailDrawings();
    MS_model_ReleaseReferenceDrawings();
    float unit = 1.0f;
    MS_model_GetScale(unit);
    MS_tol_SetScale(unit > 0 ? unit : 1.0f);
    MS_model_ResetSomeState();
    Status st = 0;
    MS_model_LoadContainerTable(1, st);
    MS_model_ReadUnits();
    std::int16_t applied = 0;
    SES_start_ApplySettings(2, &applied);
    return 0;
}

std::int16_t DWF_file_LoadByPath(const char* path, int index, const char*, int, std::uint16_t model, std::uint16_t role) {
    const std::int16_t status = DWF_file_LoadFile(path, index, model, role);
    if (status == 0) DWF_cmd_SetState(1);
    return status;
}

// --- Saving --------------------------------------------------------------------

std::int16_t DWF_file_SaveToPath(const char* path, int flags) {
    // Builds the library file in a fixed order: head, provisional entry head, drawing, image
    // blocks, then the entry head again with its final values.
    EDT_temp_ClearScratchElements();
    const std::int16_t check = EDT_pack_CheckModel();
    if ((check == 0 || check == 20) && (flags & 1)) EDT_pack_CompactModel(1);
    const bool exists = DWF_fs_CheckAccess(path, kAccessExists) == 0;
    if (exists) {
        // Both bits are needed for an existing path: flags 4 or 8 alone give 13, flags 12 or 13
        // pass.
        if ((flags & 12) != 12) return 13;
        if (DWF_fs_CheckAccess(path, kAccessWrite) != 0) return 57;
    }
    std::uint8_t entry[kDrawingEntryBytes];
    DWF_cur_GetEntry(entry);
    std::string native;
    if (!path || PF_path_ToNative(path, native) != 0) return 33;

    // Everything goes to a replacement beside the path, put in place only
    // when complete: a failure leaves the path as it was.
    PF_Replacement file;
    if (file.Begin(native) != PF_FILE_OK) return 33;
    const int fd = file.fd();
    bool ok = true;
    std::uint8_t head[kLibraryHeadBytes];
    const int old = exists && !(flags & 4) ? DWF_fs_OpenNative(path, 0) : -1;
    if (old >= 0) {
        ok = DWF_fs_CopyBytes(old, fd, 0) == 0;
        ::close(old);
    }
    if (old < 0 || !ok || !DWF_fs_ReadAt(fd, 0, head, sizeof head)) {
        // A new head starts with count 0, which the step below raises to 1.
        ok = ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
        libraryHead(head, 0, (flags & 4) ? 1 : 2);
        ok = ok && DWF_fs_WriteAt(fd, 0, head, sizeof head);
    }
    // The entry count is a 16-bit word: a library that holds 65,535 entries
    // takes no more (the count would wrap and hide them all).
    if (le::u16(head) == 0xFFFF) return kStatusLibraryFull;
    std::uint8_t entryHead[kLibraryEntryHeadBytes] = {};
    std::memcpy(entryHead + 6, entry, kDrawingEntryBytes);
    const std::uint16_t count = static_cast<std::uint16_t>(le::u16(head) + 1);
    libraryHead(head, count, 3);
    ok = ok && DWF_fs_WriteAt(fd, 0, head, sizeof head);
    // Both choices give the same place when the file holds nothing but its head, since its size is
    // then the head's size. The lower bound in the next test also catches a size of -1.
    const std::int64_t entryAt = (flags & 8) ? sizeOf(fd) : kEntryHeadAt;
    // This entry head still has zero for length and block count; it reserves the space, and the
    // drawing is written directly behind it.
    ok = ok && entryAt >= kEntryHeadAt && ::lseek(fd, entryAt, SEEK_SET) == entryAt &&
         DWF_fs_WriteAt(fd, -1, entryHead, sizeof entryHead);
    if (ok) {
        char owner[8];
        DWF_head_OwnerField(1, owner);
        DWF_head_PrepareForStore(entry, owner);
        ok = DWF_file_SizeForWrite(fd) == 0;
    }
    if (ok) {
        // Must be taken before any image block is added: the size now ends with the drawing, and
        // the load uses this length to find the first block. Counting blocks in it would send the
        // load past them.
        le::store<std::uint32_t>(entryHead, static_cast<std::uint32_t>(sizeOf(fd) - entryAt - kLibraryEntryHeadBytes));
        DWF_img_LinkBlocks(0);
        const ImageBlockEntry* table = DWF_img_Table();
        for (int n = 0; ok && table && n < kImageBlockEntries; ++n) {
            // Slots without data or without a handle are left out, so block numbers in the file
            // may have gaps; each block head therefore carries its slot number n, under which the
            // load records it again.
            if (table[n].count <= 0 || table[n].handle < 0) continue;
            std::uint8_t bh[kLibraryEntryHeadBytes] = {};
            le::store<std::uint32_t>(bh, static_cast<std::uint32_t>(table[n].count));
            le::store<std::uint16_t>(bh + 4, static_cast<std::uint16_t>(n));
            ok = DWF_fs_WriteAt(fd, -1, bh, sizeof bh);
            char piece[kPiece];
            for (std::int32_t done = 0; ok && done < table[n].count; done += kPiece) {
                const auto k = static_cast<std::int16_t>(std::min<std::int32_t>(kPiece, table[n].count - done));
                ok = MS_blk_ReadBytes(table[n].handle, done, piece, k) == 0 && DWF_fs_WriteAt(fd, -1, piece, static_cast<std::size_t>(k));
            }
            // Counts blocks written, not slots. After a failed write the value no longer matters,
            // because the entry head is then not written again.
            le::store<std::uint16_t>(entryHead + 4, static_cast<std::uint16_t>(le::u16(entryHead + 4) + 1));
        }
        DWF_img_Free(false);
        // Goes back to the reserved place now that length and block count are known.
        ok = ok && DWF_fs_WriteAt(fd, entryAt, entryHead, sizeof entryHead);
    }
    // Commit runs only after all writes succeeded, and its own failure is reported as 49 too.
    if (!ok || file.Commit() != PF_FILE_OK) return 49;
    return 0;
}
