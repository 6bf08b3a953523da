// store/elem.h — element handles, storing elements, reading and rewriting
// their payloads, and deleting them. An element's DataRecord starts at the
// data dword named by its directory entry: a header dword (low word = length
// in dwords including the header, high word = the owning element number)
// followed by the payload. Records are only ever appended at the heap top; a
// record that moves or shrinks leaves free space (a header whose number word
// is 0) behind it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/types.h"

// What new elements take unless their request says otherwise.
struct StoreDefaults {
    std::int16_t style = 0;        // current style setting: > 0 that style, -1 none, 0 the default style
    std::uint8_t defaultStyle = 0; // the default style setting
    std::uint8_t sizeCode = 0;     // current default size code, 0 = none
    float sizeValue = 0.0f;        // the value of an explicit size code
    std::uint8_t colour = 0;       // current colour, refreshed from the colour override at each store
    std::int16_t suspended = 0;    // > 0 while MS_elem_SuspendStoreDefaults has them switched off
};

extern StoreDefaults STOREDEFAULTS;
void MS_elem_ResetStoreDefaults();

// The working values of the width options that the commands keep between
// calls (the style and width pair being edited and its unit).
struct WorkCounters {
    std::int16_t style = 0;       // style of the width options
    std::int16_t widthCode = 0;   // width code of the width options
    float widthValue = 0.0f;      // explicit width of the width options
    std::int16_t unitKind = 0;    // unit the width value is shown in
};
extern WorkCounters WORKCOUNTERS;

// Mode 1 clears the style and width code that new elements take
// (STOREDEFAULTS; an explicit width code 100 stays), mode 2 the explicit
// width value of new elements, mode 0 both and every word of WORKCOUNTERS.
// Other modes do nothing.
void MS_elem_ResetWorkCounters(int mode);

// Mode 1 loads the built-in text and annotation defaults (TEXTDEFAULTS);
// outside an exchange run the text scale becomes the drawing unit over the
// defaults record's (1 when that is 0). It also resets the dimension
// settings that have a reset value and saves the record (DIMSAVED); an
// exchange run takes the batch symbol table. Other modes do nothing.
void MS_elem_ResetTextDefaults(int mode);

// Status of the element removal when an element must stay (protected, a
// container table, a detail container, a curve with dependents...).
inline constexpr Status kRemoveRefused = 3;

// err 0 when h names a live element: its model can be selected, its number is
// above 0 and below the element limit, and it has a data record. The model
// stays selected.
void MS_elem_CheckHandle(const ElementHandle& h, Status& err);
void MS_elem_CopyHandle(const ElementHandle& src, ElementHandle& dst);
void MS_elem_ClearHandle(ElementHandle& h);

// Copies n payload dwords from payload dword off (0-based), or n payload words
// from payload word woff, when n > 0, h's model can be selected and h's number
// has a data record. Result 0 when copied; 1 when nothing was read (dst is
// then unchanged): a deleted element or number 0 has no record, and reading
// from offset 0 would hand back the root record. Callers may ignore it.
int MS_elem_ReadData(const ElementHandle& h, int n, int off, std::uint32_t* dst);
int MS_elem_ReadWords(const ElementHandle& h, int n, int woff, std::uint16_t* dst);
// MS_elem_ReadData into the caller's float buffer tmp, then widened into dst.
void MS_elem_ReadDataDoubles(const ElementHandle& h, int n, int off, float* tmp, double* dst);

// The data-record offset of element n of the current model (0 = no record,
// also for an offset at or past the data capacity, as a damaged file may hold).
std::uint32_t MS_elem_RecordOffset(int n);

// --- Storing -------------------------------------------------------------------
// Takes the number for a new element of the current model: the head of the
// free chain when that is an unused entry below the limit, else the limit
// (a damaged free chain is then no longer followed). 0 when the directory
// has no entry left for it.
std::uint16_t MS_elem_TakeNumber();

// The request to store an element, in the order of the first eight words of
// the attribute record: type (negative: stored positive in chain class 8; the
// word is negated in place), subtype, visible flag, style (0 = default), size
// code (0 = default), colour, directory byte +7, directory byte +6.
using ElementSpec = std::int16_t[8];

// Stores a new element with |n| payload dwords in the work model (in the
// current model during an exchange run without display list), copied from
// data when n > 0 and reserved when n <= 0, and links it into the current
// container's (or open sub-container's) chain of its class. serial = its
// creation serial, h = its handle. Status 0; 1 work model not selectable, or
// (for a chained type) no live container to store into, no number taken;
// 7 invalid type (no number taken); 100 no room, or the default size could
// not be given (h is then empty and the element gone); -1 no current model.
void MS_elem_StoreElement(std::int16_t* spec, std::int16_t n, const std::uint32_t* data,
                          std::uint16_t& serial, ElementHandle& h, Status& status);
// The same in chain class 8, without the current store defaults.
void MS_elem_StoreElementQuiet(std::int16_t* spec, std::int16_t n, const std::uint32_t* data,
                               std::uint16_t& serial, ElementHandle& h, Status& status);
// Switches off (on non-zero) and restores (on 0) the store defaults that new
// elements take; calls come in pairs with the same kind around a store.
void MS_elem_SuspendStoreDefaults(int on, int kind);

// Chain class 1..8 of a type code; 0 for the unchained types (grid, model
// record, colour record, pattern tables, size table); -1 for invalid types.
int MS_elem_ChainClass(int type);

// --- Rewriting -------------------------------------------------------------------
// Writes n payload words from src at payload word woff, resizing the record
// to hold words 0..woff+n-1: in place when it is the last record on the heap,
// else moved to the heap top (its old place becomes free space); shrink
// non-zero lets it become shorter. Status 100 for an invalid handle, a
// write-protected model or no room.
void MS_elem_WriteDataWords(const ElementHandle& h, int n, int woff, const void* src, int shrink,
                            Status& status);
// n payload dwords at dword offset off, without shrinking; the status is not reported.
void MS_elem_WriteData(const ElementHandle& h, int n, int off, const void* src);
void MS_elem_WriteDataWords0(const ElementHandle& h, int n, int woff, const void* src);
// n doubles narrowed into the caller's float buffer tmp, then written.
void MS_elem_WriteDataDoubles(const ElementHandle& h, int n, int off, float* tmp, const double* d);
// Removes n payload dwords at dword offset off of a valid element.
void MS_elem_DeleteData(const ElementHandle& h, int n, int off);
// Zeroes the 8 dwords of that directory entry.
void MS_elem_ClearDirectoryEntry(int number);

// --- Deleting ---------------------------------------------------------------------
// Releases the annotations that refer to h and removes it. Status 0; 1
// invalid handle; kRemoveRefused when protected or the model is write-protected.
void MS_elem_DeleteElement(const ElementHandle& h, Status& status);
void MS_elem_DeleteElementDirect(const ElementHandle& h, Status& status);
// The deletion of a spline piece (type 15 subtype 2); status 1 for any other element.
void MS_elem_FreeSplineData(const ElementHandle& h, Status& status);
// Removes one element from its store block: unhooked from its chain (head,
// tail and committed tail follow), its records freed, its number put at the
// head of the free chain. Back-references are not looked at. Status 0;
// 1 model protected or not selectable; kRemoveRefused when it must stay.
void MS_elem_RemoveElement(const ElementHandle& h, Status& status);
// The dependent count of a curve (low word of its record's last dword).
std::int16_t MS_elem_GetCurveDependents(const ElementHandle& h);
// Adds delta to the use count (payload word 26) of the definition that a
// group or detail instance names in payload word 11.
void MS_elem_AdjustUseCount(const ElementHandle& h, int delta);
// Adds delta to the use count of the container-table row that a composite
// referring to a detail names in payload word 11.
void MS_elem_AdjustContainerCount(const ElementHandle& h, int delta);
// Stores a detail reference (2002 of subtype 0 or 1) with its 6 payload
// dwords, its container-table row (1-based) in payload word 11, and counts
// one more use of the row. err 0; 1 a subtype other than 0 or 1 or a row
// outside the table (nothing stored); the store's status when it fails.
// When a detail anchor was found (MS_xfer_FindDetailAnchor), the detail label
// is stored with it and hNew names the label (err 100 when that fails; the
// reference stays). `word` is not used.
void MS_elem_StoreDetailReference(std::int16_t subtype, std::int16_t& row, const std::uint32_t payload[6],
                                  std::int16_t word, ElementHandle& hNew, Status& err);
// Forgets a removed element in the command recorder's table.
void MS_elem_ForgetRecordedElement(int number);
// Gives back the element's size-table share and frees its secondary record:
// 1 when it has none, else 0.
std::int16_t MS_elem_ReleaseSecondaryRecord(const ElementHandle& h);
// Takes element n of the current model out of its owner's chain; the head,
// tail and committed tail words of the owner follow. Nothing when it is on
// no chain.
void MS_elem_UnlinkFromChain(int n);
// Whether h may be deleted: err 1 when its model is write-protected; else
// its protect flag; when that is 0, 2 for a curve (not subtype 2 or 3) with
// dependents and 1 for a view.
void MS_elem_CheckModifiable(const ElementHandle& h, Status& err);

// --- Element list helpers -----------------------------------------------------------
// Stores an element with a zeroed payload of (n + 4) / 2 dwords in the
// current container. err 1 when the work model is write-protected, else the
// status of the store.
void MS_elem_StoreEmptyElement(std::int16_t type, std::int16_t subtype, std::int16_t n, std::uint16_t& serial,
                               ElementHandle& h, Status& err);
// The next element after from in the walk of the current container whose
// type is type (0: any); {0, 0} at the end. Start with from = {0, 0}.
void MS_elem_NextOfType(std::int16_t type, const ElementHandle& from, ElementHandle& next);

// --- Attributes built on the directory --------------------------------------------
// type, subtype, flag (0 not visible, 1 visible, 2 visible and marked) and the
// payload length in dwords; type and len 0 for an invalid handle.
void MS_elem_GetType(const ElementHandle& h, std::int16_t& type, std::int16_t& subtype,
                     std::int16_t& flag, std::int16_t& len);
// Ops 2 and 4 mark, 1 and 3 unmark (the visible flag is set either way);
// ops 1 and 2 then redraw the element.
void MS_elem_SetMarkFlag(int op, const ElementHandle& h);
// The size code and, for code 100 or a note, the explicit size value.
std::int16_t MS_elem_GetSizeValue(const ElementHandle& h, std::int16_t& code, std::int16_t& index,
                                  std::int16_t& entry, float& value);
// Gives the element size code `code` (and for 100 the value). 0 done; 1 failure.
std::int16_t MS_elem_SetSizeValue(const ElementHandle& h, std::int16_t code, float value,
                                  std::int16_t qualifier);
// The first entry of kind `key` in the element's secondary record: 0 with
// its first data dword, 1 when there is none.
std::int16_t MS_elem_ReadSecondaryEntry(const ElementHandle& h, std::uint16_t key, std::uint32_t& value);

// Word indexes of a data record at data dword r. Computed in 64 bits and
// saturated: an offset read from a damaged file then names an index the
// checked accessors refuse instead of overflowing.
namespace record {
inline std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
inline std::int32_t lengthWord(std::int32_t r) { return saturate(2 * std::int64_t{r} - 1); }
inline std::int32_t numberWord(std::int32_t r) { return saturate(2 * std::int64_t{r}); }
inline std::int32_t payloadWord(std::int32_t r, int k) { return saturate(2 * std::int64_t{r} + 1 + k); }
inline std::int32_t payloadDword(std::int32_t r, int k) { return saturate(std::int64_t{r} + 1 + k); }
}  // namespace record

// --- Payload editing (store/elem_edit.cpp) -------------------------------------------
// Inserts n dwords of data at payload dword pos (0..payload length; the
// length appends): in place when the record ends at the heap top, else the
// record moves to the heap top and its old place becomes free. err 1 bad
// handle, n <= 0, pos outside the payload or a write-protected model; 100 no
// room (the record is then unchanged).
void MS_elem_InsertDataWords(const ElementHandle& h, int n, int pos, const std::uint32_t* data, Status& err);
// op 2 writes buf[0..n-1] into words index.. of h's attribute record and packs
// it back; other ops copy those words into buf. Nothing for a bad handle or
// a range outside the 20 words.
void MS_elem_AttrWords(int op, const ElementHandle& h, int n, int index, std::int16_t* buf);
void MS_elem_SwapHandles(ElementHandle& a, ElementHandle& b);
// Writes span i of a curve: type 15 the 12 reals at payload dword 10i - 6;
// type 12 the 9 reals at 5i - 1 (start, start direction, chord length, end,
// end direction; tangents divided by the chord, zero for a zero chord).
// Nothing for other types, a span outside the payload or values that are not finite.
void MS_elem_SetCurveSpan(const ElementHandle& h, int i, const float* span);
// Boundary loops of an area fill (2110): loop n (1..50) from payload dword 9,
// each a header {length in dwords, 1, point count, 1} (16-bit words) and
// its points. Get copies at most max points into out; err 1 for n outside
// 1..50, a loop the payload does not hold, or more points than max (the
// first max are copied). Set writes count points over the loop's points;
// err 1 (nothing written) for more points than the loop has.
void MS_elem_GetListPoint(int n, std::int16_t& count, float* out, int max, const ElementHandle& h, Status& err);
void MS_elem_SetListPoint(int n, int count, const float* points, const ElementHandle& h, Status& err);
inline constexpr int kMaxBoundaryLoops = 50;

// out[i] = {h's model, payload word 3k + i} for i = 0..2.
void MS_elem_ReadTriple(const ElementHandle& h, int k, ElementHandle out[3]);
