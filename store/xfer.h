// store/xfer.h — the element transfer buffer: element trees (a container
// with its elements, a detail sheet, a group definition) are saved from one
// model into two paged streams, one collection per source container, and
// stored again in the target model with new element numbers.
//
// Stream A holds 8-dword directory entry images, each starting at page
// positions 1..1017 so that none crosses a page; stream B holds data records
// {length, marker} + payload, which may cross pages. Pages are 1024 dwords
// (4096 bytes) and live in one memory block per stream; the current page of
// each stream is staged in memory.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kTransferPageDwords = 1024;
inline constexpr int kTransferPageBytes = 4096;
inline constexpr int kLastEntryPosition = 1017;  // a directory entry never crosses a page

// The placement that saved elements are brought into: a saved container
// whose placement differs is transformed. Identity unless the caller sets it.
extern float MS_xfer_TargetPlacement[5];

// The buffer's state, for tests and the session-state copy.
struct TransferStreamState {
    std::int16_t block;     // memory block, -1 none
    std::int16_t capacity;  // pages
    std::int16_t pages;     // pages in use
    std::int16_t page;      // current page
    std::int16_t position;  // in the current page, dwords from 1
};
bool MS_xfer_IsSetUp();
TransferStreamState MS_xfer_StreamState(int stream);  // 1 = A, 2 = B
std::int16_t MS_xfer_Collections();
std::int16_t MS_xfer_CurrentCollection();
// Releases the buffer and its blocks (tests and session end).
void MS_xfer_Reset();

// Mode 0 (elements only) or 1 (with property records and back-reference
// lists) starts collecting; mode 2 rewinds for reading; negative modes do
// nothing. err 1 when the buffer cannot be set up or a page cannot be read.
void MS_xfer_Begin(int mode, Status& err);
// op 1 opens collection k + 1 (k = 0 starts the index afresh); op 2 steps
// to the next collection: k + 1, or k = 0 past the last one.
void MS_xfer_Control(int op, std::int16_t& k);
// op 1 ends collecting (the staged pages are written out); op 2 ends the
// transfer and releases the collection index. err 1 on failure (op 1 also
// when a page of a stream could not be kept while collecting).
void MS_xfer_FlushBuffers(int op, Status& err);
// Mode 0 releases the transfer state; mode 1 saves the current container
// (or open sub-container) h into the current collection; mode 2 stores
// collection k into the current container (or open sub-container) h.
void MS_xfer_CopyElementTree(int mode, const ElementHandle& h, int k, Status& err);
// op 1 writes the staged page of stream 1 (A) or 2 (B) out and starts the
// next one; op 2 reads the next page in.
void MS_xfer_PageIO(int op, int stream);

// One step of the transfer for one element (see the source for the modes
// kept so far). posA and posB are {page, position} pairs; spec holds the
// eight attribute words, len the payload length; the storing modes return
// the new element in h.
void MS_xfer_ElementStep(int mode, ElementHandle& h, std::int16_t posA[2], std::int16_t posB[2],
                         std::int16_t spec[8], std::int16_t& len, Status& err);
// Stream steps of the element being saved or read back, on the current
// collection. MarkDirectoryPosition records and returns where its directory
// entry goes in stream A (a new page first past position 1017; {0, 0} without
// a collection). WriteDataRecord appends n dwords to stream B, across pages
// as they fall, and records and returns their start: 0, or 1 without a
// collection or data. ReadDataRecord copies the next B record, header
// included, into dst of capacity dwords (n its length): 0, or 1 when there is
// none, it is longer than capacity or the stream ends inside it.
// SkipDataRecord moves B past the next record (0, or 1 as for reading);
// SkipExtraRecords past the secondary, property and item records that follow
// it, up to another record or the collection's end.
void MS_xfer_MarkDirectoryPosition(std::int16_t pos[2]);
int MS_xfer_WriteDataRecord(std::int32_t n, const std::uint32_t* src, std::int16_t pos[2]);
int MS_xfer_ReadDataRecord(std::int32_t& n, std::uint32_t* dst, std::int32_t capacity);
int MS_xfer_SkipDataRecord();
void MS_xfer_SkipExtraRecords();
// The work array records are assembled in: AllocWorkArray gives it 1000
// dwords when it has none (1 newly allocated, 0 when it existed or cannot be
// allocated); GrowWorkArray makes n dwords fit (n + 100 when it must grow;
// 0, or 1 when it cannot); FreeWorkArray releases it.
int MS_xfer_AllocWorkArray();
int MS_xfer_GrowWorkArray(std::int32_t n);
void MS_xfer_FreeWorkArray();
// The size of the work array in dwords (0 when it has none).
std::size_t MS_xfer_WorkArrayDwords();

// The next saved element of the current collection: its stream positions,
// its attribute words and payload length; all 0 at the collection's end.
// Start with pa[0] = 0.
void MS_xfer_NextDirectoryEntry(std::int16_t pa[2], std::int16_t pb[2], std::int16_t attr[8], std::int16_t& len);

// counts[0] = the elements of named container h, counts[1] = their payload
// lengths + 1, over every chain class.
void MS_xfer_AddSelection(const ElementHandle& h, std::int32_t counts[2]);
// Walks named container h and, depth first, every named container a group
// instance inside names as its definition: numbers[] the distinct
// containers (at most max; deepest first at the end), uses[] how often each
// is named; counts[0] = 1 + their elements, counts[1] = 15 + the lengths of
// all their records; depth = the deepest nesting reached.
void MS_elem_CollectTree(int flag, const ElementHandle& h, std::int16_t& n, std::int16_t numbers[],
                         std::int16_t uses[], int max, std::int32_t counts[2], std::int16_t& depth);

// The detail transfer of detail insertion and the container-table load:
// ops 1..6 and 11..16. Status 0, 9 detail not found or not loadable, 90
// load failure or no free table row, 100 no room.
void MS_xfer_TransferDetail(int op, std::int16_t& detail, std::int16_t& sheet, std::int16_t& index,
                            Status& status);
// Opens the detail file of detail and sheet in the detail files' location
// (MS_file_DetailLocation; name = its identifier) and loads it through the detail cache
// (a cached detail is taken as it is; the detail model is then current);
// slot = the sheet's slot among its listed named containers. The scale,
// tolerance and drawing ids are kept. false when the file is not found or
// cannot be loaded.
bool MS_xfer_LoadDetailDrawing(std::int16_t detail, std::int16_t sheet, std::uint16_t& row, std::int16_t& slot,
                               char name[20]);
// A container-table row by op (1 row, 2 container, 3 loaded detail and
// sheet, 4 detail and sheet): status 0 found, 1 not found.
void MS_xfer_OpenDetail(int op, std::int16_t& row, std::uint16_t& container, std::int16_t& detail,
                        std::int16_t& sheet, std::int16_t& uses, Status& status);
// Detail containers: 15-dword records of type 3099 whose chain words all
// hold their own number, listed only in the container table.
inline constexpr std::int16_t kDetailContainerType = etype::detailContainer;
inline constexpr int kDetailContainerDwords = 15;
// A detail container for a detail and sheet with its table row: a row with
// the same detail and sheet is reused (a loaded one returned as it is), else
// the first free row is taken, the table record growing by 10 dwords when
// it is too short. Status 0; 90 no free row (or no table); 100 no room, the
// model unchanged.
void MS_xfer_AddDetailContainer(std::int16_t detail, std::int16_t sheet, ElementHandle& h,
                                std::int16_t& row, Status& status);

// The {detail, sheet} pairs of the source model's table rows 1..100 while a
// transfer re-links detail references, and the switch that turns it on.
inline constexpr int kDetailRelinkRows = 100;
inline constexpr int kDetailRowWord = 11;                 // payload word naming the table row
inline constexpr std::uint16_t kDetailRowTableFull = 0;   // a reference whose row could not be kept
struct DetailRelinkTable {
    std::int16_t on = 0;
    std::int16_t pairs[kDetailRelinkRows][2] = {};
};
extern DetailRelinkTable DETAILRELINK;
void MS_xfer_ResetDetailRelink();
// A copied detail reference h (composite 2002 of subtype 0 or 1, spec its
// attribute words) names the current model's row of its detail and sheet,
// whose use count goes up; a missing row is added; a row number outside the
// table or a full table gives kDetailRowTableFull.
void MS_xfer_RelinkDetailReference(const ElementHandle& h, const std::int16_t spec[8]);

// --- Extras, item numbers and curve pairs ------------------------------------------------
inline constexpr std::int16_t kExtraSecondary = -4;  // markers of the extra records in stream B
inline constexpr std::int16_t kExtraProperty = -3;
inline constexpr std::int16_t kExtraItems = -2;
inline constexpr int kItemMapWords = 32767;  // item numbers 1..32766 are usable
inline constexpr int kCurvePairCapacity = 100;

// The item-number map: op 1 allocates it cleared; 2 copies numbered item h
// into the current model (or redirects h to the item already made for its
// number); 3 makes h a member of the item standing for number (creating it);
// 4 records h for number; 5 looks number up into h; 6 as 3 without creating;
// other ops free it. Numbers outside 1..32766 are refused (err 1).
void MS_xfer_RenumberTable(int op, ElementHandle& h, std::int16_t& number, Status& err);
// The curve number pairs: mode 0 empties them; 1 appends {old, new} (err 1
// past 100 pairs); 2 gives new = {current model, the new number of old}
// (a copy of old and err 1 when it is not listed).
void MS_xfer_PushNumberPair(int mode, const ElementHandle& oldH, ElementHandle& newH, Status& err);
// Reads back the extra records that follow h's data record (secondary
// entries, property records, item memberships), re-linking h's detail
// reference after each.
void MS_xfer_RestoreExtras(const ElementHandle& h, const std::int16_t spec[8], Status& err);
// Applies the secondary-entry record in the work array to h: h's attribute
// code (above 200: less 100) and size code (100: 0) are reset so that the
// saved explicit value (key 5001) and size value (key 5002) register anew;
// a saved whole secondary record re-creates its first keyed entry. err 1 on
// any failure or without a work array.
void MS_xfer_RestoreSecondary(const ElementHandle& h, const std::int16_t spec[8], Status& err);

// --- Detail copies ----------------------------------------------------------------
// The anchor of a detail: the first annotation 3011 of subtype 2 in the
// detail's container, found by MS_xfer_FindDetailAnchor and used by the next
// detail reference stored (MS_elem_StoreDetailReference), which forgets it.
struct DetailAnchor {
    bool found = false;
    ElementHandle anchor{};
};
extern DetailAnchor DETAILANCHOR;
// Looks for the anchor in the work model's detail container of detail and
// sheet; the open sub-container and the current container stay. err 0 (the
// found flag tells whether there is one); 1 when the detail is not loaded.
void MS_xfer_FindDetailAnchor(std::int16_t& detail, std::int16_t& sheet, Status& err);
// For detail reference hRef and the anchor found: a label (3018 subtype 5)
// whose first member is hRef and whose further members are copies of the
// anchor's notes of subtype 4, moved from the detail onto the reference's
// placement. err 0; 1 without an anchor; 100 a store failed (nothing kept).
void MS_elem_StoreDetailLabel(ElementHandle& hLabel, const ElementHandle& hRef, Status& err);
// Copies a detail reference (2002 of subtype 0 or 1) or a detail label
// (3018 subtype 5) into the current container of the work model with the
// detail it names (carried over by the detail transfer when the work model
// does not hold it yet), moving the copy from one placement to the other.
// err 0; 1 not such an element or no detail named; the detail transfer's
// status (9, 90, 100) when the detail cannot be had; 100 no room.
void MS_xfer_CopyComposite(const ElementHandle& h, const double from[5], const double to[5], ElementHandle& hNew,
                           Status& err);
