// store/store.h — whole-area operations on the current model and the range
// diagnostic shared by every store accessor.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kAreaData = 1;        // any other area number is the directory
inline constexpr int kTransferPiece = 16384;

// Called by every accessor whose index falls outside its area. Writes three
// diagnostic lines to the status window when the setting KVDRAFT_STORE_DEBUG
// is set; otherwise does nothing. The setting is looked up at the first
// range error and kept until MS_store_ResetDebugSetting (tests).
void MS_store_RangeError(const char* accessor, std::int64_t index, int unitSize);
void MS_store_ResetDebugSetting();

// The worker of the moves: 0-based byte offsets inside one area, memmove
// semantics. A range outside the area is refused with the range diagnostic.
void MS_store_MoveArea(int area, std::int64_t dst, std::int64_t src, std::int64_t nbytes);

// Reads or writes the first nbytes of an area through the single-file channel
// (store/io.h) in pieces of at most 16384 bytes; the first non-zero channel
// status ends the transfer and is returned. 1 for a mode other than 0 (read)
// and 1 (write), or nbytes outside the area.
Status MS_store_TransferArea(int mode, int area, std::int32_t nbytes);
Status MS_store_ReadArea(int area, std::int32_t nbytes);
Status MS_store_WriteArea(int area, std::int32_t nbytes);

// Says on the status window that element `number` of model row `row` holds a
// damaged list or record (what it is), once for the same element in a row of
// reports; the walk that found it goes on within the record's bounds.
void MS_store_ReportDamage(int row, int number, const char* what);
// Forgets which element was reported last (tests).
void MS_store_ResetDamageReport();
