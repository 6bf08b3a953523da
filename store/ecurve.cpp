// store/ecurve.cpp — the curve commands' mode words and the replacement of a curve by its new
// version.
#include "store/ecurve.h"

#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/rlist.h"

namespace rl = ms::rlist;

namespace {

bool live(int n) { return n > 0 && n < CURMODEL.header.elementLimit && MS_elem_RecordOffset(n) != 0; }

// Both handles live in one model, selected.
bool samePair(const ElementHandle& from, const ElementHandle& to) {
    if (from.model != to.model || from.number == to.number) return false;
    Status err = 0;
    MS_elem_CheckHandle(to, err);
    if (err != 0) return false;
    MS_elem_CheckHandle(from, err);
    return err == 0;
}

// Every entry `from` of the word list at record r becomes `to`. Lists are
// read within their records (rl::count cuts a damaged count).
void renameEntries(std::int32_t r, std::uint16_t from, std::uint16_t to) {
    if (r <= 0) return;
    bool damaged = false;
    const int c = rl::count(r, damaged);
    for (int i = 1; i <= c; ++i)
        if (rl::entry(r, i) == from) rl::setEntry(r, i, to);
}

// The member list of owner: payload word 0 the count, the members after it.
void renameMembers(int owner, std::uint16_t from, std::uint16_t to) {
    if (!live(owner)) return;
    if (!MS_memb_IsListType(static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(owner))))) return;
    renameEntries(static_cast<std::int32_t>(MS_elem_RecordOffset(owner)), from, to);
}

// The record at r moves from entry dword `fromDword` to `toDword` and its
// header names `to`.
void moveRecord(std::int32_t r, std::int32_t fromDword, std::int32_t toDword, std::uint16_t to) {
    MS_dir_WriteDword(toDword, static_cast<std::uint32_t>(r));
    MS_heap_WriteWord(record::numberWord(r), to);
    MS_dir_WriteDword(fromDword, 0);
}

}  // namespace

void EDT_curve_HandOverLists(const ElementHandle& from, const ElementHandle& to, Status& status) {
    status = 1;
    if (!samePair(from, to)) return;
    const auto refs = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(from.number)));
    const auto links = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::linkDword(from.number)));
    if ((refs != 0 && MS_dir_ReadDword(dirent::backRefDword(to.number)) != 0) ||
        (links != 0 && MS_dir_ReadDword(dirent::linkDword(to.number)) != 0))
        return;
    bool damaged = false;
    if (refs != 0) {
        // An owner listed twice names the element twice: renaming every
        // occurrence once per owner is enough.
        const int c = rl::count(refs, damaged);
        for (int i = 1; i <= c; ++i) {
            const std::uint16_t owner = rl::entry(refs, i);
            if (owner != 0 && owner != from.number) renameMembers(owner, from.number, to.number);
        }
        moveRecord(refs, dirent::backRefDword(from.number), dirent::backRefDword(to.number), to.number);
    }
    if (links != 0) {
        const int c = rl::count(links, damaged);
        for (int i = 1; i <= c; ++i) {
            const std::uint16_t prop = rl::entry(links, i);
            if (!live(prop) || prop == from.number) continue;
            renameEntries(static_cast<std::int32_t>(MS_dir_ReadDword(dirent::linkDword(prop))), from.number,
                          to.number);
        }
        moveRecord(links, dirent::linkDword(from.number), dirent::linkDword(to.number), to.number);
    }
    status = 0;
}

void EDT_curve_MoveSecondaryRecord(const ElementHandle& from, const ElementHandle& to, Status& status) {
    status = 1;
    if (!samePair(from, to)) return;
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::secondaryDword(from.number)));
    if (r != 0 && MS_dir_ReadDword(dirent::secondaryDword(to.number)) != 0) return;
    if (r != 0) moveRecord(r, dirent::secondaryDword(from.number), dirent::secondaryDword(to.number), to.number);
    status = 0;
}
