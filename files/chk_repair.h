// files/chk_repair.h — check and repair of a drawing image held in the check's
// working form (files/chk.h): broken records, directory entries, links,
// containers and tables are found and repaired in place, what cannot be
// repaired is freed into the free chain, and every finding becomes a report
// line. The container checks that the check calls share its running state.
#pragma once

#include <cstdint>
#include <vector>

#include "files/chk.h"

// Element states of a running check.
inline constexpr std::int8_t kChkUnseen = 0, kChkValid = 1, kChkDelete = -1, kChkFree = 2;

// Container kinds: 2 container (3005), 3 named container (3007), 4 listed
// container (3099), 5 host container (3410, host images only).
inline constexpr int kKindContainer = 2, kKindNamed = 3, kKindListed = 4, kKindHost = 5;

// The working tables of one check.
struct CheckRun {
    struct Row {
        std::uint32_t position;  // data position of the record
        std::uint32_t ref;       // its element reference (0 once freed)
        bool used;               // some entry names it
    };
    CheckContext& ctx;
    CheckImage& im;
    std::uint32_t n = 0;                // directory entries
    std::vector<std::int8_t> state;     // by element number, 1..n
    std::vector<std::uint8_t> seen;     // visited by a chain walk
    std::vector<std::uint32_t> walked;  // the chain walk that last visited an element
    std::uint32_t walk = 0;
    std::vector<Row> rows;              // sorted by position
    std::size_t capacity = 0;           // 4(n+1) rows
    bool deleted = false;               // an element has been marked for deletion
    std::uint64_t deletions = 0;        // markings so far: the counts below are kept while it stands
    // Valid composites (2002 subtype 0) by container-table row and valid
    // instances (2001) by the reference they name, counted in one pass.
    std::vector<std::uint32_t> compositesByRow;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> instancesByRef;  // sorted by reference
    std::uint64_t countedAt = ~std::uint64_t{0};

    CheckRun(CheckContext& c) : ctx(c), im(c.image) {}
    bool entry(std::uint32_t k, CheckEntry& e) const { return DWF_chk_UnpackEntry(im, k, e); }
    void put(std::uint32_t k, const CheckEntry& e);
    std::uint16_t typeOf(std::uint32_t k) const;
    // A valid element: state 1 (after the element pass) or not yet seen.
    bool valid(std::uint32_t k) const;
    void markDelete(std::uint32_t k);
    void damage(std::uint16_t d) {
        if (ctx.damage == 0) ctx.damage = d;
    }
    // The length of the record at pos, 0 when there is none.
    std::uint32_t lengthAt(std::uint32_t pos) const;
    void addRow(std::uint32_t pos, std::uint32_t ref);
    // Turns a record of the table into a free record.
    void freeRecord(std::uint32_t pos);
};

// 0 when there is a record at pos naming ref (the row is marked used), 2
// when the record there names another element, 1 when there is none.
int DWF_chk_FindRecord(CheckRun& run, std::uint32_t pos, std::uint32_t ref);

// The check: 0 checked (repairs counted in the context), -1 the image is
// unusable or the host container list is lost.
std::int16_t DWF_chk_CheckImage(CheckContext& ctx);
// Checks a -100 or -101 image in a buffer and writes the repaired image back
// into it, up to three rounds while repairs are made: the last check's
// result, or the load status (1, 2).
std::int16_t DWF_chk_RunCheck(std::vector<std::uint8_t>& image);

// Container checks and repairs; references are in the image's units.
// result: 0 good, 1 unrecoverable, 2 wrong record.
void DWF_chk_CheckContainer(CheckRun& run, int kind, std::uint32_t ref, int& result);
// result: 0 rebuilt, 1 failed.
void DWF_chk_RebuildContainer(CheckRun& run, int kind, std::uint32_t ref, int& result);
void DWF_chk_DropContainer(CheckRun& run, int kind, std::uint32_t ref);
void DWF_chk_CountComposites(CheckRun& run, std::uint32_t ref, std::uint32_t row, std::uint32_t& count, bool& changed);
void DWF_chk_CountInstances(CheckRun& run, std::uint32_t ref, bool& changed);
// The first valid element of that type owned by the container, or 0.
std::uint32_t DWF_chk_FindOwned(CheckRun& run, std::uint32_t ref, std::uint16_t type);
// result 0 the owner stands, 1 a new owner was found, 2 none.
void DWF_chk_ResolveOwner(CheckRun& run, const CheckEntry& e, std::uint32_t& owner, int& result);
// A container reference: the element itself, or its owner; 0 when neither.
std::uint32_t DWF_chk_IsContainerOrOwned(CheckRun& run, std::uint32_t ref);
// Area fill boundary at the record at pos: true when something changed.
bool DWF_chk_CheckFillBoundary(CheckRun& run, std::uint32_t pos);
// g points of two reals each from payload real `first` of the record at pos.
bool DWF_chk_UntwistPoints(CheckRun& run, std::uint32_t g, std::uint32_t pos, std::uint32_t first);
void DWF_chk_MergePoints(CheckRun& run, std::uint32_t g, std::uint32_t pos, std::uint32_t first);

// The chain class (0-7) of an element type, -1 for the structure types.
int DWF_chk_ChainClass(std::uint16_t type);
bool DWF_chk_IsStructureType(std::uint16_t type);
bool DWF_chk_IsContainerType(std::uint16_t type);
